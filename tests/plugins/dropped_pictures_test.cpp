// A photo nobody waits for any more (the user clicked on to the next, or cancelled the
// batch) stops at its next step whichever library reads or writes it, rather than run on
// through its pixels, their copy and their encoding on a core the photo now asked for
// needs. Each is dropped a third of the way through the steps of one of its stages, and
// judged by the steps it takes after that.
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "support/DroppedWork.h"
#include "support/GifFiles.h"
#include "support/PictureFixtures.h"
#include "support/SampleTiffs.h"
#include "support/TempRoot.h"
#include "support/TiffFixtures.h"

#include <gtest/gtest.h>

using fw::WorkStep;

namespace {

// A GIF of 256 colours whose indices run across and down, about 10 bits a pixel.
QByteArray detailedGif(int width, int height) {
    GifPicture picture{{width, height}, {}, 0, -1, {QRect(0, 0, width, height), {}}};
    for (int i = 0; i < 256; ++i)
        picture.colours << qRgb(i, 255 - i, i / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.frame.indices.push_back(uchar((x + 3 * y) % 256));
    return gifOf(picture);
}

// Half floats, which the image library reads.
QByteArray halfFloatTiff(int width, int height) {
    SampleTiff kind;
    kind.size = {width, height};
    kind.bits = 16;
    kind.sampleFormat = SAMPLEFORMAT_IEEEFP;
    return sampleTiff(kind);
}

// Runs `work` whole, then dropped at a third of its steps of `stage`; what the drop left
// to do is counted.
void expectStopsSoonAfterItsDrop(DroppedWork& work, WorkStep stage) {
    const DroppedWork::Run whole = work.Whole();
    ASSERT_TRUE(whole.made) << "the work whole";
    const qint64 steps = whole.before.count(stage) ? whole.before.at(stage).steps : 0;
    // Enough that work ignoring its drop takes many more than the few allowed.
    ASSERT_GE(steps, 20) << "the whole work: " << DroppedWork::Describe(whole.before);
    const DroppedWork::Run dropped = work.DroppedAt(stage, steps / 3);
    ASSERT_TRUE(dropped.reached);
    EXPECT_FALSE(dropped.made) << "went on after its drop";
    EXPECT_LE(dropped.StepsAfter(), DroppedWork::kFewSteps)
        << "after the drop: " << DroppedWork::Describe(dropped.after)
        << "; the whole work: " << DroppedWork::Describe(whole.before);
}

} // namespace

TEST(DroppedPictures, APhotoNobodyWaitsForAnyMoreStopsWhicheverLibraryReadsIt) {
    TempRoot root;
    const QImage detailed = detailedPicture(1500, 1000);
    const struct {
        const char* name;
        QByteArray bytes;
        WorkStep stage;
    } photos[] = {
        // libtiff, turned as stored, strip by strip.
        {"photo.tif", quadrantTiff(QSize(1500, 1000), 8), WorkStep::TIFFStrip},
        // The image library: as it reads, and as its pixels are copied.
        {"floats.tif", halfFloatTiff(1500, 1000), WorkStep::LibraryProgress},
        {"floats.tif", halfFloatTiff(1500, 1500), WorkStep::LibraryCopied},
        {"photo.png", encodedPicture(detailed, "PNG"), WorkStep::FileRead}, // libpng, as it reads
        {"photo.gif", detailedGif(1500, 1000), WorkStep::FileRead},         // giflib, as it reads
        {"photo.jpg", encodedPicture(detailed, "JPEG"), WorkStep::JPEGRow}, // libjpeg, row by row
    };
    for (const auto& photo : photos) {
        SCOPED_TRACE(std::string(photo.name) + " dropped among its " + DroppedWork::Name(photo.stage));
        ASSERT_FALSE(photo.bytes.isEmpty());
        const fw::FolderItem file(root.write(photo.name, photo.bytes).toStdString());
        // Opened at the size of the preview, as a click on the photo opens it.
        DroppedWork opening([file] { return fw::Picture::Open(file, QSize(450, 300)) != nullptr; });
        expectStopsSoonAfterItsDrop(opening, photo.stage);
    }
}

// A batch cancelled while it writes a large web photo stops looking through it or
// encoding it, and leaves no file.
TEST(DroppedPictures, AWebPhotoNobodyWaitsForAnyMoreIsNeitherEncodedOnNorWritten) {
    TempRoot root;
    const auto picture = std::make_shared<fw::Picture>(detailedPicture(1500, 1000));
    const auto file = fw::FolderItem::FromPath(root.path() + "/web.jpg");
    for (const WorkStep stage : {WorkStep::LookedThrough, WorkStep::Encoded}) {
        SCOPED_TRACE(std::string("dropped among its ") + DroppedWork::Name(stage));
        DroppedWork writing([picture, file] {
            file->Delete();
            return picture->SaveAsJPEG(*file, 1024);
        });
        expectStopsSoonAfterItsDrop(writing, stage);
        EXPECT_FALSE(file->Exists());
    }
}

// What these tests measure with: work that ignores its drop is told apart from work that
// was over before its step came, which tells nothing.
TEST(DroppedPictures, WorkIgnoringItsDropIsToldApartFromWorkOverBeforeIt) {
    DroppedWork ignoring([] {
        for (int row = 0; row < 90; ++row)
            fw::WorkQueue::Stepped(WorkStep::LookedThrough);
        return true;
    });
    const DroppedWork::Run run = ignoring.DroppedAt(WorkStep::LookedThrough, 30);
    EXPECT_TRUE(run.reached);
    EXPECT_TRUE(run.made);
    EXPECT_EQ(run.StepsAfter(), 60);
    EXPECT_FALSE(ignoring.DroppedAt(WorkStep::LookedThrough, 91).reached);
}
