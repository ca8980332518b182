// Photos entering the main window (open dialog, folder, drop), their grid thumbnails, the
// grid's columns, cells and drawing, and selecting and removing photos.
#include "AddingPhotos.h"
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "core/FileTypeSets.h"
#include "dialogs/WinProgress.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/Toolbar1.h"
#include "metadata/JpegFixtures.h"
#include "support/TextPrinting.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {
// The drop's progress sheet, once the main window made it.
std::shared_ptr<WinProgress> progressSheet() {
    // The sheet is found by its type among all open windows. Before the main window has made it
    // the result is null, so callers test the pointer first.
    for (int i = 0; i < fw::WindowCount(); ++i)
        if (auto sheet = std::dynamic_pointer_cast<WinProgress>(fw::WindowAt(i))) return sheet;
    return nullptr;
}
// Reads the size from the picture's own bytes, whatever its extension. A null item gives the
// invalid size (-1, -1) and a file QImage cannot read gives (0, 0), so a missing thumbnail fails a
// size comparison instead of crashing the test.
QSize pictureSize(const fw::FolderItemPtr& file) {
    return file ? QImage(file->NativePath()).size() : QSize();
}
} // namespace

// These tests compare two numberings. The list counts its photos from 1, while the grid counts
// rows and columns from 0, and a cell's tag holds the list number of its photo. With n columns,
// the cell (row, column) carries row * n + column + 1: at four columns, (1, 0) is photo 5.
class PhotosTest : public MainWindowTest {
protected:
    MyFile_LBNodeArray& list() { return *App().PPListeFichiers; }
    QStringList names() {
        QStringList n;
        for (int i = 1; i <= list().Count(); ++i)
            n << list().GetNode(i)->name;
        return n;
    }
    // Answers the next file or folder dialog with `path`, keeping what it showed.
    void choose(const QString& path) {
        // The path is captured by value because the dialog opens later, when choose() has already
        // returned.
        fw::testing::SetModalHandler([this, path](fw::testing::ModalInfo& info) {
            dialogTitles << info.Title;
            info.Choose(path);
        });
    }
    // Grows by one title for each dialog answered through choose(), so comparing it with a list of
    // one title also proves that no second dialog was opened.
    QStringList dialogTitles;
};

TEST_F(PhotosTest, ThePictureTestTakesTheExtensionAfterTheLastDot) {
    auto w = open();
    // None of these files is written to disk, so the answer can come from the name alone. The
    // cases cover upper case, several dots (the part after the last one decides, "jpg" and not
    // "2009"), no dot at all and a dot with nothing after it.
    const std::vector<std::pair<QString, bool>> cases = {
        {"photo.JPG", true},        {"photo.jpeg", true},     {"photo.tif", true},    {"photo.gif", true},
        {"holiday.2009.jpg", true}, {"2010.05.12.jpg", true}, {"scan.tif.bmp", true}, {"x.p", false},
        {"photo.pdf", false},       {"noextension", false},   {"ends.", false},       {"notes.txt", false},
    };
    for (const auto& [name, picture] : cases)
        EXPECT_EQ(w->MFichIsPicture(fw::FolderItem::FromPath(root.path() + "/" + name)), picture)
            << name.toStdString();
}

// Five entries go into the folder and two come out: the text file, the picture inside the
// subfolder and the folder named d.jpg must all be left aside.
TEST_F(PhotosTest, AFolderGivesItsOwnPicturesWithThumbnailsFittedInto128) {
    const QString folder = root.path() + "/photos";
    writePhoto(folder + "/a.jpg", 3000, 2000);
    writePhoto(folder + "/b.png", 64, 32);
    root.write("photos/notes.txt", "not a picture");
    writePhoto(folder + "/sub/c.jpg", 20, 20);
    QDir().mkpath(folder + "/d.jpg"); // a folder named as a picture
    auto w = open();
    choose(folder);
    w->Do_AppendFolder();
    // Tag 2 in the second cell is photo 2. This is checked before any wait, so the grid must be
    // filled before the thumbnails are in.
    EXPECT_EQ(w->LBLIST->CellTag(0, 1).toInt(), 2) << "the grid is filled at once";
    // Thumbnails come in while the event loop runs, so NodeMinia may be read only after this wait.
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));

    EXPECT_EQ(dialogTitles, QStringList{"Ajouter le contenu d'un dossier"});
    ASSERT_EQ(names(), (QStringList{"a.jpg", "b.png"}));
    const auto a = list().GetNode(1);
    ASSERT_TRUE(a->NodeMinia);
    EXPECT_EQ(a->NodeMinia->NativePath(), ModulePrepPhoto::PChildRep->Child("MINIA-a.jpg")->NativePath());
    // The larger side becomes 128 and the other follows: 2000 * 128 / 3000 = 85.3, cut to 85. The
    // 64 x 32 photo is doubled by the same rule.
    EXPECT_EQ(pictureSize(a->NodeMinia), QSize(128, 85));
    EXPECT_EQ(pictureSize(list().GetNode(2)->NodeMinia), QSize(128, 64)) << "a small photo grows";
    // root.read() takes a path relative to the test's root, so the root and the slash after it are
    // cut off first.
    EXPECT_TRUE(root.read(a->NodeMinia->NativePath().mid(root.path().size() + 1)).startsWith("\x89PNG"))
        << "PNG bytes under the photo's own extension";
    EXPECT_EQ(list().GetNode(1)->NewName, "a.jpg");

    // The same name in another letter case, from another folder, adds nothing.
    choose(writePhoto(root.path() + "/other/A.JPG", 10, 10));
    w->Do_AjouteFile();
    EXPECT_EQ(list().Count(), 2);
}

