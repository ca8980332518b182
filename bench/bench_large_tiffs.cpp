// Large TIFFs added to the main window all at once, each in a fresh process, with the
// process's peak memory:
// - 20 scans of 24 megapixels stored on their side (orientation 6 and 8) and one of
//   9000 x 8000 (orientation 6): each listed with an upright thumbnail, then previewed and
//   prepared for sending one after the other, each upright;
// - eight scans whose headers understate their size (their size tags repeated, the later
//   ones small): each listed at its real size, or refused by name.
// The files are made here, the four quadrants deflated, a few kilobytes each.
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/BatchOfOne.h"
#include "support/TiffFixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

// Records the web photos the preparation hands over, as a transfer window would send them.
struct WebPhotos : ModulePrepPhoto::PhotoSender {
    QList<fw::FolderItemPtr> sent;
    void SendPhoto(const fw::FolderItemPtr&, const fw::FolderItemPtr& web, const fw::FolderItemPtr&,
                   const QString&, const QString&, const QString&, const QString&, const QString&,
                   const fw::FileSum&) override {
        sent << web;
    }
};

bool showsQuadrants(const QImage& image) {
    return !image.isNull() && wrongQuadrant(image).isEmpty();
}

// Every photo of the turned folder is a portrait once upright.
bool uprightPortrait(const QImage& image) {
    return showsQuadrants(image) && image.height() > image.width();
}

// The child's side: adds the folder, then previews and prepares each photo listed (the
// turned portraits), or opens each whole (the understated ones). Prints "<listed> <refused>
// <thumbnails upright> <previewed upright> <sent upright> <opened at the size told> <wall
// ms> <peak MB>".
int addFolder(int argc, char** argv, const QString& folder, const char* dataHome, bool previewAndSend) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    int refused = 0;
    fw::testing::SetMessageHandler([&](const QString& text) { refused += int(text.count(".tif")); });
    auto sender = std::make_shared<WebPhotos>();
    auto& windows = ModulePrepPhoto::PrepWindows();
    windows.MainWindowOptions = [w] { return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w); };
    w->CheckSansModif->SetValue(true);
    w->ChTail->SetText("800");
    w->Show();

    QElapsedTimer clock;
    clock.start();
    addThroughDialog(*w, folder);
    const int listed = App().PPListeFichiers->Count();
    int thumbnails = 0, previewed = 0, sentUpright = 0, wholeSize = 0;
    for (int i = 1; i <= listed; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        const QImage thumbnail = photo->NodeMinia ? QImage(photo->NodeMinia->NativePath()) : QImage();
        if (previewAndSend ? uprightPortrait(thumbnail) : showsQuadrants(thumbnail)) ++thumbnails;
        // The size the header tells is the size the picture opens at: its real one.
        const fw::PicturePtr whole = previewAndSend ? nullptr : fw::Picture::Open(*photo->NodeFolder);
        if (whole && fw::Picture::SizeOf(*photo->NodeFolder) == whole->image().size()) ++wholeSize;
        if (!previewAndSend) continue;
        w->ListeIndexSelect = i;
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        w->MRedess();
        while (w->Previewing()) {
            fw::yieldToEventLoop();
            QThread::msleep(1);
        }
        if (w->PImageResult && uprightPortrait(w->PImageResult->image())) ++previewed;
        const int before = int(sender->sent.size());
        const BatchOfOne sent = SendAsABatch(sender, photo->NodeFolder, photo->NewName);
        if (sender->sent.size() > before && uprightPortrait(QImage(sender->sent.last()->NativePath())))
            ++sentUpright;
    }
    const double wall = clock.nsecsElapsed() / 1e6;
    w->Close();
    std::printf("%d %d %d %d %d %d %.0f %.0f\n", listed, refused, thumbnails, previewed, sentUpright,
                wholeSize, wall, peakResidentMB());
    return 0;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Runs a child on the folder; its figures, or false.
bool runChild(const QString& folder, const QString& dataHome, bool previewAndSend, double figures[8]) {
    QByteArray out;
    if (runTimed("/proc/self/exe", {"--add", folder, dataHome, previewAndSend ? "1" : "0"}, &out) < 0)
        return false;
    return std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &figures[0], &figures[1],
                       &figures[2], &figures[3], &figures[4], &figures[5], &figures[6], &figures[7]) == 8;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--add") == 0)
        return addFolder(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]) != 0);

    QTemporaryDir temp;
    const QString turned = temp.path() + "/turned", understated = temp.path() + "/understated";
    QDir().mkpath(turned);
    QDir().mkpath(understated);
    bool made = write(turned + "/large.tif", quadrantTiff(QSize(8000, 9000), 6));
    for (int i = 1; i <= 20; ++i)
        made = made && write(turned + QString("/scan%1.tif").arg(i, 2, 10, QChar('0')),
                             quadrantTiff(QSize(4000, 6000), i % 2 ? 6 : 8));
    // Their real sizes, stored; the size tags said again, smaller, after the real ones.
    const QSize real[] = {{9000, 8000}, {8000, 9000}, {9000, 8000}, {6000, 4000},
                          {8000, 8000}, {4000, 6000}, {9000, 7000}, {7000, 7000}};
    for (int i = 0; i < 8; ++i) {
        const std::vector<TiffEntry> smaller = {{256, kTiffLong, 1, 2},
                                                {257, kTiffLong, 1, quint32(1 + i % 2)}};
        made = made && write(understated + QString("/crafted%1.tif").arg(i + 1),
                             quadrantTiff(real[i], i % 3 == 1 ? 1 : 0, {}, smaller));
    }
    if (!made) {
        std::fprintf(stderr, "the TIFFs could not be written\n");
        return 1;
    }

    double t[8], u[8];
    if (!runChild(turned, temp.path() + "/data-turned", true, t) ||
        !runChild(understated, temp.path() + "/data-understated", false, u)) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf(
        "21 TIFFs stored on their side: 20 of 4000 x 6000 (orientation 6 and 8), one of 8000 x 9000 (6)\n");
    std::printf("%-44s %4.0f of 21, %.0f refused\n", "listed", t[0], t[1]);
    std::printf("%-44s %4.0f\n", "with an upright thumbnail", t[2]);
    std::printf("%-44s %4.0f\n", "previewed upright", t[3]);
    std::printf("%-44s %4.0f\n", "prepared and handed to the sender upright", t[4]);
    std::printf("%-44s %6.1f s\n", "adding, previews and preparations", t[6] / 1000);
    std::printf("%-44s %4.0f MB (under 2048)\n\n", "peak memory of the process", t[7]);
    std::printf("8 TIFFs whose size tags are said again smaller after their real ones (36 to 72 MP)\n");
    std::printf("%-44s %4.0f of 8, %.0f refused by name\n", "listed", u[0], u[1]);
    std::printf("%-44s %4.0f\n", "with a thumbnail", u[2]);
    std::printf("%-44s %4.0f\n", "told and opened at the same size", u[5]);
    std::printf("%-44s %6.1f s\n", "adding and opening each whole", u[6] / 1000);
    std::printf("%-44s %4.0f MB (under 2048)\n", "peak memory of the process", u[7]);
    return 0;
}
