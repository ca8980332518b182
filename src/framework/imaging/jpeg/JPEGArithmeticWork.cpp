#include "framework/imaging/jpeg/JPEGArithmeticWork.h"

#include "framework/imaging/jpeg/JPEGLibraryInternals.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {

namespace {

// The most decisions a block the decoder gives up in may take before it does: a run of
// zeros over the whole band, or a magnitude category past 2^15, after the values before.
constexpr qint64 kBadCodeDecisions = 2 * DCTSIZE2 + 2 * 16;

// The zigzag place k of each coefficient, by its natural place in a block.
const std::array<int, DCTSIZE2> zigzagOf = [] {
    std::array<int, DCTSIZE2> places{};
    for (int k = 0; k < DCTSIZE2; ++k)
        places[size_t(jpeg_natural_order[k])] = k;
    return places;
}();

// The natural places of the AC coefficients Ss..Se (Ss at least 1).
quint64 bandOf(int Ss, int Se) {
    quint64 band = 0;
    for (int k = std::max(Ss, 1); k <= Se; ++k)
        band |= quint64(1) << jpeg_natural_order[k];
    return band;
}

// The natural places, among `band`, of the block's coefficients that are not zero, read a
// quarter of the block at a time where the band lies.
quint64 notZero(const JCOEF* block, quint64 band) {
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

// |v| of a value as the library stores it unshifted, in 16 bits: a magnitude of 32768, the
// largest the decoder takes, is stored as -32768.
int magnitudeOf(JCOEF v) {
    return std::abs(int(v));
}

// Figures F.21 to F.24: the decisions of a value v not zero after the one that says so: its
// sign, its magnitude category (v - 1 < 2^bits: a first decision, then one for each bit more
// and one to end), and the bits of v - 1 below the top one.
qint64 valueDecisions(int magnitude) {
    if (magnitude == 1) return 2; // sign, category 0
    const int bits = std::bit_width(unsigned(magnitude - 1));
    return 1 + (bits + 1) + (bits - 1);
}

// Figure F.19, Decode_DC_DIFF: whether the difference from the component's last DC is 0,
// then its value. The decoder keeps the DC in 16 bits, as the block stores it.
qint64 dcDecisions(JCOEF dc, JCOEF& lastDC) {
    const JCOEF difference = JCOEF(dc - lastDC);
    lastDC = dc;
    return difference == 0 ? 1 : 1 + valueDecisions(magnitudeOf(difference));
}

// The zigzag places k of the natural places set in `natural`, a byte of them at a time.
quint64 inZigzagOrder(quint64 natural) {
    static const auto byByte = [] {
        std::array<std::array<quint64, 256>, 8> table{};
        for (int byte = 0; byte < 8; ++byte)
            for (int bits = 0; bits < 256; ++bits)
                for (int bit = 0; bit < 8; ++bit)
                    if (bits >> bit & 1)
                        table[size_t(byte)][size_t(bits)] |= quint64(1) << zigzagOf[size_t(8 * byte + bit)];
        return table;
    }();
    quint64 zigzag = 0;
    for (int byte = 0; byte < 8; ++byte)
        zigzag |= byByte[size_t(byte)][size_t(natural >> (8 * byte) & 0xFF)];
    return zigzag;
}

// Figure F.20, Decode_AC_coefficients, over Ss..Se of a block whose coefficients not zero
// are `values` (natural places): at each k where a run begins, whether the block ends there
// (EOB); then whether each coefficient is zero, up to the next that is not; then its value.
// The block ends at its last coefficient not zero, with an EOB unless that is Se.
qint64 acFirstDecisions(const JCOEF* block, quint64 values, int Ss, int Se) {
    if (!values) return 1; // EOB at Ss
    const int last = 63 - std::countl_zero(inZigzagOrder(values));
    const int count = std::popcount(values);
    qint64 decisions = 0;
    for (quint64 left = values; left; left &= left - 1)
        decisions += valueDecisions(magnitudeOf(block[std::countr_zero(left)]));
    const qint64 EOBs = count + (last < Se ? 1 : 0);
    return decisions + EOBs + (last - Ss + 1);
}

// jdarith.c's decode_mcu_AC_refine (T.81 G.1.3.3), over the block `before` the scan and
// `after`, in the places k of zigzag order. EOBx is the previous stage's last coefficient
// not zero in 1..Se, which the decoder first looks for from Se down, a coefficient at a
// time, before any decision: each one it looks at counts as a decision (Se of them where the
// previous stages left the block empty). From k = Ss the decoder goes over the band: each
// coefficient not zero before takes its correction bit, each one zero whether it becomes
// non-zero, and each that does its sign; a run begins at Ss and after each coefficient not
// zero, and where it begins past EOBx it begins with an EOB decision, true once no
// coefficient past it becomes non-zero. So it goes over Ss..end, end being the last
// coefficient not zero before or made so, with an EOB decision at each start of a run past
// EOBx: at Ss, after EOBx, after each coefficient made non-zero past EOBx, short of Se.
qint64 acRefineDecisions(const JCOEF* before, const JCOEF* after, int Ss, int Se) {
    const quint64 upToSe = Se == DCTSIZE2 - 1 ? ~quint64(0) : (quint64(1) << (Se + 1)) - 1;
    const quint64 AC = ~quint64(1);
    const quint64 wasNotZero = inZigzagOrder(notZero(before, AC)) & upToSe;
    const quint64 madeNotZero =
        inZigzagOrder(notZero(after, AC)) & upToSe & ~((quint64(1) << Ss) - 1) & ~wasNotZero;
    const int EOBx = wasNotZero ? 63 - std::countl_zero(wasNotZero) : 0;
    const int lastMade = madeNotZero ? 63 - std::countl_zero(madeNotZero) : 0;
    const int end = std::max({EOBx, lastMade, Ss - 1});
    const quint64 pastEOBxShortOfSe = (upToSe >> 1) & ~((quint64(2) << EOBx) - 1);
    const qint64 EOBs = (Ss > EOBx ? 1 : 0) + (Ss <= EOBx && EOBx < Se ? 1 : 0) +
                        std::popcount(madeNotZero & pastEOBxShortOfSe);
    const qint64 lookedAt = EOBx > 0 ? Se - EOBx + 1 : Se;
    return lookedAt + (end - Ss + 1) + std::popcount(madeNotZero) + EOBs;
}

} // namespace

void JPEGArithmeticScan::Begin(const jpeg_decompress_struct& info, qint64 position) {
    // A scan of a sequential file is decoded whole, whatever band its header tells (the
    // library only warns of it); a progressive one's band the library has checked.
    if (!info.progressive_mode) {
        routine_ = Routine::Sequential;
        Ss_ = 1, Se_ = DCTSIZE2 - 1, Al_ = 0;
    } else {
        routine_ = info.Ss == 0 ? (info.Ah == 0 ? Routine::DCFirst : Routine::DCRefine)
                                : (info.Ah == 0 ? Routine::ACFirst : Routine::ACRefine);
        Ss_ = info.Ss, Se_ = info.Se, Al_ = info.Al;
    }
    band_ = bandOf(Ss_, Se_);
    // A file of several scans keeps its coefficients from scan to scan: what a scan writes
    // goes through blocks of this object's own. A file of one scan has the library's blocks
    // cleared before each MCU already.
    intoOwn_ = info.buffered_image && (routine_ == Routine::Sequential || routine_ == Routine::DCFirst ||
                                       routine_ == Routine::ACFirst);
    MCUs_ = 0;
    gaveUp_ = badCodeNow_ = false;
    lastDC_.fill(0);
    position_ = position;
    decisions_ = 0;
    counted_ = 0;
    own_ = {};
    for (size_t b = 0; b < own_.size(); ++b)
        ownRows_[b] = &own_[b];
}

JBLOCKROW* JPEGArithmeticScan::Prepare(jpeg_decompress_struct& info, JBLOCKROW* MCU_data) {
    if (info.restart_interval > 0 && MCUs_ > 0 && MCUs_ % info.restart_interval == 0) {
        // process_restart: the statistics, the DC predictions and the decoder start again.
        lastDC_.fill(0);
        gaveUp_ = false;
    }
    badCodeNow_ = false;
    if (gaveUp_) return MCU_data ? MCU_data : ownRows_.data();
    if (!MCU_data) return ownRows_.data(); // the library's own go past an MCU: counted, not kept
    switch (routine_) {
    case Routine::ACRefine:
        std::memcpy(before_, MCU_data[0][0], sizeof before_);
        return MCU_data;
    case Routine::DCRefine:
        return MCU_data;
    case Routine::Sequential:
        if (!intoOwn_) return MCU_data;
        // The DC is written whatever it is, unless the decoder gives up before it: it starts
        // from the picture's.
        for (int b = 0; b < info.blocks_in_MCU; ++b)
            own_[size_t(b)][0] = MCU_data[b][0][0];
        return ownRows_.data();
    case Routine::DCFirst:
        // Decoded unshifted; a block the decoder gives up before keeps, once shifted back,
        // the picture's DC (all a first scan leaves, its bits below Al clear).
        for (int b = 0; b < info.blocks_in_MCU; ++b)
            own_[size_t(b)][0] = JCOEF(quint16(MCU_data[b][0][0]) >> Al_);
        info.Al = 0;
        return ownRows_.data();
    case Routine::ACFirst:
        info.Al = 0;
        return ownRows_.data();
    }
    return MCU_data;
}

void JPEGArithmeticScan::BadCode() {
    gaveUp_ = badCodeNow_ = true;
    decisions_ += kBadCodeDecisions;
    counted_ += kBadCodeDecisions;
}

// The decisions the MCU took, from its `decoded` blocks; a first scan's values shifted by Al
// into the picture's, as the library shifts them.
qint64 JPEGArithmeticScan::decisions(const jpeg_decompress_struct& info, JBLOCKROW* decoded,
                                     JBLOCKROW* MCU_data) {
    qint64 decided = 0;
    switch (routine_) {
    case Routine::DCRefine:
        return info.blocks_in_MCU; // the next bit of each DC, at a fixed probability
    case Routine::ACRefine:
        return acRefineDecisions(before_, decoded[0][0], Ss_, Se_);
    case Routine::DCFirst:
        for (int b = 0; b < info.blocks_in_MCU; ++b) {
            JCOEF& dc = decoded[b][0][0];
            decided += dcDecisions(dc, lastDC_[size_t(info.MCU_membership[b])]);
            if (MCU_data) MCU_data[b][0][0] = JCOEF(unsigned(quint16(dc)) << Al_);
        }
        return decided;
    case Routine::ACFirst:
    case Routine::Sequential: {
        for (int b = 0; b < info.blocks_in_MCU; ++b) {
            JCOEF* block = decoded[b][0];
            if (routine_ == Routine::Sequential)
                decided += dcDecisions(block[0], lastDC_[size_t(info.MCU_membership[b])]);
            const quint64 values = notZero(block, band_);
            decided += acFirstDecisions(block, values, Ss_, Se_);
            if (!intoOwn_ && MCU_data) continue;
            // Into the picture's block as the decoder writes: the DC, then the values not
            // zero, shifted; this object's block cleared for the next MCU.
            JCOEF* picture = MCU_data ? MCU_data[b][0] : nullptr;
            if (routine_ == Routine::Sequential) {
                if (picture) picture[0] = block[0];
                block[0] = 0;
            }
            for (quint64 left = values; left; left &= left - 1) {
                const int n = std::countr_zero(left);
                if (picture) picture[n] = JCOEF(unsigned(block[n]) << Al_);
                block[n] = 0;
            }
        }
        return decided;
    }
    }
    return decided;
}

qint64 JPEGArithmeticScan::Finish(jpeg_decompress_struct& info, JBLOCKROW* MCU_data, qint64 position) {
    ++MCUs_;
    const bool decoded = !gaveUp_ || badCodeNow_;
    if (routine_ == Routine::DCFirst || routine_ == Routine::ACFirst) info.Al = Al_;
    if (decoded) {
        JBLOCKROW* into = intoOwn_ || !MCU_data ? ownRows_.data() : MCU_data;
        const qint64 decided = decisions(info, into, MCU_data);
        decisions_ += decided;
        counted_ += decided;
    }
    decisions_ += (position - position_) * kArithmeticByteDecisions;
    const qint64 work = decisions_ / kArithmeticDecisionsPerWork;
    decisions_ %= kArithmeticDecisionsPerWork;
    position_ = position;
    return work;
}

} // namespace fw
