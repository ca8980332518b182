// The option panel: rows of switched-off groups take no room, the controls usable for the
// site and the shown photo, the message tip, the quality slider, the frame colour, the
// watermark box; and the counters of the selected photos.
#include "MainWindowFixture.h"

#include "mainwindow/ChampFichier.h"

using namespace fw;

namespace {
// One layout case: the first three members are put into the window, the others are the tops
// expected afterwards. The table fills it by position, so a member added or moved here shifts the
// meaning of every row there.
struct Stack {
    int site;
    bool frame, rotation;
    // Tops, 0 for a hidden row.
    int chCadre, checkSansModif, chRetaillage, thumbnails, checkHighResol, checkRotation, groupBoxRot;
};
// Folds visibility and position into one number, so a single comparison catches a row wrongly
// hidden as well as one misplaced. The 0 can stand for hidden because no shown row in the table
// has its top there.
int topIfShown(const Control& c) {
    return c.Visible() ? c.Top() : 0;
}
} // namespace

TEST_F(MainWindowTest, TheOptionRowsStackOnThePageModifications) {
    // The rows differ by fixed steps. Ticking the frame box shows ChCadre at 108 and pushes what
    // follows down by 110: 108 becomes 218, 136 becomes 246, 257 becomes 367. On site 1 the
    // thumbnail row takes 257, so the two rows after it move by 28, to 285 and 313.
    const Stack cases[] = {
        {0, false, false, 0, 108, 136, 0, 257, 285, 0},
        {1, false, true, 0, 108, 136, 257, 285, 313, 341},
        {0, true, true, 108, 218, 246, 0, 367, 395, 423},
        {7, false, false, 0, 108, 136, 0, 257, 285, 0}, // neither kind counts as a gallery
    };
    for (const Stack& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "site " << c.site << " frame " << c.frame << " rotation " << c.rotation);
        auto w = open(c.site);
        w->CheckCadre->SetValue(c.frame);
        w->CheckRotation->SetValue(c.rotation);
        EXPECT_EQ(w->CheckSansModif->Top(), 224) << "nothing moves while another page shows";
        // The boxes were set while another page showed, so the rows get their places only with
        // this page change; reading the tops earlier would give the old layout.
        w->TabPanel1->SetValue(Wimage::PageModifications);
        EXPECT_EQ(w->CheckCadre->Top(), 80);
        EXPECT_EQ(topIfShown(*w->ChCadre), c.chCadre);
        EXPECT_EQ(topIfShown(*w->CheckSansModif), c.checkSansModif);
        EXPECT_EQ(topIfShown(*w->ChRetaillage), c.chRetaillage);
        EXPECT_EQ(topIfShown(*w->StatPreview), c.thumbnails);
        EXPECT_EQ(topIfShown(*w->BtnThumbOptions), c.thumbnails);
        EXPECT_EQ(topIfShown(*w->CheckHighResol), c.checkHighResol);
        EXPECT_EQ(topIfShown(*w->CheckRotation), c.checkRotation);
        EXPECT_EQ(topIfShown(*w->GroupBoxRot), c.groupBoxRot);
        // ChTail keeps 12 below the top of its group: 148 when the group is at 136, 258 when it is
        // at 246.
        EXPECT_EQ(w->ChTail->Top(), c.chRetaillage + 12) << "the group's controls move with it";
        w->Close();
    }
}

