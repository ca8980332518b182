// Photos as users' files come: camera portraits with an orientation tag, TIFF and PICT
// files, PSD files, names in an older encoding and two-colour pictures, from adding to the
// web photo.
#include "MainWindowFixture.h"

#include "mainwindow/ClChampImage.h"
#include "metadata/JpegFixtures.h"
#include "plugins/GMPictureReader.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/PictureFixtures.h"

#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>

namespace {

QImage imageOf(const fw::FolderItemPtr& file) {
    return file ? QImage(file->NativePath()) : QImage();
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Photoshop file of 2 x 2 grey pixels: header, three empty sections, raw channels.
QByteArray psdFile() {
    QByteArray b("8BPS");
    const auto be16 = [&b](int v) { b.append(char(v >> 8)).append(char(v)); };
    const auto be32 = [&](int v) { be16(v >> 16), be16(v & 0xFFFF); };
    be16(1), b.append(6, '\0'), be16(3), be32(2), be32(2), be16(8), be16(3); // RGB, 8 bits
    be32(0), be32(0), be32(0), be16(0);
    b.append(12, char(128));
    return b;
}

// Records the photos the preparation hands over.
struct Sender : ModulePrepPhoto::PhotoSender {
    QList<fw::FolderItemPtr> webPhotos;
    void SendPhoto(const fw::FolderItemPtr&, const fw::FolderItemPtr& web, const fw::FolderItemPtr&, const QString&,
                   const QString&, const QString&, const QString&, const QString&) override {
        webPhotos << web;
    }
};

} // namespace

class DecodingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallGMPictureReader();
        App().PPRedPrefix = "TN-";
    }
    void TearDown() override {
        ModulePrepPhoto::PrepWindows() = {};
        fw::Picture::SetExtraDecoder(nullptr);
        MainWindowTest::TearDown();
    }
    std::shared_ptr<Wimage> openWithSender() {
        auto w = open();
        auto& windows = ModulePrepPhoto::PrepWindows();
        windows.MainWindowOptions = [w] { return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w); };
        windows.FTPWindow = [this] { return sender; };
        w->CheckSansModif->SetValue(false); // the web photo at the photo's own size
        return w;
    }
    // Adds the file or folder through the open dialogs, as the user does.
    void add(Wimage& w, const QString& path) {
        fw::testing::SetModalHandler([path](fw::testing::ModalInfo& info) { info.Choose(path); });
        if (QFileInfo(path).isDir())
            w.Do_AppendFolder();
        else
            w.Do_AjouteFile();
        fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {});
        ASSERT_TRUE(waitFor([&] { return !w.Adding(); })); // the thumbnails are made apart
    }
    // Shows photo `index` on the page "Pré-Visu" and gives the preview.
    QImage previewOf(Wimage& w, int index) {
        w.ListeIndexSelect = index;
        w.TabPanel1->SetValue(Wimage::PagePreVisu);
        w.MRedess();
        return w.PImageResult ? w.PImageResult->image() : QImage();
    }
    // Prepares photo `index` as the transfer does and gives its web photo.
    QImage webPhotoOf(int index) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(index);
        const int before = int(sender->webPhotos.size());
        ModulePrepPhoto::Do_TraiteFichier(photo->NodeFolder, photo->NewName, "", "", "", "");
        return int(sender->webPhotos.size()) > before ? imageOf(sender->webPhotos.last()) : QImage();
    }
    std::shared_ptr<Sender> sender = std::make_shared<Sender>();
};

TEST_F(DecodingTest, CameraPortraitsAreUprightEverywhereButTheirByteCopy) {
    // A 200 x 300 portrait as the camera stores it for each tag: on its side for 6 and 8,
    // upside down for 3.
    const QImage portrait = quadrantPicture(200, 300);
    const struct {
        int tag, storedTurn;
    } cases[] = {{6, 270}, {3, 180}, {8, 90}};
    for (const auto& c : cases) {
        const QString path = root.write(QString("camera/IMG_%1.jpg").arg(c.tag),
                                        encodedPicture(portrait.transformed(QTransform().rotate(c.storedTurn)), "JPEG"));
        QStringList tags = {"-n", QString("-Orientation=%1").arg(c.tag)};
        if (c.tag == 6) tags << "-ExifImageWidth=300" << "-ExifImageHeight=200"; // as stored
        ASSERT_TRUE(fixtures::exiftoolWrite(path, tags));
    }
    auto w = openWithSender();
    add(*w, root.path() + "/camera");
    ASSERT_EQ(App().PPListeFichiers->Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        SCOPED_TRACE(photo->name.toStdString());
        const QImage thumbnail = imageOf(photo->NodeMinia);
        EXPECT_EQ(thumbnail.size(), QSize(85, 128));
        EXPECT_TRUE(showsQuadrantsUpright(thumbnail)) << "grid thumbnail";

        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->ListeIndexSelect = i;
        w->MRedess();
        EXPECT_EQ(w->LibSizePhoto->Text(), i == 2 ? "200 pixels x 300 pixels" : "200x300")
            << "the sizes upright, from the EXIF record or the picture";

        const QImage preview = previewOf(*w, i);
        EXPECT_EQ(preview.size(), QSize(200, 300));
        EXPECT_TRUE(showsQuadrantsUpright(preview)) << "preview";

        const QString exported = root.path() + QString("/export%1.jpg").arg(i);
        fw::testing::SetModalHandler([exported](fw::testing::ModalInfo& info) { info.Choose(exported); });
        w->Do_Export();
        EXPECT_TRUE(showsQuadrantsUpright(QImage(exported))) << "export";

        const QImage web = webPhotoOf(i);
        EXPECT_EQ(web.size(), QSize(200, 300));
        EXPECT_TRUE(showsQuadrantsUpright(web)) << "web photo";
        const fw::FolderItemPtr copy = ModulePrepPhoto::PChildRep->Child("ORG_" + photo->name);
        EXPECT_EQ(bytesOf(copy->NativePath()), bytesOf(photo->NodeFolder->NativePath()))
            << "the high-resolution copy keeps the photo's bytes, tag included";
    }

    // The rotation turns the upright photo.
    w->CheckRotation->SetValue(true);
    w->ChRot->SetText("90");
    EXPECT_EQ(previewOf(*w, 1).size(), QSize(300, 200));
    EXPECT_TRUE(showsQuadrantsUpright(previewOf(*w, 1).transformed(QTransform().rotate(-90))));
}

