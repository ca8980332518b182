#pragma once
// Photo files of a few hundred bytes whose headers hold the extremes of their fields, in
// every format read here: sides of one pixel and of the most each field can say (a JPEG's
// and a GIF's 65,535, a PICT's frame across the whole range of its numbers, a PNG's 2^31-1
// and libpng's 1,000,000, a TIFF's and a BMP's 2^31-1 and beyond), the deepest and the
// shallowest pixels, stored on their side or not. Their strips, where they have any, lie
// inside the file, so that nothing refuses them before their sides are reckoned with. What
// each is, as the program reads it: refused by name, too large to be opened, or a picture
// that opens (shown, or refused by name once its missing pixels are found missing).
#include "support/CraftedJpegs.h"
#include "support/PngFiles.h"
#include "support/TiffFixtures.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtEndian>
#include <climits>
#include <vector>

#include <tiffio.h>

enum class HeaderVerdict { Refused, TooLarge, Opens };

struct ExtremeHeader {
    QString name;
    QByteArray bytes;
    HeaderVerdict verdict;
    QSize size; // the size it opens at, upright, where it is not refused
};

// A TIFF's first directory: its fields, the rest as libtiff defaults them; its one strip (or
// tile) of 16 bytes inside the file.
struct ExtremeTiff {
    quint32 width = 1, height = 1;
    int samples = 1, bits = 8, format = SAMPLEFORMAT_UINT;
    int compression = COMPRESSION_NONE, photometric = PHOTOMETRIC_MINISBLACK, predictor = PREDICTOR_NONE;
    int orientation = ORIENTATION_TOPLEFT;
    quint32 rowsPerStrip = 0; // 0: the picture's height, in one strip
    quint32 tile = 0;         // a tile's side, across and down; 0 for a picture in strips
    int subsampling = 0;      // of YCbCr's chroma, across and down; 0 for none said
};

inline QByteArray extremeTiff(const ExtremeTiff& t) {
    const bool tiled = t.tile > 0;
    std::vector<TiffEntry> entries = {{256, kTiffLong, 1, t.width},
                                      {257, kTiffLong, 1, t.height},
                                      {258, kTiffShort, 1, quint32(t.bits)},
                                      {259, kTiffShort, 1, quint32(t.compression)},
                                      {262, kTiffShort, 1, quint32(t.photometric)}};
    if (!tiled) entries.push_back({273, kTiffLong, 1, 0}); // its place, once the entries are counted
    entries.push_back({274, kTiffShort, 1, quint32(t.orientation)});
    entries.push_back({277, kTiffShort, 1, quint32(t.samples)});
    if (!tiled) {
        entries.push_back({278, kTiffLong, 1, t.rowsPerStrip > 0 ? t.rowsPerStrip : t.height});
        entries.push_back({279, kTiffLong, 1, 16});
    }
    entries.push_back({284, kTiffShort, 1, PLANARCONFIG_CONTIG});
    entries.push_back({317, kTiffShort, 1, quint32(t.predictor)});
    if (tiled) {
        entries.push_back({322, kTiffLong, 1, t.tile});
        entries.push_back({323, kTiffLong, 1, t.tile});
        entries.push_back({324, kTiffLong, 1, 0});
        entries.push_back({325, kTiffLong, 1, 16});
    }
    entries.push_back({339, kTiffShort, 1, quint32(t.format)});
    if (t.subsampling > 0)
        entries.push_back({530, kTiffShort, 2, quint32(t.subsampling) | quint32(t.subsampling) << 16});
    for (TiffEntry& e : entries)
        if (e.tag == 273 || e.tag == 324) e.value = tiffDataAt(entries.size());
    return tiffOfDirectory(entries, QByteArray(16, '\x5A'));
}

// A PNG's header and an empty image data chunk: a picture of that size, depth and colour
// type (PNG_COLOR_TYPE_...), interlaced or not, with no pixels.
inline QByteArray pngHeaderOf(quint32 width, quint32 height, int depth, int colourType, bool interlaced) {
    char be[8];
    qToBigEndian(width, be);
    qToBigEndian(height, be + 4);
    QByteArray header(be, 8);
    header.append(char(depth)).append(char(colourType)).append('\0').append('\0').append(char(interlaced));
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) +
           pngChunk("IEND", {});
}

