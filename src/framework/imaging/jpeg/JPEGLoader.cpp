#include "framework/imaging/jpeg/JPEGLoader.h"

#include "framework/base/ExifOrientation.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/bound/WorkRates.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "framework/imaging/jpeg/JPEGReader.h"

#include <algorithm>

namespace fw {

namespace {

// What a JPEG's sides are divided by as it decodes: 8, 4 or 2 while it still covers
// `wanted`.
int divisorFor(const PictureProbe& probe, const QSize& wanted) {
    const QSize want = probe.Turned() ? wanted.transposed() : wanted;
    for (int divisor = 8; divisor > 1; divisor /= 2) {
        const QSize reduced = ReducedBy(probe.storedSize, divisor);
        if (reduced.width() >= want.width() && reduced.height() >= want.height()) return divisor;
    }
    return 1;
}

// The rendering of a JPEG reduced in 16 bits before it is rendered (ReducedIn16Bits): decoded
// at its full size a row at a time, each row reduced as it comes, none held (reducedRows);
// nil for any other. Not one to be enlarged, nor one in colour whose profile is grey (which
// renders grey pictures only, see RenderedInSRGB).
std::shared_ptr<const SixteenBitRendering> jpegRowsRendering(const PictureProbe& probe, const QSize& target,
                                                             bool inSRGB) {
    if (!ReducedIn16Bits(probe, target, inSRGB)) return nullptr;
    if (target.width() > probe.size.width() || target.height() > probe.size.height()) return nullptr;
    auto rendering = SixteenBitRendering::Of(probe.profile);
    return rendering && (!rendering->Grey() || probe.jpeg.components == 1) ? rendering : nullptr;
}

// What a JPEG's sides are divided by as it decodes to make a picture of `target`.
int decodedDivisor(const PictureProbe& probe, const QSize& target, bool inSRGB) {
    return jpegRowsRendering(probe, target, inSRGB) ? 1 : divisorFor(probe, target);
}

// What decoding the file at `divisor` holds to make a picture of `target`, with what its
// library holds of its own (the whole picture's coefficients, for a file of several scans).
qint64 jpegHeldAt(const PictureProbe& probe, const QSize& target, int divisor) {
    const QSize decoded = ReducedBy(probe.storedSize, divisor);
    const qint64 pixels = SaturatedProduct(decoded.width(), decoded.height());
    return HeldWhole(probe, QImage::Format_ARGB32, pixels, decoded != target,
                     JPEGLibraryBytes(probe.jpeg, divisor));
}

// What decoding a JPEG to make a picture of `target` asks of a core beyond the work its
// scans ask, in blocks of work (JPEGWork.h), as bench_decoding_ceiling measures it: the
// pixels made at the size it decodes at (the IDCT of their blocks, their colours and their
// row handed on; a CMYK file's inks rendered through its profile, four times dearer), and
// the bytes of its data, which decoding by Huffman reads one bit at least for each
// coefficient of.
constexpr qint64 kJPEGPixelsPerWork = 4;
constexpr qint64 kJPEGInkPixelsPerWork = 1;
constexpr qint64 kJPEGBytesPerWork = 16;
// And what a row asks whatever its width: each row made (the library's call, the row handed
// on, the ceiling asked) and each row of groups of blocks each scan reads (a picture of 16
// x 65000 goes over 8,000 of them in each scan).
constexpr qint64 kJPEGRowWork = 16;

// The pixels of a JPEG decoded at its full size and reduced in 16 bits as they come
// (jpegRowsRendering) that ask a block of work, as bench_decoding_ceiling measures them: some
// 4 to 6 ns a pixel, where a block of work takes 80 to 100.
constexpr qint64 kJPEGReducedIn16BitsPixelsPerWork = 16;

// What decoding a JPEG to make a picture of `target` is charged, in blocks of work, against
// kMaxJPEGWork: what its scans ask (JPEGHeader::work) and, where it is decoded at its full
// size to be reduced in 16 bits, its pixels.
qint64 jpegWork(const PictureProbe& probe, const QSize& target, bool inSRGB) {
    if (!jpegRowsRendering(probe, target, inSRGB)) return probe.jpeg.work;
    return probe.jpeg.work +
           qint64(probe.storedSize.width()) * probe.storedSize.height() / kJPEGReducedIn16BitsPixelsPerWork;
}

// The most work a JPEG's decoding is charged: its scans at the bound (with the pixels of the
// road that reduces them in 16 bits), made into a photo of 150 megapixels (a CMYK one's inks
// rendered through its profile), its file at quality 100 as large as its samples, and the rows
// of a picture of JPEG's largest height in ten scans: 108 million blocks, 221 million with inks
// (the real photo of 100 megapixels, progressive, decoded whole, is charged 45.7 million, as
// bench_decoding_ceiling prints it).
constexpr qint64 jpegMostWork(bool inks) {
    return kMaxJPEGWork + kLargestPhotoPixels / (inks ? kJPEGInkPixelsPerWork : kJPEGPixelsPerWork) +
           kLargestPhotoPixels * 3 / kJPEGBytesPerWork + (65535 + 65535 / 8 * 10) * kJPEGRowWork;
}

// A JPEG at `size`, upright, from its own rows, within what its header was charged for.
QImage decodeRows(PictureSource& source, const PictureProbe& probe, const QSize& size, bool inSRGB) {
    if (!source.file.seek(0)) return {};
    return Picture::Upright(
        ReadJPEG(source.file, decodedDivisor(probe, size, inSRGB), probe.jpeg, &WorkQueue::Dropped),
        probe.upright);
}

// A JPEG at `target` in sRGB, upright, rendered by `rendering` from its rows reduced in 16
// bits as they are decoded, at its full size (jpegRowsRendering).
QImage reducedRows(PictureSource& source, const PictureProbe& probe, const QSize& target,
                   const SixteenBitRendering& rendering) {
    if (!source.file.seek(0)) return {};
    QImage out(probe.Turned() ? target.transposed() : target, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::black); // opaque: the rendering writes the colours only
    Reduction16 reduction(probe.storedSize, out.size(), false, [&](int y, const quint16* row) {
        rendering.Render(row, reinterpret_cast<QRgb*>(out.scanLine(y)), out.width());
    });
    const QImage read = ReadJPEG(source.file, 1, probe.jpeg, &WorkQueue::Dropped, [&](int, const QRgb* row) {
        reduction.Add(reinterpret_cast<const uchar*>(row));
    });
    return read.isNull() ? QImage() : Picture::Upright(std::move(out), probe.upright);
}

} // namespace

bool JPEGLoader::Recognises(const QByteArray& head) const {
    return head.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

bool JPEGLoader::Prepare(PictureSource& source, const FolderItem&) const {
    return ReadUnbuffered(source);
}

void JPEGLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    probe.jpeg = ReadJPEGHeader(source.file);
    probe.storedSize = probe.jpeg.size;
    probe.upright = TransformationOf(probe.jpeg.orientation);
    if (probe.jpeg.components != 4) probe.profile = probe.jpeg.profile;
}

qint64 JPEGLoader::Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const {
    // Of its profile, a CMYK one's included, which its reader renders through.
    const qint64 rendering = RenderingCostOf(probe.jpeg.profile);
    // Reduced row by row: the library's own, a row, the reduction's sums (three rows of
    // three 64-bit sums a reduced pixel) and the reduced picture, with its turned copy.
    if (jpegRowsRendering(probe, target, inSRGB))
        return JPEGLibraryBytes(probe.jpeg, 1) + 4 * qint64(probe.storedSize.width()) +
               72 * qint64(target.width()) +
               (probe.Turned() ? 8 : 4) * qint64(target.width()) * target.height() + rendering;
    return SaturatedSum(jpegHeldAt(probe, target, decodedDivisor(probe, target, inSRGB)), rendering);
}

qint64 JPEGLoader::HeldAtSmallest(const PictureProbe& probe) const {
    return jpegHeldAt(probe, QSize(1, 1), divisorFor(probe, QSize(1, 1)));
}

bool JPEGLoader::TooMuchWork(const PictureProbe& probe) const {
    return probe.jpeg.work > kMaxJPEGWork;
}

qint64 JPEGLoader::Work(const PictureProbe& probe, const QSize& target, bool inSRGB) const {
    const QSize decoded = ReducedBy(probe.storedSize, decodedDivisor(probe, target, inSRGB));
    const qint64 pixels = qint64(decoded.width()) * decoded.height();
    int groupHeight = 8;
    for (int c = 0; c < probe.jpeg.components; ++c)
        groupHeight = std::max(groupHeight, 8 * probe.jpeg.sampling[size_t(c)].v);
    const qint64 rows = decoded.height() +
                        qint64(probe.storedSize.height() + groupHeight - 1) / groupHeight * probe.jpeg.scans;
    return jpegWork(probe, target, inSRGB) + probe.fileBytes / kJPEGBytesPerWork +
           pixels / (probe.jpeg.components == 4 ? kJPEGInkPixelsPerWork : kJPEGPixelsPerWork) +
           rows * kJPEGRowWork;
}

qint64 JPEGLoader::MostWork() const {
    return jpegMostWork(false);
}

qint64 JPEGLoader::MostWorkOf(const PictureProbe& probe) const {
    return jpegMostWork(probe.jpeg.components == 4);
}

bool JPEGLoader::Refused(const PictureProbe& probe, const QSize& target, bool inSRGB,
                         const QString& name) const {
    if (jpegWork(probe, target, inSRGB) <= kMaxJPEGWork) return false;
    qWarning("%s: its decoding at its full size asks more than %lld blocks of work; refused",
             qPrintable(name), static_cast<long long>(kMaxJPEGWork));
    return true;
}

DecodedPicture JPEGLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                  bool inSRGB) const {
    // Reduced and rendered as it decodes: it comes in sRGB, without its profile.
    if (const auto rendering = jpegRowsRendering(probe, target, inSRGB))
        return DecodedPicture(reducedRows(source, probe, target, *rendering));
    return DecodedPicture(decodeRows(source, probe, target, inSRGB), probe.profile);
}

} // namespace fw
