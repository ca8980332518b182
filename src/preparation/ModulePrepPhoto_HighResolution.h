#pragma once
// The high-resolution copy with the watermark, as "Copyright" with "Actif sur HD" asks for
// it: the photo at its full size, upright and turned as the web photo, with the mark drawn
// as on the web photo, in proportion to the picture; written as a JPEG of the highest
// quality that keeps the photo's colours (its colour profile, where the copy can carry it),
// its EXIF and its IPTC records.
#include "framework/base/FolderItem.h"
#include "framework/imaging/Picture.h"
#include "preparation/ModulePrepPhoto_Windows.h"

namespace ModulePrepPhoto {

class WatermarkCopy;

// The memory that making and writing the marked copy of the photo file `photo` tells of
// holds at most at once; 0 when the file is no picture.
qint64 MarkedCopyCost(const fw::Picture::Probe& photo, const OptionControls& options,
                      const WatermarkCopy& mark);

// The photo file (whose header `probe` tells) at its full size, upright, in the colours of
// the copy (see InArchiveColours), turned as the options ask and with the mark. Nil when it
// cannot be opened or made, or when its work is dropped.
fw::PicturePtr MImageHauteResolution(const fw::FolderItem& photo, const fw::Picture::Probe& probe,
                                     const OptionControls& options, const WatermarkCopy& mark);

// Replaces the copy, a photo's bytes whose header `probe` tells, by its marked picture,
// within the memory budget. False, with the copy as it was, when the photo is too large to
// be made whole within the budget or when anything fails.
bool MarkHighResolution(const fw::FolderItem& copy, const fw::Picture::Probe& probe,
                        const OptionControls& options, const WatermarkCopy& mark);

} // namespace ModulePrepPhoto