TEST_F(PhotosTest, TheExifRecordGivesTheDateAndTheCamera) {
    const QString path = writePhoto(root.path() + "/exif.jpg", 40, 30);
    ASSERT_TRUE(fixtures::exiftoolWrite(
        path, {"-ModifyDate=2009:06:21 14:05:33", "-Make=Canon", "-Model=Canon EOS 5D"}));
    auto w = open();
    choose(path);
    w->Do_AjouteFile();
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    EXPECT_EQ(dialogTitles, QStringList{"Ajouter une Image"});
    ASSERT_EQ(list().Count(), 1);
    const auto photo = list().GetNode(1);
    // The tag's 2009:06:21 is turned round to day/month/year and its time is dropped.
    EXPECT_EQ(photo->NewDate, "21/06/2009");
    // Make and Model are joined with a space. The model already begins with the maker's name,
    // hence "Canon" twice.
    EXPECT_EQ(photo->Model, "Canon Canon EOS 5D");
    EXPECT_EQ(photo->NewName, "exif.jpg");
}

// The open dialog lists, in a folder, every file the window takes as a picture: TIFFs,
// BMPs and PICTs as well as JPEGs.
TEST_F(PhotosTest, TheAddPhotoDialogListsEveryPictureTheWindowTakes) {
    const QString folder = root.path() + "/photos";
    // Written in the order a sort that ignores case gives, since the names read from the dialog
    // are sorted that way before the comparison. A new name must be put at its place in that
    // order.
    const QStringList pictures = {"a.jpg", "b.TIF", "c.tiff", "d.bmp", "e.png", "f.gif", "g.pct", "h.pict"};
    for (const QString& name : pictures)
        root.write("photos/" + name, "bytes");
    root.write("photos/notes.txt", "not a picture");
    // The registered types are shared by the whole process, so the test empties them before
    // registering the program's own set.
    fw::FileTypes::ClearForTesting();
    RegisterFileTypeSets(); // as the program starts
    auto w = open();
    QStringList listed;
    // The handler looks at the dialog and chooses nothing. An ASSERT that fails in here leaves the
    // lambda, not the test; the names then stay unlisted and the comparison after the dialog fails
    // as well.
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) {
        auto* dialog = qobject_cast<QFileDialog*>(info.Widget);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(folder);
        // "listView" is the object name of the file list inside Qt's own file dialog.
        auto* view = dialog->findChild<QListView*>("listView");
        ASSERT_TRUE(view);
        // The dialog reads the folder on a thread of its own.
        waitFor([&] { return view->model()->rowCount(view->rootIndex()) >= pictures.size(); });
        // A file of no type offered is shown greyed: it cannot be chosen.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            // The rows wanted are the children of the view's root index, which is the folder on
            // show; without that parent the model would be read from its top.
            const QModelIndex file = view->model()->index(row, 0, view->rootIndex());
            if (file.flags() & Qt::ItemIsEnabled) listed << file.data().toString();
        }
    });
    w->Do_AjouteFile();
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, pictures);
    // Checks the agreement from the other side: each name the dialog offers must also pass the
    // window's own picture test.
    for (const QString& name : pictures)
        EXPECT_TRUE(w->MFichIsPicture(fw::FolderItem::FromPath(folder + "/" + name))) << name.toStdString();
}

TEST_F(PhotosTest, ACancelledDialogAddsNothing) {
    auto w = open();
    w->Do_AjouteFile(); // the fixture's handler leaves it, and it is cancelled
    EXPECT_EQ(list().Count(), 0);
}

