// The site manager driven as the user drives it: what it shows on opening, naming rows in
// place, the connection fields, deleting, validating and quitting, the sites file and the
// legacy site folders.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/MenuImage.h"
#include "core/PassCodage.h"
#include "framework/Application.h"
#include "framework/Menu.h"
#include "framework/Implicit.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "sites/WGestionnaireSite.h"
#include "support/FileSizeLimit.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the site manager window against a temporary root, with typed keys, clicks, button actions
// and scripted answers to its questions. Opening builds the tree from the sites file and the
// legacy folders; the fields then edit the node of the selected row, and validating, quitting or
// closing writes the tree back. The tests follow a value along that path: in the row, in the node,
// in App() and in the file's lines. Modal scripts must exist before the action that asks, and the
// window must be active before focus or keys are used.
const QString kSites = "data/DossierVemarixMacCNT/FichierCompte";
const QString kWeb = "config/Dossier VemarixMac CNT/";
const QString kFtp = "config/Dossier VemarixMac FTP/";

// The main window as far as Validate sees it: reached by class name, shown at the end.
class MainStandIn : public TestWindow, public fw::Implicit<MainStandIn> {};

// Each test gets its own root, a local answer to the update check and an empty message list. The
// window is held in `w`; a test that opens several in turn replaces it each time.
struct SiteManager : ::testing::Test {
    TempRoot root;
    UpdateServer updates{UpdateServer::NoNewVersion()}; // the check at every opening stays here
    QStringList messages;
    std::shared_ptr<WGestionnaireSite> w;

    void SetUp() override {
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        App().DicoLang = std::make_shared<fw::Dictionary>();
        // Validate copies the chosen site into these shared values, so they are emptied first;
        // otherwise a test could pass on what an earlier one left.
        App().PPbase_BaseUrl = App().PPBase_Port = App().PPBase_Password = QString();
        App().PPBase_TypeSite = 0;
    }
    void TearDown() override {
        if (w && !w->IsClosed()) w->Close();
        // The handler refers to this fixture and must not outlive it. The window is closed before
        // that, so a message raised by its save still has a receiver.
        fw::testing::SetMessageHandler(nullptr);
    }
    void open() {
        w = WGestionnaireSite::Instance();
        w->Activate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    }
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < w->lb->ListCount(); ++r)
            out << w->lb->Cell(r, 0);
        return out;
    }
    xq_LBNodePtr selected() const { return w->lb->GetSelectedNode(); }
    // Types into a connection field and leaves it.
    void type(fw::TextField* field, const QString& text) {
        // The order matters: a field stores its text when it loses the focus, so it must have the
        // focus before the text is set, and the list takes it afterwards.
        field->SetFocus();
        field->SetText(text);
        w->lb->SetFocus();
    }
    QLineEdit* editor() const { return w->lb->widget()->findChild<QLineEdit*>(); }
    // Types into the row being named, then ends with the key, or with a loss of focus.
    void name(const QString& text, Qt::Key key = Qt::Key_Return) {
        // A test that did not start a naming stops at this check; without it, editor() would give
        // a null pointer to the next line.
        ASSERT_TRUE(w->lb->Editing());
        editor()->setText(text);
        QTest::keyClick(editor(), key);
        // Lets what the end of the naming has queued run before the caller looks at rows or
        // selection.
        QApplication::processEvents();
    }
    void nameAndLeave(const QString& text) {
        ASSERT_TRUE(w->lb->Editing());
        editor()->setText(text);
        // Moving the focus to a field ends the naming without a key, the other way in which a name
        // is accepted or refused.
        w->ChCommentaire->SetFocus();
        QApplication::processEvents();
    }
    // Selects the first row with this text, so tests give their rows different names; a text that
    // is not shown gives -1, which selects no row.
    void selectRow(const QString& text) { w->lb->SetListIndex(int(rows().indexOf(text))); }
    // The sites file's lines.
    QStringList lines() const { return QString::fromUtf8(root.read(kSites)).split('\n', Qt::SkipEmptyParts); }
};

} // namespace

