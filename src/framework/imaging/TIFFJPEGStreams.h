#pragma once
// The JPEG streams of a TIFF directory compressed as JPEG (compression 7), found where
// libtiff's JPEG codec finds them and charged as JPEG files are (EmbeddedJPEGs.h), before
// anything decodes them.
#include "framework/imaging/EmbeddedJPEGs.h"

#include <QIODevice>
#include <QtGlobal>

namespace fw {

// A directory entry's array as stored: its type, its count, and the four bytes of its
// value field, which hold the values where they fit and their offset otherwise.
struct TIFFArray {
    quint16 type = 0;
    quint32 count = 0; // 0: the directory has no such entry
    uchar field[4] = {};
};

// What of a directory tells where its JPEG streams are.
struct TIFFJPEGLayout {
    bool little = false;
    // Strips and tiles: libtiff keeps either pair in one place; each stream found in
    // either is charged.
    TIFFArray stripOffsets, stripByteCounts, tileOffsets, tileByteCounts;
    TIFFArray tables; // JPEGTables: the quantisation and Huffman tables the streams share
};

// The most bytes a directory's JPEGTables may hold: every table a JPEG may define takes
// under 3 KB, and they are read again before each stream.
constexpr qint64 kMaxTIFFJPEGTables = 64 * 1024;

// Charges each strip's or tile's stream, read from its offset for its byte count (to the
// end of the file where the directory gives none), its header read after the JPEGTables'
// stream as libtiff's codec reads it, until the charge's verdict is other than Charged.
// A stream that does not start as a JPEG stream does, tables of more than
// kMaxTIFFJPEGTables or of no JPEG stream, and streams that together hold more bytes than
// the file (laid over each other, each decoded again) refuse the file.
void ChargeTIFFJPEGStreams(QIODevice& device, const TIFFJPEGLayout& layout, EmbeddedJPEGs& charge);

} // namespace fw
