#pragma once
// Drawing into a picture with the framework's pixel rules: DrawRect(x, y, w, h) and
// FillRect cover exactly w by h pixels, lines include both ends, text stands on its
// baseline, sizes of text are pixels, and nothing is antialiased unless asked.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;
class QFont;

namespace fw {

class Picture;

class Graphics {
public:
    explicit Graphics(QImage& target);
    // Drawing limited to `area` of the target, with the origin at its top-left corner.
    Graphics(QImage& target, const QRect& area);

    int Width() const { return area_.width(); }
    int Height() const { return area_.height(); }

    QColor ForeColor = Qt::black;
    int PenWidth = 1;
    int PenHeight = 1;
    bool AntiAlias = false;
    QString TextFont;       // empty or "System": the system's font
    double TextSize = 0;    // pixels; 0: the system's size (12)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    void DrawRect(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h);
    void ClearRect(int x, int y, int w, int h); // back to transparent
    void DrawOval(int x, int y, int w, int h);
    void FillOval(int x, int y, int w, int h);
    void DrawRoundRect(int x, int y, int w, int h, int ovalW, int ovalH);
    void FillRoundRect(int x, int y, int w, int h, int ovalW, int ovalH);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Text with its baseline at y; a wrap width above 0 breaks it into lines of that width.
    void DrawString(const QString& text, int x, int y, int wrapWidth = 0);
    // One line of text laid out at the text size and drawn `scale` times as large, (x, y)
    // and every glyph's place scaled with it: its width is exactly `scale` times the width
    // it has at the text size, whatever the font's hinting makes of a larger size.
    void DrawStringScaled(const QString& text, double x, double y, double scale);
    int StringWidth(const QString& text) const;
    int StringHeight(const QString& text, int wrapWidth) const;
    int TextHeight() const;
    int TextAscent() const;
    QColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, const QColor& c);

    // Draws `source` (its alpha kept) scaled from its rectangle (sx, sy, sw, sh) into
    // the rectangle (x, y, w, h). Negative or zero source sizes take the whole picture.
    // A reduction averages the source's pixels (area filter) rather than sampling them.
    void DrawPicture(const Picture& source, int x, int y, int w = -1, int h = -1, int sx = 0, int sy = 0,
                     int sw = -1, int sh = -1);
    void DrawImage(const QImage& source, int x, int y, int w = -1, int h = -1, int sx = 0, int sy = 0,
                   int sw = -1, int sh = -1);

    // Draws `source` turned by `radians` (clockwise as the picture is seen) about its own
    // centre, with that centre put at (centerX, centerY).
    void DrawPictureRotated(const Picture& source, double radians, double centerX, double centerY);

    QFont font() const;
    QImage& target() { return target_; }
    const QRect& area() const { return area_; }

private:
    void begin(QPainter& p) const;
    QImage& target_;
    QRect area_;
};

} // namespace fw
