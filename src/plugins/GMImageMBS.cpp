#include "plugins/GMImageMBS.h"

#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/colour/CMYKInks.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "plugins/GMPictJPEGTiles.h"

#include <Magick++.h>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <omp.h>
#include <optional>
#include <string>
#include <vector>

namespace {
using namespace MagickLib;

// The formats the library keeps: the two it reads photos in (TIFF's 64-bit twin, BigTIFF,
// named apart by its signature), JPEG inside a PICT (through
// the program's own reader, GMPictJPEGTiles.h), PNG for the grid's thumbnails, and the
// plain colour an image starts as. The others go, so that
// nothing the library would guess from bytes (PostScript, PDF, drawings, scripts) has a
// reader left, and none can run an outside program.
const char* const kKeptFormats[] = {"TIFF", "TIF", "BIGTIFF", "PICT", "PCT", "JPEG", "JPG", "PNG", "XC"};

bool kept(const char* name) {
    for (const char* format : kKeptFormats)
        if (std::strcmp(name, format) == 0) return true;
    return false;
}

// Nothing started, written or fetched by the library: it reads the bytes it is given and
// writes into memory only.
MagickPassFail confirmAccess(const ConfirmAccessMode mode, const char* path, ExceptionInfo* exception) {
    if (mode == FileReadConfirmAccessMode) return MagickPass;
    ThrowException(exception, DelegateError, "access refused", path);
    return MagickFail;
}

// The library reports its progress through long reads and turns: work the program dropped
// (a photo no longer shown) stops there instead of running to its end, and so does a
// decoding that has passed its ceiling (DecodingCeiling.h).
// What a read stopped this way made is never used: the caller asks the same question.
MagickPassFail stopWhenDropped(const char*, const magick_int64_t, const magick_uint64_t, ExceptionInfo*) {
    fw::WorkQueue::Stepped(fw::WorkStep::LibraryProgress);
    return fw::WorkQueue::Dropped() || fw::DecodingCeiling::Passed() ? MagickFail : MagickPass;
}

void unregisterOtherFormats() {
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    std::vector<std::string> others;
    if (MagickInfo** formats = GetMagickInfoArray(&exception)) {
        for (MagickInfo** f = formats; *f; ++f)
            if ((*f)->name && !kept((*f)->name)) others.emplace_back((*f)->name);
        MagickFree(formats);
    }
    DestroyExceptionInfo(&exception);
    for (const std::string& name : others)
        UnregisterMagickInfo(name.c_str());
}

// Once for the process, before any image. The pictures' budget is the bound of every
// decoding: each is charged what it holds, and all together hold at most MaxBytes. The
// library's limits stand above it, so they never refuse a decoding the budget let run,
// and only stop what no header showed: one image of at most the pixels a decoding of
// MaxBytes holds, 64 Ki pixels a side, and all its images, on every thread, half as much
// again as the budget. It keeps its pixels in memory only (no cache file on disk), runs
// one thread inside each call (the callers are already a pool of threads), and never
// starts a program.
void initializeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Done on the first picture's thread, which a decoding's ceiling leaves out.
        const fw::DecodingCeiling::Aside aside;
        Magick::InitializeMagick(nullptr);
        SetMagickResourceLimit(PixelsResource, fw::Picture::MaxBytes / GMImageMBS::kBytesPerPixel);
        SetMagickResourceLimit(WidthResource, 65535);
        SetMagickResourceLimit(HeightResource, 65535);
        SetMagickResourceLimit(MemoryResource, fw::Picture::MaxBytes + fw::Picture::MaxBytes / 2);
        SetMagickResourceLimit(MapResource, 0);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ThreadsResource, 1);
        MagickSetConfirmAccessHandler(confirmAccess);
        SetMonitorHandler(stopWhenDropped);
        unregisterOtherFormats();
        RegisterPictJPEGReader();
    });
}

