// A machine that slows down after the program measured it: every clock of CPU time the
// program reads made to run faster than the wall clock by a library preloaded into it, as
// an instruction taking that many times longer would.
#include "support/CraftedJpegs.h"
#include "support/LibjpegTools.h"
#include "support/Quadrants.h"
#include "support/TempRoot.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// A small photo added first, the machine measured on it; then, the clocks running 1,024 times
// as fast, photos of a few megapixels as cameras and editors write them, each added alone
// as the first after the slowing (a progressive 4:2:0 JPEG, a 4:4:4 one of quality 100, a
// progressive JPEG as Qt writes one, a 16-bit TIFF, a PNG and a GIF): every one is listed
// with its size and its thumbnail; a file whose decoding takes far more than it is charged
// is still refused by name. Photos this small take a small share of their ceiling, the
// TIFF less than a hundredth, and a machine busy as the small photo is added is measured
// slower than it is: so slow a machine takes each beyond it at the rate measured before by
// several times still, which is what is judged (slowed_machine_program.cpp; at 256 times, a
// PNG under ThreadSanitizer on a loaded machine was not); photos of a camera's size on a
// machine four times slower are bench_decoding_ceiling's.
TEST(SlowedMachine, PhotosAddedOnceTheMachineSlowedAreShownAndACostlyFileIsStillRefused) {
    TempRoot root;
    const QString folder = root.path() + "/files", photos = folder + "/photos/", ppm = root.path() + "/photo.ppm";
    QDir().mkpath(photos);
    ASSERT_TRUE(grainyQuadrants(640, 480, 7).save(folder + "/small.jpg", "JPEG", 92));
    ASSERT_TRUE(grainyQuadrants(3000, 2000, 100).save(root.path() + "/qt.jpg", "JPEG", 92));
    ASSERT_TRUE(runEach(root.path(),
                        {plasmaPhotoLine({2400, 1600}, ppm),
                         cjpegLine(ppm, {"-quality", "92", "-sample", "2x2"}, root.path() + "/camera.jpg"),
                         {"jpegtran", "-progressive", "-outfile", photos + "a-progressive-420.jpg",
                          root.path() + "/camera.jpg"},
                         cjpegLine(ppm, {"-quality", "100", "-sample", "1x1"}, photos + "b-444-q100.jpg"),
                         {"jpegtran", "-progressive", "-outfile", photos + "c-qt-progressive.jpg",
                          root.path() + "/qt.jpg"},
                         {"gm", "convert", ppm, "-depth", "16", photos + "d-16-bit.tif"},
                         {"gm", "convert", ppm, photos + "e.png"},
                         {"gm", "convert", ppm, "-resize", "1600x1600", "-colors", "255", photos + "f.gif"}}));
    // 30 progressive scans of 8000 x 8000, each coding a flat grey: over half a second of a
    // core, charged nothing by the program.
    root.write("files/costly/costly.jpg",
               craftedJpeg({8000, 8000, JpegSampling::Grey, true, false, 30, false, true}));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", CPU_CLOCK_FACTOR);
    // Built with AddressSanitizer, its runtime comes after the library preloaded.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(SLOWED_MACHINE_PROGRAM, {folder, "1024"});
    ASSERT_TRUE(program.waitForFinished(600000));
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
}
