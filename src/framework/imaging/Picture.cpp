#include "framework/imaging/Picture.h"

#include "framework/base/ExifOrientation.h"
#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/ColourProfile.h"
#include "framework/imaging/ColourProfileCost.h"
#include "framework/imaging/ColourRendering.h"
#include "framework/imaging/DecodingCeiling.h"
#include "framework/imaging/GIFReader.h"
#include "framework/imaging/Graphics.h"
#include "framework/imaging/JPEGReader.h"
#include "framework/imaging/MemoryBudget.h"
#include "framework/imaging/PNGReader.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/PictureWork.h"
#include "framework/imaging/SaturatingArithmetic.h"
#include "framework/imaging/TIFFReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <array>

namespace fw {

Picture::Picture(int width, int height, int depth)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied) {
    (void)depth; // every picture is 32-bit with alpha here
    image_.fill(Qt::white);
}

Picture::Picture(QImage image) : image_(std::move(image)) {
    if (image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_ = std::move(image_).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Picture::~Picture() = default;

PicturePtr Picture::New(int width, int height) {
    if (width < 1 || height < 1 || qint64(width) * height * 4 > MaxBytes) return nullptr;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return nullptr;
    image.fill(Qt::white);
    return std::make_shared<Picture>(std::move(image));
}

namespace {

std::array<Picture::Decoder, 8>& decoders() {
    static std::array<Picture::Decoder, 8> table;
    return table;
}

const Picture::Decoder* decoderOf(PictureFormat format) {
    const Picture::Decoder& d = decoders()[size_t(format)];
    return d.decode ? &d : nullptr;
}

// A photo file read on the work queue: once its work is dropped, reading fails, so that a
// decoder that reads as it goes gives up what nobody waits for any more; and so once its
// decoding has passed its ceiling (DecodingCeiling).
class PhotoFile : public QFile {
protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (WorkQueue::Dropped() || DecodingCeiling::Passed()) return -1;
        const qint64 read = QFile::readData(data, maxSize);
        if (read > 0) WorkQueue::Stepped(WorkStep::FileRead, read);
        return read;
    }
};

// The bytes of a picture encoded on the work queue: once its work is dropped, writing
// fails, so that the encoder gives up a picture nobody waits for any more.
class PhotoBytes : public QBuffer {
public:
    using QBuffer::QBuffer;

protected:
    qint64 writeData(const char* data, qint64 size) override {
        if (WorkQueue::Dropped()) return -1;
        WorkQueue::Stepped(WorkStep::Encoded, size);
        return QBuffer::writeData(data, size);
    }
};

// A file opened through its own bytes, whatever its name's encoding, with its format told
// by its first bytes: a JPEG for our own reader, which reads its header (the EXIF
// orientation included) with libjpeg and its pixels row by row, stopping between rows once
// nobody waits for them; a PNG or a GIF for our reader over libpng or giflib, which stops
// likewise; a format Qt reads here for Qt's reader of exactly that format (Qt never guesses
// another from the content), which turns the picture upright by its orientation tag and is
// allowed the pictures a photo program meets, which Qt's default limit would refuse above
// 32 megapixels; the others for their own decoder.
struct Source {
    PhotoFile file;
    PictureFormat format = PictureFormat::None;
    QImageReader reader; // for a format Qt reads
    FolderItemPtr item;  // the file, as it was named
};

bool byQt(PictureFormat format) {
    return format != PictureFormat::JPEG && QtReaderOf(format) != nullptr;
}

// A format read by a reader of this library over the format's own library, as it goes.
bool byOwnReader(PictureFormat format) {
    return format == PictureFormat::JPEG || format == PictureFormat::PNG || format == PictureFormat::GIF ||
           format == PictureFormat::TIFF;
}

std::unique_ptr<Source> sourceOf(const FolderItem& file) {
    static const bool limitSet = (QImageReader::setAllocationLimit(int(Picture::MaxBytes >> 20)), true);
    (void)limitSet;
    auto source = std::make_unique<Source>();
    if (!file.Open(source->file, QIODevice::ReadOnly)) return nullptr;
    source->item = std::make_shared<FolderItem>(file);
    source->format = PictureFormatOf(source->file.peek(kPictureSignatureBytes));
    if (byQt(source->format)) {
        source->reader.setFormat(QtReaderOf(source->format));
        source->reader.setAutoDetectImageFormat(false);
        source->reader.setDecideFormatFromContent(false);
        source->reader.setDevice(&source->file);
        source->reader.setAutoTransform(true);
    } else if (byOwnReader(source->format)) {
        // Read in the reader's own chunks straight from the file: the marker segments a
        // JPEG's reader seeks over, a TIFF's strips libtiff seeks to, are not read into a
        // buffer first.
        source->file.close();
        if (!file.Open(source->file, QIODevice::ReadOnly | QIODevice::Unbuffered)) return nullptr;
    } else if (!decoderOf(source->format)) {
        return nullptr; // no reader for these bytes
    }
    return source;
}

bool turned(const Picture::Probe& probe) {
    return probe.upright & QImageIOHandler::TransformationRotate90;
}

// Rounded up in 64 bits: a side may be the largest a header can say.
QSize reducedBy(const QSize& stored, int divisor) {
    const auto reduced = [divisor](int side) { return int((qint64(side) + divisor - 1) / divisor); };
    return QSize(reduced(stored.width()), reduced(stored.height()));
}

// What a JPEG's sides are divided by as it decodes: 8, 4 or 2 while it still covers
// `wanted`; any other format decodes whole.
int divisorFor(const Picture::Probe& probe, const QSize& wanted) {
    if (probe.format != PictureFormat::JPEG) return 1;
    const QSize want = turned(probe) ? wanted.transposed() : wanted;
    for (int divisor = 8; divisor > 1; divisor /= 2) {
        const QSize reduced = reducedBy(probe.storedSize, divisor);
        if (reduced.width() >= want.width() && reduced.height() >= want.height()) return divisor;
    }
    return 1;
}

// What decoding a format Qt tells holds per decoded pixel, as measured: the image as the
// reader makes it (our JPEG reader: straight in the pictures' 32-bit layout), its copy in
// the pictures' format unless that is made in place (a 32-bit image), the turned copy of a
// photo on its side, and the reduced copy (no larger than the decoded image) when the
// picture is wanted smaller than it decodes.
qint64 qtBytesPerPixel(const Picture::Probe& probe, bool reduced) {
    const QImage::Format stored =
        probe.format == PictureFormat::JPEG ? QImage::Format_ARGB32 : probe.qtFormat;
    const int bits = stored == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(stored).bitsPerPixel();
    qint64 bytes = (bits + 7) / 8;
    if (bits != 32) bytes += 4;
    if (turned(probe)) bytes += 4;
    if (reduced) bytes += 4;
    return bytes;
}

// A TIFF read on the program's own road (TIFFReader.h), not by its decoder.
bool ownTIFF(const Picture::Probe& probe) {
    if (probe.format != PictureFormat::TIFF) return false;
    const TIFFRoad road = TIFFRoadOf(probe.tiff);
    return road == TIFFRoad::Rows || road == TIFFRoad::RGBA;
}

// Whether a TIFF read on its own road to make a picture of `target` is reduced as its rows
// come: it is wanted smaller, on neither side larger.
bool tiffReduced(const Picture::Probe& probe, const QSize& target) {
    return target != probe.size && target.width() <= probe.size.width() && target.height() <= probe.size.height();
}

// What reading a TIFF on its own road holds to make a picture of `target`: what the reading
// holds (TIFFReadingBytes) and, reduced as its rows come, the reduction's sums and the reduced
// picture, with its turned copy; otherwise the picture whole in 32 bits a pixel, each row put
// upright as it comes (UprightRows), and its copy at `target` where it is brought to another
// size.
qint64 tiffCost(const Picture::Probe& probe, const QSize& target) {
    const qint64 reading = TIFFReadingBytes(probe.tiff);
    const qint64 targetPixels = SaturatedProduct(target.width(), target.height());
    if (tiffReduced(probe, target))
        return SaturatedSum(SaturatedSum(reading, SaturatedProduct(80, target.width())),
                            SaturatedProduct(turned(probe) ? 8 : 4, targetPixels));
    // A turned picture's rows are put upright a band of 32 at a time.
    const qint64 pixels = SaturatedProduct(probe.size.width(), probe.size.height());
    const qint64 band = turned(probe) ? SaturatedProduct(128, probe.storedSize.width()) : 0;
    return SaturatedSum(SaturatedSum(SaturatedSum(reading, band), SaturatedProduct(4, pixels)),
                        target != probe.size ? SaturatedProduct(4, targetPixels) : 0);
}

// What decoding the file at `divisor` holds to make a picture of `target`; for a JPEG, with
// what its library holds of its own (the whole picture's coefficients, for a file of several
// scans). No header makes it overflow: it saturates.
qint64 costAt(const Picture::Probe& probe, const QSize& target, int divisor) {
    if (ownTIFF(probe)) return tiffCost(probe, target);
    const QSize decoded = reducedBy(probe.storedSize, divisor);
    const qint64 pixels = SaturatedProduct(decoded.width(), decoded.height());
    const auto held = [&](qint64 pixels, qint64 library) {
        return SaturatedSum(SaturatedProduct(pixels, qtBytesPerPixel(probe, decoded != target)), library);
    };
    if (probe.format == PictureFormat::JPEG) return held(pixels, JPEGLibraryBytes(probe.jpeg, divisor));
    if (probe.format == PictureFormat::PNG) return held(pixels, PNGLibraryBytes(probe.png));
    // A GIF's frame overhanging its screen is decoded across its whole width: charged as a
    // picture of the pixels it decodes where they are more, so that no frame decodes more
    // than a picture that opens holds.
    if (probe.format == PictureFormat::GIF)
        return held(std::max(pixels, GIFDecodedPixels(probe.gif)), GIFLibraryBytes(probe.gif));
    if (byQt(probe.format)) return held(pixels, 0);
    // The file's bytes read whole, a copy the decoder may make and the library's own, and
    // what libjpeg holds for a JPEG stream inside.
    const Picture::Decoder* decoder = decoderOf(probe.format);
    return SaturatedSum(SaturatedProduct(pixels, decoder ? decoder->bytesPerPixel : 8),
                        SaturatedSum(SaturatedProduct(3, probe.fileBytes), probe.embeddedLibraryBytes));
}

// Whether the picture, wanted in sRGB at `target`, is reduced in 16 bits a sample before it
// is rendered, its profile's shadows steep (a linear profile's, a camera's, see
// RenderedBeforeReducing).
bool reducedIn16Bits(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    return inSRGB && target != probe.size && !probe.profile.isEmpty() &&
           RenderedBeforeReducing(probe.profile);
}

// The rendering of a JPEG reduced so: decoded at its full size a row at a time, each row
// reduced as it comes, none held (reducedRows); nil for any other. Not one to be enlarged,
// nor one in colour whose profile is grey (which renders grey pictures only, see
// RenderedInSRGB).
std::shared_ptr<const SixteenBitRendering> jpegRowsRendering(const Picture::Probe& probe, const QSize& target,
                                                             bool inSRGB) {
    if (probe.format != PictureFormat::JPEG || !reducedIn16Bits(probe, target, inSRGB)) return nullptr;
    if (target.width() > probe.size.width() || target.height() > probe.size.height()) return nullptr;
    auto rendering = SixteenBitRendering::Of(probe.profile);
    return rendering && (!rendering->Grey() || probe.jpeg.components == 1) ? rendering : nullptr;
}

// Whether a PNG is one of colour, 8 or 16 bits a sample, with an alpha channel or not.
bool pngColour(const Picture::Probe& probe) {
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
// toSRGBAt). One stored in rows is reduced as its rows come, a few of its reduced rows held;
// an interlaced one as its passes come, its reduced picture's sums held whole, where they
// are less than the picture.
bool pngRowsReduced(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    if (probe.format != PictureFormat::PNG || !pngColour(probe) || target == probe.size) return false;
    if (target.width() > probe.size.width() || target.height() > probe.size.height()) return false;
    const bool deep = DeepFormat(probe.qtFormat);
    if (probe.png.interlaced &&
        PassReduction16::Bytes(target) >= qint64(probe.size.width()) * probe.size.height() * (deep ? 8 : 4))
        return false;
    return !inSRGB || probe.profile.isEmpty() || (!deep && !RenderedBeforeReducing(probe.profile));
}

// What a JPEG's sides are divided by as it decodes to make a picture of `target`.
int decodedDivisor(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    return jpegRowsRendering(probe, target, inSRGB) ? 1 : divisorFor(probe, target);
}

// What making the rendering of the picture's profile may hold (RenderingBytes): of the
// profile its header carries (a CMYK JPEG's included, which its reader renders through), or
// of one as large as the file may carry, for a format whose profile is read as it decodes.
qint64 renderingCost(const Picture::Probe& probe) {
    if (probe.format == PictureFormat::JPEG)
        return probe.jpeg.profile.isEmpty() ? 0 : RenderingBytes(probe.jpeg.profile.size());
    if (probe.format == PictureFormat::PNG)
        return probe.profile.isEmpty() ? 0 : RenderingBytes(probe.profile.size());
    // A TIFF read on its own road: its profile, or its CMYK one, which its inks render through.
    if (ownTIFF(probe)) return probe.tiff.profile.isEmpty() ? 0 : RenderingBytes(probe.tiff.profile.size());
    return RenderingBytes(std::min(probe.fileBytes, kMaxProfileBytes));
}

// What decoding the file holds to make a picture of `target`.
qint64 decodingCost(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    if (ownTIFF(probe)) return SaturatedSum(tiffCost(probe, target), renderingCost(probe));
    // Reduced row by row: the library's own, a row, the reduction's sums (three rows of
    // three 64-bit sums a reduced pixel) and the reduced picture, with its turned copy.
    if (jpegRowsRendering(probe, target, inSRGB))
        return JPEGLibraryBytes(probe.jpeg, 1) + 4 * qint64(probe.storedSize.width()) +
               72 * qint64(target.width()) +
               (turned(probe) ? 8 : 4) * qint64(target.width()) * target.height() + renderingCost(probe);
    // A PNG reduced as it decodes: libpng's own, a row, the reduction's sums (three rows of
    // four 64-bit sums a reduced pixel, or the reduced picture's for an interlaced one), and
    // the reduced picture with a copy of it.
    if (pngRowsReduced(probe, target, inSRGB))
        return PNGLibraryBytes(probe.png) + 8 * qint64(probe.size.width()) +
               (probe.png.interlaced ? PassReduction16::Bytes(target) : 96 * qint64(target.width())) +
               8 * qint64(target.width()) * target.height() + renderingCost(probe);
    return SaturatedSum(costAt(probe, target, decodedDivisor(probe, target, inSRGB)), renderingCost(probe));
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
qint64 jpegWork(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    if (!jpegRowsRendering(probe, target, inSRGB)) return probe.jpeg.work;
    return probe.jpeg.work +
           qint64(probe.storedSize.width()) * probe.storedSize.height() / kJPEGReducedIn16BitsPixelsPerWork;
}

// What reading a PNG or a GIF asks of a core, in blocks of work, as bench_png_gif_work
// measures it: the bytes of a PNG's rows and of the image data they may take (what its
// reader lets it take, PNGMostRead), each of its rows whatever its width, and the bytes of its
// file it may skip beside them; the pixels of a GIF's frame and screen, and the bytes it reads
// (before its frame's data, and the data its pixels may take, GIFMostData) as data blocks of
// one byte each. A real file's reading takes about half of what it is charged at the most.
constexpr qint64 kPNGImageBytesPerWork = 4;
constexpr qint64 kPNGDataBytesPerWork = 2;
constexpr qint64 kPNGRowWork = 4;
constexpr qint64 kPNGSkippedBytesPerWork = 16;
constexpr qint64 kGIFPixelsPerWork = 2;
constexpr qint64 kGIFBytesPerWork = 2;

// The largest photos cameras and editors write.
constexpr qint64 kLargestPhotoPixels = 150'000'000;

// The most work a decoding of each format is charged for its ceiling, whatever its file
// holds (its length, its rows, its data blocks): what the dearest real photo of that format
// within the bounds is charged, so that no file of any format holds a core longer than the
// ceiling lets that photo. A JPEG: its scans at the bound (with the pixels of the road that
// reduces them in 16 bits), made into a photo of 150 megapixels (a CMYK one's inks rendered
// through its profile), its file at quality 100 as large as its samples, and the rows of a
// picture of JPEG's largest height in ten scans: 108 million blocks, 221 million with inks
// (the real photo of 100 megapixels, progressive, decoded whole, is charged 45.7 million, as
// bench_decoding_ceiling prints it). As bench_png_gif_work prints the charges: the largest
// real PNG, a photo of 24 megapixels of 16-bit RGBA (165.1 million: its rows' worth of data
// deflated at worst); the largest real GIF, that photo in 256 colours (60.0 million). A BMP of
// 32 bits of 150 megapixels, its pixels and its bytes. A TIFF or a PICT, the bound of its
// work as the ceiling counts it (a TIFF's read by libtiff as its rows come: the dearest real
// TIFFs, of 150 megapixels of 16-bit RGB, are charged some 71 million blocks in LZW, 213
// million as the ceiling counts them). By PictureFormat.
constexpr qint64 jpegMostWork(bool inks) {
    return kMaxJPEGWork + kLargestPhotoPixels / (inks ? kJPEGInkPixelsPerWork : kJPEGPixelsPerWork) +
           kLargestPhotoPixels * 3 / kJPEGBytesPerWork + (65535 + 65535 / 8 * 10) * kJPEGRowWork;
}
constexpr qint64 kTIFFMostWork = kMaxTIFFWork * kCeilingBlocksPerPhotoBlock;
constexpr qint64 kPICTMostWork = kMaxJPEGWork * kCeilingBlocksPerPhotoBlock;
constexpr qint64 kMostWork[] = {
    0,                                     // None
    jpegMostWork(false),                   // JPEG
    166'000'000,                           // PNG
    61'000'000,                            // GIF
    kLargestPhotoPixels * (1 + 4) / 4,     // BMP
    kTIFFMostWork,                         // TIFF
    kPICTMostWork,                         // PICT
};
static_assert(std::size(kMostWork) == size_t(PictureFormat::PICT) + 1);

// What decoding the file to make a picture of `target` asks of a core, in blocks of JPEG
// work (JPEGWork.h), at most its format's kMostWork: what the ceiling put on its decoding is
// reckoned from (DecodingCeiling). Each format's reading is converted to that unit as
// measured.
qint64 uncappedWork(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    const QSize decoded = reducedBy(probe.storedSize, decodedDivisor(probe, target, inSRGB));
    const qint64 pixels = qint64(decoded.width()) * decoded.height();
    switch (probe.format) {
    case PictureFormat::JPEG: {
        int groupHeight = 8;
        for (int c = 0; c < probe.jpeg.components; ++c)
            groupHeight = std::max(groupHeight, 8 * probe.jpeg.sampling[size_t(c)].v);
        const qint64 rows = decoded.height() + qint64(probe.storedSize.height() + groupHeight - 1) /
                                                   groupHeight * probe.jpeg.scans;
        return jpegWork(probe, target, inSRGB) + probe.fileBytes / kJPEGBytesPerWork +
               pixels / (probe.jpeg.components == 4 ? kJPEGInkPixelsPerWork : kJPEGPixelsPerWork) +
               rows * kJPEGRowWork;
    }
    // Read by libtiff or the image library: its pixels, its samples or its drawing, and the
    // JPEG data inside, as measured against a photo's blocks (PictureWork.h).
    case PictureFormat::TIFF:
    case PictureFormat::PICT:
        return SaturatedProduct(probe.work, kCeilingBlocksPerPhotoBlock);

    // libpng inflating the image data and making the rows: a block of work's CPU makes 9 to
    // 10 bytes of a flat picture's rows, and of a grainy photo's reads 2.5 to 4 bytes of
    // data besides, whatever its kind; a picture of a million rows of a pixel takes 1 to 2%
    // of its ceiling, in rows or interlaced (bench_png_gif_work).
    case PictureFormat::PNG: {
        const PNGMostRead most = PNGMostReadOf(probe.png);
        return pixels * ((QImage::toPixelFormat(probe.qtFormat).bitsPerPixel() + 7) / 8) /
                   kPNGImageBytesPerWork +
               most.imageBytes / kPNGDataBytesPerWork + most.rows * kPNGRowWork +
               probe.fileBytes / kPNGSkippedBytesPerWork;
    }

    // giflib decoding the frame's lines, down to the screen's last row, and the screen made
    // of them: a block of work's CPU makes 2.6 of a flat picture's pixels (each decoded in
    // the frame, then made in the screen), 1.6 to 2.1 of a photo's with its codes besides;
    // and reads some 6 bytes in data blocks of one byte (a comment of 16 MB before the frame
    // takes 5% of its ceiling, bench_png_gif_work).
    case PictureFormat::GIF:
        return (GIFDecodedPixels(probe.gif) + pixels) / kGIFPixelsPerWork +
               (probe.gif.dataAt + GIFMostData(probe.gif)) / kGIFBytesPerWork;

    default:
        return (pixels + probe.fileBytes) / 4;
    }
}

qint64 decodingWork(const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    const qint64 most = probe.format == PictureFormat::JPEG && probe.jpeg.components == 4
                            ? jpegMostWork(true)
                            : kMostWork[size_t(probe.format)];
    return std::min(uncappedWork(probe, target, inSRGB), most);
}

// A TIFF's first directory as libtiff reads it, its strips walked and its JPEG streams charged:
// read on its own road (TIFFReader.h), turned upright here, or by its decoder, the image
// library's, which turns it itself (only its size is turned here). Nothing where the file is
// refused.
void probeTIFF(Source& source, Picture::Probe& probe) {
    const std::optional<TIFFDirectory> directory = ReadTIFFDirectory(source.file);
    if (!directory) return;
    const char* refused = directory->strips.refused;
    if (!refused && directory->jpeg.Current() == EmbeddedJPEGs::Verdict::Refused)
        refused = "its JPEG strips are refused";
    if (!refused && TIFFRoadOf(*directory) == TIFFRoad::None) refused = "no reader here reads its pixels";
    if (refused) {
        qWarning("TIFF: %s; refused", refused);
        return;
    }
    probe.tiff = *directory;
    probe.storedSize = directory->size;
    probe.format = PictureFormat::TIFF;
    if (ownTIFF(probe)) {
        probe.upright = TransformationOf(directory->orientation);
        if (!TIFFInkRows(*directory)) probe.profile = SoundProfile(directory->profile);
    } else {
        probe.upright = directory->orientation >= 5 ? QImageIOHandler::TransformationRotate90
                                                    : QImageIOHandler::TransformationNone;
    }
    probe.embeddedWork = directory->jpeg.Work();
    probe.embeddedLibraryBytes = directory->jpeg.LibraryBytes();
    probe.work = SaturatedSum(TIFFPixelsWork(*directory, source.file.size()), directory->jpeg.Work());
}

// What the source's header tells, read once.
Picture::Probe probeOf(Source& source) {
    Picture::Probe probe;
    if (source.format == PictureFormat::JPEG) {
        probe.jpeg = ReadJPEGHeader(source.file);
        probe.storedSize = probe.jpeg.size;
        probe.upright = TransformationOf(probe.jpeg.orientation);
        if (probe.jpeg.components != 4) probe.profile = probe.jpeg.profile;
    } else if (source.format == PictureFormat::PNG) {
        probe.png = ReadPNGHeader(source.file);
        probe.storedSize = probe.png.size;
        probe.qtFormat = probe.png.format;
        probe.profile = probe.png.profile;
    } else if (source.format == PictureFormat::GIF) {
        probe.gif = ReadGIFHeader(source.file);
        probe.storedSize = probe.gif.size;
        probe.qtFormat = probe.gif.format;
    } else if (byQt(source.format)) {
        probe.storedSize = source.reader.size();
        probe.qtFormat = source.reader.imageFormat();
        probe.upright = source.reader.transformation();
    } else if (source.format == PictureFormat::TIFF) {
        probeTIFF(source, probe);
    } else {
        // Its decoder turns it upright itself: only its size is turned here.
        const StoredHeader stored = ReadStoredHeader(source.file, source.format);
        probe.storedSize = stored.size;
        probe.upright =
            stored.turned ? QImageIOHandler::TransformationRotate90 : QImageIOHandler::TransformationNone;
        probe.embeddedWork = stored.jpegWork;
        probe.embeddedLibraryBytes = stored.jpegLibraryBytes;
        probe.work = stored.work + stored.jpegWork;
    }
    probe.fileBytes = source.file.size();
    const QSize upright = turned(probe) ? probe.storedSize.transposed() : probe.storedSize;
    if (upright.isEmpty()) return {};
    probe.size = upright;
    probe.format = source.format;
    // Beyond the budget even at its smallest (a TIFF read on its own road: at its own size, which
    // its high-resolution copy is made at), or asking more work than a photo does (a TIFF read
    // by libtiff as its rows come: than its samples do, PictureWork.h).
    const QSize smallest = ownTIFF(probe) ? probe.size : QSize(1, 1);
    probe.tooLarge = costAt(probe, smallest, divisorFor(probe, smallest)) > Picture::MaxBytes ||
                     probe.jpeg.work > kMaxJPEGWork || probe.embeddedWork > kMaxJPEGWork ||
                     probe.work > (ownTIFF(probe) ? kMaxTIFFWork : kMaxJPEGWork);
    return probe;
}

// A JPEG at `size`, upright, from its own rows, within what its header was charged for.
QImage decodeRows(Source& source, const Picture::Probe& probe, const QSize& size, bool inSRGB) {
    if (!source.file.seek(0)) return {};
    return Picture::Upright(
        ReadJPEG(source.file, decodedDivisor(probe, size, inSRGB), probe.jpeg, &WorkQueue::Dropped),
        probe.upright);
}

// A JPEG at `target` in sRGB, upright, rendered by `rendering` from its rows reduced in 16
// bits as they are decoded, at its full size (jpegRowsRendering).
QImage reducedRows(Source& source, const Picture::Probe& probe, const QSize& target,
                   const SixteenBitRendering& rendering) {
    if (!source.file.seek(0)) return {};
    QImage out(turned(probe) ? target.transposed() : target, QImage::Format_ARGB32_Premultiplied);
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

// A PNG at `target`, reduced as it decodes (pngRowsReduced): each row, or each pass's row,
// reduced as it comes in 16 bits a sample, its colours weighed by their alpha, none held; the
// reduced picture rounded to 8 bits, premultiplied where it has an alpha channel.
QImage pngReducedRows(Source& source, const Picture::Probe& probe, const QSize& target) {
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

// A PNG or a GIF whole, within what its header was charged for (neither carries an
// orientation Qt's readers took).
QImage decodePNGOrGIF(Source& source, const Picture::Probe& probe) {
    if (!source.file.seek(0)) return {};
    if (probe.format == PictureFormat::PNG) return ReadPNG(source.file, probe.png, &WorkQueue::Dropped);
    return ReadGIF(source.file, probe.gif, &WorkQueue::Dropped);
}

// A picture of a format Qt reads, at `size`, upright; refused when its header now tells
// another picture than the one charged. The colour profile Qt's reader reports for a
// format whose profile was not read with its header goes into `profile`; the picture
// keeps none of Qt's own, which Qt's writer would write into a JPEG of it.
QImage decodeByQt(Source& source, const Picture::Probe& probe, const QSize& size, bool inSRGB,
                  QByteArray& profile) {
    QImageReader& reader = source.reader;
    if (reader.size() != probe.storedSize || reader.imageFormat() != probe.qtFormat ||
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
    if (size != probe.size && !palette && !precise && !reducedIn16Bits(probe, size, inSRGB) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(turned(probe) ? size.transposed() : size);
    QImage image = reader.read();
    if (image.colorSpace().isValid()) profile = image.colorSpace().iccProfile();
    image.setColorSpace(QColorSpace());
    return image;
}

// The picture of a format with its own decoder, upright, with its profile: whole, or at
// `target` where its decoder reduced it there (rendered from 16 bits a sample).
Picture::Decoded decodeOwn(Source& source, const Picture::Probe& probe, bool inSRGB, const QSize& target) {
    // Charged for the bytes the header was read from.
    if (!decoderOf(source.format) || source.file.size() != probe.fileBytes ||
        source.file.size() > Picture::MaxBytes || !source.file.seek(0))
        return {};
    try {
        // Read a piece at a time: a large file takes a while to come, and work dropped
        // meanwhile stops reading it (PhotoFile) instead of decoding it.
        constexpr qint64 kPiece = 1 << 20;
        QByteArray bytes(source.file.size(), Qt::Uninitialized);
        qint64 read = 0;
        while (read < bytes.size()) {
            const qint64 n = source.file.read(bytes.data() + read, std::min(kPiece, bytes.size() - read));
            if (n <= 0) break;
            read += n;
        }
        if (WorkQueue::Dropped()) return {};
        bytes.truncate(read);
        Picture::Decoded decoded = decoderOf(source.format)->decode(bytes, inSRGB, target);
        const QImage& image = decoded.image;
        // Charged for the size its header shows: a picture of another size is not the
        // one its header describes, and its decoding went beyond what it was allowed.
        if (!image.isNull() && image.size() != probe.size && image.size() != target) {
            qWarning("%s: decoded at %dx%d where its header shows %dx%d; refused",
                     qPrintable(source.file.fileName()), image.width(), image.height(), probe.size.width(),
                     probe.size.height());
            return {};
        }
        return decoded;
    } catch (...) {
        return {}; // a decoder that failed to keep its promise still refuses the file only
    }
}

// The rows of a picture of `stored` size put into `upright` as they come, from the top, where
// they lie once the picture is turned `how` (as Picture::Upright turns it: mirrored, then turned
// a quarter clockwise). Turned, a row is a column: a band of rows is held and written out
// across, a few pixels of each row of `upright` at a time, as the picture's memory lies.
class UprightRows {
public:
    UprightRows(QImage& upright, QImageIOHandler::Transformations how, const QSize& stored)
        : upright_(upright), stored_(stored), mirror_(how & QImageIOHandler::TransformationMirror),
          flip_(how & QImageIOHandler::TransformationFlip), turned_(how & QImageIOHandler::TransformationRotate90) {
        if (turned_) band_.resize(size_t(kBandRows) * size_t(stored.width()));
    }

    void Add(int y, const QRgb* row) {
        const int width = stored_.width();
        if (!turned_) {
            auto* line = reinterpret_cast<QRgb*>(upright_.scanLine(flip_ ? stored_.height() - 1 - y : y));
            if (mirror_)
                std::reverse_copy(row, row + width, line);
            else
                std::copy(row, row + width, line);
            return;
        }
        if (held_ == 0) top_ = y;
        std::copy(row, row + width, band_.begin() + qsizetype(held_++) * width);
        if (held_ == kBandRows || y == stored_.height() - 1) flush();
    }

private:
    static constexpr int kBandRows = 32;

    // Stored row y lies in the column (height - 1 - y) of the upright picture, (y itself where
    // it is flipped first); stored column x in its row x (width - 1 - x where mirrored first).
    void flush() {
        const int width = stored_.width(), height = stored_.height();
        for (int x = 0; x < width; ++x) {
            auto* line = reinterpret_cast<QRgb*>(upright_.scanLine(mirror_ ? width - 1 - x : x));
            for (int i = 0; i < held_; ++i) {
                const int y = top_ + i;
                line[flip_ ? y : height - 1 - y] = band_[size_t(i) * size_t(width) + size_t(x)];
            }
        }
        held_ = 0;
    }

    QImage& upright_;
    const QSize stored_;
    const bool mirror_, flip_, turned_;
    std::vector<QRgb> band_;
    int top_ = 0, held_ = 0;
};

// A TIFF read on its own road (TIFFReader.h) to make a picture of `target`, upright. Wanted
// smaller, it is reduced as its rows come, in 16 bits a sample, the reduced rows rendered from
// them through its profile where its samples are of 16 bits or its profile's shadows steep
// (RenderedBeforeReducing; the profile has then served), rounded to 8 bits otherwise. Whole
// otherwise, each row put upright as it comes, 16-bit samples rendered or rounded likewise;
// brought to `target` after.
Picture::Decoded decodeTIFF(Source& source, const Picture::Probe& probe, const QSize& target, bool inSRGB) {
    const TIFFDirectory& d = probe.tiff;
    const bool reduced = tiffReduced(probe, target), deep = TIFFDeepRows(d);
    std::shared_ptr<const SixteenBitRendering> rendering;
    if (inSRGB && !probe.profile.isEmpty() && (deep || (reduced && RenderedBeforeReducing(probe.profile))))
        rendering = SixteenBitRendering::Of(probe.profile);
    if (rendering && rendering->Grey() && !TIFFGreyRows(d)) rendering = nullptr;
    Picture::Decoded decoded(QImage(), rendering ? QByteArray() : probe.profile);
    // A row of 16-bit samples into 32-bit pixels.
    const auto narrowed = [&](const quint16* rgbx, QRgb* out, int width) {
        if (rendering) {
            rendering->Render(rgbx, out, width);
            return;
        }
        for (int x = 0; x < width; ++x, rgbx += 4)
            out[x] = qRgb(EightBitLevel(rgbx[0]), EightBitLevel(rgbx[1]), EightBitLevel(rgbx[2]));
    };
    // The file opened here, read by offset by every thread that reads its strips.
    const std::shared_ptr<const TIFFSource> bytes = TIFFSource::OfDescriptor(source.file.handle());
    const QSize stored = turned(probe) ? target.transposed() : target;
    QImage out(reduced ? stored : probe.size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    bool read = false;
    if (reduced) {
        out.fill(Qt::black); // opaque: a rendering writes the colours only
        Reduction16 reduction(d.size, stored, deep, [&](int y, const quint16* row) {
            narrowed(row, reinterpret_cast<QRgb*>(out.scanLine(y)), out.width());
        });
        read = ReadTIFF(bytes, d, &WorkQueue::Dropped, [&](int, const uchar* row) { reduction.Add(row); });
        out = read ? Picture::Upright(std::move(out), probe.upright) : QImage();
    } else {
        std::vector<QRgb> line(deep ? size_t(d.size.width()) : 0);
        UprightRows upright(out, probe.upright, d.size);
        read = ReadTIFF(bytes, d, &WorkQueue::Dropped, [&](int y, const uchar* row) {
            if (deep) {
                std::fill(line.begin(), line.end(), 0xFF000000u);
                narrowed(reinterpret_cast<const quint16*>(row), line.data(), d.size.width());
                row = reinterpret_cast<const uchar*>(line.data());
            }
            upright.Add(y, reinterpret_cast<const QRgb*>(row));
        });
    }
    if (!read || WorkQueue::Dropped()) return {};
    decoded.image = std::move(out);
    return decoded;
}

// An image brought to `size`. Reduced as a 32-bit picture: the colours of a two-colour or
// palette picture are kept, which reducing it in its own format does not do.
QImage resized(QImage image, const QSize& size) {
    if (image.isNull() || image.size() == size) return image;
    return std::move(image)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied) // in place where it can
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PicturePtr pictureOf(QImage image) {
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

// A picture no transparent pixel of which a reduction in 16 bits, which makes opaque
// pixels, would lose.
bool opaquePicture(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    PictureRows rows(image);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return false;
        for (int x = 0; x < image.width(); ++x)
            if (rows.Sixteen() ? !reinterpret_cast<const QRgba64*>(line)[x].isOpaque()
                               : qAlpha(reinterpret_cast<const QRgb*>(line)[x]) != 255)
                return false;
    }
    return true;
}

// The opaque picture `image`, of any format (read as PictureRows reads it), at `size`,
// rendered by `rendering` from 16 bits a sample: reduced in them first where it is larger,
// or rendered first and then brought to `size` otherwise.
QImage renderedFrom16Bits(QImage image, const QSize& size, const SixteenBitRendering& rendering) {
    const bool reduced = size.width() <= image.width() && size.height() <= image.height();
    QImage out(reduced ? size : image.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::black); // opaque: the rendering writes the colours only
    const auto render = [&](int y, const quint16* row) {
        rendering.Render(row, reinterpret_cast<QRgb*>(out.scanLine(y)), out.width());
    };
    if (reduced) return ReduceIn16Bits(image, size, render) ? out : QImage();
    // Rendered row by row from the picture's own samples, which an 8-bit one first widens.
    PictureRows rows(image);
    std::vector<quint16> wide;
    if (!rows.Sixteen()) wide.resize(size_t(image.width()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return {};
        if (rows.Sixteen()) {
            render(y, reinterpret_cast<const quint16*>(line));
            continue;
        }
        WidenRow(reinterpret_cast<const QRgb*>(line), wide.data(), image.width());
        render(y, wide.data());
    }
    image = QImage();
    return resized(std::move(out), size);
}

// The decoded picture at `target` in sRGB, rendered from `profile` by the road that keeps
// its precision (see Picture::OpenInSRGB); `profile` is cleared once it has served.
QImage toSRGBAt(QImage image, const QSize& target, QByteArray& profile) {
    const auto rendering = SixteenBitRendering::Of(profile);
    if (!rendering || (rendering->Grey() && !GreyPicture(image))) return resized(std::move(image), target);
    const bool deep = DeepFormat(image.format());
    if ((deep || (image.size() != target && RenderedBeforeReducing(profile))) && opaquePicture(image)) {
        QImage out = renderedFrom16Bits(std::move(image), target, *rendering);
        if (!out.isNull()) profile.clear();
        return out;
    }
    image = resized(std::move(image), target).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (RenderInSRGB(image, profile)) profile.clear();
    return image;
}

// Opens the source of the picture `probe` tells of at `size` (whole when empty), within
// the budget, in sRGB or in the colours of its profile.
PicturePtr openSource(Source& source, const Picture::Probe& probe, const QSize& size, bool inSRGB) {
    if (!probe.Opens() || source.format != probe.format) return nullptr;
    const QSize target = size.isEmpty() ? probe.size : size;
    if (probe.format == PictureFormat::JPEG && jpegWork(probe, target, inSRGB) > kMaxJPEGWork) {
        qWarning("%s: its decoding at its full size asks more than %lld blocks of work; refused",
                 qPrintable(source.file.fileName()), static_cast<long long>(kMaxJPEGWork));
        return nullptr;
    }
    const qint64 cost = decodingCost(probe, target, inSRGB);
    if (cost > Picture::MaxBytes) return nullptr;
    const MemoryReservation reserved(cost);
    if (!reserved.Granted()) return nullptr;
    try {
        Picture::Decoded decoded(QImage(), probe.profile);
        {
            // Its reader stops, and the file is refused, once its decoding has taken far
            // more than was charged for it.
            const DecodingCeiling ceiling(decodingWork(probe, target, inSRGB));
            if (const auto rendering = jpegRowsRendering(probe, target, inSRGB)) {
                // Reduced and rendered as it decodes: it comes in sRGB, without its profile.
                PicturePtr picture = pictureOf(reducedRows(source, probe, target, *rendering));
                return WorkQueue::Dropped() ? nullptr : picture;
            }
            if (probe.format == PictureFormat::JPEG)
                decoded.image = decodeRows(source, probe, target, inSRGB);
            else if (pngRowsReduced(probe, target, inSRGB))
                decoded.image = pngReducedRows(source, probe, target);
            else if (probe.format == PictureFormat::PNG || probe.format == PictureFormat::GIF)
                decoded.image = decodePNGOrGIF(source, probe);
            else if (byQt(probe.format))
                decoded.image = decodeByQt(source, probe, target, inSRGB, decoded.profile);
            else if (ownTIFF(probe))
                decoded = decodeTIFF(source, probe, target, inSRGB);
            else
                decoded = decodeOwn(source, probe, inSRGB, target);
        }
        // Cut short: what it holds is not the photo.
        if (WorkQueue::Dropped() || decoded.image.isNull()) return nullptr;
        QByteArray profile = SoundProfile(decoded.profile);
        QImage image = inSRGB ? toSRGBAt(std::move(decoded.image), target, profile)
                              : resized(std::move(decoded.image), target);
        PicturePtr picture = pictureOf(std::move(image));
        if (picture) picture->SetColourProfile(profile);
        return picture;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void Picture::SetDecoder(PictureFormat format, Decoder decoder) {
    decoders()[size_t(format)] = std::move(decoder);
}

QImage Picture::Upright(QImage stored, QImageIOHandler::Transformations how) {
    const bool mirror = how & QImageIOHandler::TransformationMirror,
               flip = how & QImageIOHandler::TransformationFlip;
    if (mirror || flip) stored = std::move(stored).mirrored(mirror, flip);
    if ((how & QImageIOHandler::TransformationRotate90) && !stored.isNull())
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
}

Picture::Probe Picture::ProbeFile(const FolderItem& file) {
    const auto source = sourceOf(file);
    return source ? probeOf(*source) : Probe();
}

PicturePtr Picture::Open(const FolderItem& file) {
    const auto source = sourceOf(file);
    PicturePtr picture = source ? openSource(*source, probeOf(*source), QSize(), false) : nullptr;
    if (picture) picture->rememberSource(file);
    return picture;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size) {
    if (size.isEmpty()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probeOf(*source), size, false) : nullptr;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size, const Probe& probe) {
    // The header was read: a file that is no picture or too large is not opened again.
    if (size.isEmpty() || !probe.Opens()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probe, size, false) : nullptr;
}

PicturePtr Picture::OpenInSRGB(const FolderItem& file, const QSize& size, const Probe& probe) {
    if (size.isEmpty() || !probe.Opens()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probe, size, true) : nullptr;
}

qint64 Picture::OpenCost(const Probe& probe, const QSize& size, bool inSRGB) {
    if (probe.size.isEmpty()) return 0;
    return decodingCost(probe, size.isEmpty() ? probe.size : size, inSRGB);
}

Picture::Charge Picture::DecodingCharge(const Probe& probe, const QSize& size, bool inSRGB) {
    if (probe.size.isEmpty()) return {};
    return {uncappedWork(probe, size.isEmpty() ? probe.size : size, inSRGB), kMostWork[size_t(probe.format)]};
}

QSize Picture::SizeOf(const FolderItem& file) {
    return ProbeFile(file).size;
}

bool Picture::TooLarge(const FolderItem& file) {
    return ProbeFile(file).tooLarge;
}

void Picture::rememberSource(const FolderItem& file) {
    source_ = std::make_shared<FolderItem>(file);
    sourceModified_ = file.ModificationDate();
    sourceLength_ = file.Length();
}

PicturePtr Picture::StandIn(const PicturePtr& reduced, const FolderItem& file, const QSize& full) {
    if (!reduced) return nullptr;
    auto picture = std::make_shared<Picture>(reduced->image_); // the pixels shared, not copied
    picture->profile_ = reduced->profile_;
    picture->rememberSource(file);
    picture->fullSize_ = full;
    return picture;
}

FolderItemPtr Picture::SourceFile() const {
    if (!source_ || !source_->Exists() || source_->ModificationDate() != sourceModified_ ||
        source_->Length() != sourceLength_)
        return nullptr;
    return source_;
}

Graphics& Picture::graphics() {
    forgetSource();
    if (!graphics_) graphics_ = std::make_unique<Graphics>(image_);
    return *graphics_;
}

Picture& Picture::Mask() {
    forgetSource();
    if (!mask_) {
        mask_ = std::make_unique<Picture>(Width(), Height());
        mask_->image_.fill(Qt::black);
    }
    return *mask_;
}

QImage Picture::masked() const {
    if (!mask_) return image_;
    QImage out = image_;
    const QImage& m = mask_->image_;
    const int w = std::min(out.width(), m.width()), h = std::min(out.height(), m.height());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* maskLine = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Premultiplied: every channel scales with the opacity the mask leaves.
            const int keep = 255 - qGray(maskLine[x]);
            const QRgb c = line[x];
            line[x] = qRgba(qRed(c) * keep / 255, qGreen(c) * keep / 255, qBlue(c) * keep / 255,
                            qAlpha(c) * keep / 255);
        }
    }
    return out;
}

QImage Picture::OnWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    // Premultiplied: what a pixel's opacity leaves shows the white below it.
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int white = 255 - qAlpha(c);
            line[x] = qRgb(qRed(c) + white, qGreen(c) + white, qBlue(c) + white);
        }
    }
    out.reinterpretAsFormat(QImage::Format_RGB32);
    return out;
}

namespace {

// A 32-bit picture with no transparent pixel: the JPEG encoder reads the same colours from
// it as from its copy without alpha. The look through a large photo stops once its work is
// dropped (the answer is then no).
bool opaque(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) return true;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    for (int y = 0; y < image.height(); ++y) {
        WorkQueue::Stepped(WorkStep::LookedThrough);
        if (WorkQueue::Dropped()) return false;
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

} // namespace

int Picture::QtQuality(int q) {
    q = std::clamp(q, 0, 1024);
    return (q * 100 + 512) / 1024;
}

QByteArray Picture::JPEGBytes(int quality) const {
    QByteArray bytes;
    PhotoBytes buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An opaque picture (a photo almost always is) is encoded as it is: the encoder reads
    // its colours as those of its copy without alpha, which would take as long to make as
    // the encoding, and could not be stopped half-way. A transparent one is laid on white,
    // as its web photo is: its premultiplied colours without their alpha lay it on black.
    const bool asItIs = opaque(image_);
    if (WorkQueue::Dropped()) return {};
    QImage image = asItIs ? image_ : OnWhite(image_);
    if (image.isNull()) return {};
    // Its colour profile is written below, whole: Qt's writer writes none of its own (a
    // picture's image is given none but by whoever draws it from outside).
    if (image.colorSpace().isValid()) image.setColorSpace(QColorSpace());
    const bool encoded = !WorkQueue::Dropped() && image.save(&buffer, "JPEG", QtQuality(quality));
    // Work dropped meanwhile: its last bytes may have been refused without a word.
    if (!encoded || WorkQueue::Dropped()) return {};
    return WithJPEGProfile(bytes, profile_);
}

bool Picture::SaveAsJPEG(const FolderItem& file, int quality) const {
    // Encoded in memory first: the encoder does not report a short write, so the bytes
    // are saved whole by the one routine that checks them and replaces nothing unless whole.
    const QByteArray bytes = JPEGBytes(quality);
    return !bytes.isEmpty() && SaveWholeFile(file, bytes);
}

} // namespace fw
