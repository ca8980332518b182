#pragma once
// The date picker: one month at a time as a grid of day numbers under the weekday
// headings, with the month's name and year as the grid's caption, and a scroll bar
// through the months from January 1980 to January 2030. A click on a day ends it with
// that date in `now`; Cancel ends it with the year of `now` set to 1900. Either way it
// hides rather than closes, so the next showing starts on the month shown last.
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "framework/base/Time.h"

#include <array>

class frmCalendar : public fw::Window, public fw::Implicit<frmCalendar> {
public:
    // The names of the months, 1 to 12; index 0 is empty.
    std::array<QString, 13> months;
    // While the picker shows: the 1st of the shown month. After a pick: the picked date.
    // After Cancel: a date in the year 1900.
    fw::Date now;

    fw::GroupBox* GroupBox1 = nullptr;
    std::array<fw::Label*, 7> StaticDay{};    // StaticDay1 to StaticDay7, Sunday first
    std::array<fw::Label*, 37> StaticText1{}; // the day cells, six rows of seven
    fw::ScrollBar* ScrollBar1 = nullptr;      // months since January 1980
    fw::PushButton* BtnCancel = nullptr;

    // The scroll bar's value for a month: months since January 1980, held to the months
    // the scroll bar offers, so a date outside them shows the nearest month offered.
    static int MonthValue(int year, int month);

    void BtnCancel_Action();
    bool StaticText1_MouseDown(int index, int x, int y);
    void ScrollBar1_ValueChanged();
    void Event_Open() override;
    // The close box answers as Cancel does.
    bool Event_CancelClose() override;
    // Closed by any other means, the picker has picked nothing.
    void Event_Close() override;
    // Fills the grid with the month of the scroll bar's value.
    void ShowMonth();

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
