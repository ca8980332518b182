#include "framework/base/Time.h"

#include <QElapsedTimer>
#include <QLocale>

namespace fw {

Date::Date() : dt_(QDateTime::currentDateTime()) {}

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
    return clock().nsecsElapsed() * 60 / 1000000000;
}
qint64 Microseconds() {
    return clock().nsecsElapsed() / 1000;
}

} // namespace fw
