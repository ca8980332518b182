// TIFFs read by libtiff directly, as their rows come: every encoding a raw converter, an editor
// or a scanner writes shows what GraphicsMagick shows of it, whole, reduced and turned upright
// by its orientation tag; a TIFF wanted small holds a band of its rows, not the picture; the
// strips no sound encoder writes are refused before anything is decoded, and headers claiming
// pictures no budget holds are too large, their charges saturating rather than overflowing.
#include "framework/base/ExifOrientation.h"
#include "framework/base/ThreadStart.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/tiff/TIFFReader.h"
#include "framework/imaging/tiff/TIFFRoad.h"
#include "framework/imaging/tiff/TIFFStripsAhead.h"
#include "support/DroppedWork.h"
#include "support/EncodedTiffs.h"
#include "support/LibjpegTools.h"
#include "support/ManyStripTiffs.h"
#include "support/PictureFixtures.h"
#include "support/SampleTiffs.h"
#include "support/TempRoot.h"
#include "support/TiffFixtures.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// What GraphicsMagick's command line shows of the TIFF: its samples as RGB, not turned.
QImage gmShown(const QString& tiff) {
    QProcess gm;
    gm.start("gm", {"convert", tiff + "[0]", "-colorspace", "RGB", "png:-"});
    gm.waitForFinished(60000);
    return QImage::fromData(gm.readAllStandardOutput(), "PNG");
}

// The picture reduced to `size` as the reduction in 16 bits reduces it, each sample rounded.
QImage reducedAsIn16Bits(const QImage& picture, const QSize& size) {
    QImage out(size, QImage::Format_RGB32);
    fw::ReduceIn16Bits(
        picture.convertToFormat(picture.depth() == 64 ? QImage::Format_RGBX64 : QImage::Format_RGB32), size,
        [&](int y, const quint16* row) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < size.width(); ++x, row += 4)
                line[x] =
                    qRgb(fw::EightBitLevel(row[0]), fw::EightBitLevel(row[1]), fw::EightBitLevel(row[2]));
        });
    return out;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TiffEncoding encoding(const char* name, int bits, int photometric, int compression,
                      int predictor = PREDICTOR_NONE) {
    TiffEncoding e{name};
    e.bits = bits, e.photometric = photometric, e.compression = compression, e.predictor = predictor;
    return e;
}

} // namespace

