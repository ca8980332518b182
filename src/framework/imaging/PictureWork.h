#pragma once
// What decoding a picture of a format with its own decoder (TIFF, PICT) asks of a core, in
// blocks of JPEG work (JPEGWork.h), the unit every reader's charge is told in: one bound
// (kMaxJPEGWork) holds for them all. Each kind's rate is measured against libjpeg's blocks
// by bench_own_decoder_work, the image library's reading, the copy of its pixels and their
// reduction included.
#include "framework/imaging/PICTOpcodes.h"
#include "framework/imaging/TIFFDirectory.h"

#include <QtGlobal>

namespace fw {

// The blocks the rates below are told in are a photo's: what adding a real photo of 100
// megapixels takes of a core for each block of its scans (some 190 ns here), its decoding,
// the making of its pixels and its thumbnail included; the ceiling put on a decoding
// (DecodingCeiling.h) counts blocks of its own, those of a small photo decoded at 1/8, of
// which 2.2 go in one of a photo's unloaded, 3 beside a loaded machine
// (bench_own_decoder_work). What the ceiling is given is the charge times this.
constexpr qint64 kCeilingBlocksPerPhotoBlock = 3;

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

// A PICT's drawing, as its opcodes were walked: each opcode read, each pixel of the canvas
// filled (the frame's, then each clip region's), each pixel of a tile of pixels unpacked
// and drawn. Its JPEG tiles are charged apart, as JPEG files (EmbeddedJPEGs.h).
qint64 PICTWork(const PICTWalk& walk);

} // namespace fw
