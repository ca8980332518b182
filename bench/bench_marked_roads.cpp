// What the crafted files that make a large picture of a few bytes hold on the roads after
// their adding, with "Copyright" and "Actif sur HD" ticked (and "Transfert Photo HD"): the
// preview, and a batch's preparation of the photo (its web photo, thumbnail and marked
// high-resolution copy), against the real photo of 100 megapixels added alone. Each file is
// added to the main window in a fresh process on 2 cores, then taken down one road: the CPU
// of the road, of the whole process, and the process's peak, beside the photo's adding
// (`--one`, as bench_reader_bounds adds a file), the runs alternating over the rounds.
// The files are those `bench_reader_bounds --write FOLDER` writes, read from the folder given
// (written there when they are not) or written into a temporary one.
#include "AddingChild.h"
#include "app/Startup.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/PreparationSettings.h"
#include "preparation/WatermarkSettings.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <cstring>

namespace {

constexpr int kRounds = 3;

const char* const kFiles[] = {
    "tiff-pixarlog-20000-strips-1-mb.tif", "tiff-lerc-20000-strips-1-mb.tif", "tiff-1x1-tile-16384.tif",
    "tiff-white-group-4-8500.tif",         "bmp-rle8-10500-ending-at-once.bmp", "pict-empty-frame-6000.pict",
    "photo100.jpg",
};

// A caption of bold DejaVu Sans of 24 pixels at the bottom right, as the watermark's window
// leaves it, and the boxes ticked.
void tickMarkedCopies(Wimage& w) {
    ModulePrepPhoto::WatermarkSettings mark;
    mark.Caption = QStringLiteral("© Copyright Jeanne Dupont");
    mark.tcolor = Qt::white;
    mark.textfont = "DejaVu Sans";
    mark.textsize = mark.FontSize = 24;
    mark.bold = true;
    const auto measured = ModulePrepPhoto::MeasureCaption(mark.Caption, mark.textfont, 24, true);
    mark.TextWidth = int(measured.width);
    mark.TextHeight = measured.height;
    mark.Rigth = mark.Bottom = true;
    App().PPLacard = std::make_shared<fw::Dictionary>();
    mark.Write(*App().PPLacard);
    w.CheckHighResol->SetValue(true);
    w.CheckWatermark->SetValue(true);
    w.CheckWatermarkOnHD->SetValue(true);
}

// The child: the file added through the main window on 2 cores, then its preview made, or
// its batch's preparation. Prints "<made|none|unlisted> <road CPU s> <process CPU s> <peak MB>".
int road(int argc, char** argv, const char* which, const char* file, const char* dataHome) {
    if (!runOnCores(2)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    RegisterWindows(); // the batch takes the main window's options and watermark
    auto w = openMainWindow();
    fw::testing::SetMessageHandler([](const QString&) {});
    w->Show();
    addThroughDialog(*w, QString::fromLocal8Bit(file));
    // Refused by name as it was added: no road leads from it.
    if (App().PPListeFichiers->Count() != 1) {
        std::printf("unlisted 0 %.3f %.0f\n", ownCpuSeconds(), peakResidentMB());
        return 0;
    }
    tickMarkedCopies(*w);
    bool made = false;
    const double before = ownCpuSeconds();
    if (std::strcmp(which, "preview") == 0) {
        w->ListeIndexSelect = 1;
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        while (w->Previewing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        made = w->PImageResult != nullptr;
    } else {
        ModulePrepPhoto::PreparationSettings settings = ModulePrepPhoto::PreparationSettings::Now();
        if (!settings.markHighResolution) return 1;
        const ModulePrepPhoto::PreparedPhoto prepared =
            ModulePrepPhoto::PreparePhoto(QString::fromLocal8Bit(file), "Vue", settings);
        // The copy sent is the marked picture, a JPEG, whatever the photo's format.
        const fw::FolderItemPtr copy = prepared.files.highResolution;
        made = prepared.ready && copy && QFileInfo(copy->NativePath()).suffix() == "jpg" &&
               QImage(copy->NativePath()).size() == fw::Picture::SizeOf(*fw::FolderItem::FromPath(file));
        if (std::getenv("MARKED_ROADS_SAY")) std::fprintf(stderr, "%s\n", qPrintable(copy ? copy->NativePath() : "-"));
    }
    const double cpu = ownCpuSeconds() - before;
    std::printf("%s %.3f %.3f %.0f\n", made ? "made" : "none", cpu, ownCpuSeconds(), peakResidentMB());
    w->Close();
    return 0;
}

struct Runs {
    QString verdict;
    std::vector<double> road, process, peak;
};

bool runRoad(const QString& self, const QString& which, const QString& file, const QString& data, Runs* runs) {
    QByteArray out;
    if (runTimed(self, {"--road", which, file, data}, &out) < 0) return false;
    char verdict[16] = {};
    double roadCpu = 0, process = 0, peak = 0;
    if (std::sscanf(out.constData(), "%15s %lf %lf %lf", verdict, &roadCpu, &process, &peak) != 4) return false;
    if (runs) {
        runs->verdict = verdict;
        runs->road.push_back(roadCpu);
        runs->process.push_back(process);
        runs->peak.push_back(peak);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> child = childRun(argc, argv)) return *child;
    if (argc == 5 && std::strcmp(argv[1], "--road") == 0) return road(argc, argv, argv[2], argv[3], argv[4]);
    QTemporaryDir temp;
    const QString folder = argc == 2 ? QString::fromLocal8Bit(argv[1]) : temp.path() + "/files";
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    const QString writer = QFileInfo(self).absolutePath() + "/bench_reader_bounds";
    for (const char* name : kFiles)
        if (!QFileInfo::exists(folder + "/" + name) && runTimed(writer, {"--write", folder}) < 0) {
            std::fprintf(stderr, "the files could not be written into %s\n", qPrintable(folder));
            return 1;
        }
    const QString data = temp.path() + "/data", work = temp.path() + "/work";
    QDir().mkpath(work);
    const QString photo = folder + "/photo100.jpg";
    const std::vector<std::string> adding = {self.toStdString(), "--one", photo.toStdString(),
                                             work.toStdString(), "-"};
    std::printf("%d rounds, each run a fresh process on 2 cores, alternating with the photo's adding; "
                "machine's load %s\n",
                kRounds, qPrintable(machineLoad()));
    std::printf("%-40s %-8s %-5s %9s %9s %9s %9s %9s %8s\n", "file", "road", "made", "road CPU", "process",
                "photo add", "road x", "process x", "peak MB");
    for (const char* name : kFiles)
        for (const QString which : {QStringLiteral("preview"), QStringLiteral("batch")}) {
            Runs runs;
            std::vector<double> photoAdding;
            const QString file = folder + "/" + name;
            bool ok = runRoad(self, which, file, data, nullptr) && cpuSecondsOf(adding) >= 0;
            for (int round = 0; ok && round < kRounds; ++round) {
                const auto mine = [&] { return runRoad(self, which, file, data, &runs); };
                const auto theirs = [&] {
                    const double s = cpuSecondsOf(adding);
                    photoAdding.push_back(s);
                    return s >= 0;
                };
                ok = round % 2 ? (theirs() && mine()) : (mine() && theirs());
            }
            if (!ok) {
                std::fprintf(stderr, "%s, %s: a run failed\n", name, qPrintable(which));
                return 1;
            }
            const double photoCpu = median(photoAdding);
            std::printf("%-40s %-8s %-5s %9.2f %9.2f %9.2f %9.2f %9.2f %8.0f\n", name, qPrintable(which),
                        qPrintable(runs.verdict), median(runs.road), median(runs.process), photoCpu,
                        median(runs.road) / photoCpu, median(runs.process) / photoCpu,
                        *std::max_element(runs.peak.begin(), runs.peak.end()));
            std::fflush(stdout);
        }
    return 0;
}
