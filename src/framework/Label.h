#pragma once
// A label: plain text, never HTML, "&" shown as it stands; clipped to its size.
#include "framework/Control.h"

class QLabel;

namespace fw {

class Label : public Control {
public:
    enum Align { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    Label();
    QString Text() const { return text_; }
    void SetText(const QString& t);
    void SetMultiline(bool on);
    bool Multiline() const { return multiline_; }
    void SetTextAlign(Align a);
    void SetTextColor(const QColor& c);
    QColor TextColor() const { return color_; }

protected:
    void applyText(const QString& text) override { SetText(text); }

private:
    QLabel* label_;
    QString text_;
    bool multiline_ = false;
    QColor color_ = Qt::black;
};

} // namespace fw
