// Every sampling libjpeg's coder writes (312 settings of three components, and grey),
// baseline and progressive, at 2000 x 1500, and at 6000 x 4000 the luma's every sampling
// with the colours at 1 x 1, the colours sampled as the luma, and grey (the tests take
// small pictures of each setting and photos of a few): each file opened as the program
// opens it, whole and at 1/2, 1/3 and 1/8, its pixels whole and at 1/2 and 1/8 compared
// with djpeg's, and what libjpeg held at the end of each decoding against what it was
// charged. Prints the counts and the charges' margins.
#include "TimedProcess.h"
#include "support/LibjpegMemory.h"
#include "support/LibjpegTools.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Tally {
    int files = 0, opened[4] = {}, sameAsDjpeg[3] = {};
    qint64 worstOver = LLONG_MIN; // held beyond the charge, at the most (negative: never)
    std::vector<double> margins;  // the charge beyond what was held, KB
};

bool measure(const QString& folder, const QString& ppm, const QStringList& arguments, Tally& tally,
             LibraryMeasured& library) {
    const QString jpeg = folder + "/photo.jpg";
    const QStringList scales{"", "1/2", "1/8"};
    QList<QStringList> commands{cjpegLine(ppm, arguments, jpeg)};
    for (int i = 0; i < 3; ++i)
        commands << djpegLine(jpeg, folder + QString("/%1.pnm").arg(i), scales[i]);
    if (!runEach(folder, commands)) return false;
    ++tally.files;
    const std::vector<Opened> each = library.open(jpeg, {1, 2, 8});
    for (int i = 0; i < 3; ++i) {
        const Opened& opened = each[size_t(i)];
        tally.opened[i] += !opened.image.isNull();
        tally.sameAsDjpeg[i] += sameRgb(opened.image, readPnm(folder + QString("/%1.pnm").arg(i)));
        if (opened.held >= 0) {
            tally.worstOver = std::max(tally.worstOver, opened.held - opened.charged);
            tally.margins.push_back((opened.charged - opened.held) / 1024.0);
        }
    }
    const QSize full = LibraryMeasured::headerOf(jpeg).size;
    tally.opened[3] += bool(fw::Picture::Open(fw::FolderItem(jpeg.toStdString()), full / 3));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    LibraryMeasured library;
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<QStringList> every, photos;
    for (const QString& sampling : everySampling()) {
        every << QStringList{"-sample", sampling};
        const QStringList factors = sampling.split(',');
        if (factors[1] == factors[2] && (factors[1] == "1x1" || factors[1] == factors[0]))
            photos << QStringList{"-sample", sampling};
    }
    every << QStringList{"-grayscale"};
    photos << QStringList{"-grayscale"};
    for (const auto& [size, codings] : {std::pair{QSize(2000, 1500), every}, {QSize(6000, 4000), photos}}) {
        const QString ppm = temp.path() + "/source.ppm";
        QFile out(ppm);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(ppmOf(grainyPicture(size.width(), size.height()))) < 0)
            return 1;
        out.close();
        Tally tally;
        for (const QStringList& coding : codings)
            for (const bool progressive : {false, true})
                if (!measure(temp.path(), ppm, progressive ? coding + QStringList{"-progressive"} : coding,
                             tally, library)) {
                    std::fprintf(stderr, "cjpeg or djpeg failed on %s\n", qPrintable(coding.join(' ')));
                    return 1;
                }
        std::printf("\n%dx%d: %d files\n", size.width(), size.height(), tally.files);
        std::printf("%-44s %d, %d, %d, %d\n", "opened whole, at 1/2, 1/8, 1/3", tally.opened[0],
                    tally.opened[1], tally.opened[2], tally.opened[3]);
        std::printf("%-44s %d, %d, %d\n", "with djpeg's pixels whole, at 1/2, 1/8", tally.sameAsDjpeg[0],
                    tally.sameAsDjpeg[1], tally.sameAsDjpeg[2]);
        std::printf("%-44s %lld bytes (negative: never beyond)\n", "libjpeg held beyond its charge, at most",
                    static_cast<long long>(tally.worstOver));
        std::printf("%-44s %.0f KB, median %.0f, at most %.0f\n", "charge beyond what libjpeg held, least",
                    *std::min_element(tally.margins.begin(), tally.margins.end()), median(tally.margins),
                    *std::max_element(tally.margins.begin(), tally.margins.end()));
    }
    return 0;
}
