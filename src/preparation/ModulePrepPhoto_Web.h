#pragma once
// The web picture of a photo: resized and framed, then watermarked, then turned, with the
// main window's options of this moment. The preparation of a photo and the main window's
// preview both make it here, so the preview is the web photo pixel for pixel.
#include "framework/base/FolderItem.h"
#include "framework/imaging/Picture.h"
#include "preparation/ModulePrepPhoto_Windows.h"

namespace ModulePrepPhoto {

// A photo file decoded at the size its web picture takes, its colours in sRGB, kept for the
// next web picture of the same file at the same size: the preview makes one at each option
// change, and only a change of that size, or of the file, decodes the file again.
class DecodedPhoto {
public:
    // What the file's header tells, read once for the file as it is.
    const fw::Picture::Probe& ProbeOf(const fw::FolderItem& file);
    // The file decoded at `size` in sRGB, as fw::Picture::OpenInSRGB gives it; nil when it
    // cannot be. Never drawn into: the web picture is always a new picture.
    fw::PicturePtr At(const fw::FolderItem& file, const QSize& size);

private:
    bool sameFile(const fw::FolderItem& file) const;
    void take(const fw::FolderItem& file);
    QString path_;
    QDateTime modified_;
    qint64 length_ = -1;
    fw::Picture::Probe probe_;
    QSize size_;
    fw::PicturePtr picture_;
};

// The size a photo of `full` size takes in its web picture with the options of this moment:
// the size rule measures the picture as the turn that follows leaves it.
QSize WebSize(const QSize& full, const OptionControls& options);

// The turn the options ask for (ChRot with CheckRotation on), from 0 to 359 degrees.
int TurnOf(const OptionControls& options);

// The picture turned as the options ask (CheckRotation, ChRot), and `photo`, the upright
// area of the photo in it, turned with it (for a turn that is no quarter turn, slanted);
// the picture itself when no turn is asked for. The turned picture keeps the picture's
// colour profile. Nil when it cannot be made.
fw::PicturePtr TurnAsSet(const fw::PicturePtr& picture, PhotoRegion& photo, const OptionControls& options);

// Draws the watermark picture `mark` with its top-left corner at `at`; what would fall
// beyond the pixels of the `photo` region, on a frame or outside the picture, is left out.
// The layout keeps a mark on a slanted region inside it, the turn's corners clear.
void DrawMark(fw::Picture& picture, const PhotoRegion& photo, const fw::Picture& mark, const QPoint& at);

// The memory that making the web picture of the photo file `photo` tells of, and writing
// it, holds at most at once: the photo decoded at its web size, or the pictures made from
// it, each as large as the framed picture. 0 when the file is no picture.
qint64 WorkingSet(const fw::Picture::Probe& photo, const OptionControls& options);

// The web picture of a photo file, in sRGB. The file is decoded straight at the size the
// photo takes in the web picture, so a large photo is never held whole, and its colours
// rendered in sRGB at that size, before the frame is drawn. The watermark is drawn
// when CheckWatermark is on and `watermark` is given; the picture it made is kept there.
// Nil when the file does not open as a picture or a picture cannot be made.
// With `kept`, the decoded photo is taken from there when it holds it, and left there.
fw::PicturePtr MImageWeb(const fw::FolderItem& photo, const OptionControls& options,
                         WatermarkSource* watermark, DecodedPhoto* kept = nullptr);
// The same for a file whose header was read already (`probe`).
fw::PicturePtr MImageWeb(const fw::FolderItem& photo, const fw::Picture::Probe& probe,
                         const OptionControls& options, WatermarkSource* watermark);

// The same from a picture. A picture still as its file gave it is made from that file as
// above, so it comes out as the web photo of that file does; any other is reduced itself.
fw::PicturePtr MImageWeb(const fw::PicturePtr& photo, const OptionControls& options,
                         WatermarkSource* watermark, DecodedPhoto* kept = nullptr);

} // namespace ModulePrepPhoto
