#pragma once
// A TIFF's first directory as libtiff reads it, through the file's own device: what the
// image library, which decodes TIFFs with libtiff, finds there, whatever form the tags take
// (a value given once for each sample, an eight-byte number, a tag given twice). libtiff's
// reading is bounded (no single allocation beyond kMaxTIFFAllocation) and says nothing: its
// warnings and errors stay with the handle.
#include "framework/imaging/EmbeddedJPEGs.h"

#include <QIODevice>
#include <QSize>
#include <optional>

namespace fw {

// The most libtiff may allocate at once while it reads a directory: its strips' places, a
// colour map of 16 bits, a profile, a text. A tag of more (a layered picture's own data,
// say) is left unread, as if absent; one the directory cannot go without refuses it.
constexpr qint64 kMaxTIFFAllocation = 16 << 20;

struct TIFFDirectory {
    QSize size;          // as stored
    int orientation = 1; // 1 upright to 8, as TIFF numbers them
    int compression = 1; // 1 none, 5 LZW, 7 JPEG, 8 deflate...
    int photometric = 0; // 1 grey, 2 RGB, 3 palette, 5 CMYK...
    int bitsPerSample = 1;
    int samplesPerPixel = 1; // the extra samples (alpha and others) included
    int sampleFormat = 1;    // 1 unsigned integers, 2 signed, 3 IEEE floating point
    int predictor = 1;       // 1 none, 2 horizontal differences, 3 floating point
    // Compressed as JPEG (7): its strips' or tiles' streams charged (TIFFJPEGStreams.h).
    EmbeddedJPEGs jpeg;
};

// The first directory of the TIFF on `device`; nothing where libtiff refuses it or the
// picture has no pixels.
std::optional<TIFFDirectory> ReadTIFFDirectory(QIODevice& device);

} // namespace fw
