/*
 * Reads a TIFF's pixels and hands them on as rows, once the file opened proves to match the
 * directory it was charged for. ReadTIFF makes that check, then TIFFPixels::Read picks a way by
 * road, compression, photometric and layout. The ways through whole strips or rows of tiles call
 * setUnits first and then take bands in rising order; band finds each in a unit that decodeUnit
 * filled, here or on other threads. Rows are converted into a buffer used again for the next. A
 * stop or a passed ceiling is kept in flags that silence refusals and make ReadTIFF give false.
 */
#include "framework/imaging/tiff/TIFFReader.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/bound/WorkRates.h"
#include "framework/imaging/tiff/TIFFFile.h"
#include "framework/imaging/tiff/TIFFPixels.h"
#include "framework/imaging/tiff/TIFFPredictor.h"
#include "framework/imaging/tiff/TIFFRoad.h"
#include "framework/imaging/tiff/TIFFSamples.h"
#include "framework/imaging/tiff/TIFFSource.h"
#include "framework/imaging/tiff/TIFFStrips.h"
#include "framework/imaging/tiff/TIFFStripsAhead.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace fw {

namespace {

// Atomic, so that it can be set while another thread reads; ReadTIFF loads it once, so the pointer
// it tests is the one it calls.
std::atomic<TIFFReadObserver> tiffReadObserver{nullptr};

} // namespace

// Inks, palettes and YCbCr give false even at 16 bits.
bool TIFFDeepRows(const TIFFForm& form) {
    return TIFFRoadOf(form) == TIFFRoad::Rows && form.bitsPerSample == 16 &&
           (form.photometric == PHOTOMETRIC_RGB || form.photometric == PHOTOMETRIC_MINISBLACK ||
            form.photometric == PHOTOMETRIC_MINISWHITE);
}

bool TIFFGreyRows(const TIFFForm& form) {
    return form.photometric == PHOTOMETRIC_MINISBLACK || form.photometric == PHOTOMETRIC_MINISWHITE;
}

bool TIFFInkRows(const TIFFForm& form) {
    return form.photometric == PHOTOMETRIC_SEPARATED;
}

void SetTIFFReadObserver(TIFFReadObserver observer) {
    tiffReadObserver = observer;
}

namespace {

// Decodes strip or tile `index` (a tile when `tile`) of the TIFF libtiff reads on `tif` into
// `into`, `bytes` of it: why it refuses the file, or null. The file is the one charged: no strip
// holds more than its directory's walk found.
const char* decodeStrile(TIFF* tif, qint64 fileBytes, const TIFFDirectory& d, quint32 index, bool tile,
                         qint64 bytes, uchar* into) {
    int offsetError = 0, countError = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, index, &offsetError);
    const uint64_t count = TIFFGetStrileByteCountWithErr(tif, index, &countError);
    // Only bytes the file really has are counted: an offset of 900 and a count of 500 in a file of
    // 1000 give 100, and an offset at or past the end gives 0.
    uint64_t coded = offset < uint64_t(fileBytes) ? std::min(count, uint64_t(fileBytes) - offset) : 0;
    // An uncompressed strip counts for no more than its decoded size, so a larger stated count
    // does not by itself refuse the file.
    if (d.compression == COMPRESSION_NONE) coded = std::min(coded, uint64_t(bytes));
    if (offsetError || countError || coded > uint64_t(d.strips.largestCoded))
        return "a strip other than its directory told";
    const tmsize_t made = tile ? TIFFReadEncodedTile(tif, index, into, tmsize_t(bytes))
                               : TIFFReadEncodedStrip(tif, index, into, tmsize_t(bytes));
    if (made < 0) return "libtiff cannot decode a strip";
    // Done before the filling below, and only over the bytes libtiff says it made.
    TIFFUndoPredictor(tif, d, tile, into, made);
    // The buffer is used again from unit to unit, so a short strip would otherwise show what an
    // earlier one left there.
    if (made < bytes) std::memset(into + made, 0, size_t(bytes - made));
    return nullptr;
}

