#pragma once
// The base of every control: a name (shared by the members of a control array, told
// apart by Index), a place in window content coordinates, locks to its parent's edges,
// its own visible and enabled flags, a help tag, a font, and the events every kind has.
//
// Events: each is a public slot (`Action`, `Change`, `KeyDown`...) that the window owning
// the control binds, and a protected virtual hook `Event_X` behind it that the framework
// calls. The hook's default raises the slot; a control class of the program overrides the
// hook and decides itself whether to raise the slot afterwards. An event that answers a
// Boolean answers True to stop the control's own processing.
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class QObject;
class QKeyEvent;
class QFont;

namespace fw {

class Window;

class Control {
public:
    // A control as a window's layout table gives it. Only what differs from the defaults
    // is written; settings of one kind are calls on the control afterwards.
    struct Bounds {
        int left = 0, top = 0, width = 80, height = 20; // window content coordinates
    };
    struct Description {
        QString name{};
        int index = -1;            // 0 or more: a member of the control array `name`
        Control* parent = nullptr; // the group box or tab panel it lies in
        int page = -1;             // its page in a tab panel parent
        Bounds at{};
        const char* locks = "LT"; // the edges it follows: L, T, R, B ("" for none)
        QString text{};           // caption or text; the rows of a pop-up menu
        QString help{};           // help tag
        bool visible = true;
        bool enabled = true;
        QString font{};  // empty: the system's
        double size = 0; // text size in pixels; 0: the system's
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };

    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& Name() const { return name_; }
    int Index() const { return index_; } // -1 unless the control belongs to a control array
    Window* window() const { return window_; }
    Control* Parent() const { return parent_; } // the group box or tab panel it lies in
    int PanelIndex() const { return page_; }     // its page in a tab panel parent, else -1

    // Place and size, in the window's content coordinates wherever the control lies.
    int Left() const;
    int Top() const;
    int Width() const { return rel_.width(); }
    int Height() const { return rel_.height(); }
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);

    // Locks: the parent's edges the control follows when the parent changes size.
    bool LockLeft = true, LockTop = true, LockRight = false, LockBottom = false;
    void SetLocks(bool left, bool top, bool right, bool bottom);

    // The control's own flags (a hidden parent hides it without changing them).
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Active() const; // whether it takes input now: its own flag and its parents'

    QString HelpTag() const { return helpTag_; }
    void SetHelpTag(const QString& text);

    QString TextFont() const { return font_; }
    double TextSize() const { return textSize_; } // pixels; 0 the system's size
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    void SetTextFont(const QString& f);
    void SetTextSize(double pixels);
    void SetBold(bool b);
    void SetItalic(bool b);
    void SetUnderline(bool b);

    void SetFocus();
    bool HasFocus() const;
    // Whether the Tab key stops on the control (clicks still give it the focus).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);
    virtual void Refresh();

    QWidget* widget() const;

    // Events common to every kind.
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<bool(const QString& key)> KeyDown; // True: the key is taken
    std::function<void(const QString& key)> KeyUp;

    // The framework's key text of a key event: one character, with 8 backspace, 9 tab,
    // 13 return, 3 enter, 27 escape, 28 to 31 the arrows (left, right, up, down), 127 delete.
    static QString KeyText(const QKeyEvent* e);

protected:
    Control();

    virtual void Event_Open() { raise(Open); }
    virtual void Event_Close() { raise(Close); }
    virtual void Event_GotFocus() { raise(GotFocus); }
    virtual void Event_LostFocus() { raise(LostFocus); }
    virtual void Event_MouseEnter() { raise(MouseEnter); }
    virtual void Event_MouseExit() { raise(MouseExit); }
    virtual bool Event_KeyDown(const QString& key) { return raise(KeyDown, key); }
    virtual void Event_KeyUp(const QString& key) { raise(KeyUp, key); }

    // Raises a slot when it is bound; an unbound Boolean event answers False.
    template <class R, class... A, class... P>
    static R raise(const std::function<R(A...)>& slot, P&&... args) {
        if (!slot) return R();
        return slot(std::forward<P>(args)...);
    }
    // Runs an event hook with the window kept alive across it, even when the handler
    // closes the window or waits in a nested event loop; returns what the hook returns.
    // A control whose window is gone raises nothing: its handlers were the window's.
    template <class F> auto fire(F&& hook) const -> decltype(hook()) {
        if (detached_) return decltype(hook())();
        const auto keep = keepWindowAlive();
        return hook();
    }

    // The control's widget; the window makes it a child of its content.
    void setWidget(QWidget* w);
    // An object living exactly as long as the control, as context for Qt connections.
    QObject* guard() const { return guard_.get(); }
    // Shows the description's text: a caption, a text or rows, as the kind has.
    virtual void applyText(const QString& text) {}
    // Called after the control's size changed (canvases redraw).
    virtual void resized() {}
    // Called once the control is in its window, before its Open event.
    virtual void attached() {}
    QFont qfont() const;
    virtual void applyFont();
    // Containers (tab panels) tell which page shows; -1 for all.
    virtual int shownPage() const { return -1; }
    // Extra widgets that receive the control's keys and focus (a combo box's editor).
    void watch(QWidget* w);

private:
    friend class Window;
    friend class ControlFilter;
    void attach(Window* w, const Description& d);
    std::shared_ptr<Window> keepWindowAlive() const;
    void detach();
    void setRect(const QRect& rel);
    void applyGeometry();
    void recordDistances();
    void parentResized();
    bool effectiveVisible() const;
    bool effectiveEnabled() const;
    void applyState();

    QString name_;
    int index_ = -1;
    Window* window_ = nullptr;
    Control* parent_ = nullptr;
    int page_ = -1;
    QRect rel_{0, 0, 80, 20}; // relative to the parent's top-left corner
    int distRight_ = 0, distBottom_ = 0;
    bool visible_ = true, enabled_ = true;
    QString helpTag_;
    QString font_;
    double textSize_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
    QPointer<QWidget> widget_;
    std::unique_ptr<QObject> guard_;
    bool inMouse_ = false;
    bool tabStop_ = true;
    bool docked_ = false;   // a window's toolbar, placed by the window rather than by its bounds
    bool detached_ = false; // its window is gone
};

} // namespace fw
