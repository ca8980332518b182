// The image library as the pictures' reader of TIFF and PICT: only bytes of the format
// named, no outside program ever started, every TIFF kind read or refused without the
// program ending, pictures beyond the bound refused before they take memory, those within
// it read upright whatever their orientation, and a TIFF's size told as the library
// decodes it.
#include "framework/imaging/Picture.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "metadata/JpegFixtures.h"
#include "plugins/GMImageMBS.h"
#include "plugins/GMPictureReader.h"
#include "support/AllowedNothing.h"
#include "support/ColourProfiles.h"
#include "support/HostileFiles.h"
#include "support/PictureFixtures.h"
#include "support/SampleTiffs.h"
#include "support/TempRoot.h"
#include "support/TiffFixtures.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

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
        EXPECT_TRUE(GMDecodePicture(bytes, fw::PictureFormat::PICT).image.isNull()) << name;
        EXPECT_TRUE(GMDecodePicture(bytes, fw::PictureFormat::TIFF).image.isNull()) << name;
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
    EXPECT_TRUE(GMDecodePicture(pict, fw::PictureFormat::PICT).image.isNull());
    QByteArray tiff = tiffFile(kTiffKinds[0], 4, 4);
    qToLittleEndian<quint32>(40000, tiff.data() + 8 + 2 + 8); // the width's value
    qToLittleEndian<quint32>(40000, tiff.data() + 8 + 2 + 12 + 8);
    EXPECT_EQ(fw::Picture::SizeOf(fw::FolderItem(root.write("huge.tif", tiff).toStdString())),
              QSize(40000, 40000));
    EXPECT_TRUE(GMDecodePicture(tiff, fw::PictureFormat::TIFF).image.isNull());
    EXPECT_LT(peakKilobytes() - before, 300 * 1024) << "kilobytes taken at the peak";
}

