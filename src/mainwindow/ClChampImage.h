#pragma once
// The image field: shows a picture shrunk to fit inside the control with a margin of 20
// pixels, never enlarged, and keeps a full-size copy of the last picture it was given.
#include "framework/Canvas.h"
#include "framework/base/Picture.h"

class ClChampImage : public fw::ImageWell {
public:
    // Takes a copy of `picture` (nil empties the field) and shows it fitted.
    void MOuvrir(const fw::PicturePtr& picture);
    // Fits the kept copy to the control's size of this moment and shows it.
    void MDessine();
    // The full-size copy itself; nil when the field is empty.
    fw::PicturePtr MRecupImage() const { return PImage; }
    // The fitted copy shown; nil when the field is empty.
    fw::PicturePtr MRecupImageMini() const { return PImageMini; }
    // Opens the file as a picture; a nil file or one that is no picture empties the field.
    void MOuvrirFichier(const fw::FolderItemPtr& file);

private:
    fw::PicturePtr PImage;
    fw::PicturePtr PImageMini;
};
