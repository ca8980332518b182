#pragma once
// What decoding a scan coded by arithmetic takes, counted MCU by MCU as the library decodes
// them. An arithmetic decoder takes a decision for each coefficient it goes over and for each
// bit of each value, and takes them whether or not there is data left: past the marker that
// ends a scan's data it decodes on from zeros (T.81 D.2.6), as it must, for an encoder leaves
// out the zeros that end its data. So its cost is neither the file's length nor its blocks.
// Each decision the library's decoder (jdarith.c) takes is counted from what it decoded, in
// its own terms: the DC difference of each block (Figure F.19), the EOB and zero-or-not
// decisions of the AC band Ss..Se up to its last coefficient not zero (F.20), each value's
// sign, magnitude category and bits (F.21 to F.24), and a refinement scan's correction bits
// and newly non-zero coefficients, with each coefficient the decoder looks at as it looks
// for the block's last one not zero before it decides anything. A first scan's values are counted before the shift by Al
// that stores them, which may leave nothing of them: the library decodes such a scan with
// Al = 0 into blocks of this object's own, and its values, shifted as the library shifts
// them, are then written into the picture's blocks.
#include <QtGlobal>
#include <array>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace fw {

// What decoding costs in blocks of work (JPEGWork.h), set by bench_jpeg_charge so that a
// second of a core buys about as much work decoding real photos coded by arithmetic as
// decoding the same photos coded by Huffman: the decisions that make a block of work, and
// what a byte of data read costs, in decisions. A decision from data costs about twice one
// from zeros, whose outcome the processor foresees, and what it costs beyond goes with the
// data's bytes: some ten decisions a byte, each byte charged twelve decisions more.
constexpr qint64 kArithmeticDecisionsPerWork = 14;
constexpr qint64 kArithmeticByteDecisions = 12;

// One scan coded by arithmetic, from its header to its end: the library's decoding of each
// MCU goes between Prepare and Finish.
class JPEGArithmeticScan {
public:
    // The library has read the scan's header and begun its decoding; its source is
    // `position` bytes into what it was given.
    void Begin(const jpeg_decompress_struct& info, qint64 position);
    // The blocks the library is to decode the next MCU into, given the picture's `MCU_data`
    // (null where the library only goes past the MCU): the picture's own, or, for a first
    // scan of a file of several scans, this object's, the scan's Al set to 0 until Finish.
    JBLOCKROW* Prepare(jpeg_decompress_struct& info, JBLOCKROW* MCU_data);
    // The MCU is decoded, the source now `position` bytes in: its values written into the
    // picture's blocks where they were decoded into this object's, and what it cost, its
    // bytes of data with it.
    qint64 Finish(jpeg_decompress_struct& info, JBLOCKROW* MCU_data, qint64 position);
    // The decoder met a code past what the standard allows (a magnitude or a run beyond the
    // block, JWRN_ARITH_BAD_CODE): it decodes nothing more until the next restart. The
    // decisions of the block it gave up in, which left nothing to count, are charged as the
    // most such a block takes.
    void BadCode();
    // Every decision counted since Begin.
    qint64 Decisions() const { return counted_; }

private:
    // The library's decoding routine for the scan (jdarith.c's start_pass).
    enum class Routine { Sequential, DCFirst, ACFirst, DCRefine, ACRefine };
    qint64 decisions(const jpeg_decompress_struct& info, JBLOCKROW* decoded, JBLOCKROW* MCU_data);

    Routine routine_ = Routine::Sequential;
    int Ss_ = 0, Se_ = 0, Al_ = 0;
    quint64 band_ = 0;        // the natural places of its AC coefficients Ss..Se
    bool intoOwn_ = false;    // decoded into own_, then written into the picture's blocks
    JDIMENSION MCUs_ = 0;     // MCUs decoded in the scan, to tell its restarts
    bool gaveUp_ = false;     // the decoder decodes nothing until the next restart
    bool badCodeNow_ = false; // it gave up in the MCU being decoded
    std::array<JCOEF, MAX_COMPS_IN_SCAN> lastDC_{}; // each component's last DC, unshifted
    qint64 position_ = 0;
    qint64 decisions_ = 0; // not yet charged as work
    qint64 counted_ = 0;
    std::array<JBLOCK, D_MAX_BLOCKS_IN_MCU> own_{};
    std::array<JBLOCKROW, D_MAX_BLOCKS_IN_MCU> ownRows_{};
    JBLOCK before_{}; // a refined block as it was before the MCU
};

} // namespace fw
