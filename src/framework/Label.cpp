/*
 * Shows plain text in a QLabel and turns its left-button presses into handler calls. The answer of
 * Event_MouseDown is kept in tracking_, and a release reaches Event_MouseUp just when that answer
 * was true.
 */
#include "framework/Label.h"

#include <QLabel>
#include <QMouseEvent>

namespace fw {

// The label's own widget, which keeps presses from reaching the window behind it.
class LabelMouse : public QLabel {
public:
    explicit LabelMouse(Label* l) : owner(l) {}
    Label* owner;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Accepted before any test, so that other buttons and unclaimed presses stop here too.
        e->accept();
        if (!owner || e->button() != Qt::LeftButton) return;
        const QPoint at = e->position().toPoint();
        owner->tracking_ = owner->fire([&] { return owner->Event_MouseDown(at.x(), at.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (!owner || !owner->tracking_ || e->button() != Qt::LeftButton) return;
        // Cleared before the handler runs, so one claimed press gives one release.
        owner->tracking_ = false;
        const QPoint at = e->position().toPoint();
        owner->fire([&] { owner->Event_MouseUp(at.x(), at.y()); });
    }
};

Label::Label() : label_(new LabelMouse(this)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label_);
}

Label::~Label() {
    // A mouse event that comes to the widget after this finds no owner and is dropped.
    if (widget()) static_cast<LabelMouse*>(label_)->owner = nullptr;
}

void Label::SetText(const QString& t) {
    text_ = t;
    // The pair is replaced first, or "a\r\nb" would get two breaks. A copy is changed: Text()
    // still answers what was set.
    label_->setText(QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n'));
}

void Label::SetMultiline(bool on) {
    multiline_ = on;
    label_->setWordWrap(on);
}

void Label::SetTextAlign(Align a) {
    Qt::Alignment h = a == AlignCenter ? Qt::AlignHCenter : a == AlignRight ? Qt::AlignRight : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

void Label::SetTextColor(const QColor& c) {
    color_ = c;
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, c);
    label_->setPalette(p);
}

} // namespace fw
