#pragma once
// What decoding a scan coded by arithmetic costs, counted group of blocks by group of blocks
// as the library decodes them, and where the scan's coded data is spent. An arithmetic
// decoder takes a decision for each coefficient it goes over and for each bit of each value
// it decodes, and may take them from no data at all: past the marker that ends a scan's data
// it decodes on from zeros, as the zeros an encoder leaves out at the end of its data, and a
// decoder trained by the data before may then decode every coefficient of every block left
// at great cost. So its cost is neither the file's length nor its blocks: it is counted from
// what was decoded (each block's coefficients up to its last one not zero, each value's
// bits), with the bytes of data read; and once a scan's data is spent, the blocks it still
// decodes cheaply (a flat rest of the picture, as real data ends) are decoded, but dear ones
// only a little further, then nothing more of that scan.
#include <QtGlobal>
#include <array>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace fw {

// The decisions the library takes for one block of work, and the work a byte of coded data
// read costs: a decision takes a few nanoseconds, from data or from zeros, two about what
// going over a block of a scan takes; a byte read is shifted in bit by bit.
constexpr qint64 kArithmeticDecisionsPerWork = 2;
constexpr qint64 kArithmeticByteWork = 2;
// Once the data of a scan, or of a restart interval, is spent: the decisions a block may
// still take for nothing (a flat block: its first coefficient unchanged, then its end),
// and the decisions beyond that the decoding may still take before it stops. An encoder's
// last bytes, which the decoder has read before it takes the decisions they code, code a
// few dozen at most; real data that ends early ends with flat blocks.
constexpr qint64 kSpentDataBlockDecisions = 2;
constexpr qint64 kSpentDataDecisions = 4096;

// One scan coded by arithmetic, from its header to its end: the library's decoding of each
// group of blocks goes between Prepare and Finish.
class JPEGArithmeticScan {
public:
    // The library has read the scan's header and begun its decoding; its source is
    // `position` bytes into what it was given.
    void Begin(const jpeg_decompress_struct& info, qint64 position);
    // The blocks the library is to decode the next group of blocks into, in place of the
    // picture's `blocks`: a decoding into the coefficients of a file of several scans that
    // writes values (rather than refines them) goes into blocks of this object's own, whose
    // values are then written into the picture's. The decoder then touches none of a
    // picture's blocks it leaves as they were, nor does the count.
    JBLOCKROW* Prepare(const jpeg_decompress_struct& info, JBLOCKROW* blocks);
    // The group of blocks is decoded, the source now `position` bytes in: the work it cost,
    // its bytes of data with it.
    qint64 Finish(const jpeg_decompress_struct& info, JBLOCKROW* blocks, qint64 position);
    // The scan's data is spent and the decoding went on beyond what that allows: the rest
    // of the scan is not to be decoded.
    bool Spent() const { return spent_; }

private:
    // The decisions decoding `block` of the scan's component `component` took, the natural
    // places of its coefficients in the band that are not zero `values`.
    qint64 decisions(const JCOEF* block, quint64 values, int component);

    int start_ = 0, end_ = 0, high_ = 0, low_ = 0;
    quint64 band_ = 0;    // the natural places of the scan's coefficients other than the first
    int firstInBand_ = 1; // the first of those in zigzag order
    int single_ = -1;     // the natural place of the band's one coefficient; -1 for more
    bool intoOwn_ = false;
    JDIMENSION groups_ = 0;                       // groups of blocks decoded in the scan
    std::array<int, MAX_COMPS_IN_SCAN> lastDC_{}; // each component's last first coefficient
    qint64 position_ = 0;
    qint64 decisions_ = 0;      // not yet charged as work
    qint64 spentDecisions_ = 0; // taken beyond the free ones since the data was spent
    bool spent_ = false;
    std::array<JBLOCK, D_MAX_BLOCKS_IN_MCU> own_{};
    std::array<JBLOCKROW, D_MAX_BLOCKS_IN_MCU> ownRows_{};
};

} // namespace fw
