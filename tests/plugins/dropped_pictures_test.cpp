// A photo nobody waits for any more (the user clicked on to the next, or cancelled the
// batch) stops at its next step whichever library reads or writes it, rather than run on
// through its pixels, their copy and their scaling on a core the photo now asked for
// needs. Told by the processor time the whole process spent after the drop (Qt scales on
// threads of its own), against the whole work.
#include "framework/base/Picture.h"
#include "framework/base/WorkQueue.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"
#include "support/TiffFixtures.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The processor time the process spent in its own code, on every thread: what the kernel
// spends giving back the memory of a picture dropped is not the work going on.
qint64 processCpuNanoseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec) * 1000;
}

// Waits, without turning the event loop, until `condition` holds: the drop lands within a
// millisecond of the moment asked for. False after two minutes.
bool pollFor(const std::function<bool()>& condition) {
    for (int ms = 0; ms < 120000 && !condition(); ++ms)
        QThread::msleep(1);
    return condition();
}

struct Dropped {
    qint64 wholeCpu = 0, cpuAfterDrop = 0;
    bool made = false; // what the dropped work returned
    // The work was over before the drop reached it (a busy machine kept the test from
    // dropping it in time): such a run tells nothing of the drop.
    bool endedBeforeDrop = false;
};

// Runs `work` whole on the work queue, then again, dropped half-way through by the processor
// time the whole took; once more where the work ended before its drop, up to a few times.
Dropped droppedHalfWay(const std::function<bool()>& work) {
    struct Run {
        std::atomic<bool> started{false}, ended{false}, dropped{false};
        bool made = false, endedBeforeDrop = false;
    };
    const auto queued = [work](const std::shared_ptr<Run>& run) {
        return [work, run] {
            run->started = true;
            run->made = work();
            // Set only once the queue has dropped the work: unset here, the work was over
            // before it was dropped.
            run->endedBeforeDrop = !run->dropped;
            run->ended = true;
            return 0;
        };
    };
    Dropped result;
    fw::WorkQueue queue;
    auto whole = std::make_shared<Run>();
    qint64 start = processCpuNanoseconds();
    queue.Run<int>(queued(whole), [](int) {});
    EXPECT_TRUE(pollFor([&] { return whole->ended.load(); }));
    result.wholeCpu = processCpuNanoseconds() - start;
    EXPECT_TRUE(whole->made) << "the work whole";

    for (int attempt = 0; attempt < 5; ++attempt) {
        fw::WorkQueue dropping;
        auto dropped = std::make_shared<Run>();
        start = processCpuNanoseconds();
        dropping.Run<int>(queued(dropped), [](int) { ADD_FAILURE() << "dropped work came back"; });
        EXPECT_TRUE(pollFor([&] {
            return dropped->ended ||
                   (dropped->started && processCpuNanoseconds() - start > result.wholeCpu / 2);
        }));
        dropping.Cancel();
        dropped->dropped = true;
        const qint64 droppedAt = processCpuNanoseconds();
        EXPECT_TRUE(pollFor([&] { return dropped->ended.load(); }));
        result.cpuAfterDrop = processCpuNanoseconds() - droppedAt;
        result.made = dropped->made;
        result.endedBeforeDrop = dropped->endedBeforeDrop;
        if (!result.endedBeforeDrop) break;
    }
    return result;
}

std::string timesOf(const Dropped& d) {
    return "whole: " + std::to_string(d.wholeCpu / 1000000) +
           " ms, after the drop: " + std::to_string(d.cpuAfterDrop / 1000000) + " ms";
}

} // namespace

TEST(DroppedPictures, APhotoNobodyWaitsForAnyMoreStopsWhicheverLibraryReadsIt) {
    TempRoot root;
    const QImage detailed = detailedPicture(6000, 4000);
    const struct {
        const char* name;
        QByteArray bytes;
    } photos[] = {
        {"photo.tif", quadrantTiff(QSize(6000, 4000), 8)}, // the image library, turned as stored
        {"photo.png", encodedPicture(detailed, "PNG")},    // Qt
        {"photo.jpg", encodedPicture(detailed, "JPEG")},   // libjpeg, row by row
    };
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.name);
        ASSERT_FALSE(photo.bytes.isEmpty());
        const fw::FolderItem file(root.write(photo.name, photo.bytes).toStdString());
        // Opened at the size of the preview, as a click on the photo opens it.
        const Dropped d =
            droppedHalfWay([file] { return fw::Picture::Open(file, QSize(450, 300)) != nullptr; });
        ASSERT_FALSE(d.endedBeforeDrop) << "every run ended before its drop: " << timesOf(d);
        EXPECT_FALSE(d.made) << "went on after its drop";
        EXPECT_LT(d.cpuAfterDrop, d.wholeCpu / 4) << timesOf(d);
    }
}

// A batch cancelled while it writes a large web photo stops encoding it, and leaves no file.
TEST(DroppedPictures, AWebPhotoNobodyWaitsForAnyMoreIsNeitherEncodedOnNorWritten) {
    TempRoot root;
    const auto picture = std::make_shared<fw::Picture>(detailedPicture(6000, 4000));
    const auto file = fw::FolderItem::FromPath(root.path() + "/web.jpg");
    const Dropped d = droppedHalfWay([picture, file] {
        file->Delete();
        return picture->SaveAsJPEG(*file, 1024);
    });
    ASSERT_FALSE(d.endedBeforeDrop) << "every run ended before its drop: " << timesOf(d);
    EXPECT_FALSE(d.made) << "went on after its drop";
    EXPECT_FALSE(file->Exists());
    EXPECT_LT(d.cpuAfterDrop, d.wholeCpu / 4) << timesOf(d);
}

// What these tests measure with: work that ignores its drop is told apart from work that
// was over before the drop reached it, which tells nothing.
TEST(DroppedPictures, WorkIgnoringItsDropIsToldApartFromWorkOverBeforeIt) {
    const Dropped ignoring = droppedHalfWay([] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
        return true;
    });
    EXPECT_FALSE(ignoring.endedBeforeDrop) << timesOf(ignoring);
    EXPECT_TRUE(ignoring.made);
    const Dropped over = droppedHalfWay([] { return true; });
    EXPECT_TRUE(over.endedBeforeDrop);
}
