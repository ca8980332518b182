#include "mainwindow/ClChampImage.h"

#include "framework/base/Graphics.h"

#include <algorithm>

namespace {
// A new picture of the given size holding `source` drawn scaled into the whole of it.
fw::PicturePtr drawnInto(const fw::Picture& source, int width, int height) {
    auto p = std::make_shared<fw::Picture>(width, height, 32);
    p->graphics().DrawPicture(source, 0, 0, width, height, 0, 0, source.Width(), source.Height());
    return p;
}
} // namespace

void ClChampImage::MOuvrir(const fw::PicturePtr& picture) {
    // A copy of our own: later changes to the caller's picture do not reach the field.
    PImage = picture ? drawnInto(*picture, picture->Width(), picture->Height()) : nullptr;
    MDessine();
}

void ClChampImage::MDessine() {
    if (!PImage) {
        PImageMini = nullptr;
        SetImage(nullptr);
        return;
    }
    const int w = PImage->Width(), h = PImage->Height();
    // The width is limited first; the height only when the height derived from that width
    // still does not fit. Products are whole numbers, quotients real, then cut to whole.
    int x = Width() - 20 < w ? Width() - 20 : w;
    int y = int(double(qint64(h) * x) / w);
    if (Height() - 20 < y) {
        y = Height() - 20;
        x = int(double(qint64(w) * y) / h);
    }
    // A sliver of a picture keeps at least one pixel each way.
    PImageMini = drawnInto(*PImage, std::max(x, 1), std::max(y, 1));
    SetImage(PImageMini);
}

void ClChampImage::MOuvrirFichier(const fw::FolderItemPtr& file) {
    MOuvrir(file ? fw::Picture::Open(*file) : nullptr);
}
