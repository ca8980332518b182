// Start-up with an empty home: the data and work folders, the missing dictionary
// reported once, the application's open event before the first window's, the menus;
// the thumbnail defaults; the close event removing the work folder; the site manager
// first, the main window over the validated site, the FTP window from its transfer.
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "app/VemarixProgram.h"
#include "core/FichierPreference.h"
#include "core/MenuImage.h"
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "dialogs/WinInfoGene.h"
#include "dialogs/frmCalendar.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Menu.h"
#include "framework/base/Testing.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/Wimage.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "preparation/ModulePrepPhoto.h"
#include "sites/WGestionnaireSite.h"
#include "sites/Wpreference.h"
#include "support/FileSizeLimit.h"
#include "support/TempRoot.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"
#include "uploadwindow/WXuPOST.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Adds nothing to ProgramTest and only names the suite. The tests place their files under root,
// the temporary folder whose data subfolder the program uses, and read messages for the texts the
// program told the user.
class Startup : public ProgramTest {};

// The open windows of class W.
template <class W> int windowsOf() {
    // dynamic_cast gives null for a window of another class, so each window adds 0 or 1. A window
    // of a class derived from W would count too.
    int n = 0;
    for (int i = 0; i < fw::WindowCount(); ++i)
        n += dynamic_cast<W*>(fw::WindowAt(i).get()) != nullptr;
    return n;
}

// Gives the permission bits alone, or -1 when stat fails, so a missing path never equals a real
// mode. The mask drops the file type: a regular file with st_mode 0100440 gives 0440. stat follows
// links, so a link gives its target's mode.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toUtf8().constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Every entry below `folder` with what it holds: a file its bytes and mode, a link where
// it points, a folder its mode.
QMap<QString, QByteArray> entriesBelow(const QString& folder) {
    // The map compares by key and value, so two calls compared with == show an entry added,
    // removed, rewritten with other bytes, re-pointed or given another mode. Times are not kept.
    QMap<QString, QByteArray> entries;
    // Hidden is needed for names that begin with a dot, such as the unfinished preferences file,
    // and System for links whose target is gone. Without the FollowSymlinks flag the walk does not
    // go down into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // The key is the path after the folder's own: below "/h", the file "/h/data/a" is kept as
        // "/data/a". The reference is to the entry just inserted, which the next lines fill in
        // place.
        QByteArray& what = entries[info.filePath().mid(folder.size())];
        what = "mode " + QByteArray::number(modeOf(info.filePath()), 8) + " ";
        // Links are tested first because isFile follows them and would take a link to a file for
        // the file. The assignment replaces the mode written above, which was the target's and not
        // the link's.
        if (info.isSymLink()) {
            what = "link to " + info.symLinkTarget().toUtf8();
        } else if (info.isFile()) {
            QFile f(info.filePath());
            what += f.open(QIODevice::ReadOnly) ? f.readAll() : "(unreadable)";
        }
    }
    return entries;
}

// Both paths are relative to root.path(), the form root.read and root.write take. Calls that go
// straight to Qt or to modeOf need root.path() and a slash in front.
const QString kSites = "data/DossierVemarixMacCNT/FichierCompte";
const QString kPrefs = "data/DossierVemarixMacCNT/VEmarixMac.Pref";

// A start as a user makes it: the site manager, the first site validated, its main window
// closed, which ends the program. True when the main window showed.
bool runValidatingTheFirstSite(const std::function<void(WGestionnaireSite&)>& beforeValidating = {}) {
    bool shown = false;
    whenTheSiteManagerShows([&] {
        if (beforeValidating) beforeValidating(*WGestionnaireSite::Existing());
        auto main = validateSite(0);
        // With no main window there is nothing to close, so the program is ended here and Run can
        // return. shown is still false then, and the caller sees the failure.
        if (!main) return fw::Quit();
        shown = main->widget()->isVisible();
        main->widget()->close();
    });
    // Run stands on the left of && so that it has finished, and the script has set shown, before
    // shown is read.
    return App().Run(OpenDefaultWindow) == 0 && shown;
}
} // namespace