TEST(TiffReading, EveryEncodingShowsWhatTheImageLibraryShowsWholeAndReduced) {
    TempRoot root;
    const QImage picture = grainyPicture(67, 45);
    const int none = COMPRESSION_NONE, lzw = COMPRESSION_LZW, deflate = COMPRESSION_ADOBE_DEFLATE,
              packbits = COMPRESSION_PACKBITS, jpeg = COMPRESSION_JPEG, horizontal = PREDICTOR_HORIZONTAL;
    std::vector<TiffEncoding> cases = {
        encoding("RGB 8 uncompressed", 8, PHOTOMETRIC_RGB, none),
        encoding("RGB 8 LZW, predictor", 8, PHOTOMETRIC_RGB, lzw, horizontal),
        encoding("RGB 8 PackBits", 8, PHOTOMETRIC_RGB, packbits),
        encoding("RGB 16 Deflate, predictor", 16, PHOTOMETRIC_RGB, deflate, horizontal),
        encoding("grey 8, white is zero", 8, PHOTOMETRIC_MINISWHITE, deflate),
        encoding("grey 16 LZW, predictor", 16, PHOTOMETRIC_MINISBLACK, lzw, horizontal),
        encoding("palette 8", 8, PHOTOMETRIC_PALETTE, lzw),
        encoding("CMYK 8 LZW", 8, PHOTOMETRIC_SEPARATED, lzw),
        encoding("CMYK 16", 16, PHOTOMETRIC_SEPARATED, deflate),
        encoding("YCbCr 2 x 2 Deflate", 8, PHOTOMETRIC_YCBCR, deflate),
        encoding("YCbCr 2 x 1", 8, PHOTOMETRIC_YCBCR, none),
        encoding("YCbCr 2 x 2 in tiles", 8, PHOTOMETRIC_YCBCR, deflate),
        encoding("JPEG YCbCr strips", 8, PHOTOMETRIC_YCBCR, jpeg),
        encoding("JPEG YCbCr tiles", 8, PHOTOMETRIC_YCBCR, jpeg),
        encoding("JPEG RGB", 8, PHOTOMETRIC_RGB, jpeg),
        encoding("JPEG grey", 8, PHOTOMETRIC_MINISBLACK, jpeg),
        encoding("JPEG CMYK", 8, PHOTOMETRIC_SEPARATED, jpeg),
        encoding("RGB 8 in planes, tiles of 16 x 16", 8, PHOTOMETRIC_RGB, deflate, horizontal),
        encoding("RGB 16 in planes, predictor", 16, PHOTOMETRIC_RGB, lzw, horizontal),
        encoding("RGBA 8, associated alpha", 8, PHOTOMETRIC_RGB, deflate),
        encoding("RGBA 16, unassociated alpha, tiles of 32 x 16, predictor", 16, PHOTOMETRIC_RGB, deflate,
                 horizontal),
        encoding("RGB 16 Deflate, predictor, big-endian", 16, PHOTOMETRIC_RGB, deflate, horizontal),
        encoding("grey 1 bit, Group 4", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4),
        encoding("grey 1 bit, Group 3", 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX3),
        encoding("grey 1 bit in tiles of 16 x 16", 1, PHOTOMETRIC_MINISBLACK, packbits),
        encoding("RGB 8 LZW, predictor, BigTIFF", 8, PHOTOMETRIC_RGB, lzw, horizontal),
        encoding("RGB 16 Deflate, predictor, big-endian, BigTIFF", 16, PHOTOMETRIC_RGB, deflate, horizontal),
        encoding("JPEG YCbCr tiles, BigTIFF", 8, PHOTOMETRIC_YCBCR, jpeg),
        encoding("grey 1 bit, Group 4, BigTIFF", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4),
    };
    for (TiffEncoding& e : cases) {
        const QString name(e.name);
        if (name.contains("2 x 2")) e.subsampling = {2, 2};
        if (name.contains("2 x 1")) e.subsampling = {2, 1};
        if (name.contains("tiles")) e.tile = {16, 16};
        if (name.contains("32 x 16")) e.tile = {32, 16};
        if (name.contains("planes")) e.planar = PLANARCONFIG_SEPARATE;
        if (name.contains("big-endian")) e.bigEndian = true;
        if (name.contains("BigTIFF")) e.bigTiff = true;
        if (name.contains("unassociated"))
            e.alpha = EXTRASAMPLE_UNASSALPHA;
        else if (name.contains("associated"))
            e.alpha = EXTRASAMPLE_ASSOCALPHA;
    }
    // Half transparent on the right, for the alphas.
    QImage seen = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < seen.height(); ++y)
        for (int x = seen.width() / 2; x < seen.width(); ++x)
            seen.setPixel(x, y, (seen.pixel(x, y) & 0xFFFFFF) | quint32(60 + x) << 24);
    for (const TiffEncoding& e : cases) {
        SCOPED_TRACE(e.name);
        const QByteArray bytes = encodedTiff(e.alpha >= 0 ? seen : picture, e);
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = root.write(QString("tiff/%1.tif").arg(e.name), bytes);
        const fw::FolderItem file(path.toStdString());
        const QImage shown = gmShown(path);
        ASSERT_EQ(shown.size(), picture.size());
        const fw::PicturePtr whole = fw::Picture::Open(file);
        ASSERT_TRUE(whole);
        EXPECT_LE(largestChannelDifference(whole->image(), shown), 1);
        const fw::PicturePtr reduced = fw::Picture::Open(file, {30, 21});
        ASSERT_TRUE(reduced);
        EXPECT_LE(largestChannelDifference(reduced->image(), reducedAsIn16Bits(shown, {30, 21})), 1);
    }
}

// Each orientation a camera or a scanner tags turns the picture as Qt's readers turn one,
// whole (each row put where it lies upright as it comes) and reduced (reduced as stored, then
// turned).
TEST(TiffReading, EachOrientationTurnsThePictureUprightWholeAndReduced) {
    TempRoot root;
    const QImage stored = grainyPicture(40, 26);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        TiffEncoding e = encoding("turned", 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
        e.orientation = orientation;
        const fw::FolderItem file(
            root.write(QString("turned-%1.tif").arg(orientation), encodedTiff(stored, e)).toStdString());
        const auto how = fw::TransformationOf(orientation);
        const QImage upright = fw::Picture::Upright(stored, how);
        const fw::PicturePtr whole = fw::Picture::Open(file);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->image().convertToFormat(QImage::Format_RGB32),
                  upright.convertToFormat(QImage::Format_RGB32));
        const QImage small = fw::Picture::Upright(reducedAsIn16Bits(stored, {20, 13}), how);
        const fw::PicturePtr reduced = fw::Picture::Open(file, small.size());
        ASSERT_TRUE(reduced);
        EXPECT_LE(largestChannelDifference(reduced->image(), small), 1);
    }
}

