#pragma once
// A picture reduced by averaging the area of it each reduced pixel covers (as Qt's smooth
// scaling reduces one), kept at 16 bits a sample: what a colour rendering needs to render a
// reduced picture as it renders the picture itself, for a reduced level lies between two
// of the picture's levels, which 8 bits would round to one of them.
#include <QImage>
#include <QSize>
#include <functional>
#include <vector>

namespace fw {

// Each row of the reduced picture, from the top: `size.width()` pixels of red, green, blue
// and one unused sample (65535), 16 bits each, the layout of QImage::Format_RGBX64. A level
// of 8 bits stands for 257 of 16.
using ReducedRow = std::function<void(int y, const quint16* row)>;

// A reduction fed the rows of a picture of `from` pixels in turn from the top, opaque pixels
// of 32 bits (QRgb) or of 16 bits a sample (QRgba64), to `size`, no larger than `from` on
// either side; each reduced row is handed on as soon as it is whole. It holds a few rows of
// the reduced picture's width, whatever the picture's height.
class Reduction16 {
public:
    Reduction16(const QSize& from, const QSize& size, bool sixteen, ReducedRow row);
    void Add(const uchar* line);

    // How a source pixel spreads over the reduced ones it lies in.
    struct Spread {
        int first;       // the reduced pixel it starts in
        quint32 inFirst; // the units it covers there
        quint32 inNext;  // and in the next
    };

    // The source pixels a reduced pixel covers across, from the one it starts in to the one
    // it ends in, and the units of those two it covers (each source pixel's, `size.width()`).
    struct Column {
        int first, last;
        quint32 inFirst, inLast;
    };

private:
    QSize from_, size_;
    bool sixteen_;
    ReducedRow row_;
    std::vector<Column> columns_;
    std::vector<Spread> down_;
    std::vector<quint64> spread_, current_, next_; // a source row's sums; the reduced rows'
    std::vector<quint32> narrow_;                  // a source row's sums of 8-bit samples
    std::vector<quint16> out_;
    int added_ = 0, done_ = 0;
};

// Hands each row of `image` reduced to `size` to `row` (see Reduction16): `image` is an
// opaque picture of any format, its rows read as PictureRows reads them (a grey or palette
// picture's converted a band at a time). False when a band could not be made.
bool ReduceIn16Bits(const QImage& image, const QSize& size, const ReducedRow& row);

} // namespace fw
