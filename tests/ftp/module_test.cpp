/*
 * Pins down the text helpers for FTP paths, replies, file kinds and sizes, and the choice of
 * whether a CWD is needed to get back to a folder. The larger tests walk a table in one loop and
 * print the input that failed, so a new rule is one more row. Sizes are written in the default
 * QLocale of the process, so their two tests install a locale through LocaleScope before they call
 * FormatBytes.
 */
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace FTPModule;

TEST(FTPModule, TextIsCutAtTheFirstSeparatorOnly) {
    EXPECT_EQ(GetBefore("10:41", ":"), "10");
    EXPECT_EQ(GetAfter("10:41:07", ":"), "41:07");
    EXPECT_EQ(GetBefore("abc", ":"), ""); // missing separator: empty, not the whole text
    EXPECT_EQ(GetAfter("abc", ":"), "");
    EXPECT_EQ(GetBefore(":x", ":"), "");
    EXPECT_EQ(GetAfter("x:", ":"), "");
    EXPECT_EQ(GetBefore("cur -> a -> b", " -> "), "cur");
    // Quote just wraps the text: inner quotes are not doubled, so this is not the form that
    // DirectoryFromResponse undoes.
    EXPECT_EQ(Quote("a \"b\""), "\"a \"b\"\"");
}

TEST(FTPModule, PathHelpersFollowTheTable) {
    struct Case {
        const char* path;
        const char* current;
        const char* parent;
        const char* name;
    };
    // A relative path is first joined to the current folder, and one final "/" is dropped, so
    // "/site/photos/" is "photos" in "/site". "/" and "" have no name and give the current folder
    // as parent. ".." is kept as text, not resolved.
    const Case cases[] = {
        {"/site/photos/2009", "/x", "/site/photos", "2009"},
        {"/site/photos/", "/x", "/site", "photos"},
        {"/photos", "/site", "/", "photos"},
        {"/", "/site", "/site", ""},
        {"photos", "/site", "/site", "photos"},
        {"photos/2009", "/site", "/site/photos", "2009"},
        {"photos/2009", "/site/", "/site/photos", "2009"},
        {"../up/a.jpg", "/site", "/site/../up", "a.jpg"},
        {"", "/site", "/site", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParentDirectory(c.path, c.current), c.parent) << c.path;
        EXPECT_EQ(NameFromPath(c.path), c.name) << c.path;
    }
}

TEST(FTPModule, RelativePathsAreJoinedToTheirBase) {
    struct Case {
        const char* base;
        const char* path;
        const char* absolute;
    };
    // An absolute path ignores the base. An empty base counts as the root, and an empty path gives
    // the base with a final "/".
    const Case cases[] = {
        {"/site/", "a.jpg", "/site/a.jpg"},
        {"/site", "a.jpg", "/site/a.jpg"},
        {"/site", "/tmp/a.jpg", "/tmp/a.jpg"},
        {"", "a.jpg", "/a.jpg"},
        {"/site", "", "/site/"},
        {"/site/", "", "/site/"},
        {"/", "..", "/.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeToAbsolute(c.base, c.path), c.absolute) << c.base << " " << c.path;
}

TEST(FTPModule, FoldersMatchOnceOneFinalSlashIsDroppedAndLetterCaseCounts) {
    EXPECT_TRUE(MatchDirectory("/photos/", "/photos"));
    // "/" loses its one slash and becomes "", which is why the root matches an empty folder.
    EXPECT_TRUE(MatchDirectory("/", ""));
    EXPECT_FALSE(MatchDirectory("/photos//", "/photos"));
    EXPECT_FALSE(MatchDirectory("/Photos", "/photos")); // servers tell letter case apart
}

TEST(FTPModule, TheFolderOfA257ReplyIsReadFromItsQuotes) {
    struct Case {
        const char* message;
        const char* folder;
    };
    // Inside the quotes a doubled quote stands for one, so four quotes in a row give a single
    // quote. An unclosed quote gives an empty folder, and without quotes the text up to the first
    // blank is taken.
    const Case cases[] = {
        {"\"/site/photos\" is the current directory", "/site/photos"},
        {"\"/my \"\"best\"\" shots\" created", "/my \"best\" shots"},
        {"\"\"\"\" created", "\""},
        {"\"/never closed", ""},
        {"/site is the current directory", "/site"},
        {"MKD command successful \"/a\"", "/a"},
        {"\"\" is current", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryFromResponse(c.message), c.folder) << c.message;
}

TEST(FTPModule, TextFilesAreKnownByTheirExtension) {
    // A name without a dot is compared whole, so "c" and "sh" pass while "Makefile" does not.
    for (const char* name :
         {"index.HTML", "notes.TXT", "/site/a.b/script.php3", "c", "h", "sh", "dir/run.sh"})
        EXPECT_TRUE(IsTextFile(name)) << name;
    for (const char* name : {"archive.tar.gz", "Makefile", ".htaccess", "photo.jpg", "trailing.", "", "/"})
        EXPECT_FALSE(IsTextFile(name)) << name;
    EXPECT_EQ(TextExtensions().size(), 22);
    EXPECT_EQ(TextExtensions().first(), "txt");
    EXPECT_EQ(TextExtensions().last(), "sh");
}

TEST(FTPModule, TheWayBackIsACWDOnlyWhenTheFolderDiffers) {
    FTPCommandPtr command;
    EXPECT_FALSE(ChangeDirectories("", "/pub", command));
    EXPECT_FALSE(ChangeDirectories("/pub", "/pub", command));
    EXPECT_EQ(command, nullptr);
    EXPECT_TRUE(ChangeDirectories("/Photos", "/photos", command));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->Text(), "CWD /Photos");
    EXPECT_FALSE(command->Internal());
    // Unlike MatchDirectory, this comparison drops no slash.
    EXPECT_TRUE(ChangeDirectories("/pub/", "/pub", command)); // a final "/" counts
}

namespace {
class LocaleScope {
public:
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    // Built before the constructor body runs, so it still holds the old default locale for the
    // destructor to restore.
    QLocale previous_;
};
} // namespace

TEST(FTPModule, ByteCountsAreWrittenInTheUsersLocale) {
    LocaleScope locale("en_US");
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // The unit is chosen from the exact count, before rounding: 1048575 is one byte short of a
    // megabyte and so reads 1024K, not 1.0MB. Kilobytes have no decimals (1536 is 1.5K, written
    // 2K), and GB is the largest unit.
    const Case cases[] = {
        {0, "0B"},
        {512, "512B"},
        {1000, "1,000B"},
        {1023, "1,023B"},
        {1024, "1K"},
        {1536, "2K"},
        {1048575, "1024K"},
        {1048576, "1.0MB"},
        {1572864, "1.5MB"},
        {1073741823, "1024.0MB"},
        {1073741824, "1.0GB"},
        {5368709120, "5.0GB"},
        {qint64(1536) << 30, "1536.0GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
}

TEST(FTPModule, ByteCountsUseTheLocalesGroupingAndDecimalMark) {
    LocaleScope locale("de_DE");
    EXPECT_EQ(FormatBytes(1000), "1.000B");
    EXPECT_EQ(FormatBytes(1572864), "1,5MB");
    EXPECT_EQ(FormatBytes(2000000), "1,9MB");
}
