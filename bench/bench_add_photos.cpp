// Adding a folder of 200 photos of 12 megapixels as the add-folder command adds it: the
// wall time from the command to the last thumbnail in the grid, and the longest time the
// interface thread's event loop went without a turn meanwhile; beside GraphicsMagick
// making the same 200 thumbnails with the JPEG size hint, 8 processes at a time. Each run
// is a fresh process; the two alternate over the rounds. Prints the medians and the goals.
// Then a mixed folder as users' folders come (16-bit TIFF scans, large PNGs, PICTs) with
// files crafted to claim pictures beyond the bound (a PICT under 1 KB claiming 30000 x
// 30000, PNGs of 20000 x 20000 and 50000 x 50000 zeros): its wall time, longest pause,
// the process's peak memory, and the cache files the image library left.
#include "BenchPhoto.h"
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 200;

// The child's side: prints "<wall ms> <longest pause ms> <command ms> <peak MB> <cache files>".
int addFolder(int argc, char** argv, const char* folder, const char* dataHome, int expected) {
    redirectUserFolders(dataHome);
    // The image library's cache files would go here: none may.
    const QString cache = QString::fromLocal8Bit(dataHome) + "/tmp";
    QDir().mkpath(cache);
    qputenv("TMPDIR", cache.toLocal8Bit());
    qputenv("MAGICK_TMPDIR", cache.toLocal8Bit());
    QApplication app(argc, argv);
    auto w = openMainWindow();
    w->Show();
    const QString path = QString::fromLocal8Bit(folder);
    fw::testing::SetModalHandler([path](fw::testing::ModalInfo& info) { info.Choose(path); });

    QElapsedTimer clock;
    double started = -1, finished = -1, lastTurn = 0, longestPause = 0, command = 0;
    // A timer of no delay runs at every turn of the loop: the gaps between its runs are
    // the pauses.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longestPause = std::max(longestPause, now - lastTurn);
        lastTurn = now;
        if (started < 0) {
            started = now;
            w->Do_AppendFolder();
            // The command's own time, the folder dialog's making and closing included, is
            // told apart; the pauses are those of the loop while the thumbnails come.
            lastTurn = clock.nsecsElapsed() / 1e6;
            command = lastTurn - started;
            longestPause = 0;
        } else if (!w->Adding()) {
            finished = now;
            app.quit();
        }
    });
    clock.start();
    turns.start();
    app.exec();
    // Every photo listed has its thumbnail, or is named too large to be opened.
    const int count = App().PPListeFichiers->Count();
    bool all = count == expected;
    for (int i = 1; i <= count; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        all = all && (photo->NodeMinia || fw::Picture::TooLarge(*photo->NodeFolder));
    }
    w->Close();
    if (!all) return 1;
    const qsizetype cacheFiles = QDir(cache).entryList(QDir::Files | QDir::NoDotAndDotDot).size();
    std::printf("%.1f %.1f %.1f %.0f %d\n", finished - started, longestPause, command, peakResidentMB(),
                int(cacheFiles));
    return 0;
}

