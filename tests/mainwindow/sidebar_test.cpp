// The folder sidebar of the main window: its headings, disks, shared folder and places,
// the folders listed when a row opens, and the pick that fills the photo list.
#include "MainWindowFixture.h"
#include "core/ResourcePictures.h"
#include "framework/base/Volumes.h"
#include "mainwindow/VolumeBrowser.h"
#include "metadata/JpegFixtures.h"
#include "support/HostileFiles.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTimer>

using fixtures::plainJpeg;

namespace {
// A row as "level text", with " +" when it can be opened.
QStringList rows(VolumeBrowser& list, int from = 0, int count = -1) {
    QStringList out;
    // A negative count means up to the last row. Any other count is cut at the end of the list:
    // with 4 rows, from 2 and count 5, the end is min(4, 7) = 4.
    const int end = count < 0 ? list.ListCount() : std::min(list.ListCount(), from + count);
    for (int r = from; r < end; ++r)
        out << QString("%1 %2%3").arg(list.RowIndent(r)).arg(list.List(r), list.RowIsFolder(r) ? " +" : "");
    return out;
}

// The rows shown below an open row, as rows() gives them.
QStringList childrenOf(VolumeBrowser& list, int row) {
    int n = 0;
    // The list is flat, so what lies below a row is the run of deeper rows right after it,
    // grandchildren included. With levels 0 1 2 1 0, the first row has 3. For a closed row n stays
    // 0, and rows() with a count of 0 gives an empty list.
    while (row + 1 + n < list.ListCount() && list.RowIndent(row + 1 + n) > list.RowIndent(row))
        ++n;
    return rows(list, row + 1, n);
}
} // namespace

// The tests lay out folders and disks first and call open() afterwards, since the headings are
// filled as the window opens. What is made later shows only once its row is closed and opened
// again.
class SidebarTest : public MainWindowTest {
protected:
    // A folder below the temporary root, made with its parents.
    QString folder(const QString& relative) {
        const QString path = root.path() + "/" + relative;
        QDir().mkpath(path);
        return path;
    }
    // The name shown is set apart from the folder's own, so two disks can share a name and still
    // be told apart by path.
    fw::FolderItemPtr volume(const QString& relative, const QString& name) {
        auto item = fw::FolderItem::FromPath(folder(relative));
        item->SetName(name);
        return item;
    }
    // Replaces the whole set of disks. Called again after open(), it stands for disks that come or
    // go while the program runs.
    void mount(std::vector<fw::FolderItemPtr> volumes) {
        fw::SetVolumeSource(std::make_shared<fw::FixedVolumes>(std::move(volumes)));
    }
    VolumeBrowser& sidebar() { return *Wimage::Instance()->ListFichiers; }
    // Opening or closing a row shifts those below it, so the tests look rows up by text again
    // instead of keeping numbers.
    int row(const QString& text) { return sidebar().WhatRow(text); }
};