// A GIF's logical screen and a frame placed on it, of one pixel coded: giflib reads the rest as
// cut short.
inline QByteArray gifScreenOf(QSize screen, QRect frame) {
    QByteArray gif("GIF89a");
    const auto little16 = [&gif](int v) { gif.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    little16(screen.width());
    little16(screen.height());
    gif.append("\x81\0\0", 3).append(QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12));
    gif.append(',');
    little16(frame.x()), little16(frame.y()), little16(frame.width()), little16(frame.height());
    // No local colours; the smallest code size, a clear code, a pixel, the end.
    return gif.append(QByteArray("\0\x02\x02\x4C\x01\0;", 7));
}

// A BMP's file and information headers: `width` x `height` of `bits` a pixel in `compression`
// (0 none, 1 RLE8), with a palette of `colours` (each of 4 bytes, after the headers), then
// `pixelBytes` bytes of pixels.
inline QByteArray bmpHeaders(qint32 width, qint32 height, int bits, quint32 compression, quint32 colours,
                             quint32 pixelBytes) {
    QByteArray b("BM");
    const auto little32 = [&b](quint32 v) {
        char le[4];
        qToLittleEndian(v, le);
        b.append(le, 4);
    };
    const auto little16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const quint32 pixelsAt = 14 + 40 + 4 * colours;
    little32(pixelsAt + pixelBytes), little32(0), little32(pixelsAt);
    little32(40), little32(quint32(width)), little32(quint32(height)), little16(1), little16(quint16(bits));
    little32(compression), little32(compression ? pixelBytes : 0), little32(2835), little32(2835);
    little32(colours), little32(0);
    return b;
}

// A BMP's file and information headers, `bits` a pixel (a palette of two colours below 16),
// then 16 bytes of pixels.
inline QByteArray bmpHeaderOf(qint32 width, qint32 height, int bits) {
    QByteArray b = bmpHeaders(width, height, bits, 0, bits < 16 ? 2 : 0, 16);
    if (bits < 16) b.append(QByteArray("\0\0\0\0\xff\xff\xff\0", 8));
    return b.append(QByteArray(16, '\x5A'));
}

// A BMP of `size` compressed as RLE8 with a palette of 255 greys whose pixels end at once: an
// end of the bitmap, then two bytes of padding (10500 x 10500 take 1,078 bytes), Qt's reader
// making them whole all the same.
inline QByteArray rle8BmpEndingAtOnce(QSize size) {
    QByteArray b = bmpHeaders(size.width(), size.height(), 8, 1, 255, 4);
    for (int i = 0; i < 255; ++i)
        b.append(char(i)).append(char(i)).append(char(i)).append('\0');
    return b.append(QByteArray("\x00\x01\x00\x00", 4));
}

// A PICT of version 2 whose frame runs from (left, top) to (right, bottom), drawing nothing.
inline QByteArray pictFramed(int top, int left, int bottom, int right) {
    const auto word = [](int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); };
    QByteArray b(512, '\0');
    b += word(0) + word(top) + word(left) + word(bottom) + word(right);
    b += QByteArray("\x00\x11\x02\xFF\x0C\x00", 6) + QByteArray(24, '\0');
    return b + word(0x00FF);
}

