#include "framework/imaging/pict/PICTWork.h"

#include "framework/imaging/bound/SaturatingArithmetic.h"

namespace fw {

namespace {

// A PICT's: each million pixels of the canvas filled (ten clip regions of a frame of 16
// megapixels: 31,000 blocks a megapixel of canvas), the frame's copied out and reduced with
// them; each million pixels of its pictures of pixels unpacked and drawn (the image
// library's writer's PICT of 16 megapixels: 556,000 blocks a megapixel of its canvas, twice
// the frame, and of its pixels together, 1,700,000 a megapixel of pixels); each opcode.
constexpr qint64 kPICTCanvasRate = 50'000;
constexpr qint64 kPICTTileRate = 1'700'000;
constexpr qint64 kPICTOpcodeWork = 1;

} // namespace

qint64 PICTWork(const PICTWalk& walk) {
    return SaturatedSum(SaturatedSum(SaturatedPerMillion(walk.canvasPixels, kPICTCanvasRate),
                                     SaturatedPerMillion(walk.tilePixels, kPICTTileRate)),
                        SaturatedProduct(walk.opcodes, kPICTOpcodeWork));
}

} // namespace fw
