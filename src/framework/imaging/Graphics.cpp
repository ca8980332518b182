/*
 * Draws shapes, text and images into a QImage held by reference, within one area of it. Each
 * drawing call opens its own painter on the target and has begin() set origin, clip, hints and
 * font from the public fields, so a changed field counts from the next call. Single pixels are
 * read and written without a painter, by adding the area's corner by hand. Text is measured with
 * the same font() it is drawn with, so measured and drawn sizes agree.
 */
#include "framework/imaging/Graphics.h"

#include "framework/imaging/Picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace fw {

Graphics::Graphics(QImage& target) : target_(target), area_(target.rect()) {}
// The area is kept as given, not cut to the target, so it may reach beyond the image.
Graphics::Graphics(QImage& target, const QRect& area) : target_(target), area_(area) {}

// The clip is set after the move, so it is in the area's own coordinates: an area at (10, 20) of
// 100 by 50 clips to (0, 0, 100, 50), the target's columns 10 to 109.
void Graphics::begin(QPainter& p) const {
    p.translate(area_.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), area_.size()));
    p.setRenderHint(QPainter::Antialiasing, AntiAlias);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setFont(font());
}

QFont Graphics::font() const {
    QFont f;
    if (!TextFont.isEmpty() && TextFont.compare("System", Qt::CaseInsensitive) != 0) f.setFamily(TextFont);
    // Rounded to the nearest whole pixel: 12.5 gives 13.
    f.setPixelSize(TextSize > 0 ? int(TextSize + 0.5) : 12);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    return f;
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // A frame of pen width: the outer w by h pixels, drawn as four filled bands.
    int pw = std::max(1, std::min(PenWidth, w)), ph = std::max(1, std::min(PenHeight, h));
    // FillRect opens a painter each time, and an image takes one painter at once, so none may be
    // open here.
    FillRect(x, y, w, ph);
    FillRect(x, y + h - ph, w, ph);
    FillRect(x, y, pw, h);
    FillRect(x + w - pw, y, pw, h);
}

void Graphics::FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.fillRect(QRect(x, y, w, h), ForeColor);
}

void Graphics::ClearRect(int x, int y, int w, int h) {
    QPainter p(&target_);
    begin(p);
    // Source mode replaces pixels; under the default blending, transparent paint would change
    // nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(x, y, w, h), Qt::transparent);
}

void Graphics::DrawOval(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.setPen(QPen(ForeColor, PenWidth));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the outline and adds its width: at w 10, an outline of 9 and a pen of 1
    // cover 10 pixels.
    p.drawEllipse(QRect(x, y, w - 1, h - 1));
}

void Graphics::FillOval(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ForeColor);
    p.drawEllipse(QRect(x, y, w, h));
}

void Graphics::DrawRoundRect(int x, int y, int w, int h, int ovalW, int ovalH) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.setPen(QPen(ForeColor, PenWidth));
    p.setBrush(Qt::NoBrush);
    // Qt takes radii, the caller gives whole corner widths: ovalW 16 makes a radius of 8.
    p.drawRoundedRect(QRect(x, y, w - 1, h - 1), ovalW / 2.0, ovalH / 2.0);
}

void Graphics::FillRoundRect(int x, int y, int w, int h, int ovalW, int ovalH) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ForeColor);
    p.drawRoundedRect(QRect(x, y, w, h), ovalW / 2.0, ovalH / 2.0);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    QPainter p(&target_);
    begin(p);
    QPen pen(ForeColor, std::max(1, PenWidth));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (x1 == x2 && y1 == y2)
        p.drawPoint(x1, y1);
    else
        p.drawLine(x1, y1, x2, y2);
    if (PenWidth <= 1 && !AntiAlias) p.drawPoint(x2, y2); // both ends belong to the line
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth) {
    QPainter p(&target_);
    begin(p);
    p.setPen(ForeColor);
    if (wrapWidth <= 0) {
        p.drawText(QPoint(x, y), text);
        return;
    }
    QFontMetrics fm(font());
    // The rectangle starts at the top of the first line, not its baseline: y 40 with an ascent of
    // 11 starts at 29. Its great height leaves the lines uncut; the area's clip still holds.
    p.drawText(QRect(x, y - fm.ascent(), wrapWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text);
}

void Graphics::DrawStringScaled(const QString& text, double x, double y, double scale) {
    QPainter p(&target_);
    begin(p);
    // Scaled after begin() has moved the origin, so the area's corner stays put: x 10 at scale 2
    // lands 20 pixels from its left edge.
    p.scale(scale, scale);
    p.setPen(ForeColor);
    p.drawText(QPointF(x, y), text);
}

int Graphics::StringWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int Graphics::StringHeight(const QString& text, int wrapWidth) const {
    QFontMetrics fm(font());
    // Unwrapped, each line break adds a line, and empty text still counts as one line high.
    if (wrapWidth <= 0) return fm.height() * std::max<int>(1, int(text.count('\n') + 1));
    return fm.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, text).height();
}

