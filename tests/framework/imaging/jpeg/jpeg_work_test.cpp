// What a JPEG asks of a core is charged from its frame's header and each scan's header,
// before any data is decoded: each scan its blocks (restarts a few blocks each), a file of
// several scans the making of its pixels once more; a file coded by arithmetic what its
// data's length tells its decoding will ask, and then what it does ask, each decision of its
// decoder counted as it decodes. A file asking more than kMaxJPEGWork is too large to be
// opened, or refused as its decoding goes beyond; legal files of any scan script within it,
// and real photos coded by arithmetic, open with the library's pixels.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CoefficientJpegs.h"
#include "support/CraftedJpegs.h"
#include "support/DecodedRows.h"
#include "support/LibjpegTools.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QFile>
#include <algorithm>
#include <functional>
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
        // Its four refinements of a coefficient each go over it: a 64th of a block more a block.
        {"progressive grey, 10 scans",
         {640, 480, S::Grey, true, false, 10},
         10 * kGrey + kGrey + 4 * kGrey / 64},
        // Its first scan the groups of 2 x 2 luma blocks and a block of each colour; then
        // two scans of a colour.
        {"progressive 4:2:0, 3 scans",
         {1600, 1200, S::YCbCr420, true, false, 3},
         100 * 75 * 6 + 2 * 100 * 75 + 100 * 75 / 64 + (200 * 150 + 2 * 100 * 75)},
        // Coded by arithmetic, each scan a decision a block more, whatever its data, fourteen
        // decisions a block of work; each byte of data eight decisions, and twelve more for
        // its reading.
        {"progressive arithmetic grey, 3 scans of a coefficient each",
         {640, 480, S::Grey, true, false, 3, false, false, true},
         3 * kGrey + kGrey + kGrey / 64 + 3 * (kGrey / 14)},
        {"sequential arithmetic grey",
         {640, 480, S::Grey, false, false, 1, false, false, true},
         kGrey + kGrey / 14},
        {"sequential arithmetic grey, 1200 bytes of data",
         {640, 480, S::Grey, false, false, 1, false, true, true},
         kGrey + (kGrey + 1200 * 20) / 14},
        {"sequential, a restart after each block",
         {640, 480, S::Grey, false, false, 1, false, false, false, 1},
         kGrey + (kGrey - 1) * 4},
        {"sequential 4:4:4, a scan for each colour", {640, 480, S::YCbCr444, false, true, 3}, 6 * kGrey},
        // 8000 x 8000: a million blocks a scan, as many for making the pixels, and every
        // other scan refines a coefficient.
        {"within what is allowed", {8000, 8000, S::Grey, true, false, 38}, 39'000'000 + 18 * 15'625},
        {"beyond", {8000, 8000, S::Grey, true, false, 39}, 40'000'000 + 19 * 15'625},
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
    EXPECT_EQ(probe.jpeg.work, 4 * kGrey + kGrey / 64);
    // A refinement goes over its band in every block: a grey 640 x 480 whose AC coefficients
    // 1..63 are begun at half their precision and refined (jpegtran's script, Huffman) is
    // charged 63/64 of its blocks more for the refinement; the file of 638 bytes coded by
    // arithmetic refining the 63 coefficients of its 8000 x 8000 blocks 41 times is too
    // large at once.
    const QString grey = root.write("grey.pgm", pgmOf(QSize(640, 480), [](int x, int y) { return x ^ y; })),
                  script = root.write("refined.scans", "0: 0 0 0 0;\n0: 1 63 0 1;\n0: 1 63 1 0;\n");
    ASSERT_TRUE(runEach(root.path(), {cjpegLine(grey, {}, root.path() + "/grey.jpg"),
                                      {"jpegtran", "-scans", script, "-outfile", root.path() + "/refined.jpg",
                                       root.path() + "/grey.jpg"}}));
    EXPECT_EQ(Picture::ProbeFile(FolderItem((root.path() + "/refined.jpg").toStdString())).jpeg.work,
              4 * kGrey + kGrey * 63 / 64);
    const Picture::Probe refinedOver = Picture::ProbeFile(
        FolderItem(root.write("refined-over.jpg", refinedOverJpeg(8000, 8000, 41)).toStdString()));
    EXPECT_EQ(refinedOver.fileBytes, 638);
    EXPECT_TRUE(refinedOver.tooLarge) << refinedOver.jpeg.work;
}

// The decoding holds to the bound whatever was probed, as it goes: a file probed with 37
// scans and written again with 39, and files coded by arithmetic whose first scans' values
// vanish in the shift by Al that stores them (the picture is flat, each block's decoding
// takes some 2,079 decisions, or 32 for a DC), are refused once their decoding goes beyond
// the bound: one AC scan of 8000 x 8000 (its header's 3 million blocks, the decoding's 170
// million), and 31 DC scans (35 million, 83 million).
TEST(JpegWork, TheDecodingIsRefusedOnceItGoesBeyondTheBound) {
    TempRoot root;
    using S = JpegSampling;
    const struct {
        const char* name;
        QByteArray probed, decoded;
    } cases[] = {
        {"scans grown", craftedJpeg({8000, 8000, S::Grey, true, false, 37}),
         craftedJpeg({8000, 8000, S::Grey, true, false, 39})},
        {"an AC scan whose values vanish in its shift", vanishingShiftJpeg(8000, 8000, false, 1), {}},
        {"31 DC scans whose values vanish in their shift", vanishingShiftJpeg(8000, 8000, true, 31), {}},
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

// Each decision of an arithmetic decoder is counted, as T.81's flow charts take them (F.19
// to F.24, G.1.3.3), whatever its scan's shift leaves of the values: files of one block of
// 8 x 8, decoded whole.
TEST(JpegWork, EachDecisionOfArithmeticDecodingIsCounted) {
    TempRoot root;
    SetJPEGDecodedObserver(noteDecodedRows);
    // A DC difference or an AC value v takes a decision to tell it is not zero, then its sign,
    // its magnitude category (one decision, one more for each bit of |v| - 1 past the first,
    // one to end) and the bits of |v| - 1 below its top one: 2 for |v| = 1, 5 for 3 or 4, 31
    // for 32768. Each run of AC coefficients begins with an EOB decision, and each zero
    // coefficient in it is one.
    using Script = std::vector<jpeg_scan_info>;
    const Script sequential,
        shifted = {{1, {0}, 0, 0, 0, 1}, {1, {0}, 1, 63, 0, 1}},
        refined = {{1, {0}, 0, 0, 0, 1}, {1, {0}, 1, 63, 0, 1}, {1, {0}, 0, 0, 1, 0}, {1, {0}, 1, 63, 1, 0}};
    const struct {
        const char* name;
        std::vector<std::pair<int, JCOEF>> values; // natural place, value
        Script script;
        qint64 decisions;
    } cases[] = {
        {"nothing", {}, sequential, 1 + 1},
        {"a DC of 1", {{0, 1}}, sequential, (1 + 2) + 1},
        {"a DC of 3", {{0, 3}}, sequential, (1 + 5) + 1},
        // Its second coefficient (natural place 8): zero, then -4, then the end.
        {"an AC of -4, then the end", {{8, -4}}, sequential, 1 + (1 + 2 + 5 + 1)},
        {"the last AC, of -32768", {{63, JCOEF(-32768)}}, sequential, 1 + (1 + 63 + 31)},
        // The first scans' values halved: 6 as 3, 3 as 1, -32768 as 16384 (29 decisions).
        {"shifted", {{0, 6}, {1, 3}, {63, JCOEF(-32768)}}, shifted, (1 + 5) + (1 + 1 + 2) + (1 + 62 + 29)},
        // Refined: each DC's next bit a decision; in the AC band, the last value before looked
        // for from the 63rd (found there), then up to it a correction bit for each value, a
        // decision for each zero, a sign for the one made not zero (natural place 2, the
        // sixth; 1 is 0 at half its precision).
        {"refined",
         {{0, 7}, {1, 2}, {2, 1}, {63, 2}},
         refined,
         (1 + 5) + ((1 + 1 + 2) + (1 + 62 + 2)) + 1 + (1 + 63 + 1)},
        // A block the first scans left empty: its last value looked for at each of the 63
        // coefficients, then the EOB at 1.
        {"refined, empty before", {{0, 7}}, refined, (1 + 5) + 1 + 1 + (63 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = coefficientJpeg(
            8, 8, false,
            [&c](int, int, JCOEF* coefficients) {
                for (const auto& [place, value] : c.values)
                    coefficients[place] = value;
            },
            c.script);
        lastDecodedRows = {};
        ASSERT_TRUE(Picture::Open(FolderItem(root.write("block.jpg", jpeg).toStdString())));
        EXPECT_EQ(lastDecodedRows.decisions, c.decisions);
    }
    SetJPEGDecodedObserver(nullptr);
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

// Photos of a camera's grain coded by arithmetic (jpegtran's recoding of cjpeg's), as large
// as photos coded by Huffman open: each opens, reduced, with djpeg's pixels.
TEST(JpegWork, ArithmeticPhotosOpenWithTheLibrarysPixels) {
    TempRoot root;
    QList<QStringList> commands = arithmeticPhotoLines(root.path());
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

// A file coded by arithmetic shows as the library decodes it, djpeg's pixels, whatever its
// data leaves out or loses: a checkerboard of 8 x 8 blocks whose coder left out all it could
// (128 bytes: the decoder decodes the rest from zeros), a file whose fourth restart interval
// lost its last 1,401 bytes (the decoder takes up again at the next marker; the same file
// coded by Huffman beside it), photos recoded by jpegtran, data ending in rows of one colour,
// and files whose data ends early in a frame larger than it coded, the decoder going on from
// zeros in the states its data left.
TEST(JpegWork, ArithmeticFilesShowAsTheLibraryDecodesThem) {
    TempRoot root;
    const QString board = root.write("board.pgm", checkerboardPgm(QSize(520, 512))),
                  gradient =
                      root.write("gradient.pgm", pgmOf(QSize(1024, 1024), [](int x, int y) {
                                     return (x + y) / 8 + int(qHash(quint64(y) << 32 | quint64(x)) % 41) - 20;
                                 }));
    QImage flatBelow = grainyPicture(320, 480);
    for (int y = 160; y < flatBelow.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(flatBelow.scanLine(y)), flatBelow.width(), qRgb(255, 255, 255));
    const QString flat = root.write("flat.ppm", ppmOf(flatBelow)), grainy = root.path() + "/grainy.ppm",
                  grainyJpeg = root.path() + "/grainy.jpg";
    const QString path = root.path() + "/";
    QList<QStringList> commands = {
        cjpegLine(board, {"-quality", "100", "-arithmetic", "-grayscale"}, path + "board.jpg"),
        cjpegLine(gradient, {"-quality", "90", "-arithmetic", "-grayscale", "-restart", "1"},
                  path + "restarts.jpg"),
        cjpegLine(gradient, {"-quality", "90", "-grayscale", "-restart", "1"}, path + "restarts huffman.jpg"),
        plasmaPhotoLine(QSize(800, 600), grainy),
        cjpegLine(grainy, {"-quality", "92"}, grainyJpeg),
        {"jpegtran", "-arithmetic", "-progressive", "-outfile", path + "recoded progressive.jpg", grainyJpeg},
        {"jpegtran", "-arithmetic", "-progressive", "-restart", "1", "-outfile",
         path + "recoded progressive restarts.jpg", grainyJpeg},
        cjpegLine(grainy, {"-arithmetic", "-sample", "1x1"}, path + "sampled 1x1.jpg"),
        cjpegLine(flat, {"-arithmetic", "-sample", "1x1"}, path + "flat.jpg"),
        cjpegLine(flat, {"-arithmetic", "-sample", "1x1", "-progressive"}, path + "flat progressive.jpg"),
    };
    ASSERT_TRUE(runEach(root.path(), commands));
    for (const QString name : {"restarts.jpg", "restarts huffman.jpg"}) {
        QFile coded(path + name);
        ASSERT_TRUE(coded.open(QIODevice::ReadOnly));
        QByteArray bytes = coded.readAll();
        const qsizetype fourthEnd = jpegRestartMarker(bytes, 3);
        ASSERT_GT(fourthEnd - jpegRestartMarker(bytes, 2), 1401 + 2);
        root.write("cut " + QString(name), bytes.remove(fourthEnd - 1401, 1401));
    }
    for (const bool progressive : {false, true})
        root.write(QString("trained %1.jpg").arg(progressive),
                   framedAt(dearestCoefficientsJpeg(progressive), 2048, 2048));
    QFile boardFile(path + "board.jpg");
    EXPECT_LE(boardFile.size(), 200) << "the coder leaves out the rest";

    for (const QString name :
         {"board.jpg", "cut restarts.jpg", "cut restarts huffman.jpg", "recoded progressive.jpg",
          "recoded progressive restarts.jpg", "sampled 1x1.jpg", "flat.jpg", "flat progressive.jpg",
          "trained 0.jpg", "trained 1.jpg"}) {
        SCOPED_TRACE(name.toStdString());
        const PicturePtr opened = Picture::Open(FolderItem((path + name).toStdString()));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(sameRgb(opened->image(), djpegPixels(path + name, 1)));
    }
}
