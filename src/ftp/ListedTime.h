#pragma once
// Turns the date and time fields of listing lines into valid local date-times. One is made
// per listing: it looks the time zone up once, where a date-time built field by field in
// local time has the C library look the zone up again for every entry.
#include <QDateTime>
#include <QTimeZone>

class ListedTime {
public:
    // `now` is the moment of reading, which gives the year of a Unix date written with a
    // time instead of a year.
    explicit ListedTime(const QDateTime& now = QDateTime::currentDateTime(),
                        const QTimeZone& zone = QTimeZone::systemTimeZone());

    const QDateTime& Now() const { return myNow; }
    // Fields out of range are brought into it (year 1 to 9999, the day within its month),
    // and a time that the clocks skip (the hour lost when daylight-saving time begins)
    // moves forward by the gap: the result is always valid. Seconds are 0.
    QDateTime Make(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute) const;

private:
    QDateTime myNow;
    QTimeZone myZone;
};
