// What users' folders hold besides photos, and photos whose headers say anything, through the
// main window: a FIFO named as a photo (given alone, put in a photo's place once it was added,
// or renamed over a large TIFF while it is decoded) holds no thread, and every road that reads
// a photo (the adding, the panel, its metadata, the preview, the export, the batch) ends at
// once; headers at the extremes of their fields are listed as too large or refused by name,
// and no size derived from them overflows (the sanitizers' build stops on that).
#include "AddingPhotos.h"
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "dialogs/WinInfoGene.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/BatchOfOne.h"
#include "support/ExtremeHeaders.h"
#include "support/PhotoFifo.h"
#include "support/PictureFixtures.h"
#include "support/TiffFixtures.h"
#include "support/TiffGate.h"

#include <QDir>

namespace {

// Counts the photos a batch hands over.
struct CountingSender : ModulePrepPhoto::PhotoSender {
    int sent = 0;
    void SendPhoto(const fw::FolderItemPtr&, const fw::FolderItemPtr&, const fw::FolderItemPtr&,
                   const QString&, const QString&, const QString&, const QString&, const QString&,
                   const fw::FileSum&) override {
        ++sent;
    }
};

} // namespace

class PhotoInputsTest : public MainWindowTest {
protected:
    void TearDown() override {
        ModulePrepPhoto::PrepWindows() = {};
        MainWindowTest::TearDown();
    }
    // The main window, its options read by the batches, the web photo at the photo's own size.
    std::shared_ptr<Wimage> openWindow() {
        auto w = open();
        ModulePrepPhoto::PrepWindows().MainWindowOptions = [w] {
            return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w);
        };
        w->CheckSansModif->SetValue(false);
        return w;
    }
    // Photo `index` sent as a batch: whether it was handed over.
    bool sent(int index) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(index);
        const int before = sender->sent;
        const BatchOfOne batch = SendAsABatch(sender, photo->NodeFolder, photo->NewName);
        return sender->sent > before;
    }
    // The window closed, as the program closes it to quit: nothing holds it.
    void closeWindow(Wimage& w) {
        w.Close();
        EXPECT_FALSE(w.Visible());
    }
    std::shared_ptr<CountingSender> sender = std::make_shared<CountingSender>();
};

// Picked, dropped, or in a folder beside a photo: a FIFO named as a TIFF is left out (or refused
// by name), the adding ends, nothing waits on the FIFO, and the window closes.
TEST_F(PhotoInputsTest, AFifoNamedAsAPhotoIsLeftOutAndHoldsNothing) {
    QDir().mkpath(root.path() + "/folder");
    PhotoFifo alone(root.path() + "/pipe.tif"), among(root.path() + "/folder/pipe.tif");
    ASSERT_TRUE(alone.Made() && among.Made());
    writePhoto(root.path() + "/folder/photo.png", 40, 30);
    auto w = openWindow();
    ASSERT_TRUE(addThroughDialog(*w, root.path() + "/pipe.tif"));
    w->Event_DropObject({fw::FolderItem::FromPath(root.path() + "/pipe.tif")});
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    EXPECT_EQ(App().PPListeFichiers->Count(), 0);
    ASSERT_TRUE(addThroughDialog(*w, root.path() + "/folder"));
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    EXPECT_EQ(App().PPListeFichiers->GetNode(1)->name, "photo.png");
    EXPECT_TRUE(messages.isEmpty() || messages.join('\n').contains("pipe.tif"))
        << messages.join('\n').toStdString();
    EXPECT_FALSE(alone.Held());
    EXPECT_FALSE(among.Held());
    closeWindow(*w);
}

// A photo replaced by a FIFO once it was added (an editor's rename over it): its panel, its
// metadata, its preview, its export and its batch each end at once without it, and nothing
// waits on it.
TEST_F(PhotoInputsTest, APhotoReplacedByAFifoOnceAddedIsReadByNoRoad) {
    const QString photo = writePhoto(root.path() + "/photos/photo.jpg", 60, 40);
    auto w = openWindow();
    ASSERT_TRUE(addThroughDialog(*w, root.path() + "/photos"));
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    PhotoFifo fifo(root.path() + "/pipe");
    ASSERT_TRUE(fifo.Made() && fifo.MoveOver(photo));

    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PageInfos);
    w->MRedess();
    EXPECT_EQ(w->LibSizePhoto->Text(), "") << "no size read";
    w->BtnInfoGene_Action();
    EXPECT_FALSE(WinInfoGene::Existing()) << "no metadata read";
    EXPECT_TRUE(previewOf(*w, 1).isNull());
    fw::testing::SetModalHandler(
        [&](fw::testing::ModalInfo& info) { info.Choose(root.path() + "/export.jpg"); });
    w->Do_Export();
    ASSERT_TRUE(previewMade(*w));
    EXPECT_FALSE(QFile::exists(root.path() + "/export.jpg"));
    EXPECT_FALSE(sent(1));
    EXPECT_FALSE(fifo.Held());
    closeWindow(*w);
}

