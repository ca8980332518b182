// libFuzzer target: any bytes read as a TIFF whose pixels the program reads itself (by libtiff,
// as its rows come), within what its directory was charged: a picture of at most a few
// megapixels whose reading holds 16 MB at most and asks little work is read, every row handed on once, from
// the top, or the reading refused: no crash, no read outside the bytes or a row, no allocation beyond what
// the reading was charged (make fuzz limits one to 64 MB). It is read twice, on the reading's own thread
// and with its strips decoded ahead on threads of their own (as those of a large picture are), and where
// its strips are stored in no order twice more in the order they lie in the file, each row once in any
// order: the same verdict, the same rows. What libtiff and the JPEG reader say of damaged files goes
// nowhere.
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFReader.h"

#include "fuzz/FuzzedBytes.h"

#include <cstdlib>
#include <vector>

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
    const auto bytes = fw::TIFFSource::OfBytes(device.data());
    // Read on the reading's own thread, then with its strips decoded ahead on threads of their
    // own, as a large picture's are; then so again in the file's order where its strips are in
    // no order: the same verdict and the same rows, each row's own sum added whatever the order.
    const int readings = directory->strips.inNoOrder ? 4 : 2;
    quint64 sums[4] = {};
    bool reads[4] = {};
    for (int r = 0; r < readings; ++r) {
        const bool ahead = r % 2, inFileOrder = r >= 2;
        fw::SetTIFFDecodedAheadFromForTests(ahead ? 0 : qint64(1) << 62);
        int next = 0;
        std::vector<bool> seen(static_cast<size_t>(height), false);
        reads[r] = fw::ReadTIFF(
            bytes, *directory, nullptr,
            [&](int y, const uchar* row) {
                if (y < 0 || y >= height || !row || seen[size_t(y)] || (!inFileOrder && y != next)) std::abort();
                seen[size_t(y)] = true;
                ++next;
                quint64 sum = quint64(y) + 1;
                for (size_t i = 0; i < size_t(width) * pixelBytes; ++i)
                    sum = sum * 31 + row[i];
                sums[r] += sum;
            },
            inFileOrder);
        if (reads[r] && next != height) std::abort();
    }
    for (int r = 1; r < readings; ++r)
        if (reads[r] != reads[0] || (reads[0] && sums[r] != sums[0])) std::abort();
    return 0;
}
