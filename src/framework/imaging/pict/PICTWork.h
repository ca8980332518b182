#pragma once
// What decoding a PICT asks of a core beyond its JPEG tiles, in blocks of JPEG work (JPEGWork.h),
// as bench_own_decoder_work measures the image library's drawing against libjpeg's blocks.
#include "framework/imaging/pict/PICTOpcodes.h"

#include <QtGlobal>

namespace fw {

// A PICT's drawing, as its opcodes were walked: each opcode read, each pixel of the canvas
// filled (the frame's, then each clip region's), each pixel of a tile of pixels unpacked
// and drawn. Its JPEG tiles are charged apart, as JPEG files (EmbeddedJPEGs.h).
qint64 PICTWork(const PICTWalk& walk);

} // namespace fw
