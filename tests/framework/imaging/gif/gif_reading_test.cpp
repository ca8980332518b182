// GIFs read by giflib, their first frame: each shows as Qt's reader showed it, on its logical
// screen, whatever its frame's place, colours, transparency or interlacing; codes beyond the
// frame's pixels are not decoded, and a screen beyond the budget is never made.
#include "framework/imaging/Picture.h"
#include "framework/imaging/gif/GIFReader.h"
#include "support/EncodedPicture.h"
#include "support/GifFiles.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QImage qtReadGif(const QByteArray& gif) {
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

fw::GIFHeader headerOfGif(const QByteArray& gif) {
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    return fw::ReadGIFHeader(buffer);
}

QImage readGif(const QByteArray& gif) {
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    const fw::GIFHeader header = fw::ReadGIFHeader(buffer);
    buffer.seek(0);
    return fw::ReadGIF(buffer, header, nullptr);
}

// The same picture as it is shown: format and size, and each pixel once premultiplied (a
// transparent pixel's colour is nothing shown).
::testing::AssertionResult samePicture(const QImage& a, const QImage& b) {
    if (a.format() != b.format() || a.size() != b.size())
        return ::testing::AssertionFailure()
               << "format " << a.format() << " and " << b.format() << ", " << a.width() << "x" << a.height()
               << " and " << b.width() << "x" << b.height();
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pa.pixel(x, y) != pb.pixel(x, y))
                return ::testing::AssertionFailure() << "differ at " << x << ", " << y << ": " << std::hex
                                                     << pa.pixel(x, y) << " and " << pb.pixel(x, y);
    return ::testing::AssertionSuccess();
}

const QList<QRgb> kColours = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(250, 250, 250)};

// A frame of that place whose indices run through `colours` indices across and down.
GifFrame frameOf(const QRect& place, int colours, bool interlaced = false, QList<QRgb> own = {}) {
    GifFrame frame{place, {}, interlaced, std::move(own)};
    for (int y = 0; y < place.height(); ++y)
        for (int x = 0; x < place.width(); ++x)
            frame.indices.push_back(uchar((x + 2 * y) % colours));
    return frame;
}

} // namespace

