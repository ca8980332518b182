#include "ftp/LocalFiles.h"

#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"

#include <QFile>
#include <filesystem>

namespace LocalFiles {

FTPResponsePtr Failure(const QString& problem, const fw::FolderItem& item) {
    return std::make_shared<FTPResponse>(0, problem + QLatin1Char(' ') + FTPModule::Quote(item.NativePath()));
}

bool IsSafeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool CanRead(const fw::FolderItem& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.Path(), error)) return false;
    QFile probe(file.NativePath());
    return probe.open(QIODevice::ReadOnly);
}

} // namespace LocalFiles
