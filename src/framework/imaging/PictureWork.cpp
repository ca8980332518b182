#include "framework/imaging/PictureWork.h"

#include <tiffio.h>

namespace fw {

namespace {

// Rates in blocks for each million pixels or bytes of samples, measured on TIFFs of 16
// megapixels deflated (bench_own_decoder_work): the image library's reading and keeping of
// each pixel, its copy out and its reduction; what each byte of samples adds as it is
// inflated and taken in, more for a floating-point sample, converted value by value (RGB of
// 8 bits: 306,000 blocks a megapixel; of 16 bits 294,000, of 16 with five extra samples
// 690,000; of half floats 529,000, with their predictor 644,000, of 64-bit floats
// 1,240,000; half floats with five extra samples and their predictor 1,300,000).
constexpr qint64 kTIFFPixelRate = 250'000;
constexpr qint64 kTIFFIntegerByteRate = 25'000;
constexpr qint64 kTIFFFloatByteRate = 45'000;
constexpr qint64 kTIFFFloatPredictorRate = 20'000; // the floating-point predictor undone

// A PICT's: each million pixels of the canvas filled, of the frame copied out and reduced
// (a PICT of the image library's writer of 16 megapixels: ), each million pixels of its
// tiles of pixels unpacked and drawn, each opcode read.
constexpr qint64 kPICTCanvasRate = 250'000;
constexpr qint64 kPICTTileRate = 250'000;
constexpr qint64 kPICTOpcodeWork = 1;

qint64 perMillion(qint64 count, qint64 rate) {
    return count / 1'000'000 * rate + count % 1'000'000 * rate / 1'000'000;
}

} // namespace

qint64 TIFFPixelsWork(const TIFFDirectory& directory) {
    const qint64 pixels = qint64(directory.size.width()) * directory.size.height();
    const qint64 sampleBits = qint64(directory.bitsPerSample) * directory.samplesPerPixel;
    const qint64 sampleBytes = pixels / 8 * sampleBits + pixels % 8 * sampleBits / 8;
    qint64 byteRate =
        directory.sampleFormat == SAMPLEFORMAT_IEEEFP ? kTIFFFloatByteRate : kTIFFIntegerByteRate;
    if (directory.predictor == PREDICTOR_FLOATINGPOINT) byteRate += kTIFFFloatPredictorRate;
    // The JPEG streams' own decoding is theirs.
    if (directory.compression == COMPRESSION_JPEG) byteRate = 0;
    return perMillion(pixels, kTIFFPixelRate) + perMillion(sampleBytes, byteRate);
}

qint64 PICTWork(const PICTWalk& walk) {
    return perMillion(walk.canvasPixels, kPICTCanvasRate) + perMillion(walk.tilePixels, kPICTTileRate) +
           walk.opcodes * kPICTOpcodeWork;
}

} // namespace fw
