// Preparing one photo as a batch does: its three files in the batch's folder, the options
// that shape the web photo, the JPEG quality, names that must not leave the folder, the
// failures that stop a photo, and the hand-off to the batch's sender.
#include "PrepDoubles.h"
#include "core/App.h"
#include "framework/PopupMenu.h"
#include "framework/Sliders.h"
#include "framework/ToggleButtons.h"
#include "framework/base/Testing.h"
#include "metadata/JpegFixtures.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/PreparationSettings.h"
#include "support/BatchOfOne.h"
#include "support/CraftedJpegs.h"
#include "support/PictureFixtures.h"
#include "support/Quadrants.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTransform>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace ModulePrepPhoto;

namespace {

// The colour of a quadrant's middle matches, within what JPEG changes.
void expectQuadrants(const QImage& image, const char* what) {
    const int w = image.width(), h = image.height();
    const QPoint middles[] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int i = 0; i < 4; ++i) {
        const QRgb got = image.pixel(middles[i]);
        EXPECT_NEAR(qRed(got), qRed(kQuadrants[i / 2][i % 2]), 16) << what << " quadrant " << i;
        EXPECT_NEAR(qGreen(got), qGreen(kQuadrants[i / 2][i % 2]), 16) << what << " quadrant " << i;
        EXPECT_NEAR(qBlue(got), qBlue(kQuadrants[i / 2][i % 2]), 16) << what << " quadrant " << i;
    }
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QSize sizeOnDisk(const fw::FolderItemPtr& file) {
    return QImage(file->NativePath()).size();
}

// Every file below a folder, by path relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class PreparePhoto : public ::testing::Test {
protected:
    TempRoot root;
    std::shared_ptr<FakeOptions> options = std::make_shared<FakeOptions>();
    std::shared_ptr<FakeWatermark> watermark = std::make_shared<FakeWatermark>();
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    BatchOfOne sent; // the last photo's batch, whose folder holds its files
    QStringList messages;

