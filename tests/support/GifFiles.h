#pragma once
// GIF files written byte by byte for the readers' tests and benchmarks: a frame of any
// indices placed on a logical screen of any size, with global or local colours, a
// transparent colour, interlaced or not; and files whose few bytes cost a reader what they
// hide: codes that each stand for thousands of pixels beyond a one-pixel frame, a screen
// of 16000 x 16000 around one pixel.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <vector>

// A GIF's codes packed as its decoders read them: least significant bits first, each of
// the width the table's size gives at that point.
class GifCodes {
public:
    explicit GifCodes(int minimumSize) : minimum_(minimumSize) { clear(); }
    // A clear code: the table emptied, the width back at its smallest.
    void Clear() {
        put(1 << minimum_);
        clear();
    }
    // A code: the decoder adds an entry for it (but for the first after a clear), and reads
    // wider codes once the entries reach the width's reach.
    void Put(int code) {
        put(code);
        if (first_) {
            first_ = false;
            return;
        }
        if (next_ < 4096) ++next_;
        if (next_ == 1 << width_ && width_ < 12) ++width_;
    }
    void End() {
        put((1 << minimum_) + 1);
        if (bits_ > 0) bytes_.append(char(held_));
        bits_ = 0;
    }
    // The next entry the decoder adds.
    int Next() const { return next_; }
    int Width() const { return width_; }
    qsizetype Size() const { return bytes_.size(); }
    // The image data: the smallest code size, the codes in blocks of `block` bytes (255, as
    // writers make them, unless said otherwise), the end.
    QByteArray Data(int blockSize = 255) const {
        QByteArray data(1, char(minimum_));
        for (qsizetype at = 0; at < bytes_.size(); at += blockSize) {
            const QByteArray block = bytes_.mid(at, blockSize);
            data.append(char(block.size())).append(block);
        }
        return data.append('\0');
    }

private:
    void clear() {
        width_ = minimum_ + 1;
        next_ = (1 << minimum_) + 2;
        first_ = true;
    }
    void put(int code) {
        held_ |= quint32(code) << bits_;
        bits_ += width_;
        while (bits_ >= 8) {
            bytes_.append(char(held_ & 0xff));
            held_ >>= 8;
            bits_ -= 8;
        }
    }
    int minimum_, width_ = 0, next_ = 0, bits_ = 0;
    bool first_ = true;
    quint32 held_ = 0;
    QByteArray bytes_;
};

inline void appendLittle16(QByteArray& bytes, int value) {
    bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

// A colour table of 2 to 256 colours, as many as a power of two, the last repeated.
inline QByteArray gifColourTable(QList<QRgb> colours, int& bits) {
    bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    QByteArray table;
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = colours[std::min<qsizetype>(i, colours.size() - 1)];
        table.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    return table;
}

struct GifFrame {
    QRect place;
    std::vector<uchar> indices; // place's width by its height, by rows from the top
    bool interlaced = false;
    QList<QRgb> colours; // its own colours; none: the global ones
};

struct GifPicture {
    QSize screen;
    QList<QRgb> colours; // global; none for no global colours
    int background = 0;
    int transparent = -1; // a graphic control naming it before the frame
    GifFrame frame;
};

// The GIF89a of that picture, its frame's indices coded one a code (a clear code before the
// table widens the codes), its rows stored in their interlaced order where it is so.
inline QByteArray gifOf(const GifPicture& picture) {
    QByteArray gif("GIF89a");
    appendLittle16(gif, picture.screen.width());
    appendLittle16(gif, picture.screen.height());
    int bits = 1;
    const QByteArray global =
        picture.colours.isEmpty() ? QByteArray() : gifColourTable(picture.colours, bits);
    gif.append(char((global.isEmpty() ? 0 : 0x80) | 0x70 | (bits - 1)))
        .append(char(picture.background))
        .append('\0');
    gif += global;
    if (picture.transparent >= 0)
        gif.append("\x21\xF9\x04\x01\0\0", 6).append(char(picture.transparent)).append('\0');
    const GifFrame& frame = picture.frame;
    gif.append(',');
    appendLittle16(gif, frame.place.x());
    appendLittle16(gif, frame.place.y());
    appendLittle16(gif, frame.place.width());
    appendLittle16(gif, frame.place.height());
    int localBits = 1;
    const QByteArray local =
        frame.colours.isEmpty() ? QByteArray() : gifColourTable(frame.colours, localBits);
    gif.append(char((local.isEmpty() ? 0 : 0x80) | (frame.interlaced ? 0x40 : 0) | (localBits - 1)));
    gif += local;
    // Codes wide enough for every index, as many as the colours or beyond them.
    int indexBits = 2;
    for (const uchar index : frame.indices)
        while (index >> indexBits)
            ++indexBits;
    GifCodes codes(std::max(indexBits, local.isEmpty() ? bits : localBits));
    codes.Clear();
    std::vector<int> rows;
    if (frame.interlaced) {
        for (const auto& [first, step] : {std::pair(0, 8), {4, 8}, {2, 4}, {1, 2}})
            for (int y = first; y < frame.place.height(); y += step)
                rows.push_back(y);
    } else {
        for (int y = 0; y < frame.place.height(); ++y)
            rows.push_back(y);
    }
    for (int y : rows)
        for (int x = 0; x < frame.place.width(); ++x) {
            if (codes.Next() + 1 >= 1 << codes.Width()) codes.Clear();
            codes.Put(frame.indices[size_t(y * frame.place.width() + x)]);
        }
    codes.End();
    return gif + codes.Data() + ";";
}

// A GIF of a 1 x 1 frame whose codes, of the smallest size 2, are after the clear code and
// its one pixel each the one being defined (KwKwK), so that the table grows to strings of
// 4,091 pixels, then code 4095 repeated until the file holds `bytes`.
inline QByteArray kwkwkGif(qint64 bytes) {
    QByteArray gif("GIF89a\1\0\1\0\x81\0\0", 13);
    gif.append(QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12)); // 4 colours
    gif.append(",\0\0\0\0\1\0\1\0\0", 10);
    GifCodes codes(2);
    codes.Clear();
    codes.Put(0);
    while (codes.Next() < 4096)
        codes.Put(codes.Next());
    // Blocks of 255 bytes: 256 a block with its size, the smallest code size and the end
    // and trailer besides.
    while (gif.size() + codes.Size() / 255 * 256 + codes.Size() % 255 + 4 < bytes)
        codes.Put(4095);
    codes.End();
    return gif + codes.Data() + ";";
}

