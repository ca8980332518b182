// The sites file: what each kind of line becomes, a tree written and read back, the
// guards that keep every line parseable, and writes that fail without touching the file.
#include "core/PassCodage.h"
#include "sites/SitesFile.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Relative to the temporary root; it must name the same file as SitesFile::File(), since read()
// writes through one and reads through the other.
const QString kFile = "data/DossierVemarixMacCNT/FichierCompte";

// "Folder[site,site]" for each top-level entry, with each entry's record when asked.
std::string describe(const std::vector<xq_LBNodePtr>& entries, bool records = false) {
    // A std::function rather than a plain lambda, because `one` calls itself for the children and
    // needs a name it can capture.
    std::function<QString(const xq_LBNode&)> one = [&](const xq_LBNode& n) {
        QString s = n.name;
        // The record is host|user|password|folder|comment|type|port, so an entry with nothing
        // filled in shows as c(|||||0|).
        if (records)
            s += "(" +
                 QStringList{n.baseUrl,   n.Identifiant, n.Mdp,
                             n.Directory, n.Commentaire, QString::number(n.TypeSite),
                             n.Port}
                     .join("|") +
                 ")";
        // Brackets appear even for a folder without children, so "Photos[]" is an empty folder and
        // "S" is a site.
        if (n.IsContainer()) {
            QStringList kids;
            // Children are numbered from 1, hence the inclusive upper bound.
            for (int i = 1; i <= n.CountChildren(); ++i)
                kids << one(*n.GetChild(i));
            s += "[" + kids.join(",") + "]";
        }
        return s;
    };
    QStringList out;
    for (const auto& e : entries)
        out << one(*e);
    return out.join(" ").toStdString();
}

xq_LBNodePtr site(const QString& name, const QString& host, const QString& password = {}) {
    auto n = NewSiteNode(name, false);
    n->baseUrl = host;
    n->Mdp = password;
    return n;
}

struct SitesFileTest : ::testing::Test {
    TempRoot root;
    fw::FolderItemPtr file() const { return SitesFile::File(); }
    // Goes through a real file, so line ends such as \r\n reach the parser exactly as given.
    SitesFile::Content read(const QByteArray& content) {
        root.write(kFile, content);
        return SitesFile::Read(*file());
    }
};

} // namespace

TEST_F(SitesFileTest, EachKindOfLineBecomesItsEntry) {
    // "TRUE" and "True" both make a folder, so case does not matter. In the third case A and then
    // B become top-level folders, s goes into B as the latest one, and no \r stays in a name.
    const struct {
        const char* content;
        const char* entries;
    } cases[] = {
        {"TRUE;Photos", "Photos[]"},
        {"True;F\nFalse;S", "F[S]"},
        {"True;A\r\nTrue;B\r\nFalse;s\r\n", "A[] B[s]"}, // the latest folder takes the site
        {"False;Alone\nTrue;F\nFalse;s", "Alone F[s]"},  // no folder before it: top level
        {"\n\nTrue;F\n\nFalse;s\n\n", "F[s]"},           // empty lines skipped
        {"", ""},
        {"anything;S", "S"}, // any kind but True is a site
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto content = read(c.content);
        EXPECT_EQ(content.status, SitesFile::Content::Read);
        EXPECT_EQ(describe(content.entries), c.entries);
    }
}

TEST_F(SitesFileTest, FieldsAreReadAsTheyStandAndTheTypeIsZeroOrOne) {
    // One password is given in its encoded form and comes back as "pw"; "clear", which is not
    // encoded, is taken as it stands.
    const QString stored = *PassCodage::MEncodePassword("pw");
    // The fields of a line are kind;name;host;user;password;folder;comment;type;port. Spaces are
    // kept on reading, so " h " stays " h ". Missing trailing fields become empty, and the types 7
    // and x both become 0, while 1 is kept.
    auto content = read(("True;F;;;" + stored +
                         ";;note;0;\n"
                         "False;a; h ;me;" +
                         stored +
                         ";/d;c;1;2121\n"
                         "False;b;h;me;clear\n"
                         "False;c;;;;;;7\n"
                         "False;d;;;;;;x")
                            .toUtf8());
    EXPECT_EQ(describe(content.entries, true),
              "F(||pw||note|0|)[a( h |me|pw|/d|c|1|2121),b(h|me|clear|||0|),c(|||||0|),d(|||||0|)]");
}

