/*
 * Wraps Qt's sliders and scroll bars in one shared class that forwards to QAbstractSlider and
 * turns its valueChanged into an event. The two concrete classes differ only in the widget they
 * hand over.
 */
#include "framework/Sliders.h"

#include <QScrollBar>
#include <QSlider>

namespace fw {

RangeControl::RangeControl(QAbstractSlider* s) : slider_(s) {
    slider_->setRange(0, 100);
    setWidget(slider_);
    QObject::connect(slider_, &QAbstractSlider::valueChanged, guard(),
                     [this] { fire([this] { Event_ValueChanged(); }); });
}

void RangeControl::resized() {
    // A square counts as horizontal.
    slider_->setOrientation(Width() >= Height() ? Qt::Horizontal : Qt::Vertical);
}

int RangeControl::Value() const { return slider_->value(); }
// Qt clamps the value to the range and signals only a real change.
void RangeControl::SetValue(int v) { slider_->setValue(v); }
int RangeControl::Minimum() const { return slider_->minimum(); }
// A minimum above the current value moves the value and so raises ValueChanged; one above the
// maximum lifts that too.
void RangeControl::SetMinimum(int v) { slider_->setMinimum(v); }
int RangeControl::Maximum() const { return slider_->maximum(); }
void RangeControl::SetMaximum(int v) { slider_->setMaximum(v); }
int RangeControl::LineStep() const { return slider_->singleStep(); }
void RangeControl::SetLineStep(int v) { slider_->setSingleStep(v); }
int RangeControl::PageStep() const { return slider_->pageStep(); }
void RangeControl::SetPageStep(int v) { slider_->setPageStep(v); }

void RangeControl::SetLiveScroll(bool on) { slider_->setTracking(on); }

Slider::Slider() : RangeControl(new QSlider(Qt::Horizontal)) {}

ScrollBar::ScrollBar() : RangeControl(new QScrollBar(Qt::Vertical)) {}

} // namespace fw