    void SetUp() override {
        Do_InitPChildRep();
        ASSERT_TRUE(PChildRep && PChildRep->Directory());
        Windows& w = PrepWindows();
        w.MainWindowOptions = [this] { return options; };
        w.MainWindowWatermark = [this] { return watermark; };
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        // The thumbnail settings as the program starts with them.
        App().PPRedPrefix = "TN-";
        App().PPRedTail = "128";
        App().PPRedBtRadio = "1";
        App().PPBase_TypeSite = 1;
        // The main window's options as it opens: resize the larger side to 450, quality 95.
        options->values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
        options->texts = {{"ChTail", "450"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
        options->sliders = {{"SLQualite", 95}};
    }
    void TearDown() override {
        sent = {};
        PrepWindows() = {};
        fw::testing::SetMessageHandler(nullptr);
        App().PPRedPrefix.clear();
        App().PPRedTail = "128";
        App().PPRedBtRadio = "1";
        App().PPBase_TypeSite = 0;
    }

    fw::FolderItemPtr photo(const QString& name, const QImage& image, int quality = 90) {
        const QString path = root.path() + "/photos/" + name;
        QDir().mkpath(root.path() + "/photos");
        EXPECT_TRUE(image.save(path, "JPEG", quality));
        return fw::FolderItem::FromPath(path);
    }
    // The photo sent as a batch of its own with the options of this moment; true when it
    // was prepared whole.
    bool send(const fw::FolderItemPtr& file, const QString& name, const QString& tagIds = {},
              const QString& comment = {}, const QString& author = {}, const QString& date = {}) {
        sent = SendAsABatch(sender, file, name, tagIds, comment, author, date);
        return sent.prepared && sent.prepared->ready;
    }
    // The options and watermark of this moment, as a batch takes them, for a photo prepared
    // alone into `folder`, the gallery's sum taken.
    PreparationSettings settingsInto(const QString& folder) {
        QDir().mkpath(folder);
        PreparationSettings s = PreparationSettings::Of(*options, [this] { return watermark; });
        s.workFolder = folder;
        s.thumbnailPrefix = "TN-";
        s.sumHighResolution = true;
        return s;
    }
    // The folder the last photo was prepared in, and a file of it.
    QString work() const { return sent.Folder(); }
    fw::FolderItemPtr workFile(const QString& name) const {
        return fw::FolderItem::FromPath(work() + "/" + name);
    }
};

} // namespace

TEST_F(PreparePhoto, ThePhotoBecomesThreeFilesHandedToTheBatchsSender) {
    options->texts["ChTail"] = "800";
    const auto source = photo("DSC_1.jpg", quadrantPicture(1600, 1200));
    for (int kind : {1, 0}) {
        App().PPBase_TypeSite = kind;
        sender->calls.clear();
        ASSERT_TRUE(send(source, "Plage", "12,13", "Au bord de l'eau", "Ann", "2024-05-06"));

        EXPECT_EQ(filesBelow(work()), QStringList({"ORG_Plage.jpg", "Plage.jpg", "TN-Plage.jpg"}));
        QFile original(source->NativePath()), copy(work() + "/ORG_Plage.jpg");
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        EXPECT_EQ(bytes, copy.readAll()) << "the copy has the photo's bytes";
        for (const char* file : {"Plage.jpg", "TN-Plage.jpg"})
            EXPECT_EQ(run("exiftool", {"-s3", "-FileType", work() + "/" + file}), "JPEG") << file;
        EXPECT_EQ(sizeOnDisk(workFile("Plage.jpg")), QSize(800, 600));
        EXPECT_EQ(sizeOnDisk(workFile("TN-Plage.jpg")), QSize(128, 96));
        expectQuadrants(QImage(work() + "/Plage.jpg"), "web photo");
        expectQuadrants(QImage(work() + "/TN-Plage.jpg"), "thumbnail");

        ASSERT_EQ(sender->calls.size(), 1u) << "kind " << kind;
        const auto& call = sender->calls[0];
        EXPECT_EQ(call.highResolution->NativePath(), work() + "/ORG_Plage.jpg");
        EXPECT_EQ(call.webPhoto->NativePath(), work() + "/Plage.jpg");
        EXPECT_EQ(call.thumbnail->NativePath(), work() + "/TN-Plage.jpg");
        EXPECT_EQ(call.texts, QStringList({"Plage", "12,13", "Au bord de l'eau", "Ann", "2024-05-06"}));
        // A gallery knows photos by the sum of their copy, taken where the copy was written.
        EXPECT_EQ(call.highResolutionSum,
                  kind == 0 ? QString(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) : "")
            << "kind " << kind;
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }
}

TEST_F(PreparePhoto, TheOptionsShapeTheWebPhotoAndItsThumbnail) {
    // Frame 15 with border lines and shadow, a watermark, a quarter turn.
    options->values.insert({{"CheckCadre", true},
                            {"CheckBordure", true},
                            {"CheckOmbre", true},
                            {"CheckWatermark", true},
                            {"CheckRotation", true}});
    options->texts.insert({{"ChTailCadre", "15"}, {"ChRot", "90 degrés"}});
    watermark->mark = fw::Picture::New(20, 10);
    watermark->mark->image().fill(qRgb(0, 200, 0));
    watermark->at = QPoint(5, 5);
    ASSERT_TRUE(send(photo("p.jpg", quadrantPicture(800, 600)), "Vue"));

    // 450 less the frame and shadow: a photo of 418 x 314 (313.5 rounded) in a picture of
    // 450 x 346, turned.
    EXPECT_EQ(sizeOnDisk(workFile("Vue.jpg")), QSize(346, 450));
    EXPECT_EQ(sizeOnDisk(workFile("TN-Vue.jpg")), QSize(98, 128));
    EXPECT_EQ(watermark->placedIn, QRect(17, 15, 314, 418))
        << "placed on the photo inside the frame, after the turn (the shadow now on the left)";
    EXPECT_EQ(watermark->keptCount, 1);
    EXPECT_EQ(watermark->kept, watermark->mark);
    const QImage web(work() + "/Vue.jpg");
    const QRgb mark = web.pixel(17 + 5 + 10, 15 + 5 + 5); // drawn upright after the turn
    EXPECT_NEAR(qGreen(mark), 200, 24);
    EXPECT_LT(qRed(mark), 40);
    EXPECT_GT(qGray(web.pixel(5, 5)), 240) << "the white frame";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    // Resize off: the photo keeps its size inside the frame; no watermark picture, none drawn.
    options->values["CheckSansModif"] = false;
    options->values["CheckRotation"] = false;
    options->values["CheckOmbre"] = false;
    watermark->mark = nullptr;
    ASSERT_TRUE(send(photo("p.jpg", quadrantPicture(800, 600)), "Vue"));
    EXPECT_EQ(sizeOnDisk(workFile("Vue.jpg")), QSize(830, 630));
    EXPECT_EQ(watermark->keptCount, 2);
    EXPECT_FALSE(watermark->kept);
    EXPECT_EQ(sender->calls.size(), 2u);
}

// Turned by a slanted angle, the web picture is as large as asked on the rule's side, to the
// pixel, the photo reduced to fit its turned bounding box; the thumbnail is that picture
// reduced, and the marked copy the whole photo turned on its own bounding box.
TEST_F(PreparePhoto, ASlantedTurnGivesTheWebPictureTheSizeAskedExactly) {
    options->texts.insert({{"ChTail", "800"}, {"ChRot", "10"}});
    options->values.insert({{"CheckRotation", true}, {"CheckWatermark", true}, {"CheckWatermarkOnHD", true}});
    watermark->mark = fw::Picture::New(40, 10);
    watermark->mark->image().fill(Qt::green);
    const QString folder = root.path() + "/prepared";
    const struct {
        QSize photo, web, copy;
    } cases[] = {
        {{2560, 1600}, {800, 577}, {2799, 2021}},
        {{1920, 1280}, {800, 603}, {2114, 1594}},
        {{1600, 1200}, {800, 655}, {1785, 1460}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo.width() << "x" << c.photo.height());
        const auto source = photo("p.jpg", quadrantPicture(c.photo.width(), c.photo.height()), 70);
        ASSERT_TRUE(ModulePrepPhoto::PreparePhoto(source->NativePath(), "Vue", settingsInto(folder)).ready);
        EXPECT_EQ(QImage(folder + "/Vue.jpg").size(), c.web);
        EXPECT_EQ(QImage(folder + "/TN-Vue.jpg").size(), QSize(128, c.web.height() * 128 / 800));
        EXPECT_EQ(QImage(folder + "/ORG_Vue.jpg").size(), c.copy);
    }
}

// The thumbnail fits the size of the thumbnail settings on the side their rule names (any
// rule but the larger side's or the height's is the width's, as the settings window shows
// it); the settings the program starts with give the thumbnail made before they counted.
TEST_F(PreparePhoto, TheThumbnailFitsTheSizeSetOnTheSideSet) {
    options->values["CheckSansModif"] = false; // the web photo at the photo's size
    const struct {
        QSize photo;
        const char *size, *rule;
        QSize thumbnail;
    } cases[] = {{{1600, 1200}, "200", "1", {200, 150}}, {{1600, 1200}, "200", "2", {266, 200}},
                 {{1600, 1200}, "200", "3", {200, 150}}, {{1200, 1600}, "200", "1", {150, 200}},
                 {{1200, 1600}, "200", "3", {200, 266}}, {{1200, 1600}, "90", "7", {90, 120}},
                 {{1600, 1200}, "128", "1", {128, 96}},  {{100, 60}, "128", "2", {100, 60}}};
    for (const auto& c : cases) {
        App().PPRedTail = c.size;
        App().PPRedBtRadio = c.rule;
        const auto source = photo("t.jpg", quadrantPicture(c.photo.width(), c.photo.height()));
        ASSERT_TRUE(send(source, "Vue"));
        EXPECT_EQ(sizeOnDisk(workFile("TN-Vue.jpg")), c.thumbnail) << c.size << " on rule " << c.rule;
    }
    // The defaults, byte for byte as before: the web picture reduced into 128 by 128.
    App().PPRedTail = "128";
    App().PPRedBtRadio = "1";
    const auto source = photo("t.jpg", quadrantPicture(1000, 700));
    ASSERT_TRUE(send(source, "Vue"));
    const fw::PicturePtr web = MImageWeb(*source, *options, nullptr);
    ASSERT_TRUE(web);
    const auto expected = fw::FolderItem::FromPath(root.path() + "/expected.jpg");
    ASSERT_TRUE(MTraitImage(web, 128, true, false, false, true)->SaveAsJPEG(*expected, MQualiteJpeg(95)));
    QFile made(workFile("TN-Vue.jpg")->NativePath()), wanted(expected->NativePath());
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll() == wanted.readAll());
}

