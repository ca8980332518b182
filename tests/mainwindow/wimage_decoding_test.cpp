// Photos as users' files come: camera portraits with an orientation tag, TIFF and PICT
// files, PSD files, names in an older encoding and two-colour pictures, from adding to the
// web photo.
#include "AddingPhotos.h"
#include "MainWindowFixture.h"
#include "PreviewWait.h"

#include "framework/base/ThreadSanitizer.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "mainwindow/ClChampImage.h"
#include "metadata/JpegFixtures.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/AllowedNothing.h"
#include "support/BatchOfOne.h"
#include "support/CoefficientJpegs.h"
#include "support/ColourProfiles.h"
#include "support/CraftedJpegs.h"
#include "support/DamagedJpegs.h"
#include "support/EmbeddedJpegFiles.h"
#include "support/EncodedTiffs.h"
#include "support/ExtremeHeaders.h"
#include "support/GifFiles.h"
#include "support/HostileFiles.h"
#include "support/JpegSegments.h"
#include "support/LibjpegTools.h"
#include "support/ManyStripTiffs.h"
#include "support/PictFiles.h"
#include "support/PictureFixtures.h"
#include "support/PngFiles.h"
#include "support/TiffFixtures.h"
#include "support/TiffGate.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtEndian>
#include <filesystem>
#include <fstream>
#include <thread>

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
struct CopySender : ModulePrepPhoto::PhotoSender {
    QList<fw::FolderItemPtr> webPhotos, copies;
    void SendPhoto(const fw::FolderItemPtr& copy, const fw::FolderItemPtr& web, const fw::FolderItemPtr&,
                   const QString&, const QString&, const QString&, const QString&, const QString&,
                   const fw::FileSum&) override {
        webPhotos << web;
        copies << copy;
    }
};

} // namespace

class DecodingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        App().PPRedPrefix = "TN-";
    }
    void TearDown() override {
        sent = {};
        ModulePrepPhoto::PrepWindows() = {};
        MainWindowTest::TearDown();
    }
    std::shared_ptr<Wimage> openWithSender() {
        auto w = open();
        auto& windows = ModulePrepPhoto::PrepWindows();
        windows.MainWindowOptions = [w] {
            return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w);
        };
        w->CheckSansModif->SetValue(false); // the web photo at the photo's own size
        return w;
    }
    // Adds the file or folder through the open dialogs, as the user does.
    void add(Wimage& w, const QString& path) { ASSERT_TRUE(addThroughDialog(w, path)); }
    // Prepares photo `index` as the transfer does and gives its web photo; its files stay
    // until the next photo is prepared.
    QImage webPhotoOf(int index) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(index);
        const int before = int(sender->webPhotos.size());
        sent = SendAsABatch(sender, photo->NodeFolder, photo->NewName);
        return int(sender->webPhotos.size()) > before ? imageOf(sender->webPhotos.last()) : QImage();
    }
    std::shared_ptr<CopySender> sender = std::make_shared<CopySender>();
    BatchOfOne sent; // the last photo's batch, whose folder holds its files
};

