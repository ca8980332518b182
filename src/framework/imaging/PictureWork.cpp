#include "framework/imaging/PictureWork.h"

#include "framework/imaging/SaturatingArithmetic.h"
#include "framework/imaging/TIFFReader.h"

#include <tiffio.h>

namespace fw {

namespace {

// Rates in blocks for each million pixels or bytes, as bench_own_decoder_work measures them on
// grainy pictures of 16 megapixels, their adding whole (the most of two runs, one beside a
// loaded machine).
// Read by libtiff as the rows come: each pixel converted and reduced, with what adding a photo
// costs whatever its size (RGB of 8 bits uncompressed: 99,000 blocks a megapixel); a CMYK
// pixel's inks rendered besides (388,000 blocks a megapixel of LZW), a YCbCr one's colours
// made (252,000 of Deflate, 2 x 2); each byte decoded, by compression (RGB of 8 bits, its
// predictor undone, 245,000 blocks a megapixel of LZW, 197,000 of Deflate; of 16 bits 424,000
// and 363,000), more for samples in planes (296,000 of 8 bits deflated); each byte of the
// strips read from the file; each strip or tile whatever its size (kTIFFStripWork).
constexpr qint64 kTIFFRowsPixelRate = 100'000;
constexpr qint64 kTIFFInkPixelRate = 120'000;
constexpr qint64 kTIFFYCbCrPixelRate = 160'000;
constexpr qint64 kTIFFUncompressedByteRate = 3'000;
constexpr qint64 kTIFFDeflateByteRate = 30'000;
constexpr qint64 kTIFFLZWByteRate = 45'000;
constexpr qint64 kTIFFPackBitsByteRate = 5'000;
// Of the compressions no photo is written in (xz, Zstandard, WebP, LERC, JBIG, CCITT's...):
// more than the dearest measured.
constexpr qint64 kTIFFOtherByteRate = 60'000;
constexpr qint64 kTIFFPredictorByteRate = 15'000;
constexpr qint64 kTIFFPlanesByteRate = 25'000;
constexpr qint64 kTIFFCodedByteRate = 3'000;
// Each MB of the JPEG tables given to each stream of JPEG (TIFFJPEGHead, read before each
// stream's header as it is charged and as it is decoded): 64 KB of tables defined over and
// over, read whole before each of 33,124 tiles of 16 x 16, cost some 2.3 ns a byte.
constexpr qint64 kTIFFJPEGHeadByteRate = 12'000;
// libtiff's conversion to RGBA: each pixel (YCbCr of 2 x 2 in tiles: 250,000 blocks a
// megapixel), each strip or tile set up anew with its tables.
constexpr qint64 kTIFFRGBAPixelRate = 250'000;
constexpr qint64 kTIFFRGBAStripWork = 200;

// Read by the image library: its reading and keeping of each pixel, its copy out and its
// reduction; what each byte of samples adds as it is inflated and taken in, more for a
// floating-point sample, converted value by value; what each byte of the file adds as it is
// read, copied for the library and read from that copy (RGB of 8 bits: 446,000 blocks a
// megapixel deflated, 799,000 uncompressed; of 16 bits 582,000, of 16 with five extra
// samples 743,000; of half floats 788,000, with their predictor 796,000; of 64-bit floats
// 1,300,000; half floats with five extra samples and their predictor 1,302,000).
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
    return SaturatedPerMillion(count, rate);
}

qint64 decodedByteRate(const TIFFDirectory& d) {
    qint64 rate = kTIFFOtherByteRate;
    switch (d.compression) {
    case COMPRESSION_NONE:
        rate = kTIFFUncompressedByteRate;
        break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        rate = kTIFFDeflateByteRate;
        break;
    case COMPRESSION_LZW:
        rate = kTIFFLZWByteRate;
        break;
    case COMPRESSION_PACKBITS:
        rate = kTIFFPackBitsByteRate;
        break;
    case COMPRESSION_JPEG: // the JPEG streams' own decoding is theirs
        return 0;
    default:
        break;
    }
    if (d.predictor != PREDICTOR_NONE) rate += kTIFFPredictorByteRate;
    return d.planarConfig == PLANARCONFIG_SEPARATE ? rate + kTIFFPlanesByteRate : rate;
}

// What converting each pixel read as the rows come costs.
qint64 rowsPixelRate(const TIFFDirectory& d) {
    if (d.photometric == PHOTOMETRIC_SEPARATED) return kTIFFRowsPixelRate + kTIFFInkPixelRate;
    if (d.photometric == PHOTOMETRIC_YCBCR && d.compression != COMPRESSION_JPEG)
        return kTIFFRowsPixelRate + kTIFFYCbCrPixelRate;
    return kTIFFRowsPixelRate;
}

} // namespace

qint64 TIFFPixelsWork(const TIFFDirectory& directory, qint64 fileBytes) {
    const TIFFStrips& strips = directory.strips;
    const qint64 pixels = SaturatedProduct(directory.size.width(), directory.size.height());
    const qint64 read = SaturatedSum(perMillion(strips.codedBytes, kTIFFCodedByteRate),
                                     perMillion(strips.decodedBytes, decodedByteRate(directory)));
    switch (TIFFRoadOf(directory)) {
    case TIFFRoad::Rows:
        return SaturatedSum(SaturatedSum(SaturatedSum(perMillion(pixels, rowsPixelRate(directory)), read),
                                         SaturatedProduct(strips.count, kTIFFStripWork)),
                            perMillion(SaturatedProduct(directory.jpeg.Count(), directory.jpegHeadBytes),
                                       kTIFFJPEGHeadByteRate));
    case TIFFRoad::RGBA:
        return SaturatedSum(SaturatedSum(perMillion(pixels, kTIFFRGBAPixelRate), read),
                            SaturatedProduct(strips.count, kTIFFRGBAStripWork));
    case TIFFRoad::Library:
        break;
    case TIFFRoad::None:
        return 0;
    }
    const qint64 sampleBits = qint64(directory.bitsPerSample) * directory.samplesPerPixel;
    const qint64 sampleBytes = SaturatedSum(SaturatedProduct(pixels / 8, sampleBits), pixels % 8 * sampleBits / 8);
    qint64 byteRate =
        directory.sampleFormat == SAMPLEFORMAT_IEEEFP ? kTIFFFloatByteRate : kTIFFIntegerByteRate;
    if (directory.predictor == PREDICTOR_FLOATINGPOINT) byteRate += kTIFFFloatPredictorRate;
    // The JPEG streams' own decoding is theirs.
    if (directory.compression == COMPRESSION_JPEG) byteRate = 0;
    return SaturatedSum(SaturatedSum(perMillion(pixels, kTIFFPixelRate), perMillion(sampleBytes, byteRate)),
                        SaturatedSum(perMillion(fileBytes, kTIFFFileByteRate),
                                     perMillion(strips.codedBytes, kTIFFCodedByteRate)));
}

qint64 PICTWork(const PICTWalk& walk) {
    return SaturatedSum(SaturatedSum(perMillion(walk.canvasPixels, kPICTCanvasRate),
                                     perMillion(walk.tilePixels, kPICTTileRate)),
                        SaturatedProduct(walk.opcodes, kPICTOpcodeWork));
}

} // namespace fw
