// Photos added through the main window on a machine that slowed down once the program had
// measured it: a test program of its own, run by slowed_machine_test.cpp with the library
// that makes every clock of CPU time run faster than the wall clock preloaded
// (support/CpuClockFactor.cpp).
//
//   slowed_machine_program [gtest flags] FOLDER FACTOR
//
// FOLDER holds small.jpg, added first at the machine's own speed (the ceiling of CPU put on
// each decoding measures the machine on it), the photos of FOLDER/photos, each added alone
// once the clocks run FACTOR times as fast, the machine as it was measured before each, and
// FOLDER/costly/costly.jpg, a file whose decoding takes far more than it is charged (charged
// nothing here), added last. Exits 0 when every photo is listed with its size and its
// thumbnail and the costly file is refused by name.
#include "AddingPhotos.h"
#include "MainWindowFixture.h"

#include "framework/imaging/bound/DecodingCeiling.h"
#include "support/AllowedNothing.h"
#include "support/CpuClockFactor.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>

namespace {

QString folder;
double factor = 1;

QImage imageOf(const fw::FolderItemPtr& file) {
    return file ? QImage(file->NativePath()) : QImage();
}

} // namespace

class SlowedMachineTest : public MainWindowTest {
protected:
    // The size shown for photo `index` of the list on the page of its information.
    QString sizeShown(Wimage& w, int index) {
        w.ListeIndexSelect = index;
        w.TabPanel1->SetValue(Wimage::PageInfos);
        w.MRedess();
        return w.LibSizePhoto->Text();
    }
};

TEST_F(SlowedMachineTest, PhotosAreShownAndACostlyFileIsStillRefused) {
    auto w = open();
    ASSERT_TRUE(addThroughDialog(*w, folder + "/small.jpg"));
    ASSERT_EQ(App().PPListeFichiers->Count(), 1);
    const double measured = fw::DecodingCeiling::NanosecondsPerWork();
    ASSERT_TRUE(setCpuClockFactor(factor)) << "the library of the clocks is not preloaded";

    const QStringList photos = QDir(folder + "/photos").entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(photos.isEmpty());
    for (const QString& name : photos) {
        SCOPED_TRACE(name.toStdString());
        // Each added as the first photo after the slowing.
        fw::DecodingCeiling::SetNanosecondsPerWorkForTests(measured);
        ASSERT_TRUE(addThroughDialog(*w, folder + "/photos/" + name));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        messages.clear();
        const int index = App().PPListeFichiers->Count();
        ASSERT_EQ(App().PPListeFichiers->GetNode(index)->name, name);
        const QSize size = QImageReader(folder + "/photos/" + name).size();
        EXPECT_EQ(sizeShown(*w, index), QString("%1x%2").arg(size.width()).arg(size.height()));
        const QImage thumbnail = imageOf(App().PPListeFichiers->GetNode(index)->NodeMinia);
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 128);
        // Its decoding went beyond its ceiling at the rate measured before the slowing,
        // and had the machine measured again: else it proves nothing here.
        EXPECT_GT(fw::DecodingCeiling::NanosecondsPerWork(), measured * factor / 2);
    }

    // At the rate measured before the slowing, a file only the ceiling stops is stopped, its
    // decoding allowed nothing at the rate the machine is measured at again.
    fw::DecodingCeiling::SetNanosecondsPerWorkForTests(measured);
    {
        const AllowedNothing nothing;
        ASSERT_TRUE(addThroughDialog(*w, folder + "/costly"));
    }
    EXPECT_EQ(messages, QStringList{"Ces fichiers ne peuvent pas être lus comme des images et ne sont pas "
                                    "ajoutés :\ncostly.jpg"});
    EXPECT_EQ(App().PPListeFichiers->Count(), 1 + photos.size());
}

int main(int argc, char** argv) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [gtest flags] FOLDER FACTOR\n", argv[0]);
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    factor = QString::fromLocal8Bit(argv[2]).toDouble();
    return RUN_ALL_TESTS();
}
