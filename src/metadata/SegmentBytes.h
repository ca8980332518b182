#pragma once
// Bounded reads from the bytes of one segment held in memory. A read that reaches past
// the end gives the bytes that are there (numbers are filled up with zero bytes), so no
// offset found in a file can lead a read outside it or make it allocate more than it holds.
#include <QByteArray>
#include <cstring>

class SegmentBytes {
public:
    explicit SegmentBytes(const QByteArray& data, bool littleEndian = false)
        : data_(data), littleEndian_(littleEndian) {}

    qint64 size() const { return data_.size(); }
    bool littleEndian() const { return littleEndian_; }
    bool holds(qint64 position, qint64 count) const {
        return position >= 0 && count >= 0 && position <= size() && count <= size() - position;
    }

    quint8 byte(qint64 position) const { return holds(position, 1) ? quint8(data_[position]) : 0; }
    quint16 uint16(qint64 position) const { return quint16(number(position, 2)); }
    quint32 uint32(qint64 position) const { return quint32(number(position, 4)); }

    // Up to `count` bytes from `position`: fewer (or none) when the data ends before.
    QByteArray bytes(qint64 position, qint64 count) const {
        if (position < 0 || position >= size() || count <= 0) return {};
        return data_.mid(position, qMin(count, size() - position));
    }

private:
    quint64 number(qint64 position, int width) const {
        unsigned char raw[4] = {0, 0, 0, 0};
        if (position >= 0 && position < size())
            std::memcpy(raw, data_.constData() + position, size_t(qMin<qint64>(width, size() - position)));
        quint64 v = 0;
        for (int i = 0; i < width; ++i) {
            const int shift = littleEndian_ ? 8 * i : 8 * (width - 1 - i);
            v |= quint64(raw[i]) << shift;
        }
        return v;
    }

    const QByteArray& data_;
    bool littleEndian_;
};
