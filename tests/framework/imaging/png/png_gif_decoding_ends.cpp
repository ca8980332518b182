// PNGs and GIFs whose reading ends each way a reading ends but by showing the whole picture:
// a PNG carrying a colour profile of 40 KB whose header fails, whose decoding is stopped at
// its first row, is cut short of its last row, or is refused for a header other than the
// one charged; a GIF whose header fails, stopped as giflib reads its codes or between its
// lines, or cut short (its lines decoded shown). Every way out jumps back over libpng's or
// giflib's frames into the reading. Run apart under LeakSanitizer by png_reading_test.cpp,
// which expects no leak.
#include "framework/imaging/gif/GIFReader.h"
#include "framework/imaging/png/PNGReader.h"
#include "support/ColourProfiles.h"
#include "support/GifFiles.h"
#include "support/PngFiles.h"

#include <QBuffer>
#include <cstdio>

namespace {

int stopsAsked = 0, goesOnFor = 0;

// Goes on through `goesOnFor` asks, then stops.
bool stopAfterSomeAsks() {
    return ++stopsAsked > goesOnFor;
}

struct Ending {
    const char* name;
    QByteArray bytes;
    int asks = -1; // the asks whether to stop it goes on through; -1 for all
    bool headerFails = false;
    QSize charged;      // the size charged, when not the header's
    bool shown = false; // a part of the picture shown
};

bool pngEnds(const Ending& ending) {
    QByteArray bytes = ending.bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    fw::PNGHeader header = fw::ReadPNGHeader(device);
    if (ending.headerFails) return header.size.isEmpty();
    if (header.profile.isEmpty() || !device.seek(0)) return false;
    if (ending.charged.isValid()) header.size = ending.charged;
    stopsAsked = 0, goesOnFor = ending.asks;
    return fw::ReadPNG(device, header, ending.asks < 0 ? nullptr : stopAfterSomeAsks).isNull();
}

bool gifEnds(const Ending& ending) {
    QByteArray bytes = ending.bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const fw::GIFHeader header = fw::ReadGIFHeader(device);
    if (ending.headerFails) return header.size.isEmpty();
    if (!device.seek(0)) return false;
    stopsAsked = 0, goesOnFor = ending.asks;
    return fw::ReadGIF(device, header, ending.asks < 0 ? nullptr : stopAfterSomeAsks).isNull() !=
           ending.shown;
}

} // namespace

int main() {
    const QByteArray png = colours::pngWithProfile(pngOfKind({64, 48}, {PNG_COLOR_TYPE_RGB, 8}),
                                                   colours::adobeRGBDescribedAtLength(40000));
    QByteArray badHeader = png;
    badHeader[29] = char(badHeader[29] ^ 1); // the header chunk's checksum
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    GifPicture picture{{64, 48},
                       {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                       0,
                       -1,
                       {QRect(0, 0, 64, 48), {}}};
    for (int i = 0; i < 64 * 48; ++i)
        picture.frame.indices.push_back(uchar(i % 4));
    const QByteArray gif = gifOf(picture);
    const Ending pngs[] = {
        {"a PNG's header failing", badHeader, -1, true},
        {"a PNG stopped at its second row", png, 1},
        {"a PNG cut short", png.left(end - 100)},
        {"a PNG not the one charged", png, -1, false, QSize(65, 48)},
    };
    const Ending gifs[] = {
        {"a GIF's header failing", gif.left(30), -1, true},
        {"a GIF stopped in its header", gif, 2},
        {"a GIF stopped in its lines", gif, 40},
        {"a GIF cut short", gif.left(gif.size() / 2), -1, false, {}, true},
    };
    int wrong = 0;
    const auto report = [&wrong](const char* name, bool ended) {
        std::printf("%s: %s\n", name, ended ? "ended as it should" : "did not end so");
        std::fflush(stdout); // before a leak check that ends the program
        wrong += !ended;
    };
    for (const Ending& ending : pngs)
        report(ending.name, pngEnds(ending));
    for (const Ending& ending : gifs)
        report(ending.name, gifEnds(ending));
    return wrong == 0 ? 0 : 3;
}