TEST_F(DecodingTest, CameraPortraitsAreUprightEverywhereButTheirByteCopy) {
    // A 200 x 300 portrait as the camera stores it for each tag: on its side for 6 and 8,
    // upside down for 3.
    const QImage portrait = quadrantPicture(200, 300);
    const struct { int tag, storedTurn; } cases[] = {{6, 270}, {3, 180}, {8, 90}};
    for (const auto& c : cases) {
        const QString path =
            root.write(QString("camera/IMG_%1.jpg").arg(c.tag),
                       encodedPicture(portrait.transformed(QTransform().rotate(c.storedTurn)), "JPEG"));
        QStringList tags = {"-n", QString("-Orientation=%1").arg(c.tag)};
        if (c.tag == 6)
            tags << "-ExifImageWidth=300"
                 << "-ExifImageHeight=200"; // as stored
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
        ASSERT_FALSE(sender->copies.isEmpty());
        EXPECT_EQ(sender->copies.last()->Name(), "ORG_" + photo->name);
        EXPECT_EQ(bytesOf(sender->copies.last()->NativePath()), bytesOf(photo->NodeFolder->NativePath()))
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
    ASSERT_EQ(
        QProcess::execute("gm", {"convert", root.path() + "/source.png", "PICT:" + folder + "/old.pict"}), 0);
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
        std::ofstream(folder.toStdString() + "/" + name, std::ios::binary)
            << encodedPicture(quadrantPicture(120, 90), "JPEG").toStdString();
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

// A PNG of a blue ground with a transparent disc and a band of red half transparent: the
// grid shows its thumbnail as its thumbnail file does, on white; the band as red laid on
// white at half its strength.
TEST_F(DecodingTest, ATransparentPngShowsInTheGridOnWhiteAsItsThumbnailFileShowsIt) {
    const QString path = root.write("clear.png", encodedPicture(transparentDisc(), "PNG"));
    auto w = openWithSender();
    add(*w, path);
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    ASSERT_FALSE(webPhotoOf(1).isNull());
    const QImage file(sent.prepared->files.thumbnail->NativePath());
    ASSERT_EQ(file.size(), QSize(128, 96));

    // The grid's cell as it is painted; the thumbnail is what is not white above the name.
    auto* grid = static_cast<QAbstractItemView*>(w->LBLIST->widget());
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    const QImage painted = grid->viewport()->grab(QRect(cell.topLeft(), QSize(cell.width(), 140))).toImage();
    QRect drawn;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (colourDistance(painted.pixel(x, y), qRgb(255, 255, 255)) > 6) drawn |= QRect(x, y, 1, 1);
    // A cell narrower than the thumbnail and its margin cuts its first column off.
    ASSERT_EQ(drawn.height(), file.height());
    ASSERT_GE(drawn.width(), file.width() - 2);
    const int cut = drawn.left() == 0 ? file.width() - drawn.width() : 0;
    const QImage shown = painted.copy(drawn).convertToFormat(QImage::Format_RGB32);
    qint64 apart = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            apart += colourDistance(shown.pixel(x, y), file.pixel(x + cut, y));
    EXPECT_LT(double(apart) / (3 * shown.width() * shown.height()), 3) << "levels apart on average";
    // The disc's middle, the band, the ground.
    const struct {
        QPoint at;
        QRgb colour;
    } places[] = {{{64, 38}, qRgb(255, 255, 255)}, {{64, 79}, kBandOnWhite}, {{10, 10}, qRgb(40, 90, 200)}};
    for (const auto& p : places) {
        EXPECT_LE(colourDistance(shown.pixel(p.at - QPoint(cut, 0)), p.colour), 9)
            << "grid " << p.at.x() << "," << p.at.y();
        EXPECT_LE(colourDistance(file.pixel(p.at), p.colour), 9) << "file " << p.at.x() << "," << p.at.y();
    }
}

// What the user meets with files named as photos whose bytes are PostScript, PDF or
// drawings: added or dropped, each is refused by name and no outside program runs.
TEST_F(DecodingTest, FilesThatAreNoPhotosAreRefusedByNameAndStartNoProgram) {
    const FakePrograms programs(root.path() + "/bin");
    QStringList names;
    for (const auto& [name, bytes] : hostileFiles()) {
        root.write(QString("hostile/") + name, bytes);
        names << name;
    }
    names.sort();
    auto w = openWithSender();
    add(*w, root.path() + "/hostile");
    EXPECT_EQ(App().PPListeFichiers->Count(), 0);
    ASSERT_EQ(messages.size(), 1);
    for (const QString& name : names)
        EXPECT_TRUE(messages[0].contains(name)) << name.toStdString();

    std::vector<fw::FolderItemPtr> dropped;
    for (const QString& name : names)
        dropped.push_back(fw::FolderItem::FromPath(root.path() + "/hostile/" + name));
    w->Event_DropObject(dropped);
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }));
    EXPECT_EQ(App().PPListeFichiers->Count(), 0);
    ASSERT_EQ(messages.size(), 2);
    for (const QString& name : names)
        EXPECT_TRUE(messages[1].contains(name)) << name.toStdString();
    EXPECT_FALSE(programs.AnyRun()) << "an outside program ran";
}

// A folder of TIFF files of every kind, some damaged, added again and again, each photo
// previewed and sent: the program never aborts, each is shown or refused by name.
TEST_F(DecodingTest, TiffsOfEveryKindAddedFiveTimesAreShownOrRefusedByName) {
    for (const TiffKind& kind : kTiffKinds)
        root.write(QString("tiffs/") + kind.name + ".tif", tiffFile(kind, 60, 40));
    const QByteArray whole = tiffFile(kTiffKinds[1], 60, 40);
    root.write("tiffs/damaged.tif", whole.left(whole.size() / 3));
    const int files = int(std::size(kTiffKinds)) + 1;
    auto w = openWithSender();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        App().PPListeFichiers->Clear();
        messages.clear();
        add(*w, root.path() + "/tiffs");
        const int listed = App().PPListeFichiers->Count();
        const int refused = messages.isEmpty() ? 0 : int(messages[0].count(".tif"));
        EXPECT_EQ(listed + refused, files) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages.join('\n').contains("damaged.tif"));
        for (int i = 1; i <= listed; ++i) {
            SCOPED_TRACE(App().PPListeFichiers->GetNode(i)->name.toStdString());
            EXPECT_TRUE(App().PPListeFichiers->GetNode(i)->NodeMinia);
            EXPECT_EQ(previewOf(*w, i).size(), QSize(60, 40));
            EXPECT_EQ(webPhotoOf(i).size(), QSize(60, 40));
        }
    }
}