// Runs a call into the library; its errors (and warnings, which it also throws), and any
// other exception, a failed allocation included, become false.
template <class F> bool guarded(F&& f) {
    try {
        // OpenMP's thread count is each thread's own: the library's limit holds for the
        // thread that set it only.
        static thread_local const bool oneThread = (omp_set_num_threads(1), true);
        (void)oneThread;
        f();
        return true;
    } catch (const std::exception& e) {
        qWarning("image library: %s", e.what());
        return false;
    } catch (...) {
        qWarning("image library: unknown failure");
        return false;
    }
}
} // namespace

struct GMImageMBS::Impl {
    Magick::Image image;
};

GMImageMBS::GMImageMBS() {
    initializeOnce();
    d = std::make_unique<Impl>();
}

GMImageMBS::GMImageMBS(const GMGeometryMBS& size, const GMColorRGBMBS& color) : GMImageMBS() {
    guarded([&] {
        d->image = Magick::Image(Magick::Geometry(size.width(), size.height()),
                                 Magick::ColorRGB(color.red(), color.green(), color.blue()));
    });
}

GMImageMBS::~GMImageMBS() = default;

bool GMImageMBS::load(const QByteArray& bytes, const char* format, bool pixels) {
    if (bytes.isEmpty()) return false;
    Magick::Image read;
    if (!guarded([&] {
            read.magick(format);
            // The first picture only, as it is shown: a ping would otherwise go through
            // every directory of a TIFF, a page each, however many thousands it chains.
            read.subRange(1);
            const Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
            if (pixels)
                read.read(blob);
            else
                read.ping(blob);
        }))
        return false;
    d->image = read;
    return true;
}

bool GMImageMBS::readBlob(const QByteArray& bytes, const char* format) {
    return load(bytes, format, true);
}

bool GMImageMBS::pingBlob(const QByteArray& bytes, const char* format) {
    return load(bytes, format, false);
}

bool GMImageMBS::read(const fw::FolderItem& file, const char* format) {
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return false;
    return readBlob(stream->Read(stream->Length()), format);
}

QByteArray GMImageMBS::writeBlob(const char* format) {
    QByteArray bytes;
    guarded([&] {
        Magick::Blob blob;
        d->image.magick(format);
        d->image.write(&blob);
        bytes = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    });
    return bytes;
}

bool GMImageMBS::write(const fw::FolderItem& file, const char* format) {
    const QByteArray bytes = writeBlob(format);
    return !bytes.isEmpty() && fw::SaveWholeFile(file, bytes);
}

void GMImageMBS::modifyImage() {
    guarded([&] { d->image.modifyImage(); });
}

void GMImageMBS::setType(int type) {
    guarded([&] { d->image.type(Magick::ImageType(type)); });
}

int GMImageMBS::orientation() const {
    int orientation = 0;
    guarded([&] { orientation = int(d->image.orientation()); });
    return orientation;
}

QByteArray GMImageMBS::iccProfile() const {
    QByteArray profile;
    guarded([&] {
        const Magick::Blob blob = d->image.iccColorProfile();
        // The library's copy is bounded by the bytes it read; a larger one is no profile.
        if (blob.length() > 0 && qint64(blob.length()) <= fw::kMaxProfileBytes)
            profile = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    });
    return profile;
}

int GMImageMBS::type() const {
    int type = 0;
    guarded([&] { type = int(d->image.type()); });
    return type;
}

void GMImageMBS::SetPicture(const fw::Picture& picture, int x, int y) {
    // Rows of a 32-bit picture are whole words apart, so the pixels are one block, in the
    // byte order B, G, R, A on this machine.
    const QImage pixels = picture.masked().convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull()) return;
    guarded([&] {
        Magick::Image source(unsigned(pixels.width()), unsigned(pixels.height()), "BGRA", Magick::CharPixel,
                             pixels.constBits());
        d->image.composite(source, x, y, Magick::CopyCompositeOp);
    });
}

