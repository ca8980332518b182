// What a block of work (JPEGWork.h) buys of a core, coded by Huffman and by arithmetic: the
// same photos of 6000 x 4000, grainy and smooth (GraphicsMagick's plasma fractal with and
// without Gaussian noise), 4:2:0 and 4:4:4, coded by cjpeg at quality 92, then recoded by
// jpegtran progressive, by arithmetic, and both, each decoded at 1/8 as a photo's adding
// decodes it, in a fresh process per file, the files alternating: the CPU of the decoding
// against the work it was charged, and the ratio of arithmetic coding's to Huffman coding's
// for each photo; with it the decisions of arithmetic decoding a byte of data, the work its
// header asked against the work its decoding took, and the CPU the bound of work allows a
// file of each kind. Beside them a crafted file whose every block takes its decoder 2,079
// decisions from no data (its first scan's values vanish in the shift by Al): what the
// bound buys decisions a processor foresees. Prints the medians of the rounds.
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CoefficientJpegs.h"
#include "support/LibjpegTools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr int kRounds = 5;

fw::JPEGDecoded decoded;

void noteDecoded(const fw::JPEGDecoded& d) {
    decoded = d;
}

// The child's side: the file decoded at 1/8. Prints "<CPU s> <header work> <work> <decisions>".
int decodeOne(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QByteArray bytes = file.readAll();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (header.size.isEmpty() || !device.seek(0)) return 1;
    fw::SetJPEGDecodedObserver(noteDecoded);
    const double before = ownCpuSeconds();
    const QImage image = fw::ReadJPEG(device, 8, header, nullptr);
    const double cpu = ownCpuSeconds() - before;
    if (image.isNull()) return 1;
    std::printf("%.4f %lld %lld %lld\n", cpu, static_cast<long long>(header.work),
                static_cast<long long>(decoded.work), static_cast<long long>(decoded.decisions));
    return 0;
}

struct Coding {
    const char* name;
    bool arithmetic, progressive;
};
constexpr Coding kCodings[] = {
    {"Huffman", false, false},
    {"Huffman progressive", false, true},
    {"arithmetic", true, false},
    {"arithmetic progressive", true, true},
};

struct Case {
    QString photo; // "grainy 4:2:0", ...
    Coding coding;
    QString path;
    qint64 bytes = 0, headerWork = 0, work = 0, decisions = 0;
    std::vector<double> cpu;
    double nsPerWork() const { return median(cpu) * 1e9 / double(work); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) return decodeOne(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe"), folder = temp.path();
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    QList<QStringList> commands;
    std::vector<Case> cases;
    for (const bool grainy : {true, false}) {
        const QString ppm = folder + (grainy ? "/grainy.ppm" : "/smooth.ppm");
        QStringList draw = plasmaPhotoLine(QSize(6000, 4000), ppm);
        if (!grainy) draw.remove(draw.indexOf("+noise"), 2);
        commands << draw;
        for (const QString sampling : {"2x2", "1x1"}) {
            const QString photo =
                QString(grainy ? "grainy" : "smooth") + (sampling == "2x2" ? " 4:2:0" : " 4:4:4");
            const QString base = folder + "/" + QString(photo).replace(' ', '-').replace(':', "");
            commands << cjpegLine(ppm, {"-quality", "92", "-sample", sampling}, base + ".jpg");
            for (const Coding& coding : kCodings) {
                const QString path =
                    base + (coding.arithmetic ? "-a" : "") + (coding.progressive ? "-p" : "") + ".jpg";
                if (coding.arithmetic || coding.progressive) {
                    QStringList recode{"jpegtran"};
                    if (coding.arithmetic) recode << "-arithmetic";
                    if (coding.progressive) recode << "-progressive";
                    commands << recode + QStringList{"-outfile", path, base + ".jpg"};
                }
                cases.push_back({photo, coding, path, 0, 0, 0, 0, {}});
            }
        }
    }
    const QString crafted = folder + "/shifted-away.jpg";
    QFile craftedFile(crafted);
    if (!runEach(folder, commands) || !craftedFile.open(QIODevice::WriteOnly) ||
        craftedFile.write(vanishingShiftJpeg(1000, 1000, false, 1)) < 0) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    craftedFile.close();
    cases.push_back({"crafted: 1000 x 1000, decisions from no data",
                     {"arithmetic progressive", true, true},
                     crafted,
                     0,
                     0,
                     0,
                     0,
                     {}});

    // A round that is not kept, then each round every file once, the order turning.
    for (int round = -1; round < kRounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Case& c = cases[(i + size_t(std::max(round, 0))) % cases.size()];
            QByteArray out;
            double cpu = 0;
            long long header = 0, work = 0, decisions = 0;
            if (runTimed(self, {"--decode", c.path}, &out) < 0 ||
                std::sscanf(out.constData(), "%lf %lld %lld %lld", &cpu, &header, &work, &decisions) != 4) {
                std::fprintf(stderr, "%s could not be decoded\n", qPrintable(c.path));
                return 1;
            }
            c.bytes = QFileInfo(c.path).size();
            c.headerWork = header, c.work = work, c.decisions = decisions;
            if (round >= 0) c.cpu.push_back(cpu);
        }
    }

    std::printf("\ndecoded at 1/8, a fresh process per file, %d rounds: CPU of the decoding, median\n",
                kRounds);
    std::printf("%-14s %-24s %10s %11s %11s %8s %9s %8s %10s %9s\n", "photo", "coding", "bytes",
                "header work", "work", "CPU s", "ns/work", "vs Huff.", "dec./byte", "bound s");
    std::map<QString, double> huffman; // ns a block of work of each photo coded by Huffman, as it is
    for (const Case& c : cases) {
        const QString key = c.photo + (c.coding.progressive ? " p" : "");
        if (!c.coding.arithmetic) huffman[key] = c.nsPerWork();
        const bool compared = c.coding.arithmetic && huffman.count(key);
        std::printf("%-14s %-24s %10lld %11lld %11lld %8.3f %9.1f %8s %10s %9.2f\n", qPrintable(c.photo),
                    c.coding.name, static_cast<long long>(c.bytes), static_cast<long long>(c.headerWork),
                    static_cast<long long>(c.work), median(c.cpu), c.nsPerWork(),
                    compared ? qPrintable(QString::number(c.nsPerWork() / huffman[key], 'f', 2)) : "",
                    c.coding.arithmetic
                        ? qPrintable(QString::number(double(c.decisions) / double(c.bytes), 'f', 1))
                        : "",
                    c.nsPerWork() * double(fw::kMaxJPEGWork) / 1e9);
    }
    return 0;
}