// Photos turned by their orientation tag, up to the size the bound allows, opened alone
// and several at once, as the work queue opens them: each whole and upright.
TEST(PictureDecoders, TurnedTiffsWithinTheBoundOpenUprightAloneAndSevenAtOnce) {
    TempRoot root;
    const struct {
        const char* what;
        QSize upright;
        std::vector<int> orientations; // a file each, all opened at once
    } cases[] = {
        {"72 megapixels stored on their side", {8000, 9000}, {6}},
        {"seven of 24 megapixels turned either way", {4000, 6000}, {6, 8, 6, 8, 6, 8, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fw::FolderItem> files;
        for (size_t i = 0; i < c.orientations.size(); ++i)
            files.emplace_back(root.write(QString("turned/%1-%2.tif").arg(c.upright.width()).arg(i),
                                          quadrantTiff(c.upright, c.orientations[i]))
                                   .toStdString());
        struct Opened {
            QSize size;
            bool upright = false;
        };
        std::vector<Opened> opened(files.size());
        {
            std::vector<std::jthread> threads;
            for (size_t i = 0; i < files.size(); ++i)
                threads.emplace_back([&, i] {
                    if (const fw::PicturePtr p = fw::Picture::Open(files[i]))
                        opened[i] = {p->image().size(), bool(showsQuadrantsUpright(p->image()))};
                });
        }
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(fw::Picture::SizeOf(files[i]), c.upright) << i;
            EXPECT_EQ(opened[i].size, c.upright) << i << ", orientation " << c.orientations[i];
            EXPECT_TRUE(opened[i].upright) << i << ", orientation " << c.orientations[i];
        }
    }
}

// A TIFF's header is read as the library reads it: a repeated tag by its first
// occurrence, and only of the types the library takes for it. The size told before
// decoding, which the decoding is charged for, is the size of the picture decoded; or
// the file is refused.
TEST(PictureDecoders, ATiffHeaderTellsTheSizeThePictureDecodesAt) {
    TempRoot root;
    const QSize stored(300, 200); // what the strips hold
    const struct {
        const char* what;
        int orientation;
        std::vector<TiffEntry> first, last;
        QSize opens; // upright; empty when refused
    } cases[] = {
        {"size repeated, the later smaller", 0, {}, {{256, kTiffLong, 1, 2}, {257, kTiffLong, 1, 2}}, stored},
        {"size repeated, the later beyond the bound",
         0,
         {},
         {{256, kTiffLong, 1, 40000}, {257, kTiffLong, 1, 40000}},
         stored},
        {"size first as a byte and a short",
         0,
         {{256, kTiffByte, 1, 100}, {257, kTiffShort, 1, 50}},
         {},
         {100, 50}},
        {"width first as a fraction", 0, {{256, kTiffRational, 1, 8}}, {}, {}},
        {"width first as text", 0, {{256, kTiffAscii, 4, 0x333033}}, {}, {}},
        {"width first with two values", 0, {{256, kTiffLong, 2, 8}}, {}, {}},
        {"orientation repeated, upright first", 6, {{274, kTiffShort, 1, 1}}, {}, stored},
        {"orientation repeated, on its side last", 1, {}, {{274, kTiffShort, 1, 6}}, stored},
        {"orientation as a long", 0, {{274, kTiffLong, 1, 8}}, {}, stored.transposed()},
        {"orientation beyond 8 first", 6, {{274, kTiffShort, 1, 9}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize upright = c.orientation >= 5 ? stored.transposed() : stored;
        const fw::FolderItem file(root.write(QString("crafted/%1.tif").arg(c.what),
                                             quadrantTiff(upright, c.orientation, c.first, c.last))
                                      .toStdString());
        EXPECT_EQ(fw::Picture::SizeOf(file), c.opens);
        const fw::PicturePtr picture = fw::Picture::Open(file);
        EXPECT_EQ(picture ? picture->image().size() : QSize(), c.opens);
    }
}

TEST(PictureDecoders, ATiffOpensWithTheProfileOfItsTag34675) {
    TempRoot root;
    const QByteArray adobe = colours::adobeRGB();
    const QString profile = root.write("adobe.icc", adobe);
    const QString tagged =
        root.write("tagged.tif", encodedPicture(colours::patches(colours::kPatches, 8), "TIFF"));
    ASSERT_TRUE(fixtures::exiftoolWrite(tagged, {"-ICC_Profile<=" + profile}));
    const QString plain =
        root.write("plain.tif", encodedPicture(colours::patches(colours::kPatches, 8), "TIFF"));
    const fw::PicturePtr withProfile = fw::Picture::Open(fw::FolderItem(tagged.toStdString()));
    const fw::PicturePtr without = fw::Picture::Open(fw::FolderItem(plain.toStdString()));
    ASSERT_TRUE(withProfile && without);
    EXPECT_EQ(withProfile->ColourProfile(), adobe);
    EXPECT_TRUE(without->ColourProfile().isEmpty());
}

// A 16-bit TIFF wanted smaller in sRGB is reduced in its own 16-bit levels before only the
// reduced pixels are rendered, as a 16-bit PNG is, whatever its profile: black and white
// pixels of linear levels in turn reduce to a linear half, sRGB's 188 (rendered first, they
// would average sRGB's 0 and 255 to 128).
TEST(PictureDecoders, ASixteenBitTiffWantedSmallerIsReducedBeforeItIsRendered) {
    TempRoot root;
    const struct {
        const char* what;
        QByteArray profile;
    } cases[] = {
        {"curves and colourants", colours::linearRGB()},
        {"a table of 17 points", colours::linearTable(17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.profile.isEmpty());
        SampleTiff kind;
        kind.size = {64, 64};
        kind.bits = 16;
        kind.predictor = PREDICTOR_HORIZONTAL;
        kind.profile = c.profile;
        kind.level = [](int x, int y, int) { return (x + y) % 2 ? 1.0 : 0.0; };
        const fw::FolderItem file(root.write(QString("%1.tif").arg(c.what), sampleTiff(kind)).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        const fw::PicturePtr reduced = fw::Picture::OpenInSRGB(file, {32, 32}, probe);
        const fw::PicturePtr whole = fw::Picture::OpenInSRGB(file, {64, 64}, probe);
        ASSERT_TRUE(reduced && whole);
        ASSERT_EQ(reduced->image().size(), QSize(32, 32));
        EXPECT_TRUE(reduced->ColourProfile().isEmpty());
        for (const QPoint at : {QPoint(0, 0), QPoint(17, 5), QPoint(31, 31)}) {
            const QRgb pixel = reduced->image().pixel(at);
            EXPECT_NEAR(qRed(pixel), 188, 3);
            EXPECT_NEAR(qGreen(pixel), 188, 3);
            EXPECT_NEAR(qBlue(pixel), 188, 3);
        }
        EXPECT_EQ(whole->image().pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(whole->image().pixel(1, 0), qRgb(255, 255, 255));
    }
}

// A TIFF's work is charged by the bytes of its samples, not by its pixels alone: half floats
// with five extra samples and their predictor ask three times what RGB of 16 bits asks of
// as many pixels, which opens where they are too large; smaller, they open.
TEST(PictureDecoders, ATiffIsChargedTheWorkOfItsSamplesByTheirBytes) {
    TempRoot root;
    const int side = int(std::sqrt(double(fw::kMaxJPEGWork) / 0.8)) / 16 * 16;
    const auto kindOf = [](int side, int bits, int samples, int format, int predictor) {
        SampleTiff kind;
        kind.size = {side, side};
        kind.bits = bits;
        kind.samples = samples;
        kind.extraSamples = samples - 3;
        kind.sampleFormat = format;
        kind.predictor = predictor;
        return kind;
    };
    const SampleTiff floats = kindOf(side, 16, 8, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT);
    const SampleTiff integers = kindOf(side, 16, 3, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL);
    const fw::Picture::Probe large =
        fw::Picture::ProbeFile(fw::FolderItem(root.write("floats.tif", sampleTiff(floats)).toStdString()));
    const fw::Picture::Probe deep = fw::Picture::ProbeFile(
        fw::FolderItem(root.write("integers.tif", sampleTiff(integers)).toStdString()));
    EXPECT_EQ(large.size, QSize(side, side));
    EXPECT_TRUE(large.tooLarge);
    EXPECT_EQ(deep.size, QSize(side, side));
    EXPECT_FALSE(deep.tooLarge);
    const fw::FolderItem small(
        root.write("small.tif", sampleTiff(kindOf(256, 16, 8, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT)))
            .toStdString());
    const fw::PicturePtr picture = fw::Picture::Open(small);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image().size(), QSize(256, 256));
    // Its gradient across: red from 0 to an eighth, green to a quarter, as the library reads
    // half floats.
    EXPECT_LE(qRed(picture->image().pixel(0, 10)), 1);
    EXPECT_NEAR(qRed(picture->image().pixel(255, 10)), 32, 2);
    EXPECT_NEAR(qGreen(picture->image().pixel(255, 10)), 64, 2);
}

// A BigTIFF (its offsets of 8 bytes, as scanners and editors write large files) of a kind only
// the image library reads shows what its classic twin shows, charged alike.
TEST(PictureDecoders, ABigTiffTheImageLibraryReadsShowsAsItsClassicTwin) {
    TempRoot root;
    SampleTiff floats;
    floats.size = {96, 64};
    floats.bits = 32;
    floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
    const fw::FolderItem classic(root.write("classic.tif", sampleTiff(floats)).toStdString());
    floats.bigTiff = true;
    const QByteArray big = sampleTiff(floats);
    ASSERT_TRUE(big.startsWith(QByteArray("II+\0", 4)));
    const fw::FolderItem bigTiff(root.write("big.tif", big).toStdString());
    const fw::Picture::Probe twin = fw::Picture::ProbeFile(classic), probe = fw::Picture::ProbeFile(bigTiff);
    ASSERT_TRUE(probe.Opens());
    EXPECT_EQ(probe.size, twin.size);
    // Its file a few bytes longer for its wider offsets: within a block of work a few bytes.
    EXPECT_NEAR(double(fw::Picture::DecodingCharge(probe, {}, false).work),
                double(fw::Picture::DecodingCharge(twin, {}, false).work), 1000);
    const fw::PicturePtr shown = fw::Picture::Open(bigTiff), expected = fw::Picture::Open(classic);
    ASSERT_TRUE(shown && expected);
    EXPECT_EQ(shown->image(), expected->image());
    EXPECT_NEAR(qRed(shown->image().pixel(95, 10)), 84, 2); // red's gradient ends at a third
}

// A TIFF whose decoding takes far more than it was charged, as one whose cost a count missed
// would (allowed nothing here, not even the spare work, which a 12-megapixel TIFF's decoding
// may take on a machine measured as slow), stops and is refused, whoever reads it: libtiff
// between its strips, the image library as it reports its progress. On one core, libtiff
// decodes on the thread that opens the photo (on more, each thread decoding strips ahead has a
// ceiling of its own, for its share).
TEST(PictureDecoders, ATiffDecodingFarBeyondItsChargeIsRefused) {
    TempRoot root;
    SampleTiff deep; // RGB of 16 bits, a strip of grain repeated, read by libtiff
    deep.size = {4000, 3000};
    deep.bits = 16;
    deep.compression = COMPRESSION_LZW;
    deep.predictor = PREDICTOR_HORIZONTAL;
    deep.level = [](int x, int y, int s) { return double((x * 7919 + y * 104729 + s * 31) % 1009) / 1009; };
    const SampleTiff floats = halfFloatsWithExtras({3200, 3200}); // the image library's: some two seconds
    cpu_set_t cores, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++c)
        if (CPU_ISSET(c, &cores)) CPU_SET(c, &one);
    for (const auto& [name, kind] : {std::pair{"deep.tif", deep}, std::pair{"floats.tif", floats}}) {
        SCOPED_TRACE(name);
        const fw::FolderItem file(root.write(name, sampleTiff(kind)).toStdString());
        ASSERT_TRUE(fw::Picture::ProbeFile(file).Opens());
        fw::PicturePtr picture;
        {
            const AllowedNothing nothing;
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            picture = fw::Picture::Open(file, {128, 128});
            sched_setaffinity(0, sizeof cores, &cores);
        }
        EXPECT_FALSE(picture);
    }
}
