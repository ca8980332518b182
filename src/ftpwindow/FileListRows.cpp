/*
 * Reads names, types, permissions and the selection of the remote file list, row by row. The two
 * loops call backgroundTask after each row.
 */
#include "ftpwindow/FileListRows.h"

#include "framework/base/EventLoop.h"

namespace FileListRows {

QString Name(const fw::ListBox& list, int row) {
    return list.Cell(row, 0);
}

QString Permissions(const fw::ListBox& list, int row) {
    return list.Cell(row, 4);
}

bool IsFolder(const fw::ListBox& list, int row) {
    return list.Cell(row, 3).left(1).toUpper() == QLatin1String("D");
}

std::vector<int> Selected(const fw::ListBox& list) {
    std::vector<int> rows;
    // ListCount is asked again at each pass, so the bound follows the list if it shrinks
    // meanwhile.
    for (int row = 0; row < list.ListCount(); ++row) {
        if (list.Selected(row)) rows.push_back(row);
        fw::backgroundTask();
    }
    return rows;
}

bool Lists(const fw::ListBox& list, const QString& name) {
    bool taken = false;
    for (int row = 0; row < list.ListCount(); ++row) {
        // A match does not end the scan.
        if (Name(list, row).compare(name, Qt::CaseInsensitive) == 0) taken = true;
        fw::backgroundTask();
    }
    return taken;
}

} // namespace FileListRows
