// What a JPEG asks of a core is charged from its frame's header and each scan's header,
// before any data is decoded: each scan its blocks (restarts a few blocks each), a file of
// several scans the making of its pixels once more; a file coded by arithmetic what its
// data's length tells its decoding will ask, and then what it does ask, counted as it
// decodes, where each scan is decoded only a little past the end of its data. A file asking
// more than kMaxJPEGWork is too large to be opened, or refused as its decoding goes beyond;
// legal files of any scan script within it, and real photos coded by arithmetic, open with
// the library's pixels.
#include "framework/imaging/JPEGReader.h"
#include "framework/imaging/Picture.h"
#include "support/CoefficientJpegs.h"
#include "support/CraftedJpegs.h"
#include "support/DecodedRows.h"
#include "support/LibjpegTools.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

QStringList readerSaid;

void noteReaderSaid(QtMsgType, const QMessageLogContext&, const QString& message) {
    readerSaid << message;
}

// Whether the block of 8 x 8 pixels at `at` is of one colour.
bool flatBlockAt(const QImage& image, const QPoint& at) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (image.pixel(at + QPoint(x, y)) != image.pixel(at)) return false;
    return true;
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
        // Coded by arithmetic, each scan a decision a block more, whatever its data; each byte
        // of data six blocks.
        {"progressive arithmetic grey, 3 scans of a coefficient each",
         {640, 480, S::Grey, true, false, 3, false, false, true},
         3 * kGrey + kGrey + 3 * kGrey / 2},
        {"sequential arithmetic grey",
         {640, 480, S::Grey, false, false, 1, false, false, true},
         kGrey * 3 / 2},
        {"sequential arithmetic grey, 1200 bytes of data",
         {640, 480, S::Grey, false, false, 1, false, true, true},
         kGrey * 3 / 2 + 1200 * 6},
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

// The decoding holds to the bound whatever was probed, as it goes: a file probed with 46
// scans and written again with 48, and a file coded by arithmetic whose data makes every
// block's decoding go over all its coefficients (its header's 1.6 million blocks, the
// decoding's 56 million), are refused once their decoding goes beyond the bound.
TEST(JpegWork, TheDecodingIsRefusedOnceItGoesBeyondTheBound) {
    TempRoot root;
    using S = JpegSampling;
    const struct {
        const char* name;
        QByteArray probed, decoded;
    } cases[] = {
        {"scans grown", craftedJpeg({8000, 8000, S::Grey, true, false, 46}),
         craftedJpeg({8000, 8000, S::Grey, true, false, 48})},
        {"arithmetic data dear to decode", lastCoefficientJpeg(10000, 10000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file(root.write("grown.jpg", c.probed).toStdString());
        const Picture::Probe probe = Picture::ProbeFile(file);
        ASSERT_TRUE(probe.Opens()) << probe.jpeg.work;
        if (!c.decoded.isEmpty()) root.write("grown.jpg", c.decoded);
        readerSaid.clear();
        const QtMessageHandler previous = qInstallMessageHandler(noteReaderSaid);
        EXPECT_FALSE(Picture::Open(file, QSize(100, 100), probe));
        qInstallMessageHandler(previous);
        EXPECT_TRUE(readerSaid.join('\n').contains(
            QString("its decoding asks more than %1 blocks of work; refused").arg(kMaxJPEGWork)))
            << readerSaid.join('\n').toStdString();
    }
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

// Photos of a camera's grain coded by arithmetic (jpegtran's recoding of cjpeg's, the
// smaller ones cut from the larger), as large as photos coded by Huffman open: each opens,
// reduced, with djpeg's pixels.
TEST(JpegWork, ArithmeticPhotosOpenWithTheLibrarysPixels) {
    TempRoot root;
    QList<QStringList> commands =
        arithmeticPhotoLines(root.write("source.ppm", ppmOf(grainyPicture(6000, 4000))), root.path());
    for (const QString name : kArithmeticPhotos)
        commands << djpegLine(root.path() + "/" + name + ".jpg", root.path() + "/" + name + ".pnm", "1/8");
    ASSERT_TRUE(runEach(root.path(), commands));
    for (const QString name : kArithmeticPhotos) {
        SCOPED_TRACE(name.toStdString());
        const FolderItem file((root.path() + "/" + name + ".jpg").toStdString());
        const Picture::Probe probe = Picture::ProbeFile(file);
        EXPECT_TRUE(probe.Opens()) << probe.jpeg.work;
        const PicturePtr reduced = Picture::Open(file, probe.size / 8);
        ASSERT_TRUE(reduced);
        EXPECT_TRUE(sameRgb(reduced->image(), readPnm(root.path() + "/" + name + ".pnm")));
    }
}

// A scan coded by arithmetic decodes on from zeros where its data ends: a file whose
// every coefficient was 4095 or -4095 for its 256 x 64, its frame set to 2048 x 2048,
// decodes every coefficient of each block after. It is decoded only a little past its data:
// the rest of a file of one scan filled with the grey of missing data, of a file of several
// as the scans whose data is not spent made it (its first coefficients); djpeg decodes them
// all. A photo whose data ends in flat rows, which its coder leaves out, shows them with
// djpeg's pixels.
TEST(JpegWork, AnArithmeticScanIsDecodedOnlyALittlePastItsData) {
    TempRoot root;
    SetJPEGDecodedObserver(noteDecodedRows);
    const QPoint below(1024, 1600);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "one scan");
        const QString path =
            root.write("trained.jpg", framedAt(dearestCoefficientsJpeg(progressive), 2048, 2048));
        lastDecodedRows = {};
        const PicturePtr opened = Picture::Open(FolderItem(path.toStdString()));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(flatBlockAt(opened->image(), below));
        if (!progressive) {
            EXPECT_TRUE(showsColourAt(opened->image(), below, QColor(128, 128, 128)));
            EXPECT_LT(lastDecodedRows.rows, 4) << "of " << lastDecodedRows.of;
        }
        EXPECT_FALSE(flatBlockAt(djpegPixels(path, 1), below)) << "djpeg decodes it";
    }
    SetJPEGDecodedObserver(nullptr);

    QImage flatBelow = grainyPicture(320, 480);
    for (int y = 160; y < flatBelow.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(flatBelow.scanLine(y)), flatBelow.width(), qRgb(255, 255, 255));
    const QString source = root.write("flat.ppm", ppmOf(flatBelow));
    QList<QStringList> commands;
    for (const QString name : {"flat.jpg", "flat-progressive.jpg"}) {
        QStringList arguments{"-arithmetic", "-sample", "1x1"};
        if (name.contains("progressive")) arguments << "-progressive";
        commands << cjpegLine(source, arguments, root.path() + "/" + name)
                 << djpegLine(root.path() + "/" + name, root.path() + "/" + name + ".pnm");
    }
    ASSERT_TRUE(runEach(root.path(), commands));
    for (const QString name : {"flat.jpg", "flat-progressive.jpg"}) {
        SCOPED_TRACE(name.toStdString());
        const PicturePtr opened = Picture::Open(FolderItem((root.path() + "/" + name).toStdString()));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(sameRgb(opened->image(), readPnm(root.path() + "/" + name + ".pnm")));
    }
}
