/*
 * Turns a scroll bar position into a month grid, and a press on a day into a date. The position is
 * a single month count that MonthValue makes from a year and month, and that ShowMonth and
 * StaticText1_MouseDown split again with / 12 and % 12. Both also write to now, which ShowMonth
 * uses as its running date while it fills the cells.
 */
#include "dialogs/frmCalendar.h"

#include "core/App.h"

#include <algorithm>

namespace {
constexpr int kFirstYear = 1980;
constexpr int kLastValue = 600; // January 2030
} // namespace

void frmCalendar::Layout() {
    Describe({.frame = Sheet, .size = {203, 257}, .title = "Transaction", .resizeable = false});
}

void frmCalendar::CreateControls() {
    _CreateControls0();
}

void frmCalendar::_CreateControls0() {
    GroupBox1 = add<fw::GroupBox>(
        {.name = "GroupBox1", .at = {20, 20, 163, 184}, .text = "Untitled", .size = 12, .bold = true});
    static const char* const days[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int n = 1; n <= 7; ++n) {
        fw::Label* day = add<fw::Label>({.name = QString("StaticDay%1").arg(n),
                                         .parent = GroupBox1,
                                         .at = {31 + 20 * (n - 1), 44, 20, 20},
                                         .text = days[n - 1],
                                         .size = 11,
                                         .bold = true});
        day->SetTextAlign(fw::Label::AlignCenter);
        StaticDay[size_t(n - 1)] = day;
    }
    // 37 cells are enough for the longest case: a month of 31 days that starts on a Saturday fills
    // cells 6 to 36.
    for (int k = 0; k < 37; ++k) {
        fw::Label* cell = add<fw::Label>({.name = "StaticText1",
                                          .index = k,
                                          .parent = GroupBox1,
                                          .at = {31 + 20 * (k % 7), 64 + 20 * (k / 7), 20, 20},
                                          .text = "00",
                                          .size = 11});
        cell->SetTextAlign(fw::Label::AlignCenter);
        StaticText1[size_t(k)] = cell;
    }
    ScrollBar1 = add<fw::ScrollBar>({.name = "ScrollBar1", .parent = GroupBox1, .at = {20, 189, 162, 15}});
    ScrollBar1->SetMinimum(0);
    ScrollBar1->SetMaximum(kLastValue);
    ScrollBar1->SetValue(0);
    ScrollBar1->SetLineStep(1);
    ScrollBar1->SetPageStep(20);
    ScrollBar1->SetLiveScroll(false);
    BtnCancel =
        add<fw::PushButton>({.name = "BtnCancel", .at = {111, 217, 72, 20}, .text = "Cancel", .size = 11});
    BtnCancel->SetCancel(true);

    for (int k = 0; k < 37; ++k)
        StaticText1[size_t(k)]->MouseDown = [this, k](int x, int y) {
            return StaticText1_MouseDown(k, x, y);
        };
    // Attached after the bar's starting value is set, so building the window does not draw a month
    // before Event_Open has loaded the names.
    ScrollBar1->ValueChanged = [this] { ScrollBar1_ValueChanged(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
}

// March 2024 gives 44 * 12 + 2 = 530, and 530 splits back into year 44 and month index 2. December
// 1979 gives -1 and is raised to 0.
int frmCalendar::MonthValue(int year, int month) {
    return std::clamp((year - kFirstYear) * 12 + (month - 1), 0, kLastValue);
}

void frmCalendar::BtnCancel_Action() {
    // The scroll bar cannot reach 1900, so this year cannot be mistaken for a pick. It is set
    // before hiding, so now is final once the sheet is gone.
    now.SetYear(1900);
    Hide();
}

bool frmCalendar::StaticText1_MouseDown(int index, int, int) {
    const QString text = StaticText1[size_t(index)]->Text();
    // Cells outside the month are empty; a press there leaves the picker open.
    if (text.isEmpty()) return false;
    const int value = ScrollBar1->Value();
    now = fw::Date(value / 12 + kFirstYear, value % 12 + 1, text.toInt());
    Hide();
    return false;
}

void frmCalendar::ScrollBar1_ValueChanged() {
    ShowMonth();
}

void frmCalendar::Event_Open() {
    App().ChangeLangage(*this);
    static const char* const names[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                        "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    months[0].clear();
    for (int m = 1; m <= 12; ++m)
        months[size_t(m)] = App().Dico("KMsgMonth" + QString::number(m), QString::fromUtf8(names[m - 1]));
    now = fw::Date();
    const int value = MonthValue(now.Year(), now.Month());
    // The grid is drawn by the change of value; a month that is the value already is
    // drawn here.
    if (ScrollBar1->Value() == value)
        ShowMonth();
    else
        ScrollBar1->SetValue(value);
}

bool frmCalendar::Event_CancelClose() {
    BtnCancel_Action();
    return true;
}

void frmCalendar::Event_Close() {
    // This also overwrites a date picked earlier, so now must be read before the window is closed.
    now.SetYear(1900);
}

void frmCalendar::ShowMonth() {
    for (fw::Label* cell : StaticText1)
        cell->SetText("");
    const int value = ScrollBar1->Value();
    // The day goes to 1 before the month changes, because the 31st does not exist in every month
    // and could roll the date into the next one.
    now.SetDay(1);
    now.SetMonth(value % 12 + 1);
    now.SetYear(value / 12 + kFirstYear);
    GroupBox1->SetCaption(months[size_t(now.Month())] + " " + QString::number(now.Year()));
    // The 1st under its weekday's heading, then each day until the next month's 1st.
    int i = now.DayOfWeek() - 1;
    // Adding a day past the month's end rolls over to the 1st, which ends the loop; the test comes
    // last because the date also starts on the 1st. March 2024 starts on a Friday, so it fills
    // cells 5 to 35.
    do {
        StaticText1[size_t(i)]->SetText(QString::number(now.Day()));
        now.SetDay(now.Day() + 1);
        ++i;
    } while (now.Day() != 1);
    // The loop ended in the following month, so this steps back to the one shown. After December
    // it relies on month 0 rolling back into the year before.
    now.SetMonth(now.Month() - 1);
}
