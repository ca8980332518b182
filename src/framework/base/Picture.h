#pragma once
// Off-screen pictures: 32-bit with alpha, new ones opaque white.
#include "framework/base/FolderItem.h"

#include <QImage>
#include <memory>

namespace fw {

class Graphics;
class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
public:
    Picture(int width, int height, int depth = 32);
    explicit Picture(QImage image);
    ~Picture();

    // Opens a picture file; nil when it is missing or not a picture.
    static PicturePtr Open(const FolderItem& file);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    int Depth() const { return image_.depth(); }

    // Drawing into this picture. The graphics object lives as long as the picture.
    Graphics& graphics();

    // Writes a JPEG file with the framework's quality 0 (worst) to 1024 (best).
    bool SaveAsJPEG(const FolderItem& file, int quality = 768) const;
    static int QtQuality(int frameworkQuality);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
    std::unique_ptr<Graphics> graphics_;
};

} // namespace fw