// Decodes unit `unit` of the TIFF libtiff reads on `tif` into `into`: its bands one after the
// other, each its strips of each plane, or its tiles left to right, each tile's planes together;
// with `order`, the strips of one plane it names, in its order.
const char* decodeUnit(TIFF* tif, qint64 fileBytes, const TIFFDirectory& d, qint64 unit, uchar* into,
                       const quint32* order) {
    const qint64 per = TIFFBandsPerUnit(d), bands = TIFFBandCount(d), bandBytes = TIFFBandBytes(d);
    const qint64 planes = TIFFPlanesRead(d), across = TIFFTilesAcross(d), piece = d.strips.largestDecoded;
    const bool tiled = !d.tile.isEmpty();
    // The last unit may hold fewer bands: 10 bands at 4 to a unit make units of 4, 4 and 2.
    for (qint64 b = unit * per; b < std::min(bands, (unit + 1) * per); ++b) {
        uchar* band = into + (b - unit * per) * bandBytes;
        for (qint64 t = 0; t < across; ++t)
            for (qint64 p = 0; p < planes; ++p) {
                // Strips of separate planes are numbered plane after plane: with 5 bands, band 3
                // of plane 2 is strip 13. `order` takes no account of the plane, so it serves only
                // where one plane is read.
                const quint32 index = tiled ? TIFFComputeTile(tif, uint32_t(t * d.tile.width()),
                                                              uint32_t(b * d.tile.height()), 0, uint16_t(p))
                                            : order ? order[b] : quint32(p * bands + b);
                // Pieces lie at a fixed distance whatever each decodes to: with 3 planes, plane 1
                // of tile 2 is piece 7 of its band. sampleRow and tiles count on this layout.
                if (const char* why =
                        decodeStrile(tif, fileBytes, d, index, tiled, piece, band + (t * planes + p) * piece))
                    return why;
            }
    }
    return nullptr;
}

} // namespace

bool TIFFPixels::Read() {
    if (TIFFRoadOf(d_) == TIFFRoad::RGBA) {
        // LogLuv's codec made to hand on 8-bit RGB, which libtiff's conversion takes (as
        // its reader of RGBA sets it, but after it would have refused floats).
        if (d_.photometric == PHOTOMETRIC_LOGLUV || d_.photometric == PHOTOMETRIC_LOGL)
            TIFFSetField(tif_, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT);
        return d_.tile.isEmpty() ? rgbaStrips() : rgbaTiles();
    }
    // Asked before the photometric, since YCbCr coded as JPEG must go to the JPEG reader and not
    // to ycbcrStrips, which expects blocks of plain samples.
    if (d_.compression == COMPRESSION_JPEG) return jpegStreams();
    if (d_.photometric == PHOTOMETRIC_YCBCR) return ycbcrStrips();
    TIFFRowConverter converter(tif_, d_);
    if (!converter.Ready()) return refuse("a palette without its colour map");
    // Holds one row, overwritten by the next, so whoever takes the rows must be done with one
    // before returning.
    out_.resize(size_t(width_) * size_t(converter.PixelBytes()));
    if (!d_.tile.isEmpty()) return tiles(converter);
    // Strips too large to hold whole are read by the row. Separate planes cannot go that way, as a
    // scanline would bring one plane where the converter needs them together.
    if (d_.planarConfig == PLANARCONFIG_CONTIG && d_.strips.largestDecoded > kTIFFWholeStripBytes)
        return scanlines(converter);
    return strips(converter);
}

void TIFFPixels::setUnits() {
    // Has to come before `tif_` decodes anything: TIFFUndoPredictor judges by the field this sets.
    TIFFTakeOverPredictor(tif_, d_);
    perUnit_ = TIFFBandsPerUnit(d_);
    bandBytes_ = TIFFBandBytes(d_);
    // Rounded up, so that a last unit partly filled is counted: 10 bands at 4 to a unit are 3
    // units.
    const qint64 bytes = TIFFUnitBytes(d_), units = (TIFFBandCount(d_) + perUnit_ - 1) / perUnit_;
    const qint64 fileBytes = source_->Size();
    if (TIFFDecodedAhead(d_)) {
        const qint64 work = SaturatedProduct(TIFFPixelsWork(d_, fileBytes), kCeilingBlocksPerPhotoBlock);
        const TIFFDirectory& d = d_;
        // The threads read `order_` through this pointer and the directory by reference. So
        // `order_` must be filled before setUnits is called and left alone afterwards; being
        // declared before `ahead_`, it also outlives it.
        const quint32* order = order_.empty() ? nullptr : order_.data();
        ahead_ = std::make_unique<TIFFStripsAhead>(units, bytes, TIFFDecodingThreads(), work, source_, d_,
                                                   TIFFAllocation(d_),
                                                   [fileBytes, &d, order](TIFF* tif, qint64 unit, uchar* into) {
                                                       return decodeUnit(tif, fileBytes, d, unit, into, order);
                                                   });
        if (ahead_->Threads() > 0) return;
        ahead_.reset(); // not one thread would start: decoded here, as a small picture's
    }
    unitBuffer_.resize(size_t(bytes));
}

