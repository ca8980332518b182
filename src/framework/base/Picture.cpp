#include "framework/base/Picture.h"

#include "framework/base/Graphics.h"
#include "framework/base/Streams.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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

Picture::ExtraDecoder& extraDecoder() {
    static Picture::ExtraDecoder decoder;
    return decoder;
}

// A reader of the file through its own bytes, whatever its name's encoding, that turns the
// picture upright by its orientation tag, allowed the pictures a photo program meets, which
// Qt's default limit would refuse above 32 megapixels.
struct Reader {
    QFile file;
    QImageReader reader;

    bool turned() const { return reader.transformation() & QImageIOHandler::TransformationRotate90; }
    // The size the picture opens at, upright.
    QSize size() const {
        const QSize stored = reader.size();
        return turned() ? stored.transposed() : stored;
    }
};

std::unique_ptr<Reader> readerOf(const FolderItem& file) {
    static const bool limitSet = (QImageReader::setAllocationLimit(int(Picture::MaxBytes >> 20)), true);
    (void)limitSet;
    auto source = std::make_unique<Reader>();
    if (!file.Open(source->file, QIODevice::ReadOnly)) return nullptr;
    source->reader.setDevice(&source->file);
    source->reader.setAutoTransform(true);
    return source;
}

// What Qt cannot read goes to the extra decoder, given the file's bytes and its extension.
QImage decodeExtra(const FolderItem& file) {
    const Picture::ExtraDecoder& decoder = extraDecoder();
    if (!decoder) return {};
    const QString name = file.Name();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) return {};
    QFile in;
    if (!file.Open(in, QIODevice::ReadOnly) || in.size() > Picture::MaxBytes) return {};
    return decoder(in.readAll(), name.mid(dot + 1).toLower());
}

// The decoded image whole, upright; null when nothing reads it.
QImage decodeWhole(const FolderItem& file) {
    auto source = readerOf(file);
    if (!source) return {};
    QImage image = source->reader.read();
    return image.isNull() ? decodeExtra(file) : image;
}

// An image brought to `size`. Reduced as a 32-bit picture: the colours of a two-colour or
// palette picture are kept, which reducing it in its own format does not do.
QImage resized(QImage image, const QSize& size) {
    if (image.isNull() || image.size() == size) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PicturePtr pictureOf(QImage image) {
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

} // namespace

void Picture::SetExtraDecoder(ExtraDecoder decoder) {
    extraDecoder() = std::move(decoder);
}

PicturePtr Picture::Open(const FolderItem& file) {
    PicturePtr picture = pictureOf(decodeWhole(file));
    if (picture) picture->rememberSource(file);
    return picture;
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

bool Picture::TooLarge(const FolderItem& file) {
    auto reader = readerOf(file);
    if (!reader) return false;
    const QSize full = reader->size();
    if (full.isEmpty()) return false;
    // A JPEG decodes at an eighth of each side at the least; other formats whole.
    const qint64 divisor = (reader->reader.format() == "jpeg" || reader->reader.format() == "jpg") ? 8 : 1;
    const qint64 w = (full.width() + divisor - 1) / divisor, h = (full.height() + divisor - 1) / divisor;
    return w * h * 4 > MaxBytes;
}

FolderItemPtr Picture::SourceFile() const {
    if (!source_ || !source_->Exists() || source_->ModificationDate() != sourceModified_ ||
        source_->Length() != sourceLength_)
        return nullptr;
    return source_;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size) {
    if (size.isEmpty()) return nullptr;
    auto source = readerOf(file);
    if (!source) return nullptr;
    QImageReader& reader = source->reader;
    const QSize full = source->size();
    if (full.isEmpty()) return pictureOf(resized(decodeExtra(file), size));
    // The reader reduces in the file's own orientation, before it turns the picture; a
    // two-colour or palette picture is reduced here, in colour.
    const QImage::Format stored = reader.imageFormat();
    const bool palette = stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
                         stored == QImage::Format_Indexed8;
    if (full != size && !palette && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(source->turned() ? size.transposed() : size);
    QImage image = reader.read();
    if (image.isNull()) image = decodeExtra(file);
    return pictureOf(resized(std::move(image), size));
}

QSize Picture::SizeOf(const FolderItem& file) {
    auto source = readerOf(file);
    if (!source) return {};
    const QSize size = source->size();
    if (size.isValid() && !size.isEmpty()) return size;
    return decodeExtra(file).size();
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
