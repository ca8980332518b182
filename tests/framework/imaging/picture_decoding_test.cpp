// Opening photo files as a user's files come: turned by their orientation tag, named in an
// older encoding, or stored with two colours.
#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureFormat.h"
#include "support/DroppedWork.h"
#include "support/EncodedPicture.h"
#include "support/EncodedTiffs.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QImageReader>
#include <QProcess>
#include <QtEndian>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace fw;

namespace {

// Writes a file under a name given as raw bytes, as a file system keeps it.
std::filesystem::path writeRaw(const TempRoot& root, const std::string& name, const QByteArray& bytes) {
    const std::filesystem::path path = root.folder()->Path() / name;
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

} // namespace

TEST(PictureDecoding, TurnsACameraPhotoUprightByItsOrientationTag) {
    TempRoot root;
    // A 40 x 60 portrait as the camera stores it for each tag: lying on its side for 6 and
    // 8, upside down for 3. Tag 1 is a photo stored upright.
    const QImage upright = quadrantPicture(40, 60);
    const struct {
        int tag;
        int storedTurn; // the turn that takes the upright picture to the stored one
    } cases[] = {{1, 0}, {6, 270}, {3, 180}, {8, 90}};
    for (const auto& c : cases) {
        const std::string what = "orientation " + std::to_string(c.tag);
        const QString path =
            root.write(QString("o%1.jpg").arg(c.tag),
                       encodedPicture(upright.transformed(QTransform().rotate(c.storedTurn)), "JPEG"));
        ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-n", "-overwrite_original",
                                                 QString("-Orientation=%1").arg(c.tag), path}),
                  0);
        const FolderItem file(path.toStdString());
        EXPECT_EQ(Picture::SizeOf(file), QSize(40, 60)) << what;
        const PicturePtr whole = Picture::Open(file);
        ASSERT_TRUE(whole) << what;
        EXPECT_EQ(QSize(whole->Width(), whole->Height()), QSize(40, 60)) << what;
        EXPECT_TRUE(showsQuadrantsUpright(whole->image())) << what;
        const PicturePtr reduced = Picture::Open(file, QSize(20, 30));
        ASSERT_TRUE(reduced) << what;
        EXPECT_EQ(QSize(reduced->Width(), reduced->Height()), QSize(20, 30)) << what;
        EXPECT_TRUE(showsQuadrantsUpright(reduced->image())) << what << " reduced";
    }
}

TEST(PictureDecoding, ReachesFilesWhoseNamesAreNotUtf8ByTheirOwnBytes) {
    TempRoot root;
    QImage red(8, 6, QImage::Format_RGB32), blue(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    writeRaw(root, "caf\xe9.png", encodedPicture(red, "PNG"));
    writeRaw(root, "caf\xe8.png", encodedPicture(blue, "PNG"));
    writeRaw(root, "d\xc3\xa9j\xc3\xa0.png", encodedPicture(red, "PNG")); // UTF-8 "déjà"

    const FolderItemPtr folder = root.folder();
    ASSERT_EQ(folder->Count(), 3);
    QStringList names;
    for (int i = 1; i <= 3; ++i)
        names << folder->Item(i)->Name();
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("caf\xc3\xa8.png"), QString::fromUtf8("caf\xc3\xa9.png"),
                                  QString::fromUtf8("d\xc3\xa9j\xc3\xa0.png")}))
        << "Latin-1 names read as Latin-1, each its own name; UTF-8 names unchanged";
    EXPECT_TRUE(folder->Item(1)->NativePath().endsWith(QString::fromUtf8("/caf\xc3\xa8.png")));

    const PicturePtr e8 = Picture::Open(*folder->Item(1)), e9 = Picture::Open(*folder->Item(2));
    ASSERT_TRUE(e8 && e9);
    EXPECT_EQ(e8->image().pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(e9->image().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(Picture::SizeOf(*folder->Item(1)), QSize(8, 6));
    ASSERT_TRUE(Picture::Open(*folder->Item(1), QSize(4, 3)));
    auto stream = BinaryStream::Open(*folder->Item(2));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Read(stream->Length()), encodedPicture(red, "PNG"));
    EXPECT_TRUE(Picture::Open(*folder->Item(3))) << "a UTF-8 name is reached as before";
    std::filesystem::remove_all(folder->Path()); // names Qt could not remove
}

