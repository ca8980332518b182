// Every JPEG libjpeg decodes opens, whole and reduced, with libjpeg's own pixels: the files
// its coder writes with every sampling of their colours, baseline and progressive, each
// charged what the library holds to decode it, as the library counts it.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/LibjpegMemory.h"
#include "support/LibjpegTools.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// The coder's script of scans with each component in scans of its own, so that each may
// be sampled 4 x 4 (no group of all three fits in a scan): the first coefficient, then the
// others, where progressive; all at once otherwise.
QString scansApart(const TempRoot& root, bool progressive) {
    return root.write("apart.scans", progressive ? "0: 0 0 0 0;\n1: 0 0 0 0;\n2: 0 0 0 0;\n"
                                                   "0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n"
                                                 : "0;\n1;\n2;\n");
}

// What the library holds beyond what it was charged for: never; and the charge is what it
// holds give or take the slack of its small pools.
::testing::AssertionResult chargedWhatItHolds(const Opened& opened) {
    constexpr qint64 kSlack = 128 * 1024;
    if (opened.held < 0) return ::testing::AssertionFailure() << "not decoded";
    if (opened.held > opened.charged || opened.charged - opened.held > kSlack)
        return ::testing::AssertionFailure()
               << "held " << opened.held << " for a charge of " << opened.charged;
    return ::testing::AssertionSuccess();
}

} // namespace

// Pictures of a few rows of blocks, wide enough for their rows to count, of odd sides, in
// each of the 312 settings, baseline and progressive: each opens whole and at 1/2, 1/4 and
// 1/8, the library within its charge each time. (The pixels are the library's: the photos
// below compare them with djpeg's.)
TEST(JpegSampling, EverySamplingTheCoderWritesOpensWholeAndReducedWithinItsCharge) {
    TempRoot root;
    LibraryMeasured library;
    const QString source = root.write("source.ppm", ppmOf(grainyPicture(4001, 19)));
    QList<QStringList> codings;
    for (const QString& sampling : everySampling())
        codings << QStringList{"-sample", sampling};
    ASSERT_EQ(codings.size(), 311);
    codings << QStringList{"-grayscale"};
    QList<QStringList> commands, files;
    for (const QStringList& coding : codings) {
        for (const bool progressive : {false, true}) {
            const QStringList arguments = progressive ? coding + QStringList{"-progressive"} : coding;
            const QString jpeg = root.path() + QString("/%1.jpg").arg(files.size());
            commands << cjpegLine(source, arguments, jpeg);
            files << QStringList{arguments.join(' '), jpeg};
        }
    }
    ASSERT_TRUE(runEach(root.path(), commands)) << "the coder writes each";
    for (const QStringList& file : files) {
        SCOPED_TRACE(file[0].toStdString());
        const std::vector<int> divisors{1, 2, 4, 8};
        const std::vector<Opened> opened = library.open(file[1], divisors);
        for (size_t i = 0; i < divisors.size(); ++i) {
            const int divisor = divisors[i];
            EXPECT_TRUE(chargedWhatItHolds(opened[i])) << "at 1/" << divisor;
            EXPECT_EQ(opened[i].image.size(),
                      QSize((4001 + divisor - 1) / divisor, (19 + divisor - 1) / divisor));
        }
    }
}

// Photos as cameras and editors write them (arithmetic coding, restart markers and
// optimised tables among them), and the samplings the library holds most rows for: whole
// and at 1/2 and 1/8 with djpeg's pixels, and at a third of their sides. A picture of
// 800 x 600 holds as many rows of blocks as the library's buffers do, and its
// coefficients are far above the slack of its pools. Pictures one row of blocks high and
// 65000 wide, or the other way round, are all rows or all row pointers.
// (bench_jpeg_samplings does this for every sampling at photos' sizes.)
TEST(JpegSampling, PhotosOfEverySamplingOpenWithTheLibrarysPixels) {
    TempRoot root;
    LibraryMeasured library;
    const QString photo = root.write("photo.ppm", ppmOf(grainyPicture(800, 600)));
    const QString wide = root.write("wide.ppm", ppmOf(grainyPicture(65000, 16)));
    const QString tall = root.write("tall.ppm", ppmOf(grainyPicture(16, 65000)));
    const struct {
        const char* name;
        QStringList arguments;
        bool scansApart = false;
        const QString* ppm = nullptr;
    } cases[] = {
        {"4:2:0", {"-sample", "2x2"}},
        {"4:2:2", {"-sample", "2x1"}},
        {"1x3 each", {"-sample", "1x3,1x3,1x3"}},
        {"1x4, 1x4, 1x2", {"-sample", "1x4,1x4,1x2"}},
        {"grey", {"-grayscale"}},
        {"4:2:0, arithmetic coding", {"-sample", "2x2", "-arithmetic"}},
        {"4:2:0, a restart marker after each group", {"-sample", "2x2", "-restart", "1B"}},
        {"4:4:4, optimised tables", {"-sample", "1x1", "-optimize"}},
        {"4x4 each, scans apart", {"-sample", "4x4,4x4,4x4"}, true},
        {"65000 x 16, 1x4", {"-sample", "1x4"}, false, &wide},
        {"16 x 65000, 4x1", {"-sample", "4x1"}, false, &tall},
    };
    QList<QStringList> commands;
    QStringList names;
    for (const auto& c : cases) {
        for (const bool progressive : {false, true}) {
            QStringList arguments = c.arguments;
            if (c.scansApart)
                arguments << "-scans" << scansApart(root, progressive);
            else if (progressive)
                arguments << "-progressive";
            const QString jpeg = root.path() + QString("/%1.jpg").arg(names.size());
            commands << cjpegLine(c.ppm ? *c.ppm : photo, arguments, jpeg);
            for (const int divisor : {1, 2, 8})
                commands << djpegLine(jpeg, jpeg + QString(".%1.pnm").arg(divisor),
                                      divisor == 1 ? QString() : QString("1/%1").arg(divisor));
            names << QString(c.name) + (progressive ? ", progressive" : ", baseline");
        }
    }
    ASSERT_TRUE(runEach(root.path(), commands));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString jpeg = root.path() + QString("/%1.jpg").arg(i);
        const std::vector<int> divisors{1, 2, 8};
        const std::vector<Opened> opened = library.open(jpeg, divisors);
        for (size_t d = 0; d < divisors.size(); ++d) {
            EXPECT_TRUE(chargedWhatItHolds(opened[d])) << "at 1/" << divisors[d];
            EXPECT_TRUE(sameRgb(opened[d].image, readPnm(jpeg + QString(".%1.pnm").arg(divisors[d]))))
                << "at 1/" << divisors[d];
        }
        const QSize full = LibraryMeasured::headerOf(jpeg).size;
        const PicturePtr third = Picture::Open(FolderItem(jpeg.toStdString()), full / 3);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->image().size(), full / 3);
    }
}