TEST_F(SiteManager, WithoutASitesFileItShowsOneFolderAndWritesItOnClosing) {
    open();
    EXPECT_EQ(w->Title(), "Gestionnaire de Sites - " + FichierPreference::AppliComposeTitre());
    EXPECT_EQ(rows(), QStringList{"Mes Sites"});
    EXPECT_EQ(w->lb->ListIndex(), 0);
    EXPECT_TRUE(w->lb->RowPicture(0));
    EXPECT_EQ(w->lb->DefaultRowHeight(), 20);
    EXPECT_TRUE(messages.isEmpty());
    // These controls belong to a site, and the selected row is a folder. The second list stays
    // usable for both kinds.
    for (fw::Control* c : std::initializer_list<fw::Control*>{w->BtnValid, w->ChHote, w->ChIdent, w->ChMdp,
                                                              w->ChDirectory, w->TypeSite})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    for (fw::Control* c :
         std::initializer_list<fw::Control*>{w->ChCommentaire, w->PortField, w->BtnNewSite, w->BtnNewDossier,
                                             w->BtnQuit, w->BtnDel, w->BtnRen})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    EXPECT_EQ(w->StatSel->Text(), "Sélectionnez un Site : ");
    EXPECT_EQ(w->TypeSite->List(1), "FTP - File Transfert Protocole");
    EXPECT_EQ(w->DefaultButton(), w->BtnRen);
    w->Close(); // as the close box: the tree is kept, as Quit keeps it
    EXPECT_EQ(lines().size(), 1);
    // A line starts with "True" for a folder and "False" for a site, followed by the name.
    EXPECT_TRUE(lines().value(0).startsWith("True;Mes Sites;"));
}

TEST_F(SiteManager, AnEmptyFileShowsNothingAndAnUnreadableOneIsReported) {
    // An empty file is not the same as an absent one: it is a saved empty tree, so the folder "Mes
    // Sites" is not added.
    root.write(kSites, "");
    open();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(w->lb->ListIndex(), -1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(w->BtnValid->Enabled());
    // The button is disabled, so its action is called directly to reach the case without a
    // selected node.
    w->BtnValid_Action(); // no entry: nothing is stored, saved or handed over
    EXPECT_EQ(root.read(kSites), "");
    EXPECT_TRUE(App().PPbase_BaseUrl.isEmpty());
    w->Close();

    QFile::remove(root.path() + "/" + kSites);
    // A folder at this path exists but cannot be read as a file, so the window must report an
    // error and not treat it as a first start.
    root.write(kSites + "/inside", "a folder in the file's place");
    open();
    EXPECT_EQ(messages, QStringList{"Erreur lecture fichier compte"});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(w->SauvegardeListeSite() == false) << "an empty tree never replaces what could not be read";
    w->BtnNewDossier_Action();
    name("Neuf");
    // With one entry in the tree the save goes ahead, but what could not be read is first moved
    // aside under ".bak".
    ASSERT_TRUE(w->SauvegardeListeSite());
    EXPECT_TRUE(QFile::exists(root.path() + "/" + kSites + ".bak/inside")) << "the unreadable file is kept";
    EXPECT_TRUE(lines().value(0).startsWith("True;Neuf;"));
}

TEST_F(SiteManager, AFileReadsIntoExpandedFoldersAndDeletingEverythingSavesAnEmptyTree) {
    // The file is flat: a site belongs to the nearest folder line above it, and "Alone", with no
    // folder before it, stands at the top level.
    root.write(kSites, "False;Alone\nTrue;A\nFalse;a1;h1\nFalse;a2\nTrue;B\nFalse;b1\n");
    open();
    EXPECT_EQ(rows(), (QStringList{"Alone", "A", "a1", "a2", "B", "b1"}));
    EXPECT_EQ(w->ChHote->Text(), "");
    EXPECT_TRUE(w->BtnValid->Enabled()) << "the first row is a site";
    ModalScript yes([](fw::testing::ModalInfo& i) { i.Press("Oui"); });
    // Each deletion selects the first row again, so repeating it empties the tree: "Alone" goes
    // first, then A with its two sites, then B with its one, from six rows to five, two and none.
    while (w->lb->ListCount() > 0)
        w->BtnDel_Action();
    // The tree is empty as in the unreadable case, but this file had been read, so the empty
    // result may replace it.
    ASSERT_TRUE(w->SauvegardeListeSite());
    EXPECT_EQ(root.read(kSites), "") << "deleted sites do not come back";
}

TEST_F(SiteManager, ANewSiteValidatedBecomesTheChosenSiteAndIsSaved) {
    fw::RegisterImplicit<MainStandIn>("Wimage");
    open();
    w->BtnNewSite_Action();
    name("Test");
    EXPECT_EQ(rows(), (QStringList{"Mes Sites", "Test"}));
    ASSERT_EQ(selected()->name, "Test");
    w->TypeSite->SetListIndex(0);
    type(w->ChHote, " example.org ");
    type(w->ChMdp, "pw");
    EXPECT_EQ(selected()->baseUrl, " example.org ");
    w->BtnValid->Push();

    // The spaces typed around the address remain in the node and in App(); only the line in the
    // file holds it trimmed.
    EXPECT_EQ(App().PPbase_BaseUrl, " example.org ");
    EXPECT_EQ(App().PPBase_Password, "pw");
    EXPECT_EQ(App().PPBase_TypeSite, 0);
    EXPECT_EQ(App().PPBase_Port, "21") << "the hidden port is handed over too";
    const QStringList file = lines();
    ASSERT_EQ(file.size(), 2);
    EXPECT_TRUE(file[1].startsWith("False;Test;example.org;")) << file[1].toStdString();
    // Fields count from 1: kind, name, address, user, password. The fifth is the encoded password,
    // so it is decoded before it is compared.
    EXPECT_EQ(PassCodage::MDecodePassword(fw::NthField(file[1], ";", 5)), "pw");
    EXPECT_FALSE(file[1].contains("pw;"));
    EXPECT_TRUE(w->IsClosed());
    auto main = MainStandIn::Existing();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->widget()->isVisible());
    main->Close();
}

