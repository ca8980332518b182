#include "preparation/ModulePrepPhoto_Image.h"

#include "framework/imaging/Graphics.h"
#include "preparation/ModulePrepPhoto.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ModulePrepPhoto {

std::array<int, 256> TCourbeGamma{};
bool PTopGammaCalcul = false;
thread_local bool PTopCadre = false;
thread_local bool PTopBordure = false;
thread_local bool PTopOmbre = false;
thread_local int PTailleCadre = 15;

void MReglagCadre(bool cadre, bool bordure, bool ombre, int tailleCadre) {
    PTopCadre = cadre;
    PTopBordure = bordure;
    PTopOmbre = ombre;
    PTailleCadre = tailleCadre;
}

namespace {

// The frame width and the shadow width around the photo; a negative frame width counts as 0.
struct Surround {
    qint64 frame = 0, shadow = 0;
};

Surround surroundOf(bool thumbnail) {
    if (!PTopCadre || thumbnail) return {};
    return {std::max(PTailleCadre, 0), PTopOmbre ? 2 : 0};
}

// A quotient made whole: the fraction cut off, or rounded to the nearest whole.
qint64 cut(qint64 numerator, qint64 denominator) {
    return qint64(double(numerator) / double(denominator));
}
qint64 nearest(qint64 numerator, qint64 denominator) {
    return qint64(std::floor(double(numerator) / double(denominator) + 0.5));
}

// MTaillePhoto's rules, the side the rule does not name made whole by `whole`.
QSize fitted(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth, bool thumbnail,
             qint64 (*whole)(qint64, qint64)) {
    const Surround around = surroundOf(thumbnail);
    // 64-bit arithmetic: a typed size or frame width can be any 32-bit number.
    const qint64 limit = (size < 8 ? kCoteMaxi : qint64(size)) - 2 * around.frame - around.shadow;
    const qint64 w0 = std::max(width, 1), h0 = std::max(height, 1);
    qint64 w = w0, h = h0;
    if (fitLarger) {
        w = std::min(limit, w0);
        h = whole(w * h0, w0);
        if (limit < h) {
            w = whole(limit * w0, h0);
            h = limit;
        }
    } else if (fitHeight) {
        if (limit < h0) {
            w = whole(limit * w0, h0);
            h = limit;
        }
    } else if (fitWidth) {
        if (limit < w0) {
            w = limit;
            h = whole(limit * h0, w0);
        }
    }
    // Never larger than the source, so the sides fit in 32 bits.
    return QSize(w <= 0 ? 4 : int(w), h <= 0 ? 4 : int(h));
}

} // namespace

QSize MTaillePhoto(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth,
                   bool thumbnail) {
    return fitted(width, height, size, fitLarger, fitHeight, fitWidth, thumbnail, cut);
}

namespace {

// How a turn slants a picture's sides, as mRotate turns: |cos| and |sin| of its angle.
struct Slant {
    double cos, sin;
};

Slant slantOf(int degrees) {
    const double radians = MTourNormal(degrees) / 57.2958;
    return {std::abs(std::cos(radians)), std::abs(std::sin(radians))};
}

bool quarterTurn(int degrees) {
    return MTourNormal(degrees) % 90 == 0;
}

// The bounding box of a width x height picture turned so.
QSizeF boxOf(double width, double height, const Slant& a) {
    return QSizeF(width * a.cos + height * a.sin, width * a.sin + height * a.cos);
}

} // namespace

