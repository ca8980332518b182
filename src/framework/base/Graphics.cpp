#include "framework/base/Graphics.h"

#include "framework/base/Picture.h"

#include <QPainter>

namespace fw {

void Graphics::DrawPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    const QImage& src = source.image();
    if (sw <= 0) sw = src.width() - sx;
    if (sh <= 0) sh = src.height() - sy;
    if (w < 0) w = sw;
    if (h < 0) h = sh;
    if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
    QPainter p(&target_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
}

} // namespace fw
