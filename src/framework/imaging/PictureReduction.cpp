#include "framework/imaging/PictureReduction.h"

#include <QRgba64>
#include <vector>

namespace fw {

namespace {

// How the pixels of a line of `from` pixels spread over a line of `to` (no more): pixel i
// covers [i * to, (i + 1) * to) in units where each reduced pixel covers `from` of them, so
// that it lies in one reduced pixel or two.
struct Spread {
    int first;       // the reduced pixel it starts in
    double inFirst;  // the share of that pixel's area it covers there
    double inSecond; // and in the next
};

std::vector<Spread> spreadOf(int from, int to) {
    std::vector<Spread> spread(static_cast<size_t>(from));
    for (int i = 0; i < from; ++i) {
        const qint64 start = qint64(i) * to, end = start + to;
        const int first = int(start / from);
        const qint64 boundary = qint64(first + 1) * from;
        const qint64 before = std::min(end, boundary) - start;
        spread[size_t(i)] = {first, double(before) / from, double(end - start - before) / from};
    }
    return spread;
}

} // namespace

void ReduceIn16Bits(const QImage& image, const QSize& size,
                    const std::function<void(int y, const quint16* row)>& row) {
    const int width = size.width(), height = size.height();
    if (width < 1 || height < 1 || width > image.width() || height > image.height()) return;
    const bool sixteen = image.depth() == 64;
    const double scale = sixteen ? 1 : 257; // 8-bit levels as 16-bit ones
    const std::vector<Spread> across = spreadOf(image.width(), width),
                              down = spreadOf(image.height(), height);
    // The source row spread across, and the two reduced rows it falls in, red, green and blue.
    std::vector<double> spread(size_t(width) * 3), current(size_t(width) * 3, 0), next(size_t(width) * 3, 0);
    std::vector<quint16> out(size_t(width) * 4, 65535);
    int done = 0; // reduced rows handed on
    for (int y = 0; y < image.height(); ++y) {
        std::fill(spread.begin(), spread.end(), 0.0);
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            double r, g, b;
            if (sixteen) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(line)[x];
                r = p.red(), g = p.green(), b = p.blue();
            } else {
                const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
                r = qRed(p), g = qGreen(p), b = qBlue(p);
            }
            const Spread& s = across[size_t(x)];
            double* at = spread.data() + 3 * s.first;
            at[0] += r * s.inFirst, at[1] += g * s.inFirst, at[2] += b * s.inFirst;
            if (s.inSecond > 0) at[3] += r * s.inSecond, at[4] += g * s.inSecond, at[5] += b * s.inSecond;
        }
        const Spread& s = down[size_t(y)];
        for (size_t i = 0; i < spread.size(); ++i) {
            current[i] += spread[i] * s.inFirst;
            next[i] += spread[i] * s.inSecond;
        }
        // A reduced row is whole once a source row reaches its end.
        const bool ends = s.inSecond > 0 || y + 1 == image.height() || down[size_t(y) + 1].first != s.first;
        if (!ends) continue;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out[size_t(4 * x + c)] =
                    quint16(std::clamp(current[size_t(3 * x + c)] * scale + 0.5, 0.0, 65535.0));
        row(done++, out.data());
        current.swap(next);
        std::fill(next.begin(), next.end(), 0.0);
    }
}

} // namespace fw