TEST_F(PhotosTest, ADropCountsItsFilesOnTheSheetAndRefusesADamagedOneByName) {
    // Names the image library would read as its own syntax stay plain file names.
    const QString first = writePhoto(root.path() + "/drop/x[2].jpg", 300, 200);
    // The first bytes are those of a JPEG file and the extension fits, so neither the name nor the
    // signature gives it away; it has to be decoded to be refused.
    const QString damaged = root.write("drop/x.jpg", "\xFF\xD8\xFF\xE0 not really a photo");
    const QString third = writePhoto(root.path() + "/drop/a%d.png", 50, 100);
    auto w = open();
    QStringList counts, tasks;
    QTimer watch; // runs at each turn the drop gives the event loop
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto sheet = progressSheet();
        // The timer also fires before the sheet exists and after it is hidden; those turns say
        // nothing about the count.
        if (!sheet || !sheet->Visible()) return;
        const QString count = sheet->TransferDetails->Text();
        // A count is kept when it differs from the last one kept, while the task text is kept at
        // each turn. The list of counts is thus the sequence of changes.
        if (!count.isEmpty() && (counts.isEmpty() || counts.last() != count)) counts << count;
        tasks << sheet->TaskField->Text();
    });
    watch.start();
    w->Event_DropObject({fw::FolderItem::FromPath(first), fw::FolderItem::FromPath(damaged),
                         fw::FolderItem::FromPath(third)});
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    watch.stop();

    // The photos done before the one named; turns may pass several at once.
    ASSERT_FALSE(counts.isEmpty());
    // Whether a file is a photo is told off the window's thread, as its thumbnail is made:
    // the three files are counted, the damaged one then refused by name.
    EXPECT_EQ(counts.first(), "0 of 3");
    // Each count seen must be found at or after the place of the previous one. Seeing "0 of 3" and
    // then "2 of 3" drops "1 of 3" and passes; a "1 of 3" coming after that would empty the list
    // and fail, as would a "3 of 3".
    QStringList expected = {"0 of 3", "1 of 3", "2 of 3"};
    for (const QString& count : counts) {
        while (!expected.isEmpty() && expected.first() != count)
            expected.removeFirst();
        EXPECT_FALSE(expected.isEmpty()) << count.toStdString() << " out of order";
    }
    // The test for emptiness is needed: with no sample at all, the two numbers compared would both
    // be 0 and the check would pass.
    EXPECT_TRUE(!tasks.isEmpty() && tasks.count("Transfert") == tasks.size());
    auto sheet = progressSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->Visible());
    // A file no reader can show is not listed as if it could be sent.
    ASSERT_EQ(names(), (QStringList{"x[2].jpg", "a%d.png"}));
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\nx.jpg"});
    EXPECT_EQ(pictureSize(list().GetNode(1)->NodeMinia), QSize(128, 85));
    // A portrait is fitted by its height: 50 x 100 becomes 64 x 128.
    EXPECT_EQ(pictureSize(list().GetNode(2)->NodeMinia), QSize(64, 128));
    EXPECT_EQ(w->LBLIST->ListCount(), 1);
    GrabAndSave(w->LBLIST->widget(), "grid-after-drop");
    w->Close();
    EXPECT_EQ(fw::WindowCount(), 0) << "the sheet goes with its window";
}

TEST_F(PhotosTest, ADropWhileTheOpenDialogIsUpIsRefused) {
    const QString chosen = writePhoto(root.path() + "/chosen.jpg", 20, 20);
    const QString dropped = writePhoto(root.path() + "/dropped.jpg", 20, 20);
    auto w = open();
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) {
        // The drop arrives while Do_AjouteFile is still waiting for its dialog, before the dialog
        // has an answer. The refusal must not harm the add under way: the photo chosen next still
        // has to come in.
        w->Event_DropObject({fw::FolderItem::FromPath(dropped)});
        info.Choose(chosen);
    });
    w->Do_AjouteFile();
    EXPECT_EQ(names(), QStringList{"chosen.jpg"});
}

