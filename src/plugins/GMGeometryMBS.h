#pragma once
// A geometry of the image classes: a size with an offset, each offset with its sign.
#include <cstdint>

class GMGeometryMBS {
public:
    GMGeometryMBS(uint32_t width, uint32_t height, uint32_t xOff = 0, uint32_t yOff = 0,
                  bool xNegative = false, bool yNegative = false)
        : width_(width), height_(height), xOff_(xOff), yOff_(yOff), xNegative_(xNegative),
          yNegative_(yNegative) {}

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t xOff() const { return xOff_; }
    uint32_t yOff() const { return yOff_; }
    bool xNegative() const { return xNegative_; }
    bool yNegative() const { return yNegative_; }

private:
    uint32_t width_, height_, xOff_, yOff_;
    bool xNegative_, yNegative_;
};
