#include "framework/imaging/PictureWork.h"

#include <tiffio.h>

namespace fw {

namespace {

// Rates in blocks for each million pixels or bytes, measured on TIFFs of 16 megapixels
// (bench_own_decoder_work, the most of two runs, one beside a loaded machine): the image
// library's reading and keeping of each pixel, its copy out and its reduction; what each
// byte of samples adds as it is inflated and taken in, more for a floating-point sample,
// converted value by value; what each byte of the file adds as it is read, copied for the
// library and read from that copy (RGB of 8 bits: 446,000 blocks a megapixel deflated,
// 799,000 uncompressed; of 16 bits 582,000, of 16 with five extra samples 743,000; of half
// floats 788,000, with their predictor 796,000; of 64-bit floats 1,300,000; half floats
// with five extra samples and their predictor 1,302,000).
constexpr qint64 kTIFFPixelRate = 400'000;
constexpr qint64 kTIFFIntegerByteRate = 30'000;
constexpr qint64 kTIFFFloatByteRate = 50'000;
constexpr qint64 kTIFFFloatPredictorRate = 15'000; // the floating-point predictor undone
constexpr qint64 kTIFFFileByteRate = 100'000;

// A PICT's: each million pixels of the canvas filled (ten clip regions of a frame of 16
// megapixels: 31,000 blocks a megapixel of canvas), the frame's copied out and reduced with
// them; each million pixels of its pictures of pixels unpacked and drawn (the image
// library's writer's PICT of 16 megapixels: 556,000 blocks a megapixel of its canvas, twice
// the frame, and of its pixels together, 1,700,000 a megapixel of pixels); each opcode.
constexpr qint64 kPICTCanvasRate = 50'000;
constexpr qint64 kPICTTileRate = 1'700'000;
constexpr qint64 kPICTOpcodeWork = 1;

qint64 perMillion(qint64 count, qint64 rate) {
    return count / 1'000'000 * rate + count % 1'000'000 * rate / 1'000'000;
}

} // namespace

qint64 TIFFPixelsWork(const TIFFDirectory& directory, qint64 fileBytes) {
    const qint64 pixels = qint64(directory.size.width()) * directory.size.height();
    const qint64 sampleBits = qint64(directory.bitsPerSample) * directory.samplesPerPixel;
    const qint64 sampleBytes = pixels / 8 * sampleBits + pixels % 8 * sampleBits / 8;
    qint64 byteRate =
        directory.sampleFormat == SAMPLEFORMAT_IEEEFP ? kTIFFFloatByteRate : kTIFFIntegerByteRate;
    if (directory.predictor == PREDICTOR_FLOATINGPOINT) byteRate += kTIFFFloatPredictorRate;
    // The JPEG streams' own decoding is theirs.
    if (directory.compression == COMPRESSION_JPEG) byteRate = 0;
    return perMillion(pixels, kTIFFPixelRate) + perMillion(sampleBytes, byteRate) +
           perMillion(fileBytes, kTIFFFileByteRate);
}

qint64 PICTWork(const PICTWalk& walk) {
    return perMillion(walk.canvasPixels, kPICTCanvasRate) + perMillion(walk.tilePixels, kPICTTileRate) +
           walk.opcodes * kPICTOpcodeWork;
}

} // namespace fw
