#pragma once
// What decoding a JPEG asks of a core, known from its frame's header and from each scan's
// header before the scan's data: each scan goes over every block of its components, what
// ever data it holds (a scan of a few bytes may code a whole picture, or nothing, which the
// library decodes as zeros), and a file of several scans is then made into pixels once.
#include <QtGlobal>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace fw {

// The work of one scan, in blocks: each block of its components once, as the library goes
// over them (a scan of several components in whole groups of blocks). A block of a scan
// coded by arithmetic counts once more for each coefficient the scan codes: the library
// may decode each of them from no data at all, each at a cost (a scan of a file cut short
// and closed decodes as long as a photo's); Huffman coding reads a bit at least for each,
// so what it costs beyond is paid by the file's own length. Each restart costs as much as
// a few blocks. `components` are the scan's, its band of coefficients `start` to `end`.
qint64 JPEGScanWork(const jpeg_decompress_struct& info, int count, jpeg_component_info* const* components,
                    int start, int end, unsigned restartInterval);
// The blocks of all the frame's components: what making the pixels of a file of several
// scans goes over once they are read.
qint64 JPEGPictureBlocks(const jpeg_decompress_struct& info);

// What the scans after the first ask, read from the source's current place (where the
// first scan's data begins, once the library has read the header) to the end marker:
// each scan's header read, its data and every other marker segment skipped, as the
// library's marker reader finds them. The walk stops once `work` would go beyond
// `bound` or the scans beyond `maxScans`: the file is refused then whatever follows.
struct JPEGScans {
    qint64 work = 0; // of the later scans, not of the first
    int count = 0;   // the later scans
};
JPEGScans WalkJPEGScans(j_decompress_ptr info, qint64 bound, int maxScans);

} // namespace fw