// Frames covering their screen or not (the rest in the background colour, or transparent
// where the frame has a transparent colour), overhanging it or beside it, with their own
// colours, indices beyond their colours, interlaced at every height a pass may leave empty,
// a screen of 0; and GIFs as the image library writes them: what Qt's reader showed.
TEST(GIFReading, EveryGifShowsAsQtsReaderShowedItsFirstFrame) {
    struct Case {
        std::string what;
        QByteArray gif;
    };
    std::vector<Case> cases = {
        {"the frame its screen", gifOf({{12, 9}, kColours, 0, -1, frameOf({0, 0, 12, 9}, 4)})},
        {"a transparent colour", gifOf({{12, 9}, kColours, 0, 1, frameOf({0, 0, 12, 9}, 4)})},
        {"a smaller frame", gifOf({{20, 15}, kColours, 2, -1, frameOf({3, 4, 12, 9}, 4)})},
        {"a smaller transparent frame", gifOf({{20, 15}, kColours, 2, 3, frameOf({3, 4, 12, 9}, 4)})},
        {"a frame overhanging", gifOf({{10, 6}, kColours, 1, -1, frameOf({4, 2, 12, 9}, 4)})},
        {"a frame larger at the corner", gifOf({{10, 6}, kColours, 1, -1, frameOf({0, 0, 12, 9}, 4)})},
        {"a frame beside", gifOf({{10, 6}, kColours, 1, -1, frameOf({20, 20, 4, 4}, 4)})},
        {"its own colours", gifOf({{12, 9},
                                   kColours,
                                   0,
                                   -1,
                                   frameOf({0, 0, 12, 9}, 4, false, {qRgb(1, 2, 3), qRgb(90, 80, 70)})})},
        {"indices beyond the colours",
         gifOf({{12, 9}, kColours.mid(0, 2), 0, -1, frameOf({0, 0, 12, 9}, 7)})},
        {"a screen of 0", gifOf({{0, 0}, kColours, 0, -1, frameOf({2, 3, 12, 9}, 4)})},
    };
    for (const int height : {1, 2, 5, 8, 9, 13, 17})
        for (const int transparent : {-1, 2})
            cases.push_back(
                {"interlaced, " + std::to_string(height) + " rows" +
                     (transparent >= 0 ? ", transparent" : ""),
                 gifOf({{7, height}, kColours, 0, transparent, frameOf({0, 0, 7, height}, 4, true)})});
    TempRoot root;
    QImage photo = detailedPicture(120, 80).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 40; ++x)
        photo.setPixel(x, 10, qRgba(0, 0, 0, 0));
    const QString source = root.write("source.png", encodedPicture(photo, "PNG"));
    const QStringList library[] = {{}, {"-interlace", "Line"}, {"-colors", "16"}};
    for (const QStringList& options : library) {
        QProcess gm;
        gm.start("gm", QStringList{"convert", source} + options + QStringList{"GIF:-"});
        ASSERT_TRUE(gm.waitForFinished(60000));
        cases.push_back(
            {"the image library's " + options.join(' ').toStdString(), gm.readAllStandardOutput()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage qt = qtReadGif(c.gif);
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(headerOfGif(c.gif).size, qt.size());
        EXPECT_TRUE(samePicture(readGif(c.gif), qt));
    }
}

// An interlaced frame shows as the same frame stored in rows, at every height its passes
// leave some of them empty: Qt's reader put the lines of a frame of 3 or 4 rows in the
// wrong rows, which the standard's order puts right.
TEST(GIFReading, AnInterlacedFrameShowsAsTheSameFrameStoredInRows) {
    for (int height = 1; height <= 17; ++height)
        for (const int transparent : {-1, 2}) {
            SCOPED_TRACE(std::to_string(height) + " rows" + (transparent >= 0 ? ", transparent" : ""));
            const QImage interlaced =
                readGif(gifOf({{7, height}, kColours, 0, transparent, frameOf({0, 0, 7, height}, 4, true)}));
            ASSERT_FALSE(interlaced.isNull());
            EXPECT_TRUE(samePicture(
                interlaced,
                readGif(gifOf({{7, height}, kColours, 0, transparent, frameOf({0, 0, 7, height}, 4)}))));
        }
}

// A frame's data may run ahead of the lines made by what they could take as a sound encoder
// codes them (a code of 12 bits a pixel, in data blocks of one byte) and a margin: such a
// frame shows as the same frame in blocks of 255 bytes, as do frames of one-byte blocks and
// a frame after a comment of a megabyte in one-byte blocks; clear codes within the margin
// show the pixel after them, beyond it refuse the file.
TEST(GIFReading, DataBeyondWhatItsLinesCouldTakeRefusesTheFile) {
    // A frame of 256 colours whose every pixel is a code of its own and no code clears the
    // table: once it is full, each code takes 12 bits.
    const auto widestCodes = [](int blockSize) {
        QByteArray gif("GIF89a");
        appendLittle16(gif, 256), appendLittle16(gif, 256);
        gif.append("\x87\0\0", 3);
        for (int i = 0; i < 256; ++i)
            gif.append(char(i)).append(char(255 - i)).append(char(i * 7));
        gif.append(",\0\0\0\0", 5);
        appendLittle16(gif, 256), appendLittle16(gif, 256);
        gif.append('\0');
        GifCodes codes(8);
        codes.Clear();
        quint32 seed = 3;
        for (int i = 0; i < 256 * 256; ++i) {
            seed = seed * 1664525 + 1013904223;
            codes.Put(int(seed >> 24));
        }
        codes.End();
        return gif + codes.Data(blockSize) + ";";
    };
    TempRoot root;
    const struct {
        const char* name;
        QByteArray gif;
        QByteArray same; // shows as this, in blocks of 255 bytes; empty where it is refused
    } cases[] = {
        {"widest-codes.gif", widestCodes(1), widestCodes(255)},
        {"frames.gif", gifOfFrames({64, 64}, 3, 1), gifOfFrames({64, 64}, 3, 255)},
        {"after-a-comment.gif", gifAfterExtension(1 << 20, 1), gifAfterExtension(1 << 20, 255)},
        {"clear-codes-in-margin.gif", clearCodesGif(3000), clearCodesGif(40)},
        {"clear-codes-past-it.gif", clearCodesGif(100'000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, c.gif).toStdString());
        const fw::PicturePtr picture = fw::Picture::Open(file);
        ASSERT_EQ(picture != nullptr, !c.same.isEmpty());
        if (picture) {
            EXPECT_TRUE(samePicture(picture->image().convertToFormat(QImage::Format_RGB32), readGif(c.same)));
        }
    }
}
