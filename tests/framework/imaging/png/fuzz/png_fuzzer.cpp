// libFuzzer target: any bytes read as a PNG. Its header read twice is the same header; a
// picture whose decoding holds 16 MB at most (make fuzz limits an allocation to 64) is read
// whole, and reduced as it decodes, each row or each pass's row handed to the reduction the
// program uses (to a quarter of its sides): no crash, no read outside the bytes, a picture,
// when there is one, of its header's size and format, its rows handed on in their order and
// reduced to every row, and the two readings agreeing. What the reader says goes nowhere.
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/png/PNGReader.h"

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
    const fw::PNGHeader header = fw::ReadPNGHeader(device);
    if (!device.seek(0) || fw::ReadPNGHeader(device) != header) std::abort();
    if (header.size.isEmpty() || qint64(header.size.width()) * header.size.height() * 8 > kDecodedBytes)
        return 0;
    if (!device.seek(0)) std::abort();
    const QImage whole = fw::ReadPNG(device, header, nullptr);
    if (!whole.isNull() && (whole.size() != header.size || whole.format() != header.format)) std::abort();
    const bool colour = header.format == QImage::Format_RGB32 || header.format == QImage::Format_ARGB32 ||
                        header.format == QImage::Format_RGBX64 || header.format == QImage::Format_RGBA64;
    if (!colour) return 0;
    const fw::ReducedPixels pixels{
        header.format == QImage::Format_RGBX64 || header.format == QImage::Format_RGBA64,
        header.format == QImage::Format_ARGB32 || header.format == QImage::Format_RGBA64};
    const QSize reduced = (header.size / 4).expandedTo({1, 1});
    int rows = 0;
    const fw::ReducedRow counted = [&](int y, const quint16*) {
        if (y != rows++) std::abort();
    };
    if (!device.seek(0)) std::abort();
    if (header.interlaced) {
        fw::PassReduction16 reduction(header.size, reduced, pixels, counted);
        const QImage read =
            fw::ReadPNG(device, header, nullptr, [&](int y, int first, int step, const uchar* row) {
                if (y < 0 || y >= header.size.height() || first < 0 || first >= 8 || step < 1) std::abort();
                reduction.Add(y, first, step, row);
            });
        if (read.isNull() != whole.isNull()) std::abort();
        if (!read.isNull()) reduction.Finish();
    } else {
        fw::Reduction16 reduction(header.size, reduced, pixels, counted);
        int next = 0;
        const QImage read =
            fw::ReadPNG(device, header, nullptr, [&](int y, int first, int step, const uchar* row) {
                if (y != next++ || first != 0 || step != 1) std::abort();
                reduction.Add(row);
            });
        if (read.isNull() != whole.isNull()) std::abort();
    }
    if (!whole.isNull() && rows != reduced.height()) std::abort();
    return 0;
}
