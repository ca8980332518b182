#pragma once
// PNG, read by the program's own reader over libpng (PNGReader.h), row by row: one of colour
// wanted smaller reduced as its rows, or its passes' rows, come.
#include "framework/imaging/PictureLoader.h"

namespace fw {

class PNGLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "png"; }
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
