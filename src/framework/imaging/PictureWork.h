#pragma once
// What decoding a picture of a format with its own decoder (TIFF, PICT) asks of a core, in
// blocks of JPEG work (JPEGWork.h), the unit every reader's charge is told in: one bound
// (kMaxJPEGWork) holds for them all. Each kind's rate is measured against libjpeg's blocks
// by bench_own_decoder_work, the image library's reading, the copy of its pixels and their
// reduction included.
#include "framework/imaging/TIFFDirectory.h"

#include <QtGlobal>

namespace fw {

// A TIFF's pixels: each pixel the image library keeps, and each byte of its samples as
// they decode, the extra samples and the floating-point ones (their predictor undone,
// each value converted) by their bytes. JPEG strips and tiles are charged apart, as JPEG
// files (TIFFJPEGStreams.h), but for their pixels.
qint64 TIFFPixelsWork(const TIFFDirectory& directory);

} // namespace fw
