// libFuzzer target: any bytes read as a TIFF whose pixels the program reads itself (by libtiff,
// as its rows come), within what its directory was charged: a picture of at most a few
// megapixels whose reading holds 16 MB at most and asks little work is read, every row handed on once, from
// the top, or the reading refused: no crash, no read outside the bytes or a row, no allocation beyond what
// the reading was charged (make fuzz limits one to 64 MB). What libtiff and the JPEG reader say of damaged
// files goes nowhere.
#include "framework/imaging/PictureWork.h"
#include "framework/imaging/TIFFDirectory.h"
#include "framework/imaging/TIFFReader.h"

#include "FuzzedBytes.h"

#include <cstdlib>

namespace {

constexpr qint64 kMostHeld = 16 << 20;
constexpr qint64 kMostPixels = 4 << 20;
// Work beyond which a reading would take a target too long, a quarter of a second or so.
constexpr qint64 kMostWork = 2'000'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer device;
    openFuzzedBytes(device, data, size);
    const std::optional<fw::TIFFDirectory> directory = fw::ReadTIFFDirectory(device);
    if (!directory || directory->strips.refused ||
        directory->jpeg.Current() != fw::EmbeddedJPEGs::Verdict::Charged)
        return 0;
    const fw::TIFFRoad road = fw::TIFFRoadOf(*directory);
    const qint64 pixels = qint64(directory->size.width()) * directory->size.height();
    if ((road != fw::TIFFRoad::Rows && road != fw::TIFFRoad::RGBA) || pixels > kMostPixels ||
        fw::TIFFReadingBytes(*directory) > kMostHeld ||
        fw::TIFFPixelsWork(*directory, qint64(size)) + directory->jpeg.Work() > kMostWork)
        return 0;
    const int width = directory->size.width(), height = directory->size.height();
    const int pixelBytes = fw::TIFFDeepRows(*directory) ? 8 : 4;
    int next = 0;
    unsigned sum = 0;
    const auto bytes = fw::TIFFSource::OfBytes(device.data());
    const bool read = fw::ReadTIFF(bytes, *directory, nullptr, [&](int y, const uchar* row) {
        if (y != next++ || y >= height || !row) std::abort();
        sum += row[0] + row[size_t(width) * pixelBytes - 1]; // the row's first and last bytes are its own
    });
    if (read && next != height) std::abort();
    return int(sum & 0);
}