TEST_F(PhotosTest, TheWidthGivesTheColumnsAndThePhotosFillThemRowByRow) {
    auto w = open();
    // The widths are not in rising order, so the number of columns has to go down (4 to 3) and
    // then up (3 to 5).
    for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{1099, 4}, {1000, 3}, {1215, 5}}) {
        w->SetWidth(width);
        w->Do_NbColumn();
        EXPECT_EQ(w->LBLIST->ColumnCount(), columns) << width;
    }
    w->SetWidth(1099);
    w->Do_NbColumn();
    addPhotos(5);
    w->Do_ArrayToListe();
    EXPECT_EQ(w->LBLIST->ListCount(), 2);
    // Five photos in four columns: the first row ends with photo 4, photo 5 opens the second, and
    // the cell after it has no tag.
    EXPECT_EQ(w->LBLIST->CellTag(0, 3).toInt(), 4);
    EXPECT_EQ(w->LBLIST->CellTag(1, 0).toInt(), 5);
    EXPECT_FALSE(w->LBLIST->CellTag(1, 1).isValid());
    addPhotos(3);
    w->Do_ArrayToListe();
    // The row count is count / columns + 1 here: 5 / 4 + 1 = 2, and 8 / 4 + 1 = 3 although eight
    // photos fill exactly two rows.
    EXPECT_EQ(w->LBLIST->ListCount(), 3) << "a full last row gets an empty one after it";
}

