/*
 * Does the calendar arithmetic of Date, uniform random draws and the two running counters. Date's
 * setters and its three-number constructor meet in set(), which replaces the date and leaves the
 * time of day. Ticks and Microseconds read one shared timer, started by the first call of either.
 */
#include "framework/base/Time.h"

#include <QElapsedTimer>
#include <QLocale>

namespace fw {

Date::Date() : dt_(QDateTime::currentDateTime()) {}

Date::Date(int year, int month, int day) : dt_(QDate(2000, 1, 1).startOfDay()) {
    set(year, month, day);
}

void Date::set(int year, int month, int day) {
    // Whole years out of the month first, then the days counted from the month's 1st.
    const int fromJanuary = month - 1;
    // Integer division rounds towards zero, so negative values are shifted by 11 to round down:
    // month 0 gives -1 here, then years -1 and month 12.
    const int years = fromJanuary >= 0 ? fromJanuary / 12 : (fromJanuary - 11) / 12;
    const QDate first(year + years, fromJanuary - years * 12 + 1, 1);
    dt_.setDate(first.addDays(day - 1));
}

QString Date::LongDate() const {
    return QLocale::system().toString(dt_.date(), QLocale::LongFormat);
}
QString Date::ShortDate() const {
    return QLocale::system().toString(dt_.date(), QLocale::ShortFormat);
}
QString Date::ShortTime() const {
    return QLocale::system().toString(dt_.time(), QLocale::ShortFormat);
}
QString Date::SQLDateTime() const {
    return dt_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Random::Random() : engine_(std::random_device{}()) {}

int Random::InRange(int low, int high) {
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

static QElapsedTimer& clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

qint64 Ticks() {
    // Multiplying before dividing keeps the fraction of a second: 500000000 ns gives 30 ticks.
    return clock().nsecsElapsed() * 60 / 1000000000;
}
qint64 Microseconds() {
    return clock().nsecsElapsed() / 1000;
}

} // namespace fw