void GMImageMBS::scale(const GMGeometryMBS& box) {
    guarded([&] { d->image.scale(Magick::Geometry(box.width(), box.height())); });
}

GMGeometryMBS GMImageMBS::size() const {
    return GMGeometryMBS(d->image.columns(), d->image.rows());
}

bool GMImageMBS::cmyk() const {
    bool inks = false;
    guarded([&] { inks = d->image.colorSpace() == Magick::CMYKColorspace; });
    return inks;
}

bool GMImageMBS::deep() const {
    bool deep = false;
    guarded([&] { deep = d->image.depth() > 8; });
    return deep;
}

bool GMImageMBS::grey() const {
    bool grey = false;
    guarded([&] {
        const Magick::ImageType type = d->image.type();
        grey = type == Magick::GrayscaleType || type == Magick::GrayscaleMatteType;
    });
    return grey;
}

namespace {

// A row of 16-bit red, green and blue as the library gives them, as the pictures' 32-bit
// colours: rendered by `sixteen` (its samples widened to red, green, blue and one unused),
// or each rounded to 8 bits.
void sixteenBitRow(const quint16* rgb, QRgb* out, int width, const fw::SixteenBitRendering* sixteen,
                   std::vector<quint16>& rgbx) {
    if (!sixteen) {
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(fw::EightBitLevel(rgb[3 * x]), fw::EightBitLevel(rgb[3 * x + 1]),
                          fw::EightBitLevel(rgb[3 * x + 2]));
        return;
    }
    for (int x = 0; x < width; ++x) {
        std::copy(rgb + 3 * x, rgb + 3 * x + 3, rgbx.begin() + 4 * x);
        rgbx[size_t(4 * x + 3)] = 65535;
        out[x] = 0xFF000000u; // opaque: the rendering writes the colours only
    }
    sixteen->Render(rgbx.data(), out, width);
}

// Hands `band` each band of `bandRows` rows of a picture of `height` rows, from the top; false
// once the work that asks for them is dropped, or its decoding has passed its ceiling,
// between two bands.
bool eachBand(unsigned height, unsigned bandRows,
              const std::function<void(unsigned top, unsigned rows)>& band) {
    for (unsigned top = 0; top < height; top += bandRows) {
        if (fw::WorkQueue::Dropped() || fw::DecodingCeiling::Passed()) return false;
        const unsigned rows = std::min(bandRows, height - top);
        fw::WorkQueue::Stepped(fw::WorkStep::LibraryCopied, rows);
        band(top, rows);
    }
    return true;
}

} // namespace