// A GIF of 41 bytes: a logical screen of that size around a frame of one pixel at its
// corner, 4 global colours; or around a frame of `frame`'s size, of which it codes a pixel.
inline QByteArray screenGif(const QSize& screen, const QSize& frame = {1, 1}, bool interlaced = false) {
    QByteArray gif("GIF89a");
    appendLittle16(gif, screen.width());
    appendLittle16(gif, screen.height());
    gif.append("\x81\0\0", 3);
    gif.append(QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12));
    gif.append(",\0\0\0\0", 5);
    appendLittle16(gif, frame.width());
    appendLittle16(gif, frame.height());
    gif.append(interlaced ? '\x40' : '\0');
    GifCodes codes(2);
    codes.Clear();
    codes.Put(2);
    codes.End();
    return gif + codes.Data() + ";";
}

// A GIF of a 1 x 1 frame whose codes, of the smallest size 2, are clear codes until the file
// holds `bytes`, then its one pixel: each clear code empties a decoder's table of 4,096
// codes.
inline QByteArray clearCodesGif(qint64 bytes) {
    QByteArray gif("GIF89a\1\0\1\0\x81\0\0", 13);
    gif.append(QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12));
    gif.append(",\0\0\0\0\1\0\1\0\0", 10);
    GifCodes codes(2);
    while (gif.size() + codes.Size() / 255 * 256 + codes.Size() % 255 + 6 < bytes)
        codes.Clear();
    codes.Put(1);
    codes.End();
    return gif + codes.Data() + ";";
}

// A frame's descriptor at the screen's corner, of that size, without colours of its own, and
// its indices (running through 4 colours) each coded as a code, in data blocks of
// `blockSize` bytes.
inline QByteArray gifFrameData(const QSize& size, int blockSize) {
    QByteArray frame(",\0\0\0\0", 5);
    appendLittle16(frame, size.width());
    appendLittle16(frame, size.height());
    frame.append('\0');
    GifCodes codes(2);
    codes.Clear();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (codes.Next() + 1 >= 1 << codes.Width()) codes.Clear();
            codes.Put((x + 2 * y) % 4);
        }
    codes.End();
    return frame + codes.Data(blockSize);
}

// The start of a GIF89a of a screen of that size with 4 global colours.
inline QByteArray gifStart(const QSize& screen) {
    QByteArray gif("GIF89a");
    appendLittle16(gif, screen.width());
    appendLittle16(gif, screen.height());
    gif.append("\x81\0\0", 3);
    return gif + QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12);
}

// A GIF of `frames` frames of `size`, its screen's, whose data comes in blocks of
// `blockSize` bytes.
inline QByteArray gifOfFrames(const QSize& size, int frames, int blockSize) {
    const QByteArray frame = gifFrameData(size, blockSize);
    return gifStart(size) + frame.repeated(frames) + ";";
}

// A GIF of 16 x 16 whose frame follows a comment extension of `extensionBytes` bytes in
// blocks of `blockSize` bytes each.
inline QByteArray gifAfterExtension(qint64 extensionBytes, int blockSize) {
    QByteArray block(1, char(blockSize));
    block.append(QByteArray(blockSize, 'x'));
    const QByteArray extension =
        QByteArray("\x21\xFE", 2) + block.repeated(extensionBytes / (blockSize + 1)) + QByteArray(1, '\0');
    return gifStart({16, 16}) + extension + gifFrameData({16, 16}, 255) + ";";
}
