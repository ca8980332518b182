#pragma once
// TIFF files of the kinds users' scanners and programs write, made byte by byte: one
// uncompressed strip, little-endian, in any bit depth, photometric and sample count; and
// large photos of the four quadrants, turned as a camera stores them, a few kilobytes on
// disk, with directories crafted as a test needs.
#include "support/Quadrants.h"

#include <QByteArray>
#include <QSize>
#include <QtEndian>
#include <algorithm>
#include <utility>
#include <vector>

struct TiffKind {
    const char* name;
    int bits;        // per sample
    int samples;     // per pixel
    int photometric; // 1 grey, 2 RGB, 3 palette, 5 separated (CMYK)
};

// The TIFF kinds users meet: 8 and 16 bits, RGB, CMYK, palette, and odd depths.
inline const TiffKind kTiffKinds[] = {
    {"rgb8", 8, 3, 2},  {"rgb16", 16, 3, 2},     {"cmyk16", 16, 4, 5},
    {"cmyk8", 8, 4, 5}, {"palette16", 16, 1, 3}, {"palette8", 8, 1, 3},
    {"grey3", 3, 1, 1}, {"grey12", 12, 1, 1},    {"grey16", 16, 1, 1},
};

// A directory entry as written: a value of up to four bytes stands in the entry itself
// (a byte or a short in its first bytes), a longer one is an offset.
struct TiffEntry {
    quint16 tag, type;
    quint32 count, value;
};
enum TiffType : quint16 {
    kTiffByte = 1,
    kTiffAscii = 2,
    kTiffShort = 3,
    kTiffLong = 4,
    kTiffRational = 5,
    kTiffUndefined = 7
};

// A little-endian TIFF file of one directory, at offset 8, of these entries in their
// order, followed by `data`, which thus starts at tiffDataAt(entries.size()).
constexpr quint32 tiffDataAt(size_t entries) {
    return quint32(8 + 2 + entries * 12 + 4);
}
// Little-endian numbers and directories appended to a file's bytes.
inline void appendTiff16(QByteArray& file, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    file.append(b, 2);
}
inline void appendTiff32(QByteArray& file, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    file.append(b, 4);
}
// A directory of these entries in their order, whose next directory is at `next`.
inline void appendTiffDirectory(QByteArray& file, const std::vector<TiffEntry>& entries, quint32 next) {
    appendTiff16(file, quint16(entries.size()));
    for (const TiffEntry& e : entries) {
        appendTiff16(file, e.tag), appendTiff16(file, e.type), appendTiff32(file, e.count);
        if (e.type == kTiffByte && e.count == 1)
            file.append(char(e.value)).append(3, '\0');
        else if (e.type == kTiffShort && e.count == 1)
            appendTiff16(file, quint16(e.value)), appendTiff16(file, 0);
        else
            appendTiff32(file, e.value);
    }
    appendTiff32(file, next);
}
inline QByteArray tiffOfDirectory(const std::vector<TiffEntry>& entries, const QByteArray& data) {
    QByteArray file("II*\0", 4);
    appendTiff32(file, 8);
    appendTiffDirectory(file, entries, 0);
    return file + data;
}

inline QByteArray tiffFile(const TiffKind& kind, int width, int height) {
    const int rowBytes = (width * kind.samples * kind.bits + 7) / 8;
    QByteArray pixels(rowBytes * height, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char((i * 37) ^ (i >> 5));

    std::vector<TiffEntry> entries;
    QByteArray extra; // arrays too long for an entry, after the directory
    const int entryCount = kind.photometric == 3 ? 10 : 9; // the colour map's entry for a palette
    const quint32 extraAt = tiffDataAt(entryCount);
    const auto shortsAt = [&](const std::vector<quint16>& values) {
        const quint32 at = extraAt + quint32(extra.size());
        for (quint16 v : values) {
            char b[2];
            qToLittleEndian(v, b);
            extra.append(b, 2);
        }
        return at;
    };
    const quint32 bitsValue = kind.samples <= 2
                                  ? quint32(kind.bits)
                                  : shortsAt(std::vector<quint16>(size_t(kind.samples), quint16(kind.bits)));
    quint32 colourMap = 0;
    if (kind.photometric == 3) {
        std::vector<quint16> map;
        const int n = 1 << kind.bits;
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < n; ++i)
                map.push_back(quint16((i * (channel + 1) * 977) & 0xFFFF));
        colourMap = shortsAt(map);
    }
    const quint32 pixelsAt = extraAt + quint32(extra.size());
    entries.push_back({256, 4, 1, quint32(width)});
    entries.push_back({257, 4, 1, quint32(height)});
    entries.push_back({258, 3, quint32(kind.samples), bitsValue});
    entries.push_back({259, 3, 1, 1});
    entries.push_back({262, 3, 1, quint32(kind.photometric)});
    entries.push_back({273, 4, 1, pixelsAt});
    entries.push_back({277, 3, 1, quint32(kind.samples)});
    entries.push_back({278, 4, 1, quint32(height)});
    entries.push_back({279, 4, 1, quint32(pixels.size())});
    if (kind.photometric == 3) entries.push_back({320, 3, quint32(3 << kind.bits), colourMap});

    return tiffOfDirectory(entries, extra + pixels);
}