// "Copyright" with "Actif sur HD": the copy is the photo at its full size, upright, with
// the mark as large in proportion as on the web photo, a JPEG of the highest quality that
// keeps the photo's records, says it is upright and of its size, and holds no thumbnail of
// the photo as it was; its name and the gallery's sum follow it. Without "Actif sur HD"
// the copy is the photo's bytes under a name of their format.
TEST_F(PreparePhoto, AMarkedCopyIsTheFullPhotoUprightWithTheMarkInProportionAndItsRecords) {
    // Upright the photo is 1200 x 1600; its file holds it turned, with the orientation that
    // turns it back.
    const auto source = photo("p.jpg", quadrantPicture(1200, 1600).transformed(QTransform().rotate(-90)), 95);
    const QString thumbnail = photo("thumb.jpg", quadrantPicture(160, 120))->NativePath();
    ASSERT_TRUE(fixtures::exiftoolWrite(source->NativePath(),
                                        {"-Orientation#=6", "-Make=Vemarix", "-ExifImageWidth=1600",
                                         "-ExifImageHeight=1200", "-IPTC:Keywords=plage",
                                         "-ThumbnailImage<=" + thumbnail}));
    options->texts["ChTail"] = "400"; // a web photo of 300 x 400: a quarter of the photo
    options->values.insert({{"CheckWatermark", true}, {"CheckWatermarkOnHD", true}});
    const QColor green(0, 200, 0);
    watermark->mark = fw::Picture::New(40, 10);
    watermark->mark->image().fill(green);
    watermark->at = QPoint(5, 5);
    const QString folder = root.path() + "/prepared";
    const auto settings = [&] { return settingsInto(folder); };

    const PreparedPhoto prepared = ModulePrepPhoto::PreparePhoto(source->NativePath(), "Vue", settings());
    ASSERT_TRUE(prepared.ready);
    const QString copy = folder + "/ORG_Vue.jpg";
    EXPECT_EQ(prepared.files.highResolution->NativePath(), copy);
    const QImage marked(copy);
    ASSERT_EQ(marked.size(), QSize(1200, 1600));
    expectQuadrants(marked, "marked copy");
    // The web photo's 40 x 10 mark at 5, 5 is 160 x 40 in the copy.
    const auto isGreen = [&](const QImage& image, const QPoint& at) {
        const QRgb p = image.pixel(at);
        return qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 80;
    };
    EXPECT_TRUE(isGreen(QImage(folder + "/Vue.jpg"), {5 + 35, 5 + 8}));
    for (const QPoint inside : {QPoint(5 + 2, 5 + 2), QPoint(5 + 155, 5 + 35)})
        EXPECT_TRUE(isGreen(marked, inside)) << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(5 + 165, 5 + 20), QPoint(5 + 80, 5 + 45)})
        EXPECT_FALSE(isGreen(marked, outside)) << outside.x() << "," << outside.y();

    const QJsonObject tags = fixtures::exiftoolRawValues(copy);
    EXPECT_EQ(tags["IFD0:Orientation"].toInt(), 1);
    EXPECT_EQ(tags["IFD0:Make"].toString(), "Vemarix");
    EXPECT_EQ(tags["ExifIFD:ExifImageWidth"].toInt(), 1200);
    EXPECT_EQ(tags["ExifIFD:ExifImageHeight"].toInt(), 1600);
    EXPECT_EQ(tags["IPTC:Keywords"].toString(), "plage");
    EXPECT_TRUE(fixtures::exiftoolRawValues(source->NativePath()).contains("IFD1:ThumbnailImage"));
    for (const QString& key : tags.keys())
        EXPECT_FALSE(key.startsWith("IFD1:"))
            << key.toStdString() << ": the thumbnail of the photo as it was";
    EXPECT_EQ(run("gm", {"identify", "-format", "%Q", copy}), "100");
    EXPECT_EQ(prepared.files.highResolutionSum.md5, fw::MD5HexOfFile(*prepared.files.highResolution));

    {
        // Turned by a quarter turn, "Largeur Maxi" at 400 names the turned web picture's
        // width: the photo is 300 x 400 in it again, and its mark on the turned copy 160 x 40.
        options->values["RadioLargHaut"] = false;
        options->values["RadioLargeur"] = true;
        options->values["CheckRotation"] = true;
        options->texts["ChRot"] = "90";
        ASSERT_TRUE(ModulePrepPhoto::PreparePhoto(source->NativePath(), "Vue", settings()).ready);
        EXPECT_EQ(QImage(folder + "/Vue.jpg").size(), QSize(400, 300));
        const QImage turned(copy);
        ASSERT_EQ(turned.size(), QSize(1600, 1200));
        for (const QPoint inside : {QPoint(5 + 2, 5 + 2), QPoint(5 + 155, 5 + 35)})
            EXPECT_TRUE(isGreen(turned, inside)) << "turned " << inside.x() << "," << inside.y();
        for (const QPoint outside : {QPoint(5 + 165, 5 + 20), QPoint(5 + 80, 5 + 45)})
            EXPECT_FALSE(isGreen(turned, outside)) << "turned " << outside.x() << "," << outside.y();
        options->values["RadioLargHaut"] = true;
        options->values["RadioLargeur"] = false;
        options->values["CheckRotation"] = false;
    }

    // Unticked, and for a photo of another format.
    const QString pngPath = root.path() + "/photos/p.png";
    ASSERT_TRUE(quadrantPicture(64, 48).save(pngPath, "PNG"));
    const auto png = fw::FolderItem::FromPath(pngPath);
    const struct {
        fw::FolderItemPtr photo;
        bool onHD;
        const char* copy;
    } cases[] = {{source, false, "ORG_Vue.jpg"}, {png, false, "ORG_Vue.png"}, {png, true, "ORG_Vue.jpg"}};
    for (const auto& c : cases) {
        options->values["CheckWatermarkOnHD"] = c.onHD;
        const PreparedPhoto again = ModulePrepPhoto::PreparePhoto(c.photo->NativePath(), "Vue", settings());
        ASSERT_TRUE(again.ready) << c.copy;
        EXPECT_EQ(again.files.highResolution->Name(), c.copy);
        const QByteArray bytes =
            root.read(again.files.highResolution->NativePath().mid(root.path().size() + 1));
        EXPECT_EQ(bytes == root.read(c.photo->NativePath().mid(root.path().size() + 1)), !c.onHD) << c.copy;
        EXPECT_EQ(bytes.startsWith("\xff\xd8"), c.onHD || c.photo == source) << c.copy;
    }
}

