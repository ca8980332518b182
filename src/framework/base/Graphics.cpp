/*
 * Draws shapes, text and images into a QImage it refers to but does not own, so the image must
 * outlive it. Coordinates count from the top left of area_, a part of that image or the whole.
 * Each painting method opens its own short-lived QPainter and passes it through begin(), which
 * sets the origin, clip and font; Pixel and SetPixel reach the image directly and do the shift
 * themselves. Text is measured and drawn with the same font(), so the sizes reported match what is
 * drawn.
 */
#include "framework/base/Graphics.h"

#include "framework/base/Picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace fw {

Graphics::Graphics(QImage& target) : target_(target), area_(target.rect()) {}
Graphics::Graphics(QImage& target, const QRect& area) : target_(target), area_(area) {}

void Graphics::begin(QPainter& p) const {
    // The translation comes first because the clip is given in shifted coordinates: (0, 0) then
    // means the area's corner, not the image's.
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
    // Sizes round to the nearest pixel, 12.5 to 13, and a size of zero or less falls back to 12.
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
    // Source mode replaces the pixels, alpha included; blended in the usual way, a transparent
    // fill would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(x, y, w, h), Qt::transparent);
}

void Graphics::DrawOval(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.setPen(QPen(ForeColor, PenWidth));
    p.setBrush(Qt::NoBrush);
    // The outline runs along the rectangle's edge and adds its own pixel, so a width of 10 is
    // passed as 9 to end at x + 9. FillOval has no pen and takes the full size.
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
    // The oval sizes are whole corner diameters and Qt wants radii: 9 gives 4.5, which dividing by
    // 2.0 keeps.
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
    if (x1 == x2 && y1 == y2) p.drawPoint(x1, y1);
    else p.drawLine(x1, y1, x2, y2);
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
    // y is the baseline in both branches, but a rectangle places text by its top: with an ascent
    // of 11, y = 20 gives a top of 9. The large height only leaves room for the wrapped lines.
    p.drawText(QRect(x, y - fm.ascent(), wrapWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text);
}

int Graphics::StringWidth(const QString& text) const { return QFontMetrics(font()).horizontalAdvance(text); }

int Graphics::StringHeight(const QString& text, int wrapWidth) const {
    QFontMetrics fm(font());
    if (wrapWidth <= 0) return fm.height() * std::max<int>(1, int(text.count('\n') + 1));
    return fm.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, text).height();
}

int Graphics::TextHeight() const { return QFontMetrics(font()).height(); }
int Graphics::TextAscent() const { return QFontMetrics(font()).ascent(); }

QColor Graphics::Pixel(int x, int y) const {
    QPoint at = area_.topLeft() + QPoint(x, y);
    if (!target_.rect().contains(at)) return {};
    return target_.pixelColor(at);
}

void Graphics::SetPixel(int x, int y, const QColor& c) {
    QPoint at = area_.topLeft() + QPoint(x, y);
    // No painter clips here, so both bounds are tested: area_ may reach beyond the image. The
    // colour replaces the pixel without blending.
    if (area_.contains(at) && target_.rect().contains(at)) target_.setPixelColor(at, c);
}

void Graphics::DrawPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    DrawImage(source.image(), x, y, w, h, sx, sy, sw, sh);
}

void Graphics::DrawImage(const QImage& src, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    // Source sizes are settled first, as w and h fall back on them: for an image 100 wide with sx
    // = 30, sw becomes 70, and w = -1 then draws 70 unscaled. A w or h of 0 draws nothing.
    if (sw <= 0) sw = src.width() - sx;
    if (sh <= 0) sh = src.height() - sy;
    if (w < 0) w = sw;
    if (h < 0) h = sh;
    if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
    QPainter p(&target_);
    begin(p);
    p.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
}

} // namespace fw
