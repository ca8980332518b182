#pragma once
// Where the photo itself lies in a picture: an upright rectangle, or, once a turn that is no
// quarter turn slanted it, the turned rectangle, whose corners the turn filled are no photo.
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <array>

namespace ModulePrepPhoto {

class PhotoRegion {
public:
    PhotoRegion() = default;
    // An upright photo area, of whole pixels.
    PhotoRegion(const QRect& area); // NOLINT(google-explicit-constructor): any area is one
    // The `area` of a `before`-sized picture turned by `degrees` about its centre, put at
    // the middle of an `after`-sized canvas, as mRotate turns it.
    PhotoRegion(const QRect& area, const QSize& before, const QSize& after, int degrees);

    // The region on a picture `scale` times as large: its corners moved so, its bounds the
    // whole pixels it covers there.
    PhotoRegion Scaled(double scale) const;

    // The whole pixels it covers, partly or wholly; for an upright area, that area.
    QRect Bounds() const { return bounds_; }
    bool Slanted() const { return slanted_; }
    bool IsEmpty() const { return bounds_.isEmpty(); }

    // The columns of whole pixels that lie inside it on every row from `top` to `top +
    // height - 1`: where a box of that height may go across. Empty where none do.
    QRect Band(int top, int height) const;

    // The rows from `top` to `top + height` (heights in pixel coordinates: a pixel's top
    // left corner at its indices), across as far as the region reaches on all of them.
    // Empty where it reaches across none of them.
    QRectF Across(double top, double height) const;

    // The band of that height, its top a whole number of rows below the region's top
    // corner, that reaches `width` across: the lowest (atBottom), the highest (atTop) or the
    // nearest to the middle height; where none does, the widest, the nearest to that place
    // among the widest. Empty where the region is less high.
    QRectF BandFor(double width, double height, bool atTop, bool atBottom) const;

private:
    // Its left and right edges at the height `y`, in pixel coordinates (a pixel's top left
    // corner at its indices); left beyond right above and below it.
    std::pair<double, double> span(double y) const;

    QRect bounds_;
    bool slanted_ = false;
    std::array<QPointF, 4> corners_{}; // in turn around it
};

} // namespace ModulePrepPhoto
