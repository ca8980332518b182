/*
 * Helpers for the local end of a transfer: they test names and files before use, build the failure
 * reply and set a download's final permissions. They keep no state between calls.
 */
#include "ftp/LocalFiles.h"

#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"

#include <QFile>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            // The mask is written in octal: "0022" is read as 18, which is 022.
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(mask);
        }
    }
    // umask() tells the old mask only by setting a new one, so the old one is put back at once.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

} // namespace

namespace LocalFiles {

FTPResponsePtr Failure(const QString& problem, const fw::FolderItem& item) {
    return std::make_shared<FTPResponse>(0, problem + QLatin1Char(' ') + FTPModule::Quote(item.NativePath()));
}

bool IsSafeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Has to run before the temporary file takes the target's place, since the mode to keep is read
// from the old target.
void GiveFinalMode(const fw::FolderItem& partial, const fw::FolderItem& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status existing = fs::status(target.Path(), error);
    // With a umask of 022 a new file gets 0666 & ~022 = 0644, while an existing target of 0600
    // stays 0600.
    const fs::perms mode =
        !error && fs::is_regular_file(existing) ? existing.permissions() : fs::perms(0666 & ~currentUmask());
    fs::permissions(partial.Path(), mode & fs::perms::mask, fs::perm_options::replace, error);
}

bool CanRead(const fw::FolderItem& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.Path(), error)) return false;
    QFile probe(file.NativePath());
    return probe.open(QIODevice::ReadOnly);
}

} // namespace LocalFiles
