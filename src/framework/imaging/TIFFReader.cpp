#include "framework/imaging/TIFFReader.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/CMYKInks.h"
#include "framework/imaging/ColourProfile.h"
#include "framework/imaging/DecodingCeiling.h"
#include "framework/imaging/JPEGReader.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/PictureWork.h"
#include "framework/imaging/SaturatingArithmetic.h"
#include "framework/imaging/TIFFFile.h"
#include "framework/imaging/TIFFJPEGStreams.h"
#include "framework/imaging/TIFFSamples.h"
#include "framework/imaging/TIFFSource.h"
#include "framework/imaging/TIFFStripsAhead.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <optional>
#include <tiffio.h>
#include <vector>

#include <jpeglib.h>

namespace fw {

namespace {

// A strip decoding to more than this is read a row at a time, libtiff holding its coded bytes
// only (a writer may put a whole picture in one strip).
constexpr qint64 kWholeStripBytes = 16 << 20;
// What libtiff holds of its own while it reads, beside a strip's coded bytes: its directory,
// a codec's state (zlib's window, LZW's table, libdeflate's), the colour conversion's tables;
// and the window of the file read at once (TIFFSourceDevice).
constexpr qint64 kTIFFLibraryState = (1 << 20) + TIFFSourceDevice::kWindowBytes;

std::atomic<TIFFReadObserver> tiffReadObserver{nullptr};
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
    return libraryReads(form) ? TIFFRoad::Library : TIFFRoad::None;
}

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

void SetTIFFDecodedAheadFromForTests(qint64 bytes) {
    decodedAheadFrom = bytes;
}

namespace {

// The planes of samples a row is read from: of each pixel's samples together, one; of samples
// in planes, the colours' and an alpha's.
int planesRead(const TIFFForm& form) {
    if (form.planarConfig == PLANARCONFIG_CONTIG) return 1;
    const int colours = TIFFColourSamples(form.photometric);
    return std::min(form.samplesPerPixel, colours + (form.samplesPerPixel > colours ? 1 : 0));
}

qint64 tilesAcross(const TIFFForm& form) {
    return form.tile.isEmpty() ? 1 : (qint64(form.size.width()) + form.tile.width() - 1) / form.tile.width();
}

// Whether its strips are read a row at a time (TIFFReader.h's road of rows, each pixel's samples
// together, strips too large to be decoded whole).
bool readByRows(const TIFFDirectory& d) {
    return d.tile.isEmpty() && d.planarConfig == PLANARCONFIG_CONTIG && d.photometric != PHOTOMETRIC_YCBCR &&
           d.strips.largestDecoded > kWholeStripBytes;
}

// Its strips or tiles are decoded in bands (a strip of each plane, a row of tiles of each), and
// handed between threads in units of as many bands as hold kUnitBytes (one at the least): a
// hand-off, the ceiling's asking for the thread's CPU time, cost a few system calls, more than
// decoding a strip of one short row does.
constexpr qint64 kUnitBytes = 256 << 10;

int bandRows(const TIFFForm& form) {
    return form.tile.isEmpty() ? form.rowsPerStrip : form.tile.height();
}

qint64 bandCount(const TIFFForm& form) {
    return (qint64(form.size.height()) + bandRows(form) - 1) / bandRows(form);
}

// What a band holds decoded.
qint64 bandBytesOf(const TIFFDirectory& d) {
    return SaturatedProduct(SaturatedProduct(d.strips.largestDecoded, planesRead(d)), tilesAcross(d));
}

qint64 bandsPerUnit(const TIFFDirectory& d) {
    return std::clamp<qint64>(kUnitBytes / std::max<qint64>(bandBytesOf(d), 1), 1, bandCount(d));
}

// What a unit of its decoding holds.
qint64 unitBytesOf(const TIFFDirectory& d) {
    return SaturatedProduct(bandBytesOf(d), bandsPerUnit(d));
}

// Whether its strips or tiles are decoded ahead on threads of their own (TIFFStripsAhead.h):
// decoded by libtiff into units, a picture of more than 32 MB of samples on more than one
// core, its bands no more than 8 MB each.
bool decodedAhead(const TIFFDirectory& d) {
    return TIFFRoadOf(d) == TIFFRoad::Rows && d.compression != COMPRESSION_JPEG && !readByRows(d) &&
           TIFFDecodingThreads() > 1 && d.strips.decodedBytes > decodedAheadFrom &&
           bandBytesOf(d) <= (8 << 20);
}

// Decodes strip or tile `index` (a tile when `tile`) of the TIFF libtiff reads on `tif` into
// `into`, `bytes` of it: why it refuses the file, or null. The file is the one charged: no strip
// holds more than its directory's walk found.
const char* decodeStrile(TIFF* tif, qint64 fileBytes, const TIFFDirectory& d, quint32 index, bool tile,
                         qint64 bytes, uchar* into) {
    int offsetError = 0, countError = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, index, &offsetError);
    const uint64_t count = TIFFGetStrileByteCountWithErr(tif, index, &countError);
    uint64_t coded = offset < uint64_t(fileBytes) ? std::min(count, uint64_t(fileBytes) - offset) : 0;
    if (d.compression == COMPRESSION_NONE) coded = std::min(coded, uint64_t(bytes));
    if (offsetError || countError || coded > uint64_t(d.strips.largestCoded))
        return "a strip other than its directory told";
    const tmsize_t made = tile ? TIFFReadEncodedTile(tif, index, into, tmsize_t(bytes))
                               : TIFFReadEncodedStrip(tif, index, into, tmsize_t(bytes));
    if (made < 0) return "libtiff cannot decode a strip";
    TIFFUndoPredictor(tif, d, tile, into, made);
    if (made < bytes) std::memset(into + made, 0, size_t(bytes - made));
    return nullptr;
}

// Decodes unit `unit` of the TIFF libtiff reads on `tif` into `into`: its bands one after the
// other, each its strips of each plane, or its tiles left to right, each tile's planes together.
const char* decodeUnit(TIFF* tif, qint64 fileBytes, const TIFFDirectory& d, qint64 unit, uchar* into) {
    const qint64 per = bandsPerUnit(d), bands = bandCount(d), bandBytes = bandBytesOf(d);
    const qint64 planes = planesRead(d), across = tilesAcross(d), piece = d.strips.largestDecoded;
    const bool tiled = !d.tile.isEmpty();
    for (qint64 b = unit * per; b < std::min(bands, (unit + 1) * per); ++b) {
        uchar* band = into + (b - unit * per) * bandBytes;
        for (qint64 t = 0; t < across; ++t)
            for (qint64 p = 0; p < planes; ++p) {
                const quint32 index = tiled ? TIFFComputeTile(tif, uint32_t(t * d.tile.width()),
                                                              uint32_t(b * d.tile.height()), 0, uint16_t(p))
                                            : quint32(p * bands + b);
                if (const char* why =
                        decodeStrile(tif, fileBytes, d, index, tiled, piece, band + (t * planes + p) * piece))
                    return why;
            }
    }
    return nullptr;
}

} // namespace