// Scans of 24 megapixels stored on their side, added at once: each listed with an upright
// thumbnail, and one previewed and sent upright.
TEST_F(DecodingTest, ScansStoredOnTheirSideAddedAtOnceAreShownPreviewedAndSentUpright) {
    const int orientations[] = {6, 8, 6, 8};
    for (int i = 0; i < 4; ++i)
        root.write(QString("turned/scan%1.tif").arg(i), quadrantTiff(QSize(4000, 6000), orientations[i]));
    auto w = openWithSender();
    w->CheckSansModif->SetValue(true);
    w->ChTail->SetText("800");
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) { info.Choose(root.path() + "/turned"); });
    w->Do_AppendFolder();
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); }, 120000)); // four large decodings, maybe on one core
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(App().PPListeFichiers->Count(), 4);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(App().PPListeFichiers->GetNode(i)->name.toStdString());
        const QImage thumbnail = imageOf(App().PPListeFichiers->GetNode(i)->NodeMinia);
        EXPECT_EQ(thumbnail.size(), QSize(85, 128));
        EXPECT_TRUE(showsQuadrantsUpright(thumbnail));
    }
    // One decoding of the preview, given the time of a large one on a single core.
    w->ListeIndexSelect = 2;
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    ASSERT_TRUE(waitFor([&] { return !w->Previewing(); }, 120000));
    ASSERT_TRUE(w->PImageResult);
    const QImage preview = w->PImageResult->image(), web = webPhotoOf(2);
    EXPECT_EQ(preview.size(), QSize(533, 800));
    EXPECT_TRUE(showsQuadrantsUpright(preview));
    EXPECT_EQ(web.size(), QSize(533, 800));
    EXPECT_TRUE(showsQuadrantsUpright(web));
}