TEST_F(SiteManager, NamingEndsAlikeByKeyAndByFocusLoss) {
    root.write(kSites, "True;F\nFalse;Old;host\n");
    open();
    // An erased name asks whether to delete the entry, and this script refuses. A forbidden
    // character asks nothing; it gives a message only.
    ModalScript cancel([](fw::testing::ModalInfo& i) { i.Press("Annuler"); });
    const QString invalid = "Caractère invalide%1 Dans l'URL";
    const struct {
        const char* typed;
        bool byKey;
        const char* message; // the refused character, or nothing
    } cases[] = {{"a/b", true, "/"},   {"a/b", false, "/"},    {"a;b", true, ";"},
                 {"a;b", false, ";"},  {"x\"y:z", true, "\""}, {"a\\b", false, "\\"},
                 {"", false, nullptr}, {"  ", false, nullptr}, {"", true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byKey ? " by key" : " by focus"));
        messages.clear();
        // Selected anew in each round, because a refused deletion moves the selection to the first
        // row.
        selectRow("Old");
        w->BtnRen_Action();
        if (c.byKey)
            name(c.typed);
        else
            nameAndLeave(c.typed);
        // The message names the refused character: "a/b" gives "Caractère invalide/ Dans l'URL".
        // One message is expected however the naming ended, so the loss of focus must not report
        // it a second time.
        EXPECT_EQ(messages, c.message ? QStringList{invalid.arg(c.message)} : QStringList{});
        EXPECT_EQ(rows(), (QStringList{"F", "Old"})) << "the old name is kept, in the tree and in the row";
    }
    selectRow("Old");
    w->BtnRen_Action();
    // Tab ends the naming as Return does. The spaces at both ends are removed and the one inside
    // the name is kept.
    name("  New name ", Qt::Key_Tab);
    EXPECT_EQ(selected()->name, "New name");
    EXPECT_EQ(selected()->baseUrl, "host");
}