TEST_F(PhotosTest, ASelectedCellHasAnOrangeFrameAndAStaleCellDrawsNothing) {
    auto w = open();
    addPhotos(2, {1});
    w->Do_ArrayToListe();
    const QImage grid = GrabAndSave(w->LBLIST->widget(), "grid-selection");
    // The frame's top-left pixel is the cell's corner.
    QPoint corner(-1, -1);
    // Scans line by line from the top. The break leaves the inner loop only; the outer one stops
    // because corner.x() is no longer negative.
    for (int y = 0; y < grid.height() && corner.x() < 0; ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (grid.pixelColor(x, y) == QColor(0xFD, 0x85, 0x00)) {
                corner = QPoint(x, y);
                break;
            }
    ASSERT_GE(corner.x(), 0) << "no orange frame";
    // Orange at 2 pixels from the corner and white at 6 put the frame's thickness between 3 and 6
    // pixels.
    EXPECT_EQ(grid.pixelColor(corner + QPoint(2, 2)), QColor(0xFD, 0x85, 0x00));
    EXPECT_EQ(grid.pixelColor(corner + QPoint(6, 6)), QColor(Qt::white));
    // The neighbour's corner lies one column width to the right, so the same offset falls where
    // its frame would be if it had one.
    const QPoint next = corner + QPoint(w->LBLIST->ColumnWidth(0), 0);
    EXPECT_EQ(grid.pixelColor(next + QPoint(2, 2)), QColor(Qt::white)) << "the unselected cell";

    // The list loses its photos; the cells keep their tags until the next fill.
    list().SelectAll();
    // The grid is deliberately not refilled here, so cell (0, 0) still carries tag 1 while the
    // list holds no photo 1. The two paint methods must cope with a number past the end of the
    // list.
    list().RemoveSelect();
    fw::Picture cell(131, 160);
    EXPECT_TRUE(w->LBLIST_CellTextPaint(cell.graphics(), 0, 1, 0, 0));
    EXPECT_TRUE(w->LBLIST_CellBackgroundPaint(cell.graphics(), 0, 1));
    EXPECT_EQ(cell.image().pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(PhotosTest, AClickSelectsAndShowsOnePhotoAndTheEmptyAreaClearsTheSelection) {
    auto w = open();
    // Photos 1 and 2 start selected, so the count of 1 after the click shows that a plain click
    // replaces the selection rather than adding to it.
    addPhotos(5, {1, 2});
    w->Do_ArrayToListe();
    w->LBLIST_CellClick(0, 2, 10, 10);
    EXPECT_EQ(w->ListeIndexSelect, 3);
    EXPECT_EQ(list().CompteSelect(), 1);
    EXPECT_TRUE(list().CellSelected(3));
    EXPECT_TRUE(w->BtMoins->Enabled());
    // A cell without a photo leaves the shown photo alone, unlike the area below the rows, which
    // clears everything.
    w->LBLIST_CellClick(1, 3, 10, 10); // an empty cell
    EXPECT_EQ(w->ListeIndexSelect, 3);

    w->LBLIST_MouseDown(10, w->LBLIST->Height() - 5); // below the last row
    EXPECT_EQ(w->ListeIndexSelect, -1);
    EXPECT_EQ(list().CompteSelect(), 0);
    EXPECT_FALSE(w->BtMoins->Enabled());
}

TEST_F(PhotosTest, BackspaceRemovesTheSelectedPhotosOnlyWhileOneIsShown) {
    auto w = open();
    addPhotos(5, {2, 4});
    w->Do_ArrayToListe();
    // -1 stands for no shown photo. Photos 2 and 4 are still selected, so a selection is not
    // enough for the key to remove anything.
    w->ListeIndexSelect = -1;
    // Both character codes are tried in this test: 127 (delete) here and 8 (backspace) below.
    w->LBLIST_KeyUp(QString(QChar(127)));
    EXPECT_EQ(list().Count(), 5) << "no photo shown: nothing removed";

    w->ListeIndexSelect = 2;
    w->MCalcPhoto();
    w->LBLIST_KeyUp(QString(QChar(8)));
    // The selection decides what goes, not the shown photo: 2 was shown, and 4 goes with it.
    EXPECT_EQ(names(), (QStringList{"photo1.jpg", "photo3.jpg", "photo5.jpg"}));
    EXPECT_EQ(w->ListeIndexSelect, -1);
    // The cells are numbered anew after the removal: the third one now carries 3, which is
    // photo5.jpg.
    EXPECT_EQ(w->LBLIST->CellTag(0, 2).toInt(), 3);
    EXPECT_FALSE(w->BtMoins->Enabled());
    EXPECT_FALSE(w->BtnTransfert->Enabled());
    // The caption is compared to the letter. Zero takes the singular and one space before the
    // number, whereas four photos, in the select-all test, take the plural and two spaces.
    EXPECT_EQ(w->BtnTransfert->Caption(), "Transfert 0  Photo");
}

TEST_F(PhotosTest, SelectAllEmptiesThePanelAndBindsItToNoPhotoThenMinusRemovesEverything) {
    auto w = open(0, "galerie.example.org");
    w->BtnSelect_Action(); // an empty list: nothing happens
    EXPECT_EQ(w->ListeIndexSelect, -1);

    addPhotos(4);
    w->Do_ArrayToListe();
    w->LBLIST_CellClick(0, 1, 5, 5);
    w->ChNewName->SetText("nom");
    w->LibSizePhoto->SetText("10 x 10");
    w->LibModel->SetText("Canon");
    // Photo 2 is on show when everything gets selected; the shown number then goes back to 1 while
    // the panel is tied to no photo. The two numbers must stay apart, or the emptied name field
    // could be taken for the name of photo 1.
    w->BtnSelect_Action();
    EXPECT_EQ(list().CompteSelect(), 4);
    EXPECT_EQ(w->ListeIndexSelect, 1);
    EXPECT_EQ(w->PanelIndex, -1) << "the emptied fields belong to no photo";
    EXPECT_EQ(w->ChNewName->Text(), "");
    EXPECT_EQ(w->LibSizePhoto->Text(), "");
    // The camera model is not cleared with the name and the size.
    EXPECT_EQ(w->LibModel->Text(), "Canon");
    EXPECT_EQ(w->BtnTransfert->Caption(), "Transfert  4  Photos");

    w->BtMoins_Action();
    EXPECT_EQ(list().Count(), 0);
    // An empty list gives no row at all, not the spare empty row that follows a full last one.
    EXPECT_EQ(w->LBLIST->ListCount(), 0);
    EXPECT_FALSE(w->BtMoins->Enabled());
}

TEST_F(PhotosTest, DeselectAllClearsTheSelectionAndClosesThePanelsFields) {
    auto w = open(0, "galerie.example.org");
    addPhotos(3, {1, 2, 3});
    w->Do_ArrayToListe();
    w->LBLIST_CellClick(0, 0, 5, 5);
    // Checked beforehand so that the disabled field found after the deselection is known to be a
    // change.
    EXPECT_TRUE(w->ChNewName->Enabled());
    w->BtnUnselect_Action();
    EXPECT_EQ(list().CompteSelect(), 0);
    EXPECT_EQ(w->ListeIndexSelect, -1);
    EXPECT_FALSE(w->ChNewName->Enabled());
    EXPECT_FALSE(w->BtnExport->Enabled());
}

TEST_F(PhotosTest, AClickWithControlAddsToTheSelectionAndNeverTakesOut) {
    auto w = open();
    addPhotos(5, {1, 2});
    w->Do_ArrayToListe();
    // Real mouse events are used because LBLIST_CellClick has no argument for the keys held down.
    // A Qt scroll area receives clicks on its viewport, which Qt names this way.
    QWidget* viewport = w->LBLIST->widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_TRUE(viewport);
    const auto clickCell = [&](int row, int column, Qt::KeyboardModifiers keys) {
        // The cell's area is given in the list's coordinates and has to be mapped to the
        // viewport's, or the click could land beside the cell.
        const QPoint inList = w->LBLIST->CellTextArea(row, column).center();
        QTest::mouseClick(viewport, Qt::LeftButton, keys, viewport->mapFrom(w->LBLIST->widget(), inList));
    };
    clickCell(0, 2, Qt::NoModifier);
    EXPECT_EQ(list().CompteSelect(), 1);
    // Control keeps photo 3 and adds photo 5. The same click again must not toggle it: the count
    // stays at 2.
    clickCell(1, 0, Qt::ControlModifier);
    EXPECT_EQ(w->ListeIndexSelect, 5);
    EXPECT_TRUE(list().CellSelected(3) && list().CellSelected(5));
    clickCell(1, 0, Qt::ControlModifier);
    EXPECT_TRUE(list().CellSelected(5)) << "a second click leaves it selected";
    EXPECT_EQ(list().CompteSelect(), 2);
}

// Adding in the background: the photos of a folder large enough that their thumbnails
// take several turns of the event loop to come.
class AddingTest : public PhotosTest {
protected:
    // One large photo is encoded and then copied, which is quick to set up but leaves every
    // thumbnail to be made from 2400 x 1800 pixels. The two-digit numbers make the order of names
    // that of the numbers, which holds up to 100 photos: "p100" would sort before "p11".
    QString folderOf(int count, const QString& name = "many") {
        const QString folder = root.path() + "/" + name;
        const QString first = writePhoto(folder + "/p00.jpg", 2400, 1800);
        for (int i = 1; i < count; ++i)
            QFile::copy(first, folder + QString("/p%1.jpg").arg(i, 2, 10, QChar('0')));
        return folder;
    }
    // How many photos from the first have their thumbnail, and whether any later one has.
    std::pair<int, bool> thumbnailsDone() {
        // The prefix counts from 0 and the nodes from 1, so prefix + 1 is the first photo not yet
        // passed; the bound is tested first to keep GetNode() inside the list. With thumbnails on
        // photos 1, 2 and 4 the result is (2, true).
        int prefix = 0;
        while (prefix < list().Count() && list().GetNode(prefix + 1)->NodeMinia)
            ++prefix;
        bool later = false;
        for (int i = prefix + 1; i <= list().Count(); ++i)
            later = later || list().GetNode(i)->NodeMinia != nullptr;
        return {prefix, later};
    }
};

TEST_F(AddingTest, AFolderComesInItsOrderWithTheWaitCursorWhileTheLoopRuns) {
    const QString folder = folderOf(24);
    auto w = open();
    choose(folder);
    int turnsWhileAdding = 0;
    std::vector<int> seen;
    QTimer watch; // runs at each turn of the event loop
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Turns before the add starts or after it ends are ignored, so turnsWhileAdding counts
        // those that fell in between.
        if (!w->Adding()) return;
        ++turnsWhileAdding;
        const auto [prefix, later] = thumbnailsDone();
        EXPECT_FALSE(later) << "a thumbnail came before one above it";
        seen.push_back(prefix);
    });
    watch.start();
    w->Do_AppendFolder();
    // Nothing has been waited for yet: the 24 records must be in the list when Do_AppendFolder
    // returns, with the thumbnails still to come.
    EXPECT_EQ(list().Count(), 24) << "the records are there at once, in the folder's order";
    EXPECT_EQ(list().GetNode(1)->name, "p00.jpg");
    EXPECT_EQ(list().GetNode(24)->name, "p23.jpg");
    EXPECT_TRUE(w->Adding());
    EXPECT_EQ(w->MouseCursor(), fw::Window::WaitCursor);
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    watch.stop();

    EXPECT_GT(turnsWhileAdding, 0) << "the event loop ran while the thumbnails were made";
    // The number of finished thumbnails may jump by several between two turns, but it must never
    // go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(thumbnailsDone(), std::make_pair(24, false));
    EXPECT_EQ(pictureSize(list().GetNode(24)->NodeMinia), QSize(128, 96));
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
}

TEST_F(AddingTest, ASecondAddARemovalOrATransferAskedMeanwhileIsRefused) {
    const QString folder = folderOf(24);
    const QString single = writePhoto(root.path() + "/single.jpg", 20, 20);
    // Held by reference so that the check for emptiness below sees what is recorded later, not a
    // copy of the list as it was here.
    QStringList& ftp = StandIn<1>::registerAs("WXuFTP");
    auto w = open();
    choose(folder);
    w->Do_AppendFolder();
    ASSERT_TRUE(w->Adding());

    choose(single);
    w->Do_AjouteFile();
    w->Event_DropObject({fw::FolderItem::FromPath(single)});
    // Gives the removal and the transfer a photo to act on, so that their refusal comes from the
    // add in progress and not from an empty selection. The same selection lets the last removal
    // take one photo, 24 to 23.
    list().GetNode(1)->Selected = true;
    w->ListeIndexSelect = 1;
    w->Do_SupFileInListe();
    w->Do_Transfert();
    EXPECT_EQ(dialogTitles, QStringList{"Ajouter le contenu d'un dossier"}) << "no second dialog";
    EXPECT_EQ(list().Count(), 24);
    EXPECT_TRUE(ftp.isEmpty());

    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    w->Do_SupFileInListe();
    EXPECT_EQ(list().Count(), 23) << "once the photos are in, the removal goes through";
}

TEST_F(AddingTest, ClosingTheWindowMidwayDropsTheRestAndLeavesTheWorkFolderEmpty) {
    // Forty photos, so that thumbnails are still pending when the window closes.
    const QString folder = folderOf(40);
    auto w = open();
    choose(folder);
    w->Do_AppendFolder();
    ASSERT_TRUE(w->Adding());
    w->Close();
    // No wait before this check: the close itself must end the add and give the pointer back.
    EXPECT_FALSE(w->Adding());
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    bool turned = false; // results made before the close must not come in after it
    QTimer::singleShot(50, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    const QDir work(ModulePrepPhoto::PChildRep->NativePath());
    // Covers both kinds of leftover: thumbnails written before the close have to be gone, and
    // later results must write none.
    EXPECT_TRUE(work.entryList({"MINIA-*"}, QDir::Files).isEmpty());
}

namespace {
// A PNG whose header gives a size no decoder may allocate; hardly any pixel data follows.
void writeHugePngHeader(const QString& path, quint32 width, quint32 height) {
    // Each PNG chunk ends with a CRC-32. With a wrong one a reader could reject the file as
    // corrupt before considering its size, which is what the test is about.
    auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (char c : bytes) {
            // The cast matters where char is signed: a byte above 0x7F would otherwise be
            // sign-extended and disturb the upper bits.
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG stores its numbers with the high byte first: 30000 becomes 00 00 75 30. The length 4
    // must be given, as a QByteArray built from the pointer alone would stop at the first zero
    // byte.
    auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length counts the data alone, while the checksum covers the type and the data. Mixing
    // the two up makes the chunk invalid.
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
    };
    QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray emptyDeflate("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", emptyDeflate) +
               chunk("IEND", {}));
}
} // namespace

TEST_F(AddingTest, APhotoTooLargeToDecodeIsAddedByNameAndThePanelSaysSo) {
    // 30000 x 20000 is 600 million pixels, about 2.4 GB at four bytes each, from a file of a few
    // dozen bytes.
    writeHugePngHeader(root.path() + "/huge/vast.png", 30000, 20000);
    auto w = open();
    choose(root.path() + "/huge");
    w->Do_AppendFolder();
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    // Unlike the damaged file of the drop test, this one stays in the list: its header can be
    // read, so it counts as a photo that merely has no thumbnail.
    ASSERT_EQ(names(), QStringList{"vast.png"});
    EXPECT_FALSE(list().GetNode(1)->NodeMinia);
    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    EXPECT_EQ(w->LibSizePhoto->Text(), "30000x20000 (trop grande pour être ouverte)");
    ASSERT_TRUE(previewMade(*w));
    EXPECT_FALSE(w->PImageResult);
    EXPECT_FALSE(w->BtnExport->Enabled());
}

// A name typed without Return, then photos added by a path that takes no focus from the
// field: the shown photo's record holds the typed name, and the panel shows it again.
TEST_F(PhotosTest, ANameTypedBeforeAnAddIsKeptWhicheverWayThePhotosCome) {
    RegisterFileTypeSets(); // the window takes drops of its photo types
    auto w = open(0, "galerie.example.org");
    w->Show();
    w->Activate();
    // Keyboard focus needs an active window, and activation takes effect some time after the call.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    EXPECT_TRUE(addThroughDialog(*w, writePhoto(root.path() + "/shown.jpg", 40, 30)));
    w->LBLIST_CellClick(0, 0, 5, 5);
    w->Event_EnableMenuItems(); // as when a menu of the bar has been opened
    // Shared by the dialogs and the drops, so each new photo gets a name of its own; the list
    // takes a name once, and a repeated one would add nothing.
    int made = 0;
    // Each dialog is answered with a new photo, or a folder holding one.
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) {
        const QString folder = root.path() + QString("/new%1").arg(++made);
        const QString photo = writePhoto(folder + QString("/photo%1.jpg").arg(made), 20, 20);
        // One handler serves both dialogs: the kind tells whether the folder or the photo inside
        // it is expected.
        info.Choose(info.Kind == "folder" ? folder : photo);
    });
    const auto drop = [&] {
        const QString photo = writePhoto(root.path() + QString("/dropped%1.jpg").arg(++made), 20, 20);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(photo)});
        // A drag enters a widget before it is dropped on it, and the enter event must be accepted
        // first. The mime data can live on the stack because sendEvent returns after the event has
        // been handled.
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->widget(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent e(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->widget(), &e);
    };
    // All the paths run in turn on the same window, so each starts from the list and the name the
    // one before it left.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"the + button", [&] { QTest::mouseClick(w->BtPlusFile->widget(), Qt::LeftButton); }},
        {"the toolbar's add file", [&] { w->Toolbar11->Press("ToolItem3"); }},
        {"the toolbar's add folder", [&] { w->Toolbar11->Press("ToolItem2"); }},
        {"Ctrl+O", [&] { QTest::keyClick(w->widget(), Qt::Key_O, Qt::ControlModifier); }},
        {"Ctrl+D",
         [&] {
             QTest::keyClick(w->widget(), Qt::Key_D, Qt::ControlModifier);
             QTest::keyRelease(w->widget(), Qt::Key_Control); // no Control held afterwards
         }},
        {"a drop", drop},
    };
    int count = list().Count();
    for (const auto& [path, add] : paths) {
        SCOPED_TRACE(path);
        w->Activate(); // back from the dialog of the path before
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
        w->ChNewName->SetFocus();
        ASSERT_TRUE(waitFor([&] { return w->ChNewName->HasFocus(); }));
        // Emptied first, since the keys typed next are added to whatever the field holds.
        w->ChNewName->SetText("");
        // The count makes the name different in each round ("Nom 1", then "Nom 2"), so a name left
        // from an earlier round cannot pass for the one just typed.
        const QString typed = QString("Nom %1").arg(count);
        QTest::keyClicks(w->ChNewName->widget(), typed);
        add();
        ASSERT_TRUE(waitFor([&] { return !w->Adding(); })); // its thumbnail made
        EXPECT_EQ(list().Count(), count + 1) << "the photo was added";
        count = list().Count();
        // Photo 1 is the one shown throughout; the new photos go in after it and must not take its
        // name or its place.
        EXPECT_EQ(list().GetNode(1)->NewName, typed);
        EXPECT_EQ(w->ChNewName->Text(), typed);
    }
    // Empties the shared file types again, so that the tests run afterwards do not find this one's
    // set.
    fw::FileTypes::ClearForTesting();
}

