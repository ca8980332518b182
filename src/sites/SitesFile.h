#pragma once
// The sites file "FichierCompte" in the data folder: the site manager's tree between
// runs, one UTF-8 line per entry in display order (each folder followed by its sites),
// nine fields joined by ";": kind ("True" a folder, "False" a site), name, address,
// login, password (scrambled), remote folder, comment, type (0 web service, 1 FTP), port.
// It is written whole and owner-only: a failed write leaves the old file as it was.
#include "framework/base/FolderItem.h"
#include "sites/xq_LBNode.h"

#include <QString>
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

// Whether the scrambled form can hold the password: MacRoman characters only, at most
// 999 of them.
bool PasswordStorable(const QString& password);
// The first character of the password that the scrambled form cannot hold (two code
// units for a character beyond the basic plane); empty when there is none.
QString RefusedPasswordCharacter(const QString& password);

// The line of one entry. A password the scrambled form cannot hold is written empty
// (one password never keeps the rest of the file from being saved); *passwordLost
// then tells so.
QString Line(const xq_LBNode& entry, bool* passwordLost = nullptr);

// Rewrites the file from every entry below `root`, the sites of collapsed folders
// included. With `keepOld`, the file as it stands is first kept under the first free
// name of "FichierCompte.bak", "FichierCompte.bak.1", ... False (the file as it was)
// when the file cannot be written. The names of the sites whose password was written
// empty go into *passwordsLost.
bool Write(const fw::FolderItem& file, const xq_LBNode& root, bool keepOld, QStringList* passwordsLost = nullptr);

} // namespace SitesFile
