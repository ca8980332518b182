#pragma once
// Damaged copies of a JPEG, as cards, transfers and editors leave them and every viewer
// still shows them: cut short (closed with an end marker or not), the last byte of data
// missing, a restart marker swapped, dropped, zeroed or doubled, a byte of data flipped
// or zeroed, bytes between two segments, a sequential file's scan telling a band.
#include <QByteArray>
#include <QList>
#include <QString>

struct DamagedJpeg {
    QString damage;
    QByteArray bytes;
};

// Where the first scan's data begins.
inline qsizetype jpegDataStart(const QByteArray& jpeg) {
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    return scan < 0 ? -1 : scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
}

// A byte of data at about `fraction` of the way through the file's data, neither a
// marker's nor next to one.
inline qsizetype jpegDataByte(const QByteArray& jpeg, double fraction) {
    const qsizetype start = jpegDataStart(jpeg);
    qsizetype at = start + qsizetype((jpeg.size() - 2 - start) * fraction);
    while (at + 1 < jpeg.size() &&
           (uchar(jpeg[at - 1]) == 0xFF || uchar(jpeg[at]) == 0xFF || uchar(jpeg[at + 1]) == 0xFF))
        ++at;
    return at;
}

// The place of the `n`th restart marker (from 0); -1 when there are fewer.
inline qsizetype jpegRestartMarker(const QByteArray& jpeg, int n) {
    for (qsizetype at = jpegDataStart(jpeg); at >= 0 && at + 1 < jpeg.size(); ++at) {
        if (uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) >= 0xD0 && uchar(jpeg[at + 1]) <= 0xD7 && n-- == 0)
            return at;
    }
    return -1;
}

// Where the frame's segment begins.
inline qsizetype jpegFrame(const QByteArray& jpeg) {
    for (qsizetype at = 2; at + 3 < jpeg.size();
         at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]))) {
        const uchar code = uchar(jpeg[at + 1]);
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) return at;
    }
    return -1;
}

// Each damage done to `jpeg` (restart markers' only where it has them).
inline QList<DamagedJpeg> damagedCopies(const QByteArray& jpeg) {
    QList<DamagedJpeg> copies;
    const qsizetype cut = jpegDataByte(jpeg, 0.6);
    copies.append({"cut short and closed", jpeg.left(cut) + "\xFF\xD9"});
    copies.append({"cut short", jpeg.left(cut)});
    copies.append({"the last byte of data missing", jpeg.left(jpeg.size() - 3) + "\xFF\xD9"});
    QByteArray flipped = jpeg, zeroed = jpeg;
    const qsizetype byte = jpegDataByte(jpeg, 0.3);
    flipped[byte] = char(uchar(flipped[byte]) ^ 0x5A);
    if (uchar(flipped[byte]) == 0xFF) flipped[byte] = char(0x7E);
    zeroed[byte] = 0;
    copies.append({"a byte of data flipped", flipped});
    copies.append({"a byte of data zeroed", zeroed});
    // Before the frame's segment, after the quantisation tables.
    copies.append({"bytes between segments", QByteArray(jpeg).insert(jpegFrame(jpeg), "\x12\x34\x56")});
    // A sequential file's first scan telling a band and a precision of its own, which the
    // library takes for the whole block (and warns of).
    const uchar frame = uchar(jpeg[jpegFrame(jpeg) + 1]);
    if (frame == 0xC0 || frame == 0xC1 || frame == 0xC9) {
        QByteArray band = jpeg;
        const qsizetype scan = band.indexOf("\xFF\xDA"), start = scan + 5 + 2 * uchar(band[scan + 4]);
        band[start] = char(5), band[start + 1] = char(0xFF), band[start + 2] = char(0x0F);
        copies.append({"a band told in a sequential scan", band});
    }
    const qsizetype second = jpegRestartMarker(jpeg, 1), third = jpegRestartMarker(jpeg, 2);
    if (third > 0) {
        QByteArray swapped = jpeg;
        std::swap(swapped[second + 1], swapped[third + 1]);
        copies.append({"two restart markers swapped", swapped});
        copies.append({"a restart marker dropped", QByteArray(jpeg).remove(second, 2)});
        copies.append({"a restart marker zeroed", QByteArray(jpeg).replace(second, 2, QByteArray(2, '\0'))});
        copies.append({"a restart marker doubled", QByteArray(jpeg).insert(second, jpeg.mid(second, 2))});
    }
    return copies;
}
