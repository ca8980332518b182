#pragma once
// A name under which a copy can land in a folder without destroying what is there.
#include "framework/base/FolderItem.h"

#include <QSet>
#include <QString>

// The child of `folder` named `name` when that name is free, else the first free one of
// "name (2).ext", "name (3).ext", … (for a folder, or a name without an extension,
// "name (2)", …). A name is taken when an item of that name exists in the folder (a
// broken link too) or when it is in `reserved`, the names already promised to copies
// that have not landed yet; the name chosen joins `reserved`.
fw::FolderItemPtr FreeChild(const fw::FolderItem& folder, const QString& name, bool isFolder,
                            QSet<QString>& reserved);
