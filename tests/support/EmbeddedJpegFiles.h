#pragma once
// Files that carry JPEG streams inside another format, made byte by byte: a grey TIFF
// compressed as JPEG (compression 7) whose strips or tiles are the streams given, its
// tables kept apart in JPEGTables where given; a PICT whose compressed QuickTime opcodes draw the JPEG
// tiles given, as QuickTime and the image library's writer lay them out.
#include "support/JpegWriter.h"
#include "support/TiffFixtures.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// A grey picture written by libjpeg, coded by Huffman or by arithmetic, sequential or in
// libjpeg's progressive scans.
inline QByteArray greyJpeg(const QImage& picture, bool arithmetic = false, bool progressive = false) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    JpegWriter writer;
    jpeg_compress_struct& info = writer.info;
    info.image_width = JDIMENSION(grey.width());
    info.image_height = JDIMENSION(grey.height());
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.arith_code = arithmetic;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(grey.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    return writer.Finish();
}

// The file with `padding` zero bytes at the end of each scan's data: the zeros an
// arithmetic coder leaves out there, which its decoder reads past the data as the same.
inline QByteArray paddedScans(const QByteArray& jpeg, int padding) {
    QByteArray padded = jpeg;
    const QByteArray zeros(padding, '\0');
    // Before each scan's header but the first's, and before the end marker; from the last.
    padded.insert(padded.lastIndexOf("\xFF\xD9"), zeros);
    for (qsizetype at = padded.lastIndexOf("\xFF\xDA"); at > padded.indexOf("\xFF\xDA");
         at = padded.lastIndexOf("\xFF\xDA", at - 1))
        padded.insert(at, zeros);
    return padded;
}

// A JPEG stream's tables apart from it, as a TIFF keeps them in JPEGTables: a stream of its
// quantisation and Huffman tables alone, and the stream without them.
inline std::pair<QByteArray, QByteArray> tablesApart(const QByteArray& jpeg) {
    QByteArray tables("\xFF\xD8", 2), stream("\xFF\xD8", 2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at + 1]) != 0xDA) {
        const qsizetype length = 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
        const quint8 marker = quint8(jpeg[at + 1]);
        (marker == 0xDB || marker == 0xC4 ? tables : stream) += jpeg.mid(at, length);
        at += length;
    }
    return {tables + QByteArray("\xFF\xD9", 2), stream + jpeg.mid(at)};
}

