#pragma once
// PNG files made for the readers' tests and benchmarks: every kind libpng writes (colour
// type, bit depth, a transparent colour or palette alpha, interlaced or not), and files
// written byte by byte around chunks that cost a reader what their few bytes hide: text
// chunks that inflate to megabytes, image data that inflates on past the last row. Link
// libpng and zlib where pngOfKind is used.
#include <QByteArray>
#include <QSize>
#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

// A PNG chunk of that type and data, its checksum right.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    char be[4];
    qToBigEndian(quint32(data.size()), be);
    QByteArray chunk(be, 4);
    chunk += type + data;
    const QByteArray summed = type + data;
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(summed.constData()), uInt(summed.size()))),
                 be);
    return chunk + QByteArray(be, 4);
}

struct PngKind {
    int colourType = PNG_COLOR_TYPE_RGB; // PNG_COLOR_TYPE_...
    int depth = 8;
    // A tRNS chunk: alpha for the first palette colours, or a grey level or colour that
    // the picture holds (its first pixel's) made transparent.
    bool transparent = false;
    bool interlaced = false;
    bool flat = false; // every sample the same: a file of a few hundred bytes a megapixel
};

// The sample `c` of pixel (x, y) of pngOfKind's pictures: every level of the depth, every
// palette index, over a few rows.
inline unsigned pngSample(int x, int y, int c, const PngKind& kind) {
    const unsigned levels =
        kind.colourType == PNG_COLOR_TYPE_PALETTE ? std::min(1u << kind.depth, 256u) : 1u << kind.depth;
    if (kind.flat) return levels / 3;
    return unsigned(x * 7 + y * 13 + c * 29 + 3) * (kind.depth == 16 ? 331u : 1u) % levels;
}

// A PNG of that kind and size written by libpng, its samples pngSample's.
inline QByteArray pngOfKind(const QSize& size, const PngKind& kind) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(n));
        },
        [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int channels = kind.colourType == PNG_COLOR_TYPE_GRAY         ? 1
                         : kind.colourType == PNG_COLOR_TYPE_PALETTE    ? 1
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : kind.colourType == PNG_COLOR_TYPE_RGB        ? 3
                                                                        : 4;
    std::vector<png_color> palette;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < std::min(1 << kind.depth, 256); ++i)
            palette.push_back({png_byte(i * 37), png_byte(i * 91 + 20), png_byte(255 - i * 53)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (kind.transparent) {
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_byte alpha[] = {0, 64, 128, 200, 255};
            png_set_tRNS(png, info, alpha, std::min(int(palette.size()), 5), nullptr);
        } else {
            png_color_16 colour{};
            colour.gray = png_uint_16(pngSample(0, 0, 0, kind));
            colour.red = png_uint_16(pngSample(0, 0, 0, kind));
            colour.green = png_uint_16(pngSample(0, 0, 1, kind));
            colour.blue = png_uint_16(pngSample(0, 0, 2, kind));
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const int bits = channels * kind.depth;
    std::vector<png_byte> row(size_t((size.width() * bits + 7) / 8));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < size.height(); ++y) {
            if (kind.flat && (pass > 0 || y > 0)) {
                png_write_row(png, row.data());
                continue;
            }
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < size.width(); ++x)
                for (int c = 0; c < channels; ++c) {
                    const unsigned v = pngSample(x, y, c, kind);
                    const int at = (x * channels + c) * kind.depth;
                    if (kind.depth == 16) {
                        row[size_t(at / 8)] = png_byte(v >> 8);
                        row[size_t(at / 8 + 1)] = png_byte(v);
                    } else {
                        row[size_t(at / 8)] |= png_byte(v << (8 - kind.depth - at % 8));
                    }
                }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// `bytes` deflated by zlib into one stream, followed by `zeros` zero bytes.
inline QByteArray deflatedWithZeros(const QByteArray& bytes, qint64 zeros) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    static const std::vector<Bytef> nothing(1 << 20, 0);
    QByteArray out;
    std::vector<Bytef> buffer(1 << 20);
    const auto feed = [&](const Bytef* in, qint64 size, int flush) {
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = uInt(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       qsizetype(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size(), Z_NO_FLUSH);
    for (qint64 left = zeros; left > 0; left -= qint64(nothing.size()))
        feed(nothing.data(), std::min<qint64>(left, qint64(nothing.size())), Z_NO_FLUSH);
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// The signature and the header chunk of a PNG of one grey pixel of 8 bits.
inline QByteArray onePixelPngStart() {
    return QByteArray("\x89PNG\r\n\x1A\n", 8) +
           pngChunk("IHDR", QByteArray("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
}

// A PNG of one grey pixel whose image data, one deflate stream, carries `zeros` zero bytes
// after the row's 2 (its filter and its pixel, 0x80).
inline QByteArray pngOfTrailingZeros(qint64 zeros) {
    return onePixelPngStart() + pngChunk("IDAT", deflatedWithZeros(QByteArray("\0\x80", 2), zeros)) +
           pngChunk("IEND", {});
}

// A PNG of one grey pixel (0x80) whose header is followed by `chunks` zTXt chunks, each
// inflating to a text of `inflated` bytes.
inline QByteArray pngOfTextChunks(int chunks, qint64 inflated) {
    const QByteArray text =
        pngChunk("zTXt", QByteArray("Comment\0\0", 9) + deflatedWithZeros(QByteArray(int(inflated), ' '), 0));
    QByteArray png = onePixelPngStart();
    for (int i = 0; i < chunks; ++i)
        png += text;
    return png + pngChunk("IDAT", deflatedWithZeros(QByteArray("\0\x80", 2), 0)) + pngChunk("IEND", {});
}

// A PNG of grey 8-bit pixels of `size` whose image data, one zlib stream, holds `emptyBytes`
// bytes of empty deflate blocks (fixed Huffman, 10 bits each) before the blocks of its rows.
inline QByteArray pngOfEmptyBlocks(const QSize& size, qint64 emptyBytes) {
    QByteArray rows;
    for (int y = 0; y < size.height(); ++y) {
        rows.append('\0');
        for (int x = 0; x < size.width(); ++x)
            rows.append(char(x * 7 + y * 13));
    }
    QByteArray data("\x78\x01", 2);
    data += QByteArray("\x02\x08\x20\x80\x00", 5).repeated(emptyBytes / 5); // four blocks each
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> out(deflateBound(&stream, uLong(rows.size())));
    stream.next_in = reinterpret_cast<Bytef*>(rows.data());
    stream.avail_in = uInt(rows.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    data.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - stream.avail_out));
    deflateEnd(&stream);
    char adler[4];
    qToBigEndian(quint32(adler32(1, reinterpret_cast<const Bytef*>(rows.constData()), uInt(rows.size()))),
                 adler);
    data.append(adler, 4);
    char ihdr[13];
    qToBigEndian(quint32(size.width()), ihdr);
    qToBigEndian(quint32(size.height()), ihdr + 4);
    std::memcpy(ihdr + 8, "\x08\0\0\0\0", 5);
    QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", QByteArray(ihdr, 13));
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kChunk)
        png += pngChunk("IDAT", data.mid(at, kChunk));
    return png + pngChunk("IEND", {});
}
