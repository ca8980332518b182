// Hand-made files: the segment walk, the directory structure, the IPTC block, and the
// malformed cases that must end cleanly.
#include "JpegFixtures.h"
#include "metadata/IPTCpicture.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

constexpr quint16 kApp0 = 0xffe0, kApp2 = 0xffe2;

// Type 2 is ASCII, whose count includes the terminating NUL, so "Cam" gives 4. The texts passed
// here have at most three characters, so each fits the four-byte value field of its entry and the
// directory needs no data area behind it.
Entry text3(quint16 tag, const char* text) {
    return {tag, 2, quint32(qstrlen(text) + 1), QByteArray(text)};
}
Entry short1(quint16 tag, quint16 v, bool intel = false) {
    return {tag, 3, 1, u16(v, intel)};
}
// Type 4 is LONG. Its four bytes fill the value field completely, which is why the pointers to
// other directories are written with it.
Entry long1(quint16 tag, quint32 v, bool intel = false) {
    return {tag, 4, 1, u32(v, intel)};
}
// Two bytes for the entry count, twelve per entry and four for the offset of the next directory,
// so two entries take 30 bytes. This holds only while no value is stored outside its entry; a
// longer text would shift every offset computed from it.
quint32 directorySize(int entries) {
    return 6 + 12 * entries;
}

// The line that closes a directory in the log. WhichDirectoriesAreRead cuts the name out again by
// these widths, so a change here must be made there too.
QString footer(const char* directory) {
    return QString(31, '*') + "End of " + directory + QString(31, '*');
}

// The result lives in the returned reader, so a test can call this repeatedly under one root
// although the file name is the same each time.
IPTCpicture read(const TempRoot& root, const QByteArray& content) {
    IPTCpicture reader;
    reader.ProcessHeader(fw::FolderItem::FromPath(root.write("photo.jpg", content)));
    return reader;
}

// A reader without a dictionary yields a marker text, so a comparison fails with a readable
// message instead of dereferencing null.
QString value(const IPTCpicture& reader, const char* key) {
    return reader.imgEXIF ? reader.imgEXIF->Value(key).toString() : QStringLiteral("<no dictionary>");
}

TEST(SegmentWalk, ANilFileReferenceReadsNothing) {
    IPTCpicture reader;
    // Filled beforehand to show that a null reference clears the log of an earlier reading instead
    // of leaving it.
    reader.EXIFOverview = "earlier";
    reader.ProcessHeader(nullptr);
    EXPECT_FALSE(reader.imgEXIF);
    EXPECT_EQ(reader.EXIFOverview, "");
}

TEST(SegmentWalk, AFileThatCannotBeOpenedGivesNoDictionary) {
    TempRoot root;
    IPTCpicture reader;
    reader.ProcessHeader(root.folder()); // a folder
    EXPECT_FALSE(reader.imgEXIF);
    reader.ProcessHeader(root.folder()->Child("missing.jpg"));
    EXPECT_FALSE(reader.imgEXIF);
}

TEST(SegmentWalk, TheExifHeaderIsFoundBehindAnyFirstSegment) {
    TempRoot root;
    const QByteArray exif = exifSegment(tiffHeader(8) + directory({text3(0x010f, "Cam")}, 0));
    // right after the start of image
    IPTCpicture direct = read(root, jpegFile(exif));
    EXPECT_EQ(value(direct, "Make"), "Cam");
    EXPECT_EQ(direct.JFIFData, "0");
    EXPECT_EQ(direct.JfifSize, "");
    // behind a JFIF segment of length 16
    IPTCpicture behindJfif = read(root, jpegFile(segment(kApp0, QByteArray(14, 'j')) + exif));
    EXPECT_EQ(value(behindJfif, "Make"), "Cam");
    EXPECT_EQ(behindJfif.JFIFData, "");
    // The length field of a segment counts its own two bytes, so 14 bytes of payload give 16.
    EXPECT_EQ(behindJfif.JfifSize, "16");
    // behind segments whose length fields are 0 and 1: each skips nothing and the walk moves on
    IPTCpicture shortLengths = read(root, jpegFile(u16(kApp2) + u16(0) + u16(kApp2) + u16(1) + exif));
    EXPECT_EQ(value(shortLengths, "Make"), "Cam");
    // The lengths met were 0 and then 1, and the later one remains. Both are below 2, the smallest
    // length that covers the field itself.
    EXPECT_EQ(shortLengths.JfifSize, "1");
}