namespace {

// What libtiff may take at once, as the reading was charged for it: a strip's coded bytes, what
// it decodes of a strip for its own conversion.
qint64 allocationOf(const TIFFDirectory& d) {
    return std::clamp(TIFFReadingBytes(d), kMaxTIFFAllocation, qint64(1) << 31);
}

} // namespace

qint64 TIFFReadingBytes(const TIFFDirectory& d) {
    const qint64 width = d.size.width();
    const TIFFStrips& s = d.strips;
    // The converted row, a CMYK row of inks, what libtiff holds of its own and the coded bytes
    // of a strip.
    qint64 bytes = SaturatedSum(SaturatedProduct(width, 12), SaturatedSum(kTIFFLibraryState, s.largestCoded));
    const bool tiled = !d.tile.isEmpty();
    const qint64 tilePixels = tiled ? SaturatedProduct(d.tile.width(), d.tile.height()) : 0;
    const qint64 bandOfTiles = SaturatedProduct(tilesAcross(d), tilePixels);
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
        if (!decodedAhead(d)) return SaturatedSum(bytes, unitBytesOf(d));
        return SaturatedSum(bytes,
                            SaturatedProduct(TIFFDecodingThreads(),
                                             SaturatedSum(SaturatedProduct(2, unitBytesOf(d)),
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

namespace {

// The picture's rows read from libtiff, as TIFFReader.h tells.
class TIFFPixels {
public:
    TIFFPixels(const std::shared_ptr<const TIFFSource>& source, QIODevice& device, TIFF* tif,
               const TIFFDirectory& charged, bool (*stop)(), const TIFFRows& rows)
        : source_(source), device_(device), tif_(tif), d_(charged), stop_(stop), rows_(rows),
          width_(charged.size.width()), height_(charged.size.height()) {}

    bool Read() {
        if (TIFFRoadOf(d_) == TIFFRoad::RGBA) {
            // LogLuv's codec made to hand on 8-bit RGB, which libtiff's conversion takes (as
            // its reader of RGBA sets it, but after it would have refused floats).
            if (d_.photometric == PHOTOMETRIC_LOGLUV || d_.photometric == PHOTOMETRIC_LOGL)
                TIFFSetField(tif_, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT);
            return d_.tile.isEmpty() ? rgbaStrips() : rgbaTiles();
        }
        if (d_.compression == COMPRESSION_JPEG) return jpegStreams();
        if (d_.photometric == PHOTOMETRIC_YCBCR) return ycbcrStrips();
        TIFFRowConverter converter(tif_, d_);
        if (!converter.Ready()) return refuse("a palette without its colour map");
        out_.resize(size_t(width_) * size_t(converter.PixelBytes()));
        if (!d_.tile.isEmpty()) return tiles(converter);
        if (d_.planarConfig == PLANARCONFIG_CONTIG && d_.strips.largestDecoded > kWholeStripBytes)
            return scanlines(converter);
        return strips(converter);
    }

    // Why the reading stopped: its work dropped (nothing to say), its ceiling passed.
    bool Stopped() const { return stopped_; }
    bool Passed() const { return passed_; }

private:
    // Whether the reading goes on: not once its work is dropped or its ceiling passed.
    bool goOn() {
        if (stop_ && stop_()) stopped_ = true;
        if (DecodingCeiling::Passed()) passed_ = true;
        return !stopped_ && !passed_;
    }

    // Refuses the file, saying why, unless the failure is the stop's or the ceiling's (whose
    // reads of the file fail).
    bool refuse(const char* why) {
        if (goOn()) qWarning("TIFF: %s; refused", why);
        return false;
    }

    bool handOn(int y, const uchar* row) {
        rows_(y, row);
        return true;
    }

    // Sets the reading's units up (TIFFReader.cpp's bands, several to a unit): decoded here as
    // each is asked for, or ahead on threads of their own for a large picture, each thread under
    // a ceiling for its share of the work.
    void setUnits() {
        TIFFTakeOverPredictor(tif_, d_);
        perUnit_ = bandsPerUnit(d_);
        bandBytes_ = bandBytesOf(d_);
        const qint64 bytes = unitBytesOf(d_), units = (bandCount(d_) + perUnit_ - 1) / perUnit_;
        const qint64 fileBytes = source_->Size();
        if (decodedAhead(d_)) {
            const int threads = TIFFDecodingThreads();
            const qint64 work =
                SaturatedProduct(TIFFPixelsWork(d_, fileBytes), kCeilingBlocksPerPhotoBlock) / threads;
            const TIFFDirectory& d = d_;
            ahead_ =
                std::make_unique<TIFFStripsAhead>(units, bytes, threads, work, source_, d_, allocationOf(d_),
                                                  [fileBytes, &d](TIFF* tif, qint64 unit, uchar* into) {
                                                      return decodeUnit(tif, fileBytes, d, unit, into);
                                                  });
            return;
        }
        unitBuffer_.resize(size_t(bytes));
    }

    // Band `b`'s buffer, decoded (a strip of each plane, a row of tiles of each); null once the
    // file is refused or the reading stopped, which is asked at every band.
    const uchar* band(qint64 b) {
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

    // Unit `u`'s buffer, decoded; null once the file is refused or the reading stopped.
    const uchar* unit(qint64 u) {
        if (!goOn()) return nullptr;
        if (ahead_) {
            const uchar* made = ahead_->Next([this] { return goOn(); });
            if (!made && ahead_->Passed()) passed_ = true;
            if (!made && ahead_->Refused()) refuse(ahead_->Refused());
            return made;
        }
        if (const char* why = decodeUnit(tif_, source_->Size(), d_, u, unitBuffer_.data())) {
            refuse(why);
            return nullptr;
        }
        return unitBuffer_.data();
    }

    int bytesPerSample() const { return d_.bitsPerSample / 8; }

    // The row `r` of a buffer of rows of `rowBytes` each pixel's samples together, or of
    // planes of rows of `planeRowBytes` `planeBytes` apart.
    TIFFSampleRow sampleRow(const uchar* buffer, qint64 r, qint64 rowBytes, qint64 planeBytes) const {
        TIFFSampleRow row;
        if (d_.planarConfig == PLANARCONFIG_CONTIG) {
            row.step = d_.samplesPerPixel;
            for (int c = 0; c < kMostColourSamples + 1 && c < d_.samplesPerPixel; ++c)
                row.planes[c] = buffer + r * rowBytes + c * bytesPerSample();
        } else {
            for (int p = 0; p < planesRead(d_); ++p)
                row.planes[p] = buffer + p * planeBytes + r * rowBytes;
        }
        return row;
    }

    bool strips(TIFFRowConverter& converter) {
        const qint64 stripBytes = d_.strips.largestDecoded;
        const qint64 rowBytes = qint64(std::min<uint64_t>(TIFFScanlineSize64(tif_), kSaturatedCount));
        const int rps = d_.rowsPerStrip;
        setUnits();
        for (qint64 s = 0; s < bandCount(d_); ++s) {
            const uchar* strip = band(s);
            if (!strip) return false;
            const int top = int(s * rps), rows = std::min(rps, height_ - top);
            for (int r = 0; r < rows; ++r) {
                converter.Convert(sampleRow(strip, r, rowBytes, stripBytes), width_, out_.data());
                handOn(top + r, out_.data());
            }
        }
        return true;
    }

    bool scanlines(TIFFRowConverter& converter) {
        std::vector<uchar> line(size_t(std::min<uint64_t>(TIFFScanlineSize64(tif_), kSaturatedCount)));
        for (int y = 0; y < height_; ++y) {
            if (!goOn()) return false;
            if (y % d_.rowsPerStrip == 0) WorkQueue::Stepped(WorkStep::TIFFStrip);
            if (TIFFReadScanline(tif_, line.data(), uint32_t(y), 0) < 0)
                return refuse("libtiff cannot decode a row");
            converter.Convert(sampleRow(line.data(), 0, 0, 0), width_, out_.data());
            handOn(y, out_.data());
        }
        return true;
    }

    bool tiles(TIFFRowConverter& converter) {
        const qint64 planes = planesRead(d_), tileBytes = d_.strips.largestDecoded, across = tilesAcross(d_);
        const qint64 rowBytes = qint64(std::min<uint64_t>(TIFFTileRowSize64(tif_), kSaturatedCount));
        const int tw = d_.tile.width(), th = d_.tile.height();
        setUnits();
        for (int top = 0, u = 0; top < height_; top += th, ++u) {
            // A row of tiles, each tile's planes together.
            const uchar* tilesRow = band(u);
            if (!tilesRow) return false;
            for (int r = 0; r < th && top + r < height_; ++r) {
                for (qint64 t = 0; t < across; ++t) {
                    const int left = int(t * tw), count = std::min(tw, width_ - left);
                    converter.Convert(sampleRow(tilesRow + t * planes * tileBytes, r, rowBytes, tileBytes),
                                      count, out_.data() + size_t(left) * size_t(converter.PixelBytes()));
                }
                handOn(top + r, out_.data());
            }
        }
        return true;
    }

    // YCbCr not coded as JPEG, in strips: its blocks of h x v luma samples, each followed by
    // its two chroma samples, made RGB as libtiff's own conversion makes them.
    bool ycbcrStrips() {
        float *luma = nullptr, *reference = nullptr;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_YCBCRCOEFFICIENTS, &luma);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_REFERENCEBLACKWHITE, &reference);
        const auto inRange = [](float f) { return f > float(-0x7FFFFFFF + 128) && f < float(0x7FFFFFFF); };
        if (!luma || !reference || !std::isfinite(luma[0]) || !std::isfinite(luma[1]) ||
            !std::isfinite(luma[2]) || luma[1] == 0 || !std::all_of(reference, reference + 6, inRange))
            return refuse("YCbCr coefficients libtiff would not convert");
        // The tables follow the conversion's own fields, as libtiff lays them out.
        const size_t head = (sizeof(TIFFYCbCrToRGB) + sizeof(long) - 1) / sizeof(long) * sizeof(long);
        std::vector<long> tables((head + 4 * 256 * sizeof(TIFFRGBValue) + 2 * 256 * sizeof(int) +
                                  3 * 256 * sizeof(int32_t) + sizeof(long) - 1) /
                                 sizeof(long));
        auto* conversion = reinterpret_cast<TIFFYCbCrToRGB*>(tables.data());
        if (TIFFYCbCrToRGBInit(conversion, luma, reference) < 0)
            return refuse("YCbCr libtiff would not convert");
        const int h = d_.subsampling.width(), v = d_.subsampling.height(), rps = d_.rowsPerStrip;
        const qint64 unitBytes = h * v + 2, units = (width_ + h - 1) / h,
                     stripBytes = d_.strips.largestDecoded;
        std::vector<QRgb> rows(size_t(width_) * size_t(v));
        const qint64 count = bandCount(d_);
        setUnits();
        for (qint64 s = 0; s < count; ++s) {
            const uchar* strip = band(s);
            if (!strip) return false;
            const int top = int(s * rps), stripRows = std::min(rps, height_ - top);
            for (int unitTop = 0; unitTop < stripRows; unitTop += v) {
                const uchar* block = strip + qint64(unitTop / v) * units * unitBytes;
                if (block + units * unitBytes > strip + stripBytes)
                    return refuse("YCbCr blocks beyond their strip");
                for (qint64 u = 0; u < units; ++u, block += unitBytes)
                    for (int j = 0; j < v; ++j)
                        for (int i = 0; i < h && u * h + i < width_; ++i) {
                            uint32_t r = 0, g = 0, b = 0;
                            TIFFYCbCrtoRGB(conversion, block[j * h + i], block[h * v], block[h * v + 1], &r,
                                           &g, &b);
                            rows[size_t(j) * size_t(width_) + size_t(u * h + i)] =
                                qRgb(int(r), int(g), int(b));
                        }
                for (int j = 0; j < v && unitTop + j < stripRows; ++j)
                    handOn(top + unitTop + j,
                           reinterpret_cast<const uchar*>(rows.data() + size_t(j) * size_t(width_)));
            }
        }
        return true;
    }

    // Strips or tiles of JPEG, each decoded by the JPEG reader from where libtiff places it,
    // after the directory's tables, charged again as the directory's reading charged it.
    bool jpegStreams() {
        uint32_t tablesBytes = 0;
        void* tables = nullptr;
        QByteArray given;
        if (TIFFGetField(tif_, TIFFTAG_JPEGTABLES, &tablesBytes, &tables) == 1 && tables)
            given = QByteArray(static_cast<const char*>(tables), qsizetype(tablesBytes));
        const std::optional<QByteArray> head = TIFFJPEGHead(given);
        if (!head) return refuse("JPEG tables other than charged");
        JPEGComponents told;
        told.colourSpace = d_.photometric == PHOTOMETRIC_YCBCR       ? JCS_YCbCr
                           : d_.photometric == PHOTOMETRIC_RGB       ? JCS_RGB
                           : d_.photometric == PHOTOMETRIC_SEPARATED ? JCS_CMYK
                                                                     : JCS_GRAYSCALE;
        if (d_.photometric == PHOTOMETRIC_SEPARATED) told.inksProfile = SoundProfile(d_.profile);
        EmbeddedJPEGs charge;
        const bool tiled = !d_.tile.isEmpty();
        const int segmentWidth = tiled ? d_.tile.width() : width_;
        const int segmentHeight = tiled ? d_.tile.height() : d_.rowsPerStrip;
        const qint64 across = tilesAcross(d_);
        std::vector<QRgb> band(tiled ? size_t(width_) * size_t(segmentHeight) : 0);
        // One stream, of the segment at (left, top), its rows handed on or into the band.
        const auto stream = [&](uint32_t index, int left, int top) {
            if (!goOn()) return false;
            int offsetError = 0, countError = 0;
            const TIFFStreamPlace place{TIFFGetStrileOffsetWithErr(tif_, index, &offsetError),
                                        TIFFGetStrileByteCountWithErr(tif_, index, &countError)};
            const std::unique_ptr<QIODevice> device =
                offsetError || countError ? nullptr : OpenTIFFJPEGStream(device_, *head, place);
            if (!device) return refuse("a JPEG strip that is no JPEG stream");
            const JPEGHeader header = ReadJPEGHeader(*device);
            // Each stream charged again, all of them within what they were charged together.
            if (charge.Charge(header) != EmbeddedJPEGs::Verdict::Charged || charge.Work() > d_.jpeg.Work() ||
                JPEGLibraryBytes(header, 1) > d_.jpeg.LibraryBytes())
                return refuse("a JPEG strip other than charged");
            const int rows = std::min(segmentHeight, height_ - top),
                      count = std::min(segmentWidth, width_ - left);
            if (header.size.width() < count || header.size.height() < rows)
                return refuse("a JPEG strip smaller than its place in the picture");
            WorkQueue::Stepped(WorkStep::TIFFStrip);
            const QImage read =
                device->seek(0)
                    ? ReadJPEG(
                          *device, 1, header, stop_,
                          [&](int y, const QRgb* row) {
                              if (y >= rows) return;
                              if (!tiled)
                                  handOn(top + y, reinterpret_cast<const uchar*>(row));
                              else
                                  std::copy(row, row + count, band.data() + size_t(y) * width_ + left);
                          },
                          &told)
                    : QImage();
            if (read.isNull()) {
                goOn();
                return refuse("the JPEG reader cannot decode a strip");
            }
            return true;
        };
        for (int top = 0; top < height_; top += segmentHeight) {
            if (!tiled) {
                if (!stream(uint32_t(top / segmentHeight), 0, top)) return false;
                continue;
            }
            for (qint64 t = 0; t < across; ++t)
                if (!stream(TIFFComputeTile(tif_, uint32_t(t * segmentWidth), uint32_t(top), 0, 0),
                            int(t * segmentWidth), top))
                    return false;
            for (int r = 0; r < segmentHeight && top + r < height_; ++r)
                handOn(top + r, reinterpret_cast<const uchar*>(band.data() + size_t(r) * width_));
        }
        return true;
    }

    // libtiff's 32-bit RGBA (red in the low byte), from the bottom of what it read up.
    static QRgb rgbaPixel(uint32_t p) { return qRgb(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p))); }

    bool rgbaStrips() {
        const int rps = d_.rowsPerStrip;
        std::vector<uint32_t> raster(size_t(width_) * size_t(rps));
        std::vector<QRgb> row(static_cast<size_t>(width_));
        for (int top = 0; top < height_; top += rps) {
            if (!goOn()) return false;
            WorkQueue::Stepped(WorkStep::TIFFStrip);
            if (!TIFFReadRGBAStripExt(tif_, uint32_t(top), raster.data(), 1))
                return refuse("libtiff cannot convert a strip");
            const int rows = std::min(rps, height_ - top);
            for (int r = 0; r < rows; ++r) {
                const uint32_t* from = raster.data() + size_t(rows - 1 - r) * size_t(width_);
                std::transform(from, from + width_, row.begin(), rgbaPixel);
                handOn(top + r, reinterpret_cast<const uchar*>(row.data()));
            }
        }
        return true;
    }

    bool rgbaTiles() {
        const int tw = d_.tile.width(), th = d_.tile.height();
        std::vector<uint32_t> raster(size_t(tw) * size_t(th));
        std::vector<QRgb> band(size_t(width_) * size_t(th));
        for (int top = 0; top < height_; top += th) {
            for (int left = 0; left < width_; left += tw) {
                if (!goOn()) return false;
                WorkQueue::Stepped(WorkStep::TIFFStrip);
                if (!TIFFReadRGBATileExt(tif_, uint32_t(left), uint32_t(top), raster.data(), 1))
                    return refuse("libtiff cannot convert a tile");
                const int count = std::min(tw, width_ - left);
                for (int r = 0; r < th; ++r) {
                    const uint32_t* from = raster.data() + size_t(th - 1 - r) * size_t(tw);
                    std::transform(from, from + count, band.begin() + qsizetype(r) * width_ + left,
                                   rgbaPixel);
                }
            }
            for (int r = 0; r < th && top + r < height_; ++r)
                handOn(top + r, reinterpret_cast<const uchar*>(band.data() + size_t(r) * size_t(width_)));
        }
        return true;
    }

    const std::shared_ptr<const TIFFSource>& source_;
    QIODevice& device_;
    TIFF* tif_;
    const TIFFDirectory& d_;
    bool (*stop_)();
    const TIFFRows& rows_;
    const int width_, height_;
    std::vector<uchar> out_;
    qint64 perUnit_ = 1, bandBytes_ = 0;     // bands a unit holds, and the bytes of each
    std::vector<uchar> unitBuffer_;          // a unit decoded here
    std::unique_ptr<TIFFStripsAhead> ahead_; // or ahead
    qint64 unitAt_ = -1;                     // the unit decoded, at unit_
    const uchar* unit_ = nullptr;
    bool stopped_ = false, passed_ = false;
};

} // namespace

bool ReadTIFF(const std::shared_ptr<const TIFFSource>& source, const TIFFDirectory& charged, bool (*stop)(),
              const TIFFRows& rows) {
    if (const TIFFReadObserver observer = tiffReadObserver) observer();
    const TIFFRoad road = TIFFRoadOf(charged);
    if (!source || (road != TIFFRoad::Rows && road != TIFFRoad::RGBA)) return false;
    TIFFSourceDevice device(source);
    const TIFFFile file(device, allocationOf(charged));
    TIFF* tif = file.Handle();
    const std::optional<TIFFForm> form = tif && !file.Failed() ? ReadTIFFForm(tif) : std::nullopt;
    // The file read now is the one charged: its form, and its strips walked again (a file of the
    // same form saved over it since it was charged may hold others). Its JPEG streams are
    // charged again as they come (jpegStreams).
    if (!form || *form != static_cast<const TIFFForm&>(charged) ||
        WalkTIFFStrips(tif, source->Size(), charged.compression) != charged.strips) {
        if (!(stop && stop()) && !DecodingCeiling::Passed())
            qWarning("TIFF: its directory is not the one it was charged for; refused");
        return false;
    }
    TIFFPixels pixels(source, device, tif, charged, stop, rows);
    const bool read = pixels.Read();
    if (pixels.Passed()) qWarning("TIFF: its decoding takes far more than it was charged; refused");
    return read && !pixels.Stopped() && !pixels.Passed();
}

} // namespace fw
