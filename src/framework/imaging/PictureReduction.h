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
// and one unused sample (65535), 16 bits each, the layout of QImage::Format_RGBX64; of a
// picture with an alpha channel, red, green and blue premultiplied by its alpha, then its
// alpha (the layout of QImage::Format_RGBA64_Premultiplied). A level of 8 bits stands for
// 257 of 16.
using ReducedRow = std::function<void(int y, const quint16* row)>;

// The pixels a reduction is fed: of 32 bits (QRgb) or of 16 bits a sample (QRgba64), opaque
// or with an alpha channel (not premultiplied), by which their colours are weighed as they
// are averaged, as a premultiplied picture's are.
struct ReducedPixels {
    bool sixteen = false;
    bool alpha = false;
};

// A reduction fed the rows of a picture of `from` pixels in turn from the top, to `size`, no
// larger than `from` on either side; each reduced row is handed on as soon as it is whole. It
// holds a few rows of the reduced picture's width, whatever the picture's height. Opaque
// pixels unless `pixels` says otherwise.
class Reduction16 {
public:
    Reduction16(const QSize& from, const QSize& size, bool sixteen, ReducedRow row);
    Reduction16(const QSize& from, const QSize& size, ReducedPixels pixels, ReducedRow row);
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
    ReducedPixels pixels_;
    int channels_ = 3; // the sums each reduced pixel has: its colours, and its alpha
    ReducedRow row_;
    std::vector<Column> columns_;
    std::vector<Spread> down_;
    std::vector<quint64> spread_, current_, next_; // a source row's sums; the reduced rows'
    std::vector<quint32> narrow_;                  // a source row's sums of opaque 8-bit samples
    std::vector<quint16> out_;
    int added_ = 0, done_ = 0;
};

// A reduction fed the rows of a picture of `from` pixels in any order, each row's pixels
// every `step` from `first` (the passes of an interlaced picture, each a grid of its pixels),
// to `size`, no larger than `from` on either side: it holds the reduced picture's sums whole
// (Bytes), and hands each reduced row on once every row was fed (Finish).
class PassReduction16 {
public:
    PassReduction16(const QSize& from, const QSize& size, ReducedPixels pixels, ReducedRow row);
    // Of `line`, a row of the picture's whole width, the pixels `first`, `first + step`, ...
    // of row `y`.
    void Add(int y, int first, int step, const uchar* line);
    // Hands on every reduced row, from the top.
    void Finish();
    // What it holds to reduce a picture to `size`.
    static qint64 Bytes(const QSize& size);

private:
    QSize from_, size_;
    ReducedPixels pixels_;
    int channels_ = 3;
    ReducedRow row_;
    std::vector<Reduction16::Spread> across_, down_;
    std::vector<Reduction16::Column> columns_; // for whole rows
    std::vector<quint64> spread_, sums_; // a source row's sums; the reduced picture's
};

// Hands each row of `image` reduced to `size` to `row` (see Reduction16): `image` is an
// opaque picture of any format, its rows read as PictureRows reads them (a grey or palette
// picture's converted a band at a time). False when a band could not be made.
bool ReduceIn16Bits(const QImage& image, const QSize& size, const ReducedRow& row);

// An image brought to `size`. Reduced as a 32-bit picture: the colours of a two-colour or
// palette picture are kept, which reducing it in its own format does not do.
QImage Resized(QImage image, const QSize& size);

} // namespace fw
