#include "framework/imaging/tiff/TIFFStrips.h"

#include "framework/imaging/bound/SaturatingArithmetic.h"

#include <algorithm>
#include <tiffio.h>

namespace fw {

namespace {

// Deflate's worst for `bytes`: zlib's stored blocks, a fixed Huffman code's 9 bits a byte.
qint64 worstDeflated(qint64 bytes) {
    return SaturatedSum(SaturatedSum(SaturatedProduct(bytes / 8, 9), bytes % 8 * 9 / 8 + 1), kTIFFStreamMargin);
}

// The most bytes a sound encoder writes for a strip of `bytes` of samples of `bits` each, by
// compression: Deflate, xz and Zstandard at Deflate's worst; LZW's codes of up to 12 bits,
// each for one byte at least; PackBits' literals of one byte, each with its count. PixarLog
// deflates each sample as 16 bits (its 11-bit logarithms, or 8-bit levels widened), whatever
// the samples it decodes to; LERC wraps its samples in a blob (its header, a mask of a bit a
// pixel, the samples raw where nothing smaller fits), then deflates it or packs it with
// Zstandard (both within Deflate's worst), or leaves it so. Nothing for the other compressions,
// which are not checked, their bytes charged at what inflating empty blocks costs (TIFFRoad.cpp).
qint64 worstCodedBytes(int compression, qint64 bytes, int bits) {
    switch (compression) {
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
        return worstDeflated(bytes);
    case COMPRESSION_PIXARLOG:
        return worstDeflated(SaturatedProduct(SaturatedProduct(bytes, 8) / std::max(bits, 1) + 1, 2));
    case COMPRESSION_LERC:
        return worstDeflated(SaturatedSum(SaturatedSum(bytes, bytes / 8 + 1), kTIFFStreamMargin));
    case COMPRESSION_LZW:
        return SaturatedSum(SaturatedSum(SaturatedProduct(bytes / 2, 3), bytes % 2 * 2), kTIFFStreamMargin);
    case COMPRESSION_PACKBITS:
        return SaturatedSum(SaturatedProduct(bytes, 2), kTIFFStreamMargin);
    default:
        return kSaturatedCount;
    }
}

} // namespace

TIFFStrips WalkTIFFStrips(TIFF* tif, qint64 fileBytes, int compression) {
    TIFFStrips strips;
    const bool tiled = TIFFIsTiled(tif);
    strips.count = tiled ? qint64(TIFFNumberOfTiles(tif)) : qint64(TIFFNumberOfStrips(tif));
    if (strips.count > kMaxTIFFStrips) {
        strips.decodedBytes = strips.codedBytes = kSaturatedCount;
        return strips;
    }
    uint32_t height = 0, rowsPerStrip = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    uint16_t bitsPerSample = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
    const qint64 stripsInPlane = (qint64(height) + rowsPerStrip - 1) / rowsPerStrip;
    const qint64 tileBytes = tiled ? qint64(std::min<uint64_t>(TIFFTileSize64(tif), kSaturatedCount)) : 0;
    // The steps from one strip's place to the next's, forward and back.
    qint64 forward = 0, back = 0;
    uint64_t previous = 0;
    for (qint64 i = 0; i < strips.count; ++i) {
        qint64 decoded = tileBytes;
        if (!tiled) {
            const qint64 top = i % std::max<qint64>(stripsInPlane, 1) * rowsPerStrip;
            const uint32_t rows = uint32_t(std::min<qint64>(rowsPerStrip, std::max<qint64>(height - top, 0)));
            decoded = qint64(std::min<uint64_t>(TIFFVStripSize64(tif, rows), kSaturatedCount));
        }
        int offsetError = 0, countError = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, uint32_t(i), &offsetError);
        const uint64_t count = TIFFGetStrileByteCountWithErr(tif, uint32_t(i), &countError);
        if (offsetError || countError) {
            strips.refused = "libtiff cannot tell where a strip lies";
            return strips;
        }
        if (count > 0 && offset >= uint64_t(fileBytes)) {
            strips.refused = "a strip lies beyond the end of the file";
            return strips;
        }
        // libtiff reads no more than the file holds, and of uncompressed samples no more
        // than the strip's.
        qint64 coded = count > 0 ? qint64(std::min<uint64_t>(count, uint64_t(fileBytes) - offset)) : 0;
        if (compression == COMPRESSION_NONE) coded = std::min(coded, decoded);
        if (coded > worstCodedBytes(compression, decoded, bitsPerSample)) {
            strips.refused = "a strip holds more data than its rows could take";
            return strips;
        }
        if (count > 0) {
            if (i > 0 && offset > previous) ++forward;
            if (i > 0 && offset < previous) ++back;
            previous = offset;
        }
        strips.decodedBytes = SaturatedSum(strips.decodedBytes, decoded);
        strips.codedBytes = SaturatedSum(strips.codedBytes, coded);
        strips.largestDecoded = std::max(strips.largestDecoded, decoded);
        strips.largestCoded = std::max(strips.largestCoded, coded);
    }
    // An encoder writes them first to last, or last to first; many steps each way are no order.
    strips.inNoOrder = !tiled && std::min(forward, back) > strips.count / 8;
    return strips;
}

} // namespace fw
