// What a JPEG asks of a core is charged from its frame's header and each scan's header,
// before any data is decoded: each scan its blocks (arithmetic coding each coefficient it
// codes too, restarts a few blocks each), a file of several scans the making of its pixels
// once more. A file asking more than kMaxJPEGWork is too large to be opened; legal files of
// any scan script within it open with the library's pixels.
#include "framework/base/JPEGReader.h"
#include "framework/base/Picture.h"
#include "support/CraftedJpegs.h"
#include "support/LibjpegTools.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

QStringList readerSaid;

void noteReaderSaid(QtMsgType, const QMessageLogContext&, const QString& message) {
    readerSaid << message;
}

} // namespace

TEST(JpegWork, EachScanIsChargedItsBlocksFromItsHeader) {
    TempRoot root;
    using S = JpegSampling;
    constexpr qint64 kGrey = 80 * 60; // the blocks of a grey 640 x 480
    const struct {
        const char* name;
        CraftedJpeg jpeg;
        qint64 work;
    } cases[] = {
        {"progressive grey, 10 scans", {640, 480, S::Grey, true, false, 10}, 10 * kGrey + kGrey},
        // Its first scan the groups of 2 x 2 luma blocks and a block of each colour; then
        // two scans of a colour.
        {"progressive 4:2:0, 3 scans",
         {1600, 1200, S::YCbCr420, true, false, 3},
         100 * 75 * 6 + 2 * 100 * 75 + (200 * 150 + 2 * 100 * 75)},
        {"progressive arithmetic grey, 3 scans of a coefficient each",
         {640, 480, S::Grey, true, false, 3, false, false, true},
         3 * 2 * kGrey + kGrey},
        {"sequential arithmetic grey", {640, 480, S::Grey, false, false, 1, false, false, true}, 65 * kGrey},
        {"sequential, a restart after each block",
         {640, 480, S::Grey, false, false, 1, false, false, false, 1},
         kGrey + (kGrey - 1) * 4},
        {"sequential 4:4:4, a scan for each colour", {640, 480, S::YCbCr444, false, true, 3}, 6 * kGrey},
        // 8000 x 8000: a million blocks a scan.
        {"at the most allowed", {8000, 8000, S::Grey, true, false, 47}, kMaxJPEGWork},
        {"beyond", {8000, 8000, S::Grey, true, false, 48}, kMaxJPEGWork + 1'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file(root.write("scans.jpg", craftedJpeg(c.jpeg)).toStdString());
        const Picture::Probe probe = Picture::ProbeFile(file);
        EXPECT_EQ(probe.jpeg.work, c.work);
        EXPECT_EQ(probe.tooLarge, c.work > kMaxJPEGWork);
        EXPECT_EQ(Picture::TooLarge(file), c.work > kMaxJPEGWork);
    }
    // A comment between two scans holding what looks like a scan's header is skipped
    // whole, as the library skips it.
    QByteArray commented = craftedJpeg({640, 480, S::Grey, true, false, 3});
    const QByteArray fakeScan("\xFF\xDA\x00\x08\x01\x01\x00\x01\x01\x00", 10);
    commented.insert(commented.lastIndexOf("\xFF\xDA"), QByteArray("\xFF\xFE\x00\x0C", 4) + fakeScan);
    const Picture::Probe probe =
        Picture::ProbeFile(FolderItem(root.write("commented.jpg", commented).toStdString()));
    EXPECT_EQ(probe.jpeg.scans, 3);
    EXPECT_EQ(probe.jpeg.work, 4 * kGrey);
}

// The decoding holds to the bound whatever was probed: a file probed as coded by Huffman
// and then written again coded by arithmetic, the same picture in the same frame, asks
// 65 times the work, and is refused before any of its data is decoded.
TEST(JpegWork, TheDecodingRefusesAScanAskingMoreThanTheBound) {
    TempRoot root;
    using S = JpegSampling;
    const QString path =
        root.write("grown.jpg", craftedJpeg({8000, 8000, S::Grey, false, false, 1, false, true}));
    const FolderItem file(path.toStdString());
    const Picture::Probe probe = Picture::ProbeFile(file);
    ASSERT_TRUE(probe.Opens());
    root.write("grown.jpg", craftedJpeg({8000, 8000, S::Grey, false, false, 1, false, true, true}));
    readerSaid.clear();
    const QtMessageHandler previous = qInstallMessageHandler(noteReaderSaid);
    EXPECT_FALSE(Picture::Open(file, QSize(100, 100), probe));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(readerSaid.join('\n').contains(
        QString("its scans ask more than %1 blocks of work; refused").arg(kMaxJPEGWork)))
        << readerSaid.join('\n').toStdString();
}

// jpegtran's scripts of 34 and 35 scans, every coefficient of every component begun at a
// fraction of its precision and refined: each photo opens whole and reduced with the
// library's pixels.
TEST(JpegWork, LongScanScriptsOpenWithTheLibrarysPixels) {
    TempRoot root;
    const QString source = root.write("source.ppm", ppmOf(grainyPicture(800, 600)));
    // Each component's coefficients in seven bands begun at an eighth of their precision,
    // then refined three times; the first coefficients begun at a `dcBits`th.
    const auto script = [](int dcBits) {
        QString s = QString("0 1 2: 0 0 0 %1;\n").arg(dcBits);
        for (int c = 0; c < 3; ++c) {
            for (const auto& [from, to] :
                 {std::pair{1, 1}, {2, 2}, {3, 5}, {6, 9}, {10, 14}, {15, 27}, {28, 63}})
                s += QString("%1: %2 %3 0 3;\n").arg(c).arg(from).arg(to);
            for (int al = 2; al >= 0; --al)
                s += QString("%1: 1 63 %2 %3;\n").arg(c).arg(al + 1).arg(al);
        }
        for (int al = dcBits - 1; al >= 0; --al)
            s += QString("0 1 2: 0 0 %1 %2;\n").arg(al + 1).arg(al);
        return s;
    };
    QList<QStringList> commands;
    QStringList names;
    for (const QString sampling : {"1x1", "2x2"}) {
        const QString baseline = root.path() + "/" + sampling + ".jpg";
        commands << cjpegLine(source, {"-sample", sampling}, baseline);
        for (const int dcBits : {3, 4}) {
            const QString name = QString("%1-%2.jpg").arg(sampling).arg(dcBits == 3 ? 34 : 35);
            const QString scans = root.write(name + ".scans", script(dcBits).toLatin1());
            commands << QStringList{"jpegtran", "-scans", scans, "-outfile", root.path() + "/" + name,
                                    baseline};
            commands << djpegLine(root.path() + "/" + name, root.path() + "/" + name + ".pnm");
            commands << djpegLine(root.path() + "/" + name, root.path() + "/" + name + ".8.pnm", "1/8");
            names << name;
        }
    }
    ASSERT_TRUE(runEach(root.path(), commands)) << "jpegtran takes the scripts";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const FolderItem file((root.path() + "/" + name).toStdString());
        const Picture::Probe probe = Picture::ProbeFile(file);
        EXPECT_EQ(probe.jpeg.scans, name.contains("-34") ? 34 : 35);
        const PicturePtr whole = Picture::Open(file), reduced = Picture::Open(file, QSize(100, 75));
        ASSERT_TRUE(whole && reduced);
        EXPECT_TRUE(sameRgb(whole->image(), readPnm(root.path() + "/" + name + ".pnm")));
        EXPECT_TRUE(sameRgb(reduced->image(), readPnm(root.path() + "/" + name + ".8.pnm")));
    }
}
