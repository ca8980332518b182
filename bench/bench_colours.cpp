// What a photo's colour profile costs its preparation: a batch of 200 photos of 12
// megapixels tagged Adobe RGB, whose web photos and thumbnails are rendered in sRGB, beside
// the same photos without a profile, prepared into their three files at the main window's
// starting options (web photo of 450 pixels on the larger side, quality 95) as a batch
// prepares them, on the work pool's threads. Each run is a fresh process; the two
// alternate over the rounds. Prints the medians of the wall time and of the process's CPU
// time (user + system), and their ratios.
#include "../tests/preparation/PrepDoubles.h"
#include "BenchPhoto.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/PhotoPipeline.h"
#include "preparation/PreparationSettings.h"
#include "support/ColourProfiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

// Each run takes a second or two and its processor time moves by several per cent from run
// to run: enough rounds that the medians tell a difference of a few per cent.
constexpr int kRounds = 15;
constexpr int kPhotos = 200;

// The child's side: prepares the photo file 200 times as a batch does, in the work folder
// of the data home it is given; prints "<wall ms> <CPU seconds>".
int prepareBatch(int argc, char** argv, const char* photo, const char* dataHome) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", dataHome);
    QApplication app(argc, argv);
    ModulePrepPhoto::Do_InitPChildRep();
    FakeOptions options;
    options.values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
    options.texts = {{"ChTail", "450"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
    options.sliders = {{"SLQualite", 95}};
    ModulePrepPhoto::PreparationSettings settings =
        ModulePrepPhoto::PreparationSettings::Of(options, nullptr);
    settings.workFolder = ModulePrepPhoto::PChildRep->NativePath();
    settings.thumbnailPrefix = "TN-";
    settings.thumbnail = ModulePrepPhoto::ThumbnailFit::Of("128", "1");
    std::vector<ModulePrepPhoto::PhotoPipeline::Photo> photos;
    for (int i = 1; i <= kPhotos; ++i)
        photos.push_back({QString::fromLocal8Bit(photo), QString("Vue %1").arg(i)});
    QElapsedTimer clock;
    clock.start();
    ModulePrepPhoto::PhotoPipeline pipeline(std::move(photos), settings);
    for (int i = 0; i < kPhotos; ++i) {
        const auto prepared = pipeline.Take(i);
        if (!prepared || !prepared->ready) return 1;
    }
    std::printf("%.1f %.3f\n", clock.nsecsElapsed() / 1e6, ownCpuSeconds());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0)
        return prepareBatch(argc, argv, argv[2], argv[3]);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString plain = temp.path() + "/plain.jpg", tagged = temp.path() + "/adobe.jpg";
    if (!makePhoto(plain, 4000, 3000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    QFile in(plain), out(tagged);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(colours::jpegWithProfile(in.readAll(), colours::adobeRGB())) <= 0) {
        std::fprintf(stderr, "the tagged photo could not be written\n");
        return 1;
    }
    out.close();

    struct Side {
        QString photo;
        std::vector<double> wall, cpu;
    } untagged{plain, {}, {}}, adobe{tagged, {}, {}};
    const auto runner = [&](Side& side) {
        return [&](bool keep) {
            QDir(temp.path() + "/data").removeRecursively();
            QByteArray printed;
            if (runTimed("/proc/self/exe", {"--prepare", side.photo, temp.path() + "/data"}, &printed) < 0)
                return false;
            double wall = 0, cpu = 0;
            if (std::sscanf(printed.constData(), "%lf %lf", &wall, &cpu) != 2) return false;
            if (keep) side.wall.push_back(wall), side.cpu.push_back(cpu);
            return true;
        };
    };
    std::printf("photos: %d of 4000 x 3000, web photo 450, with and without an Adobe RGB profile; %d rounds, "
                "each run a fresh process\nload before: %s\n",
                kPhotos, kRounds, qPrintable(machineLoad()));
    if (!alternateRounds(kRounds, runner(adobe), runner(untagged))) return 1;
    std::printf("\n%-36s %12s %16s\n", "", "wall (ms)", "CPU (seconds)");
    std::printf("%-36s %12.0f %16.2f\n", "tagged Adobe RGB, rendered in sRGB", median(adobe.wall),
                median(adobe.cpu));
    std::printf("%-36s %12.0f %16.2f\n", "without a profile", median(untagged.wall), median(untagged.cpu));
    std::printf("load after: %s\n", qPrintable(machineLoad()));
    std::printf("\ntagged / untagged: wall %.3f, CPU %.3f (at most 1.1)\n",
                median(adobe.wall) / median(untagged.wall), median(adobe.cpu) / median(untagged.cpu));
    return 0;
}
