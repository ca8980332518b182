/*
 * Serves a picture's rows in one of two pixel layouts. The constructor picks the layout from the
 * picture's format, and Row then points either into the picture itself or into a converted band
 * kept between calls. A band starts at the row asked for, so reading downwards converts each row
 * once, while reading upwards converts a new band for every row. The free functions at the end
 * change a row from one depth to the other.
 */
#include "framework/imaging/PictureRows.h"

#include <algorithm>

namespace fw {

namespace {

// What a band of converted rows holds at the most, but for a single row wider than that.
constexpr qsizetype kBandBytes = 256 * 1024;

bool readAsItIs(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DeepFormat(QImage::Format format) {
    switch (format) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

PictureRows::PictureRows(const QImage& image) : image_(image), sixteen_(DeepFormat(image.format())) {
    // read_ stays Format_Invalid here, which Row takes as the sign to read the picture in place.
    if (readAsItIs(image.format())) return;
    // Its transparency kept, for whoever looks whether it has any.
    const bool alpha = image.hasAlphaChannel();
    read_ = sixteen_ ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                     : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

const uchar* PictureRows::Row(int y) {
    if (y < 0 || y >= image_.height()) return nullptr;
    if (read_ == QImage::Format_Invalid) return image_.constScanLine(y);
    if (band_.isNull() || y < bandTop_ || y >= bandTop_ + band_.height()) {
        const qsizetype rowBytes = qsizetype(image_.width()) * (sixteen_ ? 8 : 4);
        // At least one row, however wide, and no more than are left: 6,000 pixels at 4 bytes take
        // 24,000 bytes a row, so 262,144 / 24,000 gives 10 rows.
        const int rows =
            int(std::clamp<qsizetype>(kBandBytes / std::max<qsizetype>(rowBytes, 1), 1, image_.height() - y));
        band_ = image_.copy(0, y, image_.width(), rows).convertToFormat(read_);
        bandTop_ = y;
        // A null band fails the test above, so the next call tries the conversion again.
        if (band_.isNull()) return nullptr;
    }
    return band_.constScanLine(y - bandTop_);
}

void WidenRow(const QRgb* row, quint16* rgbx, int width) {
    for (int x = 0; x < width; ++x) {
        rgbx[4 * x] = quint16(257 * qRed(row[x]));
        rgbx[4 * x + 1] = quint16(257 * qGreen(row[x]));
        rgbx[4 * x + 2] = quint16(257 * qBlue(row[x]));
        rgbx[4 * x + 3] = 65535;
    }
}

void NarrowRow(const quint16* rgbx, QRgb* row, int width) {
    // The rounding stays within 0 to 255, as (65535 + 128) / 257 is 255; a level widened by
    // WidenRow comes back unchanged.
    for (int x = 0; x < width; ++x, rgbx += 4)
        row[x] = qRgb(EightBitLevel(rgbx[0]), EightBitLevel(rgbx[1]), EightBitLevel(rgbx[2]));
}

} // namespace fw