TEST_F(Startup, AnEmptyHomeStartsInFrenchWithTheFoldersAndMenus) {
    // These flags are set inside the window's open event and checked after Run has returned,
    // because the state they look at no longer holds at the end: the work folder, for one, is gone
    // by then.
    bool dictionaryLoadedAtWindowOpen = false;
    bool workFolderAtWindowOpen = false;
    int runs = 0;
    int code = App().Run([&] {
        ++runs;
        auto w = std::make_shared<TestWindow>();
        // The handler is set before Show so that it is in place when the open event comes. It
        // finds the dictionary object made and the missing-dictionary message already told, which
        // proves the order of the two open events.
        w->onOpen = [&](TestWindow&) {
            dictionaryLoadedAtWindowOpen = App().DicoLang != nullptr && messages.size() == 1;
            workFolderAtWindowOpen = ModulePrepPhoto::PChildRep && ModulePrepPhoto::PChildRep->Directory();
        };
        w->Show();
        // A zero timer fires only once events are processed, so the start-up callback returns
        // before the program is told to quit.
        QTimer::singleShot(0, [] { fw::Quit(); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dictionaryLoadedAtWindowOpen) << "the application's open event ran to completion first";
    EXPECT_TRUE(workFolderAtWindowOpen);
    // The whole list is compared, so a second report of the missing dictionary, or any other
    // message during the run, fails here.
    EXPECT_EQ(messages, QStringList{"Dictionnaire inexistant"});
    EXPECT_TRUE(QDir(root.path() + "/data/DossierVemarixMacCNT").exists());
    // The close event removed the work folder at the very end.
    EXPECT_FALSE(QDir(root.path() + "/data/VemarixPicts").exists());

    // With no preferences file each setting has its default. They are held as text, numbers and
    // booleans included: "128", "1", "False".
    EXPECT_EQ(App().PPRedPrefix, "TN-");
    EXPECT_EQ(App().PPRedTail, "128");
    EXPECT_EQ(App().PPRedDossier, "thumbnail");
    EXPECT_EQ(App().PPRedBtRadio, "1");
    EXPECT_EQ(App().PPBtPreview, "False");
    EXPECT_EQ(App().PPrefLang, "French");
    EXPECT_EQ(App().PPWprefAuthor, "");
    ASSERT_NE(App().PPListeFichiers, nullptr);

    auto bar = MenuImage::Instance();
    ASSERT_EQ(bar->Count(), 3);
    EXPECT_EQ(bar->Item(0)->Text(), "Fichier");
    EXPECT_EQ(bar->Item(1)->Text(), "Edition");
    EXPECT_EQ(bar->Item(2)->Text(), "Aide");
    // Each item becomes one string, name=text|shortcut, so a single comparison covers order,
    // names, labels and keys. A separator has "-" for its text and no shortcut, as in
    // "UntitledSeparator1=-|".
    QStringList file;
    for (int i = 0; i < bar->Item(0)->Count(); ++i)
        file << bar->Item(0)->Item(i)->Name() + "=" + bar->Item(0)->Item(i)->Text() + "|" +
                    bar->Item(0)->Item(i)->KeyboardShortcut();
    EXPECT_EQ(file, (QStringList{"MnPreference=Préférences|Cmd+P", "MnAjoute=Ajouter Fichier...|Cmd+O",
                                 "MnOuvreDossier=Ajouter Contenu Dossier...|Cmd+D", "UntitledSeparator1=-|",
                                 "MnGestionnaire=Gestionnaire de Sites|", "UntitledSeparator0=-|",
                                 "MnNewVersion=Rechercher Nouvelle Version...|", "MnAPropos=A Propos de...|",
                                 "UntitledSeparator=-|", "MnQuit=Quitter|Cmd+Q"}));
    EXPECT_EQ(bar->Child("MnQuit")->Kind(), fw::MenuItem::QuitItem);
    EXPECT_EQ(bar->Child("MnPastePicture")->KeyboardShortcut(), "Cmd+V");
    // This looks at the QAction itself, because Qt matches key presses against the action's
    // shortcut and not against the text the menu model holds.
    EXPECT_EQ(bar->Child("MnTuto")->action()->shortcut(), QKeySequence("Ctrl+T"));
    // The item is named MnNewVersion, so finding it in small letters shows that the lookup ignores
    // case.
    EXPECT_NE(bar->Child("mnnewversion"), nullptr);
}

TEST_F(Startup, EachThumbnailSettingFallsBackToItsOwnDefault) {
    // One file covers four cases: a key with nothing after it, a key holding "nil", a key left out
    // and a key with a real value. The empty prefix stays empty, "nil" gives the folder
    // "thumbnail" and the language "French", the absent tail gives "128", and "Ann" is kept.
    root.write("data/DossierVemarixMacCNT/VEmarixMac.Pref",
               "[-PPRedPrefix-] \n[-PPRedDossier-] nil\n[-PPREFLANG-] nil\n[-PPWprefAuthor-] Ann\n");
    // The open event is called directly, without Run: reading the settings needs neither a window
    // nor an event loop.
    App().Event_Open();
    EXPECT_EQ(App().PPRedPrefix, "") << "an empty prefix stays: no prefix";
    EXPECT_EQ(App().PPRedTail, "128");
    EXPECT_EQ(App().PPRedDossier, "thumbnail");
    EXPECT_EQ(App().PPRedBtRadio, "1");
    EXPECT_EQ(App().PPrefLang, "French");
    EXPECT_EQ(App().PPWprefAuthor, "Ann");
}

TEST_F(Startup, TheWorkFolderIsOwnerOnlyAndIsEmptiedInOnePassAndRemovedWithoutFollowingLinks) {
    // This folder lies beside data, outside the work folder. Its file keep.txt shows whether a
    // removal went through a link: it must outlive both the emptying and the removal.
    QDir().mkpath(root.path() + "/outside");
    root.write("outside/keep.txt", "x");
    ModulePrepPhoto::Do_InitPChildRep();
    ASSERT_NE(ModulePrepPhoto::PChildRep, nullptr);
    const QString work = ModulePrepPhoto::PChildRep->NativePath();
    EXPECT_EQ(modeOf(work), 0700) << "it holds copies of the user's photos";
    root.write("data/VemarixPicts/MINIA-a.jpg", "x");
    root.write("data/VemarixPicts/sub/b.jpg", "x");
    QFile::link(root.path() + "/outside", work + "/link");
    // Emptying has a plain file, a file inside a subfolder and a link to a folder to deal with.
    // The work folder itself stays, as the check on its content needs.
    ModulePrepPhoto::EmptyWorkFolder();
    // The System flag makes a link with a missing target count as content, so such a leftover
    // would not pass for an empty folder.
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_TRUE(QFile::exists(root.path() + "/outside/keep.txt"));

    root.write("data/VemarixPicts/left.jpg", "x");
    QFile::link(root.path() + "/outside", work + "/link2");
    // The folder is filled again first, so the removal is tried on one that still holds a file and
    // a link, not on an empty one.
    ModulePrepPhoto::RemoveWorkFolder();
    EXPECT_FALSE(QDir(work).exists());
    EXPECT_TRUE(QFile::exists(root.path() + "/outside/keep.txt"));
}

// Where the text is a known word, the fallback is the opposite of the expected result, so "OUI"
// with false and "non" with true cannot pass by returning the fallback. The empty text and "Yes"
// are not known words and give the fallback back, true and false.
TEST(ModulePrepPhoto, MText2BoolReadsOuiAndNonIgnoringCase) {
    struct Case {
        const char* text;
        bool fallback, expected;
    };
    for (Case c : {Case{"OUI", false, true}, Case{"non", true, false}, Case{"", true, true},
                   Case{"Yes", false, false}})
        EXPECT_EQ(ModulePrepPhoto::MText2Bool(c.text, c.fallback), c.expected) << c.text;
    EXPECT_EQ(ModulePrepPhoto::PCouleurCadre, QColor(255, 255, 255));
}

TEST_F(Startup, TheSiteManagerComesFirstWithTheMenuBarAndClosingItEndsTheProgram) {
    bool hadMenus = false;
    whenTheSiteManagerShows([&] {
        auto w = WGestionnaireSite::Existing();
        ASSERT_NE(w, nullptr);
        // Recorded before the close below, since the window is no longer visible afterwards.
        hadMenus = w->MenuBarModel() == MenuImage::Instance() && w->widget()->isVisible();
        w->widget()->close(); // the close box
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(hadMenus);
    EXPECT_EQ(fw::WindowCount(), 0);
}

TEST_F(Startup, ValidatingASiteOpensTheMainWindowOverItAndTheSiteManagerComesBackFromIt) {
    // The first field tells a folder from a site, the eighth is 0 for an HTTP gallery and 1 for
    // FTP, and the ninth is the port. The lines become list rows from 0, so "Mes Sites" is row 0,
    // the gallery row 1 and the FTP server row 2.
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "True;Mes Sites\n"
               "False;Ma galerie;galerie.example.org;moi;secret;;;0;\n"
               "False;Mon serveur;ftp.example.org;moi;secret;/www;;1;21\n");
    // The windows are registered before Run, as in every test here that validates a site.
    RegisterWindows();
    QString firstTitle, secondTitle;
    bool mainShown = false, siteManagerModal = false;
    whenTheSiteManagerShows([&] {
        auto sites = WGestionnaireSite::Existing();
        ASSERT_NE(sites, nullptr);
        sites->lb->SetListIndex(2);
        sites->BtnValid->Push();
        auto main = Wimage::Existing();
        ASSERT_NE(main, nullptr);
        // The local pointer keeps the site manager's object alive after validation, so IsClosed
        // can still be asked of it.
        mainShown = main->widget()->isVisible() && sites->IsClosed();
        firstTitle = main->Title();
        // The toolbar's first item: the site manager again, modal over the main window.
        ModalScript choose([&](fw::testing::ModalInfo& info) {
            auto again = WGestionnaireSite::Existing();
            if (!again) return;
            siteManagerModal = info.Widget == again->widget();
            again->lb->SetListIndex(1);
            again->BtnValid->Push();
        });
        // The script above has to exist before this call, because the modal site manager holds the
        // call until it closes. The script picks row 1 and validates it, so the next line already
        // reads the gallery's title.
        main->Toolbar11->Press("ToolItem1");
        secondTitle = main->Title();
        main->widget()->close(); // the close box: the last window, the program ends
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(firstTitle, FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR FTP : ftp.example.org");
    EXPECT_TRUE(siteManagerModal);
    EXPECT_EQ(secondTitle, FichierPreference::AppliComposeTitre() + " - TRANSFERT PAR HTTP");
    EXPECT_EQ(App().PPbase_BaseUrl, "galerie.example.org");
    EXPECT_EQ(fw::WindowCount(), 0);
    // Nothing in the test wrote a preferences file, so this line shows that the run saved one by
    // the time it ended.
    EXPECT_TRUE(root.read("data/DossierVemarixMacCNT/VEmarixMac.Pref").contains("[-PPWImgBtCadre-] Non\n"));
}

TEST_F(Startup, AnEmptyHomeOpensTheSiteManagerWithItsFolderSelected) {
    whenTheSiteManagerShows([&] {
        auto w = WGestionnaireSite::Existing();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Title(), "Gestionnaire de Sites - " + FichierPreference::AppliComposeTitre());
        // With no sites file the list is not empty: it holds one folder, selected, which is why
        // the fields of a site and the validate button are disabled while creating, renaming and
        // deleting are allowed.
        ASSERT_EQ(w->lb->ListCount(), 1);
        EXPECT_EQ(w->lb->Cell(0, 0), "Mes Sites");
        EXPECT_EQ(w->lb->ListIndex(), 0);
        // The list type is spelled out because these fields are pointers to different classes,
        // from which the compiler cannot deduce one element type.
        for (fw::Control* c : std::initializer_list<fw::Control*>{w->ChDirectory, w->ChHote, w->ChIdent,
                                                                  w->ChMdp, w->TypeSite, w->BtnValid})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        for (fw::Control* c : std::initializer_list<fw::Control*>{w->BtnDel, w->BtnRen, w->BtnNewSite})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(windowsOf<WNewVersion>(), 0) << "no newer version: no notice";
        fw::Quit();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
}

TEST_F(Startup, ANewerVersionListedOpensTheUpdateNoticeOnceOverTheSiteManager) {
    UpdateServer newer(UpdateServer::NewVersion());
    // -1 is a value windowsOf cannot return, so a script that never ran is told apart from one
    // that found no notice.
    int notices = -1;
    bool front = false;
    whenTheSiteManagerShows([&] {
        // The notice depends on the server's answer, so it is waited for. The result needs no
        // check here: if the wait fails, notices and front fail below.
        waitFor([] { return WNewVersion::Existing() && WNewVersion::Existing()->Visible(); });
        notices = windowsOf<WNewVersion>();
        auto notice = WNewVersion::Existing();
        front = notice && fw::FrontWindow() == notice && notice->ChMess->TextColor() == QColor(255, 0, 0);
        fw::Quit();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(front);
}

TEST_F(Startup, ClosingTheSiteManagerWhileItsCheckWaitsEndsTheProgram) {
    UpdateServer slow(UpdateServer::NewVersion());
    // The answer is sent in small pieces with a pause between them, so that the check is still
    // waiting when the timer below closes the window.
    slow.server.chunk = 8;
    slow.server.intervalMs = 20;
    // Set before Run, this fires as soon as events are processed, which happens while the site
    // manager's open event waits for the server. Existing is tested because the timer does not
    // depend on the window being there.
    QTimer::singleShot(0, [] {
        if (auto w = WGestionnaireSite::Existing()) w->Close(); // while its open event waits
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(fw::WindowCount(), 0);
    EXPECT_FALSE(WNewVersion::Existing()) << "no notice for a window that is gone";
}

TEST_F(Startup, TheMainWindowsTransferOpensTheFTPWindowLoggedInToTheChosenSite) {
    // The peer serves the site folder as its root, so albums is the one row the FTP window should
    // list. The stored site names /www, which is not created here, and the title checked at the
    // end is that of the root.
    QDir().mkpath(root.path() + "/site/albums");
    QDir().mkpath(root.path() + "/work");
    auto peer = FTPPeer::Pyftpdlib(root.path() + "/site", root.path() + "/work");
    ASSERT_TRUE(peer);
    root.write(
        "data/DossierVemarixMacCNT/FichierCompte",
        QStringLiteral("False;Mon serveur;127.0.0.1;user;secret;/www;;1;%1\n").arg(peer->port()).toUtf8());
    RegisterWindows();
    QString title;
    QStringList rows;
    whenTheSiteManagerShows([&] {
        auto main = validateSite(0);
        ASSERT_NE(main, nullptr);
        main->ChNewName->SetText("vacances");
        // The transfer command, as the button and the toolbar give it with photos selected.
        main->Do_Transfert();
        auto ftp = WXuFTP::Existing();
        ASSERT_NE(ftp, nullptr);
        // Both conditions count: rows alone could be seen while a command is still under way, and
        // an idle socket alone could be seen before the listing arrives. Only then is the window
        // left.
        ASSERT_TRUE(waitFor([&] { return ftp->FileList->ListCount() > 0 && ftp->MyFTPSocket->IsIdle(); }));
        title = ftp->Title();
        rows << ftp->FileList->Cell(0, 0);
        ftp->BtnRetour->Push();
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(title, "127.0.0.1/");
    EXPECT_EQ(rows, QStringList{"albums"});
    // The peer's own record shows that the session was ended with QUIT and not just by dropping
    // the connection.
    EXPECT_TRUE(peer->commands().contains("QUIT"));
}

TEST_F(Startup, TheMainWindowsTransferOpensTheUploadWindowWhichSendsTheSelectedPhotos) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    // The id the gallery gives is kept, to check at the end that the photo was filed under this
    // very category.
    const int voyages = peer->addCategory("Voyages");
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               ("False;Ma galerie;" + peer->url() + ";admin;secret;;;0;\n").toUtf8());
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = root.path() + "/DSC_0001.jpg";
    ASSERT_TRUE(picture.save(path, "JPEG"));
    RegisterWindows();
    QStringList rows;
    whenTheSiteManagerShows([&] {
        auto main = validateSite(0);
        ASSERT_NE(main, nullptr);
        // The photo is put straight into the shared list the transfer works from, so no file
        // dialog is needed. It carries the file, the name to publish it under and the selection
        // mark.
        auto photo = std::make_shared<MyFile_LBNode>();
        photo->NodeFolder = fw::FolderItem::FromPath(path);
        photo->NewName = "vacances";
        photo->Selected = true;
        App().PPListeFichiers->Append(photo);
        main->Do_Transfert();
        auto upload = WXuPOST::Existing();
        ASSERT_NE(upload, nullptr);
        for (int r = 0; r < upload->Listbox1->ListCount(); ++r)
            rows << upload->Listbox1->Cell(r, 0);
        // Row 0 is the heading "CATEGORIES", so the first real category is row 1.
        upload->Listbox1->SetListIndex(1);
        upload->BtnTransfertFile->Push();
        upload->BtnRetour->Push();
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(rows, (QStringList{"CATEGORIES", "Voyages"}));
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()["name"].toString(), "vacances");
    EXPECT_EQ(images[0].toObject()["categories"].toArray(), QJsonArray{voyages});
    EXPECT_TRUE(peer->methods().contains("pwg.session.logout"));
    EXPECT_TRUE(messages.contains("Opération de transfert des Photos Terminée"));
}

// Right after a site is validated the main window's shortcuts reach its menu commands,
// before any menu has been opened, and again once a dialog they opened has closed.
TEST_F(Startup, TheMainWindowsShortcutsWorkRightAfterASiteIsValidated) {
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "False;Mon serveur;ftp.example.org;moi;secret;/www;;1;21\n");
    RegisterWindows();
    QStringList dialogs;
    whenTheSiteManagerShows([&] {
        // A menu looked at in the site manager, where adding photos means nothing.
        auto sites = WGestionnaireSite::Existing();
        ASSERT_NE(sites, nullptr);
        auto* file = sites->widget()->findChild<QMenuBar*>()->actions().at(0)->menu();
        // popup returns at once, unlike exec, so the menu can be hidden on the next line. Should
        // showing it here disable the add commands, Qt would ignore their shortcuts, and the key
        // presses below would fail unless the main window enabled them again.
        file->popup(QPoint(0, 0));
        file->hide();
        auto main = validateSite(0);
        ASSERT_NE(main, nullptr);
        ModalScript seen([&](fw::testing::ModalInfo& info) { dialogs << info.Kind; });
        // Qt matches window shortcuts only in the active window, so a key sent before the main
        // window is active would do nothing.
        waitFor([&] { return QApplication::activeWindow() == main->widget(); });
        // The menu text says Cmd+O; the key is sent with Qt's control modifier, the form the
        // actions hold.
        QTest::keyClick(main->widget(), Qt::Key_O, Qt::ControlModifier);
        // The add dialog gone, the main window is active again and its shortcuts work.
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == main->widget(); }));
        QTest::keyClick(main->widget(), Qt::Key_D, Qt::ControlModifier);
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_EQ(dialogs, (QStringList{"open", "folder"}));
}

TEST_F(Startup, TheToolkitsOwnDialogsSpeakFrenchThenEnglishAfterTheSwitch) {
    // One word per language is enough, as the test only needs both dictionaries to exist. The
    // second SetValue replaces the first, so each file gets its own translation.
    fw::Dictionary words;
    words.SetValue("KMnFile", "File");
    ASSERT_TRUE(App().SaveDictionnary(words, "English"));
    words.SetValue("KMnFile", "Fichier");
    ASSERT_TRUE(App().SaveDictionnary(words, "French"));
    // The labels of the add dialog as it shows, its own caption apart.
    auto labels = [] {
        QStringList seen;
        // The script reads the labels while the dialog is open, and ShowOpen returns after it has
        // closed, so seen is complete when returned. The names are those of the widgets inside
        // Qt's file dialog; one not found is left out, and the list comparison then fails.
        ModalScript look([&](fw::testing::ModalInfo& info) {
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* label = info.Widget->findChild<QLabel*>(name)) seen << label->text();
            if (auto* buttons = info.Widget->findChild<QDialogButtonBox*>())
                seen << buttons->button(QDialogButtonBox::Cancel)->text();
        });
        fw::FileDialog add;
        add.Title = "Ajouter Fichier...";
        add.Filter = "jpeg;";
        add.ShowOpen();
        return seen;
    };
    App().Event_Open();
    EXPECT_EQ(labels(), (QStringList{"Voir dans :", "&Nom de fichier :", "Fichiers de type :", "Annuler"}));

    // The switch in the preferences window, then the next start.
    RegisterWindows();
    auto prefs = Wpreference::Instance();
    for (int i = 0; i < prefs->PopLang->ListCount(); ++i)
        if (prefs->PopLang->List(i) == "English") prefs->PopLang->SetListIndex(i);
    // Leaving the preferences keeps the choice, and calling the open event again stands in for the
    // next start, which must find English and switch the toolkit's own texts too.
    prefs->BtnSortir->Push();
    App().Event_Open();
    EXPECT_EQ(App().PPrefLang, "English");
    EXPECT_EQ(labels(), (QStringList{"Look in:", "File &name:", "Files of type:", "Cancel"}));
}

// One copy per user: while another holds the data folder's lock, a start says so and
// ends before it reads or writes anything; a lock left by a copy that died is taken over.
TEST_F(Startup, ASecondCopySaysSoAndTouchesNoFile) {
    const QString data = root.path() + "/data/DossierVemarixMacCNT";
    // These two lists are static and outlive a test, so settings from an earlier one are cleared
    // before the new file is written.
    FichierPreference::PrefClef.clear();
    FichierPreference::PrefValeur.clear();
    root.write("data/DossierVemarixMacCNT/VEmarixMac.Pref", "[-PPRefLang-] English\n");
    root.write("data/VemarixPicts/DSC_0001.jpg", "the first copy's prepared photo");
    // The first copy in the middle of a save.
    root.write("data/DossierVemarixMacCNT/.VEmarixMac.Pref.part-1-0", "[-PPRefLang-] Engl");
    {
        QLockFile first(data + "/VEmarixMac.lock"); // the copy that runs
        ASSERT_TRUE(first.tryLock(0));
        // Taken once the lock is held, so the lock file itself is in the comparison, along with
        // the work folder and the half-written preferences file.
        const auto before = entriesBelow(root.path());
        bool started = false;
        EXPECT_NE(App().Run([&] { started = true; }), 0);
        EXPECT_FALSE(started);
        EXPECT_EQ(messages, QStringList{"Le programme est déjà ouvert."});
        EXPECT_EQ(App().PPrefLang, "French") << "the preferences were not read";
        EXPECT_EQ(entriesBelow(root.path()), before);
    }
    // A copy that died holding the lock.
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(data + "/VEmarixMac.lock");
        lock.tryLock(0);
        ::_exit(0); // the lock file stays behind
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(QFile::exists(data + "/VEmarixMac.lock"));
    messages.clear();
    // A new program object, so what App() kept from the refused start does not reach this one and
    // "English" can only come from the file.
    VemarixProgram next;
    EXPECT_EQ(next.Run([] { QTimer::singleShot(0, [] { fw::Quit(); }); }), 0);
    EXPECT_FALSE(messages.contains("Le programme est déjà ouvert."));
    EXPECT_EQ(next.PPrefLang, "English");
    EXPECT_FALSE(QFile::exists(data + "/.VEmarixMac.Pref.part-1-0")) << "what the copy left unfinished went";
    EXPECT_TRUE(QFile::exists(data + "/VEmarixMac.Pref"));
}

// A data folder where nothing can be written, full or read-only: the lock cannot be had,
// and the program starts without it, as it would without a lock, shows its windows, tells
// of each save that fails and leaves every file as it was; no second copy is claimed.
TEST_F(Startup, AFullOrReadOnlyDataFolderStartsAndLeavesEveryFileAsItWas) {
    root.write(kSites, "False;Mon serveur;ftp.example.org;moi;pw;;;1;21\n");
    root.write(kPrefs, "[-PPRefLang-] French\n");
    RegisterWindows();
    const auto before = entriesBelow(root.path() + "/data");
    // What a run gives as an exit code: 0 when it went as it should.
    const auto run = [&] {
        messages.clear();
        const bool shown = runValidatingTheFirstSite();
        const bool told = messages.contains("Pb de sauvegarde !");
        return (shown ? 0 : 1) | (told ? 0 : 2) |
               (messages.contains("Le programme est déjà ouvert.") ? 4 : 0);
    };
    {
        SCOPED_TRACE("a full disk");
        int code = 0;
        {
            // The limit of zero lasts only for this inner block, so it is lifted before the
            // results are checked. That is why code is declared outside it.
            FileSizeLimit full(0);
            code = run();
        }
        EXPECT_EQ(code, 0) << messages.join(" | ").toStdString();
        EXPECT_EQ(entriesBelow(root.path() + "/data"), before);
    }
    {
        SCOPED_TRACE("a data folder the user may read but not write");
        // Marked read-only: refused to the superuser too, as to its owner.
        root.shareDataFolderReadOnly(kSites);
        // A new snapshot is needed because making the folder read-only can itself change what
        // entriesBelow records, such as the modes.
        const auto shared = entriesBelow(root.path() + "/data");
        EXPECT_EQ(run(), 0) << messages.join(" | ").toStdString();
        EXPECT_EQ(entriesBelow(root.path() + "/data"), shared);
    }
}

// A preferences file the user made read-only is neither read nor replaced: the defaults
// apply, and the run that writes the preferences tells it could not.
TEST_F(Startup, AReadOnlyPreferencesFileIsNotReadAndStaysAsItWas) {
    FichierPreference::PrefClef.clear();
    FichierPreference::PrefValeur.clear();
    root.write(kSites, "False;Mon serveur;ftp.example.org;moi;pw;;;1;21\n");
    // Both values differ from the defaults, French and TN-, so the checks below can tell a file
    // that was read from one that was not.
    const QByteArray kept = "[-PPRefLang-] English\n[-PPRedPrefix-] X-\n";
    root.write(kPrefs, kept);
    // Done after the write, which needs the file writable. Owner and group may read, which is the
    // 0440 checked at the end.
    QFile::setPermissions(root.path() + "/" + kPrefs, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    RegisterWindows();
    EXPECT_TRUE(runValidatingTheFirstSite());
    EXPECT_EQ(App().PPrefLang, "French");
    EXPECT_EQ(App().PPRedPrefix, "TN-");
    EXPECT_TRUE(messages.contains("Pb de sauvegarde !"));
    EXPECT_EQ(root.read(kPrefs), kept);
    EXPECT_EQ(modeOf(root.path() + "/" + kPrefs), 0440);
}

// The sites and preferences files kept as links into a synced folder stay links, and
// the linked files receive what the run saved.
TEST_F(Startup, StoredFilesKeptAsLinksStayLinksAndTheLinkedFilesAreSaved) {
    root.write("synced/FichierCompte", "False;Mon serveur;ftp.example.org;moi;pw;;;1;21\n");
    root.write("synced/VEmarixMac.Pref", "[-PPRefLang-] French\n");
    QDir().mkpath(root.path() + "/data/DossierVemarixMacCNT");
    // The link's target keeps the stored file's name: data/DossierVemarixMacCNT/FichierCompte
    // points to synced/FichierCompte. The folder made above must exist for the links to be created
    // in it.
    for (const QString& stored : {kSites, kPrefs})
        ASSERT_TRUE(
            QFile::link(root.path() + "/synced/" + QFileInfo(stored).fileName(), root.path() + "/" + stored));
    RegisterWindows();
    // The comment is changed before validation so that the linked sites file has something new to
    // receive, which is looked for below.
    EXPECT_TRUE(runValidatingTheFirstSite([](WGestionnaireSite& sites) {
        sites.lb->SetListIndex(0);
        sites.ChCommentaire->SetText("synchro");
    }));
    EXPECT_FALSE(messages.contains("Pb de sauvegarde !"));
    // A save that renamed a new file over this path would leave a plain file here and the synced
    // one unchanged; this check and the two below catch both.
    for (const QString& stored : {kSites, kPrefs})
        EXPECT_TRUE(QFileInfo(root.path() + "/" + stored).isSymLink()) << stored.toStdString();
    EXPECT_TRUE(QString::fromUtf8(root.read("synced/FichierCompte")).contains("synchro"));
    EXPECT_TRUE(root.read("synced/VEmarixMac.Pref").contains("[-PPWImgBtCadre-] Non\n"));
}

// The program ends with its last window on the screen, whatever hidden helper is still
// open, and its close event removes the work folder.
TEST_F(Startup, ClosingTheLastWindowShownEndsTheProgramAndRemovesTheWorkFolder) {
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "False;Mon serveur;ftp.example.org;moi;pw;;;1;21\n");
    RegisterWindows();
    // Both rounds run the same App() in one process, so the second also shows that the work folder
    // is made anew after the first removed it.
    for (const bool infoLeftOpen : {false, true}) {
        SCOPED_TRACE(infoLeftOpen ? "the photo information closed last" : "the calendar used");
        bool workFolderThere = false;
        whenTheSiteManagerShows([&] {
            auto main = validateSite(0);
            ASSERT_NE(main, nullptr);
            workFolderThere = QDir(root.path() + "/data/VemarixPicts").exists();
            if (infoLeftOpen) {
                auto info = WinInfoGene::Instance();
                main->widget()->close();
                // The main window goes first, and the program must keep running for this timer to
                // fire. The lambda holds its own pointer to the information window, so it stays
                // valid once the script has returned.
                QTimer::singleShot(0, [info] { info->widget()->close(); });
            } else {
                ModalScript cancel(
                    [](fw::testing::ModalInfo&) { frmCalendar::Existing()->BtnCancel->Push(); });
                // The script is in place beforehand because the calendar is modal and holds this
                // call until its cancel button is pushed. The window then still exists but is
                // hidden, and must not keep the program alive when the main window closes.
                main->PushButtonCalendar_Action();
                ASSERT_TRUE(frmCalendar::Existing()) << "the calendar stays, hidden";
                main->widget()->close();
            }
        });
        EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
        EXPECT_TRUE(workFolderThere);
        EXPECT_FALSE(QDir(root.path() + "/data/VemarixPicts").exists());
        EXPECT_EQ(fw::WindowCount(), 0);
    }
}

// The preferences open from the main window's menu, and from the site manager shown
// modally over it, where they take input as its child; About closes with its button.
TEST_F(Startup, PreferencesAndAboutWorkFromTheMainWindowAndOverTheModalSiteManager) {
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "False;Mon serveur;ftp.example.org;moi;pw;;;1;21\n");
    RegisterWindows();
    bool fromMain = false, childOfModal = false, aboutClosed = false;
    whenTheSiteManagerShows([&] {
        auto main = validateSite(0);
        ASSERT_NE(main, nullptr);
        main->Activate();
        fw::MenuCommand(*MenuImage::Instance()->Child("MnPreference"));
        auto prefs = Wpreference::Existing();
        fromMain = prefs && prefs->widget()->isVisible();
        if (prefs) prefs->BtnSortir->Push();
        ModalScript inside([&](fw::testing::ModalInfo& info) {
            auto sites = WGestionnaireSite::Existing();
            // Another modal window is left alone. Each early return here leaves a flag false, so
            // the checks after Run report it.
            if (!sites || info.Widget != sites->widget()) return;
            fw::MenuCommand(*MenuImage::Instance()->Child("MnPreference"));
            auto over = Wpreference::Existing();
            if (!over) return;
            // Qt blocks input to the other windows while a modal one is open, except to its
            // children. The preferences therefore need the site manager as parent to be usable
            // here.
            childOfModal = over->widget()->isVisible() && over->widget()->parentWidget() == sites->widget();
            over->PrefListGene->SetCell(0, 1, "Marie");
            over->BtnSortir->Push();
            fw::MenuCommand(*MenuImage::Instance()->Child("MnAPropos"));
            auto about = WHelp::Existing();
            if (!about || about->widget()->parentWidget() != sites->widget()) return;
            about->BtnQuit->Push();
            aboutClosed = about->IsClosed();
            // Validating row 0, the only site, closes the modal site manager, which lets
            // Do_GestionnaireSite return below so that the main window can be closed.
            sites->lb->SetListIndex(0);
            sites->BtnValid->Push();
        });
        main->Do_GestionnaireSite();
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(fromMain);
    EXPECT_TRUE(childOfModal);
    EXPECT_TRUE(aboutClosed);
    // The cell at row 0, column 1 set over the modal window ends up as the author setting in the
    // file.
    EXPECT_TRUE(root.read("data/DossierVemarixMacCNT/VEmarixMac.Pref").contains("[-PPWprefAuthor-] Marie\n"));
}
