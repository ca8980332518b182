#pragma once
// The local side of transfers: the reply with which a transfer or a folder walk fails
// when a local file or folder cannot be used (made here, not by a server: code 0), and
// the test that a name taken from a remote listing is a single, harmless path component.
#include "framework/base/FolderItem.h"
#include "ftp/FTPForward.h"

#include <QString>

namespace LocalFiles {

// "<problem> \"<full local path>\"", code 0.
FTPResponsePtr Failure(const QString& problem, const fw::FolderItem& item);

// Whether a name from a listing can become exactly one local path component: not empty,
// not "." or "..", and without "/" or NUL, so that a hostile listing cannot reach outside
// the folder it is written into.
bool IsSafeName(const QString& name);

// Gives the finished temporary file of a download the mode that `target` will keep: a file
// it replaces keeps its own mode, a new file gets the user's default (what the umask
// leaves of read and write for everyone), never the temporary file's owner-only mode.
void GiveFinalMode(const fw::FolderItem& partial, const fw::FolderItem& target);

// A file that can be read from the start: an existing regular file that opens for reading.
bool CanRead(const fw::FolderItem& file);

} // namespace LocalFiles
