#include "framework/base/Picture.h"

#include "framework/base/Graphics.h"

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
        image_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Picture::~Picture() = default;

PicturePtr Picture::Open(const FolderItem& file) {
    if (!file.Exists() || file.Directory()) return nullptr;
    QImageReader reader(file.NativePath());
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(img));
}

Graphics& Picture::graphics() {
    if (!graphics_) graphics_ = std::make_unique<Graphics>(image_);
    return *graphics_;
}

int Picture::QtQuality(int q) {
    q = std::clamp(q, 0, 1024);
    return (q * 100 + 512) / 1024;
}

bool Picture::SaveAsJPEG(const FolderItem& file, int quality) const {
    QSaveFile out(file.NativePath());
    if (!out.open(QIODevice::WriteOnly)) return false;
    QImage flat = image_.convertToFormat(QImage::Format_RGB32);
    if (!flat.save(&out, "JPEG", QtQuality(quality))) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    return out.commit();
}

} // namespace fw
