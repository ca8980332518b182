// JPEGs carrying a colour profile of 40 KB, whose reading ends each way a reading ends but
// by showing the picture: its header failing once the profile is read; its decoding stopped
// once the header is read, and stopped inside the EXIF segment; failing in a later scan;
// refused by the charge after the header (more scans than allowed) and as its decoding goes
// beyond the bound. Every way out jumps back over the library's frames into the reading.
// Run apart under LeakSanitizer by jpeg_memory_test.cpp, which expects no leak: as a test
// in a test program, which ends with Qt's and the tests' own objects still held, its leak
// check would look at everything else too. Given a number, a program without the
// sanitizers (run under valgrind) reads the stopped and the failed files that many times.
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CoefficientJpegs.h"
#include "support/ColourProfiles.h"
#include "support/CraftedJpegs.h"
#include "support/JpegSegments.h"

#include <QBuffer>
#include <cstdio>
#include <cstdlib>

namespace {

int stopsAsked = 0;

// Goes on through the first read of the file, then stops.
bool stopAfterTheFirstRead() {
    return ++stopsAsked > 1;
}

struct Ending {
    const char* name;
    QByteArray bytes;
    bool (*stop)() = nullptr;
    bool headerFails = false;
    bool repeated = false; // read again and again where a number is given
};

// Whether the reading ended as it should: nothing shown, the profile read with the header.
bool endsAsIt(const Ending& ending, qsizetype profileBytes) {
    QByteArray bytes = ending.bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (ending.headerFails) return header.size.isEmpty();
    if (header.profile.size() != profileBytes || !device.seek(0)) return false;
    stopsAsked = 0;
    return fw::ReadJPEG(device, 1, header, ending.stop).isNull();
}

} // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::atoi(argv[1]) : 0;
    const QByteArray profile = colours::adobeRGBDescribedAtLength(40000);
    const auto profiled = [&profile](const QByteArray& jpeg) { return fw::WithJPEGProfile(jpeg, profile); };
    using S = JpegSampling;
    const QByteArray picture = craftedJpeg({64, 48, S::Grey, false, false, 1, false, true});
    // The EXIF segment, padded to the most a segment holds, after the profile's: it ends
    // beyond the reader's first 64 KB.
    QByteArray exif = exifSegment(6).leftJustified(65537, '\0');
    exif[2] = char(0xFF), exif[3] = char(0xFF);
    QByteArray withExif = profiled(picture);
    withExif.insert(withExif.size() - (picture.size() - 2), exif);
    // Its last scan's band beyond the last coefficient.
    QByteArray badLastScan = profiled(craftedJpeg({64, 48, S::Grey, true, false, 3}));
    badLastScan[badLastScan.lastIndexOf("\xFF\xDA") + 8] = char(64);
    // A frame the library refuses after the profile: of no lines.
    QByteArray noLines = profiled(picture);
    const qsizetype frame = noLines.indexOf("\xFF\xC0");
    noLines[frame + 5] = 0, noLines[frame + 6] = 0;
    const Ending endings[] = {
        {"its header failing", noLines, nullptr, true},
        {"stopped after the header", profiled(picture), stopAfterTheFirstRead, false, true},
        {"stopped in the EXIF segment", withExif, stopAfterTheFirstRead},
        {"failing in a later scan", badLastScan, nullptr, false, true},
        {"refused for its scans",
         profiled(craftedJpeg({64, 48, S::Grey, true, false, fw::kMaxJPEGScans + 1}))},
        {"refused as it decodes", profiled(vanishingShiftJpeg(8000, 8000, false, 1))},
    };
    int wrong = 0;
    for (const Ending& ending : endings) {
        if (times > 0 && !ending.repeated) continue;
        bool ended = true;
        for (int i = 0; i < std::max(1, times); ++i)
            ended = endsAsIt(ending, profile.size()) && ended;
        std::printf("%s: %s\n", ending.name, ended ? "ended, nothing shown" : "did not end so");
        std::fflush(stdout); // before a leak check that ends the program
        wrong += !ended;
    }
    return wrong == 0 ? 0 : 3;
}
