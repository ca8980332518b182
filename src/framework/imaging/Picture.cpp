#include "framework/imaging/Picture.h"

#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Graphics.h"
#include "framework/imaging/colour/ColourProfile.h"

#include <QBuffer>
#include <QColorSpace>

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

} // namespace

QImage Picture::Upright(QImage stored, QImageIOHandler::Transformations how) {
    const bool mirror = how & QImageIOHandler::TransformationMirror,
               flip = how & QImageIOHandler::TransformationFlip;
    if (mirror || flip) stored = std::move(stored).mirrored(mirror, flip);
    if ((how & QImageIOHandler::TransformationRotate90) && !stored.isNull())
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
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