// Bands must be asked for in rising order, because units decoded ahead come in turn and cannot be
// asked for by number. Bands of the unit at hand cost no decoding: with 4 to a unit, band 6 is the
// third of unit 1, two bands into its buffer. The pointer holds only until a band of another unit
// is asked for.
const uchar* TIFFPixels::band(qint64 b) {
    WorkQueue::Stepped(WorkStep::TIFFStrip);
    if (stop_ && stop_()) {
        stopped_ = true;
        return nullptr;
    }
    const qint64 u = b / perUnit_;
    if (u != unitAt_) {
        unit_ = unit(u);
        if (!unit_) return nullptr;
        unitAt_ = u;
    }
    return unit_ + (b - u * perUnit_) * bandBytes_;
}

const uchar* TIFFPixels::unit(qint64 u) {
    if (!goOn()) return nullptr;
    if (ahead_) {
        // Takes the next unit in turn without naming `u`; goOn is passed along so that a stop or a
        // passed ceiling can be noticed here too.
        const uchar* made = ahead_->Next([this] { return goOn(); });
        // Noted before the refusal below, whose goOn then finds the flag set and gives no warning;
        // ReadTIFF reports a passed ceiling itself.
        if (!made && ahead_->Passed()) passed_ = true;
        if (!made && ahead_->Refused()) refuse(ahead_->Refused());
        return made;
    }
    if (const char* why = decodeUnit(tif_, source_->Size(), d_, u, unitBuffer_.data(),
                                     order_.empty() ? nullptr : order_.data())) {
        refuse(why);
        return nullptr;
    }
    return unitBuffer_.data();
}

// With samples together, the planes point at the first pixel's samples and `step` leads to the
// next pixel: in 16-bit RGB with rows of 600 bytes, the third sample of row 2 starts at byte 1204.
// Samples past the pointers set here are stepped over. With planes apart, each pointer is the same
// row in its own plane.
TIFFSampleRow TIFFPixels::sampleRow(const uchar* buffer, qint64 r, qint64 rowBytes, qint64 planeBytes) const {
    TIFFSampleRow row;
    if (d_.planarConfig == PLANARCONFIG_CONTIG) {
        row.step = d_.samplesPerPixel;
        for (int c = 0; c < kMostColourSamples + 1 && c < d_.samplesPerPixel; ++c)
            row.planes[c] = buffer + r * rowBytes + c * bytesPerSample();
    } else {
        for (int p = 0; p < TIFFPlanesRead(d_); ++p)
            row.planes[p] = buffer + p * planeBytes + r * rowBytes;
    }
    return row;
}

bool TIFFPixels::strips(TIFFRowConverter& converter) {
    const qint64 stripBytes = d_.strips.largestDecoded;
    const qint64 rowBytes = qint64(std::min<uint64_t>(TIFFScanlineSize64(tif_), kSaturatedCount));
    const int rps = d_.rowsPerStrip;
    if (inFileOrder_ && d_.planarConfig == PLANARCONFIG_CONTIG) {
        // Each strip where libtiff places it, the first in the file first: read a window of
        // the file at a time, as strips stored in order are.
        std::vector<std::pair<uint64_t, quint32>> places(size_t(TIFFBandCount(d_)));
        for (size_t s = 0; s < places.size(); ++s)
            places[s] = {TIFFGetStrileOffset(tif_, uint32_t(s)), quint32(s)};
        // Pairs sort by offset, then by strip number: offsets 900, 100 and 500 give the order 1,
        // 2, 0.
        std::sort(places.begin(), places.end());
        order_.resize(places.size());
        for (size_t k = 0; k < places.size(); ++k)
            order_[k] = places[k].second;
    }
    setUnits();
    for (qint64 k = 0; k < TIFFBandCount(d_); ++k) {
        const uchar* strip = band(k);
        if (!strip) return false;
        // Band `k` is the k-th strip decoded, not the k-th from the top. With the order 1, 2, 0
        // and 16 rows to a strip, the first rows handed on start at row 16, so a receiver must go
        // by the row number it is given.
        const qint64 s = order_.empty() ? k : qint64(order_[size_t(k)]);
        const int top = int(s * rps), rows = std::min(rps, height_ - top);
        for (int r = 0; r < rows; ++r) {
            converter.Convert(sampleRow(strip, r, rowBytes, stripBytes), width_, out_.data());
            handOn(top + r, out_.data());
        }
    }
    return true;
}