// A transparent PNG goes out as the web photo shows it, on white: the marked copy too,
// whose JPEG has no transparency (its disc came out black and its band at full strength).
TEST_F(PreparePhoto, AMarkedCopyOfATransparentPngShowsItOnWhiteAsTheWebPhotoDoes) {
    const QString path = root.write("photos/clear.png", encodedPicture(transparentDisc(), "PNG"));
    options->values.insert({{"CheckWatermark", true}, {"CheckWatermarkOnHD", true}});
    watermark->mark = fw::Picture::New(40, 10);
    watermark->mark->image().fill(Qt::green);
    const QString folder = root.path() + "/prepared";
    ASSERT_TRUE(ModulePrepPhoto::PreparePhoto(path, "Vue", settingsInto(folder)).ready);
    for (const char* name : {"Vue.jpg", "ORG_Vue.jpg"}) {
        const QImage file(folder + "/" + name);
        ASSERT_EQ(file.size(), QSize(400, 300)) << name;
        const struct {
            QPoint at;
            QRgb colour;
        } places[] = {
            {{200, 120}, qRgb(255, 255, 255)}, {{200, 247}, kBandOnWhite}, {{30, 60}, qRgb(40, 90, 200)}};
        for (const auto& p : places)
            EXPECT_LE(colourDistance(file.pixel(p.at), p.colour), 9)
                << name << " " << p.at.x() << "," << p.at.y();
    }
}

