#pragma once
// Controls that only show: the progress bar and the rectangle.
#include "framework/Control.h"

class QProgressBar;

namespace fw {

// Keeps its own value and maximum: a value set before the maximum, or above it, is kept
// as set; 0 of 0 shows an empty bar (never Qt's busy bar).
class ProgressBar : public Control {
public:
    ProgressBar();
    int Value() const { return value_; }
    void SetValue(int v);
    int Maximum() const { return maximum_; }
    void SetMaximum(int v);

private:
    void show();
    QProgressBar* bar_;
    int value_ = 0;
    int maximum_ = 100;
};

// A filled rectangle with a border of a width, its top and left sides in one colour and
// its bottom and right sides in another.
class Rectangle : public Control {
public:
    Rectangle();
    ~Rectangle() override;
    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& c);
    int BorderWidth() const { return border_; }
    void SetBorderWidth(int w);
    void SetBorderColor(const QColor& c); // both sides
    void SetTopLeftColor(const QColor& c);
    void SetBottomRightColor(const QColor& c);

private:
    friend class RectangleWidget;
    QColor fill_ = Qt::white;
    QColor topLeft_ = Qt::black;
    QColor bottomRight_ = Qt::black;
    int border_ = 1;
};

} // namespace fw
