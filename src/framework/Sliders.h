#pragma once
// Sliders and scroll bars: a value between a minimum and a maximum, line and page steps;
// ValueChanged runs for the user's moves and for values set by code.
#include "framework/Control.h"

class QAbstractSlider;

namespace fw {

class RangeControl : public Control {
public:
    int Value() const;
    void SetValue(int v);
    int Minimum() const;
    void SetMinimum(int v);
    int Maximum() const;
    void SetMaximum(int v);
    int LineStep() const;
    void SetLineStep(int v);
    int PageStep() const;
    void SetPageStep(int v);
    // Off: a drag changes the value once, when the thumb is let go.
    void SetLiveScroll(bool on);
    std::function<void()> ValueChanged;

protected:
    virtual void Event_ValueChanged() { raise(ValueChanged); }
    explicit RangeControl(QAbstractSlider* s);
    void resized() override; // horizontal when wider than high
    QAbstractSlider* slider_;
};

class Slider : public RangeControl {
public:
    Slider();
};

class ScrollBar : public RangeControl {
public:
    ScrollBar();
};

} // namespace fw
