#pragma once
// The web picture of a photo: resized and framed, then watermarked, then turned, with the
// main window's options of this moment. The preparation of a photo and the main window's
// preview both make it here, so the preview is the web photo pixel for pixel.
#include "framework/base/FolderItem.h"
#include "framework/base/Picture.h"
#include "preparation/ModulePrepPhoto_Windows.h"

namespace ModulePrepPhoto {

// The web picture of a photo file. The file is decoded straight at the size the photo
// takes in the web picture, so a large photo is never held whole. The watermark is drawn
// when CheckWatermark is on and `watermark` is given; the picture it made is kept there.
// Nil when the file does not open as a picture or a picture cannot be made.
fw::PicturePtr MImageWeb(const fw::FolderItem& photo, const OptionControls& options,
                         WatermarkSource* watermark);

// The same from a picture. A picture still as its file gave it is made from that file as
// above, so it comes out as the web photo of that file does; any other is reduced itself.
fw::PicturePtr MImageWeb(const fw::PicturePtr& photo, const OptionControls& options,
                         WatermarkSource* watermark);

} // namespace ModulePrepPhoto