// Scans whose headers tell less than their pictures hold, as the image library reads
// them: each listed at the size of its picture, or refused by name.
TEST_F(DecodingTest, ScansWhoseHeadersUnderstateTheirSizeAreShownWholeOrRefusedByName) {
    const QSize stored(600, 400);
    const struct {
        const char* name;
        std::vector<TiffEntry> first, last;
        bool listed;
    } cases[] = {
        {"size-repeated.tif", {}, {{256, kTiffLong, 1, 2}, {257, kTiffLong, 1, 2}}, true},
        {"width-as-fraction.tif", {{256, kTiffRational, 1, 8}}, {}, false},
        {"orientation-beyond-8.tif", {{274, kTiffShort, 1, 9}}, {}, false},
    };
    for (const auto& c : cases)
        root.write(QString("crafted/") + c.name, quadrantTiff(stored, 1, c.first, c.last));
    auto w = openWithSender();
    add(*w, root.path() + "/crafted");
    ASSERT_EQ(messages.size(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = App().PPListeFichiers->FindByName(c.name);
        EXPECT_EQ(index > 0, c.listed);
        EXPECT_EQ(messages[0].contains(c.name), !c.listed) << messages[0].toStdString();
        if (index < 1) continue;
        EXPECT_TRUE(showsQuadrantsUpright(imageOf(App().PPListeFichiers->GetNode(index)->NodeMinia)));
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->ListeIndexSelect = index;
        w->MRedess();
        EXPECT_EQ(w->LibSizePhoto->Text(), "600x400");
        EXPECT_EQ(previewOf(*w, index).size(), stored);
        EXPECT_EQ(webPhotoOf(index).size(), stored);
    }
}

// Files whose headers claim pictures beyond the bound are listed by name as too large,
// with no thumbnail, no preview, and are not sent. A JPEG of several scans is held whole
// by its decoder, whatever size it is shown at: a few of its bytes claim gigabytes.
TEST_F(DecodingTest, PhotosBeyondTheBoundAreNamedTooLargeEverywhere) {
    root.write("huge/bomb.png", pngClaiming(50000, 50000));
    QByteArray pict(512, '\0');
    pict.append(
        QByteArray("\x00\x00\x00\x00\x00\x00\x75\x30\x75\x30\x00\x11\x02\xFF\x0C\x00", 16)); // 30000 x 30000
    pict.append(QByteArray(24, '\0')).append(QByteArray("\x00\xFF", 2));
    root.write("huge/frame.pict", pict);
    using S = JpegSampling;
    const struct {
        const char* name;
        CraftedJpeg jpeg;
    } jpegs[] = {
        {"progressive420.jpg", {30000, 30000, S::YCbCr420}},
        {"progressive444.jpg", {28000, 28000, S::YCbCr444}},
        {"progressive-grey.jpg", {40000, 40000, S::Grey}},
        {"progressive-cmyk.jpg", {65000, 65000, S::CMYK}},
        {"progressive-cut.jpg", {30000, 30000, S::YCbCr420, true, false, 1, true}},
        {"scan-per-colour.jpg", {30000, 30000, S::YCbCr444, false, true, 3}},
    };
    for (const auto& j : jpegs)
        root.write(QString("huge/") + j.name, craftedJpeg(j.jpeg));
    const int files = 2 + int(std::size(jpegs));
    auto w = openWithSender();
    add(*w, root.path() + "/huge");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(App().PPListeFichiers->Count(), files);
    for (int i = 1; i <= files; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        SCOPED_TRACE(photo->name.toStdString());
        EXPECT_FALSE(photo->NodeMinia);
        EXPECT_TRUE(previewOf(*w, i).isNull());
        EXPECT_TRUE(w->LibSizePhoto->Text().endsWith("(trop grande pour être ouverte)"))
            << w->LibSizePhoto->Text().toStdString();
        EXPECT_TRUE(webPhotoOf(i).isNull());
    }
    EXPECT_TRUE(sender->copies.isEmpty()) << "nothing sent";
}

// Damaged photos every viewer shows, coded with a restart marker each row, progressive or
// by arithmetic: cut short (closed with an end marker or not), the last byte of data
// missing, a restart marker swapped, dropped, zeroed or doubled, a byte of data flipped or
// zeroed, bytes between segments. Added at once, each is listed with its thumbnail and
// none is refused; one is previewed at its size.
TEST_F(DecodingTest, DamagedPhotosAreAllListedAndShown) {
    const QString source = root.write("source.ppm", ppmOf(grainyPicture(480, 320)));
    const QStringList codings[] = {
        {"-restart", "1"}, {"-progressive", "-restart", "1"}, {"-arithmetic", "-restart", "1"}};
    QList<QStringList> commands;
    for (int c = 0; c < int(std::size(codings)); ++c)
        commands << cjpegLine(source, codings[c], root.path() + QString("/coded%1.jpg").arg(c));
    ASSERT_TRUE(runEach(root.path(), commands));
    int files = 0;
    for (int c = 0; c < int(std::size(codings)); ++c) {
        const QList<DamagedJpeg> copies =
            damagedCopies(bytesOf(root.path() + QString("/coded%1.jpg").arg(c)));
        for (int d = 0; d < copies.size(); ++d, ++files)
            root.write(QString("damaged/%1-%2.jpg").arg(c).arg(d, 2, 10, QChar('0')), copies[d].bytes);
    }
    auto w = openWithSender();
    add(*w, root.path() + "/damaged");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(App().PPListeFichiers->Count(), files);
    for (int i = 1; i <= files; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        EXPECT_EQ(imageOf(photo->NodeMinia).size(), QSize(128, 85)) << photo->name.toStdString();
    }
    EXPECT_EQ(previewOf(*w, 1).size(), QSize(480, 320));
}

// A checkerboard of 8 x 8 blocks coded by arithmetic in some 128 bytes, its coder leaving
// out all the decoder makes of the zeros past them: previewed at its size as djpeg shows it.
TEST_F(DecodingTest, AnArithmeticPhotoIsPreviewedAsTheLibraryDecodesIt) {
    const QString board = root.write("board.pgm", checkerboardPgm(QSize(520, 512))),
                  jpeg = root.path() + "/photos/board.jpg";
    QDir().mkpath(root.path() + "/photos");
    ASSERT_TRUE(
        runEach(root.path(), {cjpegLine(board, {"-quality", "100", "-arithmetic", "-grayscale"}, jpeg)}));
    auto w = openWithSender();
    add(*w, root.path() + "/photos");
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    EXPECT_TRUE(sameRgb(previewOf(*w, 1), djpegPixels(jpeg, 1)));
}

// JPEGs of a few hundred bytes whose scans would hold a core as long as a huge photo, added
// at once: empty scans repeated, restart markers missing (arithmetic or Huffman coding,
// 200 or 201 scans; one arithmetic CMYK scan of 65500 a side). Those asking more work than
// a photo are listed as too large; one of more scans than allowed is refused by name, and so
// is one whose decoding goes beyond what a photo asks while it shows nothing (an arithmetic
// scan of 8000 x 8000 whose values vanish in its shift by Al); those within are shown: scans
// of a grey coded in a bit a block, a scan cut after its first rows, a progressive file cut
// after its first scan.
TEST_F(DecodingTest, JpegsAskingTheWorkOfHugePhotosAreListedAsTooLarge) {
    using S = JpegSampling;
    const struct {
        const char* name;
        CraftedJpeg jpeg;
        const char* verdict; // "refused", "too large" or "shown"
    } files[] = {
        {"a-endless.jpg", {64, 48, S::Grey, true, false, 3000}, "refused"},
        {"b-arithmetic-200.jpg", {4000, 4000, S::Grey, true, false, 200, false, false, true, 1}, "too large"},
        {"c-arithmetic-201.jpg", {4000, 4000, S::Grey, true, false, 201, false, false, true, 1}, "too large"},
        {"d-huffman-200.jpg", {4000, 4000, S::Grey, true, false, 200, false, false, false, 1}, "too large"},
        {"e-cmyk-scan.jpg", {65500, 65500, S::CMYK, false, false, 1, true, false, true, 1}, "too large"},
        {"f-empty-22000.jpg", {22000, 22000, S::Grey, true, false, 20, false, false, true}, "too large"},
        {"g-coded-21.jpg", {2000, 2000, S::Grey, true, false, 21, false, true}, "shown"},
        {"h-cut-40000.jpg", {40000, 40000, S::Grey, false, false, 1, true}, "shown"},
        {"i-cut.jpg", {600, 400, S::YCbCr420, true, false, 1, true}, "shown"},
    };
    QStringList refused;
    for (const auto& f : files) {
        root.write(QString("scans/") + f.name, craftedJpeg(f.jpeg));
        if (QString(f.verdict) == "refused") refused << f.name;
    }
    root.write("scans/a1-shifted-away.jpg", vanishingShiftJpeg(8000, 8000, false, 1));
    refused.insert(1, "a1-shifted-away.jpg");
    root.write("scans/j-photo.jpg", progressiveJpeg(quadrantPicture(300, 200)));
    auto w = openWithSender();
    add(*w, root.path() + "/scans");
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\n" +
                                    refused.join('\n')});
    ASSERT_EQ(App().PPListeFichiers->Count(), int(std::size(files)) + 2 - refused.size());
    int index = 0;
    for (const auto& f : files) {
        if (QString(f.verdict) == "refused") continue;
        SCOPED_TRACE(f.name);
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(++index);
        ASSERT_EQ(photo->name, f.name);
        w->ListeIndexSelect = index;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        const bool tooLarge = QString(f.verdict) == "too large";
        EXPECT_EQ(w->LibSizePhoto->Text().endsWith("(trop grande pour être ouverte)"), tooLarge)
            << w->LibSizePhoto->Text().toStdString();
        const QImage thumbnail = imageOf(photo->NodeMinia);
        EXPECT_EQ(thumbnail.isNull(), tooLarge);
        if (!tooLarge) EXPECT_TRUE(showsColourAt(thumbnail, {40, 40}, QColor(128, 128, 128)));
    }
    EXPECT_EQ(previewOf(*w, index).size(), QSize(600, 400));
    EXPECT_TRUE(showsQuadrantsUpright(imageOf(App().PPListeFichiers->GetNode(index + 1)->NodeMinia)));
    EXPECT_TRUE(showsQuadrantsUpright(webPhotoOf(index + 1)));
}