// A grey TIFF of `size` whose strips or tiles are `pieces` (one each, in order), after the
// JPEGTables stream `tables` where it is not empty; `layout` holds the entries that tell how
// the picture is cut, `offsetsTag` and `countsTag` name those of the pieces' places.
inline QByteArray jpegPiecesTiff(QSize size, const std::vector<TiffEntry>& layout, quint16 offsetsTag,
                                 quint16 countsTag, const std::vector<QByteArray>& pieces,
                                 const QByteArray& tables) {
    std::vector<TiffEntry> entries = {
        {256, kTiffLong, 1, quint32(size.width())},
        {257, kTiffLong, 1, quint32(size.height())},
        {258, kTiffShort, 1, 8},
        {259, kTiffShort, 1, 7}, // JPEG
        {262, kTiffShort, 1, 1}, // grey, black at 0
        {277, kTiffShort, 1, 1},
    };
    entries.insert(entries.end(), layout.begin(), layout.end());
    const size_t count = entries.size() + 2 + (tables.isEmpty() ? 0 : 1);
    const quint32 dataAt = tiffDataAt(count);
    QByteArray data;
    const bool one = pieces.size() == 1;
    // Arrays of several pieces' offsets and counts first, then the tables, then the pieces.
    const quint32 offsetsAt = dataAt, countsAt = offsetsAt + (one ? 0 : 4 * quint32(pieces.size()));
    const quint32 tablesAt = countsAt + (one ? 0 : 4 * quint32(pieces.size()));
    quint32 pieceAt = tablesAt + quint32(tables.size());
    std::vector<quint32> offsets;
    for (const QByteArray& piece : pieces) {
        offsets.push_back(pieceAt);
        pieceAt += quint32(piece.size());
    }
    if (!one) {
        for (quint32 offset : offsets)
            appendTiff32(data, offset);
        for (const QByteArray& piece : pieces)
            appendTiff32(data, quint32(piece.size()));
    }
    data += tables;
    for (const QByteArray& piece : pieces)
        data += piece;
    entries.push_back({offsetsTag, kTiffLong, quint32(pieces.size()), one ? offsets[0] : offsetsAt});
    entries.push_back(
        {countsTag, kTiffLong, quint32(pieces.size()), one ? quint32(pieces[0].size()) : countsAt});
    if (!tables.isEmpty()) entries.push_back({347, kTiffUndefined, quint32(tables.size()), tablesAt});
    std::sort(entries.begin(), entries.end(),
              [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    return tiffOfDirectory(entries, data);
}

// A grey TIFF of `size`, `rowsPerStrip` rows a strip, whose strips are `strips`.
inline QByteArray jpegStripTiff(QSize size, int rowsPerStrip, const std::vector<QByteArray>& strips,
                                const QByteArray& tables = {}) {
    return jpegPiecesTiff(size, {{278, kTiffLong, 1, quint32(rowsPerStrip)}}, 273, 279, strips, tables);
}

// A grey TIFF of `size` in tiles of `side` x `side`, row by row, whose tiles are `tiles`.
inline QByteArray jpegTileTiff(QSize size, int side, const std::vector<QByteArray>& tiles,
                               const QByteArray& tables = {}) {
    return jpegPiecesTiff(size, {{322, kTiffLong, 1, quint32(side)}, {323, kTiffLong, 1, quint32(side)}}, 324,
                          325, tiles, tables);
}

// The TIFF (little-endian, of one directory) with its Compression entry written anew as
// `type` and `count`, its values `values`: in the entry where they fit, after the file
// otherwise. libtiff reads JPEG's 7 given once for each sample, as two SHORTs [7, 7], or as
// a LONG8, an eight-byte number, as it reads a plain SHORT.
inline QByteArray withCompressionEntry(QByteArray tiff, quint16 type, quint32 count,
                                       const QByteArray& values) {
    const quint32 directory = qFromLittleEndian<quint32>(tiff.constData() + 4);
    const int entries = qFromLittleEndian<quint16>(tiff.constData() + directory);
    for (int i = 0; i < entries; ++i) {
        char* entry = tiff.data() + directory + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(entry) != 259) continue;
        qToLittleEndian<quint16>(type, entry + 2);
        qToLittleEndian<quint32>(count, entry + 4);
        if (values.size() <= 4) {
            std::memcpy(entry + 8, values.leftJustified(4, '\0').constData(), 4);
        } else {
            qToLittleEndian<quint32>(quint32(tiff.size()), entry + 8);
            tiff += values;
        }
    }
    return tiff;
}
constexpr quint16 kTiffLong8 = 16;

// A PICT (version 2) whose frame is `frame` and which draws each of `tiles`, a JPEG stream,
// by a compressed QuickTime opcode at the frame's corner, then ends; where `clip` is given,
// its clip region opcode first says that size, which the image library then draws on.
inline QByteArray jpegTilePict(QSize frame, const std::vector<QByteArray>& tiles, QSize clip = {}) {
    QByteArray b(512, '\0');
    const auto be16 = [&b](quint32 v) { b.append(char(v >> 8)).append(char(v)); };
    const auto be32 = [&](quint32 v) { be16(v >> 16), be16(v & 0xFFFF); };
    be16(0); // the picture's length, unused
    be16(0), be16(0), be16(quint32(frame.height())), be16(quint32(frame.width()));
    be16(0x0011), be16(0x02FF);                   // version 2
    be16(0x0C00), b.append(QByteArray(24, '\0')); // its header
    if (!clip.isEmpty())
        be16(0x0001), be16(10), be16(0), be16(0), be16(quint32(clip.height())), be16(quint32(clip.width()));
    for (const QByteArray& tile : tiles) {
        be16(0x8200);
        be32(quint32(tile.size()) + 154);
        // The opcode's own header: its version and matrix (the image library reads what
        // stands 24 bytes in as the place of the tile: here its corner), then the rest of
        // QuickTime's description, read past.
        be16(0);
        for (quint32 v : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
            be32(v);
        b.append(QByteArray(154 - 2 - 36, '\0'));
        b.append(tile);
        if (b.size() % 2) b.append('\0'); // opcodes stand at even places
    }
    be16(0x00FF);
    return b;
}
