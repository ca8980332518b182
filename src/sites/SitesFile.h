#pragma once
// The sites file "FichierCompte" in the data folder: the site manager's tree between
// runs, one UTF-8 line per entry in display order (each folder followed by its sites),
// nine fields joined by ";": kind ("True" a folder, "False" a site), name, address,
// login, password (scrambled), remote folder, comment, type (0 web service, 1 FTP), port.
// It is written whole and owner-only: a failed write leaves the old file as it was.
#include "framework/base/FolderItem.h"
#include "sites/xq_LBNode.h"

#include <QString>
#include <optional>
#include <vector>

namespace SitesFile {

// The data folder's child "FichierCompte"; nil when the data folder cannot be had.
fw::FolderItemPtr File();

struct Content {
    enum Status { Missing, Unreadable, Read };
    Status status = Missing;
    // The top-level entries, each folder holding the sites of the lines that follow it
    // (not expanded). A site line with no folder line before it is a top-level entry.
    std::vector<xq_LBNodePtr> entries;
};

Content Read(const fw::FolderItem& file);

// The line of one entry; nothing (with the reason in *error) when its password cannot
// be stored in the scrambled form.
std::optional<QString> Line(const xq_LBNode& entry, QString* error = nullptr);

// Rewrites the file from every entry below `root`, the sites of collapsed folders
// included. With `keepOld`, the file as it stands is first kept as "FichierCompte.bak".
// False (the file as it was, the reason in *error when there is one) on any failure.
bool Write(const fw::FolderItem& file, const xq_LBNode& root, bool keepOld, QString* error = nullptr);

} // namespace SitesFile
