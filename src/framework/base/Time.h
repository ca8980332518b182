#pragma once
// Dates, random whole numbers and the tick counter.
//
// A date's year, month and day are set one at a time, and a value beyond its range rolls
// over as the framework's dates do: day 32 of January is the 1st of February, month 0 is
// December of the year before, day 0 the last day of the month before.
#include <QDateTime>
#include <QString>
#include <random>

namespace fw {

class Date {
public:
    Date(); // now
    explicit Date(const QDateTime& dt) : dt_(dt) {}
    Date(int year, int month, int day); // at midnight, rolled over as the setters do
    int Year() const { return dt_.date().year(); }
    int Month() const { return dt_.date().month(); }
    int Day() const { return dt_.date().day(); }
    int Hour() const { return dt_.time().hour(); }
    int Minute() const { return dt_.time().minute(); }
    int Second() const { return dt_.time().second(); }
    int DayOfWeek() const { return dt_.date().dayOfWeek() % 7 + 1; } // 1 Sunday to 7 Saturday
    void SetYear(int year) { set(year, Month(), Day()); }
    void SetMonth(int month) { set(Year(), month, Day()); }
    void SetDay(int day) { set(Year(), Month(), day); }
    QString LongDate() const;    // the system's long date text
    QString ShortDate() const;   // the system's short date text
    QString ShortTime() const;   // the system's short time text
    QString SQLDateTime() const; // YYYY-MM-DD HH:MM:SS
    const QDateTime& value() const { return dt_; }

private:
    void set(int year, int month, int day);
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
