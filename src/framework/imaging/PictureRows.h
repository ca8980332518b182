#pragma once
// The rows of a picture of whatever format Qt hands over (grey, palette, 24 bits, 10 bits,
// floating point...), read in one of the two layouts the reduction in 16 bits and the
// renderings read: 32 bits a pixel (QRgb) or 16 bits a sample (QRgba64).
#include <QImage>
#include <QtGlobal>

namespace fw {

// Whether pictures of `format` hold more than 8 bits a sample (16-bit grey, 10-bit or
// floating-point colours as well as 16-bit ones): read in 16 bits a sample, not rounded to 8.
bool DeepFormat(QImage::Format format);

class PictureRows {
public:
    // `image` must outlive the rows read from it.
    explicit PictureRows(const QImage& image);
    // Its rows are 16 bits a sample (QImage::Format_RGBX64 or RGBA64, or its premultiplied
    // form, as the picture is), otherwise 32 bits a pixel (RGB32, ARGB32 or its
    // premultiplied form).
    bool Sixteen() const { return sixteen_; }
    // Row `y` in that layout; valid until another row is asked for. A picture of either
    // layout is read where it lies; one of another format a band of rows at a time,
    // converted, so that no copy of it whole is made. Null when the band cannot be made.
    const uchar* Row(int y);

private:
    const QImage& image_;
    bool sixteen_ = false;
    QImage::Format read_ = QImage::Format_Invalid; // what another format is converted to
    QImage band_;
    int bandTop_ = 0;
};

// A row of 32-bit pixels widened to 16 bits a sample, the layout of QImage::Format_RGBX64
// (red, green, blue and one unused sample, 65535): a level of 8 bits stands for 257 of 16.
void WidenRow(const QRgb* row, quint16* rgbx, int width);

// A row of 16 bits a sample (red, green, blue and one unused) rounded to opaque 32-bit pixels.
void NarrowRow(const quint16* rgbx, QRgb* row, int width);

// A sample of 16 bits rounded to the nearest of 8.
inline int EightBitLevel(quint16 sample) {
    return (int(sample) + 128) / 257;
}

} // namespace fw
