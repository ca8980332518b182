// The progress sheet: the byte-count line and the bar for each kind of progress, and the
// blank sheet that Hide leaves.
#include "ftpwindow/ProgressWin.h"
#include "support/WindowTesting.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Value and maximum are compared as one pair, so a mismatch in either fails the same check.
struct Bar {
    int value, maximum;
    bool operator==(const Bar&) const = default;
};

TEST(ProgressSheet, TransferShowsTheBytesDoneOutOfTheTotal) {
    struct Case {
        double done, total;
        const char* details;
        Bar bar;
    };
    // The "of" form needs done to be no more than total: 0 of 0 still has it, while 5 of 4 and 300
    // of 0 fall back to "transferred" with an empty bar. One sheet runs through the rows in order,
    // so the third must also clear the 4096/4096 left by the second.
    const Case cases[] = {
        {2048, 4096, "2K of 4K", {2048, 4096}},
        {4096, 4096, "4K of 4K", {4096, 4096}},
        {0, 0, "0B of 0B", {0, 0}},
        {5, 4, "5B transferred", {0, 0}},
        {300, 0, "300B transferred", {0, 0}},
    };
    auto sheet = fw::Window::Create<ProgressWin>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        sheet->Transfer(c.done, c.total, 1);
        EXPECT_EQ(sheet->TransferDetails->Text(), c.details);
        EXPECT_EQ((Bar{sheet->TransferBar->Value(), sheet->TransferBar->Maximum()}), c.bar);
        EXPECT_TRUE(sheet->Visible());
    }
    sheet->Close();
}

TEST(ProgressSheet, BeyondTwoGibibytesTheBarKeepsItsProportionInRange) {
    auto sheet = fw::Window::Create<ProgressWin>();
    const double gib = 1024.0 * 1024 * 1024;
    // 6 GiB is 6442450944 bytes, above INT_MAX (2147483647), so the int bar cannot hold the raw
    // counts and has to scale both by the same factor.
    sheet->Transfer(3 * gib, 6 * gib, 1);
    EXPECT_EQ(sheet->TransferDetails->Text(), "3.0GB of 6.0GB");
    const int maximum = sheet->TransferBar->Maximum();
    // Keeps the scaled range fine-grained: a bar reduced to, say, 1 of 2 would have the right
    // proportion but fail here.
    EXPECT_GT(maximum, INT_MAX / 4);
    EXPECT_EQ(sheet->TransferBar->Value() * 2, maximum);
    sheet->Close();
}

TEST(ProgressSheet, HideLeavesABlankSheetThatTheNextUpdateShowsAgain) {
    auto sheet = fw::Window::Create<ProgressWin>();
    sheet->Update("Uploading File...", "Sending Data");
    sheet->Transfer(10, 20, 10);
    // Disabled first, so that finding it enabled after Hide shows that Hide restores it.
    sheet->BtnAbort->SetEnabled(false);
    sheet->Hide();
    EXPECT_FALSE(sheet->Visible());
    EXPECT_EQ(sheet->TaskField->Text() + sheet->ProgressField->Text() + sheet->TransferDetails->Text(), "");
    EXPECT_EQ((Bar{sheet->TransferBar->Value(), sheet->TransferBar->Maximum()}), (Bar{0, 0}));
    EXPECT_TRUE(sheet->BtnAbort->Enabled());
    // Update alone brings the sheet back, and the 10 of 20 shown before Hide must not return with
    // it.
    sheet->Update("Listing...", "Sending");
    EXPECT_TRUE(sheet->Visible());
    EXPECT_EQ(sheet->TransferDetails->Text(), "");
    sheet->Close();
}

} // namespace
