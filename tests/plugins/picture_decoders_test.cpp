// The image library as the pictures' reader of TIFF and PICT: only bytes of the format
// named, no outside program ever started, every TIFF kind read or refused without the
// program ending, and pictures beyond the bound refused before they take memory.
#include "framework/base/Picture.h"
#include "plugins/GMImageMBS.h"
#include "plugins/GMPictureReader.h"
#include "support/HostileFiles.h"
#include "support/TempRoot.h"
#include "support/TiffFixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A PICT file of a frame of that size with no picture opcodes but the end.
QByteArray pictClaiming(int width, int height) {
    QByteArray b(512, '\0');
    const auto be16 = [&b](int v) { b.append(char(v >> 8)).append(char(v)); };
    be16(0), be16(0), be16(0), be16(height), be16(width);
    b.append(QByteArray("\x00\x11\x02\xFF\x0C\x00", 6));
    b.append(QByteArray(24, '\0'));
    b.append(QByteArray("\x00\xFF", 2));
    return b;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(PictureDecoders, BytesOfAnotherFormatStartNoProgramAndAreRefused) {
    TempRoot root;
    const FakePrograms programs(root.path() + "/bin");
    for (const auto& [name, bytes] : hostileFiles()) {
        const fw::FolderItem file(root.write(QString("photos/") + name, bytes).toStdString());
        EXPECT_FALSE(fw::Picture::Open(file)) << name;
        EXPECT_TRUE(fw::Picture::SizeOf(file).isEmpty()) << name;
        // Straight to the library, named as the formats it keeps: it reads nothing else.
        for (const char* format : {"TIFF", "PICT", "JPEG", "PNG", "PS", "PDF", "SVG", "MVG", "EPT"}) {
            GMImageMBS image;
            EXPECT_FALSE(image.readBlob(bytes, format)) << name << " as " << format;
        }
        EXPECT_TRUE(GMDecodePicture(bytes, fw::PictureFormat::PICT).isNull()) << name;
        EXPECT_TRUE(GMDecodePicture(bytes, fw::PictureFormat::TIFF).isNull()) << name;
    }
    const fw::FolderItem pict(root.write("photos/header.pict", pictBehindPostScript()).toStdString());
    const fw::PicturePtr picture = fw::Picture::Open(pict);
    ASSERT_TRUE(picture);
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(10, 10));
    EXPECT_FALSE(programs.AnyRun()) << "an outside program ran";
}

TEST(PictureDecoders, EveryTiffKindInAnyOrderIsReadOrRefusedAndNothingAborts) {
    TempRoot root;
    std::vector<QString> files;
    for (const TiffKind& kind : kTiffKinds)
        files.push_back(root.write(QString("tif/") + kind.name + ".tif", tiffFile(kind, 48, 32)));
    const QByteArray whole = tiffFile(kTiffKinds[1], 48, 32);
    files.push_back(root.write("tif/damaged.tif", whole.left(whole.size() / 2)));
    files.push_back(root.write("tif/broken-directory.tif", whole.left(12)));
    QStringList read;
    for (int round = 0; round < 3; ++round) {
        std::rotate(files.begin(), files.begin() + 3, files.end()); // another order each round
        for (const QString& path : files) {
            const fw::FolderItem file(path.toStdString());
            const fw::PicturePtr picture = fw::Picture::Open(file),
                                 small = fw::Picture::Open(file, QSize(24, 16));
            if (picture) {
                EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(48, 32)) << path.toStdString();
                if (round == 0) read << QFileInfo(path).baseName();
            }
            EXPECT_EQ(bool(picture), bool(small)) << path.toStdString();
        }
    }
    // The kinds that matter most are read.
    for (const char* kind : {"rgb8", "rgb16", "cmyk16", "cmyk8", "palette8", "palette16", "grey16"})
        EXPECT_TRUE(read.contains(kind)) << kind << " was not read; read: " << read.join(' ').toStdString();
}

TEST(PictureDecoders, APictOrTiffBeyondTheBoundIsRefusedWithoutTakingItsMemory) {
    TempRoot root;
    const long before = peakKilobytes();
    const QByteArray pict = pictClaiming(30000, 30000);
    ASSERT_LT(pict.size(), 1024);
    const fw::FolderItem file(root.write("huge.pict", pict).toStdString());
    EXPECT_TRUE(fw::Picture::TooLarge(file));
    EXPECT_FALSE(fw::Picture::Open(file, QSize(128, 128)));
    // The library's own limits hold too, given the bytes straight.
    EXPECT_TRUE(GMDecodePicture(pict, fw::PictureFormat::PICT).isNull());
    QByteArray tiff = tiffFile(kTiffKinds[0], 4, 4);
    qToLittleEndian<quint32>(40000, tiff.data() + 8 + 2 + 8); // the width's value
    qToLittleEndian<quint32>(40000, tiff.data() + 8 + 2 + 12 + 8);
    EXPECT_EQ(fw::Picture::SizeOf(fw::FolderItem(root.write("huge.tif", tiff).toStdString())),
              QSize(40000, 40000));
    EXPECT_TRUE(GMDecodePicture(tiff, fw::PictureFormat::TIFF).isNull());
    EXPECT_LT(peakKilobytes() - before, 300 * 1024) << "kilobytes taken at the peak";
}
