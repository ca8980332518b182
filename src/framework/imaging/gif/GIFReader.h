#pragma once
// GIF photos read by giflib, its first frame only, line by line: a GIF opens as Qt's reader
// showed its first frame, on its logical screen. Its frame's lines are decoded down to the
// screen's last row and no further, and none past its pixels: once its last line is made
// nothing more of its codes is decoded, however many follow. The screen is held as the
// picture, charged as one. Work nobody waits for any more stops at the next line.
#include <QImage>
#include <QRect>
#include <QSize>

class QIODevice;

namespace fw {

// What a GIF's header tells, read by giflib from the device's current position up to its
// first frame's descriptor and colours, without decoding any of its pixels.
struct GIFHeader {
    // The logical screen the picture opens at; where the file gives a side of 0, the
    // frame's reach on that side. Empty when the bytes are no GIF giflib reads, or hold no
    // frame.
    QSize size;
    // The first frame's place on the screen, which it may overhang: what lies outside the
    // screen is not shown.
    QRect frame;
    bool interlaced = false;
    // RGB32, or ARGB32 where the frame has a transparent colour, as Qt's reader made it.
    QImage::Format format = QImage::Format_Invalid;
    // The bytes read before the frame's data: the screen, its colours, the extensions
    // before the frame (their data blocks of any size), its descriptor and colours.
    qint64 dataAt = 0;
    bool operator==(const GIFHeader&) const = default;
};
GIFHeader ReadGIFHeader(QIODevice& device);

// The frame's pixels decoding it goes through: its lines, the width of each, down to the
// screen's last row (for an interlaced frame, down to the frame's last row, which its last
// pass reaches); 0 for a frame beside the screen.
qint64 GIFDecodedPixels(const GIFHeader& header);

// The most bytes of data the frame's decoding reads (ReadGIF): what its decoded pixels could
// take as any sound encoder codes them, each a code of 12 bits in data blocks of one byte,
// and a margin.
qint64 GIFMostData(const GIFHeader& header);

// What giflib and the reading hold beside the picture: giflib's state and tables, its
// colours, a line of the frame and a piece of the file.
qint64 GIFLibraryBytes(const GIFHeader& header);

// The picture in `device` from its current position, as Qt's reader showed the first frame:
// the screen filled where the frame leaves it (in the frame's transparent colour, or else in
// the background colour of the global colours), the frame drawn on it in its colours, an
// index beyond them white and transparent. An interlaced frame's lines are copied down over
// the rows its later passes fill, as they come. A frame whose data is damaged or cut short
// shows the lines decoded before it. A null image when the bytes are no GIF giflib reads,
// when its header is not `charged`, when the frame's data goes on past what the lines made
// so far could take (GIFMostData: clear codes, each of which empties giflib's table of
// codes, make nothing), or when `stop` says so between lines or reads.
QImage ReadGIF(QIODevice& device, const GIFHeader& charged, bool (*stop)());

} // namespace fw
