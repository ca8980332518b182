// A PICT's opcodes are walked before the image library draws them, as the library walks
// them: every PICT the library writes opens as it shows it, every opcode the walk steps over
// the library steps over alike, and clip regions or pixels beyond the frame refuse the file
// before the library resizes its canvas to them.
#include "framework/imaging/Picture.h"
#include "framework/imaging/pict/PICTOpcodes.h"
#include "plugins/GMImageMBS.h"
#include "plugins/GMPictureReader.h"
#include "support/EncodedPicture.h"
#include "support/LibjpegTools.h"
#include "support/PictFiles.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

fw::PICTWalk walkOf(const QByteArray& pict) {
    QBuffer buffer;
    buffer.setData(pict);
    buffer.open(QIODevice::ReadOnly);
    return fw::WalkPICT(buffer, {16, 16}, fw::kMaxJPEGWork);
}

// The size of the canvas the library ends on, reading the file itself; empty where it fails.
QSize libraryCanvas(const QByteArray& pict) {
    GMImageMBS image;
    if (!image.readBlob(pict, "PICT")) return {};
    return QSize(int(image.size().width()), int(image.size().height()));
}

} // namespace

// Each opcode with data the walk steps over by its length, that data made of end opcodes,
// then a clip region of 8 x 8: the library, which would end early on reading fewer bytes,
// and miss the clip region on reading more, ends on a canvas of 8 x 8.
TEST(PictOpcodes, EveryOpcodeTheWalkStepsOverTheLibraryStepsOverAlike) {
    const QByteArray ends = QByteArray("\x00\xFF", 2).repeated(200);
    std::vector<std::pair<int, QByteArray>> opcodes;
    for (int opcode = 0x0000; opcode <= 0x00CF; ++opcode)
        opcodes.push_back({opcode, QByteArray()}); // those of a fixed length, found below
    opcodes.push_back({0x0C00, {}});
    for (int opcode : {0x0100, 0x0200, 0x0C01, 0x7F00, 0x7F7F, 0x8000, 0x80FF})
        opcodes.push_back({opcode, {}});
    opcodes.push_back({0x0001, pictWord(20) + QByteArray(8, '\0') + ends.left(10)}); // a region
    opcodes.push_back({0x00A1, pictWord(100) + pictWord(10) + ends.left(10)});       // a long comment
    int walked = 0;
    for (auto [opcode, data] : opcodes) {
        SCOPED_TRACE(QString::number(opcode, 16).toStdString());
        if (data.isEmpty()) {
            // A fixed length: the walk's, found by what it accepts.
            int length = -1;
            for (int n = 0; n <= 260 && length < 0; ++n) {
                const fw::PICTWalk walk =
                    walkOf(pictOf({16, 16}, pictWord(opcode) + ends.left(n) + pictClipRegion({8, 8})));
                if (!walk.refused && walk.canvasPixels == 16 * 16 + 8 * 8) length = n;
            }
            if (length < 0) continue; // refused by the walk, whatever its data
            data = ends.left(length);
        }
        const QByteArray pict = pictOf({16, 16}, pictWord(opcode) + data + pictClipRegion({8, 8}));
        const fw::PICTWalk walk = walkOf(pict);
        ASSERT_FALSE(walk.refused) << walk.refused;
        EXPECT_EQ(walk.canvasPixels, 16 * 16 + 8 * 8);
        EXPECT_EQ(libraryCanvas(pict), QSize(8, 8));
        ++walked;
    }
    EXPECT_GT(walked, 150);
}

// Opcodes whose length the library reads otherwise than QuickDraw's rule, or that the walk
// cannot tell, refuse the file: text, polygons and regions drawn, patterns of pixels,
// reserved opcodes of a long length or whose bit 7 the library reads into theirs,
// QuickTime's other opcodes.
TEST(PictOpcodes, OpcodesTheWalkCannotTellAlikeRefuseTheFile) {
    for (int opcode : {0x0012, 0x0024, 0x0028, 0x002C, 0x002E, 0x0070, 0x0080, 0x0092, 0x00A2, 0x00D0, 0x00FE,
                       0x0180, 0x7FFF, 0x8201, 0x9000}) {
        SCOPED_TRACE(QString::number(opcode, 16).toStdString());
        EXPECT_TRUE(walkOf(pictOf({16, 16}, pictWord(opcode) + pictWord(10) + QByteArray(8, '\0'))).refused);
    }
}