TEST_F(SidebarTest, TheOpenShowsEachHeadingOnceWithTheDisksThePlacesAndThePhotoLibrary) {
    // Reversed, these come as Archives, NET, Data (v/3), Data (v/2), home. Two are left out by
    // name whatever their case, and of the two Data it is v/2 that must stay, although v/3 comes
    // first in the reversed order.
    mount({volume("v/1", "home"), volume("v/2", "Data"), volume("v/3", "Data"), volume("v/4", "NET"),
           volume("v/5", "Archives")});
    open();
    EXPECT_EQ(rows(sidebar(), 0, 3), QStringList({"0 APPAREILS +", "1 Archives +", "1 Data +"}))
        << "the disks in the reverse of the system's order, home and net left out, a name once";
    EXPECT_EQ(sidebar().GetRepItem(2)->NativePath(), root.path() + "/v/2") << "the first disk of the name";
    for (const char* heading : {"APPAREILS", "PARTAGE", "EMPLACEMENTS", "IPHOTO"}) {
        EXPECT_EQ(rows(sidebar()).count(QString("0 %1 +").arg(heading)), 1) << heading;
        EXPECT_TRUE(sidebar().Expanded(row(heading))) << heading;
    }
    EXPECT_EQ(childrenOf(sidebar(), row("EMPLACEMENTS")),
              QStringList({"1 Applications +", "1 Bureau +", "1 Documents +", "1 Images +", "1 Home +"}));
    EXPECT_EQ(childrenOf(sidebar(), row("IPHOTO")), QStringList({"1 Photos +"}));
    // The loop above finds each heading wherever it is; this also fixes their order and that no
    // other row stands at level 0.
    EXPECT_EQ(rows(sidebar()).filter(QRegularExpression("^0 ")),
              QStringList({"0 APPAREILS +", "0 PARTAGE +", "0 EMPLACEMENTS +", "0 IPHOTO +"}));
    EXPECT_EQ(sidebar().RowPicture(row("Bureau")), Desktop());
    EXPECT_EQ(sidebar().GetRepItem(row("Images"))->NativePath(), fw::SpecialFolder::Pictures()->NativePath());
    // A row can have no folder behind it, so whoever calls GetRepItem must expect null.
    EXPECT_EQ(sidebar().GetRepItem(row("Photos")), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SidebarTest, APlaceWhoseNameIsTakenIsLeftOutAndTheNextOnesStayUnderTheirHeading) {
    // The disk takes the name Documents and the shared folder below takes Photos, so one place is
    // missing among others and IPHOTO is left with no row at all.
    mount({volume("v/docs", "Documents")});
    folder("Public/Photos");
    open();
    EXPECT_EQ(childrenOf(sidebar(), row("EMPLACEMENTS")),
              QStringList({"1 Applications +", "1 Bureau +", "1 Images +", "1 Home +"}));
    EXPECT_EQ(childrenOf(sidebar(), row("IPHOTO")), QStringList());
    // Opened again, with the rows of IPHOTO below it: the places still go under it.
    sidebar().SetExpanded(row("EMPLACEMENTS"), false);
    sidebar().SetExpanded(row("EMPLACEMENTS"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("EMPLACEMENTS")),
              QStringList({"1 Applications +", "1 Bureau +", "1 Images +", "1 Home +"}));
    // Rows merely added at the end of the list would land below IPHOTO; its heading being last
    // shows that they were inserted higher up.
    EXPECT_EQ(rows(sidebar()).last(), "0 IPHOTO +");
}

TEST_F(SidebarTest, TheSharedFolderListsVisibleFoldersThatAreNoPackagesLastFirst) {
    const QString shared = folder("Public");
    for (const char* name :
         {"A/.inner", ".hid/Sub", "X.app/Contents", "Trip.b", "2010.12/Y.bundle", "B/Sub", "Summer.2010.app"})
        folder(QString("Public/") + name);
    root.write("Public/C.txt", "not a folder");
    open();
    // Left out are the hidden .hid, the packages X.app and Trip.b, and the file C.txt.
    // Summer.2010.app stays, because its name from the first dot is ".2010.app", which is no known
    // extension.
    EXPECT_EQ(childrenOf(sidebar(), row("PARTAGE")),
              QStringList({"1 Summer.2010.app", "1 B +", "1 A", "1 2010.12"}))
        << "a folder whose only sub-folder is hidden, or a package, is a plain row";
    EXPECT_EQ(sidebar().GetRepItem(row("B"))->NativePath(), shared + "/B");
    EXPECT_EQ(sidebar().GetItem(row("B"))->NativePath(), shared + "/B");

    sidebar().SetExpanded(row("B"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("B")), QStringList({"2 Sub"}));
    // Made while B is open, so the second opening must read the disk again instead of putting back
    // the rows it had.
    folder("Public/B/New");
    sidebar().SetExpanded(row("B"), false);
    EXPECT_EQ(childrenOf(sidebar(), row("B")), QStringList());
    sidebar().SetExpanded(row("B"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("B")), QStringList({"2 Sub", "2 New"})) << "listed afresh";
}

TEST(SidebarPackages, ANameFromItsFirstDotIsSearchedInTheExtensionList) {
    // Only the first dot counts: "Notes.app.bak" is searched as ".app.bak" and not found, while
    // "X.APP" is found whatever its case. The lone dot of "a." is enough for a match, and a name
    // without a dot is no package.
    const std::pair<const char*, bool> cases[] = {
        {"Photos.app", true}, {"X.APP", true},
        {"Trip.b", true},     {"Lib.framework", true},
        {"2010.12", false},   {"Summer.2010.app", false},
        {"plain", false},     {"Notes.app.bak", false},
        {".spotlight", true}, {"a.", true},
    };
    for (const auto& [name, package] : cases)
        EXPECT_EQ(VolumeBrowser::BadExtension(name), package) << name;
}

TEST_F(SidebarTest, ADiskListsItsFoldersAndOneGoneOrAMissingPlaceListsNothingSilently) {
    folder("v/data/Shots");
    folder("v/data/Scans/2009");
    mount({volume("v/data", "Data")});
    open();
    sidebar().SetExpanded(row("Data"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("Data")), QStringList({"2 Shots", "2 Scans +"}));

    sidebar().SetExpanded(row("Data"), false);
    // The row Data was made at the opening and outlives its disk, so it can still be opened with
    // nothing behind it.
    mount({});
    sidebar().SetExpanded(row("Data"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("Data")), QStringList()) << "unmounted since the open";

    sidebar().SetExpanded(row("Photos"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("Photos")), QStringList()) << "no photo library";
    EXPECT_TRUE(messages.isEmpty());

    // The library is found under this lowercase name, and the row lists what Originals holds, not
    // Originals itself.
    folder("Pictures/iphoto library/Originals/2008");
    sidebar().SetExpanded(row("Photos"), false);
    sidebar().SetExpanded(row("Photos"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("Photos")), QStringList({"2 2008"}));
}

TEST_F(SidebarTest, LinksToFoldersAreListedButNeverOpenedBackIntoTheirOwnAncestors) {
    const QString shared = folder("Public");
    folder("Public/B/Sub");
    folder("elsewhere/Inside");
    ASSERT_TRUE(QFile::link(shared + "/B", shared + "/ToB"));
    ASSERT_TRUE(QFile::link(shared, shared + "/Loop"));
    ASSERT_TRUE(QFile::link(shared + "/B", shared + "/B/Back"));
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", shared + "/B/Out"));
    ASSERT_TRUE(QFile::link(shared + "/Self", shared + "/Self")); // leads nowhere
    open();
    // ToB leads to a neighbour and can be opened; Loop leads to the folder it lies in, so it is a
    // plain row without " +".
    const QStringList top = childrenOf(sidebar(), row("PARTAGE"));
    EXPECT_TRUE(top.contains("1 ToB +"));
    EXPECT_TRUE(top.contains("1 Loop")) << "the shared folder itself";
    EXPECT_FALSE(top.contains("1 Self"));
    sidebar().SetExpanded(row("ToB"), true);
    // Back is reached here as ToB/Back, a path that never names B. It is a plain row all the same,
    // so ancestors are compared by where links lead, not by their spelling.
    EXPECT_EQ(childrenOf(sidebar(), row("ToB")), QStringList({"2 Sub", "2 Out +", "2 Back"}));
    const int out = row("Out");
    sidebar().SetExpanded(out, true);
    // A link that leaves the shared folder is followed like any other, as it leads to no ancestor.
    EXPECT_EQ(childrenOf(sidebar(), out), QStringList({"3 Inside"}));
}

TEST_F(SidebarTest, PickingAFolderPutsExactlyItsOwnPicturesInTheList) {
    const QString pics = folder("Public/Pics");
    root.write("Public/Pics/a.jpg", plainJpeg());
    root.write("Public/Pics/b.JPG", plainJpeg());
    root.write("Public/Pics/notes.txt", "text");
    root.write("Public/Pics/More/c.jpg", plainJpeg());
    auto w = open();
    addPhotos(3);
    // Three photos and a selection are there beforehand, so that a pick which added to the list or
    // kept the selection would show.
    w->ListeIndexSelect = 2;

    sidebar().SetListIndex(row("Pics"));
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    // The list is already replaced when the pick returns; only the thumbnails are still to come.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(w->MouseCursor(), fw::Window::WaitCursor) << "while the thumbnails are made";
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    EXPECT_EQ(list.GetNode(1)->NodeFolder->NativePath(), pics + "/a.jpg");
    EXPECT_EQ(list.GetNode(2)->NodeFolder->NativePath(), pics + "/b.JPG");
    EXPECT_EQ(w->ListeIndexSelect, -1) << "no photo shown";
    // A cell's tag is the number of its photo in the list, counted from 1.
    EXPECT_EQ(w->LBLIST->CellTag(0, 0).toInt(), 1) << "the grid shows them";
    EXPECT_EQ(w->LBLIST->CellTag(0, 1).toInt(), 2);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);

    for (const char* noFolder : {"PARTAGE", "Photos", "APPAREILS"}) {
        sidebar().SetListIndex(row(noFolder));
        EXPECT_EQ(list.Count(), 2) << noFolder << " keeps the list";
    }
    sidebar().SetExpanded(row("Pics"), true);
    sidebar().SetListIndex(row("More"));
    // One and not three: each pick replaces the photos of the pick before.
    EXPECT_EQ(list.Count(), 1);
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    folder("Public/Empty");
    // Empty was made after the shared folder was listed, so its row exists only after this new
    // listing. Picking it empties the list, unlike a row with no folder, which keeps it.
    sidebar().SetExpanded(row("PARTAGE"), false);
    sidebar().SetExpanded(row("PARTAGE"), true);
    sidebar().SetListIndex(row("Empty"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SidebarTest, ASelectedRowShowsTheGradientBlueWhenActiveGreyOtherwiseButNeverOnTheFirstRow) {
    open();
    VolumeBrowser& list = sidebar();
    auto* view = static_cast<QAbstractItemView*>(list.widget());
    // Samples near the right edge, y pixels below the row's top, and grabs the view anew at each
    // call so that the current state is read.
    auto pixel = [&](int r, int y) {
        const QRect rect = view->visualRect(view->model()->index(r, 0));
        return view->viewport()->grab().toImage().pixelColor(rect.right() - 3, rect.top() + y);
    };
    const QColor ground(214, 221, 229);
    list.SetListIndex(0);
    EXPECT_EQ(pixel(0, 0), ground);
    EXPECT_EQ(pixel(0, 10), ground);
    const int r = row("Bureau");
    list.SetListIndex(r);
    ASSERT_TRUE(list.WindowActive());
    // Three heights are sampled, since a flat fill could match one of them but not all.
    EXPECT_EQ(pixel(r, 0), QColor(15, 145, 224));
    EXPECT_EQ(pixel(r, 10), QColor(40, 144, 224));
    EXPECT_EQ(pixel(r, 19), QColor(4, 119, 215));
    EXPECT_EQ(pixel(r + 1, 10), ground);

    auto other = OpenTestWindow([](TestWindow&) {});
    other->Activate();
    if (waitFor([&] { return !list.WindowActive(); }, 2000)) { // where the platform moves the focus
        EXPECT_EQ(pixel(r, 0), QColor(145, 145, 145));
        EXPECT_EQ(pixel(r, 10), QColor(144, 144, 144));
    }
    other->Close();
    // The main window is called back to the front first, so that the grey checked below is owed to
    // the disabling and not to the other window.
    Wimage::Instance()->Activate();
    list.SetEnabled(false);
    EXPECT_EQ(pixel(r, 0), QColor(145, 145, 145));
    EXPECT_EQ(pixel(r, 10), QColor(144, 144, 144));
    EXPECT_EQ(pixel(r, 19), QColor(123, 123, 123));
}

TEST_F(SidebarTest, AnOpeningOrAPickThatComesWhileAFolderIsListedIsRefused) {
    for (const char* name : {"Big/1", "Big/2", "Big/3", "A/Sub", "Pics"})
        folder(QString("Public/") + name);
    root.write("Public/Pics/a.jpg", plainJpeg());
    open();
    addPhotos(2);
    sidebar().SetExpanded(row("A"), true);
    sidebar().SetExpanded(row("A"), false);
    // Looked up once the timer is set, it could let the timer fire before the listing begins, and
    // the opening of A would then be accepted.
    const int big = row("Big"); // the look-up gives the loop turns of its own
    bool ran = false;
    // Runs at the listing's first turn of the event loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        sidebar().SetExpanded(row("A"), true);
        sidebar().SetListIndex(row("Pics"));
    });
    sidebar().SetExpanded(big, true);
    // Without this, a listing that never turned the event loop would pass the checks below with
    // nothing refused.
    ASSERT_TRUE(ran);
    EXPECT_EQ(childrenOf(sidebar(), row("Big")), QStringList({"2 3", "2 2", "2 1"}));
    EXPECT_FALSE(sidebar().Expanded(row("A")));
    EXPECT_EQ(childrenOf(sidebar(), row("A")), QStringList());
    // Pics holds one photo, so an accepted pick would leave 1 here.
    EXPECT_EQ(App().PPListeFichiers->Count(), 2) << "the pick was dropped";
    // The refusal is not lasting: the same row opens normally once the listing is over.
    sidebar().SetExpanded(row("A"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("A")), QStringList({"2 Sub"}));
}

