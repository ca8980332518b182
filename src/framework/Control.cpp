/*
 * Places controls, passes Qt's events to their hooks and keeps the widgets in step with the
 * controls' own state. attach takes the layout's description and must find the parent already
 * placed, because rel_ is kept relative to it. A resize runs from setRect to the children's
 * parentResized and back into setRect, level by level, using the edge distances last recorded.
 * Visibility and enabling are worked out through the whole chain of parents. After detach no event
 * is raised.
 */
#include "framework/Control.h"

#include "framework/Window.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <cctype>

namespace fw {

// Turns Qt's events on a control's widgets into the framework's events.
class ControlFilter : public QObject {
public:
    explicit ControlFilter(Control* c) : control_(c) {}
    // Null once the control is detached; the filter then lets everything through.
    Control* control_;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        Control* c = control_;
        if (!c || !c->window_) return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const QString key = Control::KeyText(static_cast<QKeyEvent*>(e));
            // True keeps the key from the widget itself. Keys without a text, such as Shift alone,
            // raise nothing.
            if (!key.isEmpty() && c->fire([&] { return c->Event_KeyDown(key); })) return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A held key sends repeated releases; only the real one at the end raises KeyUp, while
            // KeyDown does repeat.
            const QString key = k->isAutoRepeat() ? QString() : Control::KeyText(k);
            if (!key.isEmpty()) c->fire([&] { c->Event_KeyUp(key); });
            break;
        }
        case QEvent::FocusIn:
            c->fire([c] { c->Event_GotFocus(); });
            break;
        case QEvent::FocusOut: {
            auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Leaving the window or opening a pop-up list is no loss of focus.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // A combo box's editor passing focus to its own box is no loss either.
            auto* w = qobject_cast<QWidget*>(obj);
            if (w && w->parentWidget() == c->widget_ && QApplication::focusWidget() == c->widget_) break;
            c->fire([c] { c->Event_LostFocus(); });
            break;
        }
        case QEvent::Enter:
            // Enter also comes from watched inner widgets. inMouse_ joins them into one
            // MouseEnter, and the underMouse test below holds MouseExit back while the pointer is
            // still over the control.
            if (!c->inMouse_) {
                c->inMouse_ = true;
                c->fire([c] { c->Event_MouseEnter(); });
            }
            break;
        case QEvent::Leave:
            if (c->inMouse_ && !(c->widget_ && c->widget_->underMouse())) {
                c->inMouse_ = false;
                c->fire([c] { c->Event_MouseExit(); });
            }
            break;
        default:
            break;
        }
        return false;
    }
};

Control::Control() : guard_(std::make_unique<ControlFilter>(this)) {}

Control::~Control() {
    detach();
}

void Control::detach() {
    if (auto* f = static_cast<ControlFilter*>(guard_.get())) f->control_ = nullptr;
    window_ = nullptr;
    // Makes fire return a default value at once, which also silences Qt connections that do not
    // pass through the filter.
    detached_ = true;
}

void Control::setWidget(QWidget* w) {
    widget_ = w;
    if (w) {
        w->installEventFilter(guard_.get());
        w->setAttribute(Qt::WA_Hover, false);
    }
}

void Control::watch(QWidget* w) {
    if (w) w->installEventFilter(guard_.get());
}

namespace {
// The lock letters of a description ("L T B", "RB"), in any order and case.
bool locked(const char* edges, char edge) {
    // Null counts as no locks. The edge asked for must be a capital, since only the description's
    // letters are converted.
    for (const char* p = edges ? edges : ""; *p; ++p)
        if (std::toupper(static_cast<unsigned char>(*p)) == edge) return true;
    return false;
}
} // namespace

