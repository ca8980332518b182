// The date picker: the month grid under the weekday headings, the caption, the months the
// scroll bar offers, a pick on a day, Cancel, and the month kept for the next showing.
#include "core/App.h"
#include "dialogs/frmCalendar.h"
#include "support/WindowTesting.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Calendar : ::testing::Test {
    std::shared_ptr<frmCalendar> w;

    void SetUp() override {
        App().DicoLang = std::make_shared<fw::Dictionary>();
        w = frmCalendar::Instance();
    }
    void TearDown() override {
        fw::testing::SetModalHandler(nullptr);
        if (w && !w->IsClosed()) w->Close();
    }
    void show(int year, int month) { w->ScrollBar1->SetValue(frmCalendar::MonthValue(year, month)); }
    // The texts of the 37 cells, "." for an empty one.
    QStringList cells() const {
        QStringList out;
        for (fw::Label* c : w->StaticText1)
            out << (c->Text().isEmpty() ? "." : c->Text());
        return out;
    }
    // The cell holding that day's number.
    int cellOf(int day) const { return int(cells().indexOf(QString::number(day))); }
};

QStringList grid(int firstCell, int days) {
    QStringList out;
    for (int i = 0; i < 37; ++i)
        out << (i >= firstCell && i < firstCell + days ? QString::number(i - firstCell + 1) : ".");
    return out;
}

} // namespace

TEST_F(Calendar, EachMonthStartsUnderItsWeekdayAndHasItsLength) {
    struct Case {
        int year, month;
        int firstCell, days;
        const char* caption;
    };
    for (const Case& c : {Case{2008, 2, 5, 29, "Février 2008"}, // leap year, a Friday first
                          Case{2009, 2, 0, 28, "Février 2009"}, // a Sunday first
                          Case{2009, 8, 6, 31, "Août 2009"},    // a Saturday first: up to the last cell
                          Case{2010, 5, 6, 31, "Mai 2010"}, Case{2009, 5, 5, 31, "Mai 2009"},
                          Case{2008, 11, 6, 30, "Novembre 2008"},  // a Saturday first: ends in cell 35
                          Case{1980, 1, 2, 31, "Janvier 1980"},    // the scroll bar's first month
                          Case{2030, 1, 2, 31, "Janvier 2030"}}) { // and its last
        show(c.year, c.month);
        EXPECT_EQ(cells(), grid(c.firstCell, c.days)) << c.caption;
        EXPECT_EQ(w->GroupBox1->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->now.Year(), c.year) << "the 1st of the shown month: " << c.caption;
        EXPECT_EQ(w->now.Month(), c.month) << c.caption;
        EXPECT_EQ(w->now.Day(), 1) << c.caption;
    }
}

