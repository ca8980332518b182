// The upload window works for the site it opened for: another site chosen in the site
// manager, from the main window's globe button, closes it at once, or once its batch has
// ended there; the main window's next "Transfert" logs in to the site chosen. Two
// galleries, A and B, that both take the same login.
#include "UploadWindowFixture.h"

#include "core/FichierPreference.h"
#include "framework/Implicit.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"
#include "sites/WGestionnaireSite.h"
#include "support/UpdateServer.h"

#include <QTimer>

namespace {

class SiteChange : public UploadWindowTest {
protected:
    std::unique_ptr<GalleryPeer> peerB = GalleryPeer::Start();
    UpdateServer updates{UpdateServer::NoNewVersion()}; // the site manager checks at every opening
    std::shared_ptr<Wimage> main;
    int albumA = 0, albumB = 0;
    // What the user does in the site manager once it shows.
    std::function<void(WGestionnaireSite&)> inTheSiteManager;

    void SetUp() override {
        UploadWindowTest::SetUp();
        ASSERT_TRUE(peerB);
        albumA = peer->addCategory("Album A");
        albumB = peerB->addCategory("Album B");
        temp.write("data/DossierVemarixMacCNT/FichierCompte",
                   ("False;Galerie A;" + peer->url() + ";admin;secret;;;0;\n" + "False;Galerie B;" +
                    peerB->url() + ";admin;secret;;;0;\n")
                       .toUtf8());
        fw::RegisterImplicit<Wimage>("Wimage");
        fw::RegisterImplicit<WXuPOST>("WXuPOST");
        fw::RegisterImplicit<WGestionnaireSite>("WGestionnaireSite");
        fw::testing::SetModalHandler(
            [this, others = fw::testing::GetModalHandler()](fw::testing::ModalInfo& info) {
                auto sites = WGestionnaireSite::Existing();
                if (sites && info.Widget == sites->widget() && inTheSiteManager)
                    inTheSiteManager(*sites);
                else
                    others(info);
            });
        App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
        App().PPRedPrefix = "TN-";
        ModulePrepPhoto::Do_InitPChildRep();
        FichierPreference::PrefClef.clear();
        FichierPreference::PrefValeur.clear();
        FichierPreference::PrefLecture();
        main = Wimage::Instance();
        chooseSite(0); // gallery A, as the site manager gives it
    }
    void TearDown() override {
        if (main) main->Close();
        UploadWindowTest::TearDown();
        App().PPListeFichiers.reset();
    }

