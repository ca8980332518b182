#pragma once
// PICT files of version 2 made opcode by opcode: a frame, its header opcode, the opcodes
// given, then the end; and the opcodes the tests and benchmarks of its walk write.
#include <QByteArray>
#include <QSize>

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