TEST_F(MainWindowTest, PhotoFieldsAreUsableOnAGallerySiteWithAPhotoShown) {
    struct Case {
        int site, shown;
        bool fields, tags;
    };
    // The photo fields need both site 0 and a shown photo, while the tag controls depend on the
    // site alone: with site 0 and -1, no photo shown, the tags stay usable.
    for (Case c : {Case{0, 1, true, true}, Case{0, -1, false, true}, Case{1, 1, false, false},
                   Case{1, -1, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "site " << c.site << " shown " << c.shown);
        auto w = open(c.site);
        // The list belongs to App() and not to the window, so a photo from an earlier pass may
        // still be in it; the test adds one only to an empty list.
        if (App().PPListeFichiers->Count() == 0) addPhotos(1);
        w->ListeIndexSelect = c.shown;
        w->MRedess(); // the panel holds the shown photo's values, or none
        w->MCalculPos(); // on the page "Infos": enabled states only
        for (Control* f : std::initializer_list<Control*>{w->ChNewName, w->FieldAuthor, w->FieldCreateDate,
                                                          w->ChNewComment, w->PushButtonCalendar})
            EXPECT_EQ(f->Enabled(), c.fields) << f->Name().toStdString();
        EXPECT_EQ(w->ChNewTag->Enabled(), c.tags);
        EXPECT_EQ(w->ListboxTag->Enabled(), c.tags);
        EXPECT_EQ(w->BtnAppliquer->Enabled(), c.tags);
        EXPECT_EQ(w->CheckSansModif->Top(), 224);
        w->Close();
    }
}

TEST_F(MainWindowTest, TheQualitySliderShowsItsValueInTheMessageTip) {
    auto w = open();
    EXPECT_FALSE(w->StatQual->Enabled()) << "an empty grid";
    EXPECT_FALSE(w->SLQualite->Enabled());
    EXPECT_FALSE(w->ChMess->Visible());
    // 50 and 51 lie on the two sides of a limit: the label StatQual stays disabled at 50 and is
    // enabled at 51, while the tip shows for both.
    w->SLQualite->SetValue(50);
    EXPECT_FALSE(w->StatQual->Enabled());
    EXPECT_TRUE(w->ChMess->Visible());
    EXPECT_EQ(w->ChMess->Text(), "50% compr.  ");
    // The tip's width follows the text's length: "50% compr.  " has 12 characters with its two
    // closing blanks, so 6 * 12 + 10 gives 82.
    EXPECT_EQ(QRect(w->ChMess->Left(), w->ChMess->Top(), w->ChMess->Width(), w->ChMess->Height()),
              QRect(405 + 84, 675, 6 * 12 + 10, 18));
    w->SLQualite->SetValue(51);
    EXPECT_TRUE(w->StatQual->Enabled());
    EXPECT_EQ(w->ChMess->Text(), "51% compr.  ");
    // A value beyond the slider's maximum is cut back to 100 and not refused.
    w->SLQualite->SetValue(120);
    EXPECT_EQ(w->SLQualite->Value(), 100);
    w->SLQualite->MouseExit();
    EXPECT_FALSE(w->ChMess->Visible());
    EXPECT_EQ(w->ChMess->Left(), 2);
    EXPECT_EQ(w->ChMess->Top(), 2);
}

TEST_F(MainWindowTest, TheMessageTipStaysInsideTheWindowAndKeepsItsWidthWhileShown) {
    auto w = open();
    // Twelve characters make a tip 82 wide, which from 1095 would run to 1177; it is moved left to
    // 1017 and so ends at 1099.
    w->MMessage("123456789012", 1095, 40);
    EXPECT_EQ(w->ChMess->Width(), 82);
    EXPECT_EQ(w->ChMess->Left(), 1017);
    EXPECT_EQ(w->ChMess->Top(), 40);
    // The tip is still showing, so only its text and place change. Measured anew, these 21
    // characters would have given 6 * 21 + 10 = 136.
    w->MMessage("a much longer message", 100, 50);
    EXPECT_EQ(w->ChMess->Width(), 82);
    EXPECT_EQ(w->ChMess->Left(), 100);
    EXPECT_EQ(w->ChMess->Text(), "a much longer message");
    w->MMessage("", -10, -10);
    // 300 is a marker: a tip being hidden goes back to 2, so a second hiding that set the place
    // again would show here.
    w->ChMess->SetLeft(300);
    w->MMessage("", -10, -10);
    EXPECT_EQ(w->ChMess->Left(), 300) << "hiding a hidden tip moves nothing";
}

TEST_F(MainWindowTest, TheFrameColourFollowsThePopupMenu) {
    auto w = open();
    // Colours and names are matched by index with the menu's entries, so the two arrays must keep
    // the menu's order. The loop ends on entry 7, the colour still expected once the choice is
    // taken away.
    const QColor expected[] = {{255, 255, 255}, {0, 0, 0},   {136, 136, 136}, {204, 204, 204},
                               {68, 68, 68},    {128, 0, 0}, {0, 71, 150},    {0, 112, 0}};
    const QStringList names{"Blanc", "Noir", "Gris", "Gris Clair", "Gris Foncé", "Rouge", "Bleu", "Vert"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->ChCouleurCadre->List(i), names[i]);
        w->ChCouleurCadre->SetListIndex(i);
        EXPECT_EQ(ModulePrepPhoto::PCouleurCadre, expected[i]) << names[i].toStdString();
    }
    w->ChCouleurCadre->SetListIndex(-1);
    EXPECT_EQ(ModulePrepPhoto::PCouleurCadre, expected[7]) << "no entry chosen keeps the colour";
}

TEST_F(MainWindowTest, TheWatermarkBoxEnablesItsSettings) {
    auto w = open();
    // No photo is shown in this test, so it enables the box itself before ticking it.
    w->CheckWatermark->SetEnabled(true);
    w->CheckWatermark->SetValue(true);
    EXPECT_TRUE(w->BtnOptionWatermark->Enabled());
    EXPECT_TRUE(w->CheckWatermarkOnHD->Enabled());
    w->CheckWatermark->SetValue(false);
    EXPECT_FALSE(w->BtnOptionWatermark->Enabled());
    EXPECT_FALSE(w->CheckWatermarkOnHD->Enabled());
}

TEST_F(MainWindowTest, TheCountersNameTheSelectedPhotos) {
    struct Case {
        std::initializer_list<int> selected;
        const char* exportCaption;
        const char* transferCaption;
        bool enabled;
    };
    // The captions are compared to the blank: one blank before the count for 0, two otherwise, and
    // the plural even for a single photo.
    const Case cases[] = {
        {{}, "Exporter Image", "Transfert 0  Photo", false},
        {{3}, "Exporter Images", "Transfert  1  Photos", true},
        {{1, 2, 4, 5}, "Exporter Images", "Transfert  4  Photos", true},
    };
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transferCaption);
        // One window serves all the cases, so without this the list would grow from 5 photos to 10
        // and 15, and the selections would add up.
        App().PPListeFichiers->Clear();
        addPhotos(5, c.selected);
        w->MCalcPhoto();
        EXPECT_EQ(w->BtnExport->Caption(), c.exportCaption);
        EXPECT_EQ(w->BtnTransfert->Caption(), c.transferCaption);
        EXPECT_EQ(w->BtnExport->Enabled(), c.enabled);
        EXPECT_EQ(w->BtnTransfert->Enabled(), c.enabled);
        EXPECT_EQ(w->BtMoins->Enabled(), c.enabled);
    }
    // The four photos selected by the last case are still there, hence the 4 in the caption below.
    App().DicoLang->SetValue("KMsgTransfert", "Envoi");
    w->MCalcPhoto();
    EXPECT_EQ(w->BtnTransfert->Caption(), "Envoi 4  Photos") << "a translation is used whatever the count";
}