// Files whose JPEG data or metadata would hold a core and memory far beyond a photo's,
// added at once: a TIFF whose strip is an 8000 x 8000 JPEG coded by arithmetic of values
// that vanish in their shift, and a PICT of three such tiles, are refused by name; a TIFF
// of 10,000 pages, JPEGs of 39,000 empty IPTC datasets or of a thousand EXIF entries
// naming one 53 KB text are listed and shown, their metadata read up to its bound.
TEST_F(DecodingTest, FilesOfCostlyJpegDataOrMetadataAreRefusedByNameOrShown) {
    const QByteArray vanishing = vanishingShiftJpeg(8000, 8000, false, 4);
    root.write("costly/a-arithmetic-strip.tif", jpegStripTiff({8000, 8000}, 8000, {vanishing}));
    root.write("costly/b-three-tiles.pict", jpegTilePict({64, 64}, {vanishing, vanishing, vanishing}));
    root.write("costly/c-pages.tif", chainedPagesTiff(10000));
    root.write("costly/d-datasets.jpg", fixtures::emptyDatasetsJpeg(3));
    root.write("costly/e-entries.jpg", fixtures::sharedTextExifJpeg(1000));
    auto w = openWithSender();
    add(*w, root.path() + "/costly");
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\na-arithmetic-strip.tif\nb-three-tiles.pict"});
    ASSERT_EQ(App().PPListeFichiers->Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        SCOPED_TRACE(photo->name.toStdString());
        EXPECT_EQ(imageOf(photo->NodeMinia).size(), QSize(128, 128));
        EXPECT_EQ(previewOf(*w, i).size(), QSize(64, 64));
    }
}

// A file whose decoding takes far more than it was charged, as one whose cost a count missed
// would (allowed nothing here, not even the spare work), is refused by name once its decoding
// passes its ceiling of CPU; charged as it is, the same file is shown.
TEST_F(DecodingTest, AFileDecodingFarBeyondItsChargeIsRefusedByName) {
    // 30 progressive scans of 8000 x 8000, each coding a flat grey: over half a second of a core.
    const QByteArray scans = craftedJpeg({8000, 8000, JpegSampling::Grey, true, false, 30, false, true});
    root.write("charged/charged.jpg", scans);
    root.write("uncharged/uncharged.jpg", scans);
    auto w = openWithSender();
    add(*w, root.path() + "/charged");
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    EXPECT_EQ(imageOf(App().PPListeFichiers->GetNode(1)->NodeMinia).size(), QSize(128, 128));
    {
        const AllowedNothing nothing;
        add(*w, root.path() + "/uncharged");
    }
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\nuncharged.jpg"});
    EXPECT_EQ(App().PPListeFichiers->Count(), 1);
}

// A grey JPEG whose profile's shadows are steep (gamma 1.0) is decoded at its full size to
// be reduced in 16 bits, and charged its pixels for it: at 24000 x 24000 (9 million blocks,
// 576 million pixels) beyond the work a photo may ask, it is refused by name; the same
// without its profile, decoded reduced, is shown.
TEST_F(DecodingTest, AJpegDecodedAtItsFullSizeToBeReducedIsChargedItsPixels) {
    const QByteArray flat = craftedJpeg({24000, 24000, JpegSampling::Grey, false, false, 1, false, true});
    root.write("steep/a-steep.jpg", colours::jpegWithProfile(flat, colours::grey(1.0)));
    root.write("steep/b-flat.jpg", flat);
    auto w = openWithSender();
    add(*w, root.path() + "/steep");
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\na-steep.jpg"});
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    EXPECT_EQ(imageOf(App().PPListeFichiers->GetNode(1)->NodeMinia).size(), QSize(128, 128));
}

