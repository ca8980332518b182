// libFuzzer target: any bytes read as a GIF. Its header read twice is the same header; a
// picture whose screen holds 16 MB at most (make fuzz limits an allocation to 64) is read:
// no crash, no read outside the bytes, a picture, when there is one, of its header's screen
// and format. What the reader says goes nowhere.
#include "framework/imaging/gif/GIFReader.h"

#include "fuzz/FuzzedBytes.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kDecodedBytes = 16 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer device;
    openFuzzedBytes(device, data, size);
    const fw::GIFHeader header = fw::ReadGIFHeader(device);
    if (!device.seek(0) || fw::ReadGIFHeader(device) != header) std::abort();
    if (header.size.isEmpty() || qint64(header.size.width()) * header.size.height() * 4 > kDecodedBytes ||
        qint64(header.frame.width()) > kDecodedBytes / 4)
        return 0;
    if (!device.seek(0)) std::abort();
    const QImage picture = fw::ReadGIF(device, header, nullptr);
    if (!picture.isNull() && (picture.size() != header.size || picture.format() != header.format))
        std::abort();
    return 0;
}