// A TIFF wanted smaller than it is holds a band of its rows and the reduced picture while it
// decodes, not the picture: its charge, and what the process takes.
TEST(TiffReading, ATiffWantedSmallHoldsABandOfItsRowsNotThePicture) {
    TempRoot root;
    const QSize size(8000, 5000); // 40 megapixels: 160 MB whole
    const fw::FolderItem file(root.write("large.tif", quadrantTiff(size)).toStdString());
    // Whatever the first decoding sets up once (its ceiling's measure) is not this one's.
    ASSERT_TRUE(
        fw::Picture::Open(fw::FolderItem(root.write("small.tif", quadrantTiff({80, 50})).toStdString())));
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
    ASSERT_TRUE(probe.Opens());
    EXPECT_LT(fw::Picture::OpenCost(probe, {128, 80}), 8 << 20);
    EXPECT_GT(fw::Picture::OpenCost(probe, {}), 160'000'000);
    const long before = peakKilobytes();
    const fw::PicturePtr picture = fw::Picture::OpenInSRGB(file, {128, 80}, probe);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(showsQuadrantsUpright(picture->image()));
    EXPECT_LT(peakKilobytes() - before, 60 * 1024) << "kilobytes taken at the peak";
}

// A large TIFF's strips are decoded ahead on threads of their own, each with libtiff of its own
// leaving the predictor of 16-bit samples to the reading: what it shows is the picture, in a
// classic TIFF as in a BigTIFF.
TEST(TiffReading, ALargeSixteenBitTiffDecodedAheadShowsThePicture) {
    TempRoot root;
    const QImage picture = grainyPicture(3000, 2000); // 36 MB of samples of 16 bits
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "BigTIFF" : "TIFF");
        TiffEncoding e = encoding("large", 16, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL);
        e.bigTiff = big;
        const fw::FolderItem file(root.write(big ? "large-big.tif" : "large.tif", encodedTiff(picture, e)).toStdString());
        const fw::PicturePtr reduced = fw::Picture::Open(file, {150, 100});
        ASSERT_TRUE(reduced);
        EXPECT_LE(largestChannelDifference(reduced->image(), reducedAsIn16Bits(picture, {150, 100})), 1);
    }
}

