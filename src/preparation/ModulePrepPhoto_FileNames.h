#pragma once
// The names of a prepared photo's three files in the work folder: "ORG_" + base name (the
// high-resolution copy), the base name (the web photo) and the thumbnail prefix + base name.
// The high-resolution copy is the photo's bytes unchanged: its name ends with the extension
// of their format, which galleries check against the content.
#include "framework/base/FileSum.h"
#include "framework/base/FolderItem.h"

#include <QString>

namespace ModulePrepPhoto {

// The photo's name without its leading and trailing blanks, followed by ".jpg" unless the
// name as given holds ".jpg", in any letter case, from its second character on.
QString BaseName(const QString& name);

// The base name that the high-resolution copy takes after "ORG_" for a photo whose
// bytes are of the format of `extension` ("png"): the base name itself for a JPEG or an
// unknown format; otherwise the base name less the ".jpg" it ends with, followed by the
// format's extension unless it ends with it already (any letter case): "dessin.png" stays
// "dessin.png", "dessin" and "dessin.jpg" give "dessin.png".
QString HighResolutionBase(const QString& baseName, const QString& extension);

// A name made into one file name of the folder it is put in: "/", "\", NUL and control
// characters become "_", "." and ".." become "_." and "_..", and a name longer than 255
// bytes (UTF-8) is shortened before its extension.
QString SafeFileName(const QString& name);

struct PreparedFiles {
    fw::FolderItemPtr highResolution, webPhoto, thumbnail; // nil when it cannot be placed
    // The sum of the high-resolution copy as the preparation wrote it, for a gallery that
    // knows photos by it; none when it was not taken.
    fw::FileSum highResolutionSum = {};
};

// The three files of a photo of this name in the work folder `folder`; the copy's name
// follows the format of `photo`'s content (nil: a JPEG). A thumbnail whose name would be
// that of one of the other two (an empty prefix makes it the web photo's) goes into the
// sub-folder "thumbs" under its own name, so that it replaces neither.
PreparedFiles PreparedFilesOf(const fw::FolderItemPtr& folder, const QString& name,
                              const QString& thumbnailPrefix, const fw::FolderItemPtr& photo = nullptr);

} // namespace ModulePrepPhoto
