#pragma once
// A picture file opened for its loader (PictureLoader.h): through its own bytes, whatever its
// name's encoding, with its format told by its first bytes.
#include "framework/base/FolderItem.h"
#include "framework/imaging/PictureFormat.h"

#include <QFile>
#include <QImageReader>

namespace fw {

// A photo file read on the work queue: once its work is dropped, reading fails, so that a
// decoder that reads as it goes gives up what nobody waits for any more; and so once its
// decoding has passed its ceiling (DecodingCeiling).
class PhotoFile : public QFile {
protected:
    qint64 readData(char* data, qint64 maxSize) override;
};

// A JPEG for our own reader, which reads its header (the EXIF orientation included) with
// libjpeg and its pixels row by row, stopping between rows once nobody waits for them; a PNG
// or a GIF for our reader over libpng or giflib, which stops likewise; a TIFF for our reader
// over libtiff; a format Qt reads here for Qt's reader of exactly that format (Qt never
// guesses another from the content), which turns the picture upright by its orientation tag
// and is allowed the pictures a photo program meets, which Qt's default limit would refuse
// above 32 megapixels; the others for their own decoder.
struct PictureSource {
    PhotoFile file;
    PictureFormat format = PictureFormat::None;
    QImageReader reader; // for a format Qt reads
};

// Sets the source's file to be read in its reader's own chunks straight from the file, from its
// start: the marker segments a JPEG's reader seeks over, a TIFF's strips libtiff seeks to, are
// not read into a buffer first. The very file whose first bytes were read, on its descriptor,
// never its path opened again (another file may stand there by now). False when it cannot.
bool ReadUnbuffered(PictureSource& source);

} // namespace fw
