#pragma once
// The names of a prepared photo's three files in the work folder: "ORG_" + base name (the
// high-resolution copy), the base name (the web photo) and the thumbnail prefix + base name.
#include "framework/base/FolderItem.h"

#include <QString>

namespace ModulePrepPhoto {

// The photo's name without its leading and trailing blanks, followed by ".jpg" unless the
// name as given holds ".jpg", in any letter case, from its second character on.
QString BaseName(const QString& name);

// A name made into one file name of the folder it is put in: "/", "\", NUL and control
// characters become "_", "." and ".." become "_." and "_..", and a name longer than 255
// bytes (UTF-8) is shortened before its extension.
QString SafeFileName(const QString& name);

struct PreparedFiles {
    fw::FolderItemPtr highResolution, webPhoto, thumbnail; // nil when it cannot be placed
};

// The three files of a photo of this name in the work folder `folder`. A thumbnail whose
// name would be that of one of the other two (an empty prefix makes it the web photo's)
// goes into the sub-folder "thumbs" under its own name, so that it replaces neither.
PreparedFiles PreparedFilesOf(const fw::FolderItemPtr& folder, const QString& name,
                              const QString& thumbnailPrefix);

} // namespace ModulePrepPhoto