void Control::attach(Window* w, const Description& d) {
    window_ = w;
    name_ = d.name;
    index_ = d.index;
    parent_ = d.parent;
    page_ = d.page;
    // The description places the control in window coordinates, inside a parent too.
    const int px = parent_ ? parent_->Left() : 0, py = parent_ ? parent_->Top() : 0;
    // With the parent at 20, a control described at 30 gets a relative left of 10. A negative size
    // becomes 0.
    rel_ = QRect(d.at.left - px, d.at.top - py, std::max(0, d.at.width), std::max(0, d.at.height));
    LockLeft = locked(d.locks, 'L');
    LockTop = locked(d.locks, 'T');
    LockRight = locked(d.locks, 'R');
    LockBottom = locked(d.locks, 'B');
    // Only stored here; applyState carries both flags to the widget.
    visible_ = d.visible;
    enabled_ = d.enabled;
    font_ = d.font;
    textSize_ = d.size;
    bold_ = d.bold;
    italic_ = d.italic;
    underline_ = d.underline;
    if (widget_) {
        widget_->setParent(w->contentWidget());
        widget_->setObjectName(d.name);
    }
    if (!d.help.isEmpty()) SetHelpTag(d.help);
    applyFont();
    // Needs the place and the parent's size, and comes before the hooks below, which may already
    // change the control's bounds.
    recordDistances();
    applyGeometry();
    resized(); // what follows the control's size (a list's column widths) takes it now
    if (!d.text.isEmpty()) applyText(d.text);
    attached();
}

std::shared_ptr<Window> Control::keepWindowAlive() const {
    return window_ ? window_->keepAlive() : nullptr;
}

QWidget* Control::widget() const {
    return widget_;
}

int Control::Left() const {
    // Adds up the offsets of all parents, so moving a parent changes the answer without touching
    // rel_.
    return rel_.left() + (parent_ ? parent_->Left() : 0);
}
int Control::Top() const {
    return rel_.top() + (parent_ ? parent_->Top() : 0);
}

void Control::SetLeft(int v) {
    SetBounds(v, Top(), Width(), Height());
}
void Control::SetTop(int v) {
    SetBounds(Left(), v, Width(), Height());
}
void Control::SetWidth(int v) {
    SetBounds(Left(), Top(), v, Height());
}
void Control::SetHeight(int v) {
    SetBounds(Left(), Top(), Width(), v);
}

void Control::SetBounds(int left, int top, int width, int height) {
    int px = parent_ ? parent_->Left() : 0, py = parent_ ? parent_->Top() : 0;
    setRect(QRect(left - px, top - py, std::max(0, width), std::max(0, height)));
    // A place set by the program becomes the new base for the locks; without this the next resize
    // of the parent would pull the control back to its old distances.
    recordDistances();
}

void Control::SetLocks(bool left, bool top, bool right, bool bottom) {
    LockLeft = left;
    LockTop = top;
    LockRight = right;
    LockBottom = bottom;
    recordDistances();
}

void Control::setRect(const QRect& rel) {
    // Compared before rel_ is overwritten. Only a new size makes the children apply their locks; a
    // mere move needs just their geometry.
    bool sizeChanged = rel.size() != rel_.size();
    rel_ = rel;
    applyGeometry();
    // Children move with their parent and follow its edges by their locks.
    if (window_)
        for (int i = 0; i < window_->ControlCount(); ++i)
            if (window_->ControlAt(i)->parent_ == this) {
                if (sizeChanged)
                    window_->ControlAt(i)->parentResized();
                else
                    window_->ControlAt(i)->applyGeometry();
            }
    if (sizeChanged) resized();
}

void Control::recordDistances() {
    int pw = parent_ ? parent_->Width() : (window_ ? window_->Width() : 0);
    int ph = parent_ ? parent_->Height() : (window_ ? window_->Height() : 0);
    // QRect's right() is left + width - 1, hence the extra 1. In a parent 200 wide, a control at
    // 10 with width 50 has right() 59 and a distance of 140.
    distRight_ = pw - rel_.right() - 1;
    distBottom_ = ph - rel_.bottom() - 1;
}

void Control::parentResized() {
    int pw = parent_ ? parent_->Width() : window_->Width();
    int ph = parent_ ? parent_->Height() : window_->Height();
    QRect r = rel_;
    // Both locks stretch, the right one alone moves. If that parent grows to 250, the control
    // becomes 100 wide (250 - 10 - 140), or keeps its 50 and moves to 60 (250 - 140 - 50).
    if (LockRight) {
        if (LockLeft)
            r.setWidth(std::max(0, pw - r.left() - distRight_));
        else
            r.moveLeft(pw - distRight_ - r.width());
    }
    if (LockBottom) {
        if (LockTop)
            r.setHeight(std::max(0, ph - r.top() - distBottom_));
        else
            r.moveTop(ph - distBottom_ - r.height());
    }
    // Not SetBounds, which would record the distances anew: a control squeezed to width 0 must
    // find its old distance again when the parent grows.
    setRect(r);
}

