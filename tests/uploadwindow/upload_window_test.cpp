// The upload window: its login as it opens, the category tree it builds, its closing with
// one logout, a refused login, and a category list it could not get.
#include "UploadWindowFixture.h"

#include "core/FichierPreference.h"

// Opens the real upload window against a gallery peer and checks both what it shows and which
// web-service methods it calls. WXuPOST::Instance() returns the open window or makes one, which
// logs in and asks for the category list while opening; ListCreat turns the reply into the tree,
// and closing logs out. Settings such as the password or a misbehaving peer must therefore be in
// place before Instance() is called. The tests read the calls from peer->methods() and the dialogs
// from `messages` and `errors`.
TEST_F(UploadWindowTest, OpeningLogsInAndShowsTheTopLevelCategoriesUnderTheSelectedRootRow) {
    const int voyages = peer->addCategory("Voyages");
    const int famille = peer->addCategory("Famille");
    const int ete = peer->addCategory("Été", voyages); // sent escaped, as \u00c9t\u00e9
    peer->addCategory("Plage", ete);
    peer->addImage(md5Hex("photo"), {{"categories", QJsonArray{famille}}});

    auto w = WXuPOST::Instance();
    ASSERT_TRUE(w->IsOpen());
    // Leading spaces give the depth. Only the root is open, so "Été" and "Plage" are in the tree
    // but have no row yet.
    EXPECT_EQ(rows(*w), (QStringList{"CATEGORIES", " Voyages", " Famille"}));
    EXPECT_EQ(w->Listbox1->ListIndex(), 0);
    EXPECT_EQ(w->Listbox1->SelCount(), 1);
    EXPECT_EQ(buttons(*w), "1 1 1");
    EXPECT_EQ(w->Title(), FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR HTPP");
    EXPECT_EQ(w->Listbox1->Style, 1);
    // Each node reads name#id, with its children in brackets; the root row has id 0, and the peer
    // numbered the categories from 1 in the order they were added.
    EXPECT_EQ(tree(w->Listbox1->Root), "CATEGORIES#0[Voyages#1[Été#3[Plage#4]] Famille#2]");
    EXPECT_EQ(w->Listbox1->GetChildAtRowNumber(2)->NumberOfNewItems, 1);
    EXPECT_EQ(w->Listbox1->GetChildAtRowNumber(1)->NumberOfNewItems, 0);

    // Opens "Voyages" by its row number. "Été" takes row 2 and pushes "Famille" to row 3, while
    // "Plage" stays hidden because "Été" itself is still closed.
    w->Listbox1->Expand(1);
    EXPECT_EQ(rows(*w), (QStringList{"CATEGORIES", " Voyages", "  Été", " Famille"}));
    EXPECT_TRUE(w->HandlesMenu("MnNewVersion")) << "the menu bar's update item";
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UploadWindowTest, TheProgressBarAndTheCategoryGroupStandAboveTheButtonGroup) {
    auto w = WXuPOST::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    EXPECT_EQ(w->contentWidget()->size(), QSize(414, 444));
    EXPECT_EQ(w->PGExec->Top(), 346);
    EXPECT_EQ(w->GroupBox2->Top(), 293);
    EXPECT_EQ(w->Listbox1->Top(), 14);
    EXPECT_EQ(w->Listbox1->Height(), 266);
}

// Members are read by name, whatever stands between them; a category whose parent is
// not listed before it goes under the root row.
TEST_F(UploadWindowTest, TheTreeIsBuiltFromTheCategoriesMembersByName) {
    // `rootOpenAndSelected` stands for two checks: the root row is expanded, and the list index is
    // 0 rather than -1.
    struct Case {
        const char* what;
        const char* categories; // the "result" member of the reply
        const char* tree;
        bool rootOpenAndSelected;
    };
    // The parent is the id just before the category's own in "uppercats": "5,9,14" puts 14 under
    // 9. In "3,8" the parent 3 is not in the list, so 8 goes under the root. Ids come as strings
    // or as numbers, and an element that is not an object, like the bare 5, is skipped. An empty
    // list still opens and selects the root, whereas a reply without the list leaves it closed and
    // unselected.
    const Case cases[] = {
        {"members in another order, with others between them",
         R"({"categories":[{"nb_images":3,"status":"public","uppercats":"5","name":"A","comment":"","id":"5"},)"
         R"({"dir":null,"name":"B","id":9,"uppercats":"5,9","global_rank":"1.1"},)"
         R"({"id":"14","name":"C","uppercats":"5,9,14","nb_images":"2"}]})",
         "CATEGORIES#0[A#5[B#9[C#14]]]", true},
        {"an element without an id is skipped",
         R"({"categories":[{"name":"X","uppercats":"1"},{"id":"2","name":"Y","uppercats":"2"},5]})",
         "CATEGORIES#0[Y#2]", true},
        {"a parent not listed before", R"({"categories":[{"id":"8","name":"Z","uppercats":"3,8"}]})",
         "CATEGORIES#0[Z#8]", true},
        {"no category", R"({"categories":[]})", "CATEGORIES#0", true},
        {"no category list", R"({"albums":[]})", "CATEGORIES#0", false},
    };
    auto w = WXuPOST::Instance();
    for (const Case& c : cases) {
        // Clears the rows left by the opening or by the previous case, so that the tree compared
        // comes from this reply alone.
        w->Listbox1->RemoveAllRows();
        // Hands the reply text straight to the parser, so no request to the peer is needed for
        // each case.
        w->ListCreat(QString(R"({"stat":"ok","result":%1})").arg(c.categories));
        EXPECT_EQ(tree(w->Listbox1->Root), c.tree) << c.what;
        EXPECT_EQ(w->Listbox1->Expanded(0), c.rootOpenAndSelected) << c.what;
        EXPECT_EQ(w->Listbox1->ListIndex(), c.rootOpenAndSelected ? 0 : -1) << c.what;
    }
    w->Listbox1->RemoveAllRows();
    w->ListCreat(
        R"({"stat":"ok","result":{"categories":[{"id":"5","name":"A","uppercats":"5","nb_images":3},)"
        R"({"id":"6","name":"B","uppercats":"6"}]}})");
    EXPECT_EQ(w->Listbox1->GetChildAtRowNumber(1)->NumberOfNewItems, 3);
    EXPECT_EQ(w->Listbox1->GetChildAtRowNumber(2)->NumberOfNewItems, 0) << "a missing count is 0";
}

TEST_F(UploadWindowTest, AWrongPasswordIsReportedTheWindowClosesAndNoLogoutGoesOut) {
    // Set before the window is made, because the login takes place as it opens.
    App().PPBase_Password = "wrong";
    auto w = WXuPOST::Instance();
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur des paramètres de Connexion"});
    EXPECT_TRUE(w->IsClosed());
    w->Show(); // as the main window's transfer does after making it
    EXPECT_FALSE(w->widget() && w->widget()->isVisible());
    // The test still holds `w`, yet a closed window no longer counts as the existing one.
    EXPECT_EQ(WXuPOST::Existing(), nullptr);
    // After the refused login neither the category list nor a logout is asked for, as no session
    // was opened.
    EXPECT_EQ(peer->methods(), QStringList{"pwg.session.login"});

    App().PPBase_Password = "secret";
    auto again = WXuPOST::Instance();
    EXPECT_NE(again, w) << "a later transfer makes a new window, which logs in again";
    EXPECT_TRUE(again->IsOpen());
}

TEST_F(UploadWindowTest, RetourAndTheCloseBoxEachSendExactlyOneLogout) {
    // The second round also shows that a new window opens and logs in again after the first one
    // has logged out.
    for (const bool closeBox : {false, true}) {
        auto w = WXuPOST::Instance();
        ASSERT_TRUE(w->IsOpen());
        EXPECT_EQ(WXuPOST::Instance(), w) << "a second transfer brings the same window";
        // Still one login and one list request after two calls to Instance(): the second call
        // reached the open window without any new request.
        EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.categories.getAdminList"}));
        // Drops the opening calls, so the check after closing sees only what the closing sent.
        peer->forgetRecords();
        if (closeBox)
            w->widget()->close();
        else
            w->BtnRetour->Push();
        EXPECT_TRUE(w->IsClosed()) << closeBox;
        EXPECT_EQ(peer->methods(), QStringList{"pwg.session.logout"}) << closeBox;
        // Without this the logout would stand at the head of the next round's list and fail its
        // comparison.
        peer->forgetRecords();
    }
}

TEST_F(UploadWindowTest, ACategoryListNotObtainedLeavesTheListEmptyAndBothButtonsEnabled) {
    // Only the category request fails; the login still succeeds, so the window stays usable.
    peer->misbehave("error-status", "pwg.categories.getAdminList");
    auto w = WXuPOST::Instance();
    EXPECT_EQ(messages, QStringList{"Erreur lecture Catégories sur le serveur"});
    // Not even the root row is there, unlike a successful reply that merely lacks the list, which
    // still gives "CATEGORIES".
    EXPECT_EQ(w->Listbox1->ListCount(), 0);
    EXPECT_EQ(buttons(*w), "1 1 1");

    // No row to create a category under: nothing is asked, nothing is sent.
    bool asked = false;
    // Closes the dialog should it appear, so that a wrong opening shows up as a failed check on
    // `asked`.
    answerDialog = [&](WCreatCategorie& dialog) {
        asked = true;
        dialog.Close();
    };
    // The button is enabled, so the refusal has to come from its own handling, which finds no
    // selected parent row.
    w->BtnCreerCat->Push();
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.last(), "Sélectionnez la catégorie parente");
    EXPECT_TRUE(requests("pwg.categories.add").isEmpty());
}
