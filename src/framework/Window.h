#pragma once
// The framework's window. A window class builds itself in three steps, Layout (menu bar
// and window settings), CreateControls (each control made, registered under its name,
// given its properties, then bound to its handlers) and AddMenuHandlers; then every
// control's Open event runs in creation order, then the window's Event_Open, then it
// shows. Both Layout and each control are written as descriptions that follow the
// columns of the window's layout table (see README.md). Windows are reference-counted: one closed while a
// handler of it waits in a nested event loop is destroyed only after that handler returns.
#include "framework/Control.h"
#include "framework/base/FolderItem.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QMainWindow;
class QButtonGroup;

namespace fw {

class MenuBar;
class MenuItem;
class PushButton;
class Toolbar;
class WindowWidget;
using MenuBarPtr = std::shared_ptr<MenuBar>;

class Window : public std::enable_shared_from_this<Window> {
public:
    enum Frame { Document = 0, MovableModal = 1, ModalDialog = 2, Floating = 3, Sheet = 8 };
    enum Placement { PlacementDefault = 0, PlacementParent = 1, PlacementMainScreen = 2 };

    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes a window of class W and opens it (build, Open events, show when visible).
    template <class W, class... Args> static std::shared_ptr<W> Create(Args&&... args) {
        auto w = std::make_shared<W>(std::forward<Args>(args)...);
        w->open();
        return w;
    }

    // ---- settings (Layout sets them; they may change later)
    QString Title() const { return title_; }
    void SetTitle(const QString& t);
    int Left() const;
    int Top() const;
    void SetLeft(int v);
    void SetTop(int v);
    int Width() const { return width_; } // of the content area
    int Height() const { return height_; }
    void SetWidth(int v) { SetSize(v, height_); }
    void SetHeight(int v) { SetSize(width_, v); }
    void SetSize(int w, int h);
    void SetMinimumSize(int w, int h);
    void SetMaximumSize(int w, int h);
    int MinWidth() const { return minW_; }
    int MinHeight() const { return minH_; }
    Frame FrameKind() const { return frame_; }
    void SetFrame(Frame f);
    void SetPlacement(Placement p) { placement_ = p; }
    void SetBackColor(const QColor& c); // invalid colour: the system's
    QColor BackColor() const { return backColor_; }
    void SetResizeable(bool r);
    bool Resizeable() const { return resizeable_; }
    void SetCloseButton(bool b);
    void SetMinimizeButton(bool b);
    void SetMaximizeButton(bool b);
    void SetMenuBar(MenuBarPtr bar);
    MenuBarPtr MenuBarModel() const { return menuBar_; }
    bool Visible() const;
    void SetVisible(bool v); // in Layout: whether the window shows when it opens

    // ---- showing and closing
    void Show();
    void Hide();
    // Shows the window application-modal and returns when it is closed or hidden.
    void ShowModal();
    // A sheet: window-modal on `parent`, returning at once / when it is closed or hidden.
    void ShowWithin(Window& parent);
    void ShowModalWithin(Window& parent);
    // Shows the window without modality as a child of `owner`: it takes input while the
    // owner runs modally, comes to the front when shown again, and closes with the owner.
    void ShowOver(Window& owner);
    // Shows a window that `opener` (the window whose command asked for it) opens: over
    // the opener when the opener runs modally, so that it takes input there; else as
    // Show does.
    void ShowFrom(Window& opener);
    // Whether the window runs modally now (ShowModal, ShowModalWithin).
    bool RunningModal() const { return inModal_; }
    // Closes the window: its close event runs, then it is gone (a later use of its
    // implicit instance makes a new one).
    void Close();
    bool IsOpen() const { return state_ == State::Open; }
    bool IsClosing() const { return state_ == State::Closing; }
    bool IsClosed() const { return state_ == State::Closed; }
    void Activate();
    void Refresh();

    // ---- the mouse cursor over the window
    enum Cursor { StandardPointer = 0, WaitCursor = 1 };
    Cursor MouseCursor() const { return cursor_; }
    void SetMouseCursor(Cursor c);

    // ---- controls, in creation order
    int ControlCount() const { return int(controls_.size()); }
    Control* ControlAt(int i) const;
    Control* FindControl(const QString& name, int index = -1) const;
    template <class T> T* control(const QString& name, int index = -1) const {
        return dynamic_cast<T*>(FindControl(name, index));
    }
    // The members of a control array, by index.
    std::vector<Control*> ControlArray(const QString& name) const;

    // Default and cancel buttons: Return presses the default button only, Escape the
    // cancel button only; without them the keys do nothing.
    PushButton* DefaultButton() const { return defaultButton_; }
    PushButton* CancelButton() const { return cancelButton_; }

    // Files dropped on the window: only those of the filter list ("jpeg;png;") are taken,
    // folders always. An empty list takes nothing.
    void AcceptFileDrop(const QString& filterList);
    QString AcceptedFileTypes() const { return dropFilter_; }