void Control::applyGeometry() {
    if (widget_ && !docked_) widget_->setGeometry(Left(), Top(), Width(), Height());
    // Widgets are placed in window coordinates, so a child's widget must be moved too although its
    // rel_ has not changed.
    if (window_)
        for (int i = 0; i < window_->ControlCount(); ++i)
            if (window_->ControlAt(i)->parent_ == this) window_->ControlAt(i)->applyGeometry();
}

bool Control::effectiveVisible() const {
    if (!visible_) return false;
    if (!parent_) return true;
    if (!parent_->effectiveVisible()) return false;
    int shown = parent_->shownPage();
    // A negative number on either side means no page applies, and the control shows. Otherwise a
    // control of page 1 is hidden while page 0 is current.
    return page_ < 0 || shown < 0 || shown == page_;
}

bool Control::effectiveEnabled() const {
    return enabled_ && (!parent_ || parent_->effectiveEnabled());
}

bool Control::Active() const {
    return effectiveEnabled() && effectiveVisible();
}

void Control::applyState() {
    if (!widget_) return;
    widget_->setVisible(effectiveVisible());
    widget_->setEnabled(effectiveEnabled());
}

void Control::SetVisible(bool v) {
    visible_ = v;
    // Children depend on this flag as well, so the window updates its controls together. Before
    // attach there is only the control's own widget to update.
    if (window_)
        window_->updateControlStates();
    else
        applyState();
}

void Control::SetEnabled(bool v) {
    enabled_ = v;
    if (window_)
        window_->updateControlStates();
    else
        applyState();
}

void Control::SetHelpTag(const QString& text) {
    helpTag_ = text;
    // Help tags are plain text: shown escaped, never as HTML.
    if (widget_) widget_->setToolTip(text.isEmpty() ? QString() : "<qt>" + text.toHtmlEscaped() + "</qt>");
}

QFont Control::qfont() const {
    QFont f = QApplication::font();
    // These two names stand for the application's font, so its family is left as it is.
    if (!font_.isEmpty() && font_.compare("System", Qt::CaseInsensitive) != 0 &&
        font_.compare("SmallSystem", Qt::CaseInsensitive) != 0)
        f.setFamily(font_);
    // Sizes are pixels: the original platform drew at 72 dpi.
    f.setPixelSize(textSize_ > 0 ? int(textSize_ + 0.5) : 12);
    f.setBold(bold_);
    f.setItalic(italic_);
    f.setUnderline(underline_);
    return f;
}

void Control::applyFont() {
    if (widget_) widget_->setFont(qfont());
}

void Control::SetTextFont(const QString& f) {
    font_ = f;
    applyFont();
}
void Control::SetTextSize(double pixels) {
    textSize_ = pixels;
    applyFont();
}
void Control::SetBold(bool b) {
    bold_ = b;
    applyFont();
}
void Control::SetItalic(bool b) {
    italic_ = b;
    applyFont();
}
void Control::SetUnderline(bool b) {
    underline_ = b;
    applyFont();
}

void Control::SetFocus() {
    // This reason is not among those the filter skips, so the control losing the focus still
    // raises LostFocus.
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const {
    return widget_ && widget_->hasFocus();
}

void Control::SetTabStop(bool on) {
    tabStop_ = on;
    // A widget that takes no focus stays that way; setting a policy here would let clicks focus
    // it.
    if (!widget_ || widget_->focusPolicy() == Qt::NoFocus) return;
    widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::Refresh() {
    if (widget_) widget_->update();
}

QString Control::KeyText(const QKeyEvent* e) {
    // Tested before the text, because arrows carry none and both Return keys must stay distinct:
    // 13 for the main one, 3 for the keypad's. Shift+Tab arrives as Backtab and gives 9 like Tab.
    switch (e->key()) {
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        break;
    }
    QString t = e->text();
    // Only the first character counts, even if the key event brings several.
    return t.isEmpty() ? QString() : t.left(1);
}

} // namespace fw