// PNGs and GIFs whose few bytes would hold a core or memory far beyond a photo's, added at
// once beside real transparent ones: text chunks inflating to 320 MB, image data going on
// for 400 MB of zeros past the one row, codes each standing for 4,091 pixels past the one
// pixel of a frame, are shown; a screen of 16000 x 16000 around one pixel is listed as too
// large, as is a screen of 1 x 20000 a frame of 20000 x 20000 overhangs, which would be
// decoded whole; clear codes of 4 MB before a frame's one pixel, each emptying giflib's
// table, are refused by name once their decoding passes its ceiling.
TEST_F(DecodingTest, PngsAndGifsOfCostlyBytesAreShownListedAsTooLargeOrRefused) {
    // Built with ThreadSanitizer, the machine's rate the ceiling measures on its small
    // photo goes through the sanitizer's interceptors of libjpeg's calls into the C library
    // (430 to 720 ns a block, 140 with AddressSanitizer), while giflib's own loop over the
    // clear codes runs at full speed: the ceiling then lies about where this file's whole
    // decoding ends (4.5 s of a core), and that build leaves it out.
    constexpr bool kClearCodesJudged = !VEMARIX_THREAD_SANITIZER;
    root.write("costly/a-text.png", pngOfTextChunks(40, 7'990'000));
    root.write("costly/b-zeros.png", pngOfTrailingZeros(400LL << 20));
    root.write("costly/c-codes.gif", kwkwkGif(64 * 1024));
    root.write("costly/d-screen.gif", screenGif({16000, 16000}));
    if (kClearCodesJudged) root.write("costly/e-clear-codes.gif", clearCodesGif(4 << 20));
    root.write("costly/h-overhanging.gif", screenGif({1, 20000}, {20000, 20000}, true));
    QImage transparent = quadrantPicture(64, 48).convertToFormat(QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    const QString png = root.write("source.png", encodedPicture(transparent, "PNG"));
    ASSERT_EQ(QProcess::execute("gm", {"convert", png, root.path() + "/costly/f-transparent.png"}), 0);
    ASSERT_EQ(QProcess::execute("gm", {"convert", png, root.path() + "/costly/g-transparent.gif"}), 0);
    auto w = openWithSender();
    add(*w, root.path() + "/costly");
    EXPECT_EQ(messages, kClearCodesJudged
                            ? QStringList{"Ces fichiers ne peuvent pas être lus comme des images "
                                          "et ne sont pas ajoutés :\ne-clear-codes.gif"}
                            : QStringList{});
    ASSERT_EQ(App().PPListeFichiers->Count(), 7);
    for (int i = 1; i <= 7; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        SCOPED_TRACE(photo->name.toStdString());
        w->ListeIndexSelect = i;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        const bool tooLarge = photo->name == "d-screen.gif" || photo->name == "h-overhanging.gif";
        EXPECT_EQ(w->LibSizePhoto->Text().endsWith("(trop grande pour être ouverte)"), tooLarge)
            << w->LibSizePhoto->Text().toStdString();
        EXPECT_EQ(imageOf(photo->NodeMinia).isNull(), tooLarge);
    }
    EXPECT_EQ(previewOf(*w, 1).pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(previewOf(*w, 2).pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(previewOf(*w, 3).pixel(0, 0), qRgb(0, 0, 0));
    for (const int i : {5, 6})
        EXPECT_EQ(previewOf(*w, i).size(), QSize(64, 48));
}

// Files of a few bytes or a MB whose decoding would hold a core or memory far beyond a real
// photo of their size, added at once: each refused by name or listed as too large, or shown
// within a charge that stays under 400 MB on every road (the grid, the preview, a web photo,
// the photo whole for its marked copy). TIFFs of 20,000 one-row strips naming one zlib stream
// of 1 MB of empty Deflate blocks before the row: in PixarLog, in LERC deflated inside, and a
// PixarLog of 32-bit floats, which the image library reads. A TIFF of 1 x 1 whose one tile of
// 16384 x 16384, deflated, libtiff would inflate whole, and one of 100 x 100 in a tile of 512
// as editors write them. A white scan of 8500 x 8500 of a bit a pixel in Group 4 (1.4 KB). A
// BMP in RLE8 of 10500 x 10500 whose pixels end at once (1,078 bytes) and an empty PICT frame
// of 6000 x 6000 (556 bytes), whose pixels Qt's reader and the image library make whole, held
// within the bound wanted smaller (the BMP's marked copy is not made: more than 89 megapixels).
TEST_F(DecodingTest, SmallFilesAskingFarMoreThanAPhotoAreRefusedListedTooLargeOrShownWithinTheirCharge) {
    const auto padded = [](int compression, int bits) {
        return paddedCodecTiff(compression, bits, {8000, 20000}, 1'000'000);
    };
    TiffEncoding tiles512{"tiles of 512"};
    tiles512.tile = {512, 512};
    enum Verdict { Refused, TooLarge, Shown };
    const struct {
        const char* name;
        QByteArray bytes;
        Verdict verdict;
        bool markedCopy = true; // its marked copy, at its own size, held within the bound too
    } files[] = {
        {"a-pixarlog.tif", padded(COMPRESSION_PIXARLOG, 8), Refused},
        {"b-lerc.tif", padded(COMPRESSION_LERC, 8), Refused},
        {"c-pixarlog-floats.tif", padded(COMPRESSION_PIXARLOG, 32), Refused},
        {"d-tile-16384.tif", oneLargeTileTiff(16384), TooLarge},
        {"e-tiles-512.tif", encodedTiff(quadrantPicture(100, 100), tiles512), Shown},
        {"f-white-group-4.tif", whiteBilevelTiff({8500, 8500}, COMPRESSION_CCITTFAX4), Shown},
        {"g-rle8-ending-at-once.bmp", rle8BmpEndingAtOnce({10500, 10500}), Shown, false},
        {"h-empty-frame.pict", pictOf({6000, 6000}, {}), Shown, false},
    };
    QStringList refused, listed;
    for (const auto& f : files) {
        ASSERT_FALSE(f.bytes.isEmpty()) << f.name;
        root.write(QString("costly/") + f.name, f.bytes);
        (f.verdict == Refused ? refused : listed) << f.name;
    }
    auto w = openWithSender();
    add(*w, root.path() + "/costly");
    EXPECT_EQ(messages.join('\n').toStdString(),
              ("Ces fichiers ne peuvent pas être lus comme des images et ne sont pas ajoutés :\n" +
               refused.join('\n'))
                  .toStdString());
    ASSERT_EQ(App().PPListeFichiers->Count(), listed.size());
    for (int i = 1; i <= int(listed.size()); ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        SCOPED_TRACE(photo->name.toStdString());
        const auto f = std::find_if(std::begin(files), std::end(files),
                                    [&](const auto& f) { return photo->name == f.name; });
        ASSERT_NE(f, std::end(files));
        w->ListeIndexSelect = i;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        EXPECT_EQ(w->LibSizePhoto->Text().endsWith("(trop grande pour être ouverte)"), f->verdict == TooLarge)
            << w->LibSizePhoto->Text().toStdString();
        EXPECT_EQ(imageOf(photo->NodeMinia).isNull(), f->verdict == TooLarge);
        if (f->verdict == TooLarge) continue;
        const fw::Picture::Probe probe =
            fw::Picture::ProbeFile(fw::FolderItem((root.path() + "/costly/" + f->name).toStdString()));
        for (const QSize& size : {QSize(128, 128), QSize(800, 600), QSize(1600, 1200)})
            EXPECT_LT(fw::Picture::OpenCost(probe, probe.size.scaled(size, Qt::KeepAspectRatio)), 400LL << 20)
                << size.width();
        if (f->markedCopy) EXPECT_LT(fw::Picture::OpenCost(probe, probe.size), 400LL << 20);
        EXPECT_FALSE(previewOf(*w, i).isNull());
        EXPECT_FALSE(webPhotoOf(i).isNull());
    }
}

// Photos carrying megabytes of marker segments (XMP, ICC profiles, comments) as editors
// leave them, added at once: each listed with an upright thumbnail by its EXIF
// orientation, and previewed and sent upright.
TEST_F(DecodingTest, PhotosCarryingMegabytesOfMarkerSegmentsAreShownUpright) {
    const QImage upright = quadrantPicture(640, 480);
    const struct {
        int tag, storedTurn;
    } cases[] = {{1, 0}, {6, 270}, {3, 180}, {8, 90}, {6, 270}, {8, 90}, {3, 180}, {1, 0}};
    for (int i = 0; i < 8; ++i) {
        QFile out(root.path() + QString("/segments/photo%1.jpg").arg(i));
        ASSERT_TRUE(QDir().mkpath(root.path() + "/segments") && out.open(QIODevice::WriteOnly));
        const QByteArray stored =
            encodedPicture(upright.transformed(QTransform().rotate(cases[i].storedTurn)), "JPEG");
        ASSERT_TRUE(writeWithSegments(out, stored, cases[i].tag, 4 << 20));
    }
    auto w = openWithSender();
    add(*w, root.path() + "/segments");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(App().PPListeFichiers->Count(), 8);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(App().PPListeFichiers->GetNode(i)->name.toStdString());
        const QImage thumbnail = imageOf(App().PPListeFichiers->GetNode(i)->NodeMinia);
        EXPECT_EQ(thumbnail.size(), QSize(128, 96));
        EXPECT_TRUE(showsQuadrantsUpright(thumbnail));
    }
    EXPECT_TRUE(showsQuadrantsUpright(previewOf(*w, 2)));
    EXPECT_TRUE(showsQuadrantsUpright(webPhotoOf(2)));
}

// Closing the window while a photo is being decoded does not wait for the decoding.
TEST_F(DecodingTest, ClosingTheWindowDuringADecodeReturnsWithoutWaitingForIt) {
    TiffGate& gate = TiffGate::Installed();
    root.write("slow/scan.tif", tiffFile(kTiffKinds[0], 60, 40));
    auto w = openWithSender();
    gate.Hold();
    fw::testing::SetModalHandler([&](fw::testing::ModalInfo& info) { info.Choose(root.path() + "/slow"); });
    w->Do_AppendFolder();
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 1; }));
    ASSERT_TRUE(w->Adding());
    w->Close(); // would never return if it waited for the decoding held at the gate
    EXPECT_FALSE(w->Visible());
    gate.Release();
}

