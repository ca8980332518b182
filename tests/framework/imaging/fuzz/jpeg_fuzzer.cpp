// libFuzzer target: any bytes read as a JPEG. Its header read twice is the same header; a
// file the program would open (asking kMaxJPEGWork at most) is decoded, whole and at 1/8,
// within what its header was charged for: no crash, no read outside the bytes, no
// allocation beyond the library's cap, a picture, when there is one, of the size its header
// tells at that reduction, and no decoding that takes longer than its charge allows. The
// work a decoding was charged buys at most some 200 ns of a core (bench_jpeg_charge, real
// photos coded by Huffman, the dearest); a decoding that takes more than five times that,
// and a quarter of a second besides, was charged less than it asked: an undercount, which
// aborts. Only reductions whose decoding holds 16 MB at most are decoded (make fuzz limits
// an allocation to 64). What the reader says of damaged files goes nowhere.
#include "framework/imaging/JPEGReader.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr qint64 kDecodedBytes = 16 << 20;
constexpr double kSecondsPerWork = 5 * 200e-9;
constexpr double kSecondsBesides = 0.25;

void unsaid(QtMsgType, const QMessageLogContext&, const QString&) {}

qint64 charged = 0;

void noteCharged(const fw::JPEGDecoded& decoded) {
    charged = decoded.work;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QtMessageHandler quiet = qInstallMessageHandler(unsaid);
    (void)quiet;
    fw::SetJPEGDecodedObserver(noteCharged);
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
        charged = 0;
        const double before = threadSeconds();
        const QImage picture = fw::ReadJPEG(device, divisor, header, nullptr);
        const double took = threadSeconds() - before;
        if (!picture.isNull() && picture.size() != shown) std::abort();
        // A refused or failed decoding tells no charge: it stopped at the bound, or before.
        const qint64 work = picture.isNull() ? fw::kMaxJPEGWork : charged;
        if (took > kSecondsBesides + double(work) * kSecondsPerWork) {
            std::fprintf(stderr, "decoding took %.2f s for %lld blocks of work: undercounted\n", took,
                         static_cast<long long>(work));
            std::abort();
        }
    }
    return 0;
}
