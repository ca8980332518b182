// libFuzzer target: any listing text, read at a fixed moment in a zone with daylight-saving
// changes, gives entries that keep the listing's promises (a name, a path under the folder
// unless the name is absolute, one of the four types, a valid date); every line is also
// read once in each style.
#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPModule.h"
#include "ftp/ListedTime.h"

#include <QTimeZone>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

const ListedTime& fixedClock() {
    static const QTimeZone zone("Europe/Berlin");
    static const ListedTime fixed(QDateTime(QDate(2026, 3, 29), QTime(12, 0), zone), zone);
    return fixed;
}

void check(const FTPListItem& item, const QString& folder) {
    if (!item.IsValid()) return;
    const QString type = item.Type();
    if (item.Name().isEmpty() || !item.LastModified().isValid() || item.Size() < 0) std::abort();
    if (!type.isEmpty() && type != "File" && type != "Directory" && type != "Link") std::abort();
    if (item.Path() != FTPModule::RelativeToAbsolute(folder, item.Name())) std::abort();
}

} // namespace

// The listing reads the system's zone: the same one, for every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = QStringLiteral("/site/photos");
    const FTPListing listing(folder, text, fixedClock().Now());
    for (int i = 0; i < listing.Count(); ++i)
        check(*listing.Item(i), folder);
    (void)listing.VisibleFiles();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        check(FTPListItem(QLatin1Char('-') + line, folder, fixedClock()), folder);
        check(FTPListItem(QLatin1Char('0') + line, folder, fixedClock()), folder);
    }
    return 0;
}