// The shown photo is decoded for its preview on the work queue: the window's event loop
// keeps turning meanwhile, and the preview is shown once it is made.
TEST_F(DecodingTest, TheWindowAnswersWhileThePhotoIsDecodedForItsPreview) {
    TiffGate& gate = TiffGate::Installed();
    root.write("scans/scan.tif", tiffFile(kTiffKinds[1], 60, 40)); // 16 bits
    auto w = openWithSender();
    add(*w, root.path() + "/scans");
    gate.Hold();
    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PagePreVisu); // would wait at the gate if it decoded here
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(waitPolled([&] { return turned && gate.Held() == 1; }));
    EXPECT_NE(gate.HeldThread(), std::this_thread::get_id());
    EXPECT_EQ(w->LibSizePhoto->Text(), "60x40") << "from the header";
    EXPECT_FALSE(w->PImageResult);
    EXPECT_FALSE(w->ChImage->MRecupImage());
    gate.Release();
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImageResult);
    EXPECT_EQ(w->PImageResult->image().size(), QSize(60, 40));
    ASSERT_TRUE(w->ChImage->MRecupImage());
    EXPECT_EQ(w->ChImage->MRecupImage()->image(), w->PImageResult->image());
    EXPECT_TRUE(w->BtnExport->Enabled());
}

