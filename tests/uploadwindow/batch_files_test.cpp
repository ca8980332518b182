// The gallery gets the pictures each batch prepared: the preparations of a batch stopped by
// a gallery out of reach, which go on on their own, change nothing of what the next batch
// sends, and photos named like another photo's prepared files each send their own.
#include "UploadBatchFixture.h"

#include "support/PictureFixtures.h"
#include "support/TiffGate.h"

#include <QFileInfo>

namespace {

const QColor kFrame(250, 210, 0);

class UploadBatchFiles : public UploadBatch {
protected:
    void SetUp() override {
        UploadBatch::SetUp();
        // The preparation reads its options by name on the main window.
        ModulePrepPhoto::PrepWindows().MainWindowOptions = [this] {
            return std::make_shared<ModulePrepPhoto::WindowOptionControls>(main);
        };
        main->ChTailCadre->SetText("12");
        ModulePrepPhoto::PCouleurCadre = kFrame;
    }
    void TearDown() override {
        ModulePrepPhoto::PCouleurCadre = QColor(255, 255, 255);
        UploadBatch::TearDown();
    }
    // A selected photo of one colour, 200 x 150, in that format ("JPEG", "TIFF").
    void addFlat(const QString& file, const QString& name, const QColor& colour,
                 const char* format = "JPEG") {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(colour);
        addNode(temp.write("photos/" + file, encodedPicture(image, format)), name);
    }
    static bool framed(const QByteArray& jpeg) {
        return showsColourAt(QImage::fromData(jpeg), {2, 2}, kFrame);
    }
    static bool workFolderEmpty() {
        return QDir(ModulePrepPhoto::PChildRep->NativePath())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// The gallery cannot be reached as the fourth of five photos goes, the fifth still being
// prepared: the batch stops. The user adds a frame and sends again at once; the stopped
// batch's preparation of the fifth photo ends meanwhile. Every photo the gallery takes
// then is the second batch's, framed.
TEST_F(UploadBatchFiles, AfterAnUnreachableGalleryTheNextBatchSendsItsOwnPicturesNotTheStoppedOnes) {
    TiffGate& gate = TiffGate::Installed();
    const TiffGate::OpenAtExit opened;
    const QColor colours[] = {{30, 60, 120}, {120, 40, 40}, {30, 100, 50}, {90, 30, 110}, {40, 40, 40}};
    for (int n = 1; n <= 4; ++n)
        addFlat(QString("DSC_%1.jpg").arg(n), QString("photo%1").arg(n), colours[n - 1]);
    addFlat("DSC_5.tif", "photo5", colours[4], "TIFF"); // its decoding can be held
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // libcurl sends a request again once when a connection it reused drops it: reset twice.
    peer->misbehave("reset", "pwg.images.exist", 2,
                    {{"fields", QJsonObject{{"md5sum_list", md5Hex(temp.read("photos/DSC_4.jpg"))}}}});
    gate.Hold(0, 1);
    sender->before = [&](int photo) {
        if (photo == 4)
            EXPECT_TRUE(waitPolled([&] { return gate.Held() == 1; })) << "the fifth is being prepared";
    };
    w->BtnTransfertFile->Push();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Module HTTP / Erreur de Réception N°:")) << errors[0].toStdString();
    EXPECT_EQ(messages, QStringList{"Photos non transférées : DSC_4.jpg, DSC_5.tif"});
    ASSERT_EQ(peer->images().size(), 3);
    EXPECT_EQ(gate.Held(), 1) << "its preparation goes on";

    // As the new batch hands on its fifth photo, the stopped one's preparation of it goes
    // on to its end: it spoils the files just handed on, or it writes nothing this batch
    // reads and its files go.
    main->CheckCadre->SetValue(true);
    const QString stopped = QFileInfo(sender->sent[0].web.file->NativePath()).absolutePath();
    messages.clear();
    errors.clear();
    sender->before = [&](int photo) {
        if (photo != 4 + 5) return;
        gate.Release();
        const fw::FolderItemPtr web = sender->sent.last().web.file;
        EXPECT_TRUE(waitPolled([&] { return !framed(FileSnapshot(web).bytes) || !QFileInfo::exists(stopped); }));
    };
    w->BtnTransfertFile->Push();

    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    EXPECT_TRUE(errors.isEmpty());
    // The first three the gallery held already: only their details go.
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 5);
    for (int i = 3; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const Sent& sent = sender->sent[4 + i];
        const QJsonObject chunks = images[i].toObject()["chunk_md5"].toObject();
        EXPECT_TRUE(framed(sent.web.bytes));
        EXPECT_TRUE(framed(sent.thumb.bytes));
        EXPECT_EQ(chunks["file"].toString(), md5Hex(sent.web.bytes));
        EXPECT_EQ(chunks["thumb"].toString(), md5Hex(sent.thumb.bytes));
    }
    // The stopped batch's folder goes with its last holder, the preparation ending on its
    // own thread.
    EXPECT_TRUE(waitFor(workFolderEmpty)) << "nothing of either batch is left";
}

// Photos named "Vue", "TN-Vue" and "ORG_Vue" with the thumbnail prefix "TN-": each
// photo's web photo, thumbnail and copy reach the gallery with that photo's pixels.
TEST_F(UploadBatchFiles, PhotosNamedLikeAnotherPhotosPreparedFilesEachSendTheirOwnPictures) {
    main->CheckHighResol->SetValue(true);
    const auto& photos = kLookAlikePhotos;
    for (int i = 0; i < 3; ++i)
        addFlat(QString("p%1.jpg").arg(i), photos[i].name, photos[i].colour);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    w->BtnTransfertFile->Push();

    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(photos[i].name);
        const Sent& sent = sender->sent[i];
        const QJsonObject image = images[i].toObject();
        EXPECT_EQ(image["file"].toString(), QString(photos[i].name) + ".jpg");
        EXPECT_EQ(image["md5"].toString(), md5Hex(temp.read(QString("photos/p%1.jpg").arg(i))));
        const QJsonObject chunks = image["chunk_md5"].toObject();
        for (const auto& [file, kind] :
             {std::pair{&sent.web, "file"}, {&sent.thumb, "thumb"}, {&sent.high, "high"}}) {
            const QImage picture = QImage::fromData(file->bytes);
            EXPECT_TRUE(showsColourAt(picture, {picture.width() / 2, picture.height() / 2}, photos[i].colour))
                << kind;
            EXPECT_EQ(chunks[kind].toString(), md5Hex(file->bytes)) << kind;
        }
    }
}

} // namespace