QSize MTaillePhotoTournee(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth,
                          int degrees) {
    const int turn = MTourNormal(degrees);
    if (turn == 0 || !(fitLarger || fitHeight || fitWidth))
        return MTaillePhoto(width, height, size, fitLarger, fitHeight, fitWidth, false);
    // A quarter turn keeps the picture's sides or exchanges them: the height of a picture
    // turned by 90 or 270 degrees is the photo's width. The side the rule does not name is
    // rounded to the nearest pixel.
    if (quarterTurn(turn)) {
        const bool across = turn % 180 != 0;
        return fitted(width, height, size, fitLarger, across ? fitWidth : fitHeight,
                      across ? fitHeight : fitWidth, false, nearest);
    }
    const qint64 limit = size < 8 ? kCoteMaxi : size;
    // The side the rule measures of the picture a photo of that size turns into, its frame
    // and shadow turned with it, in whole pixels as mRotate makes it.
    const auto measured = [&](const QSize& photo) -> qint64 {
        const QSize framed = MTailleCadree(photo, false);
        const QSize turned = framed.isEmpty() ? QSize() : MTailleTournee(framed, turn);
        if (turned.isEmpty()) return LLONG_MAX;
        return fitLarger   ? std::max(turned.width(), turned.height())
               : fitHeight ? turned.height()
                           : turned.width();
    };
    // A photo that keeps to the limit once turned whole keeps its own size, so that the
    // size of a photo already reduced so is its own.
    const double w0 = std::max(width, 1), h0 = std::max(height, 1);
    const QSize own{int(w0), int(h0)};
    if (measured(own) <= limit) return own;
    const Slant a = slantOf(turn);
    const Surround around = surroundOf(false);
    const double surround = double(2 * around.frame + around.shadow);
    const auto exact = [&](const QSizeF& box) {
        return fitLarger ? std::max(box.width(), box.height()) : fitHeight ? box.height() : box.width();
    };
    // The frame and shadow turn with the photo: their share of the box does not shrink.
    const double scale = (double(limit) - exact(boxOf(surround, surround, a))) / exact(boxOf(w0, h0, a));
    const auto side = [&](double full) {
        const qint64 w = qint64(full * scale);
        return w <= 0 ? 4 : int(std::min<qint64>(w, qint64(full)));
    };
    // Each side cut to whole pixels loses a part of a pixel of the measured side, both
    // together up to a pixel and a half: the turned picture may come out a pixel short of
    // the limit. A pixel more on one side (or both) brings it to the limit exactly.
    QSize photo(side(w0), side(h0));
    qint64 reached = measured(photo);
    for (const QSize more : {QSize(1, 0), QSize(0, 1), QSize(1, 1)}) {
        // Never beyond the photo's own sides, which may be the largest a header can say.
        if (reached >= limit || qint64(photo.width()) + more.width() > w0 ||
            qint64(photo.height()) + more.height() > h0)
            continue;
        const QSize larger = photo + more;
        const qint64 turned = measured(larger);
        if (turned <= limit && turned > reached) photo = larger, reached = turned;
    }
    return photo;
}

QSize MTailleCadree(const QSize& photo, bool thumbnail) {
    const Surround around = surroundOf(thumbnail);
    const qint64 outerW = photo.width() + 2 * around.frame + around.shadow;
    const qint64 outerH = photo.height() + 2 * around.frame + around.shadow;
    if (outerW > INT_MAX || outerH > INT_MAX) return QSize();
    return QSize(int(outerW), int(outerH));
}

fw::PicturePtr MTraitImage(const fw::PicturePtr& source, int size, bool fitLarger, bool fitHeight,
                           bool fitWidth, bool thumbnail) {
    if (!source) return nullptr;
    return MTraitImage(
        source,
        MTaillePhoto(source->Width(), source->Height(), size, fitLarger, fitHeight, fitWidth, thumbnail),
        thumbnail);
}

