#include "framework/imaging/PictureReduction.h"

#include "framework/imaging/PictureRows.h"

#include <QRgba64>
#include <algorithm>
#include <array>

namespace fw {

namespace {

using Spread = Reduction16::Spread;

// How the pixels of a line of `from` pixels spread over a line of `to` (no more): pixel i
// covers [i * to, (i + 1) * to) in units of which each reduced pixel covers `from`, so that
// it lies in one reduced pixel or two. Whole numbers: a reduced pixel's sum is its average
// times `from`, exactly.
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

// A pixel's samples as they are summed: opaque ones as they are, one with alpha in 16 bits,
// its colours premultiplied by its alpha, then its alpha.
using Samples = std::array<quint32, 4>;

Q_ALWAYS_INLINE quint32 premultiplied(quint32 level, quint32 alpha) {
    return (level * alpha + 32767) / 65535;
}

template <bool Sixteen, bool Alpha> Q_ALWAYS_INLINE Samples samplesOf(const uchar* line, int x) {
    if constexpr (Sixteen) {
        const QRgba64 p = reinterpret_cast<const QRgba64*>(line)[x];
        if constexpr (!Alpha) return {p.red(), p.green(), p.blue(), 0};
        const quint32 a = p.alpha();
        return {premultiplied(p.red(), a), premultiplied(p.green(), a), premultiplied(p.blue(), a), a};
    }
    const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
    if constexpr (!Alpha) return {quint32(qRed(p)), quint32(qGreen(p)), quint32(qBlue(p)), 0};
    const quint32 a = quint32(qAlpha(p)) * 257;
    return {premultiplied(quint32(qRed(p)) * 257, a), premultiplied(quint32(qGreen(p)) * 257, a),
            premultiplied(quint32(qBlue(p)) * 257, a), a};
}

// `act` given the reading of the pixels `pixels` tells of, as a function of its own, which
// it calls inline.
template <typename Act> void withSamples(ReducedPixels pixels, Act act) {
    if (pixels.sixteen && pixels.alpha)
        act([](const uchar* line, int x) { return samplesOf<true, true>(line, x); });
    else if (pixels.sixteen)
        act([](const uchar* line, int x) { return samplesOf<true, false>(line, x); });
    else if (pixels.alpha)
        act([](const uchar* line, int x) { return samplesOf<false, true>(line, x); });
    else
        act([](const uchar* line, int x) { return samplesOf<false, false>(line, x); });
}

// The samples of a row's pixels [first, end) summed, each sample in a scalar of its own (no
// sum of 65,536 pixels passes 32 bits): a photo's rows come through here by the hundred
// million, and a vector built of the four sums each pixel would go through memory.
template <bool Sixteen, bool Alpha> Q_ALWAYS_INLINE void sumPixels(const uchar* line, int first, int end, quint64* sums) {
    for (int x = first; x < end;) {
        const int stop = std::min(end, x + 65536);
        quint32 r = 0, g = 0, b = 0, a = 0;
        if constexpr (Sixteen && !Alpha) {
            const quint16* p = reinterpret_cast<const quint16*>(line) + 4 * size_t(x);
            for (; x < stop; ++x, p += 4)
                r += p[0], g += p[1], b += p[2];
        } else if constexpr (!Sixteen && !Alpha) {
            const QRgb* p = reinterpret_cast<const QRgb*>(line) + x;
            for (; x < stop; ++x, ++p)
                r += (*p >> 16) & 0xFF, g += (*p >> 8) & 0xFF, b += *p & 0xFF;
        } else {
            for (; x < stop; ++x) {
                const Samples s = samplesOf<Sixteen, Alpha>(line, x);
                r += s[0], g += s[1], b += s[2], a += s[3];
            }
        }
        sums[0] += r, sums[1] += g, sums[2] += b, sums[3] += a;
    }
}

// A source row's samples summed across into `sums` (3 of each reduced pixel, 4 with alpha),
// each pixel by the units of it a reduced pixel covers: those inside it wholly, `to` each,
// the one it starts in and the one it ends in their shares. Each sum at most the largest
// sample times the source's width, which 32 bits hold for opaque 8-bit samples.
template <bool Sixteen, bool Alpha, typename Sum>
void spreadRow(const uchar* line, const std::vector<Reduction16::Column>& columns, quint32 to, std::vector<Sum>& sums) {
    constexpr int kChannels = Alpha ? 4 : 3;
    Sum* at = sums.data();
    for (const Reduction16::Column& c : columns) {
        quint64 inside[4] = {};
        sumPixels<Sixteen, Alpha>(line, c.first + 1, c.last, inside);
        const Samples first = samplesOf<Sixteen, Alpha>(line, c.first);
        Sum sum[kChannels];
        for (int k = 0; k < kChannels; ++k)
            sum[k] = Sum(inside[k]) * to + Sum(first[size_t(k)]) * c.inFirst;
        if (c.last != c.first) {
            const Samples last = samplesOf<Sixteen, Alpha>(line, c.last);
            for (int k = 0; k < kChannels; ++k)
                sum[k] += Sum(last[size_t(k)]) * c.inLast;
        }
        for (int k = 0; k < kChannels; ++k)
            at[k] = sum[k];
        at += kChannels;
    }
}

// Across: the source pixels each reduced pixel of `to` covers of `width`, [j * width, (j + 1) *
// width) in units of which each source pixel covers `to`.
std::vector<Reduction16::Column> columnsOf(qint64 width, qint64 to) {
    std::vector<Reduction16::Column> columns;
    for (qint64 j = 0; j < to; ++j) {
        const qint64 start = j * width, end = start + width;
        const int first = int(start / to), last = int((end - 1) / to);
        const quint32 inFirst = quint32(std::min(end, qint64(first + 1) * to) - start);
        columns.push_back({first, last, inFirst, quint32(end - qint64(last) * to)});
    }
    return columns;
}

// The spread row's sums, `share` units of it, into the reduced row's.
template <typename Sum> void addShare(const Sum* spread, size_t count, quint32 share, quint64* into) {
    if (share == 0) return;
    for (size_t i = 0; i < count; ++i)
        into[i] += quint64(spread[i]) * share;
}

// A reduced row's sums (`channels` a pixel), its averages times the source's width and
// height (less than 2 to the 53rd, which a double holds exactly), in 16 bits, rounded, into
// `out`: red, green, blue, and the alpha or 65535.
void roundRow(const quint64* sums, int channels, int width, const QSize& from, bool eightBit, quint16* out) {
    const double scale = (eightBit ? 257.0 : 1.0) / (double(from.width()) * double(from.height()));
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < channels; ++k)
            out[4 * x + k] = quint16(double(sums[size_t(channels * x + k)]) * scale + 0.5);
}

} // namespace

