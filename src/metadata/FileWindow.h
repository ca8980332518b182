#pragma once
// The part of a file that the segment walk is looking at, read through the framework's
// binary stream in chunks, so a whole header costs one or two reads however it is cut
// into segments. Every read is bounded by the file's length.
#include "framework/base/Streams.h"

#include <QByteArray>

class FileWindow {
public:
    explicit FileWindow(fw::BinaryStream& stream) : stream_(stream), length_(stream.Length()) {}

    qint64 length() const { return length_; }
    // Up to `count` bytes at `position`: fewer (or none) where the file ends before.
    QByteArray bytes(qint64 position, qint64 count);
    // A big-endian number of two bytes; the bytes beyond the end of the file count as 0.
    quint16 uint16(qint64 position);

private:
    static constexpr qint64 kChunk = 16 * 1024; // holds the whole header of most photos

    fw::BinaryStream& stream_;
    qint64 length_;
    qint64 start_ = 0;
    QByteArray data_;
};
