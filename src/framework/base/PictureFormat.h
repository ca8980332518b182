#pragma once
// The format of a picture file told by its first bytes, whatever its name says.
#include "framework/base/FolderItem.h"

#include <QString>

namespace fw {

// The usual file-name extension of the file's picture format, in lower case and without
// the dot: "jpg", "png", "gif", "tif", "bmp", "webp", or the name of another format the
// picture readers know the content of; empty when the file cannot be read or holds no
// picture they know.
QString PictureExtension(const FolderItem& file);

} // namespace fw
