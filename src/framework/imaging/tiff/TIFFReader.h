#pragma once
// A TIFF's pixels read by libtiff directly, on the file's own bytes (TIFFSource.h), a strip or a
// row of tiles at a time, each row handed on as soon as it is made: neither the file nor the
// picture is ever held whole, only what libtiff decodes at once (a strip, a row of tiles) and
// the coded bytes of one strip or tile. Its JPEG strips and tiles are decoded by the program's
// own JPEG reader, each charged again as its directory's reading charged it (TIFFJPEGStreams.h).
// Work nobody waits for any more, and a decoding past its ceiling (DecodingCeiling.h), stops
// at the next strip, tile or row.
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFRoad.h"
#include "framework/imaging/tiff/TIFFSource.h"

#include <QIODevice>
#include <QRgb>
#include <functional>
#include <memory>

namespace fw {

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
// `source` itself, the very file the decoding opened. With `inFileOrder` (TIFFRowsInFileOrder),
// strips stored in no order are read in the order they lie in the file, and their rows handed
// on in that order, not from the top.
using TIFFRows = std::function<void(int y, const uchar* row)>;
bool ReadTIFF(const std::shared_ptr<const TIFFSource>& source, const TIFFDirectory& charged, bool (*stop)(),
              const TIFFRows& rows, bool inFileOrder = false);

// For tests: called on the decoding's thread as each TIFF's reading begins, before anything of
// it is read. Nil for none.
using TIFFReadObserver = void (*)();
void SetTIFFReadObserver(TIFFReadObserver observer);

} // namespace fw
