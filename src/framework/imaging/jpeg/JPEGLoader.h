#pragma once
// JPEG, read by the program's own reader over libjpeg (JPEGReader.h), row by row: decoded at 1/2,
// 1/4 or 1/8 of its size where that still covers the size wanted, or at its full size, each row
// reduced in 16 bits as it comes, where its profile's shadows are steep.
#include "framework/imaging/PictureLoader.h"

namespace fw {

class JPEGLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "jpg"; }
    bool Prepare(PictureSource& source, const FolderItem& file) const override;
    void ReadHeader(PictureSource& source, PictureProbe& probe) const override;
    qint64 Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 HeldAtSmallest(const PictureProbe& probe) const override;
    bool TooMuchWork(const PictureProbe& probe) const override;
    qint64 Work(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 MostWork() const override;
    qint64 MostWorkOf(const PictureProbe& probe) const override;
    bool Refused(const PictureProbe& probe, const QSize& target, bool inSRGB,
                 const QString& name) const override;
    DecodedPicture Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                          bool inSRGB) const override;
};

} // namespace fw
