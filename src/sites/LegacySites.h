#pragma once
// The legacy site folders of the system's preferences folder, one small UTF-8 file per
// site, named after the site: "Dossier VemarixMac CNT" for the gallery web service
// (lines: login, address, password) and "Dossier VemarixMac FTP" for FTP (login, host,
// remote folder, password). The password line is scrambled or clear text. The site
// manager imports them into its tree and removes them once the tree is saved.
#include "framework/base/FolderItem.h"
#include "sites/xq_LBNode.h"

#include <QString>

namespace LegacySites {

inline const QString kWebFolder = QStringLiteral("Dossier VemarixMac CNT");
inline const QString kFtpFolder = QStringLiteral("Dossier VemarixMac FTP");

// The preferences folder's child of that name (it may not exist); nil when none can be had.
fw::FolderItemPtr Folder(const QString& name);

// The site of one file of a folder of the given type (0 web service, 1 FTP), named
// after the file; nil for a folder or a file that cannot be read.
xq_LBNodePtr ReadSite(const fw::FolderItem& item, int type);

// Deletes the folder's items in one pass: files, links (never what they point to) and
// empty folders; an item that cannot be deleted stays. Nothing for nil.
void MVideRepertoire(const fw::FolderItemPtr& folder);

// Empties the folder and deletes it; a link to a folder is deleted as a link, without
// touching what it points to. Nothing for nil or a folder that does not exist.
void Remove(const fw::FolderItemPtr& folder);

} // namespace LegacySites
