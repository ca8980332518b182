#include "mainwindow/ClChampImage.h"

#include "framework/imaging/Graphics.h"

#include <algorithm>

namespace {
// A new picture of the given size holding `source` drawn scaled into the whole of it.
fw::PicturePtr drawnInto(const fw::Picture& source, int width, int height) {
    auto p = std::make_shared<fw::Picture>(width, height, 32);
    p->graphics().DrawPicture(source, 0, 0, width, height, 0, 0, source.Width(), source.Height());
    return p;
}

// The picture fitted into a control of `size` with a margin of 20 pixels, never enlarged.
fw::PicturePtr fitted(const fw::Picture& picture, const QSize& size) {
    const int w = picture.Width(), h = picture.Height();
    // The width is limited first; the height only when the height derived from that width
    // still does not fit. Products are whole numbers, quotients real, then cut to whole.
    int x = size.width() - 20 < w ? size.width() - 20 : w;
    int y = int(double(qint64(h) * x) / w);
    if (size.height() - 20 < y) {
        y = size.height() - 20;
        x = int(double(qint64(w) * y) / h);
    }
    // A sliver of a picture keeps at least one pixel each way.
    return drawnInto(picture, std::max(x, 1), std::max(y, 1));
}
} // namespace

ClChampImage::Shown ClChampImage::Prepare(const fw::PicturePtr& picture, const QSize& size) {
    Shown shown;
    shown.size = size;
    if (!picture) return shown;
    // A copy of our own: later changes to the caller's picture do not reach the field.
    shown.copy = drawnInto(*picture, picture->Width(), picture->Height());
    shown.mini = fitted(*shown.copy, size);
    return shown;
}

void ClChampImage::MOuvrir(const fw::PicturePtr& picture) {
    MOuvrir(Prepare(picture, Size()));
}

void ClChampImage::MOuvrir(const Shown& shown) {
    PImage = shown.copy;
    if (shown.size != Size()) {
        MDessine();
        return;
    }
    PImageMini = shown.mini;
    SetImage(PImageMini);
}

void ClChampImage::MDessine() {
    if (!PImage) {
        PImageMini = nullptr;
        SetImage(nullptr);
        return;
    }
    PImageMini = fitted(*PImage, Size());
    SetImage(PImageMini);
}

void ClChampImage::MOuvrirFichier(const fw::FolderItemPtr& file) {
    MOuvrir(file ? fw::Picture::Open(*file) : nullptr);
}
