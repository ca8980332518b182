// libFuzzer target: the path and text helpers given any two texts (a path and a folder,
// a text and a separator) and any byte count: no crash, and the promises the folder walks
// and the transfers rely on.
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const double bytes = input.ConsumeFloatingPoint<double>();
    const std::string firstBytes = input.ConsumeRandomLengthString(256);
    const std::string secondBytes = input.ConsumeRemainingBytesAsString();
    const QString first = QString::fromUtf8(firstBytes.data(), qsizetype(firstBytes.size()));
    const QString second = QString::fromUtf8(secondBytes.data(), qsizetype(secondBytes.size()));

    (void)FTPModule::FormatBytes(qint64(std::isfinite(bytes) && std::abs(bytes) < 9e18 ? bytes : 0));
    (void)FTPModule::GetBefore(first, second);
    (void)FTPModule::GetAfter(first, second);
    (void)FTPModule::Quote(first);
    (void)FTPModule::MatchDirectory(first, second);
    (void)FTPModule::ParentDirectory(first, second);
    (void)FTPModule::DirectoryFromResponse(first);
    (void)FTPModule::IsTextFile(first);
    FTPCommandPtr back;
    if (FTPModule::ChangeDirectories(first, second, back) && !back) std::abort();

    const QString name = FTPModule::NameFromPath(first);
    const QString joined = FTPModule::RelativeToAbsolute(second, first);
    if (first.startsWith(QLatin1Char('/')) && joined != first) std::abort();
    // A name that passes the walks' check stays one component below its folder.
    if (LocalFiles::IsSafeName(first)) {
        const QString base = QStringLiteral("/chosen");
        const QString path = FTPModule::RelativeToAbsolute(base, first);
        if (!path.startsWith(base + QLatin1Char('/')) || FTPModule::NameFromPath(path) != first ||
            FTPModule::ParentDirectory(path, base) != base)
            std::abort();
    }
    const RemoteFile remote = RemoteFile::Of(first, second);
    (void)remote;
    (void)name;
    return 0;
}
