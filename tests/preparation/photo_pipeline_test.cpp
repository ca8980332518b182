// The photos of a batch prepared on the work queue: the same files as the preparation of
// one photo at a time, handed back in the batch's order, photos of the same name kept
// apart, a photo that cannot be prepared reported without a message, and a cancel that
// stops the photos still waiting.
#include "PrepDoubles.h"
#include "core/App.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/PhotoPipeline.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ModulePrepPhoto;

namespace {

QByteArray bytesOf(const fw::FolderItemPtr& file) {
    QFile f(file ? file->NativePath() : QString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

class PhotoPipelineTest : public ::testing::Test {
protected:
    TempRoot root;
    std::shared_ptr<FakeOptions> options = std::make_shared<FakeOptions>();
    std::shared_ptr<FakeWatermark> watermark = std::make_shared<FakeWatermark>();
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    QStringList messages;

    void SetUp() override {
        Do_InitPChildRep();
        ASSERT_TRUE(PChildRep && PChildRep->Directory());
        Windows& w = PrepWindows();
        w.MainWindowOptions = [this] { return options; };
        w.MainWindowWatermark = [this] { return watermark; };
        w.FTPWindow = [this] { return sender; };
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        App().PPRedPrefix = "TN-";
        App().PPBase_TypeSite = 1;
        // Every option that shapes the web photo at once: frame, border, shadow, a turn and
        // a watermark, in a frame colour of its own.
        options->values = {{"CheckSansModif", true}, {"RadioLargHaut", true}, {"CheckCadre", true},
                           {"CheckBordure", true},   {"CheckOmbre", true},    {"CheckRotation", true},
                           {"CheckWatermark", true}};
        options->texts = {{"ChTail", "500"}, {"ChTailCadre", "12"}, {"ChRot", "33"}};
        options->sliders = {{"SLQualite", 88}};
        PCouleurCadre = QColor(40, 90, 160);
        QImage mark(120, 30, QImage::Format_ARGB32);
        mark.fill(Qt::transparent);
        QPainter(&mark).fillRect(10, 5, 100, 20, QColor(250, 250, 0, 200));
        watermark->mark = std::make_shared<fw::Picture>(mark);
        watermark->at = {7, 9};
    }
    void TearDown() override {
        PrepWindows() = {};
        fw::testing::SetMessageHandler(nullptr);
        App().PPRedPrefix.clear();
        App().PPBase_TypeSite = 0;
        PCouleurCadre = QColor(255, 255, 255);
    }

    // A photo of its own colours, so that each photo's files differ from the others'.
    QString photo(const QString& name, int seed) {
        QImage image(900 + 40 * seed, 700, QImage::Format_RGB32);
        image.fill(QColor(20 * seed % 255, 200, 255 - 30 * seed % 255));
        QPainter(&image).fillRect(50, 50, 300, 200 + seed, QColor(255, 10 * seed % 255, 0));
        const QString path = root.path() + "/photos/" + name;
        QDir().mkpath(root.path() + "/photos");
        EXPECT_TRUE(image.save(path, "JPEG", 92));
        return path;
    }

    // The three files of a photo prepared alone, one at a time, as a batch did it before.
    std::array<QByteArray, 3> alone(const QString& path, const QString& name) {
        sender->calls.clear();
        Do_TraiteFichier(fw::FolderItem::FromPath(path), name, "", "", "", "");
        EXPECT_EQ(sender->calls.size(), 1u);
        if (sender->calls.empty()) return {};
        const auto& c = sender->calls.front();
        return {bytesOf(c.highResolution), bytesOf(c.webPhoto), bytesOf(c.thumbnail)};
    }
};

} // namespace

TEST_F(PhotoPipelineTest, PhotosComeBackInTheirOrderWithTheBytesOfTheOneAtATimePreparation) {
    std::vector<PhotoPipeline::Photo> photos;
    for (int i = 0; i < 12; ++i)
        photos.push_back({photo(QString("p%1.jpg").arg(i), i), QString("Vue %1").arg(i)});
    std::vector<std::array<QByteArray, 3>> expected;
    for (const auto& p : photos)
        expected.push_back(alone(p.path, p.name));
    QDir(PChildRep->NativePath()).removeRecursively();
    Do_InitPChildRep();

    PhotoPipeline pipeline(photos, PreparationSettings::Now());
    // The settings were taken: what changes now reaches none of the photos.
    options->texts["ChTail"] = "100";
    PCouleurCadre = Qt::red;
    for (int i = 0; i < pipeline.Count(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<PreparedPhoto> got = pipeline.Take(i);
        ASSERT_TRUE(got && got->ready);
        EXPECT_EQ(got->files.webPhoto->Name(), QString("Vue %1.jpg").arg(i));
        EXPECT_EQ(bytesOf(got->files.highResolution), expected[size_t(i)][0]);
        EXPECT_EQ(bytesOf(got->files.webPhoto), expected[size_t(i)][1]);
        EXPECT_EQ(bytesOf(got->files.thumbnail), expected[size_t(i)][2]);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PhotoPipelineTest, PhotosOfOneNameEachKeepTheirOwnFilesUnderThatName) {
    const std::vector<PhotoPipeline::Photo> photos = {
        {photo("a.jpg", 1), "Plage"}, {photo("b.jpg", 2), "plage.JPG "}, {photo("c.jpg", 3), " Plage"}};
    PhotoPipeline pipeline(photos, PreparationSettings::Now());
    std::vector<PreparedPhoto> got;
    for (int i = 0; i < 3; ++i)
        got.push_back(*pipeline.Take(i));
    EXPECT_EQ(got[0].files.webPhoto->Name(), "Plage.jpg");
    EXPECT_EQ(got[1].files.webPhoto->Name(), "plage.JPG");
    EXPECT_EQ(got[2].files.webPhoto->Name(), "Plage.jpg");
    QSet<QString> paths;
    for (const PreparedPhoto& p : got) {
        ASSERT_TRUE(p.ready);
        EXPECT_EQ(p.files.highResolution->Name(), "ORG_" + p.files.webPhoto->Name());
        EXPECT_EQ(p.files.thumbnail->Name(), "TN-" + p.files.webPhoto->Name());
        paths << p.files.webPhoto->NativePath();
    }
    EXPECT_EQ(paths.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QFile original(photos[size_t(i)].path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytesOf(got[size_t(i)].files.highResolution), original.readAll()) << i;
    }
}

TEST_F(PhotoPipelineTest, APhotoThatCannotBePreparedIsReportedWithoutAMessageAndTheOthersGoOn) {
    const QString broken = root.path() + "/photos/broken.jpg";
    QDir().mkpath(root.path() + "/photos");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    PhotoPipeline pipeline(
        {{photo("a.jpg", 1), "A"}, {broken, "B"}, {root.path() + "/none.jpg", "C"}, {photo("d.jpg", 4), "D"}},
        PreparationSettings::Now());
    std::vector<bool> ready;
    for (int i = 0; i < 4; ++i)
        ready.push_back(pipeline.Take(i)->ready);
    EXPECT_EQ(ready, (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(PhotoPipelineTest, ACancelStopsThePhotosStillWaitingAndEndsAWaitAtOnce) {
    std::vector<PhotoPipeline::Photo> photos;
    for (int i = 0; i < 60; ++i)
        photos.push_back({photo(QString("p%1.jpg").arg(i), i % 7), QString("N%1").arg(i)});
    auto pipeline = std::make_unique<PhotoPipeline>(photos, PreparationSettings::Now());
    ASSERT_TRUE(pipeline->Take(0));
    // Cancelled from the event loop while the next photo is awaited, as "Annuler" does.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { pipeline->Cancel(); }, Qt::QueuedConnection);
    int taken = 1;
    while (pipeline->Take(taken))
        ++taken;
    EXPECT_TRUE(pipeline->Cancelled());
    EXPECT_FALSE(pipeline->Take(taken + 1));
    // Gone, it has waited for the preparations that were running: none runs any more.
    pipeline.reset();
    const int prepared = int(QDir(PChildRep->NativePath()).entryList({"N*.jpg"}, QDir::Files).size());
    EXPECT_LT(prepared, 60) << "the photos waiting were never prepared";
    EXPECT_GE(prepared, taken);
}

// A small photo in a wide frame decodes in a few megabytes but its framed, turned and
// written pictures take forty: it waits until the budget holds them all, so that photos
// prepared at once never hold more memory together than the budget.
TEST_F(PhotoPipelineTest, APhotoWaitsUntilTheMemoryOfItsWholePreparationIsFree) {
    options->values["CheckSansModif"] = false; // full size
    options->texts["ChTailCadre"] = "400";
    const QString path = photo("cadre.jpg", 1);
    constexpr qint64 kMiB = 1024 * 1024;
    auto others = std::make_unique<fw::MemoryReservation>(fw::MemoryReservation::Budget - 20 * kMiB);
    PhotoPipeline pipeline({{path, "cadre"}}, PreparationSettings::Now());
    // Long enough for the photo to be prepared many times over.
    bool othersEnded = false;
    QTimer::singleShot(1500, [&] {
        othersEnded = true;
        others.reset();
    });
    const std::optional<PreparedPhoto> prepared = pipeline.Take(0);
    ASSERT_TRUE(prepared && prepared->ready);
    EXPECT_TRUE(othersEnded) << "prepared while other work held the memory its pictures take";
    const QImage web(prepared->files.webPhoto->NativePath());
    EXPECT_EQ(std::max(web.width(), web.height()), 940 + 2 * 400 + 2) << "framed, then turned";
}
