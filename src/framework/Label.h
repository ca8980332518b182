#pragma once
// A label: plain text, never HTML, "&" shown as it stands; clipped to its size. A carriage
// return in the text breaks the line, as line feeds do.
//
// A press on a label belongs to the label, never to the window behind it. MouseDown
// answers True to claim the click: the release then comes to MouseUp wherever the
// pointer is by then (x, y in the label's coordinates).
#include "framework/Control.h"

class QLabel;

namespace fw {

class Label : public Control {
public:
    enum Align { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    Label();
    ~Label() override;
    QString Text() const { return text_; }
    void SetText(const QString& t);
    void SetMultiline(bool on);
    bool Multiline() const { return multiline_; }
    void SetTextAlign(Align a);
    void SetTextColor(const QColor& c);
    QColor TextColor() const { return color_; }

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    virtual bool Event_MouseDown(int x, int y) { return raise(MouseDown, x, y); }
    virtual void Event_MouseUp(int x, int y) { raise(MouseUp, x, y); }
    void applyText(const QString& text) override { SetText(text); }

private:
    friend class LabelMouse;
    QLabel* label_;
    bool tracking_ = false;
    QString text_;
    bool multiline_ = false;
    QColor color_ = Qt::black;
};

} // namespace fw
