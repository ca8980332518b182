#include "framework/imaging/JPEGArithmeticWork.h"

#include "framework/imaging/JPEGLibraryInternals.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {

namespace {

// The zigzag place of each coefficient, by its natural place in a block.
const std::array<int, DCTSIZE2> zigzagOf = [] {
    std::array<int, DCTSIZE2> places{};
    for (int k = 0; k < DCTSIZE2; ++k)
        places[size_t(jpeg_natural_order[k])] = k;
    return places;
}();

bool isRestart(int marker) {
    return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

// The natural places, among `band`, of the block's coefficients that are not zero. Only the
// quarters of the block the band lies in are read (a scan of a few coefficients touches
// nothing else of a block), and of a band of one coefficient, that one.
quint64 notZero(const JCOEF* block, quint64 band, int single) {
    if (single >= 0) return block[single] ? band : 0;
    quint64 found = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const quint64 wanted = band >> (16 * quarter) & 0xFFFF;
        if (!wanted) continue;
        const JCOEF* at = block + 16 * quarter;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i zeros =
            _mm_packs_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), zero),
                            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8)), zero));
        found |= quint64(~unsigned(_mm_movemask_epi8(zeros)) & wanted) << (16 * quarter);
#else
        for (quint64 left = wanted; left; left &= left - 1) {
            const int n = std::countr_zero(left);
            if (at[n]) found |= quint64(1) << (16 * quarter + n);
        }
#endif
    }
    return found;
}

// The decisions a value not zero takes: its sign, whether it is more than one, the bits
// of its size one by one and then those of its value.
qint64 valueDecisions(int value) {
    return 2 * std::bit_width(unsigned(std::abs(value)));
}

} // namespace

void JPEGArithmeticScan::Begin(const jpeg_decompress_struct& info, qint64 position) {
    // A scan of a sequential file is decoded whole, whatever its header says of a band (the
    // library only warns of it); a progressive one's band the library has checked.
    const bool progressive = info.progressive_mode;
    start_ = progressive ? info.Ss : 0;
    end_ = progressive ? info.Se : DCTSIZE2 - 1;
    high_ = progressive ? info.Ah : 0;
    low_ = progressive ? info.Al : 0;
    firstInBand_ = std::max(start_, 1);
    band_ = 0;
    for (int k = firstInBand_; k <= end_; ++k)
        band_ |= quint64(1) << jpeg_natural_order[k];
    single_ = firstInBand_ == end_ && band_ ? std::countr_zero(band_) : -1;
    // Written values go into blocks of its own in a file of several scans; in a file of one
    // the library's blocks are its own already, cleared before each group.
    intoOwn_ = info.buffered_image && high_ == 0;
    groups_ = 0;
    lastDC_.fill(0);
    position_ = position;
    decisions_ = 0;
    spentDecisions_ = 0;
    spent_ = false;
    own_ = {};
    for (size_t b = 0; b < own_.size(); ++b)
        ownRows_[b] = &own_[b];
}

JBLOCKROW* JPEGArithmeticScan::Prepare(const jpeg_decompress_struct& info, JBLOCKROW* blocks) {
    if (info.restart_interval > 0 && groups_ > 0 && groups_ % info.restart_interval == 0) {
        // A restart: the decoder starts its first coefficients from zero again and reads the
        // restart marker it met; the next interval's data is not spent (unless the marker
        // met was another, where the decoder goes on from zeros).
        lastDC_.fill(0);
        if (info.unread_marker == 0 || isRestart(info.unread_marker)) spentDecisions_ = 0;
    }
    if (!intoOwn_) return blocks;
    // The first coefficient is written whatever it is, unless the decoder has given up on
    // the interval: it starts from the picture's.
    if (start_ == 0)
        for (int b = 0; b < info.blocks_in_MCU; ++b)
            own_[size_t(b)][0] = blocks[b][0][0];
    return ownRows_.data();
}

inline qint64 JPEGArithmeticScan::decisions(const JCOEF* block, quint64 values, int component) {
    qint64 decided = 0;
    if (start_ == 0) {
        if (high_ > 0) {
            decided += 1; // a bit more of it
        } else {
            // Its difference from the component's last: whether it is zero, then its value.
            const int value = block[0] >> low_;
            int& last = lastDC_[size_t(component)];
            decided += value == last ? 1 : 1 + valueDecisions(value - last);
            last = value;
        }
    }
    if (!band_) return decided;
    // Each coefficient up to the last not zero, then the end of the block unless it is the
    // band's last; each value not zero (in a refinement, its bit more).
    int last = firstInBand_ - 1;
    for (quint64 left = values; left; left &= left - 1) {
        const int n = std::countr_zero(left);
        last = std::max(last, zigzagOf[size_t(n)]);
        decided += high_ > 0 ? 1 : valueDecisions(block[n] >> low_);
    }
    return decided + (last - firstInBand_ + 1) + (last < end_ ? 1 : 0);
}

qint64 JPEGArithmeticScan::Finish(const jpeg_decompress_struct& info, JBLOCKROW* blocks, qint64 position) {
    qint64 decided = 0;
    for (int b = 0; b < info.blocks_in_MCU; ++b) {
        JCOEF* decoded = intoOwn_ ? own_[size_t(b)] : blocks[b][0];
        const quint64 values = notZero(decoded, band_, single_);
        decided += decisions(decoded, values, info.MCU_membership[b]);
        if (!intoOwn_) continue;
        // Into the picture's block as the decoder writes: the first coefficient, and the
        // others that are not zero.
        JCOEF* picture = blocks[b][0];
        if (start_ == 0) picture[0] = decoded[0];
        for (quint64 left = values; left; left &= left - 1) {
            const int n = std::countr_zero(left);
            picture[n] = decoded[n];
            decoded[n] = 0;
        }
    }
    ++groups_;
    if (info.unread_marker != 0) {
        // Past the data's end: what is decoded comes from zeros.
        spentDecisions_ += std::max<qint64>(0, decided - kSpentDataBlockDecisions * info.blocks_in_MCU);
        if (spentDecisions_ > kSpentDataDecisions) spent_ = true;
    }
    decisions_ += decided;
    const qint64 work =
        decisions_ / kArithmeticDecisionsPerWork + (position - position_) * kArithmeticByteWork;
    decisions_ -= decisions_ / kArithmeticDecisionsPerWork * kArithmeticDecisionsPerWork;
    position_ = position;
    return work;
}

} // namespace fw
