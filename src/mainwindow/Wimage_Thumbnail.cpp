// The grid thumbnail of a photo: the photo fitted into 128 by 128 pixels, written as PNG
// bytes into the work folder under "MINIA-" and the photo's file name.
#include "core/App.h"
#include "framework/base/Picture.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "plugins/GMImageMBS.h"
#include "preparation/ModulePrepPhoto.h"

#include <algorithm>

namespace {
constexpr int kSide = 128;

// The size a picture fitted into the box takes, rounded as the image library rounds it;
// a picture that already fits keeps its size (the library makes it grow afterwards).
QSize fittedInBox(const QSize& full) {
    if (full.width() <= kSide && full.height() <= kSide) return full;
    const double ratio = std::min(double(kSide) / full.width(), double(kSide) / full.height());
    return QSize(std::max(1, int(full.width() * ratio + 0.5)), std::max(1, int(full.height() * ratio + 0.5)));
}
} // namespace

void Wimage::Do_ComposeMiniature(const QString& name) {
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    const int index = list.FindByName(name);
    if (index < 1) return;
    const MyFile_LBNodePtr photo = list.GetNode(index);
    if (!photo || !photo->NodeFolder || !ModulePrepPhoto::PChildRep) return;

    // Opened straight at the size it takes in the grid: a large JPEG is decoded at a
    // fraction of its size rather than whole.
    const QSize full = fw::Picture::SizeOf(*photo->NodeFolder);
    if (full.isEmpty()) return;
    const fw::PicturePtr picture = fw::Picture::Open(*photo->NodeFolder, fittedInBox(full));
    if (!picture) return;

    GMGeometryMBS size(uint32_t(picture->Width()), uint32_t(picture->Height()), 0, 0, false, false);
    GMColorRGBMBS red(1.0, 0.0, 0.0);
    GMImageMBS image(size, red);
    image.modifyImage();
    image.setType(6); // true colour
    image.SetPicture(*picture, 0, 0);
    image.scale(GMGeometryMBS(kSide, kSide, 0, 0, false, false));

    const fw::FolderItemPtr thumbnail =
        ModulePrepPhoto::PChildRep->Child("MINIA-" + photo->NodeFolder->Name());
    if (thumbnail && image.write(*thumbnail, "PNG")) photo->NodeMinia = thumbnail;
}