    // Puts the toolbar into the window's toolbar area, above the content area, where the
    // platform puts a window's toolbar: the content area keeps its size and coordinates,
    // and the window grows by the toolbar's height. The toolbar keeps its name, parent and
    // bounds as described.
    void DockToolbar(Toolbar& bar);

    // Menu commands: the handler of the item named `item` (names ignore case); it
    // returns True when it handled the command.
    void AddMenuHandler(const QString& item, std::function<bool()> handler);
    bool HandlesMenu(const QString& item) const;
    bool HandleMenu(const QString& item);

    // Keeps the window alive while a handler of it runs.
    std::shared_ptr<Window> keepAlive();

    QWidget* widget() const;        // the top-level widget
    QWidget* contentWidget() const; // parent of every control

    // ---- events
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual bool Event_CancelClose() { return false; }
    virtual void Event_Resized() {}
    virtual void Event_Resizing() {}
    virtual void Event_Moved() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_EnableMenuItems() {}
    virtual void Event_DropObject(const std::vector<FolderItemPtr>& items) {}
    virtual bool Event_KeyDown(const QString& key) { return false; }
    // A press on the window's background (where no control takes it), x and y in content
    // coordinates; True claims the click, and its release then comes to Event_MouseUp.
    virtual bool Event_MouseDown(int x, int y) { return false; }
    virtual void Event_MouseUp(int x, int y) {}

protected:
    // The build protocol.
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}

    // The window's settings as its layout table gives them; called from Layout. Only what
    // differs from the defaults is written.
    struct Description {
        struct Size {
            int width, height;
        };
        Frame frame = Document;
        Size size = {300, 300}; // of the content area
        Size minimum = {64, 64};
        Size maximum = {32000, 32000};
        QString title{};
        Placement placement = PlacementDefault;
        QColor backColor{}; // invalid: the system's
        bool visible = true;
        bool closeButton = true;
        bool minimizeButton = true;
        bool maximizeButton = true;
        bool resizeable = true;
    };
    void Describe(const Description& d);

    // Makes a control of kind T as described, registers it under its name (and index, for
    // a member of a control array) and returns it for the window to keep as a member.
    template <class T> T* add(const Control::Description& d) {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        registerControl(std::move(c), d);
        return raw;
    }
    // A control with the defaults but for its name.
    template <class T> T* add(const QString& name) { return add<T>(Control::Description{.name = name}); }

private:
    friend class Control;
    friend class WindowWidget;
    friend class PushButton;
    friend class RadioButton;
    friend class TabPanel;
    friend class Application;
    template <class> friend class Implicit;
    enum class State { New, Open, Closing, Closed };

    void open();
    void openDeferred();
    bool becomeSheetOf(Window& parent);
    void registerControl(std::unique_ptr<Control> c, const Control::Description& d);
    void ensureWidget();
    void applyFlags();
    void showNow();
    void place();
    void runModal();
    void contentResized();
    void sizeChanged(int w, int h);
    void updateControlStates();
    void setDefaultButton(PushButton* b, bool on);
    void setCancelButton(PushButton* b, bool on);
    QButtonGroup* radioGroup(Control* parent);
    void keyPressed(QKeyEvent* e);
    void dropFiles(const std::vector<FolderItemPtr>& items);
    bool acceptsDrop(const QList<QUrl>& urls) const;
    void closedByUser(bool* accept);
    void backgroundPressed(int x, int y);
    void backgroundReleased(int x, int y);
    void activated(bool active);

    // Qt may destroy the widgets first at the very end of the program.
    QPointer<WindowWidget> widget_;
    QPointer<QWidget> content_;
    QPointer<QWidget> toolbar_; // a docked toolbar
    std::vector<std::unique_ptr<Control>> controls_;
    QString title_;
    int width_ = 300, height_ = 300;
    int minW_ = 64, minH_ = 64, maxW_ = 32000, maxH_ = 32000;
    int left_ = -1, top_ = -1;
    Frame frame_ = Document;
    Placement placement_ = PlacementDefault;
    QColor backColor_;
    bool resizeable_ = true, closeButton_ = true, minimizeButton_ = true, maximizeButton_ = true;
    bool visible_ = true;
    MenuBarPtr menuBar_;
    State state_ = State::New;
    bool inModal_ = false;
    bool building_ = false;
    bool deferShow_ = false;    // opened by a Show...Modal/Within call that shows it itself
    bool mouseClaimed_ = false; // a background press was claimed: its release is due
    bool placed_ = false;       // centred on the screen once: later shows leave it where it is
    Window* sheetParent_ = nullptr;
    PushButton* defaultButton_ = nullptr;
    PushButton* cancelButton_ = nullptr;
    QString dropFilter_;
    Cursor cursor_ = StandardPointer;
    QHash<QString, std::function<bool()>> menuHandlers_;
    QHash<Control*, QButtonGroup*> radioGroups_;
};

using WindowPtr = std::shared_ptr<Window>;

// The part of the main screen that windows may take (the system's bars left out).
QSize AvailableScreenSize();

} // namespace fw
