#pragma once
// TIFF, its first directory read by libtiff (TIFFDirectory.h) and its pixels by the program's
// own reader as its strips come (TIFFReader.h), or, of a kind no reader here takes, by the image
// library (LibraryDecoding.h): which, and what each is charged, its road tells (TIFFRoad.h).
#include "framework/imaging/PictureLoader.h"

namespace fw {

class TIFFLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "tif"; }
    bool Prepare(PictureSource& source, const FolderItem& file) const override;
    void ReadHeader(PictureSource& source, PictureProbe& probe) const override;
    StoredHeader ReadStoredHeader(QIODevice& device) const override;
    qint64 Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 HeldAtSmallest(const PictureProbe& probe) const override;
    bool TooMuchWork(const PictureProbe& probe) const override;
    qint64 Work(const PictureProbe& probe, const QSize& target, bool inSRGB) const override;
    qint64 MostWork() const override;
    DecodedPicture Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                          bool inSRGB) const override;
};

} // namespace fw