TEST_F(Calendar, TheHeadingsAndTheScrollBarAreTheLayoutsAndTheMonthValuesHeldToTheRange) {
    QStringList headings;
    for (fw::Label* d : w->StaticDay)
        headings << d->Text();
    EXPECT_EQ(headings, (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(w->ScrollBar1->Maximum(), 600);
    EXPECT_EQ(w->ScrollBar1->LineStep(), 1);
    EXPECT_EQ(w->ScrollBar1->PageStep(), 20);
    EXPECT_EQ(w->Title(), "Transaction");
    EXPECT_EQ(w->BtnCancel->Caption(), "Cancel");
    EXPECT_TRUE(w->BtnCancel->Cancel());
    // A month outside January 1980 to January 2030 shows the nearest one offered.
    EXPECT_EQ(frmCalendar::MonthValue(2009, 2), 349);
    EXPECT_EQ(frmCalendar::MonthValue(1975, 6), 0);
    EXPECT_EQ(frmCalendar::MonthValue(2030, 1), 600);
    EXPECT_EQ(frmCalendar::MonthValue(2030, 2), 600);
    EXPECT_EQ(frmCalendar::MonthValue(2099, 12), 600);
}

TEST_F(Calendar, ItOpensOnTheCurrentMonth) {
    const fw::Date today;
    EXPECT_EQ(w->ScrollBar1->Value(), frmCalendar::MonthValue(today.Year(), today.Month()));
    EXPECT_EQ(w->now.Month(), today.Month());
    EXPECT_EQ(w->now.Day(), 1);
    EXPECT_EQ(w->StaticText1[size_t(fw::Date(today.Year(), today.Month(), 1).DayOfWeek() - 1)]->Text(), "1");
}

TEST_F(Calendar, ADayPickedEndsTheShowingWithThatDateAndAnEmptyCellDoesNothing) {
    fw::testing::SetModalHandler([this](fw::testing::ModalInfo&) {
        // A press on an empty cell first: the picker stays.
        QTest::mousePress(w->StaticText1[0]->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->now.Day(), 1);
        QTest::mousePress(w->StaticText1[size_t(cellOf(5))]->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    show(2009, 6);
    w->ShowModal();
    EXPECT_FALSE(w->Visible()) << "hidden on the press";
    EXPECT_TRUE(w->IsOpen()) << "hidden, not closed";
    EXPECT_EQ(w->now.Year(), 2009);
    EXPECT_EQ(w->now.Month(), 6);
    EXPECT_EQ(w->now.Day(), 5);
}

TEST_F(Calendar, CancelSetsTheYear1900AndTheNextShowingKeepsTheMonth) {
    show(2009, 6);
    fw::testing::SetModalHandler([this](fw::testing::ModalInfo&) { w->BtnCancel->Push(); });
    w->ShowModal();
    EXPECT_EQ(w->now.Year(), 1900);
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(frmCalendar::Instance(), w) << "the same picker, kept";
    // Shown again: the same month, and a pick after a cancel is a pick in that month.
    fw::testing::SetModalHandler([this](fw::testing::ModalInfo&) {
        EXPECT_EQ(w->GroupBox1->Caption(), "Juin 2009");
        w->StaticText1_MouseDown(cellOf(21), 5, 5);
    });
    w->ShowModal();
    EXPECT_EQ(w->now.Year(), 2009);
    EXPECT_EQ(w->now.Month(), 6);
    EXPECT_EQ(w->now.Day(), 21);
}

TEST_F(Calendar, TheCloseBoxAndTheEscapeKeyCancel) {
    show(2009, 6);
    fw::testing::SetModalHandler(
        [](fw::testing::ModalInfo& info) { QTest::keyClick(info.Widget, Qt::Key_Escape); });
    w->ShowModal();
    EXPECT_EQ(w->now.Year(), 1900);
    show(2009, 6);
    fw::testing::SetModalHandler([](fw::testing::ModalInfo& info) { info.Widget->close(); });
    w->ShowModal();
    EXPECT_EQ(w->now.Year(), 1900);
    EXPECT_TRUE(w->IsOpen()) << "kept, as after Cancel";
    // Closed by the program while it shows (as the program's quit does): no pick either.
    show(2009, 6);
    fw::testing::SetModalHandler([this](fw::testing::ModalInfo&) { w->Close(); });
    w->ShowModal();
    EXPECT_EQ(w->now.Year(), 1900);
}

TEST_F(Calendar, TheMonthNamesComeFromTheDictionary) {
    w->Close();
    App().DicoLang->SetValue("KMsgMonth3", "March");
    App().DicoLang->SetValue("KStaticDay2", "L");
    w = frmCalendar::Instance();
    show(2010, 3);
    EXPECT_EQ(w->GroupBox1->Caption(), "March 2010");
    EXPECT_EQ(w->months[0], "");
    EXPECT_EQ(w->months[12], "Décembre");
    EXPECT_EQ(w->StaticDay[1]->Text(), "L");
    App().DicoLang = std::make_shared<fw::Dictionary>();
}