// A photo whose marked copy would take more than the whole memory budget is not sent,
// though its web photo, made from an eighth of it, could be; no copy of it is left.
TEST_F(PreparePhoto, APhotoTooLargeForItsMarkedCopyIsNotSent) {
    const auto source = fw::FolderItem::FromPath(
        root.write("photos/huge.jpg",
                   craftedJpeg({.width = 11000, .height = 9000, .progressive = false, .coded = true})));
    options->values.insert({{"CheckWatermark", true}});
    watermark->mark = fw::Picture::New(40, 10);
    const QString folder = root.path() + "/prepared";
    const auto prepare = [&] {
        return ModulePrepPhoto::PreparePhoto(source->NativePath(), "Vue", settingsInto(folder));
    };
    EXPECT_TRUE(prepare().ready);

    options->values["CheckWatermarkOnHD"] = true;
    EXPECT_FALSE(prepare().ready);
    EXPECT_FALSE(QFile::exists(folder + "/ORG_Vue.jpg"));
}

TEST_F(PreparePhoto, TheWrittenQualityIsTheSlidersValue) {
    const struct {
        int slider, writer, readBack;
    } cases[] = {{100, 1023, 100}, {50, 512, 50}, {95, 972, 95}, {75, 768, 75}, {1, 10, 1}, {0, 0, 1}};
    const auto source = photo("q.jpg", quadrantPicture(640, 480));
    for (const auto& c : cases) {
        EXPECT_EQ(MQualiteJpeg(c.slider), c.writer) << c.slider;
        options->sliders["SLQualite"] = c.slider;
        ASSERT_TRUE(send(source, "Plage"));
        for (const char* file : {"Plage.jpg", "TN-Plage.jpg"})
            EXPECT_EQ(run("gm", {"identify", "-format", "%Q", work() + "/" + file}),
                      QString::number(c.readBack))
                << file << " at " << c.slider;
    }
}

