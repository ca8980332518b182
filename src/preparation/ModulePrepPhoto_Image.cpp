#include "preparation/ModulePrepPhoto_Image.h"

#include "framework/base/Graphics.h"
#include "preparation/ModulePrepPhoto.h"

#include <algorithm>
#include <climits>

namespace ModulePrepPhoto {

std::array<int, 256> TCourbeGamma{};
bool PTopGammaCalcul = false;
bool PTopCadre = false;
bool PTopBordure = false;
bool PTopOmbre = false;
int PTailleCadre = 15;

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

// A quotient made whole: the fraction cut off.
qint64 whole(qint64 numerator, qint64 denominator) {
    return qint64(double(numerator) / double(denominator));
}

} // namespace

QSize MTaillePhoto(int width, int height, int size, bool fitLarger, bool fitHeight, bool fitWidth,
                   bool thumbnail) {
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

fw::PicturePtr MTraitImage(const fw::PicturePtr& source, int size, bool fitLarger, bool fitHeight,
                           bool fitWidth, bool thumbnail) {
    if (!source) return nullptr;
    const QSize photo =
        MTaillePhoto(source->Width(), source->Height(), size, fitLarger, fitHeight, fitWidth, thumbnail);
    const Surround around = surroundOf(thumbnail);
    const qint64 outerW = photo.width() + 2 * around.frame + around.shadow;
    const qint64 outerH = photo.height() + 2 * around.frame + around.shadow;
    if (outerW > INT_MAX || outerH > INT_MAX) return nullptr;
    fw::PicturePtr result = fw::Picture::New(int(outerW), int(outerH));
    if (!result) return nullptr;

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

fw::PicturePtr mRotate(const fw::PicturePtr& picture, int degrees) {
    if (!picture) return nullptr;
    const double radians = degrees / 57.2958;
    const int turn = (degrees % 360 + 360) % 360;
    const bool sameSides = turn == 0 || turn == 180;
    const int w = sameSides ? picture->Width() : picture->Height();
    const int h = sameSides ? picture->Height() : picture->Width();
    fw::PicturePtr result = fw::Picture::New(w, h);
    if (!result) return nullptr;
    // Centred on the exact middle, so that quarter turns of odd sizes move whole pixels.
    result->graphics().DrawPictureRotated(*picture, radians, w / 2.0, h / 2.0);
    return result;
}

} // namespace ModulePrepPhoto
