#pragma once
// Which road a TIFF's pixels take, by what its directory tells, and what each road is charged:
// the memory its reading holds and the work it asks of a core, in blocks of a photo's work
// (WorkRates.h), each kind's rate measured against libjpeg's blocks by bench_own_decoder_work,
// the image library's reading, the copy of its pixels and their reduction included.
#include "framework/imaging/tiff/TIFFDirectory.h"

#include <QSize>
#include <QtGlobal>

namespace fw {

struct PictureProbe;

// Which reading a TIFF's pixels take, by what its directory tells.
enum class TIFFRoad {
    // Grey, RGB, palette or CMYK of 8 or 16 bits a sample, with or without alpha, grey of a bit
    // a pixel, in strips or tiles, each pixel's samples together or in planes, in whatever compression and with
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
// Whether it is grey of a bit a pixel (a scan, a fax), read on the road of rows, each row's bits
// spread to 8-bit levels as it comes rather than the picture held whole by the image library.
bool TIFFBilevelRows(const TIFFForm& form);

// The most work a TIFF read by libtiff as its rows come may ask: its samples, the most bytes a
// photo holds for each pixel, cost more to inflate than a JPEG's scans for as many pixels. The
// dearest real TIFFs, of 150 megapixels of 16-bit RGB, ask 71 million blocks in LZW with the
// predictor, 58 million deflated, 20 million uncompressed (bench_own_decoder_work's rates):
// those open, and a picture asking more is too large, as one beyond the memory budget. One
// read by the image library, a photo's JPEG data inside one, are bounded by kMaxJPEGWork.
constexpr qint64 kMaxTIFFWork = 80'000'000;

// What a strip or tile of a TIFF read by libtiff as its rows come costs whatever its size, in
// blocks: libtiff's call and the codec's reset, its place looked up (as the directory is walked
// and walked again), its bytes read from the file's window, its hand-off between threads in a
// unit of several, its rows handed on. bench_own_decoder_work measures 1.8 to 2.5 on files of a
// million strips of one row against the same pixels in strips of 1,024 rows.
constexpr qint64 kTIFFStripWork = 30;

// A TIFF's pixels, by the road they take (TIFFReader.h). Read by libtiff as its rows come:
// each strip's or tile's coded bytes read, each byte they decode to by its compression and
// predictor, each strip or tile whatever its size (kTIFFStripWork), and each pixel converted and reduced (or
// libtiff's own conversion to RGBA, a strip or tile at a time). Read by the image library: each pixel it
// keeps, each byte of its samples as they decode, the extra samples and the floating-point
// ones (their predictor undone, each value converted) by their bytes, and each byte of its
// file of `fileBytes` and of its strips. JPEG strips and tiles are charged apart, as JPEG
// files (TIFFJPEGStreams.h), but for their pixels and the tables each stream is given. No header makes it
// overflow: it saturates.
qint64 TIFFPixelsWork(const TIFFDirectory& directory, qint64 fileBytes);

// What reading a TIFF of `directory` holds beside the rows it hands on: what libtiff decodes
// at once and its coded bytes (on each thread, where its strips are decoded ahead), a JPEG
// stream's library, the converted row.
qint64 TIFFReadingBytes(const TIFFDirectory& directory);

// Whether its tiles are larger than any writer makes them for its picture: on a side, larger than
// both 512 and the picture's side rounded up to 16 (TIFF's tiles are multiples of 16). libtiff
// decodes each tile whole, whatever of it the picture takes: a picture of 1 x 1 in a tile of
// 16384 x 16384 would hold 805 MB of RGB. Such a picture is charged beyond any budget.
bool TIFFTilesBeyondPicture(const TIFFForm& form);

// Whether its pixels are read on the program's own roads (Rows, RGBA: TIFFReader.h), not by the
// image library.
bool TIFFOwnRoad(const TIFFForm& form);
// Whether a TIFF read on its own road to make a picture of `target` is reduced as its rows
// come: it is wanted smaller, on neither side larger.
bool TIFFReducedAsRead(const PictureProbe& probe, const QSize& target);
// Whether a TIFF read on its own road to make a picture of `target` has its strips read in the
// order they lie in the file, their rows handed on in that order (ReadTIFF): strips stored in
// no order, of one plane, decoded whole by libtiff into rows converted here, wanted whole or
// reduced into sums of the reduced picture no larger than the picture (PassReduction16). Read
// in the picture's order, each such strip would be a read of the file of its own.
bool TIFFRowsInFileOrder(const PictureProbe& probe, const QSize& target);
// What reading a TIFF on its own road holds to make a picture of `target`: what the reading
// holds (TIFFReadingBytes) and, reduced as its rows come, the reduction's sums (the reduced
// picture's whole where its rows come in the file's order) and the reduced picture, with its
// turned copy; otherwise the picture whole in 32 bits a pixel, each row put upright as it comes
// (UprightRows), and its copy at `target` where it is brought to another size; in the file's
// order, each strip's place in it.
qint64 TIFFDecodingBytes(const PictureProbe& probe, const QSize& target);

// How the road of rows reads a picture, which its charge follows. A strip decoding to more than
// this is read a row at a time, libtiff holding its coded bytes only.
constexpr qint64 kTIFFWholeStripBytes = 16 << 20;
// The planes of samples a row is read from; the tiles across the picture (1 in strips).
int TIFFPlanesRead(const TIFFForm& form);
qint64 TIFFTilesAcross(const TIFFForm& form);
// Its strips or tiles are decoded in bands (a strip of each plane, a row of tiles of each),
// several to a unit, which is what is handed between threads: the bands of the picture, what
// a band holds decoded, the bands of a unit, what a unit holds.
qint64 TIFFBandCount(const TIFFForm& form);
qint64 TIFFBandBytes(const TIFFDirectory& d);
qint64 TIFFBandsPerUnit(const TIFFDirectory& d);
qint64 TIFFUnitBytes(const TIFFDirectory& d);
// Whether its strips or tiles are decoded ahead on threads of their own (TIFFStripsAhead.h).
bool TIFFDecodedAhead(const TIFFDirectory& d);
// For tests and fuzz targets: a picture of more than `bytes` of samples has its strips decoded
// ahead (32 MB by default), so that small pictures take that road too.
void SetTIFFDecodedAheadFromForTests(qint64 bytes);
// What libtiff may take at once, as the reading was charged for it.
qint64 TIFFAllocation(const TIFFDirectory& d);

} // namespace fw