int Graphics::TextHeight() const {
    return QFontMetrics(font()).height();
}
int Graphics::TextAscent() const {
    return QFontMetrics(font()).ascent();
}

QColor Graphics::Pixel(int x, int y) const {
    QPoint at = area_.topLeft() + QPoint(x, y);
    // Reading is bounded by the target alone, while SetPixel also needs the area; outside, the
    // colour returned is invalid.
    if (!target_.rect().contains(at)) return {};
    return target_.pixelColor(at);
}

void Graphics::SetPixel(int x, int y, const QColor& c) {
    QPoint at = area_.topLeft() + QPoint(x, y);
    if (area_.contains(at) && target_.rect().contains(at)) target_.setPixelColor(at, c);
}

void Graphics::DrawPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy, int sw,
                           int sh) {
    DrawImage(source.HasMask() ? source.masked() : source.image(), x, y, w, h, sx, sy, sw, sh);
}

void Graphics::DrawImage(const QImage& src, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    // Source sizes are settled first, since the drawn size falls back on them: a source 100 wide
    // with sx 30 gives sw 70, then w 70.
    if (sw <= 0) sw = src.width() - sx;
    if (sh <= 0) sh = src.height() - sy;
    if (w < 0) w = sw;
    if (h < 0) h = sh;
    if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
    QPainter p(&target_);
    begin(p);
    // One shrinking side is enough to come this way, even if the other grows.
    if (w < sw || h < sh) {
        // The painter samples when it scales; a reduction by more than half would lose detail
        // to aliasing, so the source is averaged down first.
        const QImage part = QRect(sx, sy, sw, sh) == src.rect() ? src : src.copy(sx, sy, sw, sh);
        p.drawImage(QPoint(x, y), part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return;
    }
    p.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
}

void Graphics::DrawPictureRotated(const Picture& source, double radians, double centerX, double centerY) {
    QPainter p(&target_);
    begin(p);
    // An angle a hair from a quarter turn (a divisor a little off 180/pi gives one) is taken
    // as that quarter turn, which moves whole pixels without blending them: the difference
    // is far below a pixel on any picture.
    const double quarters = std::round(radians / (M_PI / 2));
    if (std::abs(radians - quarters * (M_PI / 2)) < 1e-5) {
        // fmod keeps the sign, so 4 is added before the last remainder: -1 quarter gives 3, a turn
        // of 270 degrees.
        const int turn = (int(std::fmod(quarters, 4)) + 4) % 4;
        const QImage turned =
            turn ? source.image().transformed(QTransform().rotate(90.0 * turn)) : source.image();
        // Centred by the turned image's own size, as odd turns swap the sides: 300 by 200 becomes
        // 200 by 300, placed 100 left of and 150 above the centre.
        p.drawImage(QPointF(centerX - turned.width() / 2.0, centerY - turned.height() / 2.0), turned);
        return;
    }
    // Moved first and turned second, so the picture, drawn from minus half its size, turns about
    // its own centre.
    p.translate(centerX, centerY);
    p.rotate(qRadiansToDegrees(radians));
    p.drawImage(QPointF(-source.Width() / 2.0, -source.Height() / 2.0), source.image());
}

} // namespace fw
