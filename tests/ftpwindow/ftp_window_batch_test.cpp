// The photo batch of the FTP window: the selected photos of the main window prepared into
// the work folder and uploaded into the remote layout, the counter on the transfer button,
// the commands held off while the photos are prepared, the failures shown once the queue
// has run, and a batch refused before anything is prepared.
#include "FTPWindowFixture.h"

#include "core/FichierPreference.h"
#include "framework/Implicit.h"
#include "framework/base/Testing.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Windows.h"

#include <QImage>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

using ModulePrepPhoto::PhotoSender;

// Hands each prepared photo on to the window's sender, noting first what the window shows.
struct WatchingSender : PhotoSender {
    std::shared_ptr<WXuFTP> window;
    QStringList seen;
    void SendPhoto(const fw::FolderItemPtr& high, const fw::FolderItemPtr& web,
                   const fw::FolderItemPtr& thumb, const QString& name, const QString& tags,
                   const QString& comment, const QString& author, const QString& date) override {
        QString enabled;
        for (fw::PushButton* b :
             {window->BtnTransfertPict, window->BtnDelDir, window->BtnRenDir, window->BtnCreerFolder,
              window->BtnCopierSurBureau, window->BtnAutorisation})
            enabled += b->Enabled() ? "1" : "0";
        const bool waiting = window->MouseCursor() == fw::Window::WaitCursor;
        seen << window->BtnTransfertPict->Caption() + " | " + enabled + (waiting ? " | wait" : "");
        window->SendImage(high, web, thumb, name, tags, comment, author, date);
    }
};

struct PhotoBatchTest : FTPWindowTest {
    std::shared_ptr<Wimage> main;
    std::shared_ptr<WatchingSender> sender = std::make_shared<WatchingSender>();
    QStringList messages;

    void SetUp() override {
        FTPWindowTest::SetUp();
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        fw::RegisterImplicit<Wimage>("Wimage");
        App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
        App().PPRedPrefix = "TN-";
        App().PPRedDossier = "thumbnail";
        App().PPBase_TypeSite = 1;
        ModulePrepPhoto::PCouleurCadre = QColor(255, 255, 255);
        ModulePrepPhoto::Do_InitPChildRep();
        FichierPreference::PrefClef.clear();
        FichierPreference::PrefValeur.clear();
        FichierPreference::PrefLecture();
        main = Wimage::Instance();
        auto& prep = ModulePrepPhoto::PrepWindows();
        prep.MainWindowOptions = [] {
            return std::make_shared<ModulePrepPhoto::WindowOptionControls>(Wimage::Instance());
        };
        prep.FTPWindow = [this] { return sender; };
    }
    void TearDown() override {
        FTPWindowTest::TearDown();
        if (main) main->Close();
        ModulePrepPhoto::PrepWindows() = {};
        App().PPBase_TypeSite = 0;
        fw::testing::SetMessageHandler(nullptr);
    }

    // Opens the window on the server and the folder "albums", where the batch goes.
    bool openAlbums(int port, const QString& user = "user", const QString& password = "secret") {
        open("127.0.0.1", port, password, user);
        sender->window = w;
        return listed(0) && openRow("albums");
    }

    // A photo file of the photo list under the name to publish.
    void addPhoto(const QString& file, const QString& name, bool selected, const QColor& colour) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = work + "/photos/" + file;
        QDir().mkpath(work + "/photos");
        ASSERT_TRUE(image.save(path, "JPEG", 90));
        auto photo = std::make_shared<MyFile_LBNode>();
        photo->Constructor(file, false);
        photo->NodeFolder = fw::FolderItem::FromPath(path);
        photo->NewName = name;
        photo->Selected = selected;
        App().PPListeFichiers->Append(photo);
    }

    // Starts the batch and waits for the listing that follows its queue.
    bool runBatch() {
        const int before = listings;
        w->BtnTransfertPict->Push();
        return listed(before);
    }

    QByteArray prepared(const QString& name) const {
        QFile file(ModulePrepPhoto::PChildRep->Child(name)->NativePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll()
                                              : QByteArray("(no work file " + name.toUtf8() + ")");
    }
};

class PhotoBatchOnEachServer : public PhotoBatchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PhotoBatchOnEachServer, SelectedPhotosLandInTheRemoteLayoutAndRefusedFoldersThatExistAreNoError) {
    const bool vsftpd = QString(GetParam()) == "vsftpd";
    ::chmod((root + "/albums").toLocal8Bit().constData(), 0777);
    auto peer = vsftpd ? FTPPeer::Vsftpd(root, work, true) : FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    addPhoto("b.jpg", "Skipped", false, Qt::green);
    addPhoto("c.jpg", " IMG_2.JPG ", true, Qt::blue);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(vsftpd ? openAlbums(peer->port(), "", "") : openAlbums(peer->port()));
    w->FileList->SetListIndex(-1);