bool TIFFPixels::scanlines(TIFFRowConverter& converter) {
    std::vector<uchar> line(size_t(std::min<uint64_t>(TIFFScanlineSize64(tif_), kSaturatedCount)));
    for (int y = 0; y < height_; ++y) {
        if (!goOn()) return false;
        // Counted once for each strip begun, as band counts a strip decoded whole.
        if (y % d_.rowsPerStrip == 0) WorkQueue::Stepped(WorkStep::TIFFStrip);
        // Rows are asked for from the top down, the order in which a compressed strip decodes
        // without starting over.
        if (TIFFReadScanline(tif_, line.data(), uint32_t(y), 0) < 0)
            return refuse("libtiff cannot decode a row");
        converter.Convert(sampleRow(line.data(), 0, 0, 0), width_, out_.data());
        handOn(y, out_.data());
    }
    return true;
}

bool TIFFPixels::tiles(TIFFRowConverter& converter) {
    const qint64 planes = TIFFPlanesRead(d_), tileBytes = d_.strips.largestDecoded,
                 across = TIFFTilesAcross(d_);
    const qint64 rowBytes = qint64(std::min<uint64_t>(TIFFTileRowSize64(tif_), kSaturatedCount));
    const int tw = d_.tile.width(), th = d_.tile.height();
    setUnits();
    // `u` counts rows of tiles, which are the bands here.
    for (int top = 0, u = 0; top < height_; top += th, ++u) {
        // A row of tiles, each tile's planes together.
        const uchar* tilesRow = band(u);
        if (!tilesRow) return false;
        for (int r = 0; r < th && top + r < height_; ++r) {
            for (qint64 t = 0; t < across; ++t) {
                // The last tile may reach past the picture: at a width of 1000 with tiles of 256,
                // the fourth starts at 768 and gives 232 pixels. Its rows still lie `rowBytes`
                // apart, so only the count shrinks.
                const int left = int(t * tw), count = std::min(tw, width_ - left);
                converter.Convert(sampleRow(tilesRow + t * planes * tileBytes, r, rowBytes, tileBytes), count,
                                  out_.data() + size_t(left) * size_t(converter.PixelBytes()));
            }
            handOn(top + r, out_.data());
        }
    }
    return true;
}

