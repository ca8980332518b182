#pragma once
// What the FTP window's commands and dialogs read of the rows of its remote file list:
// column 0 holds the item's name exactly as the server listed it, column 3 its type text
// ("File", "Directory", "Link" or empty), column 4 its permissions text.
#include "framework/ListBox.h"

#include <QString>
#include <vector>

namespace FileListRows {

QString Name(const fw::ListBox& list, int row);
QString Permissions(const fw::ListBox& list, int row);
// A folder row: its type text begins with "D" in either case. Links and rows without a
// type are handled as files.
bool IsFolder(const fw::ListBox& list, int row);
// The selected rows, from the first to the last.
std::vector<int> Selected(const fw::ListBox& list);
// Whether any row bears `name`, ignoring letter case.
bool Lists(const fw::ListBox& list, const QString& name);

} // namespace FileListRows
