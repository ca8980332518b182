#pragma once
// A PICT's opcodes walked before the image library draws them, as its PICT reader walks
// them (QuickDraw's opcodes of version 1 and 2, their lengths as Inside Macintosh tells
// them, where the library reads them alike): what it will draw, and on what. The canvas it
// draws on is the frame, but that a clip region (opcode 0x0001 of a rectangle) makes it the
// region's size and fills it anew; each picture of pixels (opcodes 0x0090 to 0x009B) is
// drawn from a tile of its bounds, and each JPEG tile (QuickTime's compressed opcode 0x8200)
// enlarged to fit the canvas. An opcode whose length the library reads otherwise, or that
// the walk cannot tell, refuses the file, as does a canvas, a tile of pixels or a JPEG tile
// beyond the frame: the library never draws on more than the frame, nor far from what the
// walk saw.
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"

#include <QIODevice>
#include <QSize>
#include <vector>

namespace fw {

struct PICTWalk {
    const char* refused = nullptr; // why the file is refused; null when it is not
    qint64 opcodes = 0;
    qint64 canvasPixels = 0; // filled: the frame's, then each clip region's
    qint64 tilePixels = 0;   // of the pictures of pixels, their tiles
    // The JPEG tiles in the order they are drawn: each stream's size, as its header tells
    // it, all of them charged as JPEG files are.
    std::vector<QSize> jpegTiles;
    EmbeddedJPEGs jpeg;
};

// Walks the opcodes of the PICT on `device` (its 512 first bytes its creator's, then its
// length and `frame`, as the header told it) to its end opcode or the end of the file.
// Stops, refused, once what it asks goes beyond `maxWork` blocks (PICTWork.h).
PICTWalk WalkPICT(QIODevice& device, QSize frame, qint64 maxWork);

// The size the library draws a JPEG tile of `tile` at on `canvas`: enlarged, its proportions
// kept, to fit the larger of the two on each side, as its PICT reader transforms a tile.
QSize PICTDrawnSize(QSize tile, QSize canvas);

} // namespace fw
