#pragma once
// The strips or tiles of a TIFF's first directory, where libtiff places them in the file, walked
// before anything is decoded: what reading them takes (each read as often as the directory
// names it, its bytes within the file), and those no sound encoder writes refused. A strip of
// Deflate, LZW, PackBits, PixarLog or LERC data holding more bytes than its rows could take at
// that compression's worst (stored blocks or a fixed Huffman code, codes of 12 bits for single
// bytes, literals of one byte, PixarLog's 16 bits a sample deflated, LERC's raw blob deflated),
// with a margin for the stream's own header, would make libtiff spend on data that makes
// nothing (empty Deflate blocks, clear codes, PackBits' no-op bytes).
#include <QtGlobal>

typedef struct tiff TIFF;

namespace fw {

// The most strips or tiles a directory's walk goes through: a photo of 150 megapixels in strips
// of one row has some 15,000, in tiles of 16 x 16 some 600,000. A directory naming more is
// charged as though its strips held more than any bound allows.
constexpr qint64 kMaxTIFFStrips = 1 << 20;

// The margin a strip's stream may take beyond its rows' worth: a zlib or xz stream's header
// and check, a clear and an end code, the end of a last partial block.
constexpr qint64 kTIFFStreamMargin = 1024;

struct TIFFStrips {
    qint64 count = 0;          // strips or tiles, of every plane
    qint64 decodedBytes = 0;   // what they decode to, each whole (a tile's with its margins)
    qint64 codedBytes = 0;     // what libtiff reads of the file for them, each as often as named
    qint64 largestDecoded = 0; // libtiff decodes one at a time
    qint64 largestCoded = 0;   // and holds its coded bytes while it decodes it
    // Strips stored neither first to last nor last to first (read in the order they lie in
    // the file, a window at a time, rather than each by a read of its own: ReadTIFF).
    bool inNoOrder = false;
    const char* refused = nullptr; // why the file is refused, when it is
    bool operator==(const TIFFStrips&) const = default;
};

// Walks the strips or tiles of `tif`'s directory, compressed by `compression`, in a file of
// `fileBytes`; saturating sums (SaturatingArithmetic.h). A strip whose place libtiff cannot
// tell, one starting beyond the file's end, or one holding more than its compression's
// worst allows refuses the file.
TIFFStrips WalkTIFFStrips(TIFF* tif, qint64 fileBytes, int compression);

} // namespace fw
