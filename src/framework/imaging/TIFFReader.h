#pragma once
// A TIFF's pixels read by libtiff directly, on the file's own bytes (TIFFSource.h), a strip or a
// row of tiles at a time, each row handed on as soon as it is made: neither the file nor the
// picture is ever held whole, only what libtiff decodes at once (a strip, a row of tiles) and
// the coded bytes of one strip or tile. Its JPEG strips and tiles are decoded by the program's
// own JPEG reader, each charged again as its directory's reading charged it (TIFFJPEGStreams.h).
// Work nobody waits for any more, and a decoding past its ceiling (DecodingCeiling.h), stops
// at the next strip, tile or row.
#include "framework/imaging/TIFFDirectory.h"
#include "framework/imaging/TIFFSource.h"

#include <QIODevice>
#include <QRgb>
#include <functional>
#include <memory>

namespace fw {

// Which reading a TIFF's pixels take, by what its directory tells.
enum class TIFFRoad {
    // Grey, RGB, palette or CMYK of 8 or 16 bits a sample, with or without alpha, in strips
    // or tiles, each pixel's samples together or in planes, in whatever compression and with
    // whatever predictor libtiff decodes, or in JPEG; YCbCr coded as JPEG, or not and in strips.
    Rows,
    // What libtiff's own conversion to 8-bit RGBA takes and the above does not: old-style
    // JPEG, LogLuv, YCbCr in tiles or planes. A strip or a tile at a time.
    RGBA,
    // Floating point, signed, or of another depth (1 to 32 bits) in grey, RGB, palette, CMYK or
    // CIELab: left to the image library, which reads it a strip or a row at a time.
    Library,
    // Nothing here reads it.
    None,
};
TIFFRoad TIFFRoadOf(const TIFFForm& form);

// The rows a TIFF read on the first two roads hands on: of 16 bits a sample (grey or RGB of
// 16 bits: red, green, blue and 65535, QImage::Format_RGBX64's layout), or of 32-bit opaque
// pixels (QRgb) for any other, a palette's colours, a CMYK picture's inks rendered through its
// CMYK profile (CMYKInks.h), each 16-bit sample rounded to 8 bits first.
bool TIFFDeepRows(const TIFFForm& form);
// Whether its rows are grey, which a grey profile renders.
bool TIFFGreyRows(const TIFFForm& form);
// Whether its profile is its inks', rendered as they are read: its rows come in sRGB.
bool TIFFInkRows(const TIFFForm& form);

// Hands each row of the TIFF in `source` to `rows`, from the top, as stored (not turned by its
// orientation tag): the alpha left out, each colour as GraphicsMagick shows it (associated
// alpha taken out of an RGB picture's colours, a grey picture's white-is-zero turned, an 8-bit
// colour map's levels spread over 16 bits). The row is valid during the call only. False, and
// nothing more handed on, once `stop` says so, once the decoding has passed its ceiling, or
// when the directory read again is not `charged` (its form, and its strips walked again; each
// JPEG stream is charged again as it comes, all of them within their charge) or libtiff or the
// JPEG reader fails on a strip, which refuses the file (said, but for a stop). A large
// picture's strips are decoded ahead on threads of their own (TIFFStripsAhead.h), each reading
// `source` itself, the very file the decoding opened.
using TIFFRows = std::function<void(int y, const uchar* row)>;
bool ReadTIFF(const std::shared_ptr<const TIFFSource>& source, const TIFFDirectory& charged, bool (*stop)(),
              const TIFFRows& rows);

// What reading a TIFF of `directory` holds beside the rows it hands on: what libtiff decodes
// at once and its coded bytes (on each thread, where its strips are decoded ahead), a JPEG
// stream's library, the converted row.
qint64 TIFFReadingBytes(const TIFFDirectory& directory);

// For tests: called on the decoding's thread as each TIFF's reading begins, before anything of
// it is read. Nil for none.
using TIFFReadObserver = void (*)();
void SetTIFFReadObserver(TIFFReadObserver observer);

// For tests and fuzz targets: a picture of more than `bytes` of samples has its strips decoded
// ahead (32 MB by default), so that small pictures take that road too.
void SetTIFFDecodedAheadFromForTests(qint64 bytes);

} // namespace fw