TEST(PictureDecoding, KeepsTheColoursOfATwoColourPictureWhenReduced) {
    TempRoot root;
    QImage mono(64, 48, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 160, 0), qRgb(255, 255, 255)});
    mono.fill(0); // all green
    for (int x = 0; x < 64; ++x)
        mono.setPixel(x, 0, 1); // a white top line
    const QString path = root.write("green.bmp", encodedPicture(mono, "BMP"));
    const FolderItem file(path.toStdString());
    for (const QSize size : {QSize(64, 48), QSize(16, 12), QSize(128, 96)}) {
        const PicturePtr p = Picture::Open(file, size);
        ASSERT_TRUE(p);
        EXPECT_EQ(QSize(p->Width(), p->Height()), size);
        const QRgb middle = p->image().pixel(size.width() / 2, size.height() / 2);
        EXPECT_NEAR(qGreen(middle), 160, 8) << size.width();
        EXPECT_LT(qRed(middle) + qBlue(middle), 16) << size.width();
    }
}

// A BMP of 24 bits stored top-down, as some scanners and screen grabbers write it: a negative
// height says its first row is the picture's top.
QByteArray topDownBMP(const QImage& picture) {
    const int w = picture.width(), h = picture.height(), stride = (w * 3 + 3) & ~3;
    QByteArray b;
    const auto le = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char(v >> (8 * i)));
    };
    b.append("BM"), le(54 + stride * h, 4), le(0, 4), le(54, 4);
    le(40, 4), le(w, 4), le(quint32(-h), 4), le(1, 2), le(24, 2), le(0, 4), le(stride * h, 4);
    le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = picture.pixel(x, y);
            b.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
        b.append(QByteArray(stride - w * 3, '\0'));
    }
    return b;
}

TEST(PictureDecoding, OpensABMPStoredTopDownUpright) {
    TempRoot root;
    const FolderItem file(root.write("scan.bmp", topDownBMP(quadrantPicture(40, 60))).toStdString());
    EXPECT_EQ(Picture::SizeOf(file), QSize(40, 60));
    for (const QSize size : {QSize(40, 60), QSize(20, 30)}) {
        const PicturePtr p = Picture::Open(file, size);
        ASSERT_TRUE(p) << size.width();
        EXPECT_EQ(QSize(p->Width(), p->Height()), size);
        EXPECT_TRUE(showsQuadrantsUpright(p->image())) << size.width();
    }
}

// A PICT file's first bytes: the creator's 512, the length, the frame (top, left, bottom,
// right) and the version 2 opcode.
QByteArray pictHead(int width, int height) {
    QByteArray b(512, 'x');
    const auto be16 = [&b](int v) { b.append(char(v >> 8)).append(char(v)); };
    be16(0), be16(0), be16(0), be16(height), be16(width);
    b.append(QByteArray("\x00\x11\x02\xFF\x0C\x00", 6));
    return b.leftJustified(600, '\0');
}

