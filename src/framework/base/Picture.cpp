#include "framework/base/Picture.h"

#include "framework/base/Graphics.h"
#include "framework/base/JPEGReader.h"
#include "framework/base/MemoryBudget.h"
#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"

#include <QBuffer>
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
// decoder that reads as it goes gives up what nobody waits for any more.
class PhotoFile : public QFile {
protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (WorkQueue::Dropped()) return -1;
        return QFile::readData(data, maxSize);
    }
};

// A file opened through its own bytes, whatever its name's encoding, with its format told
// by its first bytes and, for a format Qt reads here, Qt's reader of exactly that format:
// Qt never guesses another from the content. The reader turns the picture upright by its
// orientation tag and is allowed the pictures a photo program meets, which Qt's default
// limit would refuse above 32 megapixels.
struct Source {
    PhotoFile file;
    PictureFormat format = PictureFormat::None;
    QImageReader reader;
    StoredHeader stored; // for a format of its own decoder
    JPEGHeader jpeg;     // for a JPEG

    bool byQt() const { return QtReaderOf(format) != nullptr; }
    // Qt's reader tells a JPEG's orientation; its header as the library reads it tells what
    // decoding it holds, and its pixels are read by our own reader, which stops between
    // rows once nobody waits for them.
    bool rowByRow() const { return format == PictureFormat::JPEG; }
    bool turned() const {
        return byQt() ? bool(reader.transformation() & QImageIOHandler::TransformationRotate90)
                      : stored.turned;
    }
    // The size as stored, before it is turned.
    QSize storedSize() const { return rowByRow() ? jpeg.size : byQt() ? reader.size() : stored.size; }
    // The size the picture opens at, upright.
    QSize size() const { return turned() ? storedSize().transposed() : storedSize(); }
};

std::unique_ptr<Source> sourceOf(const FolderItem& file) {
    static const bool limitSet = (QImageReader::setAllocationLimit(int(Picture::MaxBytes >> 20)), true);
    (void)limitSet;
    auto source = std::make_unique<Source>();
    if (!file.Open(source->file, QIODevice::ReadOnly)) return nullptr;
    source->format = PictureFormatOf(source->file.peek(kPictureSignatureBytes));
    if (const char* qt = QtReaderOf(source->format)) {
        source->reader.setFormat(qt);
        source->reader.setAutoDetectImageFormat(false);
        source->reader.setDecideFormatFromContent(false);
        source->reader.setDevice(&source->file);
        source->reader.setAutoTransform(true);
        if (source->rowByRow()) {
            source->jpeg = ReadJPEGHeader(source->file);
            if (!source->file.seek(0)) return nullptr;
        }
    } else if (decoderOf(source->format)) {
        source->stored = ReadStoredHeader(source->file, source->format);
    } else {
        return nullptr; // no reader for these bytes
    }
    return source;
}

