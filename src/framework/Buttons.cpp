/*
 * Wraps QPushButton as two kinds of button and passes Qt's clicks to Event_Action through fire.
 * Left presses on a push button meet an event filter first, which can keep them from Qt. The
 * default and cancel roles are also held as flags, so they can be set before the button has a
 * window; attached then registers them with it.
 */
#include "framework/Buttons.h"

#include "framework/Modal.h"
#include "framework/Window.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace fw {

// Offers the button's left presses to its MouseDown event first.
class PushButtonPress : public QObject {
public:
    explicit PushButtonPress(PushButton* b) : button_(b) { setParent(b->guard()); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return false;
        const QPoint at = m->position().toPoint();
        if (e->type() == QEvent::MouseButtonPress) {
            taken_ = button_->fire([&] { return button_->Event_MouseDown(at.x(), at.y()); });
            return taken_;
        }
        // A release is withheld from Qt just when its press was, so QPushButton never sees half a
        // click.
        if (!taken_) return false;
        taken_ = false;
        button_->fire([&] { button_->Event_MouseUp(at.x(), at.y()); });
        return true;
    }

private:
    PushButton* button_;
    bool taken_ = false;
};

PushButton::PushButton() : button_(new QPushButton) {
    // Return is the window's business (the default button), never Qt's auto-default.
    button_->setAutoDefault(false);
    button_->setDefault(false);
    setWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, guard(), [this] { fire([this] { Event_Action(); }); });
    button_->installEventFilter(new PushButtonPress(this));
}

void PushButton::SetCaption(const QString& c) {
    caption_ = c;
    // caption_ keeps the text as given, while Qt gets an escaped copy, since it reads an ampersand
    // as a shortcut mark.
    button_->setText(EscapeMnemonic(c));
}

void PushButton::attached() {
    if (default_) window()->setDefaultButton(this, true);
    if (cancel_) window()->setCancelButton(this, true);
}

// Changes this button alone; SetDefault also tells the window.
void PushButton::showDefault(bool on) {
    default_ = on;
    button_->setDefault(on);
}

void PushButton::SetDefault(bool on) {
    showDefault(on);
    if (window()) window()->setDefaultButton(this, on);
}

void PushButton::SetCancel(bool on) {
    cancel_ = on;
    if (window()) window()->setCancelButton(this, on);
}

void PushButton::Push() {
    if (!Active()) return;
    fire([this] { Event_Action(); });
}

BevelButton::BevelButton() : button_(new QPushButton) {
    button_->setAutoDefault(false);
    button_->setFocusPolicy(Qt::NoFocus); // a bevel button never takes the focus
    setWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, guard(), [this] { fire([this] { Event_Action(); }); });
}

void BevelButton::SetCaption(const QString& c) {
    caption_ = c;
    button_->setText(EscapeMnemonic(c));
}

void BevelButton::SetIcon(PicturePtr picture) {
    icon_ = std::move(picture);
    if (icon_) {
        button_->setIcon(QIcon(QPixmap::fromImage(icon_->image())));
        // Without this Qt would shrink a larger picture to the style's icon size.
        button_->setIconSize(icon_->image().size());
    } else {
        button_->setIcon(QIcon());
    }
}

// Toggles and Sticky are treated alike here: both make the button checkable.
void BevelButton::SetButtonType(ButtonType t) { button_->setCheckable(t != Button); }
bool BevelButton::Value() const { return button_->isChecked(); }
void BevelButton::SetValue(bool on) { button_->setChecked(on); }

void BevelButton::Push() {
    if (!Active()) return;
    // Going through click() flips a checkable button before its Action runs, so Action sees the
    // new Value.
    button_->click();
}

} // namespace fw
