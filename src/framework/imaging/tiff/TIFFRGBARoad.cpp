/*
 * Turns strips or tiles into rows of QRgb through libtiff's own RGBA conversion, handing them on
 * from the top of the picture down. libtiff fills its raster bottom row first, so both ways read
 * it from its end. A strip's rows go out at once, while tiles are gathered into a band as wide as
 * the picture, a row being whole only when the last tile across is in.
 */
#include "framework/imaging/tiff/TIFFPixels.h"

#include "framework/base/WorkQueue.h"

#include <algorithm>

namespace fw {

bool TIFFPixels::rgbaStrips() {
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
            // The last strip's raster holds only the rows left: with 10 rows in strips of 4 it has
            // 2, and its top row is raster row 1.
            const uint32_t* from = raster.data() + size_t(rows - 1 - r) * size_t(width_);
            std::transform(from, from + width_, row.begin(), rgbaPixel);
            handOn(top + r, reinterpret_cast<const uchar*>(row.data()));
        }
    }
    return true;
}

bool TIFFPixels::rgbaTiles() {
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
                // libtiff lays out a tile cut by the picture's edge at full size, so the flip goes
                // by `th` and the step by `tw`, whatever part is used.
                const uint32_t* from = raster.data() + size_t(th - 1 - r) * size_t(tw);
                std::transform(from, from + count, band.begin() + qsizetype(r) * width_ + left, rgbaPixel);
            }
        }
        for (int r = 0; r < th && top + r < height_; ++r)
            handOn(top + r, reinterpret_cast<const uchar*>(band.data() + size_t(r) * size_t(width_)));
    }
    return true;
}

} // namespace fw
