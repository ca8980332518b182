#pragma once
// The JPEG streams of a TIFF directory compressed as JPEG (compression 7), found where
// libtiff finds them (TIFFDirectory.h) and charged as JPEG files are (EmbeddedJPEGs.h), before
// anything decodes them.
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"

#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

// Where a strip's or tile's stream lies in the file, as libtiff tells it.
struct TIFFStreamPlace {
    quint64 offset = 0, byteCount = 0;
};

// What of a directory tells where its JPEG streams are, as libtiff read it.
struct TIFFJPEGLayout {
    QByteArray tables;   // JPEGTables: the quantisation and Huffman tables the streams share
    quint32 streams = 0; // its strips or tiles
    // The place of the stream of that number (below `streams`); nothing where libtiff
    // cannot tell it.
    std::function<std::optional<TIFFStreamPlace>(quint32)> place;
};

// The most bytes a directory's JPEGTables may hold: every table a JPEG may define takes
// under 3 KB, and what they leave defined is read again before each stream.
constexpr qint64 kMaxTIFFJPEGTables = 64 * 1024;

// What libtiff's codec reads before each stream: the JPEGTables' stream without its end marker,
// or a start marker alone where there are none; its quantisation and Huffman tables each given
// once, as the last definition of each leaves them (libjpeg keeps no other), in one segment of
// each kind after its other segments, where it is plainly a run of such segments. Nothing where
// the tables are more than kMaxTIFFJPEGTables or no JPEG stream.
std::optional<QByteArray> TIFFJPEGHead(const QByteArray& tables);

// A stream as libtiff's codec reads it: `head` (TIFFJPEGHead), then the strip's bytes at `place`
// in `file` after its own start marker (to the end of the file at most), read from the file as
// they are asked for, never held whole. Nil where the strip does not start as a JPEG stream does.
// `file` and `head` must outlive it.
std::unique_ptr<QIODevice> OpenTIFFJPEGStream(QIODevice& file, const QByteArray& head, const TIFFStreamPlace& place);

// Charges each strip's or tile's stream, read from its offset for its byte count (to the
// end of the file at most), its header read after the JPEGTables' stream as libtiff's codec
// reads it, until the charge's verdict is other than Charged.
// A stream that does not start as a JPEG stream does, tables of more than
// kMaxTIFFJPEGTables or of no JPEG stream, and streams that together hold more bytes than
// the file (laid over each other, each decoded again) refuse the file.
void ChargeTIFFJPEGStreams(QIODevice& device, const TIFFJPEGLayout& layout, EmbeddedJPEGs& charge);

} // namespace fw
