#include "framework/base/Picture.h"

#include "framework/base/Graphics.h"

#include <QBuffer>
#include <QImageReader>
#include <QSaveFile>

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

// A reader of the file as it is stored (no turning by its orientation tag), allowed the
// pictures a photo program meets, which Qt's default limit would refuse above 32 megapixels.
std::unique_ptr<QImageReader> readerOf(const FolderItem& file) {
    static const bool limitSet = (QImageReader::setAllocationLimit(int(Picture::MaxBytes >> 20)), true);
    (void)limitSet;
    if (!file.Exists() || file.Directory()) return nullptr;
    auto reader = std::make_unique<QImageReader>(file.NativePath());
    reader->setAutoTransform(false);
    return reader;
}

PicturePtr read(QImageReader& reader) {
    QImage img = reader.read();
    if (img.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(img));
}

} // namespace

PicturePtr Picture::Open(const FolderItem& file) {
    auto reader = readerOf(file);
    PicturePtr picture = reader ? read(*reader) : nullptr;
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
    const qint64 divisor = (reader->format() == "jpeg" || reader->format() == "jpg") ? 8 : 1;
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
    auto reader = readerOf(file);
    if (!reader || size.isEmpty()) return nullptr;
    const QSize full = reader->size();
    if (full.isEmpty()) return nullptr;
    if (full != size) reader->setScaledSize(size);
    return read(*reader);
}

QSize Picture::SizeOf(const FolderItem& file) {
    auto reader = readerOf(file);
    const QSize size = reader ? reader->size() : QSize();
    return size.isValid() ? size : QSize();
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
    // Encoded in memory first: the encoder does not report a short write, so the file is
    // written in one piece whose every byte is checked, and replaces nothing unless whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", QtQuality(quality))) return false;
    QSaveFile out(file.NativePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    return out.commit();
}

} // namespace fw
