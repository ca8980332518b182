#pragma once
// BMP, read by Qt's reader of exactly that format, which turns the picture upright by its
// orientation tag and reports the colour profile it carries.
#include "framework/imaging/PictureLoader.h"

namespace fw {

class BMPLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "bmp"; }
    const char* QtReader() const override { return "bmp"; }
    bool Prepare(PictureSource& source, const FolderItem& file) const override;
    void ReadHeader(PictureSource& source, PictureProbe& probe) const override;
    qint64 Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 HeldAtSmallest(const PictureProbe& probe) const override;
    qint64 Work(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 MostWork() const override;
    DecodedPicture Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                          bool inSRGB) const override;
};

} // namespace fw
