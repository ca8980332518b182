// The colour picker: the code of the sliders' colour, the presets, and confirming onto the
// watermark window's preview, also when that window has gone.
#include "PrepWindowsFixture.h"

TEST_F(PrepWindowsTest, TheSlidersGiveTheCodeAndThePresetsSetTheSliders) {
    auto p = WPCouleur::Instance();
    EXPECT_TRUE(waitFor([&] { return p->ChCouleur->Text() == "#000000"; })) << "the swatch drawn as it shows";
    ASSERT_EQ(p->PopColor->ListCount(), 8);
    EXPECT_EQ(p->PopColor->ListIndex(), -1);
    // Each slider value is one hexadecimal digit written twice in the code, so a channel is the
    // value times 17: 15 gives FF or 255, 0 gives 00, and 10 gives AA or 170.
    p->SLRouge->SetValue(15);
    p->SLVert->SetValue(0);
    p->SLBleu->SetValue(10);
    EXPECT_EQ(p->ChCouleur->Text(), "#FF00AA");
    EXPECT_EQ(p->CVCouleur->image().pixelColor(35, 35), QColor(255, 0, 170));
    p->SLVert->SetValue(1);
    EXPECT_EQ(p->ChCouleur->Text(), "#FF11AA");

    struct Case {
        int row;
        int red, green, blue;
        QString text;
    };
    // Row 2 is picked right after row 1 and expects the sliders and text row 1 left, so these two
    // cases must keep their order.
    for (Case c : {Case{7, 7, 7, 7, "Gris"}, Case{3, 15, 0, 0, "Rouge"}, Case{1, 15, 15, 15, "Blanc"},
                   Case{2, 15, 15, 15, "Blanc"}}) {
        SCOPED_TRACE(c.row);
        p->PopColor->SetListIndex(c.row);
        EXPECT_EQ(p->SLRouge->Value(), c.red);
        EXPECT_EQ(p->SLVert->Value(), c.green);
        EXPECT_EQ(p->SLBleu->Value(), c.blue);
        EXPECT_EQ(p->PopColor->ListIndex(), -1) << "no row stays selected";
        EXPECT_EQ(p->ChCouleur->Text(), c.text) << "the preset's name until the swatch is drawn again";
    }
    // Redrawing the swatch puts the sliders' code in place of the preset's name; the last case
    // left them at 15, 15, 15.
    p->CVCouleur->Refresh();
    EXPECT_EQ(p->ChCouleur->Text(), "#FFFFFF");
    p->BtnCancel->Push();
    EXPECT_TRUE(p->IsClosed());
    EXPECT_EQ(WPCouleur::Instance()->SLRouge->Value(), 0) << "a new picker starts at black";
}

TEST_F(PrepWindowsTest, ValiderColoursTheWatermarkPreviewWhichStoresItOnlyOnItsOwnValider) {
    auto w = Watermark::Instance();
    w->TextWatermark->SetText("H");
    w->PopFontSize->SetListIndex(19); // "25"
    w->CheckBold->SetValue(true);
    w->Event_Activate();
    QTest::mouseClick(w->BtnColor->widget(), Qt::LeftButton);
    // Existing rather than Instance, which would make a picker itself and so hide a click that
    // opened none.
    auto p = WPCouleur::Existing();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->FenOrigine.lock(), w);
    EXPECT_EQ(p->widget()->parentWidget(), w->widget())
        << "a child window, usable while the watermark is modal";
    p->PopColor->SetListIndex(7); // "Gris"
    p->BtnOK->Push();
    EXPECT_TRUE(p->IsClosed());
    // Gris set each slider to 7, and 7 times 17 is 119.
    EXPECT_EQ(w->CvsWatermark->textColor, QColor(119, 119, 119));
    EXPECT_TRUE(HasColour(*w->CvsWatermark->Shown(), QColor(119, 119, 119))) << "redrawn";
    EXPECT_FALSE(App().PPLacard);
    w->BtnOK->Push();
    EXPECT_EQ(App().PPLacard->Value("tcolor").value<QColor>(), QColor(119, 119, 119));
}

TEST_F(PrepWindowsTest, APickerWhoseWatermarkWindowHasGoneOnlyClosesOnValider) {
    auto w = Watermark::Instance();
    w->Event_Activate();
    // Made directly rather than through BtnColor, since a picker opened by that button closes
    // along with the watermark window and would leave no Valider to push.
    auto p = WPCouleur::Instance();
    p->SLRouge->SetValue(15);
    w->Close();
    EXPECT_TRUE(App().PFenActive.expired() || App().PFenActive.lock()->IsClosed());
    // Gives up the test's own hold on the window, so that the picker's Valider runs with no help
    // from this reference.
    w.reset();
    p->BtnOK->Push();
    EXPECT_TRUE(p->IsClosed());
    EXPECT_FALSE(App().PPLacard);
}

TEST_F(PrepWindowsTest, ThePickerClosesWithTheWatermarkWindowThatOpenedIt) {
    auto w = Watermark::Instance();
    QTest::mouseClick(w->BtnColor->widget(), Qt::LeftButton);
    auto p = WPCouleur::Existing();
    ASSERT_TRUE(p);
    // A new picker starts at black, so a blue of 4 after the second click shows that the picker
    // was neither replaced nor reset.
    p->SLBleu->SetValue(4);
    QTest::mouseClick(w->BtnColor->widget(), Qt::LeftButton);
    EXPECT_EQ(WPCouleur::Existing(), p) << "the same picker comes to the front";
    EXPECT_EQ(p->SLBleu->Value(), 4);
    w->BtnCancel->Push();
    EXPECT_TRUE(p->IsClosed());
}
