// Adding 50 photos of 24 megapixels to the main window (the record, the grid thumbnail
// and the EXIF values of each), beside GraphicsMagick making the same thumbnail of one
// photo with the JPEG size hint. Each run is a fresh process; the two alternate over the
// rounds, and the CPU time (user + system) of each process is taken from the kernel.
// Prints the CPU seconds per photo of each, and their ratio.
#include "BenchPhoto.h"
#include "MainWindowChild.h"
#include "ProcessCpu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 50;

// The child's side: the main window adds the folder of photos as the add-folder command
// does, into the work folder of the data home it is given.
int addFolder(int argc, char** argv, const char* folder, const char* dataHome) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    addThroughDialog(*w, QString::fromLocal8Bit(folder));
    const bool all = App().PPListeFichiers->Count() == kPhotos &&
                     App().PPListeFichiers->GetNode(kPhotos)->NodeMinia != nullptr;
    w->Close();
    return all ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--add-folder") == 0)
        return addFolder(argc, argv, argv[2], argv[3]);

    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    const QString photo = folder + "/photo01.jpg";
    if (!makePhoto(photo, 6000, 4000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(photo, folder + QString("/photo%1.jpg").arg(i, 2, 10, QChar('0')));
    const std::string dir = temp.path().toStdString();
    std::vector<Tool> tools = {
        {"main window, 50 photos",
         {"/proc/self/exe", "--add-folder", folder.toStdString(), dir + "/data"},
         {}},
        {"gm convert, 1 photo",
         {"gm", "convert", "-size", "256x256", photo.toStdString(), "-thumbnail", "128x128", dir + "/gm.png"},
         {}},
    };
    std::printf("photos: %d of 6000 x 4000, %lld bytes each; %d rounds, each run a fresh process\n", kPhotos,
                (long long)QFileInfo(photo).size(), kRounds);
    if (!runAlternating(tools, kRounds)) return 1;

    const double mine = tools[0].median() / kPhotos, gm = tools[1].median();
    std::printf("\n%-24s %10s %10s   (CPU seconds per photo)\n", "", "min", "median");
    std::printf("%-24s %10.4f %10.4f\n", "main window", tools[0].min() / kPhotos, mine);
    std::printf("%-24s %10.4f %10.4f\n", "gm convert", tools[1].min(), gm);
    std::printf("\nmain window / gm convert: %.2f (at most 1.2)\n", mine / gm);
    return 0;
}
