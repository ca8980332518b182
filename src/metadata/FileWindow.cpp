/*
 * Serves byte ranges from one buffered stretch of the file, refilled when a request reaches
 * outside it.
 */
#include "metadata/FileWindow.h"

QByteArray FileWindow::bytes(qint64 position, qint64 count) {
    if (position < 0 || position >= length_ || count <= 0) return {};
    count = qMin(count, length_ - position);
    // With bytes 0 to 16383 buffered, 10 bytes at 16380 end at 16390, so the buffer is refilled
    // from 16380.
    if (position < start_ || position + count > start_ + data_.size()) {
        stream_.SetPosition(position);
        data_ = stream_.Read(qMax(count, kChunk));
        start_ = position;
    }
    return data_.mid(position - start_, count);
}

quint16 FileWindow::uint16(qint64 position) {
    const QByteArray b = bytes(position, 2).leftJustified(2, '\0');
    return quint16(quint8(b[0]) << 8 | quint8(b[1]));
}
