// What crafted JPEGs of a few KB hold a core for, against a real photo of 100 megapixels
// (12240 x 8160, progressive 4:2:0, 30 MB):
// - each file's adding as the main window adds it (its header read, its EXIF read, its
//   thumbnail decoded and written) on 2 cores, a fresh process per case, the cases
//   alternating with the photo's: the CPU time of the adding and its verdict (shown, too
//   large, refused); with them real photos coded by arithmetic (jpegtran's recoding of
//   cjpeg's grainy photos: 4000 x 3000 progressive 4:2:0 and 4:4:4, 6000 x 4000 progressive
//   4:2:0 and 4:4:4 in one scan);
// - the files of the old faults (an arithmetic CMYK scan of 65500 x 65500 cut short, with
//   and without restarts, a Huffman grey one, 20 empty arithmetic scans of 22000 x 22000,
//   21 of them, 200 scans of 11000 x 11000 in CMYK) added together through the main window
//   on 2 cores, then the files just within the work a JPEG may ask (empty scans, restart
//   markers missing, a file of arithmetic coding trained on noise then cut and closed, one
//   whose data makes each block's decoding go over all its coefficients), then a file coded
//   by arithmetic of 256 x 64 coefficients at 4095 or -4095 whose frame says 6800 x 6800
//   with one of 46 empty scans of 8000 x 8000, then arithmetic scans of 8000 x 8000 whose
//   values vanish in their shift by Al (1, 4 and 30 AC scans, 31 DC scans), each set beside
//   the photo added alone on the same 2 cores: the adding's time, command to last verdict,
//   and the process's peak memory.
// Prints the medians of the rounds. Given an argument, runs only the parts whose title
// holds it.
#include "AddingChild.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CoefficientJpegs.h"
#include "support/CraftedJpegs.h"
#include "support/LibjpegTools.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>