TEST_F(PreparePhoto, ANameCannotLeadOutOfTheWorkFolder) {
    const auto source = photo("e.jpg", quadrantPicture(64, 48));
    const QStringList before = filesBelow(root.path());
    ASSERT_TRUE(send(source, "../escape"));
    EXPECT_EQ(filesBelow(work()), QStringList({".._escape.jpg", "ORG_.._escape.jpg", "TN-.._escape.jpg"}));
    QStringList after = filesBelow(root.path());
    after.removeIf([this](const QString& f) { return (root.path() + "/" + f).startsWith(work() + "/"); });
    EXPECT_EQ(after, before) << "nothing written beside the photo's folder";
    ASSERT_EQ(sender->calls.size(), 1u);
    EXPECT_EQ(sender->calls[0].texts[0], "../escape") << "the sender gets the name as typed";
    EXPECT_EQ(sender->calls[0].webPhoto->NativePath(), work() + "/.._escape.jpg");
}

TEST_F(PreparePhoto, AnEmptyPrefixKeepsTheThumbnailApartFromTheWebPhoto) {
    App().PPRedPrefix = "";
    ASSERT_TRUE(send(photo("p.jpg", quadrantPicture(800, 600)), "Plage"));
    EXPECT_EQ(filesBelow(work()), QStringList({"ORG_Plage.jpg", "Plage.jpg", "thumbs/Plage.jpg"}));
    EXPECT_EQ(sizeOnDisk(workFile("Plage.jpg")), QSize(450, 337));
    ASSERT_EQ(sender->calls.size(), 1u);
    EXPECT_EQ(sender->calls[0].thumbnail->Name(), "Plage.jpg") << "the remote name is prefix + name";
    EXPECT_EQ(sizeOnDisk(sender->calls[0].thumbnail), QSize(128, 95));
}

