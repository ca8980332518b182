#include "framework/imaging/tiff/TIFFRoad.h"

#include "framework/imaging/PictureProbe.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/tiff/TIFFSamples.h"
#include "framework/imaging/tiff/TIFFSource.h"
#include "framework/imaging/tiff/TIFFStripsAhead.h"

#include <algorithm>
#include <atomic>
#include <tiffio.h>

namespace fw {

namespace {

// What libtiff holds of its own while it reads, beside a strip's coded bytes: its directory,
// a codec's state (zlib's window, LZW's table, libdeflate's), the colour conversion's tables;
// and the window of the file read at once (TIFFSourceDevice).
constexpr qint64 kTIFFLibraryState = (1 << 20) + TIFFSourceDevice::kWindowBytes;

// The samples beyond which a picture's strips are decoded ahead (SetTIFFDecodedAheadFromForTests).
std::atomic<qint64> decodedAheadFrom{32 << 20};

bool integerSamples(const TIFFForm& form) {
    return form.sampleFormat == SAMPLEFORMAT_UINT || form.sampleFormat == SAMPLEFORMAT_VOID;
}

bool subsampling(const QSize& s) {
    const auto valid = [](int n) { return n == 1 || n == 2 || n == 4; };
    return valid(s.width()) && valid(s.height());
}

// The pictures GraphicsMagick reads a strip or a row at a time (not through libtiff's RGBA
// conversion, which it would do in one call where the picture is one strip).
bool libraryReads(const TIFFForm& form) {
    const bool depth = (form.bitsPerSample >= 1 && form.bitsPerSample <= 32) ||
                       (form.sampleFormat == SAMPLEFORMAT_IEEEFP && form.bitsPerSample == 64);
    if (!depth || form.samplesPerPixel > 8 || form.extraSamples > 8 ||
        form.sampleFormat > SAMPLEFORMAT_IEEEFP || form.compression == COMPRESSION_OJPEG)
        return false;
    switch (form.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_CIELAB:
        return form.samplesPerPixel >= TIFFColourSamples(form.photometric) ||
               form.photometric == PHOTOMETRIC_CIELAB;
    case PHOTOMETRIC_PALETTE:
        return form.sampleFormat == SAMPLEFORMAT_UINT;
    default:
        return false;
    }
}

} // namespace

bool TIFFBilevelRows(const TIFFForm& form) {
    return form.bitsPerSample == 1 && form.samplesPerPixel == 1 && integerSamples(form) &&
           (form.photometric == PHOTOMETRIC_MINISBLACK || form.photometric == PHOTOMETRIC_MINISWHITE);
}

TIFFRoad TIFFRoadOf(const TIFFForm& form) {
    const bool photo = form.photometric == PHOTOMETRIC_MINISBLACK ||
                       form.photometric == PHOTOMETRIC_MINISWHITE || form.photometric == PHOTOMETRIC_RGB ||
                       form.photometric == PHOTOMETRIC_PALETTE || form.photometric == PHOTOMETRIC_SEPARATED;
    const bool samples = integerSamples(form) && form.samplesPerPixel >= TIFFColourSamples(form.photometric);
    if (form.compression == COMPRESSION_OJPEG || form.photometric == PHOTOMETRIC_LOGL ||
        form.photometric == PHOTOMETRIC_LOGLUV)
        return TIFFRoad::RGBA;
    if (form.compression == COMPRESSION_JPEG) {
        // Its streams' components as libtiff's codec reads them: YCbCr made RGB, the others as
        // they are; one stream a strip or tile of each pixel's samples together.
        const bool told = form.photometric == PHOTOMETRIC_YCBCR || form.photometric == PHOTOMETRIC_RGB ||
                          form.photometric == PHOTOMETRIC_MINISBLACK ||
                          form.photometric == PHOTOMETRIC_SEPARATED;
        if (told && samples && form.bitsPerSample == 8 && form.planarConfig == PLANARCONFIG_CONTIG)
            return TIFFRoad::Rows;
        return libraryReads(form) ? TIFFRoad::Library : TIFFRoad::None;
    }
    if (form.photometric == PHOTOMETRIC_YCBCR) {
        if (samples && form.bitsPerSample == 8 && form.planarConfig == PLANARCONFIG_CONTIG &&
            form.tile.isEmpty() && subsampling(form.subsampling))
            return TIFFRoad::Rows;
        return TIFFRoad::RGBA;
    }
    if (photo && samples && (form.bitsPerSample == 8 || form.bitsPerSample == 16)) return TIFFRoad::Rows;
    // A scan or a fax of a bit a pixel, each row's bits spread to grey levels as they come.
    if (TIFFBilevelRows(form)) return TIFFRoad::Rows;
    return libraryReads(form) ? TIFFRoad::Library : TIFFRoad::None;
}

void SetTIFFDecodedAheadFromForTests(qint64 bytes) {
    decodedAheadFrom = bytes;
}

// The planes of samples a row is read from: of each pixel's samples together, one; of samples
// in planes, the colours' and an alpha's.
int TIFFPlanesRead(const TIFFForm& form) {
    if (form.planarConfig == PLANARCONFIG_CONTIG) return 1;
    const int colours = TIFFColourSamples(form.photometric);
    return std::min(form.samplesPerPixel, colours + (form.samplesPerPixel > colours ? 1 : 0));
}

qint64 TIFFTilesAcross(const TIFFForm& form) {
    return form.tile.isEmpty() ? 1 : (qint64(form.size.width()) + form.tile.width() - 1) / form.tile.width();
}

namespace {

// Whether its strips are read a row at a time (TIFFReader.h's road of rows, each pixel's samples
// together, strips too large to be decoded whole).
bool readByRows(const TIFFDirectory& d) {
    return d.tile.isEmpty() && d.planarConfig == PLANARCONFIG_CONTIG && d.photometric != PHOTOMETRIC_YCBCR &&
           d.strips.largestDecoded > kTIFFWholeStripBytes;
}

// Its strips or tiles are decoded in bands (a strip of each plane, a row of tiles of each), and
// handed between threads in units of as many bands as hold kUnitBytes (one at the least): a
// hand-off, the ceiling's asking for the thread's CPU time, cost a few system calls, more than
// decoding a strip of one short row does.
constexpr qint64 kUnitBytes = 256 << 10;

int bandRows(const TIFFForm& form) {
    return form.tile.isEmpty() ? form.rowsPerStrip : form.tile.height();
}

} // namespace

qint64 TIFFBandCount(const TIFFForm& form) {
    return (qint64(form.size.height()) + bandRows(form) - 1) / bandRows(form);
}

// What a band holds decoded.
qint64 TIFFBandBytes(const TIFFDirectory& d) {
    return SaturatedProduct(SaturatedProduct(d.strips.largestDecoded, TIFFPlanesRead(d)), TIFFTilesAcross(d));
}

qint64 TIFFBandsPerUnit(const TIFFDirectory& d) {
    return std::clamp<qint64>(kUnitBytes / std::max<qint64>(TIFFBandBytes(d), 1), 1, TIFFBandCount(d));
}

// What a unit of its decoding holds.
qint64 TIFFUnitBytes(const TIFFDirectory& d) {
    return SaturatedProduct(TIFFBandBytes(d), TIFFBandsPerUnit(d));
}

// Whether its strips or tiles are decoded ahead on threads of their own (TIFFStripsAhead.h):
// decoded by libtiff into units, a picture of more than 32 MB of samples on more than one
// core, its bands no more than 8 MB each.
bool TIFFDecodedAhead(const TIFFDirectory& d) {
    return TIFFRoadOf(d) == TIFFRoad::Rows && d.compression != COMPRESSION_JPEG && !readByRows(d) &&
           TIFFDecodingThreads() > 1 && d.strips.decodedBytes > decodedAheadFrom &&
           TIFFBandBytes(d) <= (8 << 20);
}

// What libtiff may take at once, as the reading was charged for it: a strip's coded bytes, what
// it decodes of a strip for its own conversion.
qint64 TIFFAllocation(const TIFFDirectory& d) {
    return std::clamp(TIFFReadingBytes(d), kMaxTIFFAllocation, qint64(1) << 31);
}

qint64 TIFFReadingBytes(const TIFFDirectory& d) {
    const qint64 width = d.size.width();
    const TIFFStrips& s = d.strips;
    // The converted row, a CMYK row of inks, what libtiff holds of its own and the coded bytes
    // of a strip.
    qint64 bytes = SaturatedSum(SaturatedProduct(width, 12), SaturatedSum(kTIFFLibraryState, s.largestCoded));
    const bool tiled = !d.tile.isEmpty();
    const qint64 tilePixels = tiled ? SaturatedProduct(d.tile.width(), d.tile.height()) : 0;
    const qint64 bandOfTiles = SaturatedProduct(TIFFTilesAcross(d), tilePixels);
    switch (TIFFRoadOf(d)) {
    case TIFFRoad::Rows:
        if (d.compression == COMPRESSION_JPEG)
            // A stream's library and its row; of tiles, a row of them as 32-bit pixels.
            return SaturatedSum(bytes,
                                SaturatedSum(d.jpeg.LibraryBytes(), tiled ? SaturatedProduct(bandOfTiles, 4)
                                                                          : SaturatedProduct(width, 4)));
        if (readByRows(d)) return SaturatedSum(bytes, SaturatedProduct(width, 2 * d.samplesPerPixel));
        // A unit (a strip of each plane, a row of tiles), YCbCr's rows of a row of its blocks;
        // decoded ahead, two units for each thread and what libtiff holds on each.
        bytes = SaturatedSum(bytes, SaturatedProduct(width, 4 * 4));
        if (!TIFFDecodedAhead(d)) return SaturatedSum(bytes, TIFFUnitBytes(d));
        return SaturatedSum(bytes,
                            SaturatedProduct(TIFFDecodingThreads(),
                                             SaturatedSum(SaturatedProduct(2, TIFFUnitBytes(d)),
                                                          SaturatedSum(kTIFFLibraryState, s.largestCoded))));
    case TIFFRoad::RGBA:
        // libtiff's 32-bit pixels of a strip or a tile (and a row of tiles assembled) beside what
        // it decodes of each plane.
        return SaturatedSum(SaturatedSum(bytes, SaturatedProduct(s.largestDecoded, d.samplesPerPixel)),
                            tiled ? SaturatedProduct(SaturatedSum(bandOfTiles, tilePixels), 4)
                                  : SaturatedProduct(SaturatedProduct(width, d.rowsPerStrip), 4));
    default:
        return bytes;
    }
}

bool TIFFTilesBeyondPicture(const TIFFForm& form) {
    const auto beyond = [](int tile, int side) { return tile > 512 && tile > (qint64(side) + 15) / 16 * 16; };
    return !form.tile.isEmpty() &&
           (beyond(form.tile.width(), form.size.width()) || beyond(form.tile.height(), form.size.height()));
}

bool TIFFOwnRoad(const TIFFForm& form) {
    const TIFFRoad road = TIFFRoadOf(form);
    return road == TIFFRoad::Rows || road == TIFFRoad::RGBA;
}

bool TIFFReducedAsRead(const PictureProbe& probe, const QSize& target) {
    return target != probe.size && target.width() <= probe.size.width() &&
           target.height() <= probe.size.height();
}

bool TIFFRowsInFileOrder(const PictureProbe& probe, const QSize& target) {
    const TIFFDirectory& d = probe.tiff;
    if (!d.strips.inNoOrder || !d.tile.isEmpty() || d.planarConfig != PLANARCONFIG_CONTIG ||
        TIFFRoadOf(d) != TIFFRoad::Rows || d.compression == COMPRESSION_JPEG ||
        d.photometric == PHOTOMETRIC_YCBCR || d.strips.largestDecoded > kTIFFWholeStripBytes)
        return false;
    return !TIFFReducedAsRead(probe, target) ||
           PassReduction16::Bytes(target) <= SaturatedProduct(4, SaturatedProduct(d.size.width(), d.size.height()));
}

qint64 TIFFDecodingBytes(const PictureProbe& probe, const QSize& target) {
    const qint64 reading = TIFFReadingBytes(probe.tiff);
    const qint64 targetPixels = SaturatedProduct(target.width(), target.height());
    const bool fileOrder = TIFFRowsInFileOrder(probe, target);
    const qint64 places = fileOrder ? SaturatedProduct(4, probe.tiff.strips.count) : 0;
    if (TIFFReducedAsRead(probe, target))
        return SaturatedSum(SaturatedSum(SaturatedSum(reading, places),
                                         fileOrder ? PassReduction16::Bytes(target)
                                                   : SaturatedProduct(80, target.width())),
                            SaturatedProduct(probe.Turned() ? 8 : 4, targetPixels));
    // A turned picture's rows are put upright a band of 32 at a time.
    const qint64 pixels = SaturatedProduct(probe.size.width(), probe.size.height());
    const qint64 band = probe.Turned() ? SaturatedProduct(128, probe.storedSize.width()) : 0;
    return SaturatedSum(SaturatedSum(SaturatedSum(SaturatedSum(reading, places), band), SaturatedProduct(4, pixels)),
                        target != probe.size ? SaturatedProduct(4, targetPixels) : 0);
}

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
// Each MB of the strips' bytes of a compression the strips' walk does not bound by their rows:
// what libtiff spends inflating empty Deflate blocks, which make nothing (bench_own_decoder_work:
// 36,000 blocks a MB deflated, 57,000 in PixarLog).
constexpr qint64 kTIFFInflatedByteRate = 60'000;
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

// What reading each byte of the strips costs: libtiff's reading of it, and, for a compression
// the strips' walk does not bound by their rows (CCITT's, JBIG, WebP, old-style JPEG, LogLuv's...),
// what inflating a byte that makes nothing costs, for nothing else tells how many of its bytes
// make nothing. Those it bounds are charged as Deflate's are: PixarLog and LERC, whose strips
// hold at most their samples' worth deflated at worst, would otherwise charge a real 16-bit
// photo of 150 megapixels, some 700 MB of them in LERC, beyond any TIFF's most.
qint64 codedByteRate(const TIFFDirectory& d) {
    switch (d.compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
    case COMPRESSION_PIXARLOG:
    case COMPRESSION_LERC:
    case COMPRESSION_JPEG: // its streams charged as JPEG files
        return kTIFFCodedByteRate;
    default:
        return kTIFFCodedByteRate + kTIFFInflatedByteRate;
    }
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
    const qint64 read = SaturatedSum(SaturatedPerMillion(strips.codedBytes, codedByteRate(directory)),
                                     SaturatedPerMillion(strips.decodedBytes, decodedByteRate(directory)));
    switch (TIFFRoadOf(directory)) {
    case TIFFRoad::Rows:
        return SaturatedSum(
            SaturatedSum(SaturatedSum(SaturatedPerMillion(pixels, rowsPixelRate(directory)), read),
                         SaturatedProduct(strips.count, kTIFFStripWork)),
            SaturatedPerMillion(SaturatedProduct(directory.jpeg.Count(), directory.jpegHeadBytes),
                                kTIFFJPEGHeadByteRate));
    case TIFFRoad::RGBA:
        return SaturatedSum(SaturatedSum(SaturatedPerMillion(pixels, kTIFFRGBAPixelRate), read),
                            SaturatedProduct(strips.count, kTIFFRGBAStripWork));
    case TIFFRoad::Library:
        break;
    case TIFFRoad::None:
        return 0;
    }
    const qint64 sampleBits = qint64(directory.bitsPerSample) * directory.samplesPerPixel;
    const qint64 sampleBytes =
        SaturatedSum(SaturatedProduct(pixels / 8, sampleBits), pixels % 8 * sampleBits / 8);
    qint64 byteRate =
        directory.sampleFormat == SAMPLEFORMAT_IEEEFP ? kTIFFFloatByteRate : kTIFFIntegerByteRate;
    if (directory.predictor == PREDICTOR_FLOATINGPOINT) byteRate += kTIFFFloatPredictorRate;
    // The JPEG streams' own decoding is theirs.
    if (directory.compression == COMPRESSION_JPEG) byteRate = 0;
    return SaturatedSum(
        SaturatedSum(SaturatedPerMillion(pixels, kTIFFPixelRate), SaturatedPerMillion(sampleBytes, byteRate)),
        SaturatedSum(SaturatedPerMillion(fileBytes, kTIFFFileByteRate),
                     SaturatedPerMillion(strips.codedBytes, codedByteRate(directory))));
}

} // namespace fw
