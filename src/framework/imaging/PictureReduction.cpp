#include "framework/imaging/PictureReduction.h"

#include <QRgba64>
#include <algorithm>
#include <vector>

namespace fw {

namespace {

// How the pixels of a line of `from` pixels spread over a line of `to` (no more): pixel i
// covers [i * to, (i + 1) * to) in units of which each reduced pixel covers `from`, so that
// it lies in one reduced pixel or two. Whole numbers: a reduced pixel's sum is its average
// times `from`, exactly.
struct Spread {
    int first;       // the reduced pixel it starts in
    quint32 inFirst; // the units it covers there
    quint32 inNext;  // and in the next
};

std::vector<Spread> spreadOf(int from, int to) {
    std::vector<Spread> spread(static_cast<size_t>(from));
    for (int i = 0; i < from; ++i) {
        const qint64 start = qint64(i) * to, end = start + to;
        const int first = int(start / from);
        const qint64 before = std::min(end, qint64(first + 1) * from) - start;
        spread[size_t(i)] = {first, quint32(before), quint32(end - start - before)};
    }
    return spread;
}

// A source row's samples spread across into `sums` (red, green, blue of each reduced pixel):
// each sum at most 65535 times the source's width.
template <typename Pixel, typename Sample>
void spreadRow(const Pixel* line, int width, const std::vector<Spread>& across, std::vector<quint64>& sums,
               Sample sample) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int x = 0; x < width; ++x) {
        const Spread& s = across[size_t(x)];
        quint32 r, g, b;
        sample(line[x], r, g, b);
        quint64* at = sums.data() + 3 * s.first;
        at[0] += quint64(r) * s.inFirst, at[1] += quint64(g) * s.inFirst, at[2] += quint64(b) * s.inFirst;
        if (s.inNext)
            at[3] += quint64(r) * s.inNext, at[4] += quint64(g) * s.inNext, at[5] += quint64(b) * s.inNext;
    }
}

} // namespace

void ReduceIn16Bits(const QImage& image, const QSize& size,
                    const std::function<void(int y, const quint16* row)>& row) {
    const int width = size.width(), height = size.height();
    if (width < 1 || height < 1 || width > image.width() || height > image.height()) return;
    const bool sixteen = image.depth() == 64;
    const std::vector<Spread> across = spreadOf(image.width(), width),
                              down = spreadOf(image.height(), height);
    // A reduced pixel's sum is its average times the source's width and height: in 16 bits,
    // rounded.
    const quint64 whole = quint64(image.width()) * quint64(image.height());
    const quint64 scale = sixteen ? 1 : 257; // 8-bit levels as 16-bit ones
    std::vector<quint64> spread(size_t(width) * 3), current(size_t(width) * 3, 0), next(size_t(width) * 3, 0);
    std::vector<quint16> out(size_t(width) * 4, 65535);
    int done = 0; // reduced rows handed on
    for (int y = 0; y < image.height(); ++y) {
        if (sixteen)
            spreadRow(reinterpret_cast<const QRgba64*>(image.constScanLine(y)), image.width(), across, spread,
                      [](QRgba64 p, quint32& r, quint32& g, quint32& b) {
                          r = p.red(), g = p.green(), b = p.blue();
                      });
        else
            spreadRow(
                reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(), across, spread,
                [](QRgb p, quint32& r, quint32& g, quint32& b) { r = qRed(p), g = qGreen(p), b = qBlue(p); });
        const Spread& s = down[size_t(y)];
        for (size_t i = 0; i < spread.size(); ++i) {
            current[i] += spread[i] * s.inFirst;
            next[i] += spread[i] * s.inNext;
        }
        // A reduced row is whole once a source row reaches its end.
        if (!s.inNext && y + 1 < image.height() && down[size_t(y) + 1].first == s.first) continue;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out[size_t(4 * x + c)] = quint16((current[size_t(3 * x + c)] * scale + whole / 2) / whole);
        row(done++, out.data());
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
}

} // namespace fw