bool TIFFPixels::ycbcrStrips() {
    float *luma = nullptr, *reference = nullptr;
    // Where the file does not give these fields, libtiff supplies its defaults.
    TIFFGetFieldDefaulted(tif_, TIFFTAG_YCBCRCOEFFICIENTS, &luma);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_REFERENCEBLACKWHITE, &reference);
    // Not-a-number fails both comparisons, so it is refused along with values too large for the
    // conversion's integers. The second luma coefficient is tested for zero below because the
    // conversion divides by it.
    const auto inRange = [](float f) { return f > float(-0x7FFFFFFF + 128) && f < float(0x7FFFFFFF); };
    if (!luma || !reference || !std::isfinite(luma[0]) || !std::isfinite(luma[1]) ||
        !std::isfinite(luma[2]) || luma[1] == 0 || !std::all_of(reference, reference + 6, inRange))
        return refuse("YCbCr coefficients libtiff would not convert");
    // The tables follow the conversion's own fields, as libtiff lays them out.
    const size_t head = (sizeof(TIFFYCbCrToRGB) + sizeof(long) - 1) / sizeof(long) * sizeof(long);
    // TIFFYCbCrToRGBInit allocates nothing: it writes its tables straight after the structure, so
    // the buffer must have room for them all. Elements of `long` keep it aligned, and the size is
    // rounded up to whole ones.
    std::vector<long> tables((head + 4 * 256 * sizeof(TIFFRGBValue) + 2 * 256 * sizeof(int) +
                              3 * 256 * sizeof(int32_t) + sizeof(long) - 1) /
                             sizeof(long));
    auto* conversion = reinterpret_cast<TIFFYCbCrToRGB*>(tables.data());
    if (TIFFYCbCrToRGBInit(conversion, luma, reference) < 0) return refuse("YCbCr libtiff would not convert");
    const int h = d_.subsampling.width(), v = d_.subsampling.height(), rps = d_.rowsPerStrip;
    // With 2 x 2 subsampling a block is 6 bytes, four luma and two chroma; a width of 5 takes 3
    // blocks, or 18 bytes for each two rows of picture.
    const qint64 unitBytes = h * v + 2, units = (width_ + h - 1) / h, stripBytes = d_.strips.largestDecoded;
    std::vector<QRgb> rows(size_t(width_) * size_t(v));
    const qint64 count = TIFFBandCount(d_);
    setUnits();
    for (qint64 s = 0; s < count; ++s) {
        const uchar* strip = band(s);
        if (!strip) return false;
        const int top = int(s * rps), stripRows = std::min(rps, height_ - top);
        for (int unitTop = 0; unitTop < stripRows; unitTop += v) {
            const uchar* block = strip + qint64(unitTop / v) * units * unitBytes;
            // Asked for each row of blocks before any of it is read, as the blocks' size is worked
            // out here and not taken from libtiff.
            if (block + units * unitBytes > strip + stripBytes)
                return refuse("YCbCr blocks beyond their strip");
            for (qint64 u = 0; u < units; ++u, block += unitBytes)
                for (int j = 0; j < v; ++j)
                    for (int i = 0; i < h && u * h + i < width_; ++i) {
                        uint32_t r = 0, g = 0, b = 0;
                        TIFFYCbCrtoRGB(conversion, block[j * h + i], block[h * v], block[h * v + 1], &r, &g,
                                       &b);
                        rows[size_t(j) * size_t(width_) + size_t(u * h + i)] = qRgb(int(r), int(g), int(b));
                    }
            // A strip of 3 rows with blocks 2 high has a second row of blocks of which only the
            // upper half is handed on.
            for (int j = 0; j < v && unitTop + j < stripRows; ++j)
                handOn(top + unitTop + j,
                       reinterpret_cast<const uchar*>(rows.data() + size_t(j) * size_t(width_)));
        }
    }
    return true;
}

bool ReadTIFF(const std::shared_ptr<const TIFFSource>& source, const TIFFDirectory& charged, bool (*stop)(),
              const TIFFRows& rows, bool inFileOrder) {
    if (const TIFFReadObserver observer = tiffReadObserver) observer();
    const TIFFRoad road = TIFFRoadOf(charged);
    if (!source || (road != TIFFRoad::Rows && road != TIFFRoad::RGBA)) return false;
    TIFFSourceDevice device(source);
    const TIFFFile file(device, TIFFAllocation(charged));
    TIFF* tif = file.Handle();
    // A handle that failed to open becomes an empty form, so the test below stops there and never
    // walks the strips of a null handle.
    const std::optional<TIFFForm> form = tif && !file.Failed() ? ReadTIFFForm(tif) : std::nullopt;
    // The file read now is the one charged: its form, and its strips walked again (a file of the
    // same form saved over it since it was charged may hold others). Its JPEG streams are
    // charged again as they come (jpegStreams).
    if (!form || *form != static_cast<const TIFFForm&>(charged) ||
        WalkTIFFStrips(tif, source->Size(), charged.compression) != charged.strips) {
        // Reads of the file fail after a stop or a passed ceiling, which can make the directory
        // look different, so no warning is given then.
        if (!(stop && stop()) && !DecodingCeiling::Passed())
            qWarning("TIFF: its directory is not the one it was charged for; refused");
        return false;
    }
    // Declared after the device and the file, so it goes first, along with any threads still
    // decoding for it.
    TIFFPixels pixels(source, device, tif, charged, stop, rows, inFileOrder);
    const bool read = pixels.Read();
    if (pixels.Passed()) qWarning("TIFF: its decoding takes far more than it was charged; refused");
    // False may come after rows were already handed on, so the caller must not take what it
    // received for a whole picture.
    return read && !pixels.Stopped() && !pixels.Passed();
}

} // namespace fw