TEST(SegmentWalk, IfdZeroOffsetsInBothByteOrders) {
    TempRoot root;
    for (bool intel : {false, true}) {
        // IFD0 at offset 8 (nothing skipped), at 26 (18 bytes skipped) and inside the header
        for (quint32 offset : {8u, 26u, 4u}) {
            // The signed 64-bit subtraction matters for offset 4: in quint32, 4 - 8 would wrap to
            // 4294967292, while here it gives -4 and so no filler. The directory then starts at 8
            // and must still be found there.
            const QByteArray filler(qMax<qint64>(0, qint64(offset) - 8), '\xee');
            const QByteArray tiff = tiffHeader(offset, intel) + filler +
                                    directory({short1(0x0112, 6, intel), text3(0x0110, "X1")}, 0, intel);
            IPTCpicture reader = read(root, jpegFile(exifSegment(tiff)));
            EXPECT_EQ(value(reader, "Orientation"), "90 deg CCW") << intel << " " << offset;
            EXPECT_EQ(value(reader, "Model"), "X1") << intel << " " << offset;
        }
    }
}

TEST(SegmentWalk, WhichDirectoriesAreRead) {
    TempRoot root;
    // The directories sit at 8, 38, 68 and 86. Each case must therefore give IFD0 exactly two
    // entries, or the later offsets point at the wrong bytes.
    const quint32 ifd0 = 8, sub = ifd0 + directorySize(2), ifd1 = sub + directorySize(2),
                  interop = ifd1 + directorySize(1);
    const QByteArray subIfd = directory({short1(0xa002, 640), long1(0xa005, interop)}, 0);
    const QByteArray ifd1Dir = directory({short1(0x0103, 6)}, 0);
    const QByteArray interopDir = directory({text3(0x0001, "R98")}, 0);
    struct Case {
        const char* what;
        QList<Entry> ifd0Entries;
        quint32 next;
        QStringList footers;
    };
    // The expected footers show how the directories depend on each other: IFD1 is followed only
    // after a sub-directory was read, and the interoperability directory only when there is an
    // IFD1, although its pointer stands in the SubIFD. A sub-directory offset of 0 counts as no
    // sub-directory.
    const Case cases[] = {
        {"all four",
         {text3(0x010f, "Cam"), long1(0x8769, sub)},
         ifd1,
         {"IFD0", "SubIFD", "IFD1", "interOperabilityIFD"}},
        {"no sub-directory, even with an IFD1", {text3(0x010f, "Cam"), short1(0x0112, 1)}, ifd1, {"IFD0"}},
        {"no IFD1: no interoperability directory",
         {text3(0x010f, "Cam"), long1(0x8769, sub)},
         0,
         {"IFD0", "SubIFD"}},
        {"a sub-directory offset of 0", {text3(0x010f, "Cam"), long1(0x8769, 0)}, ifd1, {"IFD0"}},
    };
    for (const Case& c : cases) {
        const QByteArray tiff =
            tiffHeader(ifd0) + directory(c.ifd0Entries, c.next) + subIfd + ifd1Dir + interopDir;
        IPTCpicture reader = read(root, jpegFile(exifSegment(tiff)));
        // Collects the directory names in log order. A footer has 38 characters before the name
        // (31 stars and "End of ") and 31 after it, 69 in all: the IFD0 line is 73 long, and
        // mid(38, 4) gives "IFD0".
        QStringList footers;
        for (const QString& line : reader.EXIFOverview.split('\n'))
            if (line.startsWith('*')) footers << line.mid(38, line.size() - 69);
        EXPECT_EQ(footers, c.footers) << c.what;
        EXPECT_EQ(value(reader, "Make"), "Cam") << c.what;
        // Compares two truth values: "R98" must be there in the case with four footers and must be
        // missing in the others.
        EXPECT_EQ(value(reader, "InteroperabilityIndex") == "R98", c.footers.size() == 4) << c.what;
    }
}

TEST(SegmentWalk, AnEmptyDirectoryAddsOnlyItsFooter) {
    TempRoot root;
    IPTCpicture reader = read(root, jpegFile(exifSegment(tiffHeader(8) + directory({}, 0))));
    // With no entry lines before it, the footer is the first line of the log.
    EXPECT_EQ(reader.EXIFOverview.section('\n', 0, 0), footer("IFD0"));
    EXPECT_EQ(reader.imgEXIF->Count(), 0);
}