QImage GMImageMBS::OpaquePixels(const fw::SixteenBitRendering* sixteen) const {
    const unsigned width = d->image.columns(), height = d->image.rows();
    // Copied a band of rows at a time: the copy of a large photo takes as long as a good
    // part of its reading, and work dropped meanwhile stops between bands, as the reading
    // does between rows.
    constexpr unsigned kBandRows = 64;
    // The library's pixels of a CMYK image are its inks, and a deep image's 16-bit samples,
    // taken out a band at a time (of a megabyte at most, beside the picture's own bytes).
    constexpr size_t kBandBytes = 1 << 20;
    std::optional<fw::CMYKInks> inks;
    if (cmyk()) inks.emplace(fw::SoundProfile(iccProfile()), false);
    const bool wide = !inks && deep();
    const size_t bandPixelBytes = inks ? 4 : 6;
    const unsigned bandRows =
        inks || wide ? unsigned(std::clamp<size_t>(kBandBytes / (std::max<size_t>(width, 1) * bandPixelBytes),
                                                   1, kBandRows))
                     : kBandRows;
    std::vector<uchar> band;
    std::vector<quint16> rgbx;
    QImage pixels;
    guarded([&] {
        pixels = QImage(int(width), int(height), QImage::Format_RGB32);
        if (pixels.isNull()) return;
        if (inks || wide) band.resize(size_t(width) * std::min(bandRows, height) * bandPixelBytes);
        if (wide && sixteen) rgbx.resize(size_t(width) * 4);
        const bool whole = eachBand(height, bandRows, [&](unsigned top, unsigned rows) {
            if (inks) {
                d->image.write(0, int(top), width, rows, "CMYK", Magick::CharPixel, band.data());
                for (unsigned y = 0; y < rows; ++y)
                    inks->Render(band.data() + size_t(y) * width * 4,
                                 reinterpret_cast<QRgb*>(pixels.scanLine(int(top + y))), int(width));
                return;
            }
            // 16 bits a sample: rounded, where the library's own 8 bits would cut each down.
            if (wide) {
                d->image.write(0, int(top), width, rows, "RGB", Magick::ShortPixel, band.data());
                for (unsigned y = 0; y < rows; ++y)
                    sixteenBitRow(reinterpret_cast<const quint16*>(band.data()) + size_t(y) * width * 3,
                                  reinterpret_cast<QRgb*>(pixels.scanLine(int(top + y))), int(width), sixteen,
                                  rgbx);
                return;
            }
            // Rows of a 32-bit image are whole words apart: a band is one block. The image's
            // own alpha is left out: a PICT pixel's fourth byte, which QuickDraw leaves
            // unused, is no alpha, and a photo is sent without transparency.
            d->image.write(0, int(top), width, rows, "BGRA", Magick::CharPixel, pixels.scanLine(int(top)));
            for (unsigned y = top; y < top + rows; ++y) {
                auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(int(y)));
                for (unsigned x = 0; x < width; ++x)
                    line[x] |= 0xFF000000u;
            }
        });
        if (!whole) pixels = QImage();
    });
    return pixels;
}

QImage GMImageMBS::ReducedPixels(const QSize& size, const fw::SixteenBitRendering* sixteen) const {
    const unsigned width = d->image.columns(), height = d->image.rows();
    // Bands of a megabyte at most of 16-bit red, green, blue and alpha, which the reduction
    // takes as it takes a 64-bit picture's rows (it reads no alpha).
    constexpr size_t kBandBytes = 1 << 20;
    const unsigned bandRows =
        unsigned(std::clamp<size_t>(kBandBytes / (std::max<size_t>(width, 1) * 8), 1, 64));
    QImage pixels;
    guarded([&] {
        pixels = QImage(size, QImage::Format_RGB32);
        if (pixels.isNull()) return;
        pixels.fill(Qt::black); // opaque: the rendering writes the colours only
        fw::Reduction16 reduction(QSize(int(width), int(height)), size, true, [&](int y, const quint16* row) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            if (sixteen)
                sixteen->Render(row, line, size.width());
            else
                fw::NarrowRow(row, line, size.width());
        });
        std::vector<quint16> band(size_t(width) * 4 * std::min(bandRows, height));
        const bool whole = eachBand(height, bandRows, [&](unsigned top, unsigned rows) {
            d->image.write(0, int(top), width, rows, "RGBA", Magick::ShortPixel, band.data());
            for (unsigned y = 0; y < rows; ++y)
                reduction.Add(reinterpret_cast<const uchar*>(band.data() + size_t(y) * width * 4));
        });
        if (!whole) pixels = QImage();
    });
    return pixels;
}

fw::PicturePtr GMImageMBS::CopyPicture(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width < 1 || height < 1 || unsigned(x + width) > d->image.columns() ||
        unsigned(y + height) > d->image.rows())
        return nullptr;
    QImage pixels(width, height, QImage::Format_ARGB32);
    if (pixels.isNull()) return nullptr;
    if (!guarded([&] {
            d->image.write(x, y, unsigned(width), unsigned(height), "BGRA", Magick::CharPixel, pixels.bits());
        }))
        return nullptr;
    return std::make_shared<fw::Picture>(std::move(pixels));
}
