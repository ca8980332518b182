// Creating a category from the upload window: under the selected row, refused for a name
// already there, nothing for a dialog closed otherwise than by OK, and the window held
// while the request runs.
#include "UploadWindowFixture.h"

namespace {
// Types the name into the dialog and presses OK.
std::function<void(WCreatCategorie&)> typing(const QString& name) {
    return [name](WCreatCategorie& dialog) {
        dialog.ChNomCat->SetText(name);
        dialog.BtnOK->Push();
    };
}
} // namespace

TEST_F(UploadWindowTest, ANewCategoryGoesUnderTheSelectedRowWithTheIdTheGalleryGives) {
    for (int i = 1; i <= 6; ++i)
        peer->addCategory(QString("Album %1").arg(i));
    ASSERT_EQ(peer->addCategory("Sept"), 7);
    auto w = WXuPOST::Instance();

    // Under category 7, a row without children: it becomes a closed folder.
    w->Listbox1->SetListIndex(rowOf(*w, "7"));
    answerDialog = typing("  Plage  ");
    w->BtnCreerCat->Push();
    auto sent = requests("pwg.categories.add");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(field(sent[0], "name"), "Plage");
    EXPECT_EQ(field(sent[0], "parent"), "7");
    EXPECT_EQ(messages, QStringList{"Virtual album added"});
    const AppleListboxRowPtr sept = w->Listbox1->GetChildAtRowNumber(rowOf(*w, "7"));
    EXPECT_TRUE(sept->IsFolder());
    EXPECT_EQ(tree(sept), "Plage#8");
    EXPECT_EQ(w->Listbox1->ListIndex(), -1) << "the new row is inside a closed folder";

    // Under the open root row: shown and selected.
    w->Listbox1->SetListIndex(0);
    answerDialog = typing("Neige");
    w->BtnCreerCat->Push();
    sent = requests("pwg.categories.add");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(field(sent[1], "parent"), "0");
    ASSERT_GE(w->Listbox1->ListIndex(), 0);
    EXPECT_EQ(w->Listbox1->GetSelectedRow()->Text, "Neige");
    EXPECT_EQ(w->Listbox1->GetSelectedRow()->Tag, "9");
}

TEST_F(UploadWindowTest, ANameAlreadyUnderTheRowInAnotherCaseIsRefusedWithoutARequest) {
    peer->addCategory("Voyages");
    auto w = WXuPOST::Instance();
    answerDialog = typing("VOYAGES");
    w->BtnCreerCat->Push();
    EXPECT_EQ(messages, QStringList{"Impossible Catégorie présente !"});
    EXPECT_TRUE(requests("pwg.categories.add").isEmpty());
}

TEST_F(UploadWindowTest, ADialogClosedOtherwiseThanByOKCreatesNothing) {
    auto w = WXuPOST::Instance();
    answerDialog = [](WCreatCategorie& dialog) {
        dialog.ChNomCat->SetText("Plage");
        dialog.widget()->close(); // its close box
    };
    w->BtnCreerCat->Push();
    // Then OK once, and closed again without OK: the name accepted before is not reused.
    answerDialog = typing("Neige");
    w->BtnCreerCat->Push();
    answerDialog = [](WCreatCategorie& dialog) { dialog.widget()->close(); };
    w->Listbox1->SetListIndex(0);
    w->BtnCreerCat->Push();
    const auto sent = requests("pwg.categories.add");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(field(sent[0], "name"), "Neige");
}

TEST_F(UploadWindowTest, WhileTheCategoryIsCreatedTheButtonsAreDisabledAndTheWindowStaysOpen) {
    auto w = WXuPOST::Instance();
    QString during;
    bool refused = false;
    onMessage = [&](const QString&) { // the gallery's answer, shown before the request ends
        during = buttons(*w);
        refused = closeRefused(*w);
    };
    answerDialog = typing("Plage");
    w->BtnCreerCat->Push();
    EXPECT_EQ(during, "0 0 0");
    EXPECT_TRUE(refused);
    EXPECT_EQ(buttons(*w), "1 1 1");

    // A refused creation restores them all the same.
    peer->misbehave("error-status", "pwg.categories.add");
    during.clear();
    w->Listbox1->SetListIndex(0);
    answerDialog = typing("Neige");
    w->BtnCreerCat->Push();
    EXPECT_EQ(messages.last(), "Erreur de création de la catégorie virtuelle");
    EXPECT_EQ(during, "0 0 0");
    EXPECT_EQ(buttons(*w), "1 1 1");
    EXPECT_TRUE(w->IsOpen());
}
