#include "preparation/PhotoRegion.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ModulePrepPhoto {

namespace {

// What the computation of a turn's slant leaves beyond a whole pixel.
constexpr double kRounding = 1e-6;

// Widths of bands that differ by less are the same width.
constexpr double kSameWidth = 1e-3;

// The whole pixels an area covers, partly or wholly.
QRect wholePixels(const QRectF& area) {
    return QRect(
        QPoint(int(std::floor(area.left() + kRounding)), int(std::floor(area.top() + kRounding))),
        QPoint(int(std::ceil(area.right() - kRounding)) - 1, int(std::ceil(area.bottom() - kRounding)) - 1));
}

} // namespace

PhotoRegion::PhotoRegion(const QRect& area) : bounds_(area) {
    const QRectF r(area);
    corners_ = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

PhotoRegion::PhotoRegion(const QRect& area, const QSize& before, const QSize& after, int degrees) {
    QTransform t;
    t.translate(after.width() / 2.0, after.height() / 2.0);
    t.rotate(degrees);
    t.translate(-before.width() / 2.0, -before.height() / 2.0);
    const QRectF r(area);
    corners_ = {t.map(r.topLeft()), t.map(r.topRight()), t.map(r.bottomRight()), t.map(r.bottomLeft())};
    const QRectF turned = t.mapRect(r);
    if (degrees % 90 == 0) {
        // A quarter turn keeps whole pixels whole.
        const QSize size = degrees % 180 ? area.size().transposed() : area.size();
        *this = PhotoRegion(QRect(QPoint(qRound(turned.left()), qRound(turned.top())), size));
        return;
    }
    slanted_ = true;
    bounds_ = wholePixels(turned);
}

PhotoRegion PhotoRegion::Scaled(double scale) const {
    PhotoRegion r = *this;
    for (QPointF& corner : r.corners_)
        corner *= scale;
    const QRectF box = QPolygonF({corners_[0], corners_[1], corners_[2], corners_[3]}).boundingRect();
    r.bounds_ = wholePixels(QRectF(box.topLeft() * scale, box.bottomRight() * scale));
    return r;
}

std::pair<double, double> PhotoRegion::span(double y) const {
    double left = std::numeric_limits<double>::infinity(), right = -left;
    for (size_t i = 0; i < corners_.size(); ++i) {
        const QPointF a = corners_[i], b = corners_[(i + 1) % corners_.size()];
        if (y < std::min(a.y(), b.y()) || y > std::max(a.y(), b.y())) continue;
        const double x =
            a.y() == b.y() ? std::min(a.x(), b.x()) : a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
        const double x2 = a.y() == b.y() ? std::max(a.x(), b.x()) : x;
        left = std::min(left, x);
        right = std::max(right, x2);
    }
    return {left, right};
}

QRectF PhotoRegion::Across(double top, double height) const {
    // The region is convex: its narrowest row between two heights is at one of them.
    const auto [l0, r0] = span(top);
    const auto [l1, r1] = span(top + height);
    const double left = std::max(l0, l1), right = std::min(r0, r1);
    if (right <= left) return {};
    return QRectF(left, top, right - left, height);
}

QRect PhotoRegion::Band(int top, int height) const {
    if (height < 1 || top < bounds_.top() || top + height - 1 > bounds_.bottom()) return {};
    if (!slanted_) return QRect(bounds_.left(), top, bounds_.width(), height);
    const QRectF across = Across(top, height);
    const int left = int(std::ceil(across.left() - kRounding));
    const int right = int(std::floor(across.right() + kRounding)); // past the last column
    if (right <= left) return {};
    return QRect(left, top, right - left, height);
}

QRectF PhotoRegion::BandFor(double width, double height, bool atTop, bool atBottom) const {
    // Heights counted in whole rows from the region's top corner: the band found on a region
    // is the one found on the region made larger or moved, in proportion.
    double first = corners_[0].y(), last = first;
    for (const QPointF& corner : corners_)
        first = std::min(first, corner.y()), last = std::max(last, corner.y());
    const int rows = int(std::floor(last - first - height + kRounding));
    if (height <= 0 || rows < 0) return {};
    const int start = atTop ? 0 : atBottom ? rows : rows / 2;
    QRectF widest;
    for (int step = 0; step <= 2 * rows; ++step) {
        const int offset = atTop ? step : atBottom ? -step : (step % 2 ? (step + 1) / 2 : -(step / 2));
        const int row = start + offset;
        if (row < 0 || row > rows) {
            if (atTop || atBottom) break;
            continue;
        }
        const QRectF band = Across(first + row, height);
        if (band.width() >= width) return band;
        // Between a turned rectangle's side corners every band is as wide: the first of
        // them, the nearest the place, whatever its width's last digits.
        if (band.width() > widest.width() + kSameWidth) widest = band;
    }
    return widest;
}

} // namespace ModulePrepPhoto
