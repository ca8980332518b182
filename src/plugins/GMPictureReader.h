#pragma once
// The framework's pictures read the photo formats Qt does not read here, TIFF and PICT,
// through the image library: only bytes whose signature showed that format, given with
// that format named. TIFF is read by this reader alone: the library's TIFF reader sets
// the process's TIFF error handlers, which another TIFF reader in the same process would
// run into.
#include <QByteArray>
#include <QImage>

#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureFormat.h"

// The picture in those bytes of that format, turned upright by its orientation tag and
// opaque, with the ICC profile the library read for it; a null image when the bytes are
// not a sound picture of it, are of another format, or would take the library beyond its
// limits. Samples of 16 bits are rounded to 8; wanted `inSRGB`, a picture of them is
// rendered from them through its RGB or grey profile, and comes without it, reduced first
// in 16 bits to `size` (upright) where it is wanted smaller. Throws nothing.
fw::Picture::Decoded GMDecodePicture(const QByteArray& bytes, fw::PictureFormat format, bool inSRGB = false,
                                     const QSize& size = {});

// Makes the library the framework pictures' reader of TIFF and PICT. Called once at start,
// before any picture is opened (and by every test that reads photos).
void InstallPictureDecoders();
