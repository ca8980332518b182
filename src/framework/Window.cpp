/*
 * Runs a window's life from New through Open and Closing to Closed, and keeps its Qt widget in
 * step with the settings stored here. Many setters store a value and pass it on only when the
 * widget exists, so they also work before that. The open step builds the window and raises the
 * open events, the Show calls lead to showNow, and Close raises the close events and takes
 * dependent windows along. Methods that raise events hold keepAlive() first, because a handler may
 * release the last reference to the window.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Buttons.h"
#include "framework/Menu.h"
#include "framework/Modal.h"
#include "framework/Toolbar.h"
#include "framework/WindowWidget.h"
#include "framework/base/FileType.h"
#include "framework/base/Text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <utility>

namespace fw {

Window::Window() = default;

namespace {
// Holds a closed window's controls until its widget goes: the widgets' validators,
// models, delegates and filters point back to their controls, and a widget deleted later
// still gets events (a focus change when another window is activated). As the widget's
// last child it is deleted after every other child, so no widget outlives its control.
class ControlsOfAClosedWindow : public QObject {
public:
    ControlsOfAClosedWindow(std::vector<std::unique_ptr<Control>> controls, QObject* widget)
        : QObject(widget), controls_(std::move(controls)) {}
    ~ControlsOfAClosedWindow() override {
        // Children before the group boxes and panels they lie in.
        while (!controls_.empty())
            controls_.pop_back();
    }

private:
    std::vector<std::unique_ptr<Control>> controls_;
};
} // namespace

Window::~Window() {
    // Detached controls raise no more events: their handlers belong to this window.
    for (auto& c : controls_)
        c->detach();
    if (widget_) {
        // The widget lives on until the event loop deletes it, so its link back to this window is
        // cut before hide() can cause further events.
        widget_->owner = nullptr;
        widget_->hide();
        new ControlsOfAClosedWindow(std::move(controls_), widget_);
        widget_->deleteLater(); // a Qt event of it may still be on the stack
    }
    // Already empty when the widget took the controls over; without a widget they are destroyed
    // here.
    controls_.clear();
}

// Callers keep the result in a local variable, which delays the window's destruction until they
// return.
std::shared_ptr<Window> Window::keepAlive() {
    // weak_from_this: empty while the window is still being made or already going.
    return weak_from_this().lock();
}

QWidget* Window::widget() const { return widget_; }
QWidget* Window::contentWidget() const { return content_; }

// Makes the widget on the first call only, so SetMenuBar, Describe, registerControl,
// AcceptFileDrop and open can each come first.
void Window::ensureWidget() {
    if (widget_) return;
    widget_ = new WindowWidget(this);
    content_ = new QWidget;
    content_->setObjectName("content");
    widget_->setCentralWidget(content_);
    content_->installEventFilter(widget_);
    applyFlags();
}

void Window::applyFlags() {
    if (!widget_) return;
    Qt::WindowFlags f;
    switch (frame_) {
    case Document: f = Qt::Window; break;
    case Floating: f = Qt::Tool; break;
    default: f = Qt::Dialog; break;
    }
    // CustomizeWindowHint switches off Qt's default title bar, so a button appears only when its
    // hint is added below. Minimize and maximize are left to Document frames, and maximize also
    // needs a resizeable window.
    f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (closeButton_) f |= Qt::WindowCloseButtonHint;
    if (minimizeButton_ && frame_ == Document) f |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_ && resizeable_ && frame_ == Document) f |= Qt::WindowMaximizeButtonHint;
    // Read before setParent, which hides the widget; a window that was on the screen is shown
    // again afterwards.
    bool shown = widget_->isVisible();
    QWidget* parent = sheetParent_ ? sheetParent_->widget() : nullptr;
    widget_->setParent(parent, f);
    widget_->setWindowTitle(title_);
    if (shown) widget_->show();
    // The widget's size limits depend on resizeable_, so they are worked out again here.
    SetSize(width_, height_);
}

void Window::SetTitle(const QString& t) {
    title_ = t;
    if (widget_) widget_->setWindowTitle(t);
}

// A visible window reports where it really stands, even after the user moved it. A hidden one
// gives the stored value, which is -1 when no position was set.
int Window::Left() const { return widget_ && widget_->isVisible() ? widget_->geometry().x() : left_; }
int Window::Top() const { return widget_ && widget_->isVisible() ? widget_->geometry().y() : top_; }

void Window::SetLeft(int v) {
    left_ = v;
    if (widget_) widget_->move(v, Top());
}

void Window::SetTop(int v) {
    top_ = v;
    if (widget_) widget_->move(Left(), v);
}

void Window::SetSize(int w, int h) {
    // std::clamp needs its lower bound not to exceed the upper. With a minimum of 400 and a
    // maximum of 300 the inner max gives 400 for both, so the minimum wins.
    w = std::clamp(w, minW_, std::max(minW_, maxW_));
    h = std::clamp(h, minH_, std::max(minH_, maxH_));
    if (widget_) {
        // w and h measure the content area, while the widget also holds the menu bar and the
        // toolbar. A content height of 300 with a menu of 22 and a toolbar of 40 makes the widget
        // 362 high.
        int bar = widget_->menuWidget() ? widget_->menuWidget()->sizeHint().height() : 0;
        if (toolbar_) bar += toolbar_->sizeHint().height();
        if (resizeable_) {
            widget_->setMinimumSize(minW_, minH_ + bar);
            widget_->setMaximumSize(maxW_, maxH_ + bar);
        } else {
            widget_->setFixedSize(w, h + bar);
        }
        widget_->resize(w, h + bar);
        content_->resize(w, h);
    }
    sizeChanged(w, h);
}

void Window::DockToolbar(Toolbar& bar) {
    auto* qbar = qobject_cast<QToolBar*>(bar.widget());
    if (!qbar || !widget_) return;
    bar.docked_ = true;
    widget_->addToolBar(Qt::TopToolBarArea, qbar);
    toolbar_ = qbar;
    SetSize(width_, height_);
}

void Window::sizeChanged(int w, int h) {
    // SetSize and contentResized both lead here; this test makes a size reported twice count once,
    // and ends the round trip between them.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    for (auto& c : controls_)
        if (!c->Parent()) c->parentResized();
    // While the window is being built its handlers could meet controls that do not exist yet, so
    // the events wait until it is open.
    if (state_ == State::Open && !building_) {
        auto keep = keepAlive();
        Event_Resizing();
        Event_Resized();
    }
}

void Window::SetMinimumSize(int w, int h) {
    minW_ = w;
    minH_ = h;
    SetSize(width_, height_);
}

void Window::SetMaximumSize(int w, int h) {
    maxW_ = w;
    maxH_ = h;
    SetSize(width_, height_);
}

void Window::SetFrame(Frame f) {
    frame_ = f;
    applyFlags();
}

void Window::SetBackColor(const QColor& c) {
    backColor_ = c;
    if (!content_) return;
    QPalette pal = content_->palette();
    if (c.isValid()) pal.setColor(QPalette::Window, c);
    else pal = QApplication::palette();
    content_->setPalette(pal);
    // A child widget fills itself with its palette's window colour only when this is on; the
    // palette alone would not be enough.
    content_->setAutoFillBackground(c.isValid());
}

void Window::SetResizeable(bool r) {
    resizeable_ = r;
    applyFlags();
}

void Window::SetCloseButton(bool b) { closeButton_ = b; applyFlags(); }
void Window::SetMinimizeButton(bool b) { minimizeButton_ = b; applyFlags(); }
void Window::SetMaximizeButton(bool b) { maximizeButton_ = b; applyFlags(); }

void Window::SetMenuBar(MenuBarPtr bar) {
    menuBar_ = std::move(bar);
    ensureWidget();
    widget_->setMenuWidget(menuBar_ ? menuBar_->build(widget_) : nullptr);
    SetSize(width_, height_);
}

bool Window::Visible() const { return state_ == State::New ? visible_ : (widget_ && widget_->isVisible()); }

void Window::SetVisible(bool v) {
    visible_ = v;
    // Describe calls this during Layout, while the state is still New. Only the wish is stored
    // then, and open() reads it at its end; calling Show here would start open() a second time
    // from inside itself.
    if (state_ == State::New) return;
    if (v) Show();
    else Hide();
}

Control* Window::ControlAt(int i) const {
    if (i < 0 || i >= ControlCount()) return nullptr;
    return controls_[size_t(i)].get();
}

Control* Window::FindControl(const QString& name, int index) const {
    // A negative index takes the first control of that name, whatever its own index is.
    for (const auto& c : controls_)
        if (c->Name() == name && (index < 0 || c->Index() == index)) return c.get();
    return nullptr;
}

std::vector<Control*> Window::ControlArray(const QString& name) const {
    std::vector<Control*> out;
    // Controls with a negative index are not members of an array and are left out, even when the
    // name matches.
    for (const auto& c : controls_)
        if (c->Name() == name && c->Index() >= 0) out.push_back(c.get());
    std::sort(out.begin(), out.end(), [](Control* a, Control* b) { return a->Index() < b->Index(); });
    return out;
}

void Window::registerControl(std::unique_ptr<Control> c, const Control::Description& d) {
    ensureWidget();
    // Taken before the move empties c. It stays valid when controls_ grows, since only the owning
    // pointers move, not the controls.
    Control* raw = c.get();
    controls_.push_back(std::move(c));
    raw->attach(this, d);
    raw->applyState();
}

void Window::Describe(const Description& d) {
    ensureWidget();
    frame_ = d.frame;
    minW_ = d.minimum.width;
    minH_ = d.minimum.height;
    maxW_ = d.maximum.width;
    maxH_ = d.maximum.height;
    title_ = d.title;
    placement_ = d.placement;
    resizeable_ = d.resizeable;
    closeButton_ = d.closeButton;
    minimizeButton_ = d.minimizeButton;
    maximizeButton_ = d.maximizeButton;
    applyFlags(); // the frame, the title bar's buttons and the title at once
    SetSize(d.size.width, d.size.height);
    // An invalid new colour still has to be applied when an older one is in force, or a second
    // description could not return to the system's colour.
    if (d.backColor.isValid() || backColor_.isValid()) SetBackColor(d.backColor);
    SetVisible(d.visible);
}

void Window::updateControlStates() {
    for (auto& c : controls_) c->applyState();
}

void Window::open() {
    if (state_ != State::New) return;
    auto keep = keepAlive();
    ensureWidget();
    building_ = true;
    Layout();
    // The application's menu bar is a fallback for Document windows whose Layout set none.
    if (!menuBar_ && Application::Instance() && Application::Instance()->MenuBarModel() && frame_ == Document)
        SetMenuBar(Application::Instance()->MenuBarModel());
    CreateControls();
    AddMenuHandlers();
    building_ = false;
    // Set before the open events, so that a handler which calls Close finds an open window and the
    // close events run.
    state_ = State::Open;
    detail::windowOpened(shared_from_this());
    // Uses an index and reads the size and the state afresh each time, because an open handler may
    // add controls or close the window.
    for (size_t i = 0; i < controls_.size() && state_ == State::Open; ++i)
        controls_[i]->fire([c = controls_[i].get()] { c->Event_Open(); });
    if (state_ != State::Open) return;
    Event_Open();
    // A window closed by its own open event (or by anything that ran meanwhile) stays
    // closed; sheets and modal frames show when they are asked to.
    if (state_ != State::Open || !visible_ || deferShow_) return;
    if (frame_ == Document || frame_ == Floating) showNow();
    else {
        // Showing waits for the event loop, so the code that made the window can first call
        // ShowModal or ShowWithin; the queued call then finds it visible and does nothing. The
        // weak pointer allows the window to be gone by then.
        std::weak_ptr<Window> weak = weak_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                auto w = weak.lock();
                if (w && w->IsOpen() && w->visible_ && !w->widget_->isVisible()) w->showNow();
            },
            Qt::QueuedConnection);
    }
}

void Window::showNow() {
    if (!widget_ || state_ != State::Open) return;
    SetSize(width_, height_);
    // Both coordinates must be set; if either is still negative, place() decides.
    if (left_ >= 0 && top_ >= 0) widget_->move(left_, top_);
    else place();
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
    detail::windowActivated(this);
}

// Where the window shows when no position was set: centred over its parent window (the
// front window on the screen when it has none) each time it shows, since that window may
// have moved; centred on the main screen the first time it shows; where the system puts
// it by default.
void Window::place() {
    QRect area;
    if (placement_ == PlacementParent) {
        Window* over = sheetParent_;
        for (int i = 0; !over && i < WindowCount(); ++i) {
            Window* w = WindowAt(i).get();
            if (w != this && w->widget_ && w->widget_->isVisible()) over = w;
        }
        if (over && over->widget_) area = over->widget_->frameGeometry();
    } else if (placement_ == PlacementMainScreen && !widget_->isVisible() && !placed_) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    // Empty with the default placement, or when no parent window or screen was found: the position
    // is then left as it is.
    if (area.isEmpty()) return;
    placed_ = true;
    const QSize size = widget_->frameGeometry().size();
    // In an area of 1000 by 800 at 0,0 the centre is 499,399, so a window of 400 by 300 goes to
    // 299,249. One 1200 wide would start at -101 and is moved to the left edge below.
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // A window taller or wider than the area keeps its top left corner, and so its title
    // bar, on the screen.
    if (QScreen* screen = widget_->screen()) {
        const QRect avail = screen->availableGeometry();
        at.setX(std::max(at.x(), avail.left()));
        at.setY(std::max(at.y(), avail.top()));
    }
    widget_->move(at);
}

void Window::Show() {
    visible_ = true;
    if (state_ == State::New) { open(); return; }
    if (state_ != State::Open) return;
    // Set from the frame at each call, since an earlier ShowModal or ShowWithin may have left
    // another modality.
    widget_->setWindowModality(frame_ == ModalDialog || frame_ == MovableModal ? Qt::ApplicationModal
                                                                                : Qt::NonModal);
    showNow();
}

void Window::Hide() {
    visible_ = false;
    if (widget_) widget_->hide();
    RefreshMenus(); // the menus serve the window now in front
    detail::windowGone();
}

void Window::runModal() {
    auto keep = keepAlive();
    // Asked for before this window shows, so that activation can go back there at the end; the
    // QPointer turns null if that widget is deleted meanwhile.
    QPointer<QWidget> over = WindowUnderModal();
    inModal_ = true;
    visible_ = true;
    showNow();
    QPointer<QWidget> w = widget_.data();
    std::weak_ptr<Window> weak = weak_from_this();
    testing::ModalInfo info;
    info.Kind = "window";
    info.Title = title_;
    info.Widget = widget_;
    // Both callbacks hold the window weakly, so keeping them does not prolong its life.
    HandToModalHandler(
        info, [weak] { auto s = weak.lock(); return s && s->IsOpen() && s->widget_->isVisible(); },
        [weak] { if (auto s = weak.lock()) s->Close(); });
    QEventLoop loop;
    // The loop ends when the window closes or hides.
    struct Watch : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            // Close hides the widget as well, so this one event covers both ways out of the loop.
            if (e->type() == QEvent::Hide) loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    widget_->installEventFilter(&watch);
    // The window may already be closed or hidden here. No Hide event would follow then, and the
    // loop would never end.
    if (state_ == State::Open && widget_->isVisible()) loop.exec();
    if (w) w->removeEventFilter(&watch);
    inModal_ = false;
    GiveActivationBack(over);
}

void Window::openDeferred() {
    if (state_ != State::New) return;
    // Without this, open() could show the window before the caller has set its modality and
    // parent.
    deferShow_ = true; // the caller shows it
    open();
    deferShow_ = false;
}

void Window::ShowModal() {
    openDeferred();
    if (state_ != State::Open) return;
    // A window already on the screen (an implicit instance opens as it is made) takes a
    // new modality only when it is shown again.
    if (widget_->isVisible() && widget_->windowModality() != Qt::ApplicationModal) widget_->hide();
    widget_->setWindowModality(Qt::ApplicationModal);
    runModal();
}

bool Window::becomeSheetOf(Window& parent) {
    openDeferred();
    // An open handler may have closed the window; the callers then show nothing.
    if (state_ != State::Open) return false;
    sheetParent_ = &parent;
    // Must follow the change of sheetParent_, from which applyFlags takes the widget's new parent.
    applyFlags();
    widget_->setWindowModality(Qt::WindowModal);
    placement_ = PlacementParent;
    return true;
}

void Window::ShowWithin(Window& parent) {
    if (becomeSheetOf(parent)) showNow();
}

void Window::ShowModalWithin(Window& parent) {
    if (becomeSheetOf(parent)) runModal();
}

void Window::ShowOver(Window& owner) {
    openDeferred();
    if (state_ != State::Open) return;
    visible_ = true;
    // applyFlags gives the widget its parent anew, which hides it and shows it again; an unchanged
    // owner needs none of that.
    if (sheetParent_ != &owner) {
        sheetParent_ = &owner;
        applyFlags();
    }
    widget_->setWindowModality(Qt::NonModal);
    showNow();
}

void Window::ShowFrom(Window& opener) {
    // An application-modal opener blocks input to other windows except its own children, so the
    // new window has to become one of them.
    if (&opener != this && opener.IsOpen() && opener.RunningModal())
        ShowOver(opener);
    else
        Show();
}

void Window::Close() {
    // The Closing state makes a second Close, called from a close handler, return at once.
    if (state_ == State::Closing || state_ == State::Closed) return;
    auto keep = keepAlive();
    // A window that was never opened goes straight to Closed without close events.
    bool wasOpen = state_ == State::Open;
    state_ = State::Closing;
    if (wasOpen) {
        for (auto& c : controls_)
            c->fire([&c] { c->Event_Close(); });
        Event_Close();
    }
    state_ = State::Closed;
    if (widget_) widget_->hide();
    // Sheets of this window go with it.
    detail::windowClosed(this);
    // Windows shown by ShowOver are included, as they set sheetParent_ too, and each one closes
    // its own dependents in the same way. Going backwards keeps the positions still to be visited
    // unaffected when later entries leave the list.
    for (int i = WindowCount() - 1; i >= 0; --i) {
        WindowPtr w = WindowAt(i);
        if (w && w->sheetParent_ == this) w->Close();
    }
    detail::windowGone();
}

void Window::backgroundPressed(int x, int y) {
    if (state_ != State::Open) return;
    auto keep = keepAlive();
    mouseClaimed_ = Event_MouseDown(x, y);
}

void Window::backgroundReleased(int x, int y) {
    // The claim is cleared as it is read, so one claimed press passes on one release at most.
    if (state_ != State::Open || !std::exchange(mouseClaimed_, false)) return;
    auto keep = keepAlive();
    Event_MouseUp(x, y);
}

void Window::closedByUser(bool* accept) {
    auto keep = keepAlive();
    if (state_ != State::Open) return;
    // accept is written only on a refusal, so the caller must have set it to true beforehand.
    if (Event_CancelClose()) {
        *accept = false;
        return;
    }
    Close();
}

void Window::Activate() {
    if (widget_) {
        widget_->raise();
        widget_->activateWindow();
    }
    detail::windowActivated(this);
}

void Window::activated(bool active) {
    // Activation changes that arrive while the window is being built or closed raise no event.
    if (state_ != State::Open) return;
    auto keep = keepAlive();
    if (active) {
        detail::windowActivated(this);
        Event_Activate();
    } else {
        Event_Deactivate();
    }
}

void Window::Refresh() {
    if (widget_) widget_->update();
    for (auto& c : controls_) c->Refresh();
}

void Window::SetMouseCursor(Cursor c) {
    cursor_ = c;
    if (!widget_) return;
    if (c == WaitCursor)
        widget_->setCursor(Qt::WaitCursor);
    else
        widget_->unsetCursor();
}

void Window::contentResized() {
    if (content_) sizeChanged(content_->width(), content_->height());
}

void Window::setDefaultButton(PushButton* b, bool on) {
    if (on) {
        // At most one button is the default, so the previous one loses its look first. Switching
        // off a button that is not the current default changes nothing.
        if (defaultButton_ && defaultButton_ != b) defaultButton_->showDefault(false);
        defaultButton_ = b;
    } else if (defaultButton_ == b) {
        defaultButton_ = nullptr;
    }
}

void Window::setCancelButton(PushButton* b, bool on) {
    if (on) cancelButton_ = b;
    else if (cancelButton_ == b) cancelButton_ = nullptr;
}

// Radio buttons exclude each other within one parent control. The group is made at the first
// request and belongs to the content widget; a null parent is a key like any other.
QButtonGroup* Window::radioGroup(Control* parent) {
    auto it = radioGroups_.find(parent);
    if (it != radioGroups_.end()) return *it;
    auto* g = new QButtonGroup(content_);
    g->setExclusive(true);
    radioGroups_.insert(parent, g);
    return g;
}

void Window::keyPressed(QKeyEvent* e) {
    auto keep = keepAlive();
    if (state_ != State::Open) return;
    const QString key = Control::KeyText(e);
    // The window's handler sees the key first, and True keeps it from the default and cancel
    // buttons.
    if (Event_KeyDown(key)) return;
    int k = e->key();
    // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as plain.
    // Shift+Return fails the test and reaches ignore() below.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (defaultButton_ && defaultButton_->Active()) defaultButton_->Push();
        return;
    }
    if (k == Qt::Key_Escape) {
        if (cancelButton_ && cancelButton_->Active()) cancelButton_->Push();
        return;
    }
    // An ignored key event is offered by Qt to the parent widget; Return and Escape above are used
    // up even when no button takes them.
    e->ignore();
}

void Window::AcceptFileDrop(const QString& filterList) {
    dropFilter_ = filterList;
    ensureWidget();
    widget_->setAcceptDrops(!filterList.isEmpty());
}

bool Window::acceptsDrop(const QList<QUrl>& urls) const {
    if (dropFilter_.isEmpty()) return false;
    for (const QUrl& u : urls) {
        if (!u.isLocalFile()) continue;
        // One folder or matching file is enough to accept the whole drag; dropFiles later leaves
        // out the items that do not match.
        auto f = FolderItem::FromPath(u.toLocalFile());
        if (f && (f->Directory() || FileTypes::Accepts(dropFilter_, f->Name()))) return true;
    }
    return false;
}

void Window::dropFiles(const std::vector<FolderItemPtr>& items) {
    auto keep = keepAlive();
    if (state_ != State::Open) return;
    std::vector<FolderItemPtr> accepted;
    for (const auto& f : items)
        if (f && (f->Directory() || FileTypes::Accepts(dropFilter_, f->Name()))) accepted.push_back(f);
    if (!accepted.empty()) Event_DropObject(accepted);
}

void Window::AddMenuHandler(const QString& item, std::function<bool()> handler) {
    // The folded name is the key, so "FileOpen" and "fileopen" are the same item and a later
    // handler replaces the earlier one.
    menuHandlers_.insert(item.toCaseFolded(), std::move(handler));
}

bool Window::HandlesMenu(const QString& item) const { return menuHandlers_.contains(item.toCaseFolded()); }

bool Window::HandleMenu(const QString& item) {
    auto it = menuHandlers_.constFind(item.toCaseFolded());
    // An entry with an empty function counts as not handled here, although HandlesMenu reports it.
    if (it == menuHandlers_.constEnd() || !*it) return false;
    auto keep = keepAlive();
    // Called through a copy, because the handler may itself call AddMenuHandler, which could
    // replace or move the stored function while it runs.
    auto handler = *it;
    return handler();
}

QSize AvailableScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

} // namespace fw
