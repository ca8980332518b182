#pragma once
// PICT files of version 2 made opcode by opcode: a frame, its header opcode, the opcodes
// given, then the end; and the opcodes the tests and benchmarks of its walk write.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <algorithm>

// A big-endian word and long, as a PICT stores its numbers.
inline QByteArray pictWord(int v) {
    return QByteArray(1, char(v >> 8)) + char(v);
}
inline QByteArray pictLong(quint32 v) {
    return pictWord(int(v >> 16)) + pictWord(int(v & 0xFFFF));
}

// A clip region opcode of a rectangle of that size at the corner.
inline QByteArray pictClipRegion(QSize size) {
    return pictWord(0x0001) + pictWord(10) + pictWord(0) + pictWord(0) + pictWord(size.height()) +
           pictWord(size.width());
}

// A PICT whose frame is `frame`, drawing `opcodes` (each opcode's word and its data).
inline QByteArray pictOf(QSize frame, const QByteArray& opcodes) {
    QByteArray b(512, '\0'); // its creator's
    b += pictWord(0) + pictWord(0) + pictWord(0) + pictWord(frame.height()) + pictWord(frame.width());
    b += QByteArray("\x00\x11\x02\xFF\x0C\x00", 6) + QByteArray(24, '\0'); // version 2, its header
    b += opcodes;
    if (b.size() % 2) b.append('\0'); // opcodes stand at even places
    return b + pictWord(0x00FF);
}

// A DirectBitsRect opcode (0x009A) of pixels of 32 bits, 3 components, packed (type 4), at
// the corner, its pixmap's row bytes word `rowWord`, followed by `rows`, its rows as they
// are stored.
inline QByteArray pictDirectBits(QSize size, int rowWord, const QByteArray& rows) {
    const QByteArray rectangle = pictWord(0) + pictWord(0) + pictWord(size.height()) + pictWord(size.width());
    QByteArray b = pictWord(0x009A) + pictLong(0xFF) + pictWord(rowWord) + rectangle;
    b += pictWord(0) + pictWord(4) + pictLong(0) + pictLong(0x00480000) +
         pictLong(0x00480000); // version, pack
    b += pictWord(16) + pictWord(32) + pictWord(3) + pictWord(8) + pictLong(0) + pictLong(0) + pictLong(0);
    return b + rectangle + rectangle + pictWord(0) + rows; // source, destination, mode
}

// The rows of a picture of pixels of one grey, each its columns times 3 bytes (a plane of
// each component) packed in runs of 128, its packed length told in two bytes past 200
// bytes, in one otherwise, as the image library reads direct pixels.
inline QByteArray pictGreyRows(QSize size, char grey = '\x80') {
    const int bytes = size.width() * 3;
    QByteArray row;
    for (int left = bytes; left > 0; left -= 128) {
        const int run = std::min(left, 128);
        row.append(char(run == 1 ? 0 : 257 - run)).append(grey);
    }
    const QByteArray count = bytes > 200 ? pictWord(int(row.size())) : QByteArray(1, char(row.size()));
    return (count + row).repeated(size.height());
}

// A PICT of version 2 whose frame is `frame` and whose first picture of pixels, a decoy of
// 64 x 64 whose pixmap claims 7 row bytes, is followed by the end opcode where 7 bytes a
// row end it; the image library, which reads rows of direct pixels as their columns times
// 3 bytes packed, reads through it into the pictures `hidden` (each its size, of one grey),
// then ends.
inline QByteArray pictHidingPixels(QSize frame, const QList<QSize>& hidden) {
    QByteArray opcodes = pictDirectBits({64, 64}, 0x8007, {});
    // Where the decoy's rows start in the file, after the creator's 512 bytes and the
    // PICT's own 40 (its length, frame, version and header opcode).
    const qsizetype rowsAt = 512 + 40 + opcodes.size();
    // Read as 7 bytes a row: the end opcode next, at an even place.
    const qsizetype end = (rowsAt + 7 * 64 + 1) / 2 * 2 - rowsAt;
    // Read as the library reads them: 63 rows of 6 bytes, then one that holds the end
    // opcode and goes on to an even place, where the hidden pictures begin.
    QByteArray rows;
    for (int y = 0; y < 63; ++y)
        rows += QByteArray("\x06\x00\x01\x00\x01\x00\x01", 7);
    const qsizetype last = rows.size() + 1;
    QByteArray data = QByteArray(end - last, '\0') + pictWord(0x00FF);
    if ((rowsAt + last + data.size()) % 2) data.append('\0');
    rows += char(data.size()) + data;
    opcodes += rows;
    for (const QSize& size : hidden)
        opcodes += pictDirectBits(size, 0x8000 | (4 * size.width() & 0x3FFF), pictGreyRows(size));
    return pictOf(frame, opcodes);
}
