/*
 * Decodes the strips or tiles of a JPEG-compressed TIFF with the program's own JPEG reader, from
 * the top down. The shared tables are put before each segment's bytes to make one stream, whose
 * header is charged and measured before its pixels are decoded. A strip's rows are handed on as
 * they come; tiles fill a band as wide as the picture, handed on once its row of tiles is
 * complete.
 */
#include "framework/imaging/tiff/TIFFPixels.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/tiff/TIFFJPEGStreams.h"
#include "framework/imaging/tiff/TIFFRoad.h"

#include <cstdio> // jpeglib.h needs FILE
#include <optional>

#include <jpeglib.h>

namespace fw {

// False from the first segment that is stopped or refused, when rows above it may already have
// been handed on.
bool TIFFPixels::jpegStreams() {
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
    const qint64 across = TIFFTilesAcross(d_);
    // One row of tiles, cut to the picture's width: 1000 wide with tiles of 256 by 256, it takes
    // 1000 x 256 pixels, not 1024 x 256. Empty for strips.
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
        // Segments may overhang the picture: at a height of 1000 with 256 rows each, the one at
        // 768 has 232 rows to give.
        const int rows = std::min(segmentHeight, height_ - top),
                  count = std::min(segmentWidth, width_ - left);
        // A larger stream is cut to its place, but a smaller one would leave old pixels in the
        // band, which is not cleared between rows of tiles.
        if (header.size.width() < count || header.size.height() < rows)
            return refuse("a JPEG strip smaller than its place in the picture");
        WorkQueue::Stepped(WorkStep::TIFFStrip);
        // Reading the header has moved the device, so decoding goes back to the start.
        const QImage read =
            device->seek(0)
                ? ReadJPEG(
                      *device, 1, header, stop_,
                      [&](int y, const QRgb* row) {
                          if (y >= rows) return;
                          // In a picture 1000 wide, row 3 of the tile at 256 starts at pixel 3256
                          // of the band.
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
            // `top` is a multiple of the strip's rows, so the division is exact: 768 / 256 is
            // strip 3.
            if (!stream(uint32_t(top / segmentHeight), 0, top)) return false;
            continue;
        }
        for (qint64 t = 0; t < across; ++t)
            if (!stream(TIFFComputeTile(tif_, uint32_t(t * segmentWidth), uint32_t(top), 0, 0),
                        int(t * segmentWidth), top))
                return false;
        // The last row of tiles may reach below the picture; only the rows inside it are handed
        // on.
        for (int r = 0; r < segmentHeight && top + r < height_; ++r)
            handOn(top + r, reinterpret_cast<const uchar*>(band.data() + size_t(r) * width_));
    }
    return true;
}

} // namespace fw
