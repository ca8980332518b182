// libFuzzer target: any bytes read as a JPEG. Its header read twice is the same header; a
// file the program would open (asking kMaxJPEGWork at most) is decoded, whole and at 1/8,
// within what its header was charged for: no crash, no read outside the bytes, no
// allocation beyond the library's cap, a picture, when there is one, of the size its header
// tells at that reduction, and no decoding that asks more work than it was charged. Work,
// not time, which a loaded machine would change: a file coded by Huffman whose decoding
// charged more than its header was charged had work its header's count missed; a scan
// coded by arithmetic in which libjpeg took more decisions than the reader counted was
// undercounted (where the counting libjpeg of scripts/counting-libjpeg is loaded, as make
// fuzz loads it). Either aborts. Only reductions whose decoding holds 16 MB at most are
// decoded (make fuzz limits an allocation to 64). What the reader says of damaged files
// goes nowhere.
#include "framework/imaging/jpeg/JPEGReader.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

constexpr qint64 kDecodedBytes = 16 << 20;

void unsaid(QtMsgType, const QMessageLogContext&, const QString&) {}

qint64 charged = -1; // by the decoding that showed its picture

void noteCharged(const fw::JPEGDecoded& decoded) {
    charged = decoded.work;
}

// The counting libjpeg's count of its decisions, when it is the one loaded.
const unsigned long long* const library =
    static_cast<const unsigned long long*>(dlsym(RTLD_DEFAULT, "jdarith_decisions"));
unsigned long long told = 0; // the library's count as the last scan ended

void scanCounted(qint64 decisions) {
    const unsigned long long taken = *library - told;
    told = *library;
    if (decisions < 0 || static_cast<unsigned long long>(decisions) < taken) {
        std::fprintf(stderr, "a scan coded by arithmetic took %llu decisions, counted %lld: undercounted\n",
                     taken, static_cast<long long>(decisions));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QtMessageHandler quiet = qInstallMessageHandler(unsaid);
    (void)quiet;
    fw::SetJPEGDecodedObserver(noteCharged);
    if (library) fw::SetJPEGScanCountedObserver(scanCounted);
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
        charged = -1;
        if (library) told = *library;
        const QImage picture = fw::ReadJPEG(device, divisor, header, nullptr);
        if (!picture.isNull() && picture.size() != shown) std::abort();
        if (library && *library != told) scanCounted(0); // decisions in a scan the reader did not tell of
        if (!header.arithmetic && charged > header.work) {
            std::fprintf(stderr, "its decoding charged %lld blocks of work, its header %lld: undercounted\n",
                         static_cast<long long>(charged), static_cast<long long>(header.work));
            std::abort();
        }
    }
    return 0;
}