namespace {

constexpr int kRounds = 5;

// A file of arithmetic coding trained on noise (4:4:4, every coefficient coded, each at
// any value), cut after 2 KB and closed: its decoder goes on decoding each coefficient of
// each block from the zeros that follow, as it decodes the zeros an encoder leaves out, in
// the states the noise left. Of the noises and cuts tried, one of the dearest.
bool makeTrainedArithmetic(const QString& temp, const QString& path, const QSize& size) {
    const QString ppm = temp + "/noise.ppm", coded = temp + "/noise.jpg";
    QByteArray noise = QByteArray("P6\n") + QByteArray::number(size.width()) + ' ' +
                       QByteArray::number(size.height()) + "\n255\n";
    const qsizetype header = noise.size();
    noise.resize(header + qsizetype(size.width()) * size.height() * 3);
    QRandomGenerator random(1);
    for (qsizetype i = header; i < noise.size(); ++i)
        noise[i] = char(random.bounded(256));
    if (!write(ppm, noise) ||
        runTimed("cjpeg", {"-quality", "100", "-sample", "1x1", "-arithmetic", "-outfile", coded, ppm}) < 0)
        return false;
    return write(path, bytesOf(coded).left(2097) + "\xFF\xD9");
}

// Real photos coded by arithmetic into `folder` (LibjpegTools.h), of a camera's grain.
bool makeArithmeticPhotos(const QString& folder) {
    return runEach(folder, arithmeticPhotoLines(folder));
}

struct Case {
    QString name;
    QString path;
    Tool tool{};
    QString verdict;
};

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> child = childRun(argc, argv)) return *child;
    if (argc == 6 && std::strcmp(argv[1], "--make") == 0) {
        const QString temp = QString::fromLocal8Bit(argv[2]);
        return makeRealPhoto(temp, QString::fromLocal8Bit(argv[3])) &&
                       makeTrainedArithmetic(temp, QString::fromLocal8Bit(argv[4]), QSize(4848, 3200)) &&
                       makeArithmeticPhotos(QString::fromLocal8Bit(argv[5]))
                   ? 0
                   : 1;
    }
    const QString only = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&only](const char* title) {
        return only.isEmpty() || QString(title).contains(only);
    };

    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    const QString photoFolder = temp.path() + "/photo", faults = temp.path() + "/faults",
                  within = temp.path() + "/within", crafted = temp.path() + "/crafted",
                  arithmeticPhotos = temp.path() + "/arithmetic", work = temp.path() + "/work",
                  shifted = temp.path() + "/shifted";
    for (const QString& folder : {photoFolder, faults, within, crafted, arithmeticPhotos, work, shifted})
        QDir().mkpath(folder);
    const QString photo = photoFolder + "/photo100.jpg";
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    // The photo and the file trained on noise made by a program of its own: a process
    // started after this one held their pixels would be told that peak as its own.
    const QString trained = within + "/arithmetic-trained-cut-4848.jpg";
    if (runTimed(self, {"--make", temp.path(), photo, trained, arithmeticPhotos}) < 0) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    using S = JpegSampling;
    const std::pair<const char*, CraftedJpeg> faultFiles[] = {
        {"arithmetic-cmyk-65500-cut", {65500, 65500, S::CMYK, false, false, 1, true, false, true, 1}},
        {"arithmetic-cmyk-65500-cut-no-restarts",
         {65500, 65500, S::CMYK, false, false, 1, true, false, true}},
        {"huffman-grey-65500-cut", {65500, 65500, S::Grey, false, false, 1, true}},
        {"arithmetic-20-empty-22000", {22000, 22000, S::Grey, true, false, 20, false, false, true}},
        {"arithmetic-21-empty-22000", {22000, 22000, S::Grey, true, false, 21, false, false, true}},
        {"cmyk-200-scans-11000", {11000, 11000, S::CMYK, true, false, 200}},
    };
    // Just within the most work allowed: 8000 x 8000 grey is a million blocks a scan.
    const std::pair<const char*, CraftedJpeg> withinFiles[] = {
        {"huffman-grey-40000-cut", {40000, 40000, S::Grey, false, false, 1, true}},
        {"huffman-46-empty-8000", {8000, 8000, S::Grey, true, false, 46}},
        {"arithmetic-31-empty-8000", {8000, 8000, S::Grey, true, false, 31, false, false, true}},
        {"huffman-restarts-missing-4000", {4000, 4000, S::Grey, true, false, 38, false, false, false, 1}},
        {"arithmetic-restarts-missing-4000", {4000, 4000, S::Grey, true, false, 31, false, false, true, 1}},
    };
    std::vector<Case> cases;
    bool made = true;
    const auto craft = [&](const QString& folder, const char* name, const CraftedJpeg& jpeg) {
        const QString path = folder + "/" + name + ".jpg";
        made = made && write(path, craftedJpeg(jpeg));
        cases.push_back({name, path});
    };
    for (const auto& [name, jpeg] : faultFiles)
        craft(faults, name, jpeg);
    for (const auto& [name, jpeg] : withinFiles)
        craft(within, name, jpeg);
    const auto place = [&](const QString& folder, const char* name, const QByteArray& bytes) {
        const QString path = folder + "/" + name + ".jpg";
        made = made && write(path, bytes);
        cases.push_back({name, path});
    };
    // Its 1.3 million blocks each going over all 64 coefficients: just within as it decodes.
    place(within, "arithmetic-last-coefficient-9120", lastCoefficientJpeg(9120, 9120));
    cases.push_back({"arithmetic-trained-cut-4848", trained});
    place(crafted, "arithmetic-4095-6800", framedAt(dearestCoefficientsJpeg(false), 6800, 6800));
    craft(crafted, "huffman-46-empty-refinements-8000", {8000, 8000, S::Grey, true, false, 46});
    // Arithmetic scans of 8000 x 8000 whose values vanish in their shift by Al = 1, each
    // block decoded from no data: 2,079 decisions a block (AC) or some 32 (DC).
    place(shifted, "arithmetic-shifted-away-1-ac-8000", vanishingShiftJpeg(8000, 8000, false, 1));
    place(shifted, "arithmetic-shifted-away-4-ac-8000", vanishingShiftJpeg(8000, 8000, false, 4));
    place(shifted, "arithmetic-shifted-away-30-ac-8000", vanishingShiftJpeg(8000, 8000, false, 30));
    place(shifted, "arithmetic-shifted-away-31-dc-8000", vanishingShiftJpeg(8000, 8000, true, 31));
    for (const QString name : kArithmeticPhotos)
        cases.push_back({"arithmetic " + name, arithmeticPhotos + "/" + name + ".jpg"});
    cases.push_back({"the photo of 100 megapixels", photo});
    if (!made) {
        std::fprintf(stderr, "the files could not be written\n");
        return 1;
    }

    if (wanted("each file")) {
        // Each case's verdict, from a run of its own; then its CPU, alternating.
        const std::vector<Tool> tools = timedAddingAlone(self, work, cases, kRounds);
        if (tools.empty()) return 1;
        const double real = tools.back().median();
        std::printf("\neach file added alone, fresh process each, %d rounds: CPU of the process, median\n",
                    kRounds);
        for (size_t i = 0; i < cases.size(); ++i) {
            const fw::FolderItem file(cases[i].path.toStdString());
            std::printf("%-40s %9lld B %10s  work %11lld  %6.2f s  %5.2fx the photo\n",
                        qPrintable(cases[i].name), static_cast<long long>(file.Length()),
                        qPrintable(cases[i].verdict),
                        static_cast<long long>(fw::Picture::ProbeFile(file).jpeg.work), tools[i].median(),
                        tools[i].median() / real);
        }
    }
    if (wanted("together")) {
        // The sets and the photo, each added in a fresh process on 2 cores, alternating.
        struct Set {
            const char* title;
            QString folder;
            std::vector<double> wall, peak, listed;
        } sets[] = {{"the photo of 100 megapixels", photoFolder},
                    {"the old faults' files", faults},
                    {"files just within the bound", within},
                    {"arithmetic 6800 and 46 empty scans", crafted},
                    {"arithmetic values shifted away", shifted}};
        for (int round = 0; round <= kRounds; ++round) {
            for (size_t i = 0; i < std::size(sets); ++i) {
                Set& set = sets[(i + size_t(round)) % std::size(sets)];
                QByteArray out;
                double f[3];
                const QString data = temp.path() + "/data-" + QFileInfo(set.folder).fileName();
                if (runTimed(self, {"--folder", set.folder, data, "2"}, &out) < 0 ||
                    std::sscanf(out.constData(), "%lf %lf %lf", &f[0], &f[1], &f[2]) != 3) {
                    std::fprintf(stderr, "adding \"%s\" failed\n", set.title);
                    return 1;
                }
                if (round == 0) continue; // files and programs in the cache
                set.listed.push_back(f[0]);
                set.wall.push_back(f[1]);
                set.peak.push_back(f[2]);
            }
        }
        const double real = median(sets[0].wall);
        std::printf("\nadded together through the main window on 2 cores, %d rounds, medians\n", kRounds);
        for (const Set& set : sets)
            std::printf(
                "%-36s listed %3.0f  command to last verdict %6.2f s (%4.2fx the photo)  peak %5.0f MB "
                "(at most %.0f)\n",
                set.title, median(set.listed), median(set.wall) / 1000, median(set.wall) / real,
                median(set.peak), *std::max_element(set.peak.begin(), set.peak.end()));
    }
    return 0;
}