TEST(SegmentWalk, ADirectoryOfMoreThan1000EntriesDiscardsTheWholeCall) {
    TempRoot root;
    QList<Entry> many;
    for (int i = 0; i < 1001; ++i)
        many << short1(0x0112, 1);
    // The empty sub-directory at 26 is needed because IFD1 is reached only after a sub-directory.
    // The oversized directory follows it at 32.
    const quint32 sub = 8 + directorySize(1), ifd1 = sub + directorySize(0);
    const QByteArray tiff =
        tiffHeader(8) + directory({long1(0x8769, sub)}, ifd1) + directory({}, 0) + directory(many, 0);
    const QString path = root.write("many.jpg", jpegFile(exifSegment(tiff)));

    // The refusal comes in the third directory, after IFD0 and the sub-directory were acceptable,
    // yet nothing of them is kept.
    IPTCpicture fresh;
    fresh.ProcessHeader(fw::FolderItem::FromPath(path));
    EXPECT_EQ(fresh.EXIFOverview, "error");
    EXPECT_FALSE(fresh.imgEXIF);

    // After a successful reading, only the log turns to "error" and the dictionary of the earlier
    // file stays. A dictionary that is present therefore does not prove that the last call
    // succeeded.
    IPTCpicture used;
    used.ProcessHeader(fw::FolderItem::FromPath(
        root.write("good.jpg", jpegFile(exifSegment(tiffHeader(8) + directory({text3(0x010f, "Cam")}, 0))))));
    used.ProcessHeader(fw::FolderItem::FromPath(path));
    EXPECT_EQ(used.EXIFOverview, "error");
    EXPECT_EQ(value(used, "Make"), "Cam");
}

TEST(SegmentWalk, ASecondCallReplacesTheResult) {
    TempRoot root;
    IPTCpicture reader;
    reader.ProcessHeader(fw::FolderItem::FromPath(
        root.write("a.jpg", jpegFile(exifSegment(tiffHeader(8) + directory({text3(0x010f, "Cam")}, 0))))));
    // Unlike a refused file, one that is read through replaces the old dictionary, even if it
    // brings no Make of its own.
    reader.ProcessHeader(fw::FolderItem::FromPath(root.write("b.jpg", plainJpeg())));
    ASSERT_TRUE(reader.imgEXIF);
    EXPECT_FALSE(reader.imgEXIF->HasKey("Make"));
}

TEST(SegmentWalk, OnlyTheFirstExifSegmentIsReadAndNothingAfterTheScanStarts) {
    TempRoot root;
    // The second segment carries a Model that the first one lacks, so merging the two would show
    // even if the first Make won.
    const QByteArray first = exifSegment(tiffHeader(8) + directory({text3(0x010f, "One")}, 0));
    const QByteArray second =
        exifSegment(tiffHeader(8) + directory({text3(0x010f, "Two"), text3(0x0110, "M")}, 0));
    QByteArray file = jpegFile(first + second);
    file.insert(file.size() - 2, iptcSegment({{2, 90, "Lyon"}})); // inside the image data
    IPTCpicture reader = read(root, file);
    EXPECT_EQ(value(reader, "Make"), "One");
    EXPECT_FALSE(reader.imgEXIF->HasKey("Model"));
    EXPECT_FALSE(reader.imgEXIF->HasKey("City"));
}

TEST(SegmentWalk, CraftedOffsetsStayInsideTheSegment) {
    TempRoot root;
    // This is 4294967280. Adding 16 or more wraps a 32-bit sum, so an end position computed in 32
    // bits would look as if it lay inside the data.
    const quint32 far = 0xfffffff0;
    struct Case {
        const char* what;
        QByteArray tiff;
        const char* key;
        const char* expected;
    };
    // The first case also overflows a product: 0xFFFFFFFF components of eight bytes do not fit 32
    // bits, yet the first one lies inside the data and is shown. An entry whose value is out of
    // reach keeps its key with an empty text, whereas an IFD0 out of reach gives no key. The last
    // case keeps the entry count, the first entry and six bytes of the second, 20 bytes of
    // directory, so Make survives.
    const Case cases[] = {
        {"a DOUBLE of 0xFFFFFFFF components",
         tiffHeader(8) + directory({{0x9999, 12, 0xffffffff, u32(0)}}, 0), "unknown tag",
         "2.38603433577033e+64"}, // the first eight bytes of the TIFF header
        {"a text far beyond the end", tiffHeader(8) + directory({{0x010f, 2, 0xffffffff, u32(far)}}, 0),
         "Make", ""},
        {"a rational beyond the end", tiffHeader(8) + directory({{0x829d, 5, 1, u32(far)}}, 0), "FNumber",
         ""},
        {"a sub-directory beyond the end", tiffHeader(8) + directory({long1(0x8769, far)}, 0), "ExifOffset",
         "4294967280"},
        {"IFD0 beyond the end", tiffHeader(far) + directory({text3(0x010f, "Cam")}, 0), "Make", "<absent>"},
        {"a directory cut off by the end of the segment",
         tiffHeader(8) + directory({text3(0x010f, "Cam"), text3(0x0110, "M2")}, 0).left(2 + 12 + 6), "Make",
         "Cam"},
    };
    for (const Case& c : cases) {
        IPTCpicture reader = read(root, jpegFile(exifSegment(c.tiff)));
        ASSERT_TRUE(reader.imgEXIF) << c.what;
        // The fallback text tells a key that is absent from one stored with an empty value. The
        // footer is expected even where IFD0 cannot be reached.
        EXPECT_EQ(reader.imgEXIF->Lookup(c.key, "<absent>").toString(), c.expected) << c.what;
        EXPECT_TRUE(reader.EXIFOverview.contains(footer("IFD0"))) << c.what;
    }
}

