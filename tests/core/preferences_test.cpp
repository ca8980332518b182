/*
 * Checks the preferences file, whose records have the form "[-key-] value". PrefLecture fills the
 * lists PrefClef and PrefValeur from the file, PrefItemLecture and PrefItemEcriture work on those
 * lists in memory, and PrefEcriture writes them back. A change therefore reaches the disk only
 * after PrefEcriture. The fixture empties the lists before each test and keeps the file below a
 * temporary root.
 */
#include "core/FichierPreference.h"
#include "framework/base/Version.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <gtest/gtest.h>

namespace FP = FichierPreference;

namespace {

class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        // The two lists belong to the namespace, not to the fixture, so records of an earlier test
        // would otherwise remain.
        FP::PrefClef.clear();
        FP::PrefValeur.clear();
    }
    // Writes the preferences file into the data folder and reads it.
    void load(const QByteArray& content) {
        root.write("data/DossierVemarixMacCNT/VEmarixMac.Pref", content);
        FP::PrefLecture();
    }
    QByteArray stored() const { return root.read("data/DossierVemarixMacCNT/VEmarixMac.Pref"); }
    TempRoot root;
};

} // namespace

TEST_F(Preferences, ReadsEveryLineEndingAndKeepsWhatItDoesNotUse) {
    load("[-PPRedTail-] 128\r"
         "xxPPRedTail-] 256\n" // the first two characters are skipped whatever they are
         "[-Unused-] keep me\r\n"
         "no separator here\n"
         "[--] empty key\n"
         "[-PPWprefAuthor-] \n"
         "[-PPBtPreview-] a-] b-] c\n"
         "[-PPRedDossier-] one<SautDeLigne />two\n");
    EXPECT_EQ(FP::PrefItemLecture("ppredtail", "x"), "128"); // the first record wins
    EXPECT_EQ(FP::PrefItemLecture("PPWprefAuthor", "default"), "");
    // The key ends at the first "-] "; later ones are part of the value.
    EXPECT_EQ(FP::PrefItemLecture("PPBtPreview", ""), "a-] b-] c");
    // The break marker in the file becomes a carriage return in memory.
    EXPECT_EQ(FP::PrefItemLecture("PPRedDossier", ""), "one\rtwo");
    EXPECT_EQ(FP::PrefItemLecture("absent", "NIL"), "NIL");
    // Seven of the eight lines become records. Neither the line without a separator nor the one
    // with an empty key is written back below.
    ASSERT_EQ(FP::PrefClef.size(), 7);

    FP::PrefItemEcriture("PPRedTail", "64"); // every record of the key changes
    FP::PrefItemEcriture("NewKey", "v");
    ASSERT_TRUE(FP::PrefEcriture());
    // Writing brings every line ending to LF and restores the "[-" that was "xx" in the second
    // record. Both PPRedTail records stay, in their old order, and the new key goes last.
    EXPECT_EQ(stored(), "[-PPRedTail-] 64\n"
                        "[-PPRedTail-] 64\n"
                        "[-Unused-] keep me\n"
                        "[-PPWprefAuthor-] \n"
                        "[-PPBtPreview-] a-] b-] c\n"
                        "[-PPRedDossier-] one<SautDeLigne />two\n"
                        "[-NewKey-] v\n");
}

TEST_F(Preferences, LineBreaksInsideValuesStayOnOneLine) {
    const struct {
        const char* value;
        const char* readBack;
    } cases[] = {{"a\rb", "a\rb"}, {"a\nb", "a\rb"}, {"a\r\nb", "a\rb"}, {"\n", "\r"}};
    for (const auto& c : cases) {
        // Empties the lists again, so that each case writes a single record and the line count
        // below can be 1.
        SetUp();
        FP::PrefItemEcriture("Key", c.value);
        ASSERT_TRUE(FP::PrefEcriture());
        EXPECT_EQ(stored().count('\n'), 1) << c.value;
        // With the lists emptied, the value read back can only come from the file.
        FP::PrefClef.clear();
        FP::PrefValeur.clear();
        FP::PrefLecture();
        EXPECT_EQ(FP::PrefItemLecture("Key", "x"), c.readBack);
    }
}

TEST_F(Preferences, ReadsBeforeTheFileGiveDefaultsAndAMissingFileIsNoError) {
    EXPECT_EQ(FP::PrefItemLecture("PPRedPrefix", "NIL"), "NIL");
    FP::PrefLecture();
    EXPECT_EQ(FP::PrefClef.size(), 0);
    // The folder has to exist after a read even when the file does not.
    EXPECT_TRUE(root.folder()->Child("data")->Child("DossierVemarixMacCNT")->Directory());
}

TEST_F(Preferences, TheFileIsOwnerOnly) {
    FP::PrefItemEcriture("PPRedPrefix", "TN-");
    ASSERT_TRUE(FP::PrefEcriture());
    auto perms = QFile::permissions(root.path() + "/data/DossierVemarixMacCNT/VEmarixMac.Pref");
    EXPECT_FALSE(perms & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST_F(Preferences, ARewriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    load("[-PPRedTail-] 128\n");
    root.shareDataFolderReadOnly("data/DossierVemarixMacCNT/VEmarixMac.Pref");
    FP::PrefItemEcriture("PPRedTail", "999");
    // Root may write into a read-only folder, so the write has to run without those rights for the
    // failure to occur. The result 1 stands for PrefEcriture returning false.
    EXPECT_EQ(runUnprivileged([] { return FP::PrefEcriture() ? 0 : 1; }), 1);
    // The 999 set in memory must not have touched the file.
    EXPECT_EQ(stored(), "[-PPRedTail-] 128\n");
}

TEST_F(Preferences, ConversionsAndTitle) {
    EXPECT_EQ(FP::MBool2Text(true), "Oui");
    EXPECT_EQ(FP::MBool2Text(false), "Non");
    EXPECT_EQ(FP::MInteger2Text(-1), "-1");
    EXPECT_EQ(FP::AppliComposeTitre(), "Mac" + fw::ShortVersion() + " - " +
                                           QString::number(fw::MajorVersion()) + "." +
                                           QString::number(fw::MinorVersion()));
}