// A FIFO renamed over a large TIFF while it is decoded, its strips about to be decoded ahead on
// threads that read the file again: the adding ends (the photo shown as it was, or refused by
// name), nothing waits on the FIFO, and the window closes.
TEST_F(PhotoInputsTest, AFifoRenamedOverALargeTiffWhileItIsDecodedHoldsNothing) {
    TiffGate& gate = TiffGate::Installed();
    const TiffGate::OpenAtExit opened;
    const QString path = root.write("scan.tif", quadrantTiff({4000, 3000})); // 36 MB of samples
    PhotoFifo fifo(root.path() + "/pipe");
    ASSERT_TRUE(fifo.Made());
    auto w = openWindow();
    gate.Hold();
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) { info.Choose(path); });
    w->Do_AjouteFile();
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 1; }));
    ASSERT_TRUE(fifo.MoveOver(path));
    gate.Release();
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }, 120000)); // a large decoding, maybe on one core
    if (App().PPListeFichiers->Count() == 1) {
        const fw::FolderItemPtr thumbnail = App().PPListeFichiers->GetNode(1)->NodeMinia;
        ASSERT_TRUE(thumbnail);
        EXPECT_TRUE(showsQuadrantsUpright(QImage(thumbnail->NativePath())));
    } else {
        EXPECT_EQ(messages,
                  QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                              "ajoutés :\nscan.tif"});
    }
    EXPECT_FALSE(fifo.Held());
    closeWindow(*w);
}

// Headers at the extremes of their fields, of every format, added as a folder: each refused by
// name, listed as too large (neither previewed nor sent), or, claiming a picture that opens,
// listed, previewed and sent at its size, or refused by name once its pixels are found missing.
TEST_F(PhotoInputsTest, HeadersAtTheExtremesOfTheirFieldsAreListedAsTooLargeOrRefusedByName) {
    const std::vector<ExtremeHeader> headers = extremeHeaders();
    for (const ExtremeHeader& header : headers)
        root.write("headers/" + header.name, header.bytes);
    auto w = openWindow();
    ASSERT_TRUE(addThroughDialog(*w, root.path() + "/headers"));
    ASSERT_LE(messages.size(), 1);
    const QStringList refused = messages.value(0).split('\n').mid(1);
    for (const ExtremeHeader& header : headers) {
        SCOPED_TRACE(header.name.toStdString());
        const int index = App().PPListeFichiers->FindByName(header.name);
        EXPECT_NE(index > 0, refused.contains(header.name));
        if (header.verdict == HeaderVerdict::Refused) EXPECT_LT(index, 1);
        if (header.verdict == HeaderVerdict::TooLarge) ASSERT_GT(index, 0);
        if (index < 1) continue;
        w->ListeIndexSelect = index;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        const QString size = QString("%1x%2").arg(header.size.width()).arg(header.size.height());
        if (header.verdict == HeaderVerdict::TooLarge) {
            EXPECT_EQ(w->LibSizePhoto->Text(), size + " (trop grande pour être ouverte)");
            EXPECT_FALSE(App().PPListeFichiers->GetNode(index)->NodeMinia);
            EXPECT_TRUE(previewOf(*w, index).isNull());
            EXPECT_FALSE(sent(index));
        } else {
            EXPECT_EQ(w->LibSizePhoto->Text(), size);
            EXPECT_EQ(previewOf(*w, index).size(), header.size);
            // Its web photo at its own size, a JPEG, holds no side beyond JPEG's 65,500 pixels.
            EXPECT_EQ(sent(index), header.size.width() <= 65500 && header.size.height() <= 65500);
        }
    }
}