TEST_F(DecodingTest, TiffAndPictPhotosAreShownAndSentAndAPsdIsRefusedByName) {
    const QString folder = root.path() + "/formats";
    QDir().mkpath(folder);
    ASSERT_TRUE(quadrantPicture(300, 200).save(root.path() + "/source.png"));
    ASSERT_EQ(QProcess::execute("gm", {"convert", root.path() + "/source.png", folder + "/scan.tif"}), 0);
    ASSERT_EQ(QProcess::execute("gm", {"convert", root.path() + "/source.png", "PICT:" + folder + "/old.pict"}), 0);
    root.write("formats/layers.psd", psdFile());
    auto w = openWithSender();
    add(*w, folder);

    ASSERT_EQ(App().PPListeFichiers->Count(), 2);
    EXPECT_EQ(App().PPListeFichiers->GetNode(1)->name, "old.pict");
    EXPECT_EQ(App().PPListeFichiers->GetNode(2)->name, "scan.tif");
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\nlayers.psd"});
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(App().PPListeFichiers->GetNode(i)->name.toStdString());
        const QImage thumbnail = imageOf(App().PPListeFichiers->GetNode(i)->NodeMinia);
        EXPECT_EQ(thumbnail.size(), QSize(128, 85));
        EXPECT_TRUE(showsQuadrantsUpright(thumbnail));
        const QImage preview = previewOf(*w, i);
        EXPECT_EQ(preview.size(), QSize(300, 200));
        EXPECT_TRUE(showsQuadrantsUpright(preview));
        const QImage web = webPhotoOf(i);
        EXPECT_EQ(web.size(), QSize(300, 200));
        EXPECT_TRUE(showsQuadrantsUpright(web));
    }
}

TEST_F(DecodingTest, Latin1NamedPhotosAreTwoRecordsBothPreviewedAndSent) {
    const QString folder = root.path() + "/latin1";
    QDir().mkpath(folder);
    for (const char* name : {"caf\xe9.jpg", "caf\xe8.jpg"})
        std::ofstream(folder.toStdString() + "/" + name, std::ios::binary) << encodedPicture(quadrantPicture(120, 90), "JPEG").toStdString();
    auto w = openWithSender();
    add(*w, folder);

    ASSERT_EQ(App().PPListeFichiers->Count(), 2);
    EXPECT_EQ(App().PPListeFichiers->GetNode(1)->name, QString::fromUtf8("caf\xc3\xa8.jpg"));
    EXPECT_EQ(App().PPListeFichiers->GetNode(2)->name, QString::fromUtf8("caf\xc3\xa9.jpg"));
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(imageOf(App().PPListeFichiers->GetNode(i)->NodeMinia).size(), QSize(128, 96));
        EXPECT_TRUE(showsQuadrantsUpright(previewOf(*w, i)));
        EXPECT_TRUE(showsQuadrantsUpright(webPhotoOf(i)));
    }
    ASSERT_EQ(sender->webPhotos.size(), 2);
    EXPECT_NE(sender->webPhotos[0]->NativePath(), sender->webPhotos[1]->NativePath());
    std::filesystem::remove_all(folder.toStdString()); // names the temporary folder cannot remove
}

TEST_F(DecodingTest, ATwoColourGreenBmpGetsAGreenThumbnail) {
    QImage mono(300, 200, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 170, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    const QString path = root.write("green.bmp", encodedPicture(mono, "BMP"));
    auto w = openWithSender();
    add(*w, path);
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    const QImage thumbnail = imageOf(App().PPListeFichiers->GetNode(1)->NodeMinia);
    ASSERT_EQ(thumbnail.size(), QSize(128, 85));
    for (const QPoint at : {QPoint(2, 2), QPoint(64, 42), QPoint(125, 82)})
        EXPECT_EQ(thumbnail.pixel(at), qRgb(0, 170, 0)) << at.x() << "," << at.y();
}