// A PNG of zeros of that size, written row by row: a few megabytes on disk.
bool writeZeroPng(const QString& path, quint32 side) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const auto chunk = [&out](const char* type, const QByteArray& data) {
        char be[4];
        qToBigEndian(quint32(data.size()), be);
        out.write(be, 4);
        const QByteArray typed = QByteArray(type, 4) + data;
        out.write(typed);
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
                     be);
        out.write(be, 4);
    };
    out.write("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 8; // 8-bit grey
    chunk("IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(int(side) + 1, '\0'); // the filter byte and the row
    QByteArray compressed(1 << 20, '\0');
    for (quint32 y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(compressed.data());
            z.avail_out = uInt(compressed.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            const int n = compressed.size() - int(z.avail_out);
            if (n > 0) chunk("IDAT", compressed.left(n));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IEND", {});
    return true;
}

// The mixed folder, added the same way, a fresh process each round.
int mixedFolder(const QString& temp) {
    const QString folder = temp + "/mixed";
    QDir().mkpath(folder);
    makePhoto(temp + "/source.jpg", 4000, 3000);
    int photos = 0;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        const bool made =
            runTimed("gm",
                     {"convert", temp + "/source.jpg", "-depth", "16", folder + "/scan" + n + ".tif"}) >= 0 &&
            runTimed("gm", {"convert", temp + "/source.jpg", folder + "/image" + n + ".png"}) >= 0 &&
            // From the PNG: the image library's PICT writer crashes on a picture read from a JPEG.
            runTimed("gm", {"convert", folder + "/image" + n + ".png", "-resize", "50%",
                            "PICT:" + folder + "/old" + n + ".pict"}) >= 0;
        if (!made) {
            std::fprintf(stderr, "the mixed photos could not be made\n");
            return 1;
        }
        photos += 3;
    }
    QByteArray pict(512, '\0');
    pict.append(QByteArray("\x00\x00\x00\x00\x00\x00\x75\x30\x75\x30\x00\x11\x02\xFF\x0C\x00", 16));
    pict.append(QByteArray(24, '\0')).append(QByteArray("\x00\xFF", 2));
    QFile crafted(folder + "/zz-frame.pict");
    crafted.open(QIODevice::WriteOnly);
    crafted.write(pict);
    crafted.close();
    if (!writeZeroPng(folder + "/zz-bomb20000.png", 20000) ||
        !writeZeroPng(folder + "/zz-bomb50000.png", 50000))
        return 1;
    photos += 3; // listed by name as too large, the last of them
    const QStringList args = {"--add-folder", folder, temp + "/data-mixed", QString::number(photos)};
    std::vector<double> wall, pause, peak, cacheFiles;
    for (int round = 0; round < kRounds; ++round) {
        QByteArray out;
        double w = 0, p = 0, c = 0, m = 0, f = 0;
        if (runTimed("/proc/self/exe", args, &out) < 0 ||
            std::sscanf(out.constData(), "%lf %lf %lf %lf %lf", &w, &p, &c, &m, &f) != 5) {
            std::fprintf(stderr, "a run of the mixed folder failed\n");
            return 1;
        }
        wall.push_back(w), pause.push_back(p), peak.push_back(m), cacheFiles.push_back(f);
    }
    std::printf(
        "\nmixed folder: 4 TIFF of 4000 x 3000 at 16 bits, 4 PNG of 4000 x 3000, 4 PICT of 2000 x 1500,\n"
        "and a PICT claiming 30000 x 30000, PNGs of 20000 x 20000 and 50000 x 50000 zeros\n");
    std::printf("%-40s %10.0f ms\n", "main window, command to last thumbnail", median(wall));
    std::printf("%-40s %10.0f ms (at most 100)\n", "longest pause of the event loop", median(pause));
    std::printf("%-40s %10.0f MB (under 2048)\n", "peak memory of the process",
                *std::max_element(peak.begin(), peak.end()));
    std::printf("%-40s %10.0f (none)\n", "cache files left by the image library",
                *std::max_element(cacheFiles.begin(), cacheFiles.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--add-folder") == 0)
        return addFolder(argc, argv, argv[2], argv[3], std::atoi(argv[4]));

    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    QDir().mkpath(temp.path() + "/gm");
    const QString first = folder + "/photo001.jpg";
    if (!makePhoto(first, 4000, 3000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(first, folder + QString("/photo%1.jpg").arg(i, 3, 10, QChar('0')));

    const QStringList mine = {"--add-folder", folder, temp.path() + "/data", QString::number(kPhotos)};
    // The anchor: one gm per photo, 8 at a time, each writing its own thumbnail.
    const QString anchor = QString("cd '%1' && ls *.jpg | xargs -P8 -I{} gm convert -size 256x256 {} "
                                   "-thumbnail 128x128 '%2/gm/{}.png'")
                               .arg(folder, temp.path());
    std::vector<double> wall, pause, gm, commandTime;
    const auto runMine = [&](bool keep) {
        QByteArray out;
        if (runTimed("/proc/self/exe", mine, &out) < 0) return false;
        double w = 0, p = 0, c = 0;
        if (std::sscanf(out.constData(), "%lf %lf %lf", &w, &p, &c) != 3) return false;
        if (keep) {
            wall.push_back(w);
            pause.push_back(p);
            commandTime.push_back(c);
        }
        return true;
    };
    const auto runGm = [&](bool keep) {
        const double ms = runTimed("sh", {"-c", anchor});
        if (ms < 0) return false;
        if (keep) gm.push_back(ms);
        return true;
    };
    std::printf("photos: %d of 4000 x 3000; %d rounds, each run a fresh process\n", kPhotos, kRounds);
    if (!alternateRounds(kRounds, runMine, runGm)) return 1;
    const double w = median(wall), p = median(pause), g = median(gm);
    std::printf("\n%-40s %10.0f ms\n", "main window, command to last thumbnail", w);
    std::printf("%-40s %10.0f ms\n", "gm convert, 8 at a time", g);
    std::printf("%-40s %10.0f ms\n", "longest pause of the event loop", p);
    std::printf("%-40s %10.0f ms\n", "the command itself, dialog included", median(commandTime));
    std::printf("\nmain window / gm convert: %.2f (at most 1.0)\n", w / g);
    std::printf("longest pause: %.0f ms (at most 100)\n", p);
    return mixedFolder(temp.path());
}
