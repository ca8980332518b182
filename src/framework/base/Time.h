#pragma once
// Dates, random whole numbers and the tick counter.
#include <QDateTime>
#include <QString>
#include <random>

namespace fw {

class Date {
public:
    Date(); // now
    explicit Date(const QDateTime& dt) : dt_(dt) {}
    int Year() const { return dt_.date().year(); }
    int Month() const { return dt_.date().month(); }
    int Day() const { return dt_.date().day(); }
    int Hour() const { return dt_.time().hour(); }
    int Minute() const { return dt_.time().minute(); }
    int Second() const { return dt_.time().second(); }
    QString LongDate() const;    // the system's long date text
    QString ShortDate() const;   // the system's short date text
    QString ShortTime() const;   // the system's short time text
    QString SQLDateTime() const; // YYYY-MM-DD HH:MM:SS
    const QDateTime& value() const { return dt_; }

private:
    QDateTime dt_;
};

// Whole numbers drawn in a range, both ends included.
class Random {
public:
    Random();
    int InRange(int low, int high);
    void Seed(quint64 seed) { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

// Ticks since the program started, in 1/60 s.
qint64 Ticks();
// Microseconds since the program started.
qint64 Microseconds();

} // namespace fw
