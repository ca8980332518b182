// The framework's dates: a year, month or day set beyond its range rolls over into the
// next or back into the previous month or year, and weekdays count from Sunday.
#include "framework/base/Time.h"

#include <gtest/gtest.h>

namespace {
struct Ymd {
    int year, month, day;
    bool operator==(const Ymd&) const = default;
};
Ymd ymd(const fw::Date& d) {
    return {d.Year(), d.Month(), d.Day()};
}
} // namespace

TEST(Date, ValuesBeyondTheirRangesRollOver) {
    struct Case {
        Ymd set;
        Ymd is;
    };
    for (const Case& c : {Case{{2009, 1, 32}, {2009, 2, 1}}, Case{{2008, 2, 30}, {2008, 3, 1}},
                          Case{{2009, 2, 29}, {2009, 3, 1}}, Case{{2010, 0, 1}, {2009, 12, 1}},
                          Case{{2010, 13, 1}, {2011, 1, 1}}, Case{{2010, -12, 1}, {2008, 12, 1}},
                          Case{{2010, 3, 0}, {2010, 2, 28}}, Case{{1980, 1, 1}, {1980, 1, 1}}}) {
        const fw::Date d(c.set.year, c.set.month, c.set.day);
        EXPECT_EQ(ymd(d), c.is) << c.set.year << "-" << c.set.month << "-" << c.set.day;
    }
}

TEST(Date, TheSettersRollOverOneFieldAtATime) {
    fw::Date d(2009, 12, 31);
    d.SetDay(d.Day() + 1);
    EXPECT_EQ(ymd(d), (Ymd{2010, 1, 1})) << "the next day of the year's last";
    d.SetMonth(d.Month() - 1);
    EXPECT_EQ(ymd(d), (Ymd{2009, 12, 1})) << "a month back from January";
    fw::Date leap(2008, 2, 29);
    leap.SetYear(1900);
    EXPECT_EQ(ymd(leap), (Ymd{1900, 3, 1})) << "1900 had no 29th of February";
}

TEST(Date, WeekdaysCountFromSunday) {
    EXPECT_EQ(fw::Date(2009, 2, 1).DayOfWeek(), 1); // a Sunday
    EXPECT_EQ(fw::Date(2008, 2, 1).DayOfWeek(), 6); // a Friday
    EXPECT_EQ(fw::Date(2009, 8, 1).DayOfWeek(), 7); // a Saturday
}
