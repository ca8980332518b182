// The main window as a whole: its opening over the chosen site with the options restored
// and forced, the preferences written back through the closing window, quitting, the
// emptying of the work folder, the menus, the toolbar and the transfer command.
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/base/EventLoop.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/Toolbar1.h"
#include "support/Unprivileged.h"
#include "support/WindowTesting.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

using namespace fw;

namespace {
// Answers every question with the button of that caption, keeping the questions asked.
struct Answer : ModalScript {
    // The handler captures this, so the object must stay in place and in scope while questions are
    // expected. Each message is kept before the button is pressed, so a question that closes the
    // application is recorded too.
    explicit Answer(const QString& caption)
        : ModalScript([this, caption](fw::testing::ModalInfo& info) {
              asked << info.Message;
              info.Press(caption);
          }) {}
    // Messages in the order they were asked; comparing the whole list or its size also shows that
    // no second question came up.
    QStringList asked;
};

} // namespace

// Nothing is written to the preferences here, so the controls show their built-in values. Site
// type 1 gives the FTP title.
TEST_F(MainWindowTest, AFirstOpenOverAnFTPSiteTakesTheDefaults) {
    auto w = open(1, "ftp.example.org");
    EXPECT_EQ(w->Title(), FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR FTP : ftp.example.org");
    EXPECT_EQ(w->ChTail->Text(), "450");
    EXPECT_EQ(w->ChTailCadre->Text(), "20");
    EXPECT_EQ(w->ChTailCadre->ListCount(), 5);
    EXPECT_EQ(w->ChCouleurCadre->ListIndex(), 0);
    EXPECT_EQ(w->ChCouleurCadre->ListCount(), 8);
    EXPECT_TRUE(w->RadioLargHaut->Value());
    // One expectation covers both other radio buttons, so a failure does not tell which of them
    // was on.
    EXPECT_FALSE(w->RadioLargeur->Value() || w->RadioHauteur->Value());
    EXPECT_FALSE(w->CheckCadre->Value() || w->CheckBordure->Value() || w->CheckOmbre->Value());
    // This group holds the border, shadow, width and colour controls; with the frame off it is
    // hidden as a whole.
    EXPECT_FALSE(w->ChCadre->Visible());
    EXPECT_TRUE(w->CheckSansModif->Value());
    EXPECT_FALSE(w->CheckWatermark->Value());
    EXPECT_FALSE(w->CheckWatermark->Enabled());
    EXPECT_FALSE(w->CheckWatermarkOnHD->Enabled());
    EXPECT_EQ(w->ChRot->Text(), "0");
    EXPECT_EQ(w->SLQualite->Value(), 95);
    EXPECT_EQ(w->TabPanel1->Value(), Wimage::PageInfos);
    EXPECT_EQ(w->StaticNom->Text(), "Nom : ");
    EXPECT_EQ(w->ChNewTag->HelpTag(), "Liste des Tags séparés par des virgules ,");
    EXPECT_EQ(w->LBLIST->ColumnCount(), 4);
    EXPECT_EQ(w->AcceptedFileTypes(), "jpeg;png;gif;tiff;bmp;PDF;PICT;PSD;");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowTest, TheTitleNamesTheSitesKind) {
    auto w = open(0, "https://photos.example.org");
    EXPECT_EQ(w->Title(),
              FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR HTTP : https://photos.example.org");
    // Without a site manager to show, coming back from it only renames the window.
    w->Do_GestionnaireSite();
    // Opening put the address after the kind; this path sets the title from the kind alone, so the
    // address is gone although the site is the same.
    EXPECT_EQ(w->Title(), FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR HTTP");
    App().PPBase_TypeSite = 7; // neither kind: titled as a gallery
    w->Do_GestionnaireSite();
    EXPECT_EQ(w->Title(), FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR HTTP");
}

TEST_F(MainWindowTest, StoredOptionsAreRestoredThenTheFrameIsForcedOffAndTheCloseBoxWritesThemBack) {
    // The input is mixed on purpose: a key the window has no control for, "oui" in small letters,
    // and two values that opening overrides (the frame on, the unmodified option off). The
    // expected file at the end shows what becomes of each.
    root.write(kPrefs,
               "[-PPUnused-] kept\n[-PPWImgBtCadre-] Oui\n[-PPWImgChCoulCadre-] 6\n[-PPWImgBtBord-] oui\n"
               "[-PPWImgChTail-] 800\n[-PPWImgBtHauteur-] Oui\n[-PPWImgBtLargHaut-] Non\n"
               "[-PPWImgBtSansModif-] Non\n[-PPWImgChTailCadre-] 25\n");
    auto w = open();
    EXPECT_FALSE(w->CheckCadre->Value()) << "forced off";
    EXPECT_TRUE(w->CheckSansModif->Value()) << "forced on";
    EXPECT_EQ(w->ChCouleurCadre->ListIndex(), 6);
    EXPECT_EQ(ModulePrepPhoto::PCouleurCadre, QColor(0, 71, 150)) << "the colour's change handler ran";
    EXPECT_TRUE(w->CheckBordure->Value());
    EXPECT_EQ(w->ChTail->Text(), "800");
    EXPECT_TRUE(w->RadioHauteur->Value());
    EXPECT_FALSE(w->RadioLargHaut->Value());
    EXPECT_EQ(w->ChTailCadre->Text(), "25");

    // Set after the opening and shown by none of the controls checked above, these values can
    // reach the file only if the write-back takes them from the application's properties.
    App().PPRedPrefix = "TN-";
    App().PPRedTail = "128";
    App().PPRedDossier = "thumbnail";
    App().PPRedBtRadio = "1";
    App().PPBtPreview = "False";
    App().PPWprefAuthor = "Ann";
    w->widget()->close(); // the close box: no question
    ASSERT_TRUE(w->IsClosed());
    // A write-back can open a main window when there is none, as a later test shows, so null here
    // means the closing one served for it and left no second one behind.
    EXPECT_EQ(Wimage::Existing(), nullptr) << "the write-back made no new main window";
    // Keys already in the file keep their place and get the new value, and missing keys follow at
    // the end. So the nine stored lines come first, with the unknown one untouched, the frame
    // turned from Oui to Non and "oui" rewritten as "Oui", then eight added lines.
    EXPECT_EQ(root.read(kPrefs),
              "[-PPUnused-] kept\n[-PPWImgBtCadre-] Non\n[-PPWImgChCoulCadre-] 6\n"
              "[-PPWImgBtBord-] Oui\n[-PPWImgChTail-] 800\n[-PPWImgBtHauteur-] Oui\n"
              "[-PPWImgBtLargHaut-] Non\n[-PPWImgBtSansModif-] Oui\n[-PPWImgChTailCadre-] 25\n"
              "[-PPRedPrefix-] TN-\n[-PPRedTail-] 128\n[-PPRedDossier-] thumbnail\n"
              "[-PPRedBtRadio-] 1\n[-PPBtPreview-] False\n[-PPWImgBtOmbre-] Non\n"
              "[-PPWImgBtLargeur-] Non\n[-PPWprefAuthor-] Ann\n");
}

// The three rules are radio buttons, yet a file can hold Non for each of them. Restoring that must
// not leave the photo without a rule.
TEST_F(MainWindowTest, ThreeSizeRulesStoredOffLeaveTheFirstOnAndThePhotoResized) {
    root.write(kPrefs, "[-PPWImgBtLargHaut-] Non\n[-PPWImgBtLargeur-] Non\n[-PPWImgBtHauteur-] Non\n");
    auto w = open();
    EXPECT_TRUE(w->RadioLargHaut->Value());
    EXPECT_FALSE(w->RadioLargeur->Value());
    EXPECT_FALSE(w->RadioHauteur->Value());
    auto photo = std::make_shared<MyFile_LBNode>();
    photo->Constructor("p.jpg", false);
    photo->NodeFolder = fw::FolderItem::FromPath(writePhoto(root.path() + "/p.jpg", 640, 480));
    App().PPListeFichiers->Append(photo);
    // The appended photo is chosen as number 1. This comes before the page change, since turning
    // to the preview page is what starts the preview.
    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImageResult);
    // The width is the larger side, so 640 becomes 450 and the height 480 * 450 / 640 = 337.5, cut
    // down to 337.
    EXPECT_EQ(w->PImageResult->image().size(), QSize(450, 337)) << "resized on the larger side";
    w->widget()->close();
    // The file gets the state of the button, not the Non that was read, so the next opening finds
    // one rule on.
    EXPECT_TRUE(root.read(kPrefs).contains("[-PPWImgBtLargHaut-] Oui\n"));
}

// The frame width takes up to three digits and the photo size up to four. Stored, typed and pasted
// values meet the same bounds but are handled differently: the default replaces the first, the
// second loses its extra digits, the third is refused.
TEST_F(MainWindowTest, TypedSizesStopAtWhatAPictureCanHold) {
    root.write(kPrefs, "[-PPWImgChTailCadre-] 5000\n[-PPWImgChTail-] 120000\n");
    auto w = open();
    // The stored 5000 is not shortened to 500 as typing would do; the default 20 stands, and
    // likewise 450 instead of 120000.
    EXPECT_EQ(w->ChTailCadre->Text(), "20") << "a stored width beyond the bound is not brought back";
    EXPECT_EQ(w->ChTail->Text(), "450");
    w->Show();
    w->Activate();
    // Qt gives the keyboard focus to a field only in an active window, so the setFocus calls below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    // The cast is unchecked: it relies on the framework's combo box being a QComboBox underneath,
    // and on that box being editable, since lineEdit() is null otherwise.
    const auto edit = [](fw::ComboBox* box) { return static_cast<QComboBox*>(box->widget())->lineEdit(); };
    // Each box gets one text too long and one that just fits: of "5000" the fourth digit is
    // dropped and "500" stays, while "999" stays whole.
    const struct {
        fw::ComboBox* box;
        const char* typed;
        const char* kept;
    } cases[] = {{w->ChTailCadre, "5000", "500"},
                 {w->ChTailCadre, "999", "999"},
                 {w->ChTail, "99999", "9999"},
                 {w->ChTail, "1600", "1600"}};
    for (const auto& c : cases) {
        // Without this the second row of a box would add its digits to what the first one left,
        // such as "500", and be refused for the wrong reason.
        c.box->SetText("");
        edit(c.box)->setFocus();
        QTest::keyClicks(edit(c.box), c.typed);
        EXPECT_EQ(c.box->Text(), c.kept) << c.typed;
    }
    // Pasted text beyond the bound is refused whole.
    QGuiApplication::clipboard()->setText("123456");
    // A known text to start from: if it is still there after the paste, the six digits were
    // refused as a whole and not cut to the first four.
    w->ChTail->SetText("800");
    // With everything selected an accepted paste would replace the text, and a refused one must
    // not delete the selection either.
    edit(w->ChTail)->selectAll();
    QTest::keyClick(edit(w->ChTail), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->ChTail->Text(), "800");
    // The counterpart with a value that fits: it shows that the shortcut really pastes, so the
    // refusal above was not just a key press without effect.
    QGuiApplication::clipboard()->setText("15");
    edit(w->ChTailCadre)->selectAll();
    QTest::keyClick(edit(w->ChTailCadre), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->ChTailCadre->Text(), "15");
    QTest::keyRelease(edit(w->ChTailCadre), Qt::Key_Control); // no Control held for the tests after
}

TEST_F(MainWindowTest, AWriteBackBeforeTheMainWindowExistsOpensItAndWritesTheForcedValues) {
    root.write(kPrefs, "[-PPWImgBtCadre-] Oui\n[-PPWImgBtSansModif-] Non\n");
    // The preferences are read by hand because no window has been opened to do it. Keys and values
    // stand in two shared lists, which are emptied together so that they stay matched and hold
    // this test's file alone.
    FichierPreference::PrefClef.clear();
    FichierPreference::PrefValeur.clear();
    FichierPreference::PrefLecture();
    // The point of the test is the missing window; with one left over from elsewhere the checks
    // below would prove nothing.
    ASSERT_EQ(Wimage::Existing(), nullptr);
    App().MPrefEcritureXuWeb(); // as the site manager's validation does
    EXPECT_NE(Wimage::Existing(), nullptr);
    const QByteArray written = root.read(kPrefs);
    // Opening the window forces the frame off and the unmodified option on before the write, so
    // both stored values come out reversed, in their old places. The other keys follow them, hence
    // a comparison of the beginning only.
    EXPECT_TRUE(written.startsWith("[-PPWImgBtCadre-] Non\n[-PPWImgBtSansModif-] Oui\n"))
        << written.toStdString();
}

TEST_F(MainWindowTest, QuittingWritesWhatTheUserChose) {
    auto w = open();
    // Opening forces the frame off, so it is ticked afterwards. The Oui expected in the file shows
    // that the forcing belongs to the opening and does not touch a later choice.
    w->CheckCadre->SetValue(true);
    w->ChCouleurCadre->SetListIndex(2);
    w->ChTail->SetText("700");
    // Choosing this rule must also turn off the default one, which is why the Non for
    // PPWImgBtLargHaut is expected below without being set here.
    w->RadioLargeur->SetValue(true);
    // The script has to exist before the button is pushed, because the question comes up during
    // the push.
    Answer yes("Oui");
    w->BtnQuit->Push();
    const QByteArray written = root.read(kPrefs);
    for (const char* line : {"[-PPWImgBtCadre-] Oui\n", "[-PPWImgChCoulCadre-] 2\n", "[-PPWImgChTail-] 700\n",
                             "[-PPWImgBtLargeur-] Oui\n", "[-PPWImgBtLargHaut-] Non\n"})
        EXPECT_TRUE(written.contains(line)) << line;
}

TEST_F(MainWindowTest, AColourIndexThatIsNoNumberSelectsTheFirstColour) {
    // Neither value can be used as it stands: "bleu" is no index and falls back to 0, and
    // "peut-être" is not Oui and counts as off.
    root.write(kPrefs, "[-PPWImgChCoulCadre-] bleu\n[-PPWImgBtOmbre-] peut-être\n");
    // A colour other than the expected white, so that the check below fails if selecting the first
    // entry does not set the frame colour.
    ModulePrepPhoto::PCouleurCadre = QColor(1, 2, 3);
    auto w = open();
    EXPECT_EQ(w->ChCouleurCadre->ListIndex(), 0);
    EXPECT_EQ(ModulePrepPhoto::PCouleurCadre, QColor(255, 255, 255));
    EXPECT_FALSE(w->CheckOmbre->Value());
}

TEST_F(MainWindowTest, QuitAnsweredCancelChangesNothingAndTheCloseBoxEmptiesTheWorkFolder) {
    // One key only: the write-back on closing adds the other options, so the file must differ
    // afterwards even though the size itself was not changed.
    root.write(kPrefs, "[-PPWImgChTail-] 600\n");
    const QString work = ModulePrepPhoto::PChildRep->NativePath();
    root.write("data/VemarixPicts/MINIA-a.jpg", "x");
    root.write("data/VemarixPicts/sub/ORG_a.jpg", "x");
    auto w = open();
    // Taken after the opening, so the comparison covers the cancelled quit alone and not what
    // opening may do to the file.
    const QByteArray bytes = root.read(kPrefs);
    const QDateTime time = QFileInfo(root.path() + "/" + kPrefs).lastModified();
    {
        // The block ends this script before the close box is used, which is expected to ask
        // nothing.
        Answer cancel("Annuler");
        w->BtnQuit->Push();
        EXPECT_EQ(cancel.asked, QStringList{"Voulez vous vraiment quitter l'application ?"});
    }
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(root.read(kPrefs), bytes);
    // Equal bytes could also come from writing the same content again; the unchanged time speaks
    // against any write.
    EXPECT_EQ(QFileInfo(root.path() + "/" + kPrefs).lastModified(), time);
    EXPECT_TRUE(QFileInfo::exists(work + "/MINIA-a.jpg"));

    w->widget()->close();
    EXPECT_NE(root.read(kPrefs), bytes);
    EXPECT_TRUE(QDir(work).exists()) << "the folder itself stays until the program ends";
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(MainWindowTest, QuitAnsweredYesWritesEmptiesAndQuits) {
    root.write("data/VemarixPicts/MINIA-a.jpg", "x");
    auto w = open();
    w->ChTail->SetText("700");
    Answer yes("Oui");
    // The tenth toolbar item quits the same way as the button: one question, then the preferences
    // are written, the work folder is emptied and the window closes.
    w->Toolbar11->Press("ToolItem10");
    EXPECT_EQ(yes.asked.size(), 1);
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(WindowCount(), 0) << "the program quit";
    EXPECT_TRUE(root.read(kPrefs).contains("[-PPWImgChTail-] 700\n"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/data/VemarixPicts/MINIA-a.jpg"));
}

TEST_F(MainWindowTest, EmptyingTheWorkFolderSkipsWhatCannotGoAndEnds) {
    auto w = open();
    const QString work = ModulePrepPhoto::PChildRep->NativePath();
    root.write("data/VemarixPicts/a.jpg", "x");
    root.write("data/VemarixPicts/sub/b.jpg", "x");
    root.write("data/VemarixPicts/locked/c.jpg", "x");
    // Deeper down, what can go beside a protected folder goes too.
    root.write("data/VemarixPicts/nested/a.jpg", "x");
    // a.jpg and z.jpg sort on either side of this folder, so in name order one of them comes after
    // the part that cannot be removed. Both must go, which shows that a failure does not stop the
    // rest.
    root.write("data/VemarixPicts/nested/locked/c.jpg", "x");
    root.write("data/VemarixPicts/nested/z.jpg", "x");
    QDir(work).mkpath("empty");
    // The link leads to the test's root, which contains the work folder itself. Following it would
    // lead back into the same folders again and again and remove files outside the work folder.
    ASSERT_EQ(::symlink(root.path().toUtf8().constData(), (work + "/link").toUtf8().constData()), 0);
    // The child below runs without root's rights: the folders must be its own.
    for (const QString& p : {root.path(), root.path() + "/data"})
        ::chmod(p.toUtf8().constData(), 0755);
    // Only root may give files to another user. Run by an ordinary user, the files already belong
    // to the one who will delete them.
    if (::geteuid() == 0) {
        for (const QString& p :
             {work, work + "/a.jpg", work + "/sub", work + "/sub/b.jpg", work + "/locked",
              work + "/locked/c.jpg", work + "/empty", work + "/nested", work + "/nested/a.jpg",
              work + "/nested/locked", work + "/nested/locked/c.jpg", work + "/nested/z.jpg"})
            ASSERT_EQ(::chown(p.toUtf8().constData(), 65534, 65534), 0);
        // lchown changes the link itself, where chown would follow it and hand over the root
        // folder instead.
        ASSERT_EQ(::lchown((work + "/link").toUtf8().constData(), 65534, 65534), 0);
    }
    // Removing a file needs write permission on its folder, not on the file. Without it c.jpg
    // stays, and a folder that still holds something cannot be removed either. This comes last,
    // since nothing could be added to these folders afterwards.
    for (const QString& locked : {work + "/locked", work + "/nested/locked"})
        ::chmod(locked.toUtf8().constData(), 0555);
    EXPECT_EQ(runUnprivileged([&] {
                  fw::NoYieldScope noLoop; // a forked child must not touch the parent's event loop
                  // What the child changes in memory is lost with it, but what it deletes on disk
                  // is gone for the parent too, so the checks below look at the disk.
                  w->MVideRepertoire();
                  return 0;
              }),
              0)
        << "the emptying ended";
    // The filter also names hidden and system entries, so nothing can be left unnoticed. a.jpg,
    // sub, empty and the link are gone; the two folders with a protected part remain.
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{"locked", "nested"}));
    EXPECT_TRUE(QFileInfo::exists(work + "/locked/c.jpg"));
    EXPECT_EQ(QDir(work + "/nested").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"locked"});
    EXPECT_TRUE(QDir(root.path() + "/data").exists()) << "the link was not followed";
}

TEST_F(MainWindowTest, MenusHandleFiveCommandsAndEnableTheirItems) {
    auto w = open();
    QStringList& opened = StandIn<1>::registerAs("WHelp");
    EXPECT_TRUE(w->HandleMenu("MnAPropos"));
    EXPECT_EQ(opened, QStringList{"opened"}) << "the About window";
    QStringList& preferences = StandIn<2>::registerAs("Wpreference");
    EXPECT_TRUE(w->HandleMenu("MnPreference"));
    EXPECT_EQ(preferences, QStringList{"opened"}) << "the preferences window";
    for (const char* item : {"MnAjoute", "MnOuvreDossier", "MnGestionnaire"})
        EXPECT_TRUE(w->HandleMenu(item)) << item;
    for (const char* item : {"MnNewVersion", "MnTuto", "MnUndo", "MnCut", "MnCopy", "MnPastePicture"})
        EXPECT_FALSE(w->HandlesMenu(item)) << item;
    // The items are disabled first; otherwise the check after the event could pass on their
    // initial state.
    for (const auto& item : {w->MnAjoute(), w->MnOuvreDossier(), w->MnAPropos(), w->MnAide(),
                             w->MnGestionnaire(), w->MnPreference()}) {
        ASSERT_NE(item, nullptr);
        item->SetEnabled(false);
    }
    w->Event_EnableMenuItems();
    for (const auto& item : {w->MnAjoute(), w->MnOuvreDossier(), w->MnAPropos(), w->MnAide(),
                             w->MnGestionnaire(), w->MnPreference()})
        EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
    EXPECT_EQ(w->MnQuit()->Kind(), MenuItem::QuitItem);
    EXPECT_EQ(w->MnPreference()->Kind(), MenuItem::PreferencesItem);
}

TEST_F(MainWindowTest, TheToolbarsItemsCarryPicturesOnlyAndExportAndTransferWantASelection) {
    QStringList& ftp = StandIn<1>::registerAs("WXuFTP");
    auto w = open(1);
    const Toolbar1& bar = *w->Toolbar11;
    // Positions count from 0 and names from 1, so the separators at 4 and 7 are ToolItem5 and
    // ToolItem8.
    for (int i = 0; i < bar.Count(); ++i) {
        const ToolItem& item = *bar.Item(i);
        EXPECT_EQ(item.Name, QString("ToolItem%1").arg(i + 1));
        EXPECT_TRUE(item.Enabled);
        EXPECT_TRUE(item.HelpTag.isEmpty());
        const bool separator = i == 4 || i == 7;
        EXPECT_EQ(item.ItemStyle(), separator ? ToolItem::SeparatorItem : ToolItem::PushItem);
        EXPECT_EQ(item.Caption, separator ? "Sans_titre" : "");
        EXPECT_EQ(item.Icon != nullptr, !separator) << "the resource picture of the item";
    }
    w->Toolbar11->Press("ToolItem7");
    w->Toolbar11->Press("ToolItem9");
    EXPECT_TRUE(ftp.isEmpty()) << "no photo selected: the transfer item does nothing";
    // The selection is all that changes between the two presses of ToolItem7, so it is what
    // decides whether the window opens.
    addPhotos(2, {2});
    w->Toolbar11->Press("ToolItem7");
    EXPECT_EQ(ftp, QStringList{"opened"});
}

TEST_F(MainWindowTest, TheTransferGoesToTheWindowOfTheSitesKind) {
    QStringList& ftp = StandIn<1>::registerAs("WXuFTP");
    auto w = open(1);
    addPhotos(1, {1});
    w->MCalcPhoto(); // the transfer button is usable with a selection
    // The FTP transfer refuses this name before its window opens, and small letters do not get
    // round the check.
    w->ChNewName->SetText("a changer");
    w->BtnTransfert->Push();
    EXPECT_EQ(messages, QStringList{"IMPOSSIBLE, il faut changer le nom de l'image !"});
    EXPECT_TRUE(ftp.isEmpty());
    w->ChNewName->SetText("Vacances");
    w->BtnTransfert->Push();
    EXPECT_EQ(ftp, QStringList{"opened"});

    QStringList& upload = StandIn<2>::registerAs("WXuPOST");
    // The type changes while the window stays open: the kind of transfer is chosen at the press,
    // not when the window opened.
    App().PPBase_TypeSite = 0;
    w->ChNewName->SetText("A Changer"); // the gallery upload checks no name
    w->BtnTransfert->Push();
    EXPECT_EQ(upload, QStringList{"opened"});
    // The list gathers messages over the whole test, so the one entry is still the FTP refusal.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MainWindowTest, PageChangesActOnlyWhereThePartsOfThePanelNeedIt) {
    auto w = open(1, "http://127.0.0.1:1"); // a gallery that refuses the connection
    // A row and a text as markers: they must survive turning to the page for an FTP site and
    // vanish for a gallery.
    w->ListboxTag->AddRow("Paris");
    w->ChNewTag->SetText("x");
    w->TabPanel1->SetValue(Wimage::PageTags);
    EXPECT_EQ(w->ListboxTag->ListCount(), 1) << "an FTP site has no tags";
    EXPECT_EQ(w->ChNewTag->Text(), "x");
    App().PPBase_TypeSite = 0;
    // The tag page is already shown, so another page comes in between to make the second turn a
    // real change.
    w->TabPanel1->SetValue(Wimage::PageInfos);
    w->TabPanel1->SetValue(Wimage::PageTags);
    // The old row is cleared before an answer could replace it: the connection is refused, no tags
    // arrive, and the list stays empty.
    EXPECT_EQ(w->ListboxTag->ListCount(), 0) << "a gallery's tags are fetched afresh";
    EXPECT_EQ(w->ChNewTag->Text(), "");
    EXPECT_EQ(w->ListboxTag->ColumnType(0), ListBox::TypeCheckBox);
    EXPECT_EQ(w->ListboxTag->ColumnWidth(1), 0);
}
