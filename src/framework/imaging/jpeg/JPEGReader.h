#pragma once
// JPEG photos decoded row by row with libjpeg rather than by Qt's reader, which cannot be
// stopped: work nobody waits for any more stops at the next row instead of decoding the
// rest of a large photo on a core the photo now shown needs.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <array>
#include <functional>

class QIODevice;

namespace fw {

// The most components a frame may have, as the library reads them.
constexpr int kMaxJPEGComponents = 10;

// What a JPEG's header tells the library will hold to decode it, read by the library
// itself from the device's current position, without decoding anything.
struct JPEGHeader {
    QSize size; // as stored; empty when the bytes are no JPEG the library reads
    int components = 0;
    // How many samples of each component stand for a group of the picture's pixels across
    // and down (1 to 4 each): the library sizes its buffers by them.
    struct Sampling {
        int h = 0, v = 0;
        bool operator==(const Sampling&) const = default;
    };
    std::array<Sampling, kMaxJPEGComponents> sampling{};
    // A progressive file, or one whose components come in scans of their own: held whole
    // by the library as coefficients at full size, whatever the reduction.
    bool multiScan = false;
    // Its data coded by arithmetic rather than by Huffman tables.
    bool arithmetic = false;
    // The orientation (1 to 8) of its first EXIF segment; 0 for none.
    int orientation = 0;
    // What decoding it asks, in blocks (see JPEGWork.h): its first scan's and, for a file of
    // several scans, every later scan's and the making of its pixels; for a file coded by
    // arithmetic, what its data's length tells its decoding will take. Counted up to just
    // beyond kMaxJPEGWork.
    qint64 work = 0;
    int scans = 0; // counted up to kMaxJPEGScans + 1
    // Its ICC colour profile, gathered from its APP2 segments before its first scan, whole
    // and sound; empty for none (see ColourProfile.h). A CMYK file's is rendered through as
    // it decodes.
    QByteArray profile;
    bool operator==(const JPEGHeader&) const = default;
};
// Nothing else of its marker segments is held: the first EXIF segment is read, within its
// 64 KB, for the orientation, the segments of its colour profile within kMaxProfileBytes,
// every other segment skipped (seeked over where the device allows). The data of a file of
// one scan coded by Huffman is not read; that of a file of several, or coded by
// arithmetic, is gone through to the end for the header and the length of each scan.
JPEGHeader ReadJPEGHeader(QIODevice& device);

// What the library holds of its own while it decodes a file of `header` at 1/`divisor`
// (1, 2, 4 or 8), as it sizes its buffers: its tables, the rows it works on and, for a
// file of several scans, the coefficients.
qint64 JPEGLibraryBytes(const JPEGHeader& header, int divisor);
// Of that, the whole picture's coefficients a file of several scans holds (128 bytes for
// each block of 8 x 8 of each component at its sampling); 0 for a file of one scan,
// decoded as it is read.
qint64 JPEGCoefficientBytes(const JPEGHeader& header);

// Whether this build decodes JPEGs coded by arithmetic, their decoding counted (it needs
// libjpeg-turbo 2.1 and its private jpegint.h); where not, such files are refused.
extern const bool kJPEGArithmeticCounted;

// The most scans a file may have. Encoders write up to a few dozen.
constexpr int kMaxJPEGScans = 200;
// The most work a file may ask, in blocks (JPEGWork.h), and its decoding take: a scan
// costs its blocks whatever data it holds, and a scan coded by arithmetic the decisions
// its decoder takes, many from few bytes, so a file of a few hundred bytes could hold a
// core as long as a huge photo. A camera's photo of 200 megapixels in one scan asks 4.7
// million (4:2:0) to 9.4 million (4:4:4); a progressive photo of 100 megapixels in
// libjpeg's scans 19 million (4:2:0) to 33 million (4:4:4), in a script of 35 scans
// refining every coefficient three times 45 million (4:2:0: such a photo opens up to some
// 89 megapixels); a grainy photo of 24 megapixels coded by arithmetic 14 million (4:2:0,
// progressive) to 16 million (4:4:4 in one scan), its decoding 18 to 19 million. At this
// many the dearest files of a few KB (scans of 8000 x 8000 coded by arithmetic whose
// values vanish in their shift, each block decoded from no data, and data trained on noise
// then cut) hold a core 0.8 to 1.0 times as long as adding a progressive photo of 100
// megapixels takes, measured on a machine whose every core was busy (bench_reader_bounds,
// bench_jpeg_work); on an idle machine, where the photo's adding, bound by memory, goes
// faster, 1.76 to 1.95 times was measured at 48 million, some 1.5 to 1.7 times at this
// many. A file asking more is too large to be opened, as one beyond the memory budget; one
// whose decoding takes more is refused as it decodes.
constexpr qint64 kMaxJPEGWork = 40'000'000;

// The picture in `device` from its current position as stored (not turned by its
// orientation tag), its sides divided by `divisor` (1, 2, 4 or 8) as libjpeg reduces while
// it decodes, the library's own memory capped at JPEGLibraryBytes(charged, divisor).
// Coded data that is corrupt or missing shows as the library recovers it (grey or smeared
// blocks), as viewers show it; where the data of a file coded by Huffman ends early, what
// follows is not decoded but filled as the library fills it. A null image when the bytes are no JPEG the
// library reads or it fails on them, when their header is not `charged` (what was charged
// for), when the library would go beyond its cap, when the file has more than
// kMaxJPEGScans scans or its decoding asks more than kMaxJPEGWork (its scans, and what
// decoding those coded by arithmetic takes, counted as it goes), or when `stop` says so.
// A scan coded by arithmetic is decoded whole, past the end of its data from zeros as the
// library decodes it, each of its decoder's decisions counted (JPEGArithmeticWork.h); where
// this build cannot count them, such a file is refused.
// A CMYK file comes rendered in sRGB through its profile where it carries a CMYK one, its
// inks read as Adobe inverts them where its Adobe segment says so; without, as Qt's reader
// shows it.
// Given `rows`, the rows are handed to it as they are decoded, from the top (a CMYK file's
// rendered), none of them held beyond it: the image returned, on success, is of one row.
// Given `told`, the components are read as a container of JPEG streams (a TIFF) tells them
// rather than as the stream's markers do; a stream of another number of components is refused.
using JPEGRows = std::function<void(int y, const QRgb* row)>;
struct JPEGComponents;
QImage ReadJPEG(QIODevice& device, int divisor, const JPEGHeader& charged, bool (*stop)(),
                const JPEGRows& rows = {}, const JPEGComponents* told = nullptr);

// How a container tells its streams' components, as its own tags say (a TIFF's photometric):
// the colour space they are coded in (libjpeg's J_COLOR_SPACE: YCbCr, RGB, grey, or CMYK, its
// inks as they are, never inverted), and the CMYK profile those inks render through.
struct JPEGComponents {
    int colourSpace = 0;
    QByteArray inksProfile;
};

// For tests: called on the decoding thread once the last row is read, while the library
// still holds all it allocated, with the library's decompression state (a
// jpeg_decompress_struct), the work the decoding was charged, and for a file coded by
// arithmetic the decisions its decoder was counted to take. Nil for none.
struct JPEGDecoded {
    const void* decompression = nullptr;
    qint64 work = 0;
    qint64 decisions = 0;
};
using JPEGDecodedObserver = void (*)(const JPEGDecoded& decoded);
void SetJPEGDecodedObserver(JPEGDecodedObserver observer);

// For the check of the counting against the library's own count: called on the decoding
// thread as each scan coded by arithmetic ends its decoding, however the reading ends
// (shown, stopped, refused or failed), with the decisions its decoder was counted to take
// in it. Nil for none.
using JPEGScanCountedObserver = void (*)(qint64 decisions);
void SetJPEGScanCountedObserver(JPEGScanCountedObserver observer);

} // namespace fw
