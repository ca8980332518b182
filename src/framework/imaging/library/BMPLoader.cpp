#include "framework/imaging/library/BMPLoader.h"

#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/bound/WorkRates.h"
#include "framework/imaging/colour/ColourRendering.h"

#include <QColorSpace>
#include <climits>

namespace fw {

namespace {

// What decoding it holds, Qt's reader making its pixels whole from its `stored` size, to make a
// picture of `target`: converted to 32 bits where it is of another format, reduced after.
qint64 heldWhole(const PictureProbe& probe, const QSize& target) {
    const qint64 pixels = SaturatedProduct(probe.storedSize.width(), probe.storedSize.height());
    return HeldWhole(probe, probe.qtFormat, pixels, probe.storedSize != target, 0);
}

// What it holds to make a picture of `target`: wanted smaller, a picture of fewer than 32 bits a
// pixel (two colours, a palette, 16 or 24 bits) is reduced from bands of its rows converted as
// they come (Resized), its pixels as Qt makes them and the reduced picture held, never its copy
// in 32 bits.
qint64 heldByQt(const PictureProbe& probe, const QSize& target) {
    const int bits = QImage::toPixelFormat(probe.qtFormat).bitsPerPixel();
    const bool smaller = target != probe.size && target.width() <= probe.size.width() &&
                         target.height() <= probe.size.height();
    if (!smaller || probe.qtFormat == QImage::Format_Invalid || bits >= 32) return heldWhole(probe, target);
    const qint64 pixels = SaturatedProduct(probe.storedSize.width(), probe.storedSize.height());
    // A band of its rows in 32 bits and their reduction's sums, a megabyte or so.
    const qint64 band = SaturatedSum(1 << 20, SaturatedProduct(probe.storedSize.width(), 64));
    return SaturatedSum(SaturatedSum(SaturatedProduct(pixels, (bits + 7) / 8), band),
                        SaturatedProduct(4, SaturatedProduct(target.width(), target.height())));
}

// The sides Qt's reader tells of a BMP: its height as the header has it, negative for one
// stored top-down (its first row the picture's top), which it reads upright all the same.
QSize storedSizeOf(QImageReader& reader) {
    const QSize told = reader.size();
    return told.height() < 0 && told.height() != INT_MIN ? QSize(told.width(), -told.height()) : told;
}

// A picture of a format Qt reads, at `size`, upright; refused when its header now tells
// another picture than the one charged. The colour profile Qt's reader reports for a
// format whose profile was not read with its header goes into `profile`; the picture
// keeps none of Qt's own, which Qt's writer would write into a JPEG of it.
QImage decodeByQt(PictureSource& source, const PictureProbe& probe, const QSize& size, bool inSRGB,
                  QByteArray& profile) {
    QImageReader& reader = source.reader;
    if (storedSizeOf(reader) != probe.storedSize || reader.imageFormat() != probe.qtFormat ||
        reader.transformation() != probe.upright) {
        qWarning("%s: its header is not the one it was charged for; refused",
                 qPrintable(source.file.fileName()));
        return {};
    }
    // The reader reduces in the file's own orientation, before it turns the picture; a
    // two-colour or palette picture is reduced here, in colour.
    const QImage::Format stored = probe.qtFormat;
    const bool palette = stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
                         stored == QImage::Format_Indexed8;
    // A picture wanted in sRGB through its profile from more than its reduced 8-bit levels
    // is read whole.
    const bool precise = inSRGB && !probe.profile.isEmpty() && DeepFormat(stored);
    if (size != probe.size && !palette && !precise && !ReducedIn16Bits(probe, size, inSRGB) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(probe.Turned() ? size.transposed() : size);
    QImage image = reader.read();
    if (image.colorSpace().isValid()) profile = image.colorSpace().iccProfile();
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace

bool BMPLoader::Recognises(const QByteArray& head) const {
    return head.startsWith("BM");
}

bool BMPLoader::Prepare(PictureSource& source, const FolderItem&) const {
    source.reader.setFormat(QtReader());
    source.reader.setAutoDetectImageFormat(false);
    source.reader.setDecideFormatFromContent(false);
    source.reader.setDevice(&source.file);
    source.reader.setAutoTransform(true);
    return true;
}

void BMPLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    probe.storedSize = storedSizeOf(source.reader);
    probe.qtFormat = source.reader.imageFormat();
    probe.upright = source.reader.transformation();
}

qint64 BMPLoader::Held(const PictureProbe& probe, const QSize& target, bool) const {
    return SaturatedSum(heldByQt(probe, target), RenderingCostAsRead(probe));
}

// Whether it opens is judged on its picture converted whole and reduced, as it always was: a
// BMP of two colours of 16000 x 16000 stays too large.
qint64 BMPLoader::HeldAtSmallest(const PictureProbe& probe) const {
    return heldWhole(probe, QSize(1, 1));
}

// Its pixels and its bytes.
qint64 BMPLoader::Work(const PictureProbe& probe, const QSize&, bool) const {
    const qint64 pixels = qint64(probe.storedSize.width()) * probe.storedSize.height();
    return (pixels + probe.fileBytes) / 4;
}

// A BMP of 32 bits of 150 megapixels, its pixels and its bytes.
qint64 BMPLoader::MostWork() const {
    return kLargestPhotoPixels * (1 + 4) / 4;
}

DecodedPicture BMPLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                 bool inSRGB) const {
    DecodedPicture decoded(QImage(), probe.profile);
    decoded.image = decodeByQt(source, probe, target, inSRGB, decoded.profile);
    return decoded;
}

} // namespace fw
