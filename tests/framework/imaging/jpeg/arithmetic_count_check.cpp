// Whether the reader counts every decision libjpeg's arithmetic decoder takes, against the
// decoder's own count, scan by scan: run by scripts/check-arithmetic-count with a libjpeg
// built to count its decisions (the symbol jdarith_decisions: each call of jdarith.c's
// arith_decode, and each coefficient decode_mcu_AC_refine looks at for a block's last one not
// zero). Decodes, whole and at 1/8, photos coded by arithmetic as cjpeg and jpegtran write
// them (grainy and smooth, 4:2:0 and 4:4:4, one scan, a scan for each colour, progressive,
// restart markers), the same damaged in every way DamagedJpegs.h damages a file, and crafted
// files: first scans whose values vanish in their shift by Al, data trained on coefficients
// of 4095 then ended in a larger frame, one coefficient a block at the last place, empty
// blocks refined over and over; each file whatever the reading's end (shown, or refused at
// the bound). Prints each scan whose count differs (more: where the decoder gives up on a
// code, the reader charges the most the block may have taken); fails where the reader
// counted fewer decisions than the library took in any scan.
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CoefficientJpegs.h"
#include "support/DamagedJpegs.h"
#include "support/LibjpegTools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <dlfcn.h>

namespace {

void unsaid(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Tally {
    int scans = 0, exact = 0, over = 0, under = 0;
};

// What the decoding under way has been compared with so far.
struct Decoding {
    const unsigned long long* library = nullptr;
    unsigned long long told = 0; // the library's count as the last scan ended
    QString name;
    int divisor = 1;
    int scan = 0;
    Tally* tally = nullptr;
};
Decoding current;

// A scan of `current` has ended, the reader having counted `counted`; held against what the
// library took since the last one ended.
void compare(qint64 counted) {
    const long long taken = static_cast<long long>(*current.library - current.told);
    current.told = *current.library;
    ++current.scan;
    Tally& tally = *current.tally;
    ++tally.scans;
    if (counted == taken) {
        ++tally.exact;
        return;
    }
    (counted < taken ? tally.under : tally.over)++;
    std::printf("%s %-60s at 1/%d, scan %d: counted %lld, the library took %lld\n",
                counted < taken ? "FEWER" : "more ", qPrintable(current.name), current.divisor, current.scan,
                static_cast<long long>(counted), taken);
}

// The file decoded at 1/`divisor`, however its reading ends, each scan's count held against
// the library's.
void check(const QString& name, const QByteArray& jpeg, int divisor, const unsigned long long* library,
           Tally& tally) {
    QByteArray bytes = jpeg;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (header.size.isEmpty() || !header.arithmetic || !device.seek(0)) return;
    current = {library, *library, name, divisor, 0, &tally};
    (void)fw::ReadJPEG(device, divisor, header, nullptr);
    // Decisions the library took after the last scan the reader told of: a scan it did not.
    if (*library != current.told) compare(0);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main() {
    const auto* library = static_cast<const unsigned long long*>(dlsym(RTLD_DEFAULT, "jdarith_decisions"));
    if (!library) {
        std::fprintf(stderr, "libjpeg does not count its decisions: run scripts/check-arithmetic-count\n");
        return 2;
    }
    if (!fw::kJPEGArithmeticCounted) {
        std::fprintf(stderr, "this build does not decode JPEGs coded by arithmetic\n");
        return 2;
    }
    fw::SetJPEGScanCountedObserver(compare);
    qInstallMessageHandler(unsaid);
    QTemporaryDir temp;
    const QString folder = temp.path();
    QList<QStringList> commands;
    QStringList names;
    const QString eachColour = folder + "/each colour.scans";
    QFile scans(eachColour);
    if (!scans.open(QIODevice::WriteOnly) || scans.write("0;\n1;\n2;\n") < 0) return 1;
    scans.close();
    for (const bool grainy : {true, false}) {
        const QString ppm = folder + (grainy ? "/grainy.ppm" : "/smooth.ppm");
        QStringList draw = plasmaPhotoLine(QSize(1600, 1200), ppm);
        if (!grainy) draw.remove(draw.indexOf("+noise"), 2);
        commands << draw;
        const struct {
            const char* name;
            QStringList arguments;
        } codings[] = {
            {"4:2:0", {"-sample", "2x2"}},
            {"4:4:4", {"-sample", "1x1"}},
            {"4:2:0 progressive", {"-sample", "2x2", "-progressive"}},
            {"4:4:4 progressive", {"-sample", "1x1", "-progressive"}},
            {"restarts", {"-restart", "1"}},
            {"progressive restarts", {"-progressive", "-restart", "1"}},
            {"a scan for each colour", {"-scans", eachColour}},
            {"grey progressive", {"-grayscale", "-progressive"}},
        };
        for (const auto& coding : codings) {
            const QString name = QString(grainy ? "grainy " : "smooth ") + coding.name + ".jpg";
            commands << cjpegLine(ppm, QStringList{"-quality", "92", "-arithmetic"} + coding.arguments,
                                  folder + "/" + name);
            names << name;
        }
    }
    if (!runEach(folder, commands)) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    Tally tally;
    for (const QString& name : names) {
        const QByteArray photo = bytesOf(folder + "/" + name);
        for (const int divisor : {1, 8})
            check(name, photo, divisor, library, tally);
        for (const DamagedJpeg& copy : damagedCopies(photo))
            check(name + ", " + copy.damage, copy.bytes, 8, library, tally);
    }
    const struct {
        const char* name;
        QByteArray jpeg;
    } crafted[] = {
        {"an AC scan shifted away", vanishingShiftJpeg(1000, 1000, false, 1)},
        {"4 AC scans shifted away", vanishingShiftJpeg(1000, 1000, false, 4)},
        {"31 DC scans shifted away", vanishingShiftJpeg(1000, 1000, true, 31)},
        {"trained on 4095, framed at 2048", framedAt(dearestCoefficientsJpeg(false), 2048, 2048)},
        {"trained on 4095, progressive, framed at 2048", framedAt(dearestCoefficientsJpeg(true), 2048, 2048)},
        {"the last coefficient", lastCoefficientJpeg(2000, 2000)},
        {"empty blocks refined 41 times", refinedOverJpeg(1000, 1000, 41)},
        {"empty blocks of 8000 x 8000 refined 41 times, beyond the bound", refinedOverJpeg(8000, 8000, 41)},
    };
    for (const auto& c : crafted)
        for (const int divisor : {1, 8})
            check(c.name, c.jpeg, divisor, library, tally);
    std::printf("%d scans: %d counted exactly, %d more, %d fewer\n", tally.scans, tally.exact, tally.over,
                tally.under);
    return tally.under == 0 ? 0 : 1;
}
