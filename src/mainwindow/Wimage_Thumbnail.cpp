// The grid thumbnail of a photo: the photo fitted into 128 by 128 pixels, written as PNG
// bytes into the work folder under "MINIA-" and the photo's file name.
#include "core/App.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/PhotoAdding.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"

void Wimage::Do_ComposeMiniature(const QString& name) {
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    const int index = list.FindByName(name);
    if (index < 1) return;
    const MyFile_LBNodePtr photo = list.GetNode(index);
    if (!photo || !photo->NodeFolder || !ModulePrepPhoto::PChildRep) return;
    if (fw::FolderItemPtr thumbnail =
            PhotoAdding::MakeGridThumbnail(*photo->NodeFolder, *ModulePrepPhoto::PChildRep))
        photo->NodeMinia = thumbnail;
}
