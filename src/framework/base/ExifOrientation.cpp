/*
 * Walks the directories of a TIFF record by hand to find the orientation, and maps that number to
 * a Qt transformation. Positions are checked against the record's size before anything is read
 * there, and a result of 0 maps to no turn.
 */
#include "framework/base/ExifOrientation.h"

#include <QtEndian>

namespace fw {

int ExifOrientation(const QByteArray& tiff) {
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.constData());
    const qint64 size = tiff.size();
    if (size < 8) return 0;
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM")) return 0;
    const auto read16 = [&](qint64 at) {
        return little ? qFromLittleEndian<quint16>(bytes + at) : qFromBigEndian<quint16>(bytes + at);
    };
    const auto read32 = [&](qint64 at) {
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    };
    if (read16(2) != 42) return 0;
    // The directories in their chain, followed only forward, ten at most (a record has
    // five), the first tag found telling.
    constexpr int kMaxDirectories = 10;
    // 64-bit positions keep sums with 32-bit offsets from wrapping. The first directory cannot
    // start inside the 8-byte header.
    qint64 reached = 8, directory = read32(4);
    for (int d = 0; d < kMaxDirectories && directory >= reached && directory + 2 <= size; ++d) {
        const int entries = read16(directory);
        for (int i = 0; i < entries; ++i) {
            // An entry takes 12 bytes: tag at 0, type at 2, count at 4, value at 8.
            const qint64 entry = directory + 2 + 12 * qint64(i);
            if (entry + 12 > size) return 0;
            if (read16(entry) != 0x0112) continue;
            constexpr quint16 kShort = 3;
            if (read16(entry + 2) != kShort || read32(entry + 4) != 1) return 0;
            const int orientation = read16(entry + 8);
            return orientation >= 1 && orientation <= 8 ? orientation : 0;
        }
        const qint64 end = directory + 2 + 12 * qint64(entries);
        if (end + 4 > size) return 0;
        // The next directory must start behind this one, so the chain cannot loop: one entry in a
        // directory at 8 ends at 22, its link at 26.
        reached = end + 4;
        directory = read32(end);
        if (directory == 0) return 0;
    }
    return 0;
}

// Values 5 to 8 include a quarter turn, so width and height change places.
QImageIOHandler::Transformations TransformationOf(int orientation) {
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

} // namespace fw
