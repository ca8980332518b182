#include "framework/imaging/PictureWork.h"

#include <tiffio.h>

namespace fw {

namespace {

// Rates in blocks for each million pixels or bytes of samples (bench_own_decoder_work).
constexpr qint64 kTIFFPixelRate = 100000;         // each pixel kept, copied out and reduced
constexpr qint64 kTIFFIntegerByteRate = 50000;    // a byte of samples of 8 or 16 bits
constexpr qint64 kTIFFFloatByteRate = 200000;     // of floating-point samples, converted
constexpr qint64 kTIFFFloatPredictorRate = 50000; // the floating-point predictor undone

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
    return pixels / 1'000'000 * kTIFFPixelRate + pixels % 1'000'000 * kTIFFPixelRate / 1'000'000 +
           sampleBytes / 1'000'000 * byteRate + sampleBytes % 1'000'000 * byteRate / 1'000'000;
}

} // namespace fw