TEST(SegmentWalk, NoDirectoryIsReadTwice) {
    TempRoot root;
    // The sub-directory pointer leads back to IFD0, and IFD0's next directory is itself.
    const QByteArray tiff = tiffHeader(8) + directory({long1(0x8769, 8), text3(0x010f, "Cam")}, 8);
    IPTCpicture reader = read(root, jpegFile(exifSegment(tiff)));
    EXPECT_EQ(reader.EXIFOverview.count("Tag Name = Make"), 1);
    // A single footer shows that both ways back to offset 8 were refused. Following them would go
    // round without end.
    EXPECT_EQ(reader.EXIFOverview.count("End of"), 1);
    EXPECT_EQ(value(reader, "Make"), "Cam");
}

TEST(SegmentWalk, ATruncatedFileStillGivesWhatItHolds) {
    TempRoot root;
    const QByteArray whole =
        jpegFile(exifSegment(tiffHeader(8) + directory({text3(0x010f, "Cam"), text3(0x0110, "M2")}, 0)));
    // Cut 0 is an empty file. It can be opened, so it gets a dictionary, unlike the folder and the
    // missing file.
    for (qsizetype cut = 0; cut < 60; ++cut) {
        IPTCpicture reader = read(root, whole.left(cut));
        ASSERT_TRUE(reader.imgEXIF) << cut;
        // Start of image 2, segment marker, length and Exif signature 10, TIFF header 8, entry
        // count 2 and first entry 12: from 34 bytes on, the Make entry is complete.
        if (cut >= 2 + 10 + 8 + 2 + 12) {
            EXPECT_EQ(value(reader, "Make"), "Cam") << cut;
        }
    }
}

TEST(IptcSegment, DatasetsOfTheApplicationRecord) {
    TempRoot root;
    const QByteArray exif = exifSegment(tiffHeader(8) + directory({text3(0x010f, "Cam")}, 0));
    const QByteArray first = iptcSegment({{2, 0, QByteArray("\0\x04", 2)},
                                          {2, 25, "one"},
                                          {2, 25, " two "},
                                          {1, 90, QByteArray("\x1b%G", 3)}, // envelope record: not a city
                                          {2, 110, "Agency"}});
    const QByteArray second = iptcSegment({{2, 90, "Lyon"}, {2, 110, "Press"}});
    IPTCpicture reader = read(root, jpegFile(first + exif + second));
    // The later dataset replaces the earlier one and its surrounding blanks are dropped. Credits
    // shows the same replacement across two segments.
    EXPECT_EQ(value(reader, "Keywords"), "two");
    EXPECT_EQ(value(reader, "City"), "Lyon");
    EXPECT_EQ(value(reader, "Credits"), "Press");
    EXPECT_EQ(value(reader, "Make"), "Cam");
    EXPECT_EQ(value(reader, ""), "\x04"); // the record version, under the empty name
    // The log keeps what the dictionary has overwritten: "one" still has its line although
    // Keywords ends as "two".
    const QString log = reader.EXIFOverview;
    EXPECT_TRUE(log.startsWith("Tag Name = \t TagValue = \x04\nTag Name = Keywords\t TagValue = one\n"))
        << log.toStdString();
    // Log lines follow the order of the segments in the file, so the first IPTC block stands
    // before the IFD0 footer and the second behind it.
    EXPECT_LT(log.indexOf("Credits\t TagValue = Agency"), log.indexOf(footer("IFD0")));
    EXPECT_GT(log.indexOf("City\t TagValue = Lyon"), log.indexOf(footer("IFD0")));
}

