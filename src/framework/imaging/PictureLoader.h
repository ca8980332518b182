#pragma once
// A format's loader: what recognises the format by its first bytes, reads its header, says what
// its decoding is charged and decodes it. The opening road (PictureOpening.cpp) asks the loader
// of a file's format through this interface at each of its steps, and the table of
// PictureFormat.cpp, from a format to its loader, is the one place that tells formats apart.
#include "framework/base/FolderItem.h"
#include "framework/imaging/PictureFormat.h"
#include "framework/imaging/PictureProbe.h"
#include "framework/imaging/PictureSource.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>

namespace fw {

class PictureLoader {
public:
    virtual ~PictureLoader() = default;

    // Whether `head`, a file's first bytes (kPictureSignatureBytes, or all of a shorter file),
    // starts as a file of its format does.
    virtual bool Recognises(const QByteArray& head) const = 0;
    // The usual file-name extension of its format, in lower case and without the dot.
    virtual const char* Extension() const = 0;
    // The name of Qt's reader of its format, where Qt reads it here; null otherwise.
    virtual const char* QtReader() const { return nullptr; }

    // Sets `source`, its file opened from `file` (buffered, its first bytes read) and its format
    // told, up for its reader, reading that very file; false where no reader here reads it.
    virtual bool Prepare(PictureSource& source, const FolderItem& file) const = 0;
    // Reads the source's header into `probe`: the size it is stored at (left empty where the
    // file is refused), how it is turned upright, and its format's own fields; the road then
    // sets what any format's probe holds (its size upright, its format, its file's length).
    virtual void ReadHeader(PictureSource& source, PictureProbe& probe) const = 0;
    // What the header of a file of its format, on `device`, tells the image library's decoder
    // of it (PictureFormat.h); nothing for a format that library is not handed.
    virtual StoredHeader ReadStoredHeader(QIODevice& device) const { return {}; }

    // What decoding the file of `probe` holds to make a picture of `target`, in sRGB or not,
    // with the making of its profile's rendering. No header makes it overflow.
    virtual qint64 Held(const PictureProbe& probe, const QSize& target, bool inSRGB) const = 0;
    // What it holds at the smallest size it decodes at: beyond the budget, the file is too large.
    virtual qint64 HeldAtSmallest(const PictureProbe& probe) const = 0;
    // Whether its header asks more work than a photo of its format does: too large as well.
    virtual bool TooMuchWork(const PictureProbe& probe) const { return false; }
    // What decoding it to make a picture of `target` asks of a core, in blocks of JPEG work
    // (JPEGWork.h), as measured; the ceiling on its decoding (DecodingCeiling.h) is reckoned
    // from it, up to the most any file of its format is charged, MostWork, or of the kind of
    // `probe`'s (MostWorkOf).
    virtual qint64 Work(const PictureProbe& probe, const QSize& target, bool inSRGB) const = 0;
    virtual qint64 MostWork() const = 0;
    virtual qint64 MostWorkOf(const PictureProbe& probe) const { return MostWork(); }
    // Whether its decoding to make a picture of `target` is refused before it starts (said, on
    // the file's `name`).
    virtual bool Refused(const PictureProbe& probe, const QSize& target, bool inSRGB,
                         const QString& name) const {
        return false;
    }

    // Decodes the source whose header `probe` told, under the ceiling and within the memory its
    // charge took: the picture upright, whole or already at `target`, with the colour profile
    // its pixels are in (none where they come in sRGB); a null image where it is refused, its
    // work dropped or its decoding failed.
    virtual DecodedPicture Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                  bool inSRGB) const = 0;
};

// The loader of `format`; nil for None.
const PictureLoader* LoaderOf(PictureFormat format);

} // namespace fw
