// The watermark settings window: its first opening, what "Valider" stores, reopening, the
// measurement and placement of the caption, and the main window's button that opens it.
#include "PrepWindowsFixture.h"
#include "preparation/WatermarkSettings.h"

namespace {
// Checks the path of a caption from the window's controls to its preview, then into the dictionary
// held by App().PPLacard and back into a new window. That dictionary is the shared state: Valider
// creates it or refills it, Annuler leaves it alone, and the next opening restores the controls
// from it. Widths are compared with a separate measurement made by widthOf, so no pixel count is
// tied to the installed fonts. This list gives the nineteen keys in the order in which they must
// be stored, spelled as the dictionary holds them.
const QStringList kKeys = {"Caption",   "tcolor",      "textfont",    "textsize",  "bold",
                           "underline", "italic",      "transparent", "Top",       "XCenter",
                           "Bottom",    "Left",        "CenterY",     "Rigth",     "FontSize",
                           "TextWidth", "SaufPopFont", "SaufPopSize", "TextHeight"};

// Reads the keys by index, so comparing the result with kKeys checks their order and number as
// well as their presence.
QStringList keys(const fw::Dictionary& d) {
    QStringList out;
    for (int i = 0; i < d.Count(); ++i)
        out << d.Key(i);
    return out;
}

// The width of a text as the window measures it.
int widthOf(const QString& text, int size, const QString& font, bool bold = false) {
    // The picture only lends its graphics context: the text is measured and not drawn, so ten
    // pixels by ten are enough for a text of whatever length.
    fw::PicturePtr p = fw::Picture::New(10, 10);
    p->graphics().TextSize = size;
    p->graphics().TextFont = font;
    p->graphics().Bold = bold;
    return p->graphics().StringWidth(text);
}
} // namespace

TEST_F(PrepWindowsTest, TheFirstOpeningShowsTheDefaultTextInGenevaNinePlainAndCentred) {
    auto w = Watermark::Instance();
    EXPECT_EQ(w->CvsWatermark->caption, w->TextWatermark->Text());
    EXPECT_FALSE(w->TextWatermark->Text().isEmpty());
    EXPECT_EQ(w->CvsWatermark->textFont, "Geneva");
    EXPECT_EQ(w->CvsWatermark->textSize, 9);
    EXPECT_EQ(w->PopFontSize->Text(), "9");
    EXPECT_EQ(w->PopFontSize->ListCount(), 20);
    EXPECT_EQ(w->PopTypeFont->ListCount(), fw::FontCount());
    EXPECT_TRUE(w->RadioYCenter->Value());
    EXPECT_TRUE(w->RadioXCenter->Value());
    // The offsets are counted from the centred position, so a centred caption has zero for both.
    EXPECT_EQ(w->CvsWatermark->captionDX, 0);
    EXPECT_EQ(w->CvsWatermark->captionDY, 0);
    EXPECT_EQ(w->CvsWatermark->downDX, 1) << "the preview opened as a placard button";
    w->BtnCancel->Push();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(App().PPLacard) << "Annuler stores nothing";
}