Reduction16::Reduction16(const QSize& from, const QSize& size, bool sixteen, ReducedRow row)
    : Reduction16(from, size, ReducedPixels{sixteen, false}, std::move(row)) {}

Reduction16::Reduction16(const QSize& from, const QSize& size, ReducedPixels pixels, ReducedRow row)
    : from_(from), size_(size), pixels_(pixels), channels_(pixels.alpha ? 4 : 3), row_(std::move(row)) {
    if (size.width() < 1 || size.height() < 1 || size.width() > from.width() || size.height() > from.height())
        return;
    columns_ = columnsOf(from.width(), size.width());
    down_ = spreadOf(from.height(), size.height());
    const size_t sums = size_t(size.width()) * size_t(channels_);
    // Opaque 8-bit samples are summed across in 32 bits; others in 64.
    if (pixels.sixteen || pixels.alpha)
        spread_.assign(sums, 0);
    else
        narrow_.assign(sums, 0);
    current_.assign(sums, 0), next_.assign(sums, 0);
    out_.assign(size_t(size.width()) * 4, 65535);
}

void Reduction16::Add(const uchar* line) {
    if (columns_.empty() || added_ >= from_.height()) return;
    const int y = added_++;
    const Spread& s = down_[size_t(y)];
    const quint32 to = quint32(size_.width());
    if (!narrow_.empty()) {
        spreadRow<false, false>(line, columns_, to, narrow_);
        addShare(narrow_.data(), narrow_.size(), s.inFirst, current_.data());
        addShare(narrow_.data(), narrow_.size(), s.inNext, next_.data());
    } else {
        if (pixels_.sixteen && pixels_.alpha)
            spreadRow<true, true>(line, columns_, to, spread_);
        else if (pixels_.sixteen)
            spreadRow<true, false>(line, columns_, to, spread_);
        else
            spreadRow<false, true>(line, columns_, to, spread_);
        addShare(spread_.data(), spread_.size(), s.inFirst, current_.data());
        addShare(spread_.data(), spread_.size(), s.inNext, next_.data());
    }
    // A reduced row is whole once a source row reaches its end.
    if (!s.inNext && y + 1 < from_.height() && down_[size_t(y) + 1].first == s.first) return;
    roundRow(current_.data(), channels_, size_.width(), from_, !narrow_.empty(), out_.data());
    row_(done_++, out_.data());
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0);
}

