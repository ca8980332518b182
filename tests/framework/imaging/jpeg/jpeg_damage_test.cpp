// A damaged JPEG shows as libjpeg recovers it, as viewers show it: corrupt or missing data
// in grey or smeared blocks, with djpeg's own pixels. Where the data of a file of one scan
// coded by Huffman ends early, the rows after it are filled as the library fills them, not
// decoded; a decoder of arithmetic coding decodes on from zeros, as djpeg shows it.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CraftedJpegs.h"
#include "support/DamagedJpegs.h"
#include "support/DecodedRows.h"
#include "support/LibjpegTools.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace fw;

// Photos coded as cameras and editors code them (restart markers, progressive, arithmetic),
// each damaged in every way a card or a transfer damages them: each opens, whole and
// reduced, with djpeg's pixels.
TEST(JpegDamage, DamagedPhotosShowAsTheLibraryRecoversThem) {
    TempRoot root;
    const QString source = root.write("source.ppm", ppmOf(grainyPicture(320, 240)));
    const QString eachColour = root.write("each colour.scans", "0;\n1;\n2;\n");
    const struct {
        const char* name;
        QStringList arguments;
    } codings[] = {
        {"baseline, a restart marker each row", {"-restart", "1"}},
        {"progressive, a restart marker each row", {"-progressive", "-restart", "1"}},
        {"arithmetic, a restart marker each row", {"-arithmetic", "-restart", "1"}},
        {"arithmetic, a scan for each colour", {"-arithmetic", "-scans", eachColour}},
        {"progressive arithmetic", {"-progressive", "-arithmetic"}},
        {"baseline 4:4:4", {"-sample", "1x1"}},
    };
    QList<QStringList> commands;
    for (const auto& c : codings)
        commands << cjpegLine(source, c.arguments, root.path() + "/" + c.name + ".jpg");
    ASSERT_TRUE(runEach(root.path(), commands));
    for (const auto& c : codings) {
        QFile coded(root.path() + "/" + c.name + ".jpg");
        ASSERT_TRUE(coded.open(QIODevice::ReadOnly));
        for (const DamagedJpeg& copy : damagedCopies(coded.readAll())) {
            SCOPED_TRACE((QString(c.name) + ", " + copy.damage).toStdString());
            const QString path =
                root.write("damaged/" + QString(c.name) + ", " + copy.damage + ".jpg", copy.bytes);
            const FolderItem file(path.toStdString());
            for (const int divisor : {1, 4}) {
                const QImage expected = djpegPixels(path, divisor);
                ASSERT_FALSE(expected.isNull()) << "djpeg shows it";
                const PicturePtr opened = Picture::Open(file, expected.size());
                ASSERT_TRUE(opened) << "at 1/" << divisor;
                EXPECT_TRUE(sameRgb(opened->image(), expected)) << "at 1/" << divisor;
            }
        }
    }
}

// A photo of one scan cut short, or whose data ends at its end marker, is decoded to just
// past the end of its data: the rows after it are the grey of missing data. A progressive
// photo cut short shows the scans it holds, and those of a scan it holds in part where
// they came.
TEST(JpegDamage, AFileWhoseDataEndsEarlyIsDecodedOnlyToItsEnd) {
    TempRoot root;
    SetJPEGDecodedObserver(noteDecodedRows);
    const QImage picture = quadrantPicture(320, 2400);
    const QByteArray baseline = encodedPicture(picture, "JPEG"), progressive = progressiveJpeg(picture);
    const qsizetype tenth = jpegDataByte(baseline, 0.1);
    const struct {
        const char* name;
        QByteArray bytes;
        bool oneScan;
    } cases[] = {
        {"cut short", baseline.left(tenth), true},
        {"cut short and closed", baseline.left(tenth) + "\xFF\xD9", true},
        {"progressive, cut in its last scan", progressive.left(progressive.lastIndexOf("\xFF\xDA") + 400),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root.write("cut.jpg", c.bytes);
        const QImage expected = djpegPixels(path, 4);
        lastDecodedRows = {};
        const PicturePtr opened = Picture::Open(FolderItem(path.toStdString()), QSize(80, 600));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(sameRgb(opened->image(), expected));
        EXPECT_TRUE(showsColourAt(opened->image(), {10, 10}, QColor(kQuadrants[0][0])))
            << "the top, as it came";
        if (c.oneScan) {
            EXPECT_TRUE(showsColourAt(opened->image(), {40, 500}, QColor(128, 128, 128)));
            EXPECT_LT(lastDecodedRows.rows, lastDecodedRows.of / 5) << "of " << lastDecodedRows.of;
        } else {
            EXPECT_EQ(lastDecodedRows.rows, lastDecodedRows.of) << "its earlier scans whole";
        }
    }
    SetJPEGDecodedObserver(nullptr);
}

// Scans of no data (the decoder meets the next marker at once) show the grey of missing
// data; a file of as many scans as allowed opens, one of more is refused by name.
TEST(JpegDamage, ScansOfNoDataShowGreyUpToTheMostScansAllowed) {
    TempRoot root;
    using S = JpegSampling;
    for (const int scans : {kMaxJPEGScans, kMaxJPEGScans + 1}) {
        SCOPED_TRACE(scans);
        const FolderItem file(
            root.write("empty.jpg", craftedJpeg({640, 480, S::Grey, true, false, scans})).toStdString());
        EXPECT_TRUE(Picture::ProbeFile(file).Opens());
        const PicturePtr opened = Picture::Open(file, QSize(80, 60));
        EXPECT_EQ(bool(opened), scans <= kMaxJPEGScans);
        if (opened) {
            EXPECT_TRUE(showsColourAt(opened->image(), {40, 30}, QColor(128, 128, 128)));
        }
    }
}