fw::PicturePtr MTraitImage(const fw::PicturePtr& source, const QSize& photo, bool thumbnail) {
    if (!source || photo.isEmpty()) return nullptr;
    const QSize outer = MTailleCadree(photo, thumbnail);
    if (outer.isEmpty()) return nullptr;
    fw::PicturePtr result = fw::Picture::New(outer.width(), outer.height());
    if (!result) return nullptr;
    const Surround around = surroundOf(thumbnail);

    const int f = int(around.frame), w = photo.width(), h = photo.height();
    fw::Graphics& g = result->graphics();
    g.DrawPicture(*source, f, f, w, h);
    if (thumbnail || !PTopCadre) return result;

    if (f > 0) {
        g.ForeColor = PCouleurCadre;
        g.FillRect(0, 0, w + 2 * f, f);     // top
        g.FillRect(0, 0, f, h + 2 * f);     // left
        g.FillRect(0, h + f, w + 2 * f, f); // bottom
        g.FillRect(w + f, 0, f, h + 2 * f); // right
    }
    if (PTopBordure) {
        g.ForeColor = QColor(0xBB, 0xBB, 0xBB); // around the framed picture
        g.DrawRect(0, 0, w + 2 * f, h + 2 * f);
        g.ForeColor = QColor(0xEE, 0xEE, 0xEE); // one pixel outside the photo
        g.DrawRect(f - 1, f - 1, w + 2, h + 2);
    }
    if (PTopOmbre) {
        // The two-pixel strip along the right and bottom edges; its first pixels stay white.
        const int right = w + 2 * f, bottom = h + 2 * f;
        g.ForeColor = QColor(0xD8, 0xD8, 0xD8);
        g.DrawLine(right, 1, right, bottom);
        g.DrawLine(1, bottom, right, bottom);
        g.ForeColor = QColor(0xE9, 0xE9, 0xE9);
        g.DrawLine(right + 1, 3, right + 1, bottom + 1);
        g.DrawLine(3, bottom + 1, right + 1, bottom + 1);
    }
    return result;
}

int MTourNormal(int degrees) {
    return (degrees % 360 + 360) % 360;
}

QSize MTailleTournee(const QSize& before, int degrees) {
    const int turn = MTourNormal(degrees);
    if (turn % 180 == 0) return before;
    if (turn % 90 == 0) return before.transposed();
    // Whole pixels around the whole turned picture: its box rounded up, but for what the
    // computation of its slant leaves beyond a whole number.
    constexpr double kRounding = 1e-6;
    const QSizeF box = boxOf(before.width(), before.height(), slantOf(turn));
    if (box.width() > INT_MAX || box.height() > INT_MAX) return QSize();
    const auto whole = [](double side) { return std::max(int(std::ceil(side - kRounding)), 1); };
    return QSize(whole(box.width()), whole(box.height()));
}

fw::PicturePtr mRotate(const fw::PicturePtr& picture, int degrees) {
    return mRotate(picture, degrees, PCouleurCadre);
}

fw::PicturePtr mRotate(const fw::PicturePtr& picture, int degrees, const QColor& frameColour) {
    if (!picture) return nullptr;
    const int turn = MTourNormal(degrees);
    const QSize canvas = MTailleTournee(QSize(picture->Width(), picture->Height()), turn);
    fw::PicturePtr result = canvas.isEmpty() ? nullptr : fw::Picture::New(canvas.width(), canvas.height());
    if (!result) return nullptr;
    fw::Graphics& g = result->graphics();
    // The corners of a slanted turn look like the frame around the photo, or the page.
    if (!quarterTurn(turn) && PTopCadre && PTailleCadre > 0) {
        g.ForeColor = frameColour;
        g.FillRect(0, 0, canvas.width(), canvas.height());
    }
    // Centred on the exact middle, so that quarter turns of odd sizes move whole pixels.
    g.DrawPictureRotated(*picture, turn / 57.2958, canvas.width() / 2.0, canvas.height() / 2.0);
    return result;
}

QSize ScaledSize(const QSize& size, double scale) {
    const auto side = [scale](int length) {
        const double scaled = std::round(double(length) * scale);
        return scaled >= double(INT_MAX) ? INT_MAX : scaled > 0 ? int(scaled) : 0;
    };
    return QSize(side(size.width()), side(size.height()));
}

QRect PhotoAreaOf(const fw::Picture& framed) {
    const Surround around = surroundOf(false);
    const int f = int(around.frame), s = int(around.shadow);
    return QRect(f, f, std::max(framed.Width() - 2 * f - s, 0), std::max(framed.Height() - 2 * f - s, 0));
}

PhotoRegion RotatedArea(const QRect& area, const QSize& before, int degrees) {
    const int turn = MTourNormal(degrees);
    return PhotoRegion(area, before, MTailleTournee(before, turn), turn);
}

} // namespace ModulePrepPhoto
