#pragma once
// GIF, its first frame read by the program's own reader over giflib (GIFReader.h), line by line,
// on its logical screen.
#include "framework/imaging/PictureLoader.h"

namespace fw {

class GIFLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "gif"; }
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