// 200 photos, the window narrowed then widened: each time every photo stands in a cell the
// grid shows, and beside the scroll bar each column holds a thumbnail inside the selection
// frame.
TEST_F(PhotosTest, AtEachWidthEveryPhotoStandsInAVisibleCell) {
    auto w = open();
    w->Show();
    addPhotos(200);
    w->Do_ArrayToListe();
    auto* view = static_cast<QAbstractScrollArea*>(w->LBLIST->widget());
    // Zero is no possible number of columns here, so the first width passes the comparison.
    int lastColumns = 0;
    for (int width : {1099, 1000, 1250}) {
        SCOPED_TRACE(width);
        w->SetWidth(width);
        // Do_NbColumn is not called in this loop: handling the resize must by itself set the
        // columns and place the photos again.
        QCoreApplication::processEvents();
        const int columns = w->LBLIST->ColumnCount();
        EXPECT_NE(columns, lastColumns) << "each width here changes the count";
        lastColumns = columns;
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the grid scrolls";
        // A set, so a photo standing in two cells counts once: 200 entries mean 200 different
        // photos. The loop reads just the columns the grid has, so a photo placed beyond them
        // would be missing.
        QSet<int> placed;
        for (int row = 0; row < w->LBLIST->ListCount(); ++row)
            for (int column = 0; column < columns; ++column) {
                const QVariant tag = w->LBLIST->CellTag(row, column);
                if (tag.isValid()) placed.insert(tag.toInt());
            }
        EXPECT_EQ(placed.size(), 200);
        for (int column = 0; column < columns; ++column)
            EXPECT_GE(w->LBLIST->ColumnWidth(column), 128 + 2 * 5) << "column " << column;
        // Multiplying the first column's width relies on the columns being equally wide.
        EXPECT_LE(columns * w->LBLIST->ColumnWidth(0), w->LBLIST->ColumnsAreaWidth(true))
            << "none under the scroll bar";
    }
    // Few photos, no scroll bar: the columns the width gives, as before.
    list().SelectAll();
    list().RemoveSelect();
    addPhotos(5);
    // The width is set before the grid is filled, so the columns are worked out for five photos;
    // 1099 gives four, as in the test of the widths.
    w->SetWidth(1099);
    w->Do_ArrayToListe();
    EXPECT_EQ(w->LBLIST->ColumnCount(), 4);
}