TEST(PictOpcodes, EveryPictTheLibraryWritesOpensAsItShowsIt) {
    TempRoot root;
    const struct {
        const char* what;
        QSize size;
        QStringList options;
    } cases[] = {
        {"true colour, rows of more than 250 bytes", {300, 40}, {}},
        {"true colour, rows of fewer", {30, 20}, {}},
        {"true colour, rows of 192 bytes in a pixmap of 256", {64, 20}, {}},
        {"a column", {1, 30}, {}},
        {"a palette", {100, 20}, {"-colors", "16"}},
        {"grey", {64, 64}, {"-colorspace", "gray"}},
        {"transparent", {64, 32}, {"-matte"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString png = root.write(QString("%1.png").arg(c.what),
                                       encodedPicture(grainyPicture(c.size.width(), c.size.height()), "PNG"));
        const QString pict = root.path() + QString("/%1.pict").arg(c.what);
        ASSERT_EQ(
            QProcess::execute("gm", QStringList{"convert", png} + c.options + QStringList{"PICT:" + pict}),
            0);
        const fw::PicturePtr picture = fw::Picture::Open(fw::FolderItem(pict.toStdString()));
        ASSERT_TRUE(picture);
        const QString shown = root.path() + "/shown.png";
        ASSERT_EQ(QProcess::execute("gm", {"convert", pict, "-matte", "-fill", "none", shown}), 0);
        QImage library(shown);
        EXPECT_EQ(picture->image().size(), c.size);
        EXPECT_LE(largestChannelDifference(picture->image(), library.convertToFormat(QImage::Format_RGB32)),
                  0);
    }
}

// A clip region makes the library's canvas its size and fills it, a picture of pixels
// takes a tile of its bounds: either beyond the frame refuses the file before the library
// draws; within it, the picture opens.
TEST(PictOpcodes, AClipRegionOrPixelsBeyondTheFrameRefuseTheFile) {
    TempRoot root;
    const struct {
        const char* what;
        QSize frame;
        QByteArray opcodes;
        bool opens;
    } cases[] = {
        {"the frame's", {64, 64}, pictClipRegion({64, 64}), true},
        {"a hundred beyond a frame of 1 x 1, then back to it",
         {1, 1},
         [] {
             QByteArray regions;
             for (int i = 0; i < 100; ++i)
                 regions += pictClipRegion(i % 2 ? QSize(699, 700) : QSize(700, 700));
             return regions + pictClipRegion({1, 1});
         }(),
         false},
        {"a wider one", {64, 64}, pictClipRegion({65, 64}), false},
        {"a taller one", {64, 64}, pictClipRegion({64, 65}), false},
        {"a bitmap wider than the frame",
         {64, 64},
         pictWord(0x0098) + pictWord(4) + pictWord(0) + pictWord(0) + pictWord(64) + pictWord(65) +
             QByteArray(18, '\0') + QByteArray(4 * 64, '\0'),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fw::FolderItem file(
            root.write(QString("%1.pict").arg(c.what), pictOf(c.frame, c.opcodes)).toStdString());
        EXPECT_EQ(bool(fw::Picture::Open(file)), c.opens);
        EXPECT_EQ(fw::Picture::SizeOf(file).isEmpty(), !c.opens);
    }
}

// Rows of direct pixels are read as the library reads them, whatever their pixmap says: a
// decoy that claims 7 bytes a row, which would be read unpacked and end at the end opcode,
// is read on as the library reads it, into the pictures behind it, which refuse the file
// where they lie beyond the frame and are charged where they lie within it.
TEST(PictOpcodes, PixelsBehindADecoyAreWalkedAsTheLibraryReadsThem) {
    TempRoot root;
    const struct {
        const char* what;
        QList<QSize> hidden;
        bool opens;
    } cases[] = {
        {"a picture within the frame", {{32, 40}}, true},
        {"two beyond it", {{100, 64}, {64, 300}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray pict = pictHidingPixels({64, 64}, c.hidden);
        QBuffer buffer;
        buffer.setData(pict);
        buffer.open(QIODevice::ReadOnly);
        const fw::PICTWalk walk = fw::WalkPICT(buffer, {64, 64}, fw::kMaxJPEGWork);
        EXPECT_EQ(walk.refused == nullptr, c.opens);
        if (c.opens) {
            EXPECT_EQ(walk.tilePixels, 64 * 64 + 32 * 40);
        }
        const fw::FolderItem file(root.write(QString("%1.pict").arg(c.what), pict).toStdString());
        EXPECT_EQ(bool(fw::Picture::Open(file)), c.opens);
    }
}