TEST_F(SitesFileTest, ATreeWrittenReadsBackTrimmedExceptThePassword) {
    // `top` only holds the tree: Write saves its children, and "root" does not appear among the
    // entries read back.
    xq_LBNode top;
    top.Constructor("root", true);
    auto f1 = NewSiteNode("Galeries ", true), f2 = NewSiteNode("FTP", true);
    top.AppendChild(f1);
    top.AppendChild(f2);
    auto a = site(" a", " example.org ", " p w ");
    a->Identifiant = " me ";
    a->Directory = " /www ";
    a->Commentaire = " c ";
    a->TypeSite = 1;
    a->Port = " 2121 ";
    f1->AppendChild(a);
    f1->AppendChild(site("b", "b.org"));
    f2->AppendChild(site("c", "c.org", "é"));
    ASSERT_TRUE(SitesFile::Write(*file(), top, false));

    // Trimming happens on writing, since reading keeps spaces: " example.org " comes back as
    // "example.org" and " 2121 " as "2121", but " p w " keeps its outer spaces because they may
    // belong to the password.
    auto content = SitesFile::Read(*file());
    EXPECT_EQ(describe(content.entries, true), "Galeries(|||||0|)[a(example.org|me| p w |/www|c|1|2121),"
                                               "b(b.org|||||0|)] FTP(|||||0|)[c(c.org||é|||0|)]");
    // The folder was given no password, yet its field still carries the encoding marker.
    EXPECT_TRUE(root.read(kFile).startsWith("True;Galeries;;;-EncodTavun-"));
    // The file holds passwords that can be decoded, so group and others must not be able to read
    // it.
    const auto perms = QFile::permissions(root.path() + "/" + kFile);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(SitesFileTest, NoTextBreaksItsLine) {
    auto n = site("a;b\nc", "h;\r\nx");
    n->Commentaire = "one\ntwo";
    const QString line = SitesFile::Line(*n);
    // Nine fields need exactly eight separators; a semicolon left in a name or host would shift
    // every field after it.
    EXPECT_EQ(line.count(';'), 8);
    EXPECT_FALSE(line.contains('\n') || line.contains('\r'));
    // Each semicolon becomes a comma and each \r or \n a space of its own, so "h;\r\nx" turns into
    // "h,  x" with two spaces.
    EXPECT_TRUE(line.startsWith("False;a,b c;h,  x;;-EncodTavun-")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(";;one two;0;")) << line.toStdString();
}

TEST_F(SitesFileTest, APasswordThatCannotBeStoredIsWrittenEmptyAndTheRestIsSaved) {
    root.write(kFile, "True;Old\n");
    xq_LBNode top;
    top.Constructor("root", true);
    top.AppendChild(site("Chinese", "h", "密码"));
    // Every x could be stored by itself; here it is the length that is refused.
    top.AppendChild(site("Long", "h", QString(1000, 'x')));
    top.AppendChild(site("Fine", "h", "pw"));
    QStringList lost;
    // Still returns true when passwords are dropped; `lost` is how the caller learns which entries
    // are concerned, by name and in tree order.
    ASSERT_TRUE(SitesFile::Write(*file(), top, false, &lost));
    EXPECT_EQ(lost, (QStringList{"Chinese", "Long"}));
    EXPECT_EQ(describe(SitesFile::Read(*file()).entries, true),
              "Chinese(h|||||0|) Long(h|||||0|) Fine(h||pw|||0|)");
    // Only the first refused character is returned: é passes, and the second Chinese character is
    // not reported.
    EXPECT_EQ(SitesFile::RefusedPasswordCharacter(QString::fromUtf8("é密码")), QString::fromUtf8("密"));
    // This character takes two UTF-16 units in a QString, and both must come back together, not
    // half of the pair.
    EXPECT_EQ(SitesFile::RefusedPasswordCharacter(QString::fromUtf8("a😀")), QString::fromUtf8("😀"));
    EXPECT_EQ(SitesFile::RefusedPasswordCharacter(QString::fromUtf8("éàü")), "");
}

// An older copy is never overwritten: each unreadable file goes to the next free name.
TEST_F(SitesFileTest, EveryUnreadableFileIsKeptUnderTheFirstFreeName) {
    root.write(kFile + ".bak", "oldest");
    root.write(kFile, "older");
    xq_LBNode top;
    top.Constructor("root", true);
    top.AppendChild(NewSiteNode("New", true));
    // With `true` the existing file is set aside before the new one takes its place; .bak is
    // taken, so "older" goes to .bak.1.
    ASSERT_TRUE(SitesFile::Write(*file(), top, true));
    EXPECT_EQ(root.read(kFile + ".bak"), "oldest");
    EXPECT_EQ(root.read(kFile + ".bak.1"), "older");
    // Puts other bytes in place of the file just written; with .bak and .bak.1 both taken, the
    // next write has to use .bak.2.
    root.write(kFile, "old");
    ASSERT_TRUE(SitesFile::Write(*file(), top, true));
    EXPECT_EQ(root.read(kFile + ".bak.2"), "old");
    EXPECT_TRUE(root.read(kFile).startsWith("True;New;"));
}

TEST_F(SitesFileTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    // Creating a file below kFile makes kFile itself a folder, which cannot be read as a file
    // whatever the user's rights.
    root.write(kFile + "/inside", "a folder where the file should be");
    EXPECT_EQ(SitesFile::Read(*file()).status, SitesFile::Content::Unreadable);
    // A name that does not exist gives Missing, not Unreadable, so a caller can tell a first start
    // from a file worth keeping.
    EXPECT_EQ(SitesFile::Read(*SitesFile::File()->Parent()->Child("none")).status,
              SitesFile::Content::Missing);

    // rmdir removes only an empty folder, so the inner file goes first; then a plain file can take
    // the name.
    QFile::remove(root.path() + "/" + kFile + "/inside");
    QDir(root.path()).rmdir(kFile);
    root.write(kFile, "old bytes");
    xq_LBNode top;
    top.Constructor("root", true);
    top.AppendChild(NewSiteNode("New", true));
    ASSERT_TRUE(SitesFile::Write(*file(), top, true));
    EXPECT_EQ(root.read(kFile + ".bak"), "old bytes");
    EXPECT_TRUE(root.read(kFile).startsWith("True;New;"));
}

TEST_F(SitesFileTest, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    root.write(kFile, "True;Old\n");
    root.shareDataFolderReadOnly(kFile);
    xq_LBNode top;
    top.Constructor("root", true);
    top.AppendChild(NewSiteNode("New", true));
    // Resolved before the rights are dropped, so the two runs below do nothing but the write.
    const auto target = file();
    // The callback turns success into 0 and failure into 1, so the expected 1 means Write returned
    // false.
    EXPECT_EQ(runUnprivileged([&] { return SitesFile::Write(*target, top, false) ? 0 : 1; }), 1);
    // Setting the old file aside needs the folder to be writable as well, so this mode must fail
    // without leaving a .bak or moving the original.
    EXPECT_EQ(runUnprivileged([&] { return SitesFile::Write(*target, top, true) ? 0 : 1; }), 1);
    EXPECT_EQ(root.read(kFile), "True;Old\n");
    EXPECT_FALSE(QFile::exists(root.path() + "/" + kFile + ".bak"));
}