TEST(IptcSegment, TheIptcResourceIsFoundAmongOthersAndBounded) {
    TempRoot root;
    // A resource with a name and an odd size comes first and is walked past.
    const QByteArray other = "8BIM" + u16(0x0425) +
                             QByteArray("\x03"
                                        "abc",
                                        4) +
                             u32(3) + "xyz" + '\0';
    // The name and its length byte make four bytes and need no padding, but the three data bytes
    // are followed by a pad byte. A walk that forgot it would miss the next "8BIM" by one.
    IPTCpicture withOther = read(root, jpegFile(iptcSegment({{2, 90, "Lyon"}}, other)));
    EXPECT_EQ(value(withOther, "City"), "Lyon");
    // Without an Exif segment the log ends with "no data", even though a dataset was read.
    EXPECT_EQ(withOther.EXIFOverview, "Tag Name = City\t TagValue = Lyon\nno data");

    // A dataset longer than its resource keeps what the resource holds.
    QByteArray cut = iptcSegment({{2, 90, "Lyon"}, {2, 120, "A long caption"}});
    // The caption has 14 characters, so removing 8 leaves "A long". The sizes stored in the
    // resource and in the dataset stay too large.
    cut.chop(8);
    // The segment length is corrected so that only the inner sizes are wrong. It leaves out the
    // two marker bytes and is stored high byte first in bytes 2 and 3.
    const int length = cut.size() - 2;
    cut[2] = char(length >> 8);
    cut[3] = char(length);
    IPTCpicture truncated = read(root, jpegFile(cut));
    EXPECT_EQ(value(truncated, "City"), "Lyon");
    EXPECT_EQ(value(truncated, "Caption"), "A long");

    // Another kind of APP13 segment, and a block without datasets, give nothing.
    IPTCpicture foreign = read(root, jpegFile(segment(0xffed, "Adobe_CM\0\0\x1c\x02\x5a\0\x04Lyon")));
    EXPECT_EQ(foreign.imgEXIF->Count(), 0);
    IPTCpicture empty = read(root, jpegFile(iptcSegment({})));
    EXPECT_EQ(empty.imgEXIF->Count(), 0);
    EXPECT_EQ(empty.EXIFOverview, "no data");
}

TEST(IptcSegment, DataIsKeptByteForByte) {
    TempRoot root;
    // The lone byte 0xfc is not valid UTF-8, so decoding it as such would lose the character; each
    // byte must become the Latin-1 character of the same value.
    IPTCpicture reader = read(root, jpegFile(iptcSegment({{2, 90, "Z\xfcrich"}})));
    EXPECT_EQ(value(reader, "City"), QString::fromLatin1("Z\xfcrich"));
}

} // namespace

// A crafted file whose metadata would fill the log without end: the reading keeps the
// entries up to its bound, then reads nothing more and says so on the log's last line.
TEST(SegmentWalk, AReadingStopsAtItsBoundAndSaysWhere) {
    TempRoot root;
    // Nineteen texts make 1,016,595 bytes and twenty make 1,070,100, so 1 MB means 1,048,576 here.
    // A thousand entries is still an accepted directory size, which leaves the text bound as the
    // one that stops the second case.
    const struct {
        const char* what;
        QByteArray file;
        const char* name; // of the entries read
        int entries;      // read before the bound
    } cases[] = {
        {"empty IPTC datasets in three segments", emptyDatasetsJpeg(3), "Keywords",
         ReadingBound::kMaxEntries},
        // Each names 53,505 bytes of text: the 20th would pass 1 MB.
        {"a thousand EXIF entries of one text", sharedTextExifJpeg(1000), "ImageDescription", 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IPTCpicture reader = read(root, c.file);
        const QStringList lines = reader.EXIFOverview.split('\n');
        // One line per entry plus the stop line: no directory footer may follow once the bound is
        // reached.
        EXPECT_EQ(lines.size(), c.entries + 1);
        EXPECT_EQ(lines.last(), ReadingBound::StopLine());
        EXPECT_TRUE(lines.first().startsWith(QString("Tag Name = ") + c.name))
            << lines.first().left(80).toStdString();
        // What was read before the bound is kept, in contrast to the oversized directory, where
        // the whole call is discarded.
        EXPECT_TRUE(reader.imgEXIF && reader.imgEXIF->HasKey(c.name));
    }
}
