#pragma once
// The image field: shows a picture shrunk to fit inside the control with a margin of 20
// pixels, never enlarged, and keeps a full-size copy of the last picture it was given.
#include "framework/Canvas.h"
#include "framework/imaging/Picture.h"

class ClChampImage : public fw::ImageWell {
public:
    // What the field shows of a picture: its full-size copy, and that copy fitted to a
    // control of `size`. Made by Prepare on any thread, so that a large picture is copied
    // and fitted away from the window's thread.
    struct Shown {
        fw::PicturePtr copy, mini;
        QSize size;
    };
    static Shown Prepare(const fw::PicturePtr& picture, const QSize& size);
    // Takes a copy of `picture` (nil empties the field) and shows it fitted.
    void MOuvrir(const fw::PicturePtr& picture);
    // Shows what Prepare made; made for another size than the control's, it is fitted again.
    void MOuvrir(const Shown& shown);
    // The control's size, for Prepare.
    QSize Size() const { return QSize(Width(), Height()); }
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