TEST_F(SidebarTest, TheProgramsOwnFoldersAreNeverListedAndNoSharedFolderListsNothing) {
    // The data home as a disk, with the data and work folders and a link to each in it.
    folder("data/Albums");
    mount({volume("data", "Home data")});
    open();
    // The opening must have made this folder, or its absence from the rows would prove nothing.
    ASSERT_TRUE(QDir(root.path() + "/data/DossierVemarixMacCNT").exists());
    folder("data/VemarixPicts");
    // The link has a harmless name, so it can be left out only by where it leads.
    ASSERT_TRUE(QFile::link(root.path() + "/data/VemarixPicts", root.path() + "/data/Work"));
    EXPECT_EQ(childrenOf(sidebar(), row("PARTAGE")), QStringList()) << "the user has no shared folder";

    sidebar().SetExpanded(row("Home data"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("Home data")), QStringList({"2 Albums"}));

    folder("Public/Family");
    ASSERT_TRUE(QFile::link(root.path() + "/data/DossierVemarixMacCNT", root.path() + "/Public/Settings"));
    sidebar().SetExpanded(row("PARTAGE"), false);
    sidebar().SetExpanded(row("PARTAGE"), true);
    EXPECT_EQ(childrenOf(sidebar(), row("PARTAGE")), QStringList({"1 Family"}));
}

// Files named as photos whose bytes are PostScript, PDF or drawings, in a folder picked in
// the sidebar: each is refused by name, and no outside program runs.
TEST_F(SidebarTest, PickingAFolderOfFilesThatAreNoPhotosRefusesThemByNameAndStartsNoProgram) {
    // Made before the window opens and kept to the end, so that a program started at any step is
    // noticed.
    const FakePrograms programs(root.path() + "/bin");
    folder("Public/Odd");
    for (const auto& [name, bytes] : hostileFiles())
        root.write(QString("Public/Odd/") + name, bytes);
    auto w = open();
    sidebar().SetListIndex(row("Odd"));
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    EXPECT_EQ(App().PPListeFichiers->Count(), 0);
    // One message names all the files; the check stops the test here because messages[0] is read
    // next.
    ASSERT_EQ(messages.size(), 1);
    for (const auto& [name, bytes] : hostileFiles())
        EXPECT_TRUE(messages[0].contains(name)) << name;
    EXPECT_FALSE(programs.AnyRun()) << "an outside program ran";
}