// A photo shown while the preview of the one before is being made: its own preview is
// shown, and the one before, made after it, never is.
TEST_F(DecodingTest, APhotoShownWhileAnotherIsPreviewedShowsItsOwnPreview) {
    TiffGate& gate = TiffGate::Installed();
    root.write("mixed/a-scan.tif", tiffFile(kTiffKinds[1], 60, 40));
    writePhoto(root.path() + "/mixed/b-view.png", 50, 70);
    auto w = openWithSender();
    add(*w, root.path() + "/mixed");
    const int scan = App().PPListeFichiers->FindByName("a-scan.tif");
    const int view = App().PPListeFichiers->FindByName("b-view.png");
    ASSERT_GT(scan, 0);
    ASSERT_GT(view, 0);
    const auto click = [&](int index) {
        const int columns = w->LBLIST->ColumnCount();
        w->LBLIST_CellClick((index - 1) / columns, (index - 1) % columns, 5, 5);
    };
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    ASSERT_TRUE(previewMade(*w));
    gate.Hold(); // the scan's decoding waits
    click(scan);
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 1; }));
    EXPECT_TRUE(w->Previewing());

    click(view);
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImageResult);
    EXPECT_EQ(w->PImageResult->image().size(), QSize(50, 70));

    // The scan's decoding ends now: nothing of it is shown.
    gate.Release();
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 0; }));
    bool turned = false;
    QTimer::singleShot(50, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    EXPECT_FALSE(w->Previewing());
    ASSERT_TRUE(w->PImageResult);
    EXPECT_EQ(w->PImageResult->image().size(), QSize(50, 70));
    ASSERT_TRUE(w->ChImage->MRecupImage());
    EXPECT_EQ(w->ChImage->MRecupImage()->image().size(), QSize(50, 70));
    EXPECT_EQ(w->LibSizePhoto->Text(), "50x70");
}

// Closing the window while the shown photo is decoded for its preview does not wait for it.
TEST_F(DecodingTest, ClosingTheWindowDuringAPreviewReturnsWithoutWaitingForIt) {
    TiffGate& gate = TiffGate::Installed();
    root.write("scans/scan.tif", tiffFile(kTiffKinds[2], 60, 40)); // 16-bit CMYK
    auto w = openWithSender();
    add(*w, root.path() + "/scans");
    gate.Hold();
    w->ListeIndexSelect = 1;
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 1; }));
    w->widget()->close(); // the close box; would never return if it waited for the decoding
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(gate.Held(), 1) << "the decoding still runs, apart";
    w.reset();
    gate.Release();
    ASSERT_TRUE(waitPolled([&] { return gate.Held() == 0; }));
}

// A PNG under a Latin-1 name and a PICT are sent with copies named by their bytes' format.
TEST_F(DecodingTest, TheCopiesOfAPngUnderALatin1NameAndOfAPictAreNamedByTheirFormat) {
    const QString folder = root.path() + "/copies";
    QDir().mkpath(folder);
    std::ofstream(folder.toStdString() + "/vue\xe9.png", std::ios::binary)
        << encodedPicture(quadrantPicture(120, 90), "PNG").toStdString();
    ASSERT_TRUE(quadrantPicture(120, 90).save(root.path() + "/source.png"));
    ASSERT_EQ(
        QProcess::execute("gm", {"convert", root.path() + "/source.png", "PICT:" + folder + "/image.pict"}),
        0);
    auto w = openWithSender();
    add(*w, folder);
    ASSERT_EQ(App().PPListeFichiers->Count(), 2);
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(showsQuadrantsUpright(webPhotoOf(i)));
    ASSERT_EQ(sender->copies.size(), 2);
    EXPECT_EQ(sender->copies[0]->Name(), "ORG_image.pict");
    EXPECT_EQ(sender->copies[1]->Name(), QString::fromUtf8("ORG_vue\xc3\xa9.png"));
    std::filesystem::remove_all(folder.toStdString());
}
