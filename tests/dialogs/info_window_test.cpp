// The photo-information window: its title and headings, a list that grows with the
// window, a button that keeps its place at the bottom left, and a close that makes the
// next use start empty.
#include "core/App.h"
#include "dialogs/WinInfoGene.h"
#include "support/WindowTesting.h"

#include <gtest/gtest.h>

// Checks the texts, the layout and the lifetime of the WinInfoGene window. The dictionary is
// filled before Instance() makes the window, which takes its title and headings from there.
// TearDown uses Existing(), which makes no window, to close one left open, and replaces the
// dictionary shared through App() so that no text reaches the next test.
struct InfoWindow : ::testing::Test {
    void SetUp() override { App().DicoLang = std::make_shared<fw::Dictionary>(); }
    void TearDown() override {
        if (auto w = WinInfoGene::Existing()) w->Close();
        App().DicoLang = std::make_shared<fw::Dictionary>();
    }
};

TEST_F(InfoWindow, WithoutDictionaryItShowsTheFrenchTitleAndHeadings) {
    auto w = WinInfoGene::Instance();
    // The double blank and the one at the end belong to the text and are compared exactly.
    EXPECT_EQ(w->Title(), "Nom  / Valeur ");
    EXPECT_EQ(w->ListBox1->ColumnCount(), 2);
    EXPECT_EQ(w->ListBox1->Heading(0), "Nom");
    EXPECT_EQ(w->ListBox1->Heading(1), "Valeur ");
    EXPECT_EQ(w->ListBox1->ListCount(), 0) << "the headings are no row";
    EXPECT_NEAR(w->ListBox1->ColumnWidth(0), 0.35 * w->ListBox1->Width(), 8)
        << "35 per cent, the rest to the values";
    EXPECT_TRUE(w->BtnQuit->Default());
    EXPECT_EQ(w->Width(), 597);
    EXPECT_EQ(w->Height(), 463);
    EXPECT_TRUE(w->Resizeable());
}

TEST_F(InfoWindow, TheDictionaryGivesTheTitleAndHeadings) {
    App().DicoLang->SetValue("KMsgNomValue", "Name  / Value ");
    App().DicoLang->SetValue("KMsgNomOnly", "Name");
    App().DicoLang->SetValue("KMsgValue", "Value ");
    auto w = WinInfoGene::Instance();
    EXPECT_EQ(w->Title(), "Name  / Value ");
    EXPECT_EQ(w->ListBox1->Heading(0), "Name");
    EXPECT_EQ(w->ListBox1->Heading(1), "Value ");
}

TEST_F(InfoWindow, TheListGrowsWithTheWindowAndTheButtonKeepsToTheBottomLeft) {
    auto w = WinInfoGene::Instance();
    // 200 wider and 100 taller than the opening size of 597 by 463. The list ends up 40 narrower
    // and 55 lower than the window, and the button's top 26 above the bottom edge.
    w->SetSize(797, 563);
    EXPECT_EQ(w->ListBox1->Width(), 757);
    EXPECT_EQ(w->ListBox1->Height(), 508);
    EXPECT_EQ(w->BtnQuit->Left(), 508);
    EXPECT_EQ(w->BtnQuit->Top(), 537);
}

TEST_F(InfoWindow, CloseEndsItAndTheNextUseStartsEmpty) {
    auto w = WinInfoGene::Instance();
    // A row in the first window gives the final count of 0 its meaning: the new window has not
    // taken over the old list.
    w->ListBox1->AddRow(QStringList{"Make", "Canon"});
    EXPECT_EQ(WinInfoGene::Instance(), w) << "one instance while it is open";
    w->BtnQuit->Push();
    EXPECT_TRUE(w->IsClosed());
    auto again = WinInfoGene::Instance();
    EXPECT_NE(again, w);
    EXPECT_EQ(again->ListBox1->ListCount(), 0);
}
