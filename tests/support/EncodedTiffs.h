#pragma once
// A picture written as a TIFF by libtiff in any of the encodings raw converters, editors and
// scanners write: grey (black or white is zero), RGB, palette, CMYK or YCbCr, of 8 or 16 bits
// a sample, with or without alpha, each pixel's samples together or in planes, in strips or
// tiles, uncompressed, LZW, Deflate, PackBits or JPEG, with or without the predictor; grey of a
// bit a pixel, as scanners and fax programs write it (CCITT's Group 3 and 4 too).
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRgba64>
#include <QSize>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <tiffio.h>
#include <vector>

struct TiffEncoding {
    explicit TiffEncoding(const char* name = "") : name(name) {}
    const char* name;
    int bits = 8;
    int photometric = PHOTOMETRIC_RGB;
    int compression = COMPRESSION_NONE;
    int predictor = PREDICTOR_NONE;
    int planar = PLANARCONFIG_CONTIG;
    QSize tile;              // empty: in strips
    int rowsPerStrip = 16;
    int alpha = -1;          // the alpha's meaning (EXTRASAMPLE_...); none below 0
    QSize subsampling{1, 1}; // of YCbCr's chroma
    int jpegQuality = 95;
    int orientation = 1;
    QByteArray profile;
    bool bigEndian = false; // its numbers' bytes, the most significant first
    bool bigTiff = false;   // BigTIFF: its offsets and counts of 8 bytes
};