inline std::vector<ExtremeHeader> extremeHeaders() {
    using S = JpegSampling;
    using V = HeaderVerdict;
    constexpr quint32 kIntMax = INT_MAX, kBillion = 1'000'000'000;
    std::vector<ExtremeHeader> headers;
    // JPEG: sides beyond libjpeg's 65,500; of 65,500 and 1, every sampling, its largest factors
    // and four components.
    headers.push_back({"jpeg-65535x65535.jpg", craftedJpeg({65535, 65535, S::YCbCr420}), V::Refused, {}});
    const struct {
        const char* name;
        S sampling;
    } samplings[] = {{"grey", S::Grey}, {"420", S::YCbCr420}, {"4x4", S::YCbCr4x4}, {"cmyk", S::CMYK}};
    for (const auto& s : samplings) {
        headers.push_back({QString("jpeg-65500x65500-%1.jpg").arg(s.name),
                           craftedJpeg({65500, 65500, s.sampling}),
                           V::TooLarge,
                           {65500, 65500}});
        headers.push_back({QString("jpeg-65500x1-%1.jpg").arg(s.name),
                           craftedJpeg({65500, 1, s.sampling, false}),
                           V::Opens,
                           {65500, 1}});
        headers.push_back({QString("jpeg-1x65500-%1.jpg").arg(s.name),
                           craftedJpeg({1, 65500, s.sampling, false}),
                           V::Opens,
                           {1, 65500}});
    }
    // PNG: a side of 2^31-1, beyond libpng's 1,000,000, at it; 64 bits a pixel, and one.
    headers.push_back(
        {"png-2147483647x1.png", pngHeaderOf(kIntMax, 1, 16, PNG_COLOR_TYPE_RGBA, false), V::Refused, {}});
    headers.push_back(
        {"png-4294967295x1.png", pngHeaderOf(UINT_MAX, 1, 8, PNG_COLOR_TYPE_GRAY, false), V::Refused, {}});
    headers.push_back({"png-1000000x1000000.png",
                       pngHeaderOf(1'000'000, 1'000'000, 16, PNG_COLOR_TYPE_RGBA, true),
                       V::TooLarge,
                       {1'000'000, 1'000'000}});
    headers.push_back({"png-1000000x1.png",
                       pngHeaderOf(1'000'000, 1, 16, PNG_COLOR_TYPE_RGBA, true),
                       V::Opens,
                       {1'000'000, 1}});
    headers.push_back({"png-1x1000000.png",
                       pngHeaderOf(1, 1'000'000, 1, PNG_COLOR_TYPE_GRAY, false),
                       V::Opens,
                       {1, 1'000'000}});
    // GIF: a screen of 65,535 on each side, a frame at its far corner and overhanging it.
    headers.push_back({"gif-65535x65535.gif",
                       gifScreenOf({65535, 65535}, {0, 0, 65535, 65535}),
                       V::TooLarge,
                       {65535, 65535}});
    headers.push_back({"gif-frame-beyond.gif",
                       gifScreenOf({65535, 1}, {65535, 65535, 65535, 65535}),
                       V::Opens,
                       {65535, 1}});
    headers.push_back({"gif-1x65535.gif", gifScreenOf({1, 65535}, {0, 0, 1, 1}), V::Opens, {1, 65535}});
    // TIFF: sides of 2^32-1, 2^31-1 and 10^9 across and down, of samples of 1 to 63,040 bits,
    // one to 65,535 of them, turned, in tiles, subsampled; strips decoding to 9e18 bytes.
    const struct {
        const char* name;
        ExtremeTiff tiff;
        HeaderVerdict verdict;
    } tiffs[] = {
        {"tiff-4294967295x1", {.width = UINT_MAX}, V::Refused},
        {"tiff-2147483647x1-doubles",
         {.width = kIntMax,
          .samples = 3,
          .bits = 64,
          .format = SAMPLEFORMAT_IEEEFP,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB},
         V::TooLarge},
        {"tiff-1e9x1e9-floats",
         {.width = kBillion,
          .height = kBillion,
          .samples = 3,
          .bits = 32,
          .format = SAMPLEFORMAT_IEEEFP,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB,
          .predictor = PREDICTOR_FLOATINGPOINT},
         V::Refused}, // libtiff cuts its one strip into 262,144, which lie past the file
        {"tiff-1e9x1e9-16-bits",
         {.width = kBillion,
          .height = kBillion,
          .samples = 3,
          .bits = 16,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB,
          .predictor = PREDICTOR_HORIZONTAL},
         V::TooLarge},
        {"tiff-1e9x1e9-8-bits",
         {.width = kBillion,
          .height = kBillion,
          .samples = 3,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB},
         V::TooLarge},
        {"tiff-2147483647x2147483647", {.width = kIntMax, .height = kIntMax, .bits = 1}, V::TooLarge},
        {"tiff-1x2147483647-turned", {.height = kIntMax, .orientation = ORIENTATION_LEFTBOT}, V::Refused},
        {"tiff-2147483647x1-turned",
         {.width = kIntMax,
          .samples = 3,
          .photometric = PHOTOMETRIC_RGB,
          .orientation = ORIENTATION_RIGHTTOP},
         V::TooLarge},
        {"tiff-2147483647x1-65535-samples", {.width = kIntMax, .samples = 65535}, V::TooLarge},
        {"tiff-strips-of-9e18-bytes",
         {.width = kIntMax,
          .height = 65536,
          .samples = 16387,
          .bits = 63040,
          .format = SAMPLEFORMAT_IEEEFP,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB,
          .rowsPerStrip = 33},
         V::Refused},
        {"tiff-2147483647x1-64-bit-integers", {.width = kIntMax, .bits = 64}, V::Refused},
        {"tiff-2147483632-tile",
         {.width = 2147483632,
          .height = 2147483632,
          .samples = 3,
          .compression = COMPRESSION_LZW,
          .photometric = PHOTOMETRIC_RGB,
          .tile = 2147483632},
         V::Refused},
        {"tiff-2147483647-tiles-of-65536",
         {.width = kIntMax,
          .height = kIntMax,
          .samples = 4,
          .bits = 16,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_RGB,
          .predictor = PREDICTOR_HORIZONTAL,
          .tile = 65536},
         V::TooLarge},
        {"tiff-2147483647x1-ycbcr-4x4",
         {.width = kIntMax,
          .samples = 3,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .photometric = PHOTOMETRIC_YCBCR,
          .subsampling = 4},
         V::TooLarge},
        {"tiff-2147483647x1-cmyk-16-bits",
         {.width = kIntMax,
          .samples = 4,
          .bits = 16,
          .compression = COMPRESSION_LZW,
          .photometric = PHOTOMETRIC_SEPARATED,
          .predictor = PREDICTOR_HORIZONTAL},
         V::TooLarge},
    };
    for (const auto& t : tiffs) {
        const bool turned = t.tiff.orientation >= ORIENTATION_LEFTTOP;
        const QSize stored(int(std::min(t.tiff.width, kIntMax)), int(std::min(t.tiff.height, kIntMax)));
        headers.push_back({QString(t.name) + ".tif", extremeTiff(t.tiff), t.verdict,
                           t.verdict == V::Refused ? QSize()
                           : turned                ? stored.transposed()
                                                   : stored});
    }
    // BMP: sides of 2^31-1 and pictures of 2^56 pixels, beyond what Qt's reader takes; sides of
    // 2^28 and a picture of 16000 x 16000, of 32 bits a pixel and of one.
    constexpr qint32 kQtMost = 1 << 28;
    headers.push_back({"bmp-2147483647x1.bmp", bmpHeaderOf(INT_MAX, 1, 32), V::Refused, {}});
    headers.push_back({"bmp-268435456x1.bmp", bmpHeaderOf(kQtMost, 1, 32), V::TooLarge, {kQtMost, 1}});
    headers.push_back({"bmp-1x268435456.bmp", bmpHeaderOf(1, kQtMost, 1), V::TooLarge, {1, kQtMost}});
    headers.push_back({"bmp-268435456x268435456.bmp", bmpHeaderOf(kQtMost, kQtMost, 1), V::Refused, {}});
    headers.push_back({"bmp-16000x16000.bmp", bmpHeaderOf(16000, 16000, 1), V::TooLarge, {16000, 16000}});
    // PICT: a frame across the whole range of its numbers, and one of a pixel at its far corner.
    headers.push_back(
        {"pict-65535x65535.pict", pictFramed(-32768, -32768, 32767, 32767), V::TooLarge, {65535, 65535}});
    headers.push_back({"pict-65535x1.pict", pictFramed(32766, -32768, 32767, 32767), V::Opens, {65535, 1}});
    return headers;
}
