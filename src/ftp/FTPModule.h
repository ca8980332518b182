#pragma once
// Helpers shared by the FTP classes: cutting text at a separator, quoting a name for a
// status text, remote paths ("/" separates, a leading "/" makes a path absolute; paths
// compare exactly, since servers tell letter case apart), the folder named by a 257
// reply, text-mode file names, the CWD that returns to a folder, byte counts for people.
#include "ftp/FTPForward.h"

#include <QString>
#include <QStringList>

namespace FTPModule {

// The text before / after the first occurrence of the separator; empty when it does
// not occur (not the whole text).
QString GetBefore(const QString& text, const QString& separator);
QString GetAfter(const QString& text, const QString& separator);

// The text between double quotes, for status texts such as "Deleting \"a.jpg\"".
QString Quote(const QString& text);

// The two folders are the same once one final "/" is dropped from each.
bool MatchDirectory(const QString& first, const QString& second);

// A byte count as "512B", "1,000B", "2K", "1.5MB", "1.0GB": digit grouping and the
// decimal mark follow the user's locale (QLocale's default).
QString FormatBytes(qint64 bytes);

// The folder holding `path`: "/" for a single name under the root, the current folder
// for a bare name (or the root itself), else the path without its last name, made
// absolute against the current folder.
QString ParentDirectory(const QString& path, const QString& current);
// The last name of a path, after one final "/" is dropped; empty for "/".
QString NameFromPath(const QString& path);
// `path` itself when absolute, else the base, a "/" unless the base ends with one, and path.
QString RelativeToAbsolute(const QString& base, const QString& path);

// The folder named in a 257 reply's message: the text between the first double quote
// and the closing one, a doubled quote inside standing for one quote (empty when the
// quote is never closed); without quotes, the first blank-separated word.
QString DirectoryFromResponse(const QString& message);

// The extensions of files moved in text mode.
const QStringList& TextExtensions();
// Whether the file's extension (the text after its last ".", or the whole name when it
// holds none) is a text extension, letter case ignored.
bool IsTextFile(const QString& pathOrName);

// Prepares the CWD back to `target` when it is set and is not the current folder.
bool ChangeDirectories(const QString& target, const QString& current, FTPCommandPtr& command);

} // namespace FTPModule