namespace encoded_tiffs {

inline int colourSamples(int photometric) {
    return photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_YCBCR ? 3
           : photometric == PHOTOMETRIC_SEPARATED                            ? 4
                                                                             : 1;
}

// A palette's colour for index i: a cube of 6 x 6 x 6 levels, then greys.
inline QRgb paletteColour(int i) {
    if (i < 216) return qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    const int grey = (i - 216) * 255 / 39;
    return qRgb(grey, grey, grey);
}

inline int nearestPaletteIndex(QRgb c) {
    const auto level = [](int v) { return (v + 25) / 51; };
    return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
}

// Sample `s` of a pixel of 16-bit colour `c` (and alpha `a`), as the encoding stores it, in 16 bits.
inline quint16 sampleOf(const TiffEncoding& e, QRgba64 c, int s) {
    const int colours = colourSamples(e.photometric);
    if (s >= colours) return c.alpha();
    const auto premultiplied = [&](quint16 v) {
        return e.alpha == EXTRASAMPLE_ASSOCALPHA ? quint16((quint32(v) * c.alpha() + 32767) / 65535) : v;
    };
    switch (e.photometric) {
    case PHOTOMETRIC_MINISBLACK:
        return premultiplied(quint16((c.red() + c.green() + c.blue()) / 3));
    case PHOTOMETRIC_MINISWHITE:
        return quint16(65535 - (c.red() + c.green() + c.blue()) / 3);
    case PHOTOMETRIC_SEPARATED:
        return s == 3 ? quint16(65535 - std::max({c.red(), c.green(), c.blue()}) / 2)
                      : quint16(65535 - (s == 0 ? c.red() : s == 1 ? c.green() : c.blue()) / 2);
    default:
        return premultiplied(s == 0 ? c.red() : s == 1 ? c.green() : c.blue());
    }
}

inline void put(std::vector<uchar>& to, size_t at, int bits, quint16 v) {
    if (bits == 16)
        reinterpret_cast<quint16*>(to.data())[at] = v;
    else
        to[at] = uchar((v + 128) / 257);
}

// YCbCr of 8 bits, as JFIF codes it, with ReferenceBlackWhite 0 255 128 255 128 255.
inline void ycbcrOf(QRgb c, int& y, int& cb, int& cr) {
    const double r = qRed(c), g = qGreen(c), b = qBlue(c);
    y = std::clamp(int(0.299 * r + 0.587 * g + 0.114 * b + 0.5), 0, 255);
    cb = std::clamp(int(-0.168736 * r - 0.331264 * g + 0.5 * b + 128.5), 0, 255);
    cr = std::clamp(int(0.5 * r - 0.418688 * g - 0.081312 * b + 128.5), 0, 255);
}

// The samples of the rows [top, top + rows) and columns [left, left + width) of `picture` (of
// 64-bit pixels), of
// plane `plane` (-1: every sample together), as libtiff takes a strip or tile of them; rows or
// columns beyond the picture repeat its last.
inline std::vector<uchar> segment(const QImage& picture, const TiffEncoding& e, int samples, int left, int top,
                                  int width, int rows, int plane) {
    const auto pixel = [&](int x, int y) { // `picture` is of 64-bit pixels
        return reinterpret_cast<const QRgba64*>(picture.constScanLine(std::min(y, picture.height() - 1)))
            [std::min(x, picture.width() - 1)];
    };
    if (e.photometric == PHOTOMETRIC_YCBCR && e.compression != COMPRESSION_JPEG) {
        // Blocks of h x v luma samples, each followed by the block's chroma, averaged.
        const int h = e.subsampling.width(), v = e.subsampling.height();
        std::vector<uchar> bytes;
        for (int by = 0; by < rows; by += v)
            for (int bx = 0; bx < width; bx += h) {
                int cbSum = 0, crSum = 0;
                for (int j = 0; j < v; ++j)
                    for (int i = 0; i < h; ++i) {
                        int y, cb, cr;
                        ycbcrOf(pixel(left + bx + i, top + by + j).toArgb32(), y, cb, cr);
                        bytes.push_back(uchar(y));
                        cbSum += cb, crSum += cr;
                    }
                bytes.push_back(uchar((cbSum + h * v / 2) / (h * v)));
                bytes.push_back(uchar((crSum + h * v / 2) / (h * v)));
            }
        return bytes;
    }
    if (e.bits == 1) { // grey of a bit a pixel, each row from a byte of its own, the bit set at its half
        const size_t rowBytes = size_t(width + 7) / 8;
        std::vector<uchar> bytes(rowBytes * size_t(rows));
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                if (sampleOf(e, pixel(left + x, top + y), 0) >= 32768)
                    bytes[size_t(y) * rowBytes + size_t(x) / 8] |= uchar(0x80 >> (x % 8));
        return bytes;
    }
    const int per = plane < 0 ? samples : 1, bytesPerSample = e.bits / 8;
    std::vector<uchar> bytes(size_t(width) * rows * per * bytesPerSample);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgba64 c = pixel(left + x, top + y);
            const size_t at = (size_t(y) * width + x) * per;
            if (e.photometric == PHOTOMETRIC_PALETTE) {
                const int index = nearestPaletteIndex(c.toArgb32());
                put(bytes, at, e.bits, quint16(e.bits == 16 ? index : index * 257));
                continue;
            }
            for (int s = 0; s < per; ++s)
                put(bytes, at + s, e.bits, sampleOf(e, c, plane < 0 ? s : plane));
        }
    return bytes;
}

} // namespace encoded_tiffs

