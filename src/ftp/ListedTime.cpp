#include "ftp/ListedTime.h"

#include <algorithm>

ListedTime::ListedTime(const QDateTime& now, const QTimeZone& zone) : myNow(now), myZone(zone) {}

QDateTime ListedTime::Make(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute) const {
    const int y = int(std::clamp<qint64>(year, 1, 9999));
    const int m = int(std::clamp<qint64>(month, 1, 12));
    const int d = int(std::clamp<qint64>(day, 1, QDate(y, m, 1).daysInMonth()));
    const QDate date(y, m, d);
    const QTime time(int(std::clamp<qint64>(hour, 0, 23)), int(std::clamp<qint64>(minute, 0, 59)));
    if (!myZone.isValid()) {
        const QDateTime local(date, time);
        if (local.isValid()) return local;
        return QDateTime(date, time.addSecs(-3600)).addSecs(3600);
    }
    const QDateTime zoned(date, time, myZone);
    if (zoned.isValid()) return zoned;
    // A time the clocks skip: read with the offset in force before the change, it lands
    // as far after the change as it was after its start.
    const QDateTime wall(date, time, QTimeZone::utc());
    const int before = myZone.offsetFromUtc(wall.addDays(-1));
    return QDateTime::fromMSecsSinceEpoch(wall.toMSecsSinceEpoch() - qint64(before) * 1000, myZone);
}
