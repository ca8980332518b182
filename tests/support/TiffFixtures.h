#pragma once
// TIFF files of the kinds users' scanners and programs write, made byte by byte: one
// uncompressed strip, little-endian, in any bit depth, photometric and sample count.
#include <QByteArray>
#include <QtEndian>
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

inline QByteArray tiffFile(const TiffKind& kind, int width, int height) {
    const int rowBytes = (width * kind.samples * kind.bits + 7) / 8;
    QByteArray pixels(rowBytes * height, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char((i * 37) ^ (i >> 5));

    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    std::vector<Entry> entries;
    QByteArray extra; // arrays too long for an entry, after the directory
    const int entryCount = kind.photometric == 3 ? 10 : 9; // the colour map's entry for a palette
    const quint32 directoryAt = 8, extraAt = directoryAt + 2 + entryCount * 12 + 4;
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

    QByteArray file("II*\0", 4);
    const auto put32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    const auto put16 = [&file](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        file.append(b, 2);
    };
    put32(directoryAt);
    put16(quint16(entries.size()));
    for (const Entry& e : entries) {
        put16(e.tag), put16(e.type), put32(e.count);
        if (e.type == 3 && e.count == 1)
            put16(quint16(e.value)), put16(0);
        else
            put32(e.value);
    }
    put32(0);
    file.append(extra);
    file.append(pixels);
    return file;
}