TEST_F(SiteManager, ANewEntryLeftWithoutANameGoesAndAnErasedOneIsDeletedOnlyWhenConfirmed) {
    root.write(kSites, "True;F\nFalse;s1;h1\nFalse;s2;h2\n");
    open();
    selectRow("s2");
    w->BtnNewDossier_Action();
    name("");
    // The entry had never had a name, so it goes without a question; no script is set up at this
    // point to answer one.
    EXPECT_EQ(rows(), (QStringList{"F", "s1", "s2"}));
    EXPECT_EQ(w->lb->ListIndex(), 0);

    selectRow("s1");
    w->BtnNewSite_Action();
    // The new site stands right after the selected one and not at the end of the folder; its row
    // is empty until it has a name.
    EXPECT_EQ(rows(), (QStringList{"F", "s1", "", "s2"}));
    nameAndLeave("");
    EXPECT_EQ(rows(), (QStringList{"F", "s1", "s2"}));
    EXPECT_TRUE(messages.isEmpty());

    QStringList asked;
    bool answer = false;
    // The script reads `answer` by reference each time it is asked, so changing the variable later
    // changes the reply without a second script.
    ModalScript script([&](fw::testing::ModalInfo& i) {
        asked << i.Message;
        i.Press(answer ? "Oui" : "Annuler");
    });
    selectRow("s2");
    w->BtnRen_Action();
    name("");
    EXPECT_EQ(asked, QStringList{"Voulez vous vraiment supprimer l'élèment ?"});
    EXPECT_EQ(rows(), (QStringList{"F", "s1", "s2"}));
    answer = true;
    // The refused deletion left the first row selected, so "s2" must be selected again before it
    // is renamed.
    selectRow("s2");
    w->BtnRen_Action();
    name("");
    EXPECT_EQ(rows(), (QStringList{"F", "s1"}));
    EXPECT_EQ(w->lb->ListIndex(), 0);
}

TEST_F(SiteManager, ANewFolderNamedWhileASiteIsSelectedKeepsItsOwnRecord) {
    root.write(kSites, "True;F\nFalse;s;host;me\n");
    open();
    selectRow("s");
    w->BtnNewDossier_Action();
    // The focus goes to a field while the fields still show "s". Ending the naming must change
    // only the name of the new folder and not copy the fields into it.
    nameAndLeave("G");
    ASSERT_EQ(rows(), (QStringList{"F", "s", "G"}));
    const xq_LBNodePtr folder = w->lb->GetNodeAtRow(2);
    EXPECT_TRUE(folder->IsContainer());
    EXPECT_TRUE(folder->baseUrl.isEmpty() && folder->Identifiant.isEmpty());
    EXPECT_EQ(selected()->name, "s") << "the selection stays";
}

TEST_F(SiteManager, DeletingAsksFirstAndAFolderGoesWithItsSites) {
    root.write(kSites, "True;F\nFalse;s1\nFalse;s2\nTrue;G\nFalse;g1\n");
    open();
    bool answer = false;
    ModalScript script([&](fw::testing::ModalInfo& i) { i.Press(answer ? "Oui" : "Annuler"); });
    selectRow("s2");
    w->BtnDel_Action();
    EXPECT_EQ(rows().size(), 5);
    EXPECT_EQ(w->lb->ListIndex(), 0) << "the first row is selected whatever the answer";
    answer = true;
    // No row is selected in between: the first row is now "F", so confirming removes it with s1
    // and s2. "G" and its site remain.
    w->BtnDel_Action();
    EXPECT_EQ(rows(), (QStringList{"G", "g1"}));
    ASSERT_EQ(w->lb->GetRoot()->CountChildren(), 1);
}

TEST_F(SiteManager, TheFieldsFollowTheSelectionAndTheKind) {
    // The last line shows the layout: kind, name, address, empty user and password, the directory
    // in sixth place, an empty seventh, then the kind of site, 1, and the port.
    root.write(kSites, "True;F\nFalse;web;w.org\nFalse;ftp;f.org;;;/www;;1;2121\n");
    open();
    selectRow("web");
    EXPECT_FALSE(w->PortField->Visible() || w->ChDirectory->Visible() || w->StatRep->Visible());
    EXPECT_EQ(w->StatHote->Text(), "Serveur HTTP:// ");
    // The record has no port, so the hidden field shows the default.
    EXPECT_EQ(w->PortField->Text(), "21");
    w->TypeSite->SetListIndex(1);
    EXPECT_EQ(selected()->TypeSite, 1) << "the kind is stored at once";
    EXPECT_EQ(w->StatHote->Text(), "Serveur FTP:// ");
    EXPECT_TRUE(w->PortField->Visible() && w->ChDirectory->Visible() && w->StaticPort->Visible());
    // This port is typed for "web"; it must not show up under "ftp", which has its own, and must
    // be back when "web" is selected again.
    type(w->PortField, "2222");

    selectRow("ftp");
    EXPECT_EQ(w->PortField->Text(), "2121");
    EXPECT_EQ(w->ChDirectory->Text(), "/www");
    selectRow("web");
    EXPECT_EQ(w->PortField->Text(), "2222");
    selectRow("F");
    EXPECT_FALSE(w->ChHote->Enabled() || w->BtnValid->Enabled());
    EXPECT_TRUE(w->ChCommentaire->Enabled() && w->BtnDel->Enabled());

    // Text typed into a field belongs to the site it showed, whatever row is clicked next.
    selectRow("ftp");
    w->ChHote->SetFocus();
    w->ChHote->SetText("typed;\there");
    auto* view = static_cast<QAbstractItemView*>(w->lb->widget());
    const QRect r = view->visualRect(view->model()->index(1, 0));
    // A real click is needed: it moves the focus and the selection together. The text must reach
    // the node the fields still show, "ftp" in row 2, before row 1 fills them again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(selected()->name, "web");
    EXPECT_EQ(w->ChHote->Text(), "w.org");
    // The semicolon separates the fields of a line, so it is dropped together with the tab, and
    // "typed;\there" becomes "typedhere".
    EXPECT_EQ(w->lb->GetNodeAtRow(2)->baseUrl, "typedhere") << "without the characters that break a line";

    selectRow("ftp");
    w->BtnValid->Push();
    EXPECT_EQ(App().PPBase_Port, "2121");
    EXPECT_TRUE(lines().value(2).endsWith(";1;2121")) << lines().value(2).toStdString();
}

