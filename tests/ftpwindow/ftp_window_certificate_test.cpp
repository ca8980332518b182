// A server whose certificate does not verify (self-signed, as many small hosts have): the
// user is shown it and asked whether to trust it for that server; trusted, it is written
// down and accepted from then on without a question; another certificate for that server
// is refused with no question; refused, the login ends. Nothing of the user's goes to a
// server whose certificate was not accepted.
#include "FTPWindowFixture.h"

#include "framework/Modal.h"
#include "ftpwindow/TrustedCertificates.h"

#include <QRegularExpression>
#include <QSslCertificate>
#include <sys/stat.h>

namespace {

// The fingerprint as the question shows it.
QString fingerprintOf(const QString& pem) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pem);
    return certificates.isEmpty()
               ? QString()
               : QString::fromLatin1(certificates[0].digest(QCryptographicHash::Sha256).toHex(':')).toUpper();
}

struct CertificateTest : FTPWindowTest {
    SelfSignedCertificate first, second;
    QStringList questions; // message and explanation of each question asked
    QString answer;        // the button pressed; none: the question is cancelled

    void SetUp() override {
        FTPWindowTest::SetUp();
        ASSERT_TRUE(first.make(work, "127.0.0.1", "first"));
        ASSERT_TRUE(second.make(work, "127.0.0.1", "second"));
        fw::testing::SetModalHandler([this](fw::testing::ModalInfo& info) {
            questions << info.Message + "\n" + info.Explanation;
            if (!answer.isEmpty()) info.Press(answer);
        });
    }
    void TearDown() override {
        FTPWindowTest::TearDown();
        fw::testing::SetModalHandler(nullptr);
    }

    QString stored() const { return temp.read("data/DossierVemarixMacCNT/CertificatsFTP"); }
    static int users(const FTPPeer& peer) {
        return int(peer.commands().filter(QRegularExpression("^USER ")).size());
    }
    // The next window logs in anew, on a connection of its own.
    void closeWindow() {
        w->Close();
        listings = 0;
    }
};

class TrustOnEachServer : public CertificateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrustOnEachServer, TheCertificateIsShownAndOnceTrustedTheNextLoginAsksNothing) {
    const bool vsftpd = QString(GetParam()) == "vsftpd";
    auto peer = vsftpd ? FTPPeer::Vsftpd(root, work, false, first.certPem, first.keyPem)
                       : FTPPeer::Pyftpdlib(root, work, first.certPem, first.keyPem);
    ASSERT_TRUE(peer);
    const QString server = "127.0.0.1:" + QString::number(peer->port());
    const QString user = vsftpd ? "" : "user", password = vsftpd ? "" : "secret";
    answer = "Oui";

    open("127.0.0.1", peer->port(), password, user);
    ASSERT_TRUE(listed(0)) << questions.join(" / ").toStdString();
    ASSERT_EQ(questions.size(), 1);
    const QString fingerprint = fingerprintOf(first.certPem);
    ASSERT_EQ(fingerprint.size(), 32 * 3 - 1);
    for (const QString& line : QStringList{"Voulez vous lui faire confiance", "Serveur : " + server,
                                           "Empreinte SHA-256 : " + fingerprint, "Sujet : 127.0.0.1",
                                           "Émetteur : 127.0.0.1", "Valide du "})
        EXPECT_TRUE(questions[0].contains(line)) << line.toStdString() << "\n" << questions[0].toStdString();
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));
    EXPECT_TRUE(w->MyFTPSocket->IsSecure());
    EXPECT_TRUE(errorSheets().empty());

    // Written down for that server alone, readable by its owner only.
    EXPECT_EQ(stored(), server + "\t" + fingerprint + "\n");
    struct stat info {};
    ASSERT_EQ(
        ::stat((temp.path() + "/data/DossierVemarixMacCNT/CertificatsFTP").toLocal8Bit().constData(), &info),
        0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    closeWindow();
    questions.clear();
    answer.clear();
    open("127.0.0.1", peer->port(), password, user);
    ASSERT_TRUE(listed(0));
    EXPECT_TRUE(questions.isEmpty()) << "the trusted certificate is accepted without a question";
    EXPECT_EQ(stored(), server + "\t" + fingerprint + "\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, TrustOnEachServer, ::testing::Values("pyftpdlib", "vsftpd"));

TEST_F(CertificateTest, AnotherCertificateForATrustedServerIsRefusedWithoutAQuestion) {
    auto peer = FTPPeer::Pyftpdlib(root, work, first.certPem, first.keyPem);
    ASSERT_TRUE(peer);
    answer = "Oui";
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    const QString trusted = stored();
    closeWindow();

    ASSERT_TRUE(peer->restartWithCertificate(second.certPem, second.keyPem));
    questions.clear();
    const int usersBefore = users(*peer);
    open("127.0.0.1", peer->port());
    const QStringList shown = errorShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Erreur d'adresse FTP");
    EXPECT_TRUE(shown[1].startsWith("Le certificat de ce serveur a changé")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(fingerprintOf(second.certPem))) << "the new certificate is shown";
    const QStringList readable = readableLines(*errorSheets().front());
    for (const QString& line : shown[1].split('\n'))
        EXPECT_TRUE(readable.contains(line))
            << line.toStdString() << "\nreadable: " << readable.join(" / ").toStdString();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(users(*peer), usersBefore) << "no USER goes to a server whose certificate changed";
    EXPECT_EQ(listings, 0);
    EXPECT_EQ(stored(), trusted) << "the certificate trusted stays the one trusted";
    EXPECT_FALSE(w->BtnCreerFolder->Enabled());
}

TEST_F(CertificateTest, ACertificateNotTrustedEndsTheLoginBeforeTheUserIsSent) {
    auto peer = FTPPeer::Pyftpdlib(root, work, first.certPem, first.keyPem);
    ASSERT_TRUE(peer);
    answer = "Annuler";
    open("127.0.0.1", peer->port());
    EXPECT_EQ(errorShown(),
              (QStringList{"Erreur d'adresse FTP", "Le certificat du serveur n'a pas pu être vérifié"}));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(users(*peer), 0);
    EXPECT_TRUE(peer->commands().contains("AUTH TLS"));
    EXPECT_FALSE(QFile::exists(temp.path() + "/data/DossierVemarixMacCNT/CertificatsFTP"));
    EXPECT_TRUE(progressHidden());
}

// A server whose certificate an authority vouches for is no stranger: what the user once
// trusted for that address does not stand in its way.
TEST_F(CertificateTest, ACertificateTheAuthoritiesVouchForIsAcceptedWhateverFingerprintIsStored) {
    auto peer = tlsPeer("localhost");
    ASSERT_TRUE(peer);
    ASSERT_TRUE(TrustedCertificates::Store("localhost", peer->port(), fingerprintOf(first.certPem)));
    open("localhost", peer->port());
    ASSERT_TRUE(listed(0)) << errorShown().join(" / ").toStdString();
    EXPECT_TRUE(w->MyFTPSocket->IsSecure());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_EQ(stored(),
              "localhost:" + QString::number(peer->port()) + "\t" + fingerprintOf(first.certPem) + "\n");
}

} // namespace
