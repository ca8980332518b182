#include "framework/imaging/png/PNGLoader.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "framework/imaging/png/PNGReader.h"

namespace fw {

namespace {

// Whether a PNG is one of colour, 8 or 16 bits a sample, with an alpha channel or not.
bool pngColour(const PictureProbe& probe) {
    switch (probe.qtFormat) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return true;
    default:
        return false;
    }
}

// Whether a PNG wanted smaller is reduced as it decodes, in 16 bits a sample, its colours
// weighed by their alpha, none of its rows held (pngReducedRows): one of colour (grey and
// palette pictures take a byte or two a pixel whole), where the whole picture would be
// reduced in 8 bits anyway (not rendered from its 16 bits, nor before it is reduced, see
// DecodedInSRGBAt). One stored in rows is reduced as its rows come, a few of its reduced rows
// held; an interlaced one as its passes come, its reduced picture's sums held whole, where
// they are less than the picture.
bool pngRowsReduced(const PictureProbe& probe, const QSize& target, bool inSRGB) {
    if (!pngColour(probe) || target == probe.size) return false;
    if (target.width() > probe.size.width() || target.height() > probe.size.height()) return false;
    const bool deep = DeepFormat(probe.qtFormat);
    if (probe.png.interlaced &&
        PassReduction16::Bytes(target) >= qint64(probe.size.width()) * probe.size.height() * (deep ? 8 : 4))
        return false;
    return !inSRGB || probe.profile.isEmpty() || (!deep && !RenderedBeforeReducing(probe.profile));
}

// What decoding it whole holds to make a picture of `target`, with libpng's own.
qint64 pngHeldWhole(const PictureProbe& probe, const QSize& target) {
    const qint64 pixels = SaturatedProduct(probe.storedSize.width(), probe.storedSize.height());
    return HeldWhole(probe, probe.qtFormat, pixels, probe.storedSize != target, PNGLibraryBytes(probe.png));
}

// A PNG at `target`, reduced as it decodes (pngRowsReduced): each row, or each pass's row,
// reduced as it comes in 16 bits a sample, its colours weighed by their alpha, none held; the
// reduced picture rounded to 8 bits, premultiplied where it has an alpha channel.
QImage pngReducedRows(PictureSource& source, const PictureProbe& probe, const QSize& target) {
    if (!source.file.seek(0)) return {};
    const ReducedPixels pixels{DeepFormat(probe.qtFormat), probe.qtFormat == QImage::Format_ARGB32 ||
                                                               probe.qtFormat == QImage::Format_RGBA64};
    QImage out(target, pixels.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull()) return {};
    const ReducedRow put = [&](int y, const quint16* row) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < target.width(); ++x, row += 4)
            line[x] = qRgba(EightBitLevel(row[0]), EightBitLevel(row[1]), EightBitLevel(row[2]),
                            pixels.alpha ? EightBitLevel(row[3]) : 255);
    };
    if (probe.png.interlaced) {
        PassReduction16 reduction(probe.size, target, pixels, put);
        const QImage read = ReadPNG(
            source.file, probe.png, &WorkQueue::Dropped,
            [&](int y, int first, int step, const uchar* row) { reduction.Add(y, first, step, row); });
        if (read.isNull()) return {};
        reduction.Finish();
        return out;
    }
    Reduction16 reduction(probe.size, target, pixels, put);
    const QImage read = ReadPNG(source.file, probe.png, &WorkQueue::Dropped,
                                [&](int, int, int, const uchar* row) { reduction.Add(row); });
    return read.isNull() ? QImage() : out;
}

// What reading a PNG asks of a core, in blocks of work, as bench_png_gif_work measures it: the
// bytes of its rows and of the image data they may take (what its reader lets it take,
// PNGMostRead), each of its rows whatever its width, and the bytes of its file it may skip
// beside them. A real file's reading takes about half of what it is charged at the most.
constexpr qint64 kPNGImageBytesPerWork = 4;
constexpr qint64 kPNGDataBytesPerWork = 2;
constexpr qint64 kPNGRowWork = 4;
constexpr qint64 kPNGSkippedBytesPerWork = 16;

} // namespace

bool PNGLoader::Recognises(const QByteArray& head) const {
    return head.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8));
}

bool PNGLoader::Prepare(PictureSource& source, const FolderItem&) const {
    return ReadUnbuffered(source);
}

void PNGLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    probe.png = ReadPNGHeader(source.file);
    probe.storedSize = probe.png.size;
    probe.qtFormat = probe.png.format;
    probe.profile = probe.png.profile;
}

qint64 PNGLoader::Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const {
    // Reduced as it decodes: libpng's own, a row, the reduction's sums (three rows of four
    // 64-bit sums a reduced pixel, or the reduced picture's for an interlaced one), and the
    // reduced picture with a copy of it.
    if (pngRowsReduced(probe, target, inSRGB))
        return PNGLibraryBytes(probe.png) + 8 * qint64(probe.size.width()) +
               (probe.png.interlaced ? PassReduction16::Bytes(target) : 96 * qint64(target.width())) +
               8 * qint64(target.width()) * target.height() + RenderingCostOf(probe.profile);
    return SaturatedSum(pngHeldWhole(probe, target), RenderingCostOf(probe.profile));
}

qint64 PNGLoader::HeldAtSmallest(const PictureProbe& probe) const {
    return pngHeldWhole(probe, QSize(1, 1));
}

// libpng inflating the image data and making the rows: a block of work's CPU makes 9 to 10
// bytes of a flat picture's rows, and of a grainy photo's reads 2.5 to 4 bytes of data
// besides, whatever its kind; a picture of a million rows of a pixel takes 1 to 2% of its
// ceiling, in rows or interlaced (bench_png_gif_work).
qint64 PNGLoader::Work(const PictureProbe& probe, const QSize&, bool) const {
    const qint64 pixels = qint64(probe.storedSize.width()) * probe.storedSize.height();
    const PNGMostRead most = PNGMostReadOf(probe.png);
    return pixels * ((QImage::toPixelFormat(probe.qtFormat).bitsPerPixel() + 7) / 8) / kPNGImageBytesPerWork +
           most.imageBytes / kPNGDataBytesPerWork + most.rows * kPNGRowWork +
           probe.fileBytes / kPNGSkippedBytesPerWork;
}

// As bench_png_gif_work prints the charges: the largest real PNG, a photo of 24 megapixels of
// 16-bit RGBA (165.1 million: its rows' worth of data deflated at worst).
qint64 PNGLoader::MostWork() const {
    return 166'000'000;
}

DecodedPicture PNGLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                 bool inSRGB) const {
    if (pngRowsReduced(probe, target, inSRGB))
        return DecodedPicture(pngReducedRows(source, probe, target), probe.profile);
    // Whole, within what its header was charged for.
    if (!source.file.seek(0)) return DecodedPicture(QImage(), probe.profile);
    return DecodedPicture(ReadPNG(source.file, probe.png, &WorkQueue::Dropped), probe.profile);
}

} // namespace fw
