#pragma once
// PICT, its opcodes walked here (PICTOpcodes.h) and charged before the image library draws
// them (LibraryDecoding.h), which turns the picture upright itself.
#include "framework/imaging/PictureLoader.h"

namespace fw {

class PICTLoader final : public PictureLoader {
public:
    bool Recognises(const QByteArray& head) const override;
    const char* Extension() const override { return "pict"; }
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
