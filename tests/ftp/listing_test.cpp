#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FolderLeftovers.h"
#include "ftp/ListedTime.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Listings are read as if on the day the captures were made (tests/ftp/capture-listings.py).
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0));

struct Entry {
    const char* name;
    const char* type;
    qint64 size;
    QDateTime date;
    const char* permissions;
};

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

QString fixture(const char* name) {
    QFile file(QStringLiteral(VEMARIX_TEST_DIR "/listings/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

void expectEntries(const FTPListing& listing, const std::vector<Entry>& expected, const char* source) {
    ASSERT_EQ(listing.Count(), int(expected.size())) << source;
    for (int i = 0; i < listing.Count(); ++i) {
        const auto item = listing.Item(i);
        const Entry& e = expected[size_t(i)];
        SCOPED_TRACE(std::string(source) + ": " + e.name);
        EXPECT_EQ(item->Name(), QString::fromUtf8(e.name));
        EXPECT_EQ(item->Path(), "/site/photos/" + QString::fromUtf8(e.name));
        EXPECT_EQ(item->Type(), e.type);
        EXPECT_EQ(item->Size(), e.size);
        EXPECT_EQ(item->LastModified(), e.date);
        EXPECT_EQ(item->Permissions(), e.permissions);
        EXPECT_EQ(item->IsLink(), QString(e.type) == "Link");
        EXPECT_EQ(item->IsDirectory(), QString(e.type) == "Directory");
        EXPECT_EQ(item->IsFile(), QString(e.type) == "File");
    }
}

// The tree that the capture script serves, as every Unix-style server lists it.
const Entry kDot = {".", "Directory", 4096, at(2026, 12, 14, 9, 32), "drwxr-xr-x"};
const Entry kDotDot = {"..", "Directory", 4096, at(2026, 12, 14, 9, 32), "drwxr-xr-x"};
const Entry kHidden = {".htaccess", "File", 120, at(2026, 4, 1), "-rw-r--r--"};
const std::vector<Entry> kVisibleTree = {
    {"May 5 10:00 x", "File", 7, at(2026, 12, 1, 23, 59), "-rw-r--r--"},
    {"My Photo.jpg", "File", 2048, at(2026, 7, 20, 18, 0), "-rw-r--r--"},
    {"a -> b.txt", "File", 5, at(2026, 10, 3, 8, 15),
     "-rw-r--r--"}, // not a link: the arrow is part of the name
    {"albums", "Directory", 4096, at(2026, 11, 2, 9, 41), "drwxr-xr-x"},
    {"current", "Link", 6, at(2026, 11, 2, 9, 41), "lrwxrwxrwx"},
    {"huge.bin", "File", 5368709120, at(2019, 3, 5), "-rw-r--r--"},
    {"notes.txt", "File", 812, at(2025, 12, 24), "-rw-r--r--"}, // a year, so no time of day
};

std::vector<Entry> with(std::vector<Entry> first, const std::vector<Entry>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

} // namespace

TEST(FTPListing, ListingsOfRealServersGiveTheTreeTheyServe) {
    struct Capture {
        const char* file;
        std::vector<Entry> entries;
    };
    const Capture captures[] = {
        {"pyftpdlib.txt", with({kHidden}, kVisibleTree)},
        {"vsftpd.txt", kVisibleTree},
        {"vsftpd-all.txt", with({kDot, kDotDot, kHidden}, kVisibleTree)},
        {"pureftpd.txt", with({kDot, kDotDot, kHidden}, kVisibleTree)}, // owner "may", group "jan"
    };
    for (const auto& capture : captures) {
        FTPListing listing("/site/photos", fixture(capture.file), kNow);
        EXPECT_EQ(listing.Path(), "/site/photos");
        expectEntries(listing, capture.entries, capture.file);
        EXPECT_TRUE(listing.ReadWhole()) << capture.file;
        // Names beginning with "." are not visible; the rest keep their order and objects.
        auto visible = listing.VisibleFiles();
        EXPECT_EQ(visible->Path(), "/site/photos");
        expectEntries(*visible, kVisibleTree, capture.file);
        int shared = 0;
        for (int i = 0; i < listing.Count(); ++i)
            for (int j = 0; j < visible->Count(); ++j)
                shared += listing.Item(i) == visible->Item(j);
        EXPECT_EQ(shared, visible->Count()) << capture.file;
    }
}

TEST(FTPListing, DOSLinesKeepBlanksInsideNamesAndReadTwelveHourTimes) {
    FTPListing listing("/site/photos", fixture("dos.txt"), kNow);
    expectEntries(listing,
                  {
                      {"albums", "Directory", 0, at(2026, 12, 14, 9, 32), ""},
                      {"huge.bin", "File", 5368709120, at(2019, 3, 5, 0, 0), ""}, // 12 AM is midnight
                      {"My Photo.jpg", "File", 2048, at(2026, 7, 20, 18, 0), ""},
                      {"notes.txt", "File", 812, at(2025, 12, 24, 18, 0), ""},
                      {"a -> b.txt", "File", 5, at(2026, 10, 3, 12, 15), ""}, // 12 PM is noon
                      {".htaccess", "File", 120, at(2026, 11, 2, 9, 41), ""}, // four-digit year, 24-hour time
                      {"Old  Albums", "Directory", 0, at(2009, 5, 14, 14, 30), ""},
                      {"y2049.jpg", "File", 2048, at(2049, 1, 7, 23, 15), ""},
                      {"y1950.jpg", "File", 2048, at(1950, 1, 7, 23, 15), ""},
                  },
                  "dos.txt");
    EXPECT_TRUE(listing.ReadWhole());
}

TEST(FTPListing, LinesThatAreNoEntriesAreDropped) {
    const QString text = "total 24\r\n"
                         "\r\n"
                         "-rw-r--r-- 1 u g 10 2009-05-01 10:00 numeric-date.txt\r\n"
                         "-rw-r--r-- 1 u g 10 May  1 10:00\r\n"  // nothing after the time
                         "-rw-r--r-- 1 u g 10 May  1 10:00 \r\n" // the blank after it, then nothing
                         "Some banner text\r\n"
                         "-rw-r--r-- 1 u g 10 May  1 10:00 kept.txt\n"
                         "-rw-r--r-- 1 u g 11 May  1 10:00 also kept.txt\r";
    FTPListing listing("/site", text, kNow);
    ASSERT_EQ(listing.Count(), 2);
    EXPECT_EQ(listing.Item(0)->Name(), "kept.txt");
    EXPECT_EQ(listing.Item(1)->Name(), "also kept.txt");
    // A line not read may name a file: the listing does not show all the folder holds.
    EXPECT_FALSE(listing.ReadWhole());
    EXPECT_EQ(FTPListing("/", "", kNow).Count(), 0);
    EXPECT_EQ(FTPListing("/", "total 0\r\n", kNow).Count(), 0);
    EXPECT_TRUE(FTPListing("/", "total 0\r\n", kNow).ReadWhole());
}

TEST(FTPListItem, UnixLinesInEdgeCases) {
    struct Case {
        const char* line;
        const char* name;
        const char* type;
        qint64 size;
        QDateTime date;
    };
    const Case cases[] = {
        // an owner named like a month, and one followed by a number, are passed over
        {"drwxr-xr-x 2 may staff 4096 May 12 09:41 albums", "albums", "Directory", 4096,
         at(2026, 5, 12, 9, 41)},
        {"-rw-r--r-- 1 may 1000 512 Mar  3  2020 x", "x", "File", 512, at(2020, 3, 3)},
        {"-rw-r--r-- 1 jan jan 9 JAN 02 2021 upper", "upper", "File", 9, at(2021, 1, 2)},
        // columns that a server leaves blank
        {"drwxrwxr-x               folder        2 May 10  1996 network", "network", "Directory", 2,
         at(1996, 5, 10)},
        // two blanks after the time: the name begins with a blank
        {"-rw-r--r-- 1 u g 1 Apr  1 10:00  lead", " lead", "File", 1, at(2026, 4, 1, 10, 0)},
        {"-rw-r--r-- 1 u g 1 Apr  1 10:00 trail  ", "trail  ", "File", 1, at(2026, 4, 1, 10, 0)},
        // the current month keeps the year even for a later day
        {"-rw-r--r-- 1 u g 1 Dec 30 10:00 later", "later", "File", 1, at(2026, 12, 30, 10, 0)},
        {"lrwxrwxrwx 1 u g 11 May  2 08:15 current -> albums/2009", "current", "Link", 11,
         at(2026, 5, 2, 8, 15)},
        {"Lrwxrwxrwx 1 u g 3 May  2 08:15 L -> x", "L", "Link", 3, at(2026, 5, 2, 8, 15)},
        {"brw-rw---- 1 root disk 0 Jan  5 10:00 sda", "sda", "", 0, at(2026, 1, 5, 10, 0)},
        {"crw-rw-rw- 1 root root 0 Jan  5 10:00 null", "null", "", 0, at(2026, 1, 5, 10, 0)},
        {"prw-r--r-- 1 u g 0 Jan  5 10:00 fifo", "fifo", "", 0, at(2026, 1, 5, 10, 0)},
        {"srwxr-xr-x 1 u g 0 Jan  5 10:00 sock", "sock", "", 0, at(2026, 1, 5, 10, 0)},
        {"-rw-r--r-- 1 u g 9223372036854775807 Jan  5 2020 max", "max", "File", 9223372036854775807,
         at(2020, 1, 5)},
    };
    for (const auto& c : cases) {
        FTPListItem item(c.line, "/site", kNow);
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(item.IsValid());
        EXPECT_EQ(item.Name(), QString::fromUtf8(c.name));
        EXPECT_EQ(item.Type(), c.type);
        EXPECT_EQ(item.Size(), c.size);
        EXPECT_EQ(item.LastModified(), c.date);
        EXPECT_EQ(item.Path(), "/site/" + QString::fromUtf8(c.name));
    }
}

TEST(FTPListItem, EntriesOfARelativeFolderArePlacedUnderTheRoot) {
    FTPListing listing("photos", "-rw-r--r-- 1 u g 1 Apr  1 10:00 a.jpg", kNow);
    ASSERT_EQ(listing.Count(), 1);
    EXPECT_EQ(listing.Item(0)->Path(), "/a.jpg");
    EXPECT_EQ(listing.Path(), "photos");
}

TEST(FTPListItem, DOSTimesAndYears) {
    struct Case {
        const char* line;
        QDateTime date;
    };
    const Case cases[] = {
        {"01-07-10  12:15AM  1 a", at(2010, 1, 7, 0, 15)}, {"01-07-10  12:15PM  1 a", at(2010, 1, 7, 12, 15)},
        {"01-07-10  01:05pm  1 a", at(2010, 1, 7, 13, 5)}, {"01-07-10  14:30    1 a", at(2010, 1, 7, 14, 30)},
        {"01-07-00  09:05AM  1 a", at(2000, 1, 7, 9, 5)},  {"11-02-98  09:05AM  1 a", at(1998, 11, 2, 9, 5)},
    };
    for (const auto& c : cases) {
        FTPListItem item(c.line, "/", kNow);
        EXPECT_TRUE(item.IsValid()) << c.line;
        EXPECT_EQ(item.LastModified(), c.date) << c.line;
    }
    EXPECT_FALSE(FTPListItem("01-07-10  14:30  <DIR>", "/", kNow).IsValid()); // no name
}

TEST(FTPListItem, DateFieldsOutOfRangeStillGiveAValidDate) {
    struct Case {
        const char* line;
        QDateTime date;
    };
    const Case cases[] = {
        {"- 1 Jan 1 0000 zero", at(1, 1, 1)},
        // Years that would wrap round when read into a small integer.
        {"1--4294963396 10:00AM 5 wrap", at(9999, 1, 1, 10, 0)},
        {"01-31-123456789012 10:00AM 5 nine", at(9999, 1, 31, 10, 0)},
        {"02-30-10 99999999999999999999:99 5 hour", at(2010, 2, 28, 23, 59)},
        {"-rw-r--r-- 1 u g 5 Feb 31 99999999999:99999999999 big", at(2026, 2, 28, 23, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const FTPListItem item(c.line, "/", kNow);
        ASSERT_TRUE(item.IsValid());
        EXPECT_TRUE(item.LastModified().isValid());
        EXPECT_EQ(item.LastModified().date(), c.date.date());
        EXPECT_EQ(item.LastModified().time(), c.date.time());
    }
    // Without a name nothing is listed, and reading the date on the way is harmless too.
    EXPECT_FALSE(FTPListItem("- 1 Jan 1 0000", "/", kNow).IsValid());
    EXPECT_FALSE(FTPListItem("1--4294963396", "/", kNow).IsValid());
}

TEST(FTPListItem, ATimeInTheHourTheClocksSkipMovesForward) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const ListedTime clock(QDateTime(QDate(2026, 5, 1), QTime(12, 0), berlin), berlin);
    const FTPListItem unix("-rw-r--r-- 1 u g 5 Mar 29 02:30 spring", "/", clock);
    const FTPListItem dos("03-29-26 02:30AM 5 spring", "/", clock);
    for (const FTPListItem* item : {&unix, &dos}) {
        ASSERT_TRUE(item->IsValid());
        ASSERT_TRUE(item->LastModified().isValid());
        EXPECT_EQ(item->LastModified(), QDateTime(QDate(2026, 3, 29), QTime(3, 30), berlin));
    }
}

TEST(FTPListing, AnOverlongLineIsNotRead) {
    const QString blanks = "-" + QString(FTPListItem::MaxLineLength, ' ');
    const QString named = "-rw-r--r-- 1 u g 5 Jan  5 10:00 " + QString(FTPListItem::MaxLineLength, 'n');
    const FTPListing listing("/", blanks + "\r\n" + named + "\r\n-rw-r--r-- 1 u g 5 Jan  5 10:00 ok\r\n",
                             kNow);
    ASSERT_EQ(listing.Count(), 1);
    EXPECT_EQ(listing.Item(0)->Name(), "ok");
}

// What a listing tells the uploads into its folder: a name it shows, one that differs from it
// only in case, and one LIST hides may be there; one it does not show is not, unless the
// listing had a line it could not read.
TEST(FolderLeftovers, AListingReadWholeRulesOutOnlyTheNamesItCouldShow) {
    const QString text = "-rw-r--r-- 1 u g 10 May  1 10:00 c.jpg.vemarix.part\r\n"
                         "-rw-r--r-- 1 u g 10 May  1 10:00 D.JPG.vemarix.old\r\n"
                         "-rw-r--r-- 1 u g 10 May  1 10:00 e.jpg\r\n";
    FolderLeftovers listed;
    listed.Listed(FTPListing("/a", text, kNow));
    FolderLeftovers unread;
    unread.Listed(FTPListing("/a", text + "Some banner text\r\n", kNow));
    FolderLeftovers made;
    made.Made();
    const struct {
        const char* name;
        bool listed, unread, made;
    } cases[] = {
        {"c.jpg.vemarix.part", true, true, false},
        {"c.jpg.vemarix.old", false, true, false},
        {"d.jpg.vemarix.old", true, true, false},
        {".e.jpg.vemarix.part", true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listed.MayHold(c.name), c.listed) << c.name;
        EXPECT_EQ(unread.MayHold(c.name), c.unread) << c.name;
        EXPECT_EQ(made.MayHold(c.name), c.made) << c.name;
    }
    EXPECT_TRUE(FolderLeftovers().MayHold("c.jpg.vemarix.part")) << "nothing listed";
    // A folder listed, then answered as made (a server that says so of one that exists).
    listed.Made();
    EXPECT_TRUE(listed.MayHold("c.jpg.vemarix.part"));
    // An upload that starts may leave its files.
    made.Hold("c.jpg.vemarix.part");
    EXPECT_TRUE(made.MayHold("C.jpg.vemarix.part"));
}
