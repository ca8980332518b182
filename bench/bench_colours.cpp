// What a photo's colour profile costs its preparation, profile by profile: a batch of 12
// photos of 12 megapixels (4000 x 3000), each tagged with the profile, prepared into their
// three files with a web photo of 800 pixels on the larger side (quality 95) as a batch
// prepares them, on the work pool's threads, beside the same photos without a profile. The
// profiles are real ones from Debian's packages where they are installed (argyll-ref,
// rawtherapee-data, libgs-common: scripts/install-deps installs them): a wide gamut
// (Rec. 2020), a camera's matrix and curves, a camera's tables, linear ones (ProPhoto,
// scRGB), a grey one of gamma 1.0 on grey photos, beside Adobe RGB made here. Each run is a
// fresh process; the profiles and the untagged photos take turns within each round, in
// an order that turns from round to round. Prints the medians of the process's CPU time
// (user + system) and of the wall time, and each profile's CPU against the untagged photos'.
#include "../tests/preparation/PrepDoubles.h"
#include "BenchPhoto.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourRendering.h"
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

// Each run takes one to three seconds and its processor time moves by a few per cent from
// run to run.
constexpr int kRounds = 7;
constexpr int kPhotos = 12;

// The child's side: prepares the photos of the folder as a batch does, in the work folder
// of the data home it is given; prints "<wall ms> <CPU seconds>".
int prepareBatch(int argc, char** argv, const char* folder, const char* dataHome) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", dataHome);
    QApplication app(argc, argv);
    ModulePrepPhoto::Do_InitPChildRep();
    FakeOptions options;
    options.values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
    options.texts = {{"ChTail", "800"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
    options.sliders = {{"SLQualite", 95}};
    ModulePrepPhoto::PreparationSettings settings =
        ModulePrepPhoto::PreparationSettings::Of(options, nullptr);
    settings.workFolder = ModulePrepPhoto::PChildRep->NativePath();
    settings.thumbnailPrefix = "TN-";
    settings.thumbnail = ModulePrepPhoto::ThumbnailFit::Of("128", "1");
    std::vector<ModulePrepPhoto::PhotoPipeline::Photo> photos;
    const QDir dir(QString::fromLocal8Bit(folder));
    for (const QString& name : dir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
        photos.push_back({dir.filePath(name), QString("Vue %1").arg(photos.size() + 1)});
    const int count = int(photos.size());
    QElapsedTimer clock;
    clock.start();
    ModulePrepPhoto::PhotoPipeline pipeline(std::move(photos), settings);
    for (int i = 0; i < count; ++i) {
        const auto prepared = pipeline.Take(i);
        if (!prepared || !prepared->ready) return 1;
    }
    std::printf("%.1f %.3f\n", clock.nsecsElapsed() / 1e6, ownCpuSeconds());
    return 0;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Side {
    QString name;
    QByteArray profile; // empty: the untagged photos
    bool grey = false;  // of the grey photos
    QString folder;
    std::vector<double> wall, cpu;
};

// The folder of the 12 photos (`plain`, each marked as a copy of its own), tagged with
// `profile` where it is given.
bool writePhotos(const QString& folder, const QString& plain, const QByteArray& profile) {
    if (!QDir().mkpath(folder)) return false;
    for (int i = 1; i <= kPhotos; ++i) {
        const QString path = folder + QString("/photo-%1.jpg").arg(i, 2, 10, QChar('0'));
        if (!copyPhotoMarked(plain, path, QString::number(i))) return false;
        if (profile.isEmpty()) continue;
        QFile out(path);
        const QByteArray tagged = fw::WithJPEGProfile(fileBytes(path), profile);
        if (!out.open(QIODevice::WriteOnly) || out.write(tagged) != tagged.size()) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0)
        return prepareBatch(argc, argv, argv[2], argv[3]);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString plain = temp.path() + "/plain.jpg", greyPlain = temp.path() + "/grey.jpg";
    if (!makePhoto(plain, 4000, 3000) ||
        !QImage(plain).convertToFormat(QImage::Format_Grayscale8).save(greyPlain, "JPEG", 92)) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    std::vector<Side> sides = {{"untagged", {}, false, {}, {}, {}},
                               {"Adobe RGB (made here)", colours::adobeRGB(), false, {}, {}, {}}};
    const struct {
        const char* name;
        const char* path;
        bool grey;
    } installed[] = {
        {"Rec. 2020 (argyll-ref)", "/usr/share/color/argyll/ref/Rec2020.icm", false},
        {"camera matrix: Sigma SD14 wp10",
         "/usr/share/rawtherapee/iccprofiles/input/sd14-bl15-crop-matrix-gamma-wp10.icm", false},
        {"camera tables: Canon EOS 40D", "/usr/share/rawtherapee/iccprofiles/input/Canon EOS 40D.icc", false},
        {"ProPhoto linear (argyll-ref)", "/usr/share/color/argyll/ref/ProPhotoLin.icm", false},
        {"scRGB (libgs-common)", "/usr/share/color/icc/ghostscript/scrgb.icc", false},
    };
    for (const auto& p : installed) {
        const QByteArray profile = fw::SoundProfile(fileBytes(p.path));
        if (profile.isEmpty())
            std::printf("not installed or not taken: %s (%s)\n", p.name, p.path);
        else
            sides.push_back({p.name, profile, p.grey, {}, {}, {}});
    }
    sides.push_back({"untagged grey", {}, true, {}, {}, {}});
    sides.push_back({"grey of gamma 1.0 (made here)", colours::grey(1.0), true, {}, {}, {}});
    for (size_t i = 0; i < sides.size(); ++i) {
        sides[i].folder = temp.path() + QString("/photos-%1").arg(i);
        if (!writePhotos(sides[i].folder, sides[i].grey ? greyPlain : plain, sides[i].profile)) {
            std::fprintf(stderr, "the tagged photos could not be written\n");
            return 1;
        }
    }
    const auto run = [&](Side& side, bool keep) {
        QDir(temp.path() + "/data").removeRecursively();
        QByteArray printed;
        double wall = 0, cpu = 0;
        if (runTimed("/proc/self/exe", {"--prepare", side.folder, temp.path() + "/data"}, &printed) < 0 ||
            std::sscanf(printed.constData(), "%lf %lf", &wall, &cpu) != 2) {
            std::fprintf(stderr, "the photos %s could not be prepared\n", qPrintable(side.name));
            return false;
        }
        if (keep) side.wall.push_back(wall), side.cpu.push_back(cpu);
        return true;
    };
    std::printf("photos: %d of 4000 x 3000 a batch, web photo 800, each profile beside the untagged photos; "
                "%d rounds, each run a fresh process\nload before: %s\n",
                kPhotos, kRounds, qPrintable(machineLoad()));
    for (Side& side : sides)
        if (!run(side, false)) return 1; // the files and the program into the cache
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < sides.size(); ++i)
            if (!run(sides[(i + size_t(round)) % sides.size()], true)) return 1;
    std::printf("\n%-34s %8s %12s %16s %10s\n", "profile", "steep", "wall (ms)", "CPU (seconds)",
                "CPU ratio");
    double untagged = 0;
    for (const Side& side : sides) {
        if (side.profile.isEmpty()) untagged = median(side.cpu);
        std::printf("%-34s %8s %12.0f %16.2f %10.2f\n", qPrintable(side.name),
                    side.profile.isEmpty() ? "" : (fw::RenderedBeforeReducing(side.profile) ? "yes" : "no"),
                    median(side.wall), median(side.cpu), median(side.cpu) / untagged);
    }
    std::printf(
        "load after: %s\n\nCPU ratio: against the untagged photos of the same kind above it; measured on "
        "two cores: a steep profile 1.55 to 1.8, a camera's tables 3.7 to 4, Adobe RGB and Rec. 2020 "
        "1.1 to 1.2\n",
        qPrintable(machineLoad()));
    return 0;
}
