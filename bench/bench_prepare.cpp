// The preparation of one 24-megapixel photo into its three files at the main window's
// starting options (web photo of 450 pixels on the larger side, quality 95), beside
// vipsthumbnail making the same web photo and GraphicsMagick decoding the whole photo to
// make it. Each run is a fresh process; the three alternate over the rounds, and the CPU
// time (user + system) of each process is taken from the kernel. Prints, per tool, the
// minimum and the median in CPU seconds per photo, and the ratios to the two others.
#include "../tests/preparation/PrepDoubles.h"
#include "../tests/support/BatchOfOne.h"
#include "BenchPhoto.h"
#include "ProcessCpu.h"
#include "core/App.h"
#include "preparation/ModulePrepPhoto.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 5;

// The child's side: prepares the photo once and hands it on, as the FTP batch does, in the
// work folder of the data home it is given.
int prepareOne(int argc, char** argv, const char* photo, const char* dataHome) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", dataHome);
    const QString runtime = QString::fromLocal8Bit(dataHome) + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QApplication app(argc, argv);
    ModulePrepPhoto::Do_InitPChildRep();
    auto options = std::make_shared<FakeOptions>();
    options->values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
    options->texts = {{"ChTail", "450"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
    options->sliders = {{"SLQualite", 95}};
    auto sender = std::make_shared<RecordingSender>();
    ModulePrepPhoto::PrepWindows().MainWindowOptions = [options] { return options; };
    App().PPRedPrefix = "TN-";
    App().PPBase_TypeSite = 1;
    SendAsABatch(sender, fw::FolderItem::FromPath(QString::fromLocal8Bit(photo)), "Plage");
    return sender->calls.size() == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--prepare-one") == 0)
        return prepareOne(argc, argv, argv[2], argv[3]);

    QTemporaryDir temp;
    const QString photo = temp.path() + "/photo24.jpg";
    if (!makePhoto(photo, 6000, 4000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    const std::string src = photo.toStdString(), dir = temp.path().toStdString();
    std::vector<Tool> tools = {
        {"preparation (3 files)", {"/proc/self/exe", "--prepare-one", src, dir + "/data"}, {}},
        {"vipsthumbnail", {"vipsthumbnail", src, "--size", "450", "-o", dir + "/vips.jpg[Q=95]"}, {}},
        {"gm convert -resize",
         {"gm", "convert", src, "-resize", "450x450", "-quality", "95", dir + "/gm.jpg"},
         {}},
    };
    std::printf("photo: 6000 x 4000, %lld bytes; %d rounds, each run a fresh process\n",
                (long long)QFileInfo(photo).size(), kRounds);
    if (!runAlternating(tools, kRounds)) return 1;

    std::printf("\n%-24s %10s %10s   (CPU seconds per photo)\n", "", "min", "median");
    for (const Tool& t : tools)
        std::printf("%-24s %10.3f %10.3f\n", t.name, t.min(), t.median());
    const double mine = tools[0].median();
    std::printf("\npreparation / vipsthumbnail: %.2f (at most 1.5)\n", mine / tools[1].median());
    std::printf("preparation / gm convert:    %.2f (at most 0.4)\n", mine / tools[2].median());
    return 0;
}