// The TIFF of `picture` (any format; its alpha kept where the encoding has one) in encoding
// `e`; empty when libtiff could not write it.
inline QByteArray encodedTiff(const QImage& picture, const TiffEncoding& e) {
    using namespace encoded_tiffs;
    QTemporaryDir temp;
    const QByteArray path = (temp.path() + "/encoded.tif").toLocal8Bit();
    const std::string mode = std::string("w") + (e.bigEndian ? "b" : "") + (e.bigTiff ? "8" : "");
    TIFF* tif = TIFFOpen(path.constData(), mode.c_str());
    if (!tif) return {};
    const int samples = colourSamples(e.photometric) + (e.alpha >= 0 ? 1 : 0);
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(picture.height())) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(e.bits)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples)) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(e.photometric)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(e.planar)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(e.compression)) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(e.orientation));
    if (ok && e.predictor != PREDICTOR_NONE) ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(e.predictor));
    if (ok && e.alpha >= 0) {
        const uint16_t meaning = uint16_t(e.alpha);
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &meaning);
    }
    if (ok && e.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> red(size_t(1) << e.bits), green(red.size()), blue(red.size());
        for (size_t i = 0; i < 256 && i < red.size(); ++i) {
            const QRgb c = paletteColour(int(i));
            red[i] = uint16_t(qRed(c) * 257), green[i] = uint16_t(qGreen(c) * 257), blue[i] = uint16_t(qBlue(c) * 257);
        }
        ok = TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (ok && e.photometric == PHOTOMETRIC_YCBCR) {
        float reference[6] = {0, 255, 128, 255, 128, 255};
        ok = TIFFSetField(tif, TIFFTAG_REFERENCEBLACKWHITE, reference);
        if (e.compression != COMPRESSION_JPEG)
            ok = ok && TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(e.subsampling.width()),
                                    uint16_t(e.subsampling.height()));
    }
    if (ok && e.compression == COMPRESSION_JPEG) {
        ok = TIFFSetField(tif, TIFFTAG_JPEGQUALITY, e.jpegQuality);
        if (ok && e.photometric == PHOTOMETRIC_YCBCR) ok = TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (ok && !e.profile.isEmpty())
        ok = TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(e.profile.size()), e.profile.constData());
    const QImage source = e.bits == 16 || e.alpha >= 0 ? picture.convertToFormat(QImage::Format_RGBA64)
                                                       : picture.convertToFormat(QImage::Format_RGBX64);
    const int planes = e.planar == PLANARCONFIG_SEPARATE ? samples : 1;
    if (ok && !e.tile.isEmpty()) {
        ok = TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(e.tile.width())) &&
             TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(e.tile.height()));
        for (int p = 0; ok && p < planes; ++p)
            for (int top = 0; ok && top < picture.height(); top += e.tile.height())
                for (int left = 0; ok && left < picture.width(); left += e.tile.width()) {
                    std::vector<uchar> bytes = segment(source, e, samples, left, top, e.tile.width(),
                                                       e.tile.height(), planes > 1 ? p : -1);
                    ok = TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, uint32_t(left), uint32_t(top), 0, uint16_t(p)),
                                              bytes.data(), tmsize_t(bytes.size())) >= 0;
                }
    } else if (ok) {
        ok = TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(e.rowsPerStrip));
        const int strips = (picture.height() + e.rowsPerStrip - 1) / e.rowsPerStrip;
        for (int p = 0; ok && p < planes; ++p)
            for (int s = 0; ok && s < strips; ++s) {
                const int top = s * e.rowsPerStrip, rows = std::min(e.rowsPerStrip, picture.height() - top);
                std::vector<uchar> bytes =
                    segment(source, e, samples, 0, top, picture.width(), rows, planes > 1 ? p : -1);
                ok = TIFFWriteEncodedStrip(tif, uint32_t(p * strips + s), bytes.data(), tmsize_t(bytes.size())) >= 0;
            }
    }
    TIFFClose(tif);
    QFile file(QString::fromLocal8Bit(path));
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A white TIFF of `size` of a bit a pixel, white at zero, in one strip of `compression` (CCITT's
// Group 4: 8500 x 8500 take 1.4 KB), as libtiff writes it; empty when it could not.
inline QByteArray whiteBilevelTiff(QSize size, int compression) {
    QTemporaryDir temp;
    const QByteArray path = (temp.path() + "/white.tif").toLocal8Bit();
    TIFF* tif = TIFFOpen(path.constData(), "w");
    if (!tif) return {};
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(size.width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(size.height())) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1)) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(compression)) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(size.height()));
    std::vector<uchar> row(size_t(size.width() + 7) / 8, 0);
    for (int y = 0; ok && y < size.height(); ++y)
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
    TIFFClose(tif);
    QFile file(QString::fromLocal8Bit(path));
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