TEST_F(PreparePhoto, AWebPhotoThatCannotBeWrittenIsNotSentNorAnOlderOneInItsPlace) {
    // An older web photo of the same name where the photo is prepared must not stay in place
    // of the one not written.
    const QString older = PChildRep->NativePath() + "/Plage.jpg";
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly) && olderFile.write("older web photo") > 0);
    olderFile.close();
    // The photo file is small (noise at a low quality); its web photo at full size and best
    // quality is far larger, and the process may write no file that large.
    QImage noise(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 241));
    const auto source = photo("noise.jpg", noise, 20);
    options->values["CheckSansModif"] = false;
    options->sliders["SLQualite"] = 100;
    const rlim_t limit = rlim_t(source->Length() + 65536);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    const PreparedPhoto inPlace =
        ModulePrepPhoto::PreparePhoto(source->Path(), "Plage", PreparationSettings::Now());
    const bool sentWhole = send(source, "Plage");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(inPlace.ready);
    EXPECT_FALSE(QFile::exists(older)) << "the older web photo went before the write";
    EXPECT_TRUE(QFile::exists(PChildRep->NativePath() + "/TN-Plage.jpg")) << "the thumbnail was still made";
    EXPECT_FALSE(sentWhole);
    EXPECT_TRUE(sender->calls.empty());
}

TEST_F(PreparePhoto, APhotoThatCannotBePreparedIsNotSent) {
    root.write("photos/text.jpg", "not a picture");
    const struct {
        const char* what;
        fw::FolderItemPtr file;
    } cases[] = {
        {"not a picture", fw::FolderItem::FromPath(root.path() + "/photos/text.jpg")},
        {"missing", fw::FolderItem::FromPath(root.path() + "/photos/gone.jpg")},
        {"a folder", fw::FolderItem::FromPath(root.path() + "/photos")},
        {"none", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(send(c.file, "Plage")) << c.what;
        EXPECT_FALSE(workFile("Plage.jpg")->Exists()) << c.what;
    }
    EXPECT_TRUE(sender->calls.empty());
    EXPECT_TRUE(messages.isEmpty()) << "the batch names the photos it could not send";
}

TEST(WindowOptionControls, ReadTheControlsOfAWindowByName) {
    auto window = OpenTestWindow([](TestWindow& t) {
        t.controls = [](TestWindow& t) {
            t.Add<fw::CheckBox>("CheckCadre");
            t.Add<fw::RadioButton>("RadioLargHaut");
            t.Add<fw::RadioButton>("RadioHauteur");
            t.Add<fw::ComboBox>("ChTail")->AddRows({"450", "800"});
            t.Add<fw::Slider>("SLQualite");
        };
    });
    window->control<fw::CheckBox>("CheckCadre")->SetValue(true);
    window->control<fw::RadioButton>("RadioHauteur")->SetValue(true);
    window->control<fw::ComboBox>("ChTail")->SetText("700 px");
    window->control<fw::Slider>("SLQualite")->SetMaximum(100);
    window->control<fw::Slider>("SLQualite")->SetValue(42);
    WindowOptionControls options(window);
    EXPECT_TRUE(options.Value("CheckCadre"));
    EXPECT_TRUE(options.Value("RadioHauteur"));
    EXPECT_FALSE(options.Value("RadioLargHaut"));
    EXPECT_EQ(options.Text("ChTail"), "700 px");
    EXPECT_EQ(options.SliderValue("SLQualite"), 42);
    EXPECT_FALSE(options.Value("CheckOmbre")) << "missing";
    EXPECT_EQ(options.Text("CheckCadre"), "") << "not a combo box";
    EXPECT_EQ(options.SliderValue("ChTail"), 0) << "not a slider";
    window->Close();
}