// The four quadrants of a photo of `upright` size, stored as a camera with that
// orientation tag stores them (0: no tag), RGB 8 bits, deflated one row a strip: the
// rows of each half share their strip's bytes, so tens of megapixels take a few
// kilobytes. The entries of `first` stand before the usual ones, those of `last` after
// them: a reader that keeps the first of a repeated tag sees `first`, one that keeps
// the last sees `last`.
inline QByteArray quadrantTiff(QSize upright, int orientation = 0, const std::vector<TiffEntry>& first = {},
                               const std::vector<TiffEntry>& last = {}) {
    // Where each of the stored picture's quadrants is in the upright one, by tag, on a
    // grid of two by two: whether column and row change places, then whether the column
    // and the row are mirrored.
    static constexpr bool kPlaces[9][3] = {{},        {},        {0, 1, 0}, {0, 1, 1}, {0, 0, 1},
                                           {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
    const bool* place = kPlaces[orientation >= 1 && orientation <= 8 ? orientation : 0];
    const auto uprightOf = [place](int x, int y) {
        const int column = place[0] ? y : x, row = place[0] ? x : y;
        return std::pair(place[1] ? 1 - column : column, place[2] ? 1 - row : row);
    };
    const QSize stored = orientation >= 5 ? upright.transposed() : upright;
    const int width = stored.width(), height = stored.height();
    QByteArray strips[2];
    for (int half = 0; half < 2; ++half) {
        QByteArray row;
        row.reserve(width * 3);
        for (int x = 0; x < width; ++x) {
            const auto [ux, uy] = uprightOf(x >= width / 2, half);
            const QRgb c = kQuadrants[uy][ux];
            row.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
        strips[half] = qCompress(row, 9).mid(4); // the zlib stream, without Qt's length
    }

    std::vector<TiffEntry> entries = first;
    const quint32 usual = orientation ? 10 : 9;
    const quint32 dataAt = tiffDataAt(first.size() + usual + last.size());
    const quint32 bitsAt = dataAt, offsetsAt = bitsAt + 6, countsAt = offsetsAt + 4 * height,
                  stripsAt = countsAt + 4 * height;
    // A single strip's offset and count stand in their entries: that of the lower half.
    const bool oneStrip = height == 1;
    entries.push_back({256, kTiffLong, 1, quint32(width)});
    entries.push_back({257, kTiffLong, 1, quint32(height)});
    entries.push_back({258, kTiffShort, 3, bitsAt});
    entries.push_back({259, kTiffShort, 1, 8}); // deflate
    entries.push_back({262, kTiffShort, 1, 2});
    entries.push_back(
        {273, kTiffLong, quint32(height), oneStrip ? stripsAt + quint32(strips[0].size()) : offsetsAt});
    if (orientation) entries.push_back({274, kTiffShort, 1, quint32(orientation)});
    entries.push_back({277, kTiffShort, 1, 3});
    entries.push_back({278, kTiffLong, 1, 1});
    entries.push_back({279, kTiffLong, quint32(height), oneStrip ? quint32(strips[1].size()) : countsAt});
    entries.insert(entries.end(), last.begin(), last.end());

    QByteArray data;
    const auto put32 = [&data](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    };
    data.append(QByteArray("\x08\0\x08\0\x08\0", 6)); // 8 bits a sample
    for (int y = 0; y < height; ++y)
        put32(y < height / 2 ? stripsAt : stripsAt + quint32(strips[0].size()));
    for (int y = 0; y < height; ++y)
        put32(quint32(strips[y >= height / 2].size()));
    return tiffOfDirectory(entries, data + strips[0] + strips[1]);
}

// A grey TIFF of `pages` directories chained one after the other, each a page of 64 x 64
// whose one uncompressed strip they all share; the directories after the first hold
// `later` entries where given (a damaged page, say). 150,000 pages take 18.9 MB.
inline QByteArray chainedPagesTiff(int pages, const std::vector<TiffEntry>& later = {}) {
    constexpr int kSide = 64;
    const quint32 pixelsAt = 8, firstAt = pixelsAt + kSide * kSide;
    const std::vector<TiffEntry> page = {
        {256, kTiffLong, 1, kSide}, {257, kTiffLong, 1, kSide}, {258, kTiffShort, 1, 8},
        {259, kTiffShort, 1, 1},    {262, kTiffShort, 1, 1},    {273, kTiffLong, 1, pixelsAt},
        {277, kTiffShort, 1, 1},    {278, kTiffLong, 1, kSide}, {279, kTiffLong, 1, kSide * kSide},
        {284, kTiffShort, 1, 1},
    };
    QByteArray file("II*\0", 4);
    appendTiff32(file, firstAt);
    for (int i = 0; i < kSide * kSide; ++i)
        file.append(char((i * 37) ^ (i >> 6)));
    for (int p = 0; p < pages; ++p) {
        const std::vector<TiffEntry>& entries = p > 0 && !later.empty() ? later : page;
        const quint32 next = quint32(file.size()) + 2 + 12 * quint32(entries.size()) + 4;
        appendTiffDirectory(file, entries, p + 1 < pages ? next : 0);
    }
    return file;
}

// A TIFF of one directory of these entries, each strip of `strips` naming the same `stream`
// (one strip: its offset and count in their entries). The entries' own values stand first,
// the strips' places after them, then the stream.
inline QByteArray sharedStreamTiff(std::vector<TiffEntry> entries, quint32 strips, const QByteArray& stream) {
    const quint32 placesAt = tiffDataAt(entries.size() + 2), countsAt = placesAt + 4 * strips,
                  streamAt = strips > 1 ? countsAt + 4 * strips : placesAt;
    entries.push_back({273, kTiffLong, strips, strips > 1 ? placesAt : streamAt});
    entries.push_back({279, kTiffLong, strips, strips > 1 ? countsAt : quint32(stream.size())});
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    QByteArray places;
    if (strips > 1) {
        for (quint32 i = 0; i < strips; ++i)
            appendTiff32(places, streamAt);
        for (quint32 i = 0; i < strips; ++i)
            appendTiff32(places, quint32(stream.size()));
    }
    return tiffOfDirectory(entries, places + stream);
}

// The compressions a padded stream is made in (TIFF's numbers).
enum TiffStreamCompression { kTiffLZW = 5, kTiffDeflate = 8, kTiffPackBits = 32773 };

// `row` coded as a strip of `compression` after `padding` bytes that make nothing: empty
// Deflate blocks (of the fixed Huffman code, ten bits each), LZW's clear codes (nine bits
// each), PackBits' no-op bytes.
// `payload` as zlib deflates it, `padding` bytes of empty Deflate blocks (of the fixed Huffman
// code, four in five bytes) after the stream's header.
inline QByteArray paddedZlib(const QByteArray& payload, qint64 padding) {
    const QByteArray zlib = qCompress(payload, 9).mid(4); // header, raw Deflate, Adler-32
    QByteArray stream = zlib.left(2);
    while (stream.size() - 2 < padding)
        stream.append(QByteArray("\x02\x08\x20\x80\x00", 5)); // four empty blocks
    return stream + zlib.mid(2);
}

inline QByteArray paddedStream(const QByteArray& row, TiffStreamCompression compression, qint64 padding) {
    QByteArray stream;
    if (compression == kTiffDeflate) return paddedZlib(row, padding);
    if (compression == kTiffPackBits) {
        stream = QByteArray(padding, char(0x80));
        for (qsizetype at = 0; at < row.size(); at += 128) {
            const QByteArray run = row.mid(at, 128);
            stream.append(char(run.size() - 1)).append(run);
        }
        return stream;
    }
    // LZW, codes of 9 bits, most significant first: a clear code before every 200 literals
    // keeps them at 9 bits.
    quint64 bits = 0;
    int held = 0;
    const auto code = [&](int value) {
        bits = bits << 9 | quint64(value);
        for (held += 9; held >= 8; held -= 8)
            stream.append(char(bits >> (held - 8)));
    };
    for (qint64 i = 0; i < padding * 8 / 9; ++i)
        code(256);
    for (qsizetype at = 0; at < row.size(); ++at) {
        if (at % 200 == 0) code(256);
        code(uchar(row[at]));
    }
    code(257);
    if (held > 0) stream.append(char(bits << (8 - held)));
    return stream;
}

// A grey TIFF of `size`, one row a strip, whose strips all name one stream: the row (a level
// across) coded after `padding` bytes that make nothing (paddedStream). A few hundred bytes
// besides the padding and the strips' places.
inline QByteArray paddedStreamTiff(QSize size, TiffStreamCompression compression, qint64 padding) {
    QByteArray row(size.width(), '\0');
    for (int x = 0; x < size.width(); ++x)
        row[x] = char(x * 255 / size.width());
    return sharedStreamTiff({{256, kTiffLong, 1, quint32(size.width())},
                             {257, kTiffLong, 1, quint32(size.height())},
                             {258, kTiffShort, 1, 8},
                             {259, kTiffShort, 1, quint32(compression)},
                             {262, kTiffShort, 1, 1},
                             {277, kTiffShort, 1, 1},
                             {278, kTiffLong, 1, 1}},
                            quint32(size.height()), paddedStream(row, compression, padding));
}

// A flat YCbCr TIFF of `size`, its chroma subsampled 2 x 2, deflated 16 rows a strip, whose
// strips all name one stream: 8000 x 8000 take 4.4 KB.
inline QByteArray flatYCbCrTiff(QSize size) {
    constexpr int kRows = 16;
    QByteArray blocks;
    for (int i = 0; i < (size.width() + 1) / 2 * kRows / 2; ++i)
        blocks.append(QByteArray("\x80\x80\x80\x80\x5A\xB4", 6)); // four lumas, then Cb and Cr
    return sharedStreamTiff({{256, kTiffLong, 1, quint32(size.width())},
                             {257, kTiffLong, 1, quint32(size.height())},
                             {258, kTiffShort, 1, 8},
                             {259, kTiffShort, 1, 8},
                             {262, kTiffShort, 1, 6},
                             {277, kTiffShort, 1, 3},
                             {278, kTiffLong, 1, kRows},
                             {530, kTiffShort, 2, 2 | 2 << 16}},
                            quint32((size.height() + kRows - 1) / kRows), qCompress(blocks, 9).mid(4));
}

// A TIFF of a few hundred bytes whose header claims `width` x `height` pixels of `samples`
// samples of `bits` (of `format`: 1 integers, 3 floating point), deflated with `predictor`,
// one row a strip, the strips' places beyond its end.
inline QByteArray claimingTiff(quint32 width, quint32 height, int samples, int bits, int format, int predictor) {
    QByteArray data;
    for (int s = 0; s < 3; ++s)
        appendTiff16(data, quint16(bits));
    for (int s = 0; s < 3; ++s)
        appendTiff16(data, quint16(format));
    data.append(QByteArray(64, '\x5A'));
    const quint32 dataAt = tiffDataAt(12);
    return tiffOfDirectory({{256, kTiffLong, 1, width},
                            {257, kTiffLong, 1, height},
                            {258, kTiffShort, quint32(samples), samples == 1 ? quint32(bits) : dataAt},
                            {259, kTiffShort, 1, 8},
                            {262, kTiffShort, 1, samples == 1 ? 1u : 2u},
                            {273, kTiffLong, height, 1u << 30},
                            {277, kTiffShort, 1, quint32(samples)},
                            {278, kTiffLong, 1, 1},
                            {279, kTiffLong, height, (1u << 30) + 8},
                            {284, kTiffShort, 1, 1},
                            {317, kTiffShort, 1, quint32(predictor)},
                            {339, kTiffShort, quint32(samples), samples == 1 ? quint32(format) : dataAt + 6}},
                           data);
}