TEST_F(SiteManager, LegacySitesAreImportedOnceAndTheirFoldersGoAfterASave) {
    // Four entries lie in the legacy folders, but only two become sites: the hidden file and the
    // subfolder are skipped. One password is encoded and the other plain, and both forms must be
    // read.
    root.write(kWeb + "Galerie", "me\nhttp://g.org\n" + PassCodage::MEncodePassword("pw")->toUtf8());
    root.write(kWeb + ".hidden", "x");
    QDir().mkpath(root.path() + "/" + kWeb + "sub"); // a folder is no site
    root.write(kFtp + "Serveur", "moi\nftp.org\n/www\nclear");
    open();
    EXPECT_EQ(rows(), (QStringList{"Mes Sites", "Galerie", "Serveur"}));
    // After an import the last imported site is selected, not the first row.
    EXPECT_EQ(selected()->name, "Serveur");
    EXPECT_EQ(w->ChHote->Text(), "ftp.org") << "the fields show the imported site";
    EXPECT_EQ(w->ChMdp->Text(), "clear");
    EXPECT_EQ(w->ChDirectory->Text(), "/www");
    EXPECT_EQ(w->TypeSite->ListIndex(), 1);
    w->Close(); // closing keeps the tree, as Quit does: the folders go, and nothing is imported twice

    open();
    // Equal rows at the second opening mean that the sites came from the file alone; legacy
    // folders still in place would have added them again.
    EXPECT_EQ(rows(), (QStringList{"Mes Sites", "Galerie", "Serveur"}));
    ModalScript yes([](fw::testing::ModalInfo& i) { i.Press("Oui"); });
    w->BtnQuit->Push();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(QFile::exists(root.path() + "/" + kWeb));
    EXPECT_FALSE(QFile::exists(root.path() + "/" + kFtp));
    EXPECT_EQ(lines().size(), 3);
    EXPECT_TRUE(lines().value(1).startsWith("False;Galerie;http://g.org;me;"));

    open();
    EXPECT_EQ(rows(), (QStringList{"Mes Sites", "Galerie", "Serveur"})) << "no second import";
    // With nothing imported, the selection is the first row as usual.
    EXPECT_EQ(selected()->name, "Mes Sites");
}

