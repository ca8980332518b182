// libFuzzer target: any bytes read as a JPEG. Its header read twice is the same header; a
// file the program would open (within the scans and the work allowed) is decoded, whole and
// at 1/8, within what its header was charged for: no crash, no read outside the bytes, no
// allocation beyond the library's cap, no decoding that goes on (make fuzz's -timeout), and
// a picture, when there is one, of the size its header tells at that reduction. Files whose
// decoding would hold more than a few tens of MB are not decoded: their pictures would go
// beyond make fuzz's limit on an allocation.
#include "framework/base/JPEGReader.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kDecodedBytes = 48 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer device;
    device.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (!device.seek(0) || fw::ReadJPEGHeader(device) != header) std::abort();
    if (header.size.isEmpty() || header.scans > fw::kMaxJPEGScans || header.work > fw::kMaxJPEGWork) return 0;
    for (const int divisor : {1, 8}) {
        const QSize shown((header.size.width() + divisor - 1) / divisor,
                          (header.size.height() + divisor - 1) / divisor);
        if (fw::JPEGLibraryBytes(header, divisor) + qint64(shown.width()) * shown.height() * 4 >
            kDecodedBytes)
            continue;
        if (!device.seek(0)) std::abort();
        const QImage picture = fw::ReadJPEG(device, divisor, header, nullptr);
        if (!picture.isNull() && picture.size() != shown) std::abort();
    }
    return 0;
}
