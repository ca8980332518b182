// libFuzzer target: any bytes read as a JPEG. Its header read twice is the same header; a
// file the program would open is decoded, whole and at 1/8, within what its header was
// charged for: no crash, no read outside the bytes, no allocation beyond the library's cap,
// a picture, when there is one, of the size its header tells at that reduction, and no
// decoding that takes far longer than its charge (make fuzz's -timeout). So that the
// timeout tells that, only files asking a million blocks of work at most are decoded (a
// second at most, however the fuzzing build slows the reading), and only at reductions
// whose decoding holds 16 MB at most (make fuzz limits an allocation to 64). What the
// reader says of damaged files goes nowhere.
#include "framework/imaging/JPEGReader.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kDecodedWork = 1'000'000;
constexpr qint64 kDecodedBytes = 16 << 20;

void unsaid(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QtMessageHandler quiet = qInstallMessageHandler(unsaid);
    (void)quiet;
    QBuffer device;
    device.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (!device.seek(0) || fw::ReadJPEGHeader(device) != header) std::abort();
    if (header.size.isEmpty() || header.scans > fw::kMaxJPEGScans || header.work > kDecodedWork) return 0;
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