TEST(PictureDecoding, AFormatQtDoesNotReadGoesToItsOwnDecoderWithTheSizeFromItsHeader) {
    TempRoot root;
    const FolderItem file(root.write("art.jpg", pictHead(30, 20)).toStdString()); // named as a JPEG
    EXPECT_TRUE(Picture::SizeOf(file).isEmpty()) << "no decoder of the format yet";
    QList<int> asked;
    Picture::SetDecoder(PictureFormat::PICT, {[&](const QByteArray& bytes, bool, const QSize&) {
                                                  asked << int(bytes.size());
                                                  QImage image(30, 20, QImage::Format_RGB32);
                                                  image.fill(Qt::green);
                                                  return image;
                                              },
                                              12});
    EXPECT_EQ(Picture::SizeOf(file), QSize(30, 20));
    EXPECT_TRUE(asked.isEmpty()) << "the size is read from the header, nothing decoded";
    const PicturePtr whole = Picture::Open(file), reduced = Picture::Open(file, QSize(15, 10));
    ASSERT_TRUE(whole && reduced);
    EXPECT_EQ(whole->image().pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(QSize(reduced->Width(), reduced->Height()), QSize(15, 10));
    EXPECT_EQ(asked, QList<int>({600, 600}));
    // A decoder that finds another picture than the header shows: refused, whatever it
    // holds, as its decoding was charged for the header's.
    const FolderItem other(root.write("other.pict", pictHead(20, 30)).toStdString());
    EXPECT_EQ(Picture::SizeOf(other), QSize(20, 30));
    EXPECT_FALSE(Picture::Open(other));
    EXPECT_FALSE(Picture::Open(other, QSize(10, 15)));
    // A frame claiming 30000 x 30000 is too large before anything is decoded.
    const FolderItem huge(root.write("huge.pict", pictHead(30000, 30000)).toStdString());
    EXPECT_TRUE(Picture::TooLarge(huge));
    EXPECT_FALSE(Picture::Open(huge));
    EXPECT_FALSE(Picture::Open(huge, QSize(128, 128)));
    EXPECT_EQ(asked.size(), 4) << "the huge frame is not decoded";
    Picture::SetDecoder(PictureFormat::PICT, {});
}

// Each file goes to the reader of the format its bytes start with, whatever its name.
TEST(PictureDecoding, TheFormatIsTheBytesAndNeverTheName) {
    TempRoot root;
    const QImage image = quadrantPicture(40, 30);
    const struct {
        const char* name;
        QByteArray bytes;
        PictureFormat format;
    } cases[] = {
        {"png.jpg", encodedPicture(image, "PNG"), PictureFormat::PNG},
        {"jpeg.png", encodedPicture(image, "JPEG"), PictureFormat::JPEG},
        {"bmp.tif", encodedPicture(image, "BMP"), PictureFormat::BMP},
        {"ps.jpg", "%!PS-Adobe-3.0\n0 0 moveto showpage\n", PictureFormat::None},
        {"pdf.png", "%PDF-1.4\n%\xE2\xE3\n", PictureFormat::None},
        {"svg.bmp", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>",
         PictureFormat::None},
        {"ppm.gif", "P6\n40 30\n255\n", PictureFormat::None},
    };
    for (const auto& c : cases) {
        const FolderItem file(root.write(c.name, c.bytes).toStdString());
        EXPECT_EQ(PictureFormatOf(file), c.format) << c.name;
        const PicturePtr p = Picture::Open(file);
        EXPECT_EQ(bool(p), c.format != PictureFormat::None) << c.name;
        if (p) {
            EXPECT_TRUE(showsQuadrantsUpright(p->image())) << c.name;
        }
    }
}

// A header claiming a picture beyond the bound is refused from the header alone, by Qt's
// readers too.
TEST(PictureDecoding, APngBombIsTooLargeFromItsHeader) {
    TempRoot root;
    const FolderItem file(root.write("bomb.png", pngClaiming(50000, 50000)).toStdString());
    EXPECT_EQ(Picture::SizeOf(file), QSize(50000, 50000));
    EXPECT_TRUE(Picture::TooLarge(file));
    EXPECT_FALSE(Picture::Open(file, QSize(128, 128)));
    EXPECT_FALSE(Picture::TooLarge(
        FolderItem(root.write("small.png", encodedPicture(quadrantPicture(4, 4), "PNG")).toStdString())));
}

namespace {

// Qt's own reader of the file at `size` (whole when empty), turned by the orientation tag.
QImage readByQt(const QString& path, const QSize& size = {}) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Qt reduces in the file's own orientation, before it turns the picture.
    const bool onItsSide = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (!size.isEmpty()) reader.setScaledSize(onItsSide ? size.transposed() : size);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// JPEG photos are read row by row by a reader of our own: each kind a camera, a scanner or
// a print shop writes shows as Qt's reader showed it, whole and reduced. The pictures have
// more rows of blocks than the library holds at the least, so that a progressive one is
// decoded within exactly what it was charged.
TEST(PictureDecoding, AJpegOfEveryKindOpensAsQtsReaderShowsIt) {
    TempRoot root;
    const QImage colour = detailedPicture(96, 240);
    const QString baseline = root.write("baseline.jpg", encodedPicture(colour, "JPEG"));
    const QString progressive = root.write("progressive.jpg", progressiveJpeg(colour));
    const QString grey =
        root.write("grey.jpg", encodedPicture(colour.convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    const QString cmyk = root.write("cmyk.jpg", {});
    ASSERT_EQ(QProcess::execute("gm", {"convert", baseline, "-colorspace", "CMYK", cmyk}), 0);
    const auto progressiveOf = [&](const QString& from, const QString& name, const QStringList& options) {
        const QString path = root.write(name, {});
        EXPECT_EQ(QProcess::execute("gm", QStringList{"convert", from, "-interlace", "Line"} + options +
                                              QStringList{path}),
                  0);
        return path;
    };
    const QString progressive444 = progressiveOf(baseline, "progressive444.jpg", {"-sampling-factor", "1x1"});
    const QString progressiveGrey = progressiveOf(grey, "progressive-grey.jpg", {});
    const QString progressiveCmyk = progressiveOf(cmyk, "progressive-cmyk.jpg", {});
    const QString turned = root.write("turned.jpg", encodedPicture(colour, "JPEG"));
    ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-n", "-overwrite_original", "-Orientation=5", turned}),
              0);
    const QByteArray whole = encodedPicture(colour, "JPEG");
    const QString cut = root.write("cut.jpg", whole.left(whole.size() * 2 / 3));

    for (const QString& path :
         {baseline, progressive, progressive444, grey, progressiveGrey, cmyk, progressiveCmyk, turned, cut}) {
        const FolderItem file(path.toStdString());
        const PicturePtr opened = Picture::Open(file);
        ASSERT_TRUE(opened) << path.toStdString();
        const QImage qt = readByQt(path);
        ASSERT_EQ(opened->image().size(), qt.size()) << path.toStdString();
        EXPECT_EQ(largestChannelDifference(opened->image(), qt), 0) << path.toStdString();
        const QSize half = qt.size() / 2;
        const PicturePtr reduced = Picture::Open(file, half);
        ASSERT_TRUE(reduced) << path.toStdString();
        ASSERT_EQ(reduced->image().size(), half) << path.toStdString();
        EXPECT_LE(largestChannelDifference(reduced->image(), readByQt(path, half)), 2) << path.toStdString();
    }
    EXPECT_FALSE(Picture::Open(FolderItem(root.write("header.jpg", whole.left(40)).toStdString())))
        << "a file cut inside its header is no picture";
}

// A photo nobody waits for any more (the user clicked on to the next) stops decoding at
// its next row rather than running on through the rest of its pixels on a core the photo
// now shown needs: dropped a third of the way through its rows, it makes no more of them
// and reads no more of its file. A progressive photo's rows are made once its file is read.
TEST(PictureDecoding, AJpegNobodyWaitsForAnyMoreStopsDecoding) {
    TempRoot root;
    const QImage detailed = detailedPicture(1200, 900);
    const struct {
        const char* name;
        QByteArray bytes;
    } photos[] = {{"baseline.jpg", encodedPicture(detailed, "JPEG")},
                  {"progressive.jpg", progressiveJpeg(detailed)}};
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.name);
        const FolderItem file(root.write(photo.name, photo.bytes).toStdString());
        DroppedWork decoding([file] { return Picture::Open(file) != nullptr; });
        const DroppedWork::Run whole = decoding.Whole();
        ASSERT_TRUE(whole.made);
        ASSERT_EQ(whole.before.at(WorkStep::JPEGRow).steps, 900) << "a step for each row";
        const DroppedWork::Run dropped = decoding.DroppedAt(WorkStep::JPEGRow, 300);
        ASSERT_TRUE(dropped.reached);
        EXPECT_FALSE(dropped.made);
        EXPECT_LE(dropped.StepsAfter(), DroppedWork::kFewSteps)
            << "after the drop: " << DroppedWork::Describe(dropped.after);
    }
}

// A photo's file is opened once, as its first bytes are read, and read on that one descriptor to
// its last pixel: whatever stands at its path afterwards is never read beside it.
TEST(PictureDecoding, APhotosFileIsOpenedOnceAndReadOnThatOne) {
    TempRoot root;
    const QImage picture = detailedPicture(64, 48);
    const std::pair<const char*, QByteArray> photos[] = {
        {"photo.jpg", encodedPicture(picture, "JPEG")},
        {"photo.png", encodedPicture(picture, "PNG")},
        {"photo.tif", encodedTiff(picture, TiffEncoding("strips"))}};
    for (const auto& [name, bytes] : photos) {
        SCOPED_TRACE(name);
        const FolderItem file(root.write(name, bytes).toStdString());
        const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(opens, 0);
        ASSERT_GE(::inotify_add_watch(opens, file.Path().c_str(), IN_OPEN), 0);
        EXPECT_TRUE(Picture::Open(file, {32, 24}));
        inotify_event events[64];
        const ssize_t told = ::read(opens, events, sizeof events);
        ::close(opens);
        EXPECT_EQ(told, ssize_t(sizeof(inotify_event))) << "not one opening";
    }
}