TEST_F(SiteManager, AFailedSaveIsReportedAndKeepsTheLegacyFolders) {
    root.write(kSites, "True;F\n");
    root.write(kFtp + "Serveur", "moi\nftp.org\n/www\nclear");
    open();
    ASSERT_EQ(selected()->name, "Serveur");
    // Opening came first, so the import is already in the tree when the folder becomes read-only
    // and the save has to fail.
    root.shareDataFolderReadOnly(kSites);
    auto* manager = w.get();
    const int code = runUnprivileged([&] {
        messages.clear();
        // The outcome comes back as a number: 1 if the save succeeded, 2 if it failed without
        // exactly the one expected message, and 0 if it failed and said so.
        return manager->SauvegardeListeSite() ? 1 : messages == QStringList{"Pb de sauvegarde !"} ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(root.read(kSites), "True;F\n");
    // The legacy file is the only stored copy of this site until a save succeeds, so a failed one
    // must not remove it.
    EXPECT_TRUE(QFile::exists(root.path() + "/" + kFtp + "Serveur"));
}

TEST_F(SiteManager, EveryRowIsFilledAndTheSelectedOneGetsTheGradient) {
    open();
    auto paint = [&](int row) {
        QImage image(40, 20, QImage::Format_ARGB32);
        // White appears in none of the expected colours, so a part left unpainted would show.
        image.fill(Qt::white);
        fw::Graphics g(image);
        // The handler answers true, which tells the list that the background has been painted.
        EXPECT_TRUE(w->lb_CellBackgroundPaint(g, row, 0));
        return image;
    };
    QImage cell = paint(0);
    EXPECT_EQ(cell.pixelColor(5, 0), QColor(15, 145, 224));
    EXPECT_EQ(cell.pixelColor(5, 10), QColor(40, 144, 224));
    // The list has one row, so row 1 lies below the last entry; it is filled all the same, with
    // the colour of a row that is not selected.
    EXPECT_EQ(paint(1).pixelColor(5, 10), QColor(214, 221, 229));
    w->lb->SetEnabled(false);
    cell = paint(0);
    EXPECT_EQ(cell.pixelColor(5, 0), QColor(145, 145, 145));
    EXPECT_EQ(cell.pixelColor(5, 10), QColor(144, 144, 144));
}

TEST_F(SiteManager, TheGrabbedListShowsTheGradientOfTheSelectedRow) {
    root.write(kSites, "True;F\nFalse;a\n");
    open();
    auto* view = static_cast<QAbstractItemView*>(w->lb->widget());
    auto pixel = [&](int row, int y) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        // Reads the pixel near the right end of the row, clear of picture and name, at a height
        // counted from the row's top. This checks what the list really draws, where the test above
        // calls the handler alone.
        return view->viewport()->grab().toImage().pixelColor(r.right() - 3, r.top() + y);
    };
    ASSERT_EQ(w->lb->ListIndex(), 0);
    EXPECT_EQ(pixel(0, 0), QColor(15, 145, 224));
    EXPECT_EQ(pixel(0, 10), QColor(40, 144, 224));
    EXPECT_EQ(pixel(1, 10), QColor(214, 221, 229));
    w->lb->SetEnabled(false);
    EXPECT_EQ(pixel(0, 0), QColor(145, 145, 145));
    // Disabling turns only the selected row grey; the other keeps its colour.
    EXPECT_EQ(pixel(1, 10), QColor(214, 221, 229));
}

// The three ways out of the program besides the Quit button: each keeps the new, the
// changed and the deleted site, and only those changes.
TEST_F(SiteManager, EveryWayOutSavesTheTreeAsTheQuitButtonDoes) {
    // One way of leaving: the name labels a failure, and the function ends the program's work with
    // the window it is given.
    struct Way {
        const char* name;
        std::function<void(WGestionnaireSite&)> leave;
    };
    // Looks the menu item up at each use, so no round depends on an item found before its window
    // was opened.
    const auto quitItem = [] { return MenuImage::Instance()->Child("MnQuit"); };
    for (const Way& way : {Way{"File > Quit", [&](WGestionnaireSite&) { fw::MenuCommand(*quitItem()); }},
                           Way{"Ctrl+Q",
                               [&](WGestionnaireSite& m) {
                                   ASSERT_EQ(quitItem()->action()->shortcut(), QKeySequence("Ctrl+Q"));
                                   quitItem()->action()->trigger(); // what the shortcut does
                                   EXPECT_TRUE(m.IsClosed());
                               }},
                           Way{"close box", [](WGestionnaireSite& m) { m.widget()->close(); }}}) {
        SCOPED_TRACE(way.name);
        // Written again in each round, because the round before has saved its own changes over it.
        root.write(kSites, "True;F\nFalse;Edited;old.org\nFalse;Gone;g.org\n");
        open();
        selectRow("Gone");
        {
            // The block limits the script to the deletion; the ways out that follow get no answer
            // from it.
            ModalScript yes([](fw::testing::ModalInfo& i) { i.Press("Oui"); });
            w->BtnDel_Action();
        }
        w->Activate(); // back from the question
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
        selectRow("Edited");
        type(w->ChHote, "new.org");
        w->BtnNewSite_Action();
        name("Neuf");
        w->ChIdent->SetFocus();
        // The focus stays in the field, so leaving it has not stored the text. The closing itself
        // must collect it, which the last check looks for in the fourth field of "Neuf".
        w->ChIdent->SetText("typed, not left"); // still in the field when the program ends
        way.leave(*w);
        EXPECT_TRUE(w->IsClosed());
        const QStringList file = lines();
        ASSERT_EQ(file.size(), 3);
        EXPECT_TRUE(file[0].startsWith("True;F;"));
        EXPECT_TRUE(file[1].startsWith("False;Edited;new.org;")) << file[1].toStdString();
        EXPECT_TRUE(file[2].startsWith("False;Neuf;;typed, not left;")) << file[2].toStdString();
    }
}

// A full disk: the sites and preferences files stay byte for byte, the user is told, and
// with room again the next save succeeds.
TEST_F(SiteManager, AFullDiskKeepsBothFilesAndSaysSo) {
    const QString kPrefs = "data/DossierVemarixMacCNT/VEmarixMac.Pref";
    fw::RegisterImplicit<MainStandIn>("Wimage");
    const QByteArray sites = "True;F\nFalse;s;old.org\n";
    QByteArray prefs;
    // Builds a preferences file of many records: ten of 15 bytes and 87 of 16 make 1542 bytes, the
    // first size that is not below 1540.
    for (int i = 0; prefs.size() < 1540; ++i) prefs += "[-Key" + QByteArray::number(i) + "-] value\n";
    root.write(kSites, sites);
    root.write(kPrefs, prefs);
    FichierPreference::PrefClef.clear();
    FichierPreference::PrefValeur.clear();
    // The records must be in memory before Validate saves, since the file is written from them;
    // the lists were emptied first to leave out those of other tests.
    FichierPreference::PrefLecture();
    open();
    selectRow("s");
    type(w->ChHote, "a-longer-host-name-than-before.example.org");
    {
        FileSizeLimit full(16);
        w->BtnValid->Push();
    }
    // One message for each of the two files; a failure with the first does not keep the second
    // from being tried.
    EXPECT_EQ(messages, (QStringList{"Pb de sauvegarde !", "Pb de sauvegarde !"}));
    EXPECT_EQ(root.read(kSites), sites);
    EXPECT_EQ(root.read(kPrefs), prefs);
    // Hidden files are counted too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(root.path() + "/data/DossierVemarixMacCNT").entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no part-written file is left beside them";
    // The main window opens although the saves failed. It is closed so that the second validation
    // starts without it.
    MainStandIn::Existing()->Close();

    messages.clear();
    open();
    selectRow("s");
    type(w->ChHote, "a-longer-host-name-than-before.example.org");
    w->BtnValid->Push();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(lines().value(1).startsWith("False;s;a-longer-host-name-than-before.example.org;"));
    EXPECT_TRUE(root.read(kPrefs).startsWith(prefs)) << "the records read, then those set";
    MainStandIn::Existing()->Close();
}

// Only what the scrambled form holds goes into the password: a character beyond MacRoman
// is refused as it is typed or pasted, and the field keeps what it held.
TEST_F(SiteManager, ThePasswordFieldRefusesWhatCannotBeStored) {
    root.write(kSites, "True;F\nFalse;s;h.org;me;pw\n");
    open();
    selectRow("s");
    auto* edit = qobject_cast<QLineEdit*>(w->ChMdp->widget());
    ASSERT_TRUE(edit);
    w->ChMdp->SetFocus();
    // The cursor goes to the end without a selection, so typed characters are added after "pw" and
    // do not replace it.
    edit->end(false);
    // Typed as the keyboard gives a character: a key press carrying its text.
    const auto typeKeys = [edit](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            // sendEvent returns after the field has handled the key, so the text can be compared
            // at once.
            QApplication::sendEvent(edit, &press);
        }
    };
    typeKeys(QString::fromUtf8("é1"));
    EXPECT_EQ(w->ChMdp->Text(), QString::fromUtf8("pwé1"));
    EXPECT_TRUE(messages.isEmpty());
    typeKeys(QString::fromUtf8("п"));
    EXPECT_EQ(w->ChMdp->Text(), QString::fromUtf8("pwé1"));
    // Some of these letters could be stored, but a paste is accepted or refused as a whole; the
    // message names the first letter that fails, "ż".
    QApplication::clipboard()->setText(QString::fromUtf8("zażółć"));
    edit->paste();
    EXPECT_EQ(w->ChMdp->Text(), QString::fromUtf8("pwé1"));
    EXPECT_EQ(messages, (QStringList{QString::fromUtf8("Caractère invalideп Dans l'URL"),
                                     QString::fromUtf8("Caractère invalideż Dans l'URL")}));
    QApplication::clipboard()->setText(QString(1200, 'x'));
    edit->selectAll();
    edit->paste();
    // The field holds 999 characters at most: of the 1200 pasted, the rest is cut off without a
    // message.
    EXPECT_EQ(w->ChMdp->Text().size(), 999);
    w->lb->SetFocus();
    EXPECT_EQ(selected()->Mdp, QString(999, 'x'));
}