QSize reducedBy(const QSize& stored, int divisor) {
    return QSize((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
}

// What a JPEG's sides are divided by as it decodes: 8, 4 or 2 while it still covers
// `wanted`; any other format decodes whole.
int divisorFor(const Source& source, const QSize& wanted) {
    if (source.format != PictureFormat::JPEG) return 1;
    const QSize stored = source.storedSize();
    const QSize want = source.turned() ? wanted.transposed() : wanted;
    for (int divisor = 8; divisor > 1; divisor /= 2) {
        const QSize reduced = reducedBy(stored, divisor);
        if (reduced.width() >= want.width() && reduced.height() >= want.height()) return divisor;
    }
    return 1;
}

// What decoding a format Qt tells holds per decoded pixel, as measured: the image as the
// reader makes it (our JPEG reader: straight in the pictures' 32-bit layout), its copy in
// the pictures' format unless that is made in place (a 32-bit image), the turned copy of a
// photo on its side, and the reduced copy (no larger than the decoded image) when the
// picture is wanted smaller than it decodes.
qint64 qtBytesPerPixel(const Source& source, bool reduced) {
    const QImage::Format stored = source.rowByRow() ? QImage::Format_ARGB32 : source.reader.imageFormat();
    const int bits = stored == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(stored).bitsPerPixel();
    qint64 bytes = (bits + 7) / 8;
    if (bits != 32) bytes += 4;
    if (source.turned()) bytes += 4;
    if (reduced) bytes += 4;
    return bytes;
}

// What decoding the file holds to make a picture of `target`; for a JPEG, with what its
// library holds of its own (the whole picture's coefficients, for a file of several scans).
qint64 decodingCost(const Source& source, const QSize& target) {
    const int divisor = divisorFor(source, target);
    const QSize decoded = reducedBy(source.storedSize(), divisor);
    const qint64 pixels = qint64(decoded.width()) * decoded.height();
    if (source.rowByRow())
        return pixels * qtBytesPerPixel(source, decoded != target) + JPEGLibraryBytes(source.jpeg, divisor);
    if (source.byQt()) return pixels * qtBytesPerPixel(source, decoded != target);
    // The file's bytes read whole, a copy the decoder may make and the library's own.
    return pixels * decoderOf(source.format)->bytesPerPixel + 3 * source.file.size();
}

Picture::Probe probeOf(const Source& source) {
    Picture::Probe probe;
    probe.size = source.size();
    if (probe.size.isEmpty()) return probe;
    probe.format = source.format;
    probe.tooLarge = decodingCost(source, QSize(1, 1)) > Picture::MaxBytes;
    return probe;
}

// A JPEG at `size`, upright, from its own rows, within what its header was charged for.
QImage decodeRows(Source& source, const QSize& size) {
    if (!source.file.seek(0)) return {};
    return Picture::Upright(ReadJPEG(source.file, divisorFor(source, size), source.jpeg, &WorkQueue::Dropped),
                            source.reader.transformation());
}

// The picture of a format with its own decoder, whole and upright.
QImage decodeOwn(Source& source) {
    if (source.file.size() > Picture::MaxBytes || !source.file.seek(0)) return {};
    try {
        const QByteArray bytes = source.file.readAll();
        QImage image = decoderOf(source.format)->decode(bytes);
        // Charged for the size its header shows: a picture of another size is not the
        // one its header describes, and its decoding went beyond what it was allowed.
        if (!image.isNull() && image.size() != source.size()) {
            qWarning("%s: decoded at %dx%d where its header shows %dx%d; refused",
                     qPrintable(source.file.fileName()), image.width(), image.height(), source.size().width(),
                     source.size().height());
            return {};
        }
        return image;
    } catch (...) {
        return {}; // a decoder that failed to keep its promise still refuses the file only
    }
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

// Opens the source at `size` (whole when empty), within the budget.
PicturePtr openSource(Source& source, const QSize& size) {
    const QSize full = source.size();
    if (full.isEmpty()) return nullptr;
    const QSize target = size.isEmpty() ? full : size;
    const qint64 cost = decodingCost(source, target);
    if (cost > Picture::MaxBytes) return nullptr;
    const MemoryReservation reserved(cost);
    if (!reserved.Granted()) return nullptr;
    try {
        QImage image;
        if (source.rowByRow()) {
            image = decodeRows(source, target);
        } else if (source.byQt()) {
            QImageReader& reader = source.reader;
            // The reader reduces in the file's own orientation, before it turns the picture;
            // a two-colour or palette picture is reduced here, in colour.
            const QImage::Format stored = reader.imageFormat();
            const bool palette = stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
                                 stored == QImage::Format_Indexed8;
            if (target != full && !palette && reader.supportsOption(QImageIOHandler::ScaledSize))
                reader.setScaledSize(source.turned() ? target.transposed() : target);
            image = reader.read();
        } else {
            image = decodeOwn(source);
        }
        // Cut short: what it holds is not the photo.
        if (WorkQueue::Dropped()) return nullptr;
        return pictureOf(resized(std::move(image), target));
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
    PicturePtr picture = source ? openSource(*source, QSize()) : nullptr;
    if (picture) picture->rememberSource(file);
    return picture;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size) {
    if (size.isEmpty()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, size) : nullptr;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size, const Probe& probe) {
    // The header was read: a file that is no picture or too large is not opened again.
    if (!probe.Opens()) return nullptr;
    return Open(file, size);
}

qint64 Picture::OpenCost(const FolderItem& file, const QSize& size) {
    const auto source = sourceOf(file);
    if (!source || source->size().isEmpty()) return 0;
    const QSize target = size.isEmpty() ? source->size() : size;
    return decodingCost(*source, target);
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

int Picture::QtQuality(int q) {
    q = std::clamp(q, 0, 1024);
    return (q * 100 + 512) / 1024;
}

bool Picture::SaveAsJPEG(const FolderItem& file, int quality) const {
    // Encoded in memory first: the encoder does not report a short write, so the bytes
    // are saved whole by the one routine that checks them and replaces nothing unless whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", QtQuality(quality))) return false;
    return SaveWholeFile(file, bytes);
}

} // namespace fw