PassReduction16::PassReduction16(const QSize& from, const QSize& size, ReducedPixels pixels, ReducedRow row)
    : from_(from), size_(size), pixels_(pixels), channels_(pixels.alpha ? 4 : 3), row_(std::move(row)) {
    if (size.width() < 1 || size.height() < 1 || size.width() > from.width() || size.height() > from.height())
        return;
    across_ = spreadOf(from.width(), size.width());
    columns_ = columnsOf(from.width(), size.width());
    down_ = spreadOf(from.height(), size.height());
    spread_.assign(size_t(size.width()) * size_t(channels_), 0);
    sums_.assign(size_t(size.width()) * size_t(size.height()) * size_t(channels_), 0);
}

qint64 PassReduction16::Bytes(const QSize& size) {
    return qint64(sizeof(quint64)) * 4 * qint64(size.width()) * (qint64(size.height()) + 1) +
           qint64(sizeof(quint16)) * 4 * size.width();
}

void PassReduction16::Add(int y, int first, int step, const uchar* line) {
    if (sums_.empty() || y < 0 || y >= from_.height() || first < 0 || step < 1) return;
    const size_t channels = size_t(channels_);
    const quint32 to = quint32(size_.width());
    // A whole row (rows that come in any order, not a pass's grid) as Reduction16 spreads one.
    if (first == 0 && step == 1) {
        if (pixels_.sixteen && pixels_.alpha)
            spreadRow<true, true>(line, columns_, to, spread_);
        else if (pixels_.sixteen)
            spreadRow<true, false>(line, columns_, to, spread_);
        else if (pixels_.alpha)
            spreadRow<false, true>(line, columns_, to, spread_);
        else
            spreadRow<false, false>(line, columns_, to, spread_);
    } else {
        // Each pixel across into the one reduced pixel or two it lies in (a whole number of
        // units each: their sums, as Reduction16's, are the averages times the source's sides).
        std::fill(spread_.begin(), spread_.end(), 0);
        withSamples(pixels_, [&](auto samplesOf) {
            for (int x = first; x < from_.width(); x += step) {
                const Samples s = samplesOf(line, x);
                const Reduction16::Spread& a = across_[size_t(x)];
                quint64* at = &spread_[size_t(a.first) * channels];
                for (size_t k = 0; k < channels; ++k)
                    at[k] += quint64(s[k]) * a.inFirst;
                if (a.inNext)
                    for (size_t k = 0; k < channels; ++k)
                        at[channels + k] += quint64(s[k]) * a.inNext;
            }
        });
    }
    const Reduction16::Spread& d = down_[size_t(y)];
    const size_t row = size_t(size_.width()) * channels;
    addShare(spread_.data(), row, d.inFirst, &sums_[size_t(d.first) * row]);
    if (d.inNext) addShare(spread_.data(), row, d.inNext, &sums_[size_t(d.first + 1) * row]);
}

void PassReduction16::Finish() {
    if (sums_.empty()) return;
    std::vector<quint16> out(size_t(size_.width()) * 4, 65535);
    const size_t row = size_t(size_.width()) * size_t(channels_);
    for (int y = 0; y < size_.height(); ++y) {
        // Opaque 8-bit samples are summed as they are, others in 16 bits.
        roundRow(&sums_[size_t(y) * row], channels_, size_.width(), from_, !pixels_.sixteen && !pixels_.alpha,
                 out.data());
        row_(y, out.data());
    }
}

bool ReduceIn16Bits(const QImage& image, const QSize& size, const ReducedRow& row) {
    PictureRows rows(image);
    Reduction16 reduction(image.size(), size, rows.Sixteen(), row);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return false;
        reduction.Add(line);
    }
    return true;
}

QImage Resized(QImage image, const QSize& size) {
    if (image.isNull() || image.size() == size) return image;
    const QImage::Format format = image.format();
    if (!image.hasAlphaChannel() && format != QImage::Format_RGB32 && size.width() <= image.width() &&
        size.height() <= image.height()) {
        // A grey, palette or two-colour picture (a BMP of 8 bits a pixel), or one of 24 bits,
        // reduced from bands of its rows converted as they come, never converted whole: 4 bytes
        // a pixel more than it holds.
        QImage reduced(size, QImage::Format_RGB32);
        if (reduced.isNull()) return {};
        const bool made = ReduceIn16Bits(image, size, [&](int y, const quint16* row) {
            NarrowRow(row, reinterpret_cast<QRgb*>(reduced.scanLine(y)), size.width());
        });
        return made ? reduced : QImage();
    }
    return std::move(image)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied) // in place where it can
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace fw
