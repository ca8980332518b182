#include "framework/imaging/PictureReduction.h"

#include "framework/imaging/PictureRows.h"

#include <QRgba64>
#include <algorithm>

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

// A source row's samples summed across into `sums` (red, green, blue of each reduced pixel),
// each pixel by the units of it a reduced pixel covers: those inside it wholly, `to` each,
// the one it starts in and the one it ends in their shares. Each sum at most the largest
// sample times the source's width, which 32 bits hold for 8-bit samples.
template <typename Sum, typename Pixel, typename Sample>
void spreadRow(const Pixel* line, const std::vector<Reduction16::Column>& columns, quint32 to,
               std::vector<Sum>& sums, Sample sample) {
    Sum* at = sums.data();
    for (const Reduction16::Column& c : columns) {
        quint32 r, g, b;
        Sum inR = 0, inG = 0, inB = 0;
        for (int x = c.first + 1; x < c.last; ++x) {
            sample(line[x], r, g, b);
            inR += r, inG += g, inB += b;
        }
        Sum sumR = inR * to, sumG = inG * to, sumB = inB * to;
        sample(line[c.first], r, g, b);
        sumR += Sum(r) * c.inFirst, sumG += Sum(g) * c.inFirst, sumB += Sum(b) * c.inFirst;
        if (c.last != c.first) {
            sample(line[c.last], r, g, b);
            sumR += Sum(r) * c.inLast, sumG += Sum(g) * c.inLast, sumB += Sum(b) * c.inLast;
        }
        at[0] = sumR, at[1] = sumG, at[2] = sumB;
        at += 3;
    }
}

// The spread row's sums, `share` units of it, into the reduced row's.
template <typename Sum>
void addShare(const std::vector<Sum>& spread, quint32 share, std::vector<quint64>& into) {
    if (share == 0) return;
    for (size_t i = 0; i < spread.size(); ++i)
        into[i] += quint64(spread[i]) * share;
}

} // namespace

Reduction16::Reduction16(const QSize& from, const QSize& size, bool sixteen, ReducedRow row)
    : from_(from), size_(size), sixteen_(sixteen), row_(std::move(row)) {
    if (size.width() < 1 || size.height() < 1 || size.width() > from.width() || size.height() > from.height())
        return;
    // Across: the source pixels each reduced pixel covers, [j * from, (j + 1) * from) in units
    // of which each source pixel covers `to`.
    const qint64 to = size.width(), width = from.width();
    for (qint64 j = 0; j < to; ++j) {
        const qint64 start = j * width, end = start + width;
        const int first = int(start / to), last = int((end - 1) / to);
        const quint32 inFirst = quint32(std::min(end, qint64(first + 1) * to) - start);
        columns_.push_back({first, last, inFirst, quint32(end - qint64(last) * to)});
    }
    down_ = spreadOf(from.height(), size.height());
    const size_t sums = size_t(size.width()) * 3;
    if (sixteen)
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
    if (sixteen_) {
        spreadRow(
            reinterpret_cast<const QRgba64*>(line), columns_, quint32(size_.width()), spread_,
            [](QRgba64 p, quint32& r, quint32& g, quint32& b) { r = p.red(), g = p.green(), b = p.blue(); });
        addShare(spread_, s.inFirst, current_), addShare(spread_, s.inNext, next_);
    } else {
        spreadRow(
            reinterpret_cast<const QRgb*>(line), columns_, quint32(size_.width()), narrow_,
            [](QRgb p, quint32& r, quint32& g, quint32& b) { r = qRed(p), g = qGreen(p), b = qBlue(p); });
        addShare(narrow_, s.inFirst, current_), addShare(narrow_, s.inNext, next_);
    }
    // A reduced row is whole once a source row reaches its end.
    if (!s.inNext && y + 1 < from_.height() && down_[size_t(y) + 1].first == s.first) return;
    // Its sums are its averages times the source's width and height (less than 2 to the
    // 53rd, which a double holds exactly): in 16 bits, rounded.
    const double scale = (sixteen_ ? 1.0 : 257.0) / (double(from_.width()) * double(from_.height()));
    for (int x = 0; x < size_.width(); ++x)
        for (int c = 0; c < 3; ++c)
            out_[size_t(4 * x + c)] = quint16(double(current_[size_t(3 * x + c)]) * scale + 0.5);
    row_(done_++, out_.data());
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0);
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

} // namespace fw
