#pragma once
// What decoding a JPEG asks of a core, known from its frame's header and from each scan's
// header before the scan's data: each scan goes over every block of its components, what
// ever data it holds (a scan of a few bytes may code a whole picture, or nothing, which the
// library decodes as zeros), and a file of several scans is then made into pixels once. A
// scan coded by arithmetic asks besides what decoding its data takes, which the reading
// counts as it decodes (JPEGArithmeticWork.h) and its header tells from its data's length.
#include <QtGlobal>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace fw {

// A restart marker, RST0 to RST7: part of a scan's data, which goes on after it.
constexpr bool IsJPEGRestartMarker(int code) {
    return code >= JPEG_RST0 && code <= JPEG_RST0 + 7;
}

// The coefficients Ss..Se of each block a scan codes, and the bit Ah of a refinement (0 for
// a first scan), as its header tells them.
struct JPEGScanBand {
    int Ss = 0, Se = DCTSIZE2 - 1, Ah = 0;
};

// The work of one scan before its data, in blocks: each block of its components once, as
// the library goes over them (a scan of several components in whole groups of blocks), and
// each restart as much as a few blocks. A scan refining the AC coefficients of a progressive
// file goes over its band in every block whatever its data, before any of it is decoded
// (where no coefficient is to be refined, arithmetic decoding looks for the last one not zero
// from Se down, Huffman decoding goes over the band to add each correction bit): each block
// is charged its band's coefficients besides. Huffman coding reads a bit at least for each
// coefficient it decodes, so what its data costs beyond is paid by the file's own length.
// `components` are the scan's.
qint64 JPEGScanWork(const jpeg_decompress_struct& info, int count, jpeg_component_info* const* components,
                    const JPEGScanBand& band, unsigned restartInterval);
// What decoding the data of a scan coded by arithmetic is expected to ask beyond going over
// its `blocks`, from its length: a decision for each block at least (its DC, or an EOB), and
// the decisions real photos' data takes for each byte, with the byte's own reading.
qint64 JPEGArithmeticDataWork(qint64 blocks, qint64 dataBytes);
// The blocks of all the frame's components: what making the pixels of a file of several
// scans goes over once they are read.
qint64 JPEGPictureBlocks(const jpeg_decompress_struct& info);

// What the scans after the first ask, read from the source's current place (where the
// first scan's data begins, once the library has read the header) to the end marker:
// each scan's header read, its data and every other marker segment skipped, as the
// library's marker reader finds them; for a file coded by arithmetic, what each scan's
// data asks, the first's with them. The walk stops once `work` goes beyond `bound`, or at
// the header of a scan beyond `maxScans` later ones (0: at the end of the first scan's
// data): the file is refused then whatever follows.
struct JPEGScans {
    qint64 work = 0; // of the later scans and of the data of all those walked
    int count = 0;   // the later scans
};
JPEGScans WalkJPEGScans(j_decompress_ptr info, qint64 bound, int maxScans);

} // namespace fw