    ASSERT_TRUE(runBatch());

    // While the photos are prepared the counter counts the selected ones, the commands are
    // held off and the pointer waits.
    EXPECT_EQ(sender->seen, (QStringList{"Transfert  1 / 2  Photos | 000000 | wait",
                                         "Transfert  2 / 2  Photos | 000000 | wait"}));
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transfert  2 / 2  Photos");
    for (const QString name : {"Plage.jpg", "IMG_2.JPG"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(temp.read("site/albums/" + name), prepared(name));
        EXPECT_EQ(temp.read("site/albums/thumbnail/TN-" + name), prepared("TN-" + name));
        EXPECT_EQ(temp.read("site/albums/pwg_high/ORG_" + name), prepared("ORG_" + name));
    }
    EXPECT_EQ(temp.read("site/albums/pwg_high/ORG_Plage.jpg"), temp.read("work/photos/a.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/albums/Skipped.jpg"));
    EXPECT_EQ(peer->commands().filter(QRegularExpression("^MKD ")),
              (QStringList{"MKD thumbnail", "MKD pwg_high", "MKD thumbnail", "MKD pwg_high"}));
    EXPECT_TRUE(errorSheets().empty()) << "the second photo's folders existed";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_EQ(names(), (QStringList{"IMG_2.JPG", "Plage.jpg", "pwg_high", "thumbnail"}));

    // Afterwards the commands are back as the selection has them, and nothing waits.
    EXPECT_TRUE(w->BtnTransfertPict->Enabled());
    EXPECT_TRUE(w->BtnCreerFolder->Enabled());
    EXPECT_FALSE(w->BtnDelDir->Enabled());
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    EXPECT_FALSE(w->PG_Progess);
    EXPECT_TRUE(progressHidden());
}

INSTANTIATE_TEST_SUITE_P(Servers, PhotoBatchOnEachServer, ::testing::Values("pyftpdlib", "vsftpd"));

TEST_F(PhotoBatchTest, RefusedUploadsAreShownInOneSheetWithEveryFailureOfTheQueue) {
    // The user may list and make folders but not store files.
    auto peer = FTPPeer::Pyftpdlib(root, work, {}, {}, "elradfm");
    ASSERT_TRUE(peer);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    addPhoto("b.jpg", "Dune", true, Qt::yellow);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbums(peer->port()));

    ASSERT_TRUE(runBatch());

    const QStringList shown = errorShown();
    ASSERT_EQ(shown.size(), 2) << shown.join(" / ").toStdString();
    EXPECT_EQ(shown[0], "Protocol Error");
    // Six refused stores, and the second photo's two folders, which took nothing.
    const QStringList lines = shown[1].split('\n');
    EXPECT_EQ(lines.size(), 8) << shown[1].toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("550 ")) << line.toStdString();
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transfert  2 / 2  Photos");
    EXPECT_TRUE(QDir(root + "/albums/thumbnail").isEmpty());
    EXPECT_FALSE(w->PG_Progess);
}

TEST_F(PhotoBatchTest, ABatchThatCannotStartSaysWhyAndPreparesNothing) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAlbums(peer->port()));
    addPhoto("a.jpg", "Plage", false, Qt::red);
    const QString caption = w->BtnTransfertPict->Caption();

    struct Case {
        const char* what;
        std::function<void()> before;
        QString message;
    };
    const Case cases[] = {
        {"no photo selected", [] {}, "Pas de fichier à traiter !"},
        {"the socket busy with a listing",
         [&] {
             App().PPListeFichiers->SelectAll();
             w->RootButton_Action();
         },
         "La connexion FTP n'est pas prête"},
        {"the connection closed", [&] { w->MyFTPSocket->Disconnect(); }, "La connexion FTP n'est pas prête"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitFor([&] { return w->MyFTPSocket->IsIdle(); }));
        c.before();
        messages.clear();
        w->BtnTransfertPict->Push();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(sender->seen.isEmpty());
        EXPECT_FALSE(ModulePrepPhoto::PChildRep->Child("ORG_Plage.jpg")->Exists());
        EXPECT_EQ(w->BtnTransfertPict->Caption(), caption);
        EXPECT_FALSE(w->PG_Progess);
        EXPECT_FALSE(w->Queue);
    }
}

} // namespace
