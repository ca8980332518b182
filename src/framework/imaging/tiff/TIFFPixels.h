#pragma once
// The reading of a TIFF's pixels (ReadTIFF, TIFFReader.h): libtiff's handle, the directory it was
// charged for, and its roads, each in a file of its own: the rows decoded by libtiff and
// converted here (TIFFReader.cpp), libtiff's own conversion to RGBA (TIFFRGBARoad.cpp), the JPEG
// strips and tiles decoded by the JPEG reader (TIFFJPEGRoad.cpp).
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/tiff/TIFFReader.h"
#include "framework/imaging/tiff/TIFFSamples.h"
#include "framework/imaging/tiff/TIFFStripsAhead.h"

#include <QIODevice>
#include <QRgb>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace fw {

// The picture's rows read from libtiff, as TIFFReader.h tells.
class TIFFPixels {
public:
    TIFFPixels(const std::shared_ptr<const TIFFSource>& source, QIODevice& device, TIFF* tif,
               const TIFFDirectory& charged, bool (*stop)(), const TIFFRows& rows, bool inFileOrder)
        : source_(source), device_(device), tif_(tif), d_(charged), stop_(stop), rows_(rows),
          width_(charged.size.width()), height_(charged.size.height()), inFileOrder_(inFileOrder) {}

    bool Read();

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

    // Sets the reading's units up (TIFFRoad.h's bands, several to a unit): decoded here as
    // each is asked for, or ahead on threads of their own for a large picture, each thread under
    // a ceiling for its share of the work.
    void setUnits();

    // Band `b`'s buffer, decoded (a strip of each plane, a row of tiles of each); null once the
    // file is refused or the reading stopped, which is asked at every band.
    const uchar* band(qint64 b);

    // Unit `u`'s buffer, decoded; null once the file is refused or the reading stopped.
    const uchar* unit(qint64 u);

    int bytesPerSample() const { return d_.bitsPerSample / 8; }

    // The row `r` of a buffer of rows of `rowBytes` each pixel's samples together, or of
    // planes of rows of `planeRowBytes` `planeBytes` apart.
    TIFFSampleRow sampleRow(const uchar* buffer, qint64 r, qint64 rowBytes, qint64 planeBytes) const;

    // The road of rows (TIFFReader.cpp): strips decoded whole, read a row at a time, tiles.
    bool strips(TIFFRowConverter& converter);
    bool scanlines(TIFFRowConverter& converter);
    bool tiles(TIFFRowConverter& converter);

    // YCbCr not coded as JPEG, in strips: its blocks of h x v luma samples, each followed by
    // its two chroma samples, made RGB as libtiff's own conversion makes them.
    bool ycbcrStrips();

    // (TIFFJPEGRoad.cpp) Strips or tiles of JPEG, each decoded by the JPEG reader from where
    // libtiff places it, after the directory's tables, charged again as the directory's reading
    // charged it.
    bool jpegStreams();

    // (TIFFRGBARoad.cpp) libtiff's own conversion to RGBA, a strip or a tile at a time; its
    // 32-bit RGBA (red in the low byte), from the bottom of what it read up.
    static QRgb rgbaPixel(uint32_t p) { return qRgb(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p))); }
    bool rgbaStrips();
    bool rgbaTiles();

    const std::shared_ptr<const TIFFSource>& source_;
    QIODevice& device_;
    TIFF* tif_;
    const TIFFDirectory& d_;
    bool (*stop_)();
    const TIFFRows& rows_;
    const int width_, height_;
    const bool inFileOrder_;
    // The strips in the order they lie in the file, where they are read so; empty otherwise.
    std::vector<quint32> order_;
    std::vector<uchar> out_;
    qint64 perUnit_ = 1, bandBytes_ = 0;     // bands a unit holds, and the bytes of each
    std::vector<uchar> unitBuffer_;          // a unit decoded here
    std::unique_ptr<TIFFStripsAhead> ahead_; // or ahead
    qint64 unitAt_ = -1;                     // the unit decoded, at unit_
    const uchar* unit_ = nullptr;
    bool stopped_ = false, passed_ = false;
};

} // namespace fw
