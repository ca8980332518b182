// The photos of a batch prepared on the work queue: the same files as the preparation of
// one photo at a time, handed back in the batch's order, each photo's files apart from any
// other's whatever the names, in a folder of the batch's own that goes with its last
// holder, a photo that cannot be prepared reported without a message, and a cancel that
// stops the photos still waiting.
#include "PrepDoubles.h"
#include "core/App.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/PhotoPipeline.h"
#include "support/EventWait.h"
#include "support/FileSnapshot.h"
#include "support/TempRoot.h"
#include "support/TiffGate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <filesystem>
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
    QStringList messages;

    void SetUp() override {
        Do_InitPChildRep();
        ASSERT_TRUE(PChildRep && PChildRep->Directory());
        Windows& w = PrepWindows();
        w.MainWindowOptions = [this] { return options; };
        w.MainWindowWatermark = [this] { return watermark; };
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

    // The three files of a photo prepared alone, on this thread, into the work folder.
    std::array<QByteArray, 3> alone(const QString& path, const QString& name) {
        const PreparedPhoto one = ModulePrepPhoto::PreparePhoto(path, name, PreparationSettings::Now());
        EXPECT_TRUE(one.ready);
        return {bytesOf(one.files.highResolution), bytesOf(one.files.webPhoto), bytesOf(one.files.thumbnail)};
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

// Photos of one name, and photos named as another's copy or thumbnail ("ORG_Plage",
// "TN-Plage"), prepared at once: each keeps its own three files under the names it gives
// them.
TEST_F(PhotoPipelineTest, EveryPhotoKeepsItsOwnFilesUnderItsNamesWhateverTheOthersAreCalled) {
    const std::vector<PhotoPipeline::Photo> photos = {
        {photo("a.jpg", 1), "Plage"},         {photo("b.jpg", 2), "plage.JPG "},
        {photo("c.jpg", 3), " Plage"},        {photo("d.jpg", 4), "TN-Plage"},
        {photo("e.jpg", 5), "ORG_Plage.jpg"}, {photo("f.jpg", 6), "TN-TN-Plage"}};
    const QStringList webNames = {"Plage.jpg",    "plage.JPG",     "Plage.jpg",
                                  "TN-Plage.jpg", "ORG_Plage.jpg", "TN-TN-Plage.jpg"};
    PhotoPipeline pipeline(photos, PreparationSettings::Now());
    QSet<QString> paths;
    for (int i = 0; i < pipeline.Count(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<PreparedPhoto> got = pipeline.Take(i);
        ASSERT_TRUE(got && got->ready);
        const PreparedFiles& files = got->files;
        EXPECT_EQ(files.webPhoto->Name(), webNames[i]);
        EXPECT_EQ(files.highResolution->Name(), "ORG_" + webNames[i]);
        EXPECT_EQ(files.thumbnail->Name(), "TN-" + webNames[i]);
        QFile original(photos[size_t(i)].path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytesOf(files.highResolution), original.readAll());
        paths << files.highResolution->NativePath() << files.webPhoto->NativePath()
              << files.thumbnail->NativePath();
    }
    EXPECT_EQ(paths.size(), 3 * pipeline.Count()) << "no two files share a path";
}

// Two batches of the same photos: each prepares into a folder of its own in the work
// folder, which stays while a holder needs its files and goes with the last of them.
TEST_F(PhotoPipelineTest, EachBatchPreparesIntoAFolderOfItsOwnThatGoesWithItsLastHolder) {
    const std::vector<PhotoPipeline::Photo> photos = {{photo("a.jpg", 1), "Plage"}};
    auto first = std::make_unique<PhotoPipeline>(photos, PreparationSettings::Now());
    PhotoPipeline second(photos, PreparationSettings::Now());
    const std::optional<PreparedPhoto> a = first->Take(0), b = second.Take(0);
    ASSERT_TRUE(a && a->ready && b && b->ready);
    EXPECT_NE(a->files.webPhoto->NativePath(), b->files.webPhoto->NativePath());
    std::shared_ptr<BatchFolder> held = first->Folder();
    ASSERT_TRUE(held);
    EXPECT_NE(held->Path(), second.Folder()->Path());
    EXPECT_TRUE(QDir(PChildRep->NativePath()).exists(held->NativePath())) << "in the work folder";

    // Its sender still reads the files once the pipeline is gone.
    first.reset();
    EXPECT_TRUE(a->files.webPhoto->Exists());
    const QString folder = held->NativePath();
    held.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(b->files.webPhoto->Exists()) << "the other batch's stay";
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
    // Gone, and the preparations that were running ended: nothing else holds its folder.
    const std::shared_ptr<BatchFolder> folder = pipeline->Folder();
    pipeline.reset();
    ASSERT_TRUE(waitFor([&] { return folder.use_count() == 1; }));
    int prepared = 0;
    for (QDirIterator it(folder->NativePath(), {"N*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++prepared;
    EXPECT_LT(prepared, 60) << "the photos waiting were never prepared";
    EXPECT_GE(prepared, taken);
}

// A small photo in a wide frame decodes in a few megabytes but its framed, turned and
// written pictures take tens: it waits until the budget holds them all, so that photos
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
    EXPECT_EQ(web.size(), QSize(2280, 2209)) << "framed (1742 x 1502), then turned by 33 degrees";
}

// A batch stopped while a photo of it is being prepared: the preparation ends on its own
// later, and writes nothing another batch of the same photo reads; once the program's end
// removed the work folder, it makes nothing of it again. It leaves nothing behind.
TEST_F(PhotoPipelineTest,
       APreparationEndingAfterItsBatchWasReleasedWritesNothingAnotherReadsAndLeavesNothing) {
    TiffGate& gate = TiffGate::Installed();
    const TiffGate::OpenAtExit opened;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    const QString scan = root.path() + "/photos/scan.tif";
    ASSERT_TRUE(QDir().mkpath(root.path() + "/photos") && picture.save(scan, "TIFF"));
    const std::vector<PhotoPipeline::Photo> photos = {{scan, "Vue"}};
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "the work folder removed" : "the next batch");
        gate.Hold(0, 1);
        auto stopped = std::make_unique<PhotoPipeline>(photos, PreparationSettings::Now());
        ASSERT_TRUE(waitPolled([&] { return gate.Held() == 1; }));
        const std::weak_ptr<BatchFolder> stoppedFolder = stopped->Folder();
        const std::filesystem::path stoppedPath = stopped->Folder()->Path();
        stopped.reset();

        std::optional<PhotoPipeline> next;
        std::vector<FileSnapshot> sent;
        if (quitting) {
            RemoveWorkFolder();
        } else {
            options->values["CheckCadre"] = false; // the next batch's web photo differs
            next.emplace(photos, PreparationSettings::Now());
            const std::optional<PreparedPhoto> got = next->Take(0);
            ASSERT_TRUE(got && got->ready);
            for (const auto& file : {got->files.highResolution, got->files.webPhoto, got->files.thumbnail})
                sent.emplace_back(file);
        }
        gate.Release();
        // Its last holder may be the preparation's own thread, which removes it there.
        ASSERT_TRUE(
            waitPolled([&] { return stoppedFolder.expired() && !std::filesystem::exists(stoppedPath); }));
        for (const FileSnapshot& file : sent)
            EXPECT_EQ(bytesOf(file.file), file.bytes) << file.file->Name().toStdString();
        next.reset();
        if (quitting)
            EXPECT_FALSE(PChildRep->Exists());
        else
            EXPECT_TRUE(QDir(PChildRep->NativePath())
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}
