#include "framework/base/FileSum.h"

#include "framework/base/Encoding.h"

#include <QCryptographicHash>
#include <QFile>
#include <system_error>

namespace fw {

namespace {

// The file's size and modification time now; false when they cannot be read.
bool stampOf(const FolderItem& file, qint64& size, std::filesystem::file_time_type& modified) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file.Path(), error);
    if (error) return false;
    modified = std::filesystem::last_write_time(file.Path(), error);
    size = qint64(bytes);
    return !error;
}

} // namespace

FileSum FileSum::Of(const FolderItem& file) {
    FileSum sum;
    QFile in;
    if (file.Directory() || !stampOf(file, sum.size, sum.modified) || !file.Open(in, QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&in) || !in.atEnd()) return {};
    in.close();
    sum.md5 = LowerHex(hash.result());
    // A file written meanwhile may have given a sum of no version of it.
    return sum.Fits(file) ? sum : FileSum{};
}

bool FileSum::Fits(const FolderItem& file) const {
    qint64 nowSize = -1;
    std::filesystem::file_time_type nowModified;
    return !md5.isEmpty() && stampOf(file, nowSize, nowModified) && nowSize == size &&
           nowModified == modified;
}

QString MD5HexOfFile(const FolderItem& file) {
    return FileSum::Of(file).md5;
}

} // namespace fw
