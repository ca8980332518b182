#pragma once
// The photo batch of the FTP window: a main window with its photo list, photos made for
// the case, a sender that notes what the window shows as each photo comes, and the site
// manager played by a stand-in that chooses the site the test gives it.
#include "FTPWindowFixture.h"

#include "core/FichierPreference.h"
#include "framework/Implicit.h"
#include "framework/Modal.h"
#include "framework/base/Testing.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/FileSnapshot.h"

#include <QImage>
#include <QRegularExpression>

using ModulePrepPhoto::PhotoSender;

// Hands each prepared photo on to the sender of the window that runs the batch, noting
// first what the window shows and the files it is handed.
struct WatchingSender : PhotoSender {
    std::shared_ptr<WXuFTP> window;
    QStringList seen;
    QList<FileSnapshot> handed;   // the copy, the web photo and the thumbnail of each photo
    std::function<void()> onSend; // runs before the photo is handed on
    void SendPhoto(const fw::FolderItemPtr& high, const fw::FolderItemPtr& web,
                   const fw::FolderItemPtr& thumb, const QString& name, const QString& tags,
                   const QString& comment, const QString& author, const QString& date,
                   const fw::FileSum&) override {
        handed << FileSnapshot(high) << FileSnapshot(web) << FileSnapshot(thumb);
        QString enabled;
        for (fw::PushButton* b :
             {window->BtnTransfertPict, window->BtnDelDir, window->BtnRenDir, window->BtnCreerFolder,
              window->BtnCopierSurBureau, window->BtnAutorisation})
            enabled += b->Enabled() ? "1" : "0";
        const bool waiting = window->MouseCursor() == fw::Window::WaitCursor;
        seen << window->BtnTransfertPict->Caption() + " | " + enabled + (waiting ? " | wait" : "");
        if (onSend) onSend();
        window->SendImage(high, web, thumb, name, tags, comment, author, date);
    }
};

// The site manager's chosen site stands in for the real one's validation.
struct SiteManagerStandIn : TestWindow, fw::Implicit<SiteManagerStandIn> {
    static inline std::function<void()> choose;
    SiteManagerStandIn() {
        onOpen = [](TestWindow&) {
            if (choose) choose();
        };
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
        // Each batch's photos pass the watcher on their way to the window that runs it.
        prep.BatchSender = [this](const std::shared_ptr<PhotoSender>& window) {
            sender->window = std::dynamic_pointer_cast<WXuFTP>(window);
            return sender;
        };
    }
    void TearDown() override {
        FTPWindowTest::TearDown();
        if (main) main->Close();
        if (auto left = WXuFTP::Existing()) left->Close();
        ModulePrepPhoto::PrepWindows() = {};
        App().PPBase_TypeSite = 0;
        fw::testing::SetModalHandler(nullptr);
        fw::testing::SetMessageHandler(nullptr);
    }

    // Opens the window on that server (startServer) and the folder "albums".
    bool openAlbumsOn(const FTPPeer& peer, const QString& server) {
        openOn(peer, server);
        sender->window = w;
        return listed(0) && openRow("albums");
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
        QDir().mkpath(work + "/photos");
        ASSERT_TRUE(image.save(work + "/photos/" + file, "JPEG", 90));
        addFile(file, name, selected);
    }
    // Photos of their own colours and sizes, all selected, named "Vue 1" and on.
    void addPhotos(int count) {
        for (int i = 1; i <= count; ++i)
            addPhoto(QString("p%1.jpg").arg(i), QString("Vue %1").arg(i), true,
                     QColor::fromHsv(i * 37 % 360, 200, 40 + i * 13 % 200));
    }
    // A file of work/photos in the photo list, whatever it holds.
    void addFile(const QString& file, const QString& name, bool selected) {
        const QString path = work + "/photos/" + file;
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

    // The main window's own road to the FTP window: the site manager (played by the
    // stand-in, which closes at once) and "Transfert".
    void useTheMainWindowsRoad() {
        fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {});
        fw::RegisterImplicit<WXuFTP>("WXuFTP");
        fw::RegisterImplicit<SiteManagerStandIn>("WGestionnaireSite");
    }
    // The FTP site of that server becomes the chosen one.
    static void choose(const FTPPeer& site) {
        VemarixApp& a = App();
        a.PPbase_BaseUrl = "127.0.0.1";
        a.PPBase_User = "user";
        a.PPBase_Password = "secret";
        a.PPBase_Port = QString::number(site.port());
        a.PPBase_TypeSite = 1;
    }
    // Site chosen in the site manager.
    void chooseInTheSiteManager(const FTPPeer& site) {
        SiteManagerStandIn::choose = [&] { choose(site); };
        main->Do_GestionnaireSite();
        SiteManagerStandIn::choose = nullptr;
    }
    // A second site, pyftpdlib serving siteB of the temporary folder.
    std::unique_ptr<FTPPeer> siteB() {
        QDir().mkpath(rootB());
        return FTPPeer::Pyftpdlib(rootB(), temp.path());
    }
    QString rootB() const { return temp.path() + "/siteB"; }
    // Chooses the site of that server and reaches its window by "Transfert"; nil when it
    // did not log in and list.
    std::shared_ptr<WXuFTP> transferTo(const FTPPeer& site) {
        choose(site);
        main->Do_Transfert();
        const auto window = WXuFTP::Existing();
        return ready(window) ? window : nullptr;
    }
    // Site A (the site folder) and site B served, the main window's road in use, and the
    // window of A reached by "Transfert"; nil when any of it failed.
    std::shared_ptr<WXuFTP> twoSitesOnA(std::unique_ptr<FTPPeer>& siteA, std::unique_ptr<FTPPeer>& siteB) {
        siteA = FTPPeer::Pyftpdlib(root, work);
        siteB = this->siteB();
        if (!siteA || !siteB) return nullptr;
        useTheMainWindowsRoad();
        return transferTo(*siteA);
    }
    // The window logged in, listed and idle.
    static bool ready(const std::shared_ptr<WXuFTP>& window) {
        return window && waitFor([&] { return !window->Path().isEmpty() && window->MyFTPSocket->IsIdle(); });
    }

    // The bytes of the prepared file of that name handed on last.
    QByteArray prepared(const QString& name) const {
        for (auto it = sender->handed.crbegin(); it != sender->handed.crend(); ++it)
            if (it->file && it->file->Name() == name) return it->bytes;
        return "(no file " + name.toUtf8() + " handed on)";
    }
    // Every entry below that folder of the site, hidden ones too, by its path from the
    // site's root, sorted.
    QStringList siteTree(const QString& folder) const {
        QStringList tree;
        QDirIterator it(root + "/" + folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            tree << it.next().mid(root.size() + 1);
        tree.sort();
        return tree;
    }
    // The work folder holds nothing any more.
    static bool workFolderEmpty() {
        return QDir(ModulePrepPhoto::PChildRep->NativePath())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};
