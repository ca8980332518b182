/*
 * Draws two passive controls from state they keep themselves. The progress bar's setters store the
 * number as given and then map both numbers afresh onto the Qt bar; the rectangle's setters store
 * a colour or width and ask for a repaint, which reads them from the owner.
 */
#include "framework/Indicators.h"

#include <QPainter>
#include <QProgressBar>
#include <QWidget>

namespace fw {

ProgressBar::ProgressBar() : bar_(new QProgressBar) {
    bar_->setTextVisible(false);
    setWidget(bar_);
    show();
}

void ProgressBar::SetValue(int v) {
    value_ = v;
    show();
}

void ProgressBar::SetMaximum(int v) {
    maximum_ = v;
    show();
}

void ProgressBar::show() {
    // Qt shows a range of 0 to 0 as a busy bar: map onto a range that is never empty.
    int max = std::max(1, maximum_);
    bar_->setRange(0, max);
    // With a maximum of 100, a value of 150 is drawn as 100 but kept, so a later maximum of 200
    // shows it at three quarters.
    bar_->setValue(maximum_ <= 0 ? 0 : std::clamp(value_, 0, max));
}

class RectangleWidget : public QWidget {
public:
    explicit RectangleWidget(Rectangle* r) : owner(r) {}
    Rectangle* owner;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner) return;
        QPainter p(this);
        const int w = width(), h = height(), b = std::min({owner->border_, w, h});
        p.fillRect(rect(), owner->fill_);
        if (b <= 0) return;
        p.fillRect(0, 0, w, b, owner->topLeft_);
        p.fillRect(0, 0, b, h, owner->topLeft_);
        // Painted after the top and left sides, so the corners where they meet take this colour.
        p.fillRect(0, h - b, w, b, owner->bottomRight_);
        p.fillRect(w - b, 0, b, h, owner->bottomRight_);
    }
};

Rectangle::Rectangle() { setWidget(new RectangleWidget(this)); }

Rectangle::~Rectangle() {
    // The widget may outlive this object; without an owner it paints nothing.
    if (widget()) static_cast<RectangleWidget*>(widget())->owner = nullptr;
}

void Rectangle::SetFillColor(const QColor& c) { fill_ = c; Refresh(); }
void Rectangle::SetBorderWidth(int w) { border_ = w; Refresh(); }
void Rectangle::SetBorderColor(const QColor& c) { topLeft_ = bottomRight_ = c; Refresh(); }
void Rectangle::SetTopLeftColor(const QColor& c) { topLeft_ = c; Refresh(); }
void Rectangle::SetBottomRightColor(const QColor& c) { bottomRight_ = c; Refresh(); }

} // namespace fw