// A legacy site whose password the sites file cannot hold comes in without it; the user
// is told once which site, and every site is saved.
TEST_F(SiteManager, AnImportedPasswordThatCannotBeStoredIsDroppedAndTold) {
    root.write(kWeb + "Russe", QString::fromUtf8("me\nhttp://r.org\nпароль").toUtf8());
    root.write(kWeb + "Simple", "me\nhttp://s.org\nclear");
    open();
    EXPECT_EQ(rows(), (QStringList{"Mes Sites", "Russe", "Simple"}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("Russe")) << messages[0].toStdString();
    EXPECT_EQ(w->lb->GetNodeAtRow(1)->Mdp, "");
    ModalScript yes([](fw::testing::ModalInfo& i) { i.Press("Oui"); });
    w->BtnQuit->Push();
    // Still the one message from the import: the password was already dropped, so saving has
    // nothing further to report.
    EXPECT_EQ(messages.size(), 1);
    const QStringList file = lines();
    ASSERT_EQ(file.size(), 3);
    // The empty password is still written in encoded form, so the check decodes it.
    EXPECT_EQ(PassCodage::MDecodePassword(fw::NthField(file[1], ";", 5)), "");
    EXPECT_EQ(PassCodage::MDecodePassword(fw::NthField(file[2], ";", 5)), "clear");
}

// Escape ends a naming as if it never began: a new entry goes, a renamed one keeps its name.
TEST_F(SiteManager, EscapeWhileNamingLeavesNoNamelessEntry) {
    root.write(kSites, "True;F\nFalse;s;h.org\n");
    open();
    selectRow("s");
    w->BtnNewSite_Action();
    // Escape drops the new entry even though a name had been typed; Return would have kept it.
    name("half typed", Qt::Key_Escape);
    EXPECT_EQ(rows(), (QStringList{"F", "s"}));
    w->BtnNewDossier_Action();
    name("", Qt::Key_Escape);
    EXPECT_EQ(rows(), (QStringList{"F", "s"}));
    selectRow("s");
    w->BtnRen_Action();
    name("other", Qt::Key_Escape);
    EXPECT_EQ(rows(), (QStringList{"F", "s"}));
    EXPECT_EQ(w->lb->GetNodeAtRow(1)->name, "s");
    w->Close();
    // Closing saves the tree, so two lines show that no nameless entry stayed in it unseen.
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines().value(1).startsWith("False;s;h.org;"));
}

// Return in a connection field stores that field and goes no further: the default
// button (Rename) is not pressed.
TEST_F(SiteManager, ReturnInAConnectionFieldStoresItAndPressesNothing) {
    root.write(kSites, "True;F\nFalse;s;h.org\n");
    open();
    selectRow("s");
    for (fw::TextField* field : {w->ChCommentaire, w->ChHote}) {
        field->SetFocus();
        field->SetText("typed " + field->Name());
        QTest::keyClick(field->widget(), Qt::Key_Return);
        QApplication::processEvents();
        // The default button starts a naming in the list, so an open editor would mean that Return
        // had gone past the field.
        EXPECT_FALSE(w->lb->Editing()) << field->Name().toStdString();
        EXPECT_TRUE(field->HasFocus());
    }
    EXPECT_EQ(selected()->name, "s");
    // Each field was given its own name as text, so these two checks also show that neither was
    // stored in the other's place.
    EXPECT_EQ(selected()->Commentaire, "typed ChCommentaire");
    EXPECT_EQ(selected()->baseUrl, "typed ChHote");
}