TEST_F(PrepWindowsTest, ValiderStoresTheNineteenKeysAndAReopeningShowsTheSameStates) {
    auto w = Watermark::Instance();
    w->TextWatermark->SetText("Hello");
    w->CheckItalic->SetValue(true);
    w->RadioTop->SetValue(true);
    w->RadioRight->SetValue(true);
    w->PopFontSize->SetListIndex(6); // "12"
    // With a single font installed there is no second row to choose: fontRow stays -1, no font is
    // selected, and -1 is also the value expected in SaufPopFont and after reopening.
    const int fontRow = w->PopTypeFont->ListCount() > 1 ? 1 : -1;
    if (fontRow >= 0) w->PopTypeFont->SetListIndex(fontRow);
    // Taken from the preview rather than from the list, so the later checks hold whether or not a
    // row was chosen.
    const QString font = w->CvsWatermark->textFont;
    w->BtnOK->Push();
    EXPECT_TRUE(w->IsClosed());

    ASSERT_TRUE(App().PPLacard);
    const fw::Dictionary& d = *App().PPLacard;
    EXPECT_EQ(keys(d), kKeys);
    EXPECT_EQ(d.Value("Caption").toString(), "Hello");
    EXPECT_EQ(d.Value("tcolor").value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(d.Value("textfont").toString(), font);
    EXPECT_EQ(d.Value("textsize").toInt(), 12);
    EXPECT_TRUE(d.Value("italic").toBool());
    EXPECT_FALSE(d.Value("bold").toBool());
    EXPECT_FALSE(d.Value("underline").toBool());
    EXPECT_EQ(d.Value("transparent").toInt(), 1);
    EXPECT_TRUE(d.Value("Top").toBool());
    EXPECT_TRUE(d.Value("Rigth").toBool());
    // The places form two groups, Top, CenterY and Bottom against Left, XCenter and the key
    // spelled "Rigth"; choosing one place must switch off the others of its group, the centred
    // defaults included.
    for (const char* off : {"XCenter", "Bottom", "Left", "CenterY"})
        EXPECT_FALSE(d.Value(off).toBool()) << off;
    EXPECT_EQ(d.Value("fontsize").toInt(), 12) << "keys ignore case";
    EXPECT_EQ(d.Value("TextWidth").toInt(), widthOf("Hello", 12, font));
    EXPECT_GT(d.Value("TextHeight").toInt(), 12);
    EXPECT_EQ(d.Value("SaufPopFont").toInt(), fontRow);
    EXPECT_EQ(d.Value("SaufPopSize").toInt(), 6);

    auto again = Watermark::Instance();
    // A closed window is not handed out again, so what follows was restored from the dictionary
    // and not left over in the controls.
    EXPECT_NE(again, w);
    EXPECT_EQ(again->TextWatermark->Text(), "Hello");
    EXPECT_EQ(again->CvsWatermark->caption, "Hello");
    EXPECT_EQ(again->CvsWatermark->textFont, font);
    EXPECT_EQ(again->CvsWatermark->textSize, 12);
    EXPECT_TRUE(again->CheckItalic->Value());
    EXPECT_TRUE(again->CvsWatermark->italic);
    EXPECT_TRUE(again->RadioTop->Value());
    EXPECT_FALSE(again->RadioYCenter->Value());
    EXPECT_TRUE(again->RadioRight->Value());
    EXPECT_FALSE(again->RadioXCenter->Value());
    EXPECT_EQ(again->PopFontSize->ListIndex(), 6);
    EXPECT_EQ(again->PopTypeFont->ListIndex(), fontRow);

    // A second confirmation refills the same dictionary.
    const fw::Dictionary* before = App().PPLacard.get();
    again->BtnOK->Push();
    // The same address means that the window filled the existing object instead of putting a new
    // one in its place; other holders of the pointer see the new values.
    EXPECT_EQ(App().PPLacard.get(), before);
    EXPECT_EQ(keys(*App().PPLacard), kKeys);
    EXPECT_EQ(App().PPLacard->Value("textfont").toString(), font) << "a font missing from the list survives";
}

TEST_F(PrepWindowsTest, ValiderRightAfterOpeningStoresTheMeasurementOfTheRestoredText) {
    ModulePrepPhoto::WatermarkSettings s;
    s.Caption = "Vacances";
    s.textfont = "DejaVu Sans";
    s.textsize = 20;
    s.bold = true;
    s.SaufPopSize = 14; // "20"
    s.FontSize = 3;     // stale values, never read back
    s.TextWidth = 1;
    App().PPLacard = std::make_shared<fw::Dictionary>();
    // Writing the settings straight into the dictionary lets the window open on a measurement that
    // is wrong on purpose: a width of 1 and a size of 3 for a bold text of size 20.
    s.Write(*App().PPLacard);
    auto w = Watermark::Instance();
    w->BtnOK->Push();
    const auto stored = ModulePrepPhoto::WatermarkSettings::Read(*App().PPLacard);
    EXPECT_EQ(stored.FontSize, 20);
    // No control was touched between opening and confirming, so the right width can come only from
    // a measurement that the window makes by itself, with the restored font, size and bold.
    EXPECT_EQ(stored.TextWidth, widthOf("Vacances", 20, "DejaVu Sans", true));
    EXPECT_TRUE(stored.bold);
}

TEST_F(PrepWindowsTest, PlacesPutTheCaptionTwoPixelsFromTheEdgesAndItalicMeasuresNothing) {
    auto w = Watermark::Instance();
    w->TextWatermark->SetText("Photo");
    w->RadioLeft->SetValue(true);
    // The measured width enters the offset. With a width of 41, the centred text would start at
    // 222.5 - 20.5 = 202, so captionDX must be near -200 to bring its left end to 2.
    const int width = w->SaufTextWidth;
    EXPECT_EQ(width, widthOf("Photo", 9, "Geneva"));
    // The caption's left end: W/2 - w/2 + captionDX, within a rounding of 2.
    EXPECT_NEAR(445 / 2.0 - width / 2.0 + w->CvsWatermark->captionDX, 2, 1);
    w->RadioRight->SetValue(true);
    // Changing the text after the place was chosen must measure and place it again; with the
    // offset of the shorter text, the longer one would pass the right edge.
    w->TextWatermark->SetText("Photos du jour");
    const int longer = w->SaufTextWidth;
    // The right end is the left end plus the width. With a width of 81, it lies at 263 +
    // captionDX, so an offset near 180 gives 443.
    EXPECT_NEAR(445 / 2.0 - longer / 2.0 + w->CvsWatermark->captionDX + longer, 445 - 2, 1);
    w->RadioTop->SetValue(true);
    // Negative offsets move the caption up and positive ones down.
    EXPECT_LT(w->CvsWatermark->captionDY, -50);
    w->RadioBottom->SetValue(true);
    EXPECT_GT(w->CvsWatermark->captionDY, 50);

    w->CheckItalic->SetValue(true);
    EXPECT_EQ(w->SaufTextWidth, longer) << "italic redraws without measuring";
    w->CheckBold->SetValue(true);
    // Bold does measure again, unlike italic, and the result must equal a separate measurement
    // made with bold on.
    EXPECT_EQ(w->SaufTextWidth, widthOf("Photos du jour", 9, "Geneva", true));
    w->TextWatermark->SetText("");
    EXPECT_EQ(w->SaufTextWidth, 0);
    w->Close();
}

TEST_F(PrepWindowsTest, TheMainWindowsWatermarkButtonOpensTheWindowModally) {
    auto main = open();
    main->TabPanel1->SetValue(Wimage::PageModifications);
    main->CheckWatermark->SetValue(true);
    fw::testing::SetModalHandler([](fw::testing::ModalInfo& info) {
        // The handler may be called for another modal window; it leaves those alone and acts only
        // on the one with this title.
        if (info.Title != "Watermark") return;
        auto w = Watermark::Existing();
        w->TextWatermark->SetText("Signé");
        w->BtnOK->Push();
    });
    main->BtnOptionWatermark->Push();
    ASSERT_TRUE(App().PPLacard);
    EXPECT_EQ(App().PPLacard->Value("Caption").toString(), "Signé");
    EXPECT_FALSE(Watermark::Existing());
}

namespace {
// Each setting as key = value, in the settings' order.
QStringList entries(const fw::Dictionary& d) {
    // Values are turned into text so that two dictionaries filled in different ways compare in one
    // step, and a difference shows the key beside its value.
    QStringList out;
    for (int i = 0; i < d.Count(); ++i)
        out << d.Key(i) + " = " + d.ValueAt(i).toString();
    return out;
}
} // namespace

// The settings the program starts with are those the window stores when it is confirmed
// without a change; "Annuler" after changes keeps them in force.
TEST_F(PrepWindowsTest, TheStartingSettingsAreWhatTheWindowConfirmsUnchanged) {
    Watermark::Instance()->BtnOK->Push(); // its first opening, before any settings exist
    ASSERT_TRUE(App().PPLacard);
    const QStringList confirmed = entries(*App().PPLacard);

    // A new dictionary keeps the confirmed entries out of the comparison: a key that Defaults
    // failed to write would otherwise still be there from the window.
    App().PPLacard = std::make_shared<fw::Dictionary>();
    ModulePrepPhoto::WatermarkSettings::Defaults().Write(*App().PPLacard);
    const QStringList starting = entries(*App().PPLacard);
    // The measured entries are compared too, so Defaults must reach the same width and height as
    // the window does for its first text.
    EXPECT_EQ(starting, confirmed);
    EXPECT_EQ(App().PPLacard->Value("Caption").toString(), "© Tous droits réservés");
    EXPECT_GT(App().PPLacard->Value("TextWidth").toInt(), 50);

    auto w = Watermark::Instance();
    w->TextWatermark->SetText("Autre");
    w->CheckBold->SetValue(true);
    w->RadioTop->SetValue(true);
    w->BtnCancel->Push();
    EXPECT_EQ(entries(*App().PPLacard), starting);

    // Confirming a further window without a change shows that the cancelled text, bold and place
    // did not reach the next opening either.
    Watermark::Instance()->BtnOK->Push();
    EXPECT_EQ(entries(*App().PPLacard), starting);
}
