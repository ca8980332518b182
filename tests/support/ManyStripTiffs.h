#pragma once
// TIFFs of very many small strips or streams, or of a tile far larger than the picture, whose
// cost is in their strips rather than their pixels: valid files of noise one row a strip, as `tiffcp -r 1` writes them with libtiff; a
// crafted one whose strips all name the same row; grey ones of codecs that deflate what they
// make (PixarLog, LERC) whose strips all name one stream of empty Deflate blocks; JPEG tiles of 16 x 16 behind tables of 289
// bytes or of 64 KB of the same tables over again.
#include "support/EmbeddedJpegFiles.h"
#include "support/LibjpegTools.h"
#include "support/PngFiles.h"
#include "support/SampleTiffs.h"
#include "support/TiffFixtures.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <algorithm>
#include <tiffio.h>
#include <vector>

// The order a TIFF's strips are stored in the file: as their rows come, last to first, or in
// no order.
enum class StripOrder { Ascending, Descending, Shuffled };

// Writes at `path` a TIFF of `size` of noise, `samples` samples of 8 bits a pixel (1 grey, 3
// RGB), `rowsPerStrip` rows a strip, in `compression`, as libtiff writes it (tiffcp -c ... -r 1
// for one row a strip), its strips stored in `order`; the same noise whatever the strips and
// their order, tagged with `orientation`. False when libtiff could not write it.
inline bool writeNoiseStripsTiff(const QString& path, QSize size, int samples, int compression,
                                 int rowsPerStrip = 1, StripOrder order = StripOrder::Ascending,
                                 int orientation = ORIENTATION_TOPLEFT) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif) return false;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(size.width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(size.height())) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples)) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                           uint16_t(samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(compression)) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip)) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    const size_t rowBytes = size_t(size.width()) * size_t(samples);
    const int strips = (size.height() + rowsPerStrip - 1) / rowsPerStrip;
    // libtiff stores each strip after those written before it.
    std::vector<int> written(static_cast<size_t>(strips));
    for (int s = 0; s < strips; ++s)
        written[size_t(s)] = order == StripOrder::Descending ? strips - 1 - s : s;
    quint32 shuffle = 31;
    if (order == StripOrder::Shuffled)
        for (size_t i = written.size(); i > 1; --i) {
            shuffle = shuffle * 1664525 + 1013904223;
            std::swap(written[i - 1], written[size_t(shuffle % i)]);
        }
    std::vector<uchar> strip;
    for (int s : written) {
        if (!ok) break;
        const int top = s * rowsPerStrip, rows = std::min(rowsPerStrip, size.height() - top);
        strip.resize(rowBytes * size_t(rows));
        for (int r = 0; r < rows; ++r) {
            quint32 seed = 103 + quint32(top + r) * 2654435761u; // each row's own noise
            for (size_t x = 0; x < rowBytes; ++x) {
                seed = seed * 1664525 + 1013904223;
                strip[size_t(r) * rowBytes + x] = uchar(seed >> 24);
            }
        }
        ok = TIFFWriteEncodedStrip(tif, uint32_t(s), strip.data(), tmsize_t(strip.size())) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// A grey TIFF of `size`, uncompressed, one row a strip, whose strips all name the same row of
// noise: 100 x 1,048,576 take some 8.4 MB, the strips' places.
inline QByteArray sharedRowTiff(QSize size) {
    QByteArray row(size.width(), '\0');
    quint32 seed = 7;
    for (char& sample : row) {
        seed = seed * 1664525 + 1013904223;
        sample = char(seed >> 24);
    }
    return sharedStreamTiff({{256, kTiffLong, 1, quint32(size.width())},
                             {257, kTiffLong, 1, quint32(size.height())},
                             {258, kTiffShort, 1, 8},
                             {259, kTiffShort, 1, 1},
                             {262, kTiffShort, 1, 1},
                             {277, kTiffShort, 1, 1},
                             {278, kTiffLong, 1, 1}},
                            quint32(size.height()), row);
}

// A grey TIFF of `size` of samples of `bits` (32: floating point) in `compression` (PixarLog, or
// LERC deflated inside), one row a strip, whose strips all name one zlib stream: `padding`
// bytes of empty Deflate blocks, then what libtiff's codec deflates for a row (PixarLog's
// 16-bit samples, LERC's blob). 20,000 rows naming 1 MB take some 1.2 MB. Empty when libtiff
// could not encode the row.
inline QByteArray paddedCodecTiff(int compression, int bits, QSize size, qint64 padding) {
    SampleTiff kind;
    kind.size = {size.width(), 1};
    kind.bits = bits;
    kind.sampleFormat = bits == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT;
    kind.compression = compression;
    kind.samples = 1;
    kind.photometric = PHOTOMETRIC_MINISBLACK;
    kind.rowsPerStrip = 1;
    kind.lercInside = LERC_ADD_COMPRESSION_DEFLATE;
    const QByteArray strip = encodedStrip(kind);
    if (strip.isEmpty()) return {};
    QByteArray sized(4, '\0');
    qToBigEndian(quint32(kind.size.width() * 8 + 4096), sized.data()); // qUncompress's hint of its size
    const QByteArray made = qUncompress(sized + strip);
    if (made.isEmpty()) return {};
    std::vector<TiffEntry> entries = {{256, kTiffLong, 1, quint32(kind.size.width())},
                                      {257, kTiffLong, 1, quint32(size.height())},
                                      {258, kTiffShort, 1, quint32(kind.bits)},
                                      {259, kTiffShort, 1, quint32(kind.compression)},
                                      {262, kTiffShort, 1, PHOTOMETRIC_MINISBLACK},
                                      {277, kTiffShort, 1, 1},
                                      {278, kTiffLong, 1, 1},
                                      {339, kTiffShort, 1, quint32(kind.sampleFormat)}};
    // LERC's version and what its blob is packed in, as two SHORTs, which libtiff reads as LONGs.
    if (kind.compression == COMPRESSION_LERC)
        entries.push_back({TIFFTAG_LERC_PARAMETERS, kTiffShort, 2, LERC_VERSION_2_4 | LERC_ADD_COMPRESSION_DEFLATE << 16});
    return sharedStreamTiff(entries, quint32(size.height()), paddedZlib(made, padding));
}

// An RGB TIFF of 1 x 1 whose one tile of `side` x `side` is deflated zeros: libtiff inflates it
// whole (16384 x 16384: 805 MB from 783 KB).
inline QByteArray oneLargeTileTiff(quint32 side) {
    const QByteArray tile = deflatedWithZeros({}, qint64(side) * side * 3);
    const quint32 dataAt = tiffDataAt(11);
    return tiffOfDirectory({{256, kTiffLong, 1, 1},
                            {257, kTiffLong, 1, 1},
                            {258, kTiffShort, 3, dataAt},
                            {259, kTiffShort, 1, 8},
                            {262, kTiffShort, 1, 2},
                            {277, kTiffShort, 1, 3},
                            {284, kTiffShort, 1, 1},
                            {322, kTiffLong, 1, side},
                            {323, kTiffLong, 1, side},
                            {324, kTiffLong, 1, dataAt + 6},
                            {325, kTiffLong, 1, quint32(tile.size())}},
                           QByteArray("\x08\0\x08\0\x08\0", 6) + tile);
}

// A grey TIFF of `size` compressed as JPEG in tiles of 16 x 16, each its own stream of grain,
// its tables apart in JPEGTables: libjpeg's own (289 bytes), or, `tablesBytes` given, those
// tables defined over and over in one stream of that many bytes at most.
inline QByteArray jpegTilesTiff(QSize size, qsizetype tablesBytes = 0) {
    auto [tables, tile] = tablesApart(greyJpeg(grainyPicture(16, 16)));
    if (tablesBytes > 0) {
        const QByteArray definitions = tables.mid(2, tables.size() - 4); // between SOI and EOI
        QByteArray repeated = tables.left(2);
        while (repeated.size() + definitions.size() + 2 <= tablesBytes)
            repeated += definitions;
        tables = repeated + tables.right(2);
    }
    const qint64 tiles = qint64((size.width() + 15) / 16) * ((size.height() + 15) / 16);
    return jpegTileTiff(size, 16, std::vector<QByteArray>(size_t(tiles), tile), tables);
}
