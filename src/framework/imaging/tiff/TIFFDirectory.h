#pragma once
// A TIFF's first directory as libtiff reads it, through the file's own device (TIFFFile.h):
// what the program's reading of its pixels (TIFFReader.h), or the image library's, finds there,
// whatever form the tags take (a value given once for each sample, an eight-byte number, a tag
// given twice). libtiff's reading is bounded (no single allocation beyond kMaxTIFFAllocation)
// and says nothing; an error it reports refuses the file.
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"
#include "framework/imaging/tiff/TIFFStrips.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <optional>

namespace fw {

// The most libtiff may allocate at once while it reads a directory: its strips' places, a
// colour map of 16 bits, a profile, a text. A tag of more (a layered picture's own data,
// say) is left unread, as if absent; one the directory cannot go without refuses it.
constexpr qint64 kMaxTIFFAllocation = 16 << 20;

// What the directory tells of its pixels, as libtiff reads it (its defaults where a tag is
// missing): what its reading is set up by, and checked against as it begins.
struct TIFFForm {
    QSize size;          // as stored
    int orientation = 1; // 1 upright to 8, as TIFF numbers them
    int compression = 1; // 1 none, 5 LZW, 7 JPEG, 8 deflate...
    int photometric = 0; // 1 grey, 2 RGB, 3 palette, 5 CMYK, 6 YCbCr...
    int bitsPerSample = 1;
    int samplesPerPixel = 1; // the extra samples (alpha and others) included
    int sampleFormat = 1;    // 1 unsigned integers, 2 signed, 3 IEEE floating point
    int predictor = 1;       // 1 none, 2 horizontal differences, 3 floating point
    int planarConfig = 1;    // 1 each pixel's samples together, 2 each sample in a plane of its own
    QSize tile;              // empty for a picture in strips
    int rowsPerStrip = 0;    // of a picture in strips, no more than its height
    int extraSamples = 0;
    int firstExtra = 0;           // what the first extra sample is (0 unspecified, 1 associated alpha...)
    int inkSet = 1;               // 1 CMYK
    QSize subsampling = {1, 1};   // of YCbCr's chroma, across and down
    QByteArray profile;           // its ICC profile (tag 34675), within kMaxProfileBytes; empty for none
    bool operator==(const TIFFForm&) const = default;
};

struct TIFFDirectory : TIFFForm {
    TIFFStrips strips; // where they are and what reading them takes
    // Compressed as JPEG (7): its strips' or tiles' streams charged (TIFFJPEGStreams.h), and
    // the bytes of the tables each is given before its own (TIFFJPEGHead).
    EmbeddedJPEGs jpeg;
    qint64 jpegHeadBytes = 0;
};

// What the directory libtiff has read on `tif` tells of its pixels; nothing where the picture
// has no pixels or a side beyond what a picture may have.
std::optional<TIFFForm> ReadTIFFForm(TIFF* tif);

// The first directory of the TIFF on `device`, its strips walked and, compressed as JPEG, its
// streams charged; nothing where libtiff refuses it or the picture has no pixels.
std::optional<TIFFDirectory> ReadTIFFDirectory(QIODevice& device);

} // namespace fw