// Large pictures of small strips or tiles, decoded ahead several bands to a unit handed between
// threads (one row a strip, tiles of 16 x 16 in planes), and a small one decoded on the
// reading's own thread in units of all its strips: each shows the picture.
TEST(TiffReading, SmallStripsHandedOnManyToAUnitShowThePicture) {
    TempRoot root;
    const QImage large = grainyPicture(2000, 6000); // 36 MB of samples: decoded ahead
    const QImage small = grainyPicture(300, 200);
    TiffEncoding rows = encoding("one row a strip", 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
    rows.rowsPerStrip = 1;
    TiffEncoding tiles =
        encoding("tiles of 16 in planes", 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL);
    tiles.tile = {16, 16};
    tiles.planar = PLANARCONFIG_SEPARATE;
    for (const QImage* picture : {&large, &small})
        for (const TiffEncoding& e : {rows, tiles}) {
            SCOPED_TRACE(std::string(e.name) + " of " + std::to_string(picture->width()));
            const fw::FolderItem file(
                root.write(QString("%1-%2.tif").arg(e.name).arg(picture->width()), encodedTiff(*picture, e))
                    .toStdString());
            const QSize reduced = picture->size() / 10;
            const fw::PicturePtr opened = fw::Picture::Open(file, reduced);
            ASSERT_TRUE(opened);
            EXPECT_LE(largestChannelDifference(opened->image(), reducedAsIn16Bits(*picture, reduced)), 1);
        }
}

// A large TIFF decoded ahead on four threads in a process at its limit of threads, whose first,
// second or third thread cannot start: the threads that started decode every unit among them,
// or, where none did, the reading decodes them itself; the picture is shown whole.
TEST(TiffReading, ALargeTiffWhoseThreadsAheadCannotAllStartIsShown) {
    TempRoot root;
    const QImage picture = grainyPicture(3000, 2000); // 36 MB of samples of 16 bits: decoded ahead
    const fw::FolderItem file(
        root.write("large.tif", encodedTiff(picture, encoding("16-bit LZW", 16, PHOTOMETRIC_RGB,
                                                              COMPRESSION_LZW, PREDICTOR_HORIZONTAL)))
            .toStdString());
    const QImage reduced = reducedAsIn16Bits(picture, {300, 200});
    fw::SetTIFFDecodingThreadsForTests(4);
    for (const int refused : {1, 2, 3}) {
        SCOPED_TRACE("start refused: " + std::to_string(refused));
        fw::FailThreadStartsForTests(fw::ThreadUse::TIFFStripsAhead, refused);
        const fw::PicturePtr opened = fw::Picture::Open(file, {300, 200});
        EXPECT_EQ(fw::ThreadStartsFailed(fw::ThreadUse::TIFFStripsAhead), 1);
        ASSERT_TRUE(opened);
        EXPECT_LE(largestChannelDifference(opened->image(), reduced), 1);
    }
    fw::FailThreadStartsForTests(fw::ThreadUse::TIFFStripsAhead, 0);
    fw::SetTIFFDecodingThreadsForTests(0);
}

namespace {

// The reads of a photo's file made while `open` runs, and the bytes they took from it.
struct FileReads {
    static inline std::atomic<qint64> reads{0}, bytes{0};

    explicit FileReads(const std::function<void()>& open) {
        reads = 0;
        bytes = 0;
        fw::WorkQueue::SetStepObserver([](fw::WorkStep step, qint64 amount) {
            if (step != fw::WorkStep::FileRead) return;
            ++reads;
            bytes += amount;
        });
        open();
        fw::WorkQueue::SetStepObserver(nullptr);
        made = {reads, bytes};
    }
    std::pair<qint64, qint64> made;
};

} // namespace

// TIFFs of 20,000 one-row strips stored last to first, or in no order, are read as their twin
// stored in order is, in as few reads: last to first a window at a time, ending at the strip
// asked; in no order, in the order the strips lie in the file, their rows placed where they
// go. Each shows its twin's picture, whole and reduced, upright or turned by its orientation.
TEST(TiffReading, StripsInAnyOrderAreReadAsFewTimesAsInOrder) {
    TempRoot root;
    const QSize size(100, 20000);
    const auto read = [&](const char* name, StripOrder order) {
        const QString path = root.path() + "/" + name;
        EXPECT_TRUE(writeNoiseStripsTiff(path, size, 1, COMPRESSION_ADOBE_DEFLATE, 1, order));
        QImage shown;
        const FileReads reads([&] {
            if (const fw::PicturePtr picture = fw::Picture::Open(fw::FolderItem(path.toStdString())))
                shown = picture->image();
        });
        return std::make_pair(shown, reads.made);
    };
    // Turned a quarter (orientation 6) or not, whole and reduced to a tenth.
    const auto seen = [&](const char* name, StripOrder order, int orientation) {
        const QString path = root.path() + "/" + name;
        EXPECT_TRUE(writeNoiseStripsTiff(path, {40, 3000}, 3, COMPRESSION_ADOBE_DEFLATE, 1, order, orientation));
        const fw::FolderItem file(path.toStdString());
        const fw::PicturePtr whole = fw::Picture::Open(file);
        const QSize tenth = orientation == ORIENTATION_RIGHTTOP ? QSize(300, 4) : QSize(4, 300);
        const fw::PicturePtr reduced = fw::Picture::Open(file, tenth);
        return std::make_pair(whole ? whole->image() : QImage(), reduced ? reduced->image() : QImage());
    };
    struct AheadAsItWas {
        ~AheadAsItWas() { fw::SetTIFFDecodedAheadFromForTests(32 << 20); }
    } restored;
    for (const auto& [orientation, ahead] :
         {std::pair{ORIENTATION_TOPLEFT, false}, {ORIENTATION_RIGHTTOP, false}, {ORIENTATION_TOPLEFT, true}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation << (ahead ? ", decoded ahead" : ""));
        fw::SetTIFFDecodedAheadFromForTests(ahead ? 0 : 32 << 20);
        const auto [wholeInOrder, reducedInOrder] = seen("small-ascending.tif", StripOrder::Ascending, orientation);
        const auto [wholeInNoOrder, reducedInNoOrder] = seen("small-shuffled.tif", StripOrder::Shuffled, orientation);
        ASSERT_FALSE(wholeInOrder.isNull());
        ASSERT_FALSE(reducedInOrder.isNull());
        EXPECT_EQ(wholeInNoOrder, wholeInOrder);
        ASSERT_EQ(reducedInNoOrder.size(), reducedInOrder.size());
        EXPECT_LE(largestChannelDifference(reducedInNoOrder, reducedInOrder), 1);
    }
    const auto [ascending, inOrder] = read("ascending.tif", StripOrder::Ascending);
    ASSERT_FALSE(ascending.isNull());
    const qint64 fileBytes = QFileInfo(root.path() + "/ascending.tif").size();
    EXPECT_LE(inOrder.second, 2 * fileBytes) << "bytes read in order";
    const auto [descending, lastToFirst] = read("descending.tif", StripOrder::Descending);
    EXPECT_EQ(descending, ascending);
    EXPECT_LE(lastToFirst.first, 2 * inOrder.first) << "reads last to first, against " << inOrder.first;
    EXPECT_LE(lastToFirst.second, 2 * inOrder.second) << "bytes read last to first";
    const auto [shuffled, noOrder] = read("shuffled.tif", StripOrder::Shuffled);
    EXPECT_EQ(shuffled, ascending);
    EXPECT_LE(noOrder.first, 2 * inOrder.first) << "reads in no order, against " << inOrder.first;
    EXPECT_LE(noOrder.second, 2 * inOrder.second) << "bytes read in no order";
}

namespace {

// What a test does to the file being read at a step of its reading, on the reading's thread: as
// the reading begins, before anything of it is read, or as it takes its `nth` band of strips.
struct ReadingStep {
    static inline std::function<void()> act;
    static inline std::atomic<int> nth{0}, bands{0};

    ReadingStep(int at, std::function<void()> what) {
        act = std::move(what);
        nth = at;
        bands = 0;
        fw::SetTIFFReadObserver([] {
            if (nth == 0) actOnce();
        });
        fw::WorkQueue::SetStepObserver([](fw::WorkStep step, qint64) {
            if (step == fw::WorkStep::TIFFStrip && nth > 0 && ++bands == nth) actOnce();
        });
    }
    ~ReadingStep() {
        fw::SetTIFFReadObserver(nullptr);
        fw::WorkQueue::SetStepObserver(nullptr);
        act = nullptr;
    }
    static void actOnce() {
        if (const auto what = std::exchange(act, nullptr)) what();
    }
};

} // namespace

// A large TIFF replaced by rename by another of the same form (an editor saving over it) while
// its strips are decoded ahead, as its reading begins or as it takes its first and its
// hundredth band: each thread reads the very file the decoding opened, and the picture is
// wholly the first file. Whichever file is read, it is never strips of both.
TEST(TiffReading, ATiffReplacedByRenameWhileDecodedAheadIsWhollyOneFile) {
    TempRoot root;
    const QImage first = grainyPicture(4000, 3000); // 72 MB of samples of 16 bits: decoded ahead
    QImage second = first.mirrored(true, true);
    const TiffEncoding e = encoding("16-bit LZW", 16, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL);
    const QByteArray firstBytes = encodedTiff(first, e), secondBytes = encodedTiff(second, e);
    const QString path = root.path() + "/photo.tif", replacement = root.path() + "/saved.tif";
    const QSize size(400, 300);
    const QImage firstReduced = reducedAsIn16Bits(first, size),
                 secondReduced = reducedAsIn16Bits(second, size);
    for (const int at : {0, 1, 100}) {
        SCOPED_TRACE("replaced at band " + std::to_string(at));
        root.write("photo.tif", firstBytes);
        root.write("saved.tif", secondBytes);
        const ReadingStep step(
            at, [&] { std::filesystem::rename(replacement.toStdString(), path.toStdString()); });
        const fw::PicturePtr picture = fw::Picture::Open(fw::FolderItem(path.toStdString()), size);
        ASSERT_TRUE(picture);
        EXPECT_LE(largestChannelDifference(picture->image(), firstReduced), 1) << "not wholly the first file";
        EXPECT_GT(largestChannelDifference(picture->image(), secondReduced), 1);
    }
}

// A photo whose header was read, replaced by rename before it is decoded: a file of the same
// form whose strips differ (its pixels compressed otherwise) is refused, for its strips are
// not those charged; one whose strips are the same (uncompressed) is shown, wholly itself.
TEST(TiffReading, ATiffReplacedAfterItsHeaderWasReadIsDecodedOnlyWhereItsStripsAreThoseCharged) {
    TempRoot root;
    const QImage first = grainyPicture(400, 300), second = first.mirrored(true, false);
    const struct {
        const char* what;
        int compression;
        bool shown;
    } cases[] = {{"deflated", COMPRESSION_ADOBE_DEFLATE, false}, {"uncompressed", COMPRESSION_NONE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TiffEncoding e = encoding(c.what, 8, PHOTOMETRIC_RGB, c.compression);
        const fw::FolderItem file(root.write("photo.tif", encodedTiff(first, e)).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        ASSERT_TRUE(probe.Opens());
        root.write("saved.tif", encodedTiff(second, e));
        std::filesystem::rename((root.path() + "/saved.tif").toStdString(), file.Path());
        const fw::PicturePtr picture = fw::Picture::OpenInSRGB(file, {200, 150}, probe);
        EXPECT_EQ(bool(picture), c.shown);
        if (picture)
            EXPECT_LE(largestChannelDifference(picture->image(), reducedAsIn16Bits(second, {200, 150})), 1);
    }
}

// A FIFO renamed over a large TIFF as its reading begins: nothing opens the path again, so
// nothing waits on the FIFO; the picture is the TIFF's, and dropped while its strips are decoded
// ahead, the reading stops at once and every thread ends.
TEST(TiffReading, AFifoRenamedOverATiffDecodedAheadHoldsNoThread) {
    TempRoot root;
    const QImage picture = grainyPicture(3000, 2000); // 36 MB of samples of 16 bits: decoded ahead
    const QByteArray bytes = encodedTiff(
        picture, encoding("16-bit LZW", 16, PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL));
    const std::string path = (root.path() + "/photo.tif").toStdString(),
                      fifo = (root.path() + "/fifo.tif").toStdString();
    const fw::FolderItem file(path);
    // The TIFF written anew where the FIFO was renamed (writing to the FIFO would wait).
    const auto written = [&] {
        std::filesystem::remove(path);
        root.write("photo.tif", bytes);
        return mkfifo(fifo.c_str(), 0600) == 0;
    };
    const auto renamedOver = [&] {
        EXPECT_TRUE(written());
        return ReadingStep(0, [&] { std::filesystem::rename(fifo, path); });
    };
    {
        const ReadingStep step = renamedOver();
        const fw::PicturePtr opened = fw::Picture::Open(file, {300, 200});
        ASSERT_TRUE(opened);
        EXPECT_LE(largestChannelDifference(opened->image(), reducedAsIn16Bits(picture, {300, 200})), 1);
    }
    DroppedWork decoding([&] {
        if (!written()) return false;
        fw::SetTIFFReadObserver([] { ReadingStep::actOnce(); });
        ReadingStep::act = [&] { std::filesystem::rename(fifo, path); };
        const bool made = fw::Picture::Open(file, {300, 200}) != nullptr;
        fw::SetTIFFReadObserver(nullptr);
        return made;
    });
    const DroppedWork::Run dropped = decoding.DroppedAt(fw::WorkStep::TIFFStrip, 3);
    ASSERT_TRUE(dropped.reached);
    EXPECT_FALSE(dropped.made);
    EXPECT_LE(dropped.StepsAfter(), DroppedWork::kFewSteps) << DroppedWork::Describe(dropped.after);
}

// JPEG tiles behind JPEGTables that define the same tables over and over (64 KB of them), a
// first quantisation table of all 255s among them given anew after it, show what the tiles
// show behind the tables once: each table as libjpeg keeps it, its last definition.
TEST(TiffReading, JpegTablesDefinedOverAndOverShowAsTheirLastDefinitions) {
    TempRoot root;
    const QSize size(160, 96);
    const fw::PicturePtr once =
        fw::Picture::Open(fw::FolderItem(root.write("once.tif", jpegTilesTiff(size)).toStdString()));
    ASSERT_TRUE(once);
    QByteArray coarse("\xFF\xD8\xFF\xDB\x00\x43\x00", 7);
    coarse += QByteArray(64, '\xFF');
    QByteArray tiff = jpegTilesTiff(size, 64 * 1024);
    const qsizetype tablesAt = tiff.indexOf("\xFF\xD8\xFF\xDB");
    ASSERT_GT(tablesAt, 0);
    tiff.replace(tablesAt, 2 + 69, coarse); // the first DQT of 69 bytes, all 255s
    const fw::PicturePtr over = fw::Picture::Open(fw::FolderItem(root.write("over.tif", tiff).toStdString()));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->image(), once->image());
}

// Strips no sound encoder writes are refused as the directory is read, before any of their
// data is decoded: a strip's stream holding more than its row could take at its compression's
// worst, the same stream named by every strip (PixarLog's and LERC's streams deflated); the
// same streams within that bound open.
TEST(TiffReading, AStripHoldingMoreThanItsRowsCouldTakeRefusesTheFile) {
    TempRoot root;
    const auto padded = [](TiffStreamCompression compression) {
        return [compression](QSize size, qint64 padding) { return paddedStreamTiff(size, compression, padding); };
    };
    const auto codec = [](int compression) {
        return [compression](QSize size, qint64 padding) { return paddedCodecTiff(compression, 8, size, padding); };
    };
    const struct {
        const char* what;
        std::function<QByteArray(QSize, qint64)> file;
        qint64 within, beyond; // padding bytes
    } cases[] = {
        {"empty Deflate blocks", padded(kTiffDeflate), 600, 1'000'000},
        {"LZW's clear codes", padded(kTiffLZW), 800, 1'000'000},
        {"PackBits' no-op bytes", padded(kTiffPackBits), 800, 1'000'000},
        {"PixarLog", codec(COMPRESSION_PIXARLOG), 1'500, 1'000'000},
        {"LERC deflated", codec(COMPRESSION_LERC), 1'500, 1'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray beyondFile = c.file({8000, 9000}, c.beyond);
        ASSERT_FALSE(beyondFile.isEmpty());
        const fw::FolderItem beyond(root.write(QString("%1 beyond.tif").arg(c.what), beyondFile).toStdString());
        EXPECT_TRUE(fw::Picture::SizeOf(beyond).isEmpty());
        EXPECT_FALSE(fw::Picture::Open(beyond, {80, 90}));
        const fw::FolderItem within(
            root.write(QString("%1 within.tif").arg(c.what), c.file({800, 60}, c.within)).toStdString());
        const fw::PicturePtr picture = fw::Picture::Open(within);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().size(), QSize(800, 60));
        EXPECT_NEAR(qRed(picture->image().pixel(400, 30)), 127, 2);
    }
}

// A real photo of the largest a camera or an editor writes, 150 megapixels of 16-bit RGB (100 of
// 8 bits), in PixarLog or LERC, is charged within a TIFF's most, as it is deflated: a photo's
// gradients under a grain of a few hundred levels, its charge for each pixel at a megapixel
// times the pixels of the whole photo (its strips of 16 rows add a few blocks each).
TEST(TiffReading, ARealPhotoOf150MegapixelsInPixarLogOrLercIsChargedWithinATiffsMost) {
    TempRoot root;
    const QSize size(1200, 800);
    QImage photo = grainyPicture(size.width(), size.height()).convertToFormat(QImage::Format_RGBX64);
    QRandomGenerator random(150);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const auto grain = [&](quint16 v) {
                return quint16(std::min<quint32>(65535, v + random.bounded(512)));
            };
            line[x] = QRgba64::fromRgba64(grain(line[x].red()), grain(line[x].green()), grain(line[x].blue()),
                                          65535);
        }
    }
    const struct {
        const char* what;
        int bits, compression, predictor;
        double megapixels; // of the whole photo
    } cases[] = {
        {"16-bit Deflate, predictor", 16, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, 150},
        {"16-bit PixarLog", 16, COMPRESSION_PIXARLOG, PREDICTOR_NONE, 150},
        {"16-bit LERC", 16, COMPRESSION_LERC, PREDICTOR_NONE, 150},
        {"8-bit PixarLog", 8, COMPRESSION_PIXARLOG, PREDICTOR_NONE, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file =
            encodedTiff(photo, encoding(c.what, c.bits, PHOTOMETRIC_RGB, c.compression, c.predictor));
        ASSERT_FALSE(file.isEmpty());
        const fw::FolderItem item(root.write(QString("%1.tif").arg(c.what), file).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(item);
        ASSERT_GT(probe.work, 0);
        const double whole = double(probe.work) * c.megapixels * 1e6 / (double(size.width()) * size.height());
        EXPECT_LE(whole, double(fw::kMaxTIFFWork)) << qint64(whole);
        const fw::PicturePtr shown = fw::Picture::Open(item, {120, 80});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->image().size(), QSize(120, 80));
    }
}

// Headers of a few hundred bytes claiming pictures no budget holds: too large, or refused, at
// once, every charge saturating (the sanitizers' build aborts on an overflow).
TEST(TiffReading, AHeaderClaimingAPictureNoBudgetHoldsIsTooLargeAtOnce) {
    TempRoot root;
    const quint32 billion = 1'000'000'000;
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"1e9 x 1e9 RGB of 32-bit floats", claimingTiff(billion, billion, 3, 32, SAMPLEFORMAT_IEEEFP, 3)},
        {"1e9 x 1e9 RGB of 16 bits", claimingTiff(billion, billion, 3, 16, SAMPLEFORMAT_UINT, 2)},
        {"1e9 x 1e9 grey of 8 bits", claimingTiff(billion, billion, 1, 8, SAMPLEFORMAT_UINT, 2)},
        {"2^31-1 x 1 RGB of 64-bit floats", claimingTiff(0x7FFFFFFF, 1, 3, 64, SAMPLEFORMAT_IEEEFP, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.file.size(), 400);
        const fw::FolderItem file(root.write(QString("%1.tif").arg(c.what), c.file).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        EXPECT_FALSE(probe.Opens());
        EXPECT_FALSE(fw::Picture::Open(file, {128, 128}));
        if (!probe.size.isEmpty()) EXPECT_GT(fw::Picture::OpenCost(probe, {}), fw::Picture::MaxBytes);
    }
}

// YCbCr not coded as JPEG, its chroma subsampled, shows libtiff's own conversion, a strip at a
// time: the strips of a flat picture of a few KB, all naming one stream.
TEST(TiffReading, AFlatYCbCrTiffOfSharedStripsOpensAsLibtiffConvertsIt) {
    TempRoot root;
    const QString path = root.write("ycbcr.tif", flatYCbCrTiff({2000, 2000}));
    const fw::FolderItem file(path.toStdString());
    const fw::PicturePtr picture = fw::Picture::Open(file, {100, 100});
    ASSERT_TRUE(picture);
    const QImage shown = gmShown(path);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(colourDistance(picture->image().pixel(50, 50), shown.pixel(1000, 1000)), 1);
}

// What only libtiff's own conversion to RGBA reads (LogLuv here; old-style JPEG likewise) is
// read by it a strip at a time, between which the reading may stop: the picture it makes of
// the whole file in one call.
TEST(TiffReading, ALogLuvTiffShowsLibtiffsConversionOfItAStripAtATime) {
    TempRoot root;
    SampleTiff kind;
    kind.size = {90, 64};
    kind.bits = 32;
    kind.sampleFormat = SAMPLEFORMAT_IEEEFP;
    kind.photometric = PHOTOMETRIC_LOGLUV;
    kind.compression = COMPRESSION_SGILOG;
    kind.rowsPerStrip = 8;
    kind.level = [](int x, int y, int s) { return double((x * 7 + y * 13 + s * 101) % 97) / 97; };
    const QString path = root.write("logluv.tif", sampleTiff(kind));
    QImage whole(kind.size, QImage::Format_RGB32);
    {
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(tif);
        TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT); // what it converts
        std::vector<uint32_t> raster(size_t(kind.size.width()) * kind.size.height());
        ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, uint32_t(kind.size.width()), uint32_t(kind.size.height()),
                                              raster.data(), ORIENTATION_TOPLEFT, 1));
        TIFFClose(tif);
        for (int y = 0; y < kind.size.height(); ++y)
            for (int x = 0; x < kind.size.width(); ++x) {
                const uint32_t p = raster[size_t(y) * kind.size.width() + x];
                whole.setPixel(x, y, qRgb(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)));
            }
    }
    const fw::PicturePtr picture = fw::Picture::Open(fw::FolderItem(path.toStdString()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(largestChannelDifference(picture->image(), whole), 0);
}
