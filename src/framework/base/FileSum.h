#pragma once
// The MD5 sum of a whole file, read in blocks: bounded memory whatever the file's size, and
// nothing touched but the file, so that it runs on any thread. The sum keeps the size and
// modification time the file had: a sum taken earlier, on another thread, stands for the file
// as long as these still fit.
#include "framework/base/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <filesystem>

namespace fw {

struct FileSum {
    QString md5; // 32 lower-case hexadecimal digits; empty when the file could not be read
    qint64 size = -1;
    std::filesystem::file_time_type modified = {};

    // The file's sum; no sum when it cannot be read to its end or changes while it is read.
    static FileSum Of(const FolderItem& file);
    // A sum was taken and the file still has the size and modification time it had then.
    bool Fits(const FolderItem& file) const;
};

// The MD5 sum of the file as FileSum gives it; empty when there is none.
QString MD5HexOfFile(const FolderItem& file);

} // namespace fw
