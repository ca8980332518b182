#pragma once
// Bytes that compress badly and differ from seed to seed: files whose versions are told
// apart byte by byte.
#include <QByteArray>
#include <QRandomGenerator>

inline QByteArray noise(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.generate() & 0xff);
    return bytes;
}
