// The legacy site folders: what each site file becomes, and their removal, which never
// reaches through a link.
#include "core/PassCodage.h"
#include "sites/LegacySites.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Writes legacy files under a temporary root, reads them through LegacySites and then removes
// their folders. Each site read is flattened into one text, its fields joined by bars, so a single
// comparison covers the whole record and shows an empty field as two bars side by side. The
// removal test builds links to a file and to a folder outside, and reads the outside file again
// after each removal that meets a link.
QString record(const xq_LBNode& n) {
    return QStringList{n.name,        n.Identifiant, n.baseUrl,
                       n.Directory,   n.Mdp,         QString::number(n.TypeSite),
                       n.Commentaire, n.Port}
        .join("|");
}
} // namespace

TEST(LegacySites, EachFileBecomesASiteOfItsFolder) {
    TempRoot root;
    const QByteArray stored = PassCodage::MEncodePassword("secret")->toUtf8();
    // The type decides the meaning of the lines. Type 0 holds user, address and password, and a
    // fourth line is ignored; type 1 has the directory before the password. CRLF line ends are
    // accepted, a password that is not encoded is kept as it stands, and absent lines give empty
    // fields.
    const struct {
        const char* folder;
        int type;
        QByteArray content;
        const char* record;
    } cases[] = {
        {"Dossier VemarixMac CNT", 0, "me\nhttp://g.org\n" + stored + "\nignored",
         "S|me|http://g.org||secret|0||"},
        {"Dossier VemarixMac FTP", 1, "me\r\nftp.org\r\n/www\r\n" + stored, "S|me|ftp.org|/www|secret|1||"},
        {"Dossier VemarixMac CNT", 0, "me\nh\nclear", "S|me|h||clear|0||"},
        {"Dossier VemarixMac FTP", 1, "only", "S|only||||1||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        root.write(QString("config/") + c.folder + "/S", c.content);
        auto folder = LegacySites::Folder(c.folder);
        ASSERT_TRUE(folder && folder->Directory());
        auto site = LegacySites::ReadSite(*folder->Child("S"), c.type);
        ASSERT_TRUE(site);
        EXPECT_FALSE(site->IsContainer());
        EXPECT_EQ(record(*site), c.record);
    }
    root.write("config/Dossier VemarixMac CNT/sub/x", "");
    EXPECT_FALSE(LegacySites::ReadSite(*LegacySites::Folder(LegacySites::kWebFolder)->Child("sub"), 0));
    EXPECT_FALSE(LegacySites::ReadSite(*LegacySites::Folder(LegacySites::kWebFolder)->Child("absent"), 0));
}

TEST(LegacySites, RemovingFollowsNoLink) {
    TempRoot root;
    const QString web = root.path() + "/config/" + LegacySites::kWebFolder;
    root.write("config/Dossier VemarixMac CNT/a", "x");
    root.write("config/Dossier VemarixMac CNT/b", "x");
    root.write("elsewhere/keep", "mine");
    QFile::link(root.path() + "/elsewhere/keep", web + "/link-to-file");
    QFile::link(root.path() + "/elsewhere", web + "/link-to-folder");
    LegacySites::Remove(LegacySites::Folder(LegacySites::kWebFolder));
    EXPECT_FALSE(QFileInfo::exists(web));
    EXPECT_EQ(root.read("elsewhere/keep"), "mine");

    // A legacy folder that is itself a link goes as a link.
    const QString ftp = root.path() + "/config/" + LegacySites::kFtpFolder;
    QFile::link(root.path() + "/elsewhere", ftp);
    LegacySites::Remove(LegacySites::Folder(LegacySites::kFtpFolder));
    // Asks about the link itself: exists() would follow it to "elsewhere", which is still there.
    EXPECT_FALSE(QFileInfo(ftp).isSymLink());
    EXPECT_EQ(root.read("elsewhere/keep"), "mine");

    // What cannot go stays, and the pass ends.
    root.write("config/Dossier VemarixMac CNT/full/inner", "x");
    root.write("config/Dossier VemarixMac CNT/z", "x");
    // "full" still holds a file and is not emptied, so it stays and keeps its parent in place; "z"
    // must go all the same.
    LegacySites::Remove(LegacySites::Folder(LegacySites::kWebFolder));
    EXPECT_TRUE(QFileInfo::exists(web + "/full/inner"));
    EXPECT_FALSE(QFileInfo::exists(web + "/z"));
    LegacySites::Remove(LegacySites::Folder("absent")); // nothing to do, no failure
}