    void addPhotos(int count) {
        for (int n = 1; n <= count; ++n)
            addPhoto(n, true);
    }
    // The globe button, the site of that row of the site manager, with `password` typed
    // over the stored one when given, and "Valider".
    void chooseSite(int row, const QString& password = {}) {
        inTheSiteManager = [row, password](WGestionnaireSite& sites) {
            sites.lb->SetListIndex(row);
            if (!password.isEmpty()) sites.ChMdp->SetText(password);
            sites.BtnValid->Push();
        };
        main->Toolbar11->Press("ToolItem1");
        inTheSiteManager = nullptr;
    }
    // The main window's "Transfert": the upload window that stays open, nil when none.
    std::shared_ptr<WXuPOST> transfer() {
        main->Toolbar11->Press("ToolItem7");
        return WXuPOST::Existing();
    }
    // Every selected photo sent into that album.
    void send(WXuPOST& w, int album) {
        w.Listbox1->SetListIndex(rowOf(w, QString::number(album)));
        w.BtnTransfertFile->Push();
    }
    // The images a gallery holds, each as "name in album".
    static QStringList images(GalleryPeer& gallery) {
        QStringList out;
        for (const QJsonValue& image : gallery.images()) {
            const QJsonObject o = image.toObject();
            QStringList albums;
            for (const QJsonValue& c : o["categories"].toArray())
                albums << QString::number(c.toInt());
            out << o["name"].toString() + " in " + albums.join(',');
        }
        out.sort();
        return out;
    }
    // What images() gives for the photos 1 to `count` in that album.
    static QStringList named(int count, int album) {
        QStringList out;
        for (int n = 1; n <= count; ++n)
            out << QString("photo%1 in %2").arg(n).arg(album);
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(SiteChange, AnotherGalleryChosenClosesTheWindowAndTheNextTransferSendsThere) {
    addPhotos(2);
    const auto onA = transfer();
    ASSERT_TRUE(onA);
    EXPECT_EQ(rows(*onA), (QStringList{"CATEGORIES", " Album A"}));

    chooseSite(0); // the same site validated again: nothing to leave
    EXPECT_EQ(WXuPOST::Existing().get(), onA.get());
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.categories.getAdminList"}));

    chooseSite(1);
    EXPECT_TRUE(onA->IsClosed());
    EXPECT_EQ(peer->methods().value(2), "pwg.session.logout");

    const auto onB = transfer();
    ASSERT_TRUE(onB);
    EXPECT_NE(onB.get(), onA.get());
    EXPECT_EQ(rows(*onB), (QStringList{"CATEGORIES", " Album B"}));
    send(*onB, albumB);
    EXPECT_EQ(images(*peerB), named(2, albumB));
    EXPECT_TRUE(images(*peer).isEmpty());
    EXPECT_EQ(peer->methods().size(), 3) << "nothing more reaches A";
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SiteChange, AWrongPasswordTypedForTheSameSiteShowsTheLoginErrorAtTheNextTransferAndSendsNothing) {
    addPhotos(1);
    const auto window = transfer();
    ASSERT_TRUE(window);

    chooseSite(0, "wrong");
    EXPECT_TRUE(window->IsClosed());
    peer->forgetRecords();
    EXPECT_EQ(transfer().get(), nullptr);
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur des paramètres de Connexion"});
    EXPECT_EQ(peer->methods(), QStringList{"pwg.session.login"});
    EXPECT_TRUE(images(*peer).isEmpty());
    EXPECT_TRUE(peerB->methods().isEmpty());
}

// The gallery drops the session just after B is chosen: the batch logs in again, to A.
TEST_F(SiteChange, AGalleryChosenWhileABatchRunsLetsItEndWhereItBeganThenTheWindowCloses) {
    constexpr int kPhotos = 15;
    addPhotos(kPhotos);
    const auto onA = transfer();
    ASSERT_TRUE(onA);

    bool chosen = false, openAfterChoosing = false;
    std::shared_ptr<WXuPOST> reachedMeanwhile;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (chosen || onA->PGExec->Value() <= 5) return;
        chosen = true;
        chooseSite(1);
        peer->expireSessions();
        openAfterChoosing = onA->IsOpen();
        reachedMeanwhile = transfer(); // refused: the window still works for A
    });
    poll.start(5);
    send(*onA, albumA);
    poll.stop();

    ASSERT_TRUE(chosen);
    EXPECT_TRUE(openAfterChoosing);
    EXPECT_EQ(reachedMeanwhile.get(), onA.get()) << "no window of B while A's batch runs";
    EXPECT_EQ(images(*peer), named(kPhotos, albumA));
    EXPECT_EQ(peer->methods().count("pwg.session.login"), 2) << "logged in again to A";
    EXPECT_TRUE(peerB->methods().isEmpty());
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    EXPECT_TRUE(waitFor([&] { return onA->IsClosed(); }));
    EXPECT_EQ(peer->methods().last(), "pwg.session.logout");

    const auto onB = transfer();
    ASSERT_TRUE(onB);
    EXPECT_EQ(rows(*onB), (QStringList{"CATEGORIES", " Album B"}));
    send(*onB, albumB);
    EXPECT_EQ(images(*peerB), named(kPhotos, albumB));
    EXPECT_EQ(images(*peer).size(), kPhotos);
}
