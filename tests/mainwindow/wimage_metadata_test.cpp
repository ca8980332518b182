// "Informations Générales": every metadata entry of the shown photo, read anew from its
// file, appended to the photo-information window below what it lists already.
#include "MainWindowFixture.h"

#include "dialogs/WinInfoGene.h"
#include "metadata/IPTCpicture.h"
#include "metadata/JpegFixtures.h"

// Compares two readings of one photo file: openOnTaggedPhoto writes a JPEG with known tags and
// makes it the shown photo, entries() reads that file with an IPTCpicture of its own, and rows()
// takes the two columns of the open window's list. Each test fires BtnInfoGene_Action and then
// looks at the window. As the expected rows come from the reader, the comparison covers their
// order too. rows() dereferences the window, so it may be called only while one is open.
class MetadataListingTest : public MainWindowTest {
protected:
    // One photo with EXIF and IPTC values, shown in the main window.
    std::shared_ptr<Wimage> openOnTaggedPhoto() {
        auto w = open();
        addPhotos(1);
        const QString path = App().PPListeFichiers->GetNode(1)->NodeFolder->NativePath();
        // addPhotos makes the record without its file, so the picture has to be written at the
        // record's path before exiftool can tag it.
        writePhoto(path, 32, 24);
        EXPECT_TRUE(fixtures::exiftoolWrite(path, {"-Make=Canon", "-Model=Canon EOS 5D", "-ISO=200",
                                                   "-ExifImageWidth=4000", "-IPTC:City=Paris",
                                                   "-IPTC:Keywords=<b>mer</b>"}));
        w->ListeIndexSelect = 1;
        w->MRedess();
        return w;
    }
    // The reader's own entries for the shown photo: what the listing must show.
    QList<QStringList> entries() {
        IPTCpicture reader;
        reader.ProcessHeader(App().PPListeFichiers->GetNode(1)->NodeFolder);
        QList<QStringList> out;
        for (int i = 0; i < reader.imgEXIF->Count(); ++i)
            out << QStringList{reader.imgEXIF->Key(i), reader.imgEXIF->ValueAt(i).toString()};
        return out;
    }
    QList<QStringList> rows() {
        QList<QStringList> out;
        const fw::ListBox& list = *WinInfoGene::Existing()->ListBox1;
        for (int r = 0; r < list.ListCount(); ++r)
            out << QStringList{list.Cell(r, 0), list.Cell(r, 1)};
        return out;
    }
};

TEST_F(MetadataListingTest, EveryEntryBecomesARowAndASecondClickAddsTheSameRowsBelow) {
    auto w = openOnTaggedPhoto();
    const QList<QStringList> expected = entries();
    // Six tags were written, so fewer than six entries means the reader lost some; stopping here
    // also keeps two empty lists from passing as equal further down.
    ASSERT_GE(expected.size(), 6);
    EXPECT_TRUE(expected.contains(QStringList{"Make", "Canon"}));
    EXPECT_TRUE(expected.contains(QStringList{"Keywords", "<b>mer</b>"})) << "markup stays as text";
    w->BtnInfoGene_Action();
    ASSERT_TRUE(WinInfoGene::Existing()) << "the window opens with the listing";
    EXPECT_EQ(rows(), expected) << "every entry, in the dictionary's order, none left out";
    const fw::ListBox& list = *WinInfoGene::Existing()->ListBox1;
    EXPECT_EQ(list.ColumnType(0), fw::ListBox::TypeEditable);
    EXPECT_EQ(list.ColumnType(1), fw::ListBox::TypeEditable);

    w->BtnInfoGene_Action();
    EXPECT_EQ(rows(), expected + expected) << "2n rows, the second set below the first";
}

TEST_F(MetadataListingTest, AfterTheWindowClosedTheNextListingStartsInAnEmptyOne) {
    auto w = openOnTaggedPhoto();
    w->BtnInfoGene_Action();
    // With n entries, a window that kept its rows would hold 2n after the next action; the
    // comparison below expects n.
    WinInfoGene::Existing()->BtnQuit->Push();
    EXPECT_FALSE(WinInfoGene::Existing());
    w->BtnInfoGene_Action();
    EXPECT_EQ(rows(), entries());
}

TEST_F(MetadataListingTest, APhotoWithoutMetadataOpensTheWindowEmpty) {
    auto w = open();
    addPhotos(1);
    // The file exists and can be read but carries no tags, which must still open the window,
    // unlike a missing file.
    QImage(8, 8, QImage::Format_RGB32)
        .save(App().PPListeFichiers->GetNode(1)->NodeFolder->NativePath(), "JPEG");
    w->ListeIndexSelect = 1;
    w->BtnInfoGene_Action();
    ASSERT_TRUE(WinInfoGene::Existing());
    EXPECT_EQ(WinInfoGene::Existing()->ListBox1->ListCount(), 0);
}

TEST_F(MetadataListingTest, NoPhotoShownOrAFileGoneShowsNoWindow) {
    auto w = open();
    addPhotos(1); // its file was never written
    w->BtnInfoGene_Action();
    EXPECT_FALSE(WinInfoGene::Existing()) << "no photo shown";
    w->ListeIndexSelect = 1;
    w->BtnInfoGene_Action();
    EXPECT_FALSE(WinInfoGene::Existing()) << "the reader found no file";
    EXPECT_EQ(App().PPListeFichiers->GetNode(1)->Model, "") << "the record is not touched";
}
