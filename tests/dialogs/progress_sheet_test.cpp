// The progress sheet of dropped files: what each call shows, and the blank sheet after hiding.
#include "dialogs/WinProgress.h"
#include "support/WindowTesting.h"

#include <gtest/gtest.h>

// Attaches a WinProgress sheet to a 400 by 300 parent window and checks its texts and bar after
// calls to Update, Transfer and Hide. Set ties the sheet to its parent before each test, and
// TearDown closes the sheet first, then the parent.
class ProgressSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = OpenTestWindow([](TestWindow& w) {
            w.layout = [](TestWindow& t) { t.Describe({.size = {400, 300}}); };
        });
        sheet = std::make_shared<WinProgress>();
        sheet->Set(*parent);
    }
    void TearDown() override {
        sheet->Close();
        parent->Close();
    }
    std::shared_ptr<TestWindow> parent;
    std::shared_ptr<WinProgress> sheet;
};

TEST_F(ProgressSheetTest, ACountWithinItsTotalFillsTheBarThatFar) {
    // A count equal to its total is still within it, and so is 0 of 3 below.
    sheet->Transfer(5, 5, 1);
    EXPECT_EQ(sheet->TransferDetails->Text(), "5 of 5");
    EXPECT_EQ(sheet->TransferBar->Value(), 5);
    EXPECT_EQ(sheet->TransferBar->Maximum(), 5);
    sheet->Transfer(0, 3, 1);
    EXPECT_EQ(sheet->TransferDetails->Text(), "0 of 3");
}

TEST_F(ProgressSheetTest, ACountPastItsTotalShowsTheAmountTransferredAndAnEmptyBar) {
    // 2048 is past a total of 0, so no "of" text is possible; the amount is shown in units of
    // 1024, 2048 / 1024 = 2.
    sheet->Transfer(2048, 0, 1);
    EXPECT_EQ(sheet->TransferDetails->Text(), "2K transferred");
    EXPECT_EQ(sheet->TransferBar->Value(), 0);
    EXPECT_EQ(sheet->TransferBar->Maximum(), 0);
}

TEST_F(ProgressSheetTest, AfterHidingTheSheetComesBackBlankWithTheNewTask) {
    sheet->Update("Transfert", "a.jpg");
    // Leaves the bar at 1 of 3, so that the zeros checked at the end prove a reset.
    sheet->Transfer(1, 3, 1);
    sheet->Hide();
    EXPECT_FALSE(sheet->Visible());
    // Update alone brings the sheet back and fills the two texts; the details and the bar stay
    // blank until a Transfer.
    sheet->Update("Transfert", "b.jpg");
    EXPECT_TRUE(sheet->Visible());
    EXPECT_EQ(sheet->TaskField->Text(), "Transfert");
    EXPECT_EQ(sheet->ProgressField->Text(), "b.jpg");
    EXPECT_EQ(sheet->TransferDetails->Text(), "");
    EXPECT_EQ(sheet->TransferBar->Value(), 0);
    EXPECT_EQ(sheet->TransferBar->Maximum(), 0);
}
