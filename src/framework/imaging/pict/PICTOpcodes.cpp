#include "framework/imaging/pict/PICTOpcodes.h"

#include "framework/imaging/pict/PICTWork.h"

#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace fw {

namespace {

// The file's bytes from a place on, read a piece at a time: the walk reads a few bytes of
// each opcode and skips over the rest.
class Bytes {
public:
    explicit Bytes(QIODevice& device) : device_(device), size_(device.size()) {}

    qint64 Place() const { return at_; }
    bool AtEnd() const { return at_ >= size_; }
    // False where the file ends before them.
    bool Skip(qint64 n) {
        if (n < 0 || n > size_ - at_) return false;
        at_ += n;
        return true;
    }
    std::optional<quint32> Byte() { return number(1); }
    std::optional<quint32> Word() { return number(2); }
    std::optional<quint32> Long() { return number(4); }
    // A rectangle: top, left, bottom, right, signed.
    std::optional<QRect> Rectangle() {
        const auto top = Word(), left = Word(), bottom = Word(), right = Word();
        if (!right) return std::nullopt;
        return QRect(QPoint(qint16(*left), qint16(*top)), QPoint(qint16(*right) - 1, qint16(*bottom) - 1));
    }

private:
    std::optional<quint32> number(int n) {
        if (at_ + n > size_) return std::nullopt;
        if (at_ < pieceAt_ || at_ + n > pieceAt_ + piece_.size()) {
            constexpr qint64 kPiece = 64 * 1024;
            if (!device_.seek(at_)) return std::nullopt;
            piece_ = device_.read(kPiece);
            pieceAt_ = at_;
            if (piece_.size() < n) return std::nullopt;
        }
        const auto* p = reinterpret_cast<const uchar*>(piece_.constData() + (at_ - pieceAt_));
        at_ += n;
        return n == 1   ? quint32(*p)
               : n == 2 ? quint32(qFromBigEndian<quint16>(p))
                        : qFromBigEndian<quint32>(p);
    }

    QIODevice& device_;
    qint64 size_;
    qint64 at_ = 0;
    QByteArray piece_;
    qint64 pieceAt_ = 0;
};

// The bytes of data of an opcode of a fixed length, as Inside Macintosh and the library's
// table of opcodes agree on them; -1 for the others.
int fixedLength(quint32 opcode) {
    static constexpr struct {
        quint16 first, last;
        int length;
    } kFixed[] = {
        {0x0000, 0x0000, 0},                        // NOP
        {0x0002, 0x0002, 8},                        // background pattern
        {0x0003, 0x0003, 2},                        // text font
        {0x0004, 0x0004, 1},                        // text face
        {0x0005, 0x0005, 2},                        // text mode
        {0x0006, 0x0006, 4},                        // space extra
        {0x0007, 0x0007, 4},                        // pen size
        {0x0008, 0x0008, 2},                        // pen mode
        {0x0009, 0x000A, 8},                        // pen and fill patterns
        {0x000B, 0x000C, 4},                        // oval size, origin
        {0x000D, 0x000D, 2},                        // text size
        {0x000E, 0x000F, 4},                        // foreground and background colours
        {0x0010, 0x0010, 8},                        // text ratio
        {0x0015, 0x0016, 2},                        // pen's fraction, character extra
        {0x0017, 0x0019, 0},                        // reserved
        {0x001A, 0x001B, 6},                        // RGB foreground and background
        {0x001C, 0x001C, 0},                        // hilite mode
        {0x001D, 0x001D, 6},                        // hilite colour
        {0x001E, 0x001E, 0},                        // default hilite
        {0x001F, 0x001F, 6},                        // op colour
        {0x0020, 0x0020, 8},                        // line
        {0x0021, 0x0021, 4},                        // line from
        {0x0022, 0x0022, 6},                        // short line
        {0x0023, 0x0023, 2},                        // short line from
        {0x0030, 0x0037, 8},                        // rectangles
        {0x0038, 0x003F, 0},                        // the same rectangle
        {0x0040, 0x0047, 8},                        // rounded rectangles
        {0x0048, 0x004F, 0},  {0x0050, 0x0057, 8},  // ovals
        {0x0058, 0x005F, 0},  {0x0060, 0x0067, 12}, // arcs
        {0x0068, 0x006F, 4},  {0x0078, 0x007F, 0},  // the same polygon
        {0x0088, 0x008F, 0},                        // the same region
        {0x00A0, 0x00A0, 2},                        // short comment
        {0x00B0, 0x00CF, 0},                        // reserved
        {0x0C00, 0x0C00, 24},                       // version 2's header
    };
    for (const auto& f : kFixed)
        if (opcode >= f.first && opcode <= f.last) return f.length;
    // Reserved, of twice their high byte in data: the library reads the opcode's bits 7 to 14
    // as the length, the same where bit 7 is clear.
    if (opcode >= 0x0100 && opcode <= 0x7FFF && !(opcode & 0x80)) return int(opcode >> 8) * 2;
    if (opcode >= 0x8000 && opcode <= 0x80FF) return 0; // reserved
    return -1;
}

constexpr quint32 kClipRegion = 0x0001, kEnd = 0x00FF, kLongComment = 0x00A1, kQuickTimeJPEG = 0x8200;

// What the library's PICT reader does with the QuickTime opcode's data before its JPEG
// stream: a matrix and the place it draws at, then the rest of QuickTime's description.
constexpr qint64 kQuickTimeHeader = 154;

class Walk {
public:
    Walk(QIODevice& device, QSize frame, qint64 maxWork)
        : device_(device), bytes_(device), frame_(frame), canvas_(frame), maxWork_(maxWork) {}

    PICTWalk Run() {
        walk_.canvasPixels = area(frame_);
        if (!bytes_.Skip(522)) return refuse("no version opcode");
        const auto version = bytes_.Word();
        if (!version) return refuse("no version opcode");
        if (*version == 0x1101) {
            twoBytes_ = false;
        } else if (*version != 0x0011 || bytes_.Word() != 0x02FFu) {
            return refuse("an unknown version");
        }
        while (!walk_.refused && !bytes_.AtEnd()) {
            if (twoBytes_ && bytes_.Place() % 2 && !bytes_.Skip(1)) break; // opcodes at even places
            const auto opcode = twoBytes_ ? bytes_.Word() : bytes_.Byte();
            if (!opcode || *opcode == kEnd) break;
            ++walk_.opcodes;
            if (!step(*opcode)) break; // the file ends in it: the library stops there too
            // Beyond what a photo asks: its verdict is told, the rest need not be walked.
            if (PICTWork(walk_) + walk_.jpeg.Work() > maxWork_) break;
        }
        return std::move(walk_);
    }

private:
    static qint64 area(QSize size) { return qint64(size.width()) * size.height(); }
    static bool within(QSize size, QSize frame) {
        return size.width() >= 1 && size.height() >= 1 && size.width() <= frame.width() &&
               size.height() <= frame.height();
    }
    PICTWalk refuse(const char* why) {
        if (!walk_.refused) walk_.refused = why;
        return std::move(walk_);
    }
    bool refused(const char* why) {
        if (!walk_.refused) walk_.refused = why;
        return false;
    }

    // One opcode's data; false where the file ends in it or the file is refused.
    bool step(quint32 opcode) {
        const int fixed = fixedLength(opcode);
        if (fixed >= 0) return bytes_.Skip(fixed);
        if (opcode == kClipRegion) return clipRegion();
        if (opcode == kLongComment) {
            const auto length = bytes_.Skip(2) ? bytes_.Word() : std::nullopt; // after its kind
            return length && bytes_.Skip(*length);
        }
        if (opcode == 0x0098 || opcode == 0x0099 || opcode == 0x009A || opcode == 0x009B ||
            opcode == 0x0090 || opcode == 0x0091)
            return pixels(opcode);
        if (opcode == kQuickTimeJPEG) return jpegTile();
        return refused("an opcode the walk cannot tell the length of as the library does");
    }

    // A clip region: a rectangle makes the canvas its size, filled anew; another region is
    // skipped. The library takes neither a region shorter than its rectangle nor a
    // rectangle whose top or left is negative.
    bool clipRegion() {
        const auto length = bytes_.Word();
        if (!length) return false;
        if (*length < 10) return refused("a region shorter than its rectangle");
        if (*length > 10) return bytes_.Skip(*length - 2);
        const auto top = bytes_.Word(), left = bytes_.Word(), bottom = bytes_.Word(), right = bytes_.Word();
        if (!right) return false;
        if ((*top & 0x8000) || (*left & 0x8000)) return true;
        const QSize size(int(*right) - int(*left), int(*bottom) - int(*top));
        if (!within(size, frame_)) return refused("a clip region beyond its frame");
        canvas_ = size;
        walk_.canvasPixels += area(size);
        return true;
    }

    // A region after a picture of pixels: skipped by its length.
    bool region() {
        const auto length = bytes_.Word();
        if (!length) return false;
        if (*length < 10) return refused("a region shorter than its rectangle");
        return bytes_.Skip(*length - 2);
    }

    // A picture of pixels: a bitmap or a pixmap (of a colour table but for direct pixels),
    // its rectangles and mode, a mask region for the opcodes of odd number, then its rows.
    // Their length is the library's, whatever the pixmap says: direct pixels' rows are its
    // columns times 3 at 32 bits (4 with alpha: 4 components), times 2 at 16 bits, and 1
    // otherwise; a bitmap's or a colour table pixmap's its row bytes, their top bit dropped
    // at 8 bits a pixel or fewer (not QuickDraw's two flags), its columns where they are 0.
    // Rows of fewer than 8 bytes are read unpacked, others packed, each row's packed bytes
    // told by one byte, two past 200 row bytes (not QuickDraw's 250). The library unpacks
    // every row of 8 bytes or more, and reads direct pixels of 32 bits without regard to how
    // their pixmap says they are packed: an unpacked bitmap or such pixels, which it would
    // read otherwise than they were written, are refused, as are a pixmap it refuses and a
    // row it cannot unpack.
    bool pixels(quint32 opcode) {
        const bool direct = opcode == 0x009A || opcode == 0x009B;
        if (direct && !bytes_.Skip(4)) return false; // base address
        const auto rowWord = bytes_.Word();
        const auto bounds = bytes_.Rectangle();
        if (!rowWord || !bounds) return false;
        const bool pixmap = direct || (*rowWord & 0x8000);
        int packType = 0, pixelBits = 1, components = 1;
        if (pixmap) {
            // Its version, pack type and size, resolutions, pixel type, pixel size, component
            // count and size, plane bytes, table and reserved.
            const auto pack = bytes_.Skip(2) ? bytes_.Word() : std::nullopt;
            const auto size = pack && bytes_.Skip(4 + 4 + 4 + 2) ? bytes_.Word() : std::nullopt;
            const auto count = size ? bytes_.Word() : std::nullopt,
                       componentBits = count ? bytes_.Word() : std::nullopt;
            if (!componentBits || !bytes_.Skip(4 + 4 + 4)) return false;
            if (*size == 0 || *size > 32 || *count == 0 || *count > 4 || *componentBits == 0)
                return refused("a pixmap the library refuses");
            packType = int(*pack), pixelBits = int(*size), components = int(*count);
            if (!direct) {
                const auto entries = bytes_.Skip(4 + 2) ? bytes_.Word() : std::nullopt; // seed, flags
                if (!entries || !bytes_.Skip((qint64(*entries) + 1) * 8)) return false;
            }
        }
        if (!bytes_.Skip(8 + 8 + 2)) return false; // source and destination, mode
        if ((opcode & 1) && !region()) return false;
        const QSize size = bounds->size();
        if (!within(size, frame_)) return refused("pixels beyond its frame");
        walk_.tilePixels += area(size);
        qint64 rowBytes = direct ? 0 : *rowWord;
        if (pixelBits <= 8) rowBytes &= 0x7FFF;
        if (rowBytes == 0)
            rowBytes = qint64(size.width()) * (pixelBits == 16   ? 2
                                               : pixelBits == 32 ? (components == 4 ? 4 : 3)
                                                                 : 1);
        if (rowBytes < 8) return bytes_.Skip(rowBytes * size.height());
        if (opcode == 0x0090 || opcode == 0x0091)
            return refused("an unpacked bitmap of 8 bytes a row or more");
        if (direct && packType != 0 && packType != 3 && packType != 4)
            return refused("direct pixels packed otherwise than the library reads them");
        for (int y = 0; y < size.height(); ++y) {
            const auto packed = rowBytes > 200 ? bytes_.Word() : bytes_.Byte();
            if (!packed) return false;
            if (*packed < 2) return refused("a row the library cannot unpack");
            if (!bytes_.Skip(*packed)) return false;
        }
        return true;
    }

    // A JPEG tile: charged as a JPEG file is, enlarged to fit the canvas, which must be the
    // frame, the pixels of all the tiles together at most the frame's.
    bool jpegTile() {
        const auto length = bytes_.Long();
        if (!length) return false;
        const qint64 at = bytes_.Place();
        if (!bytes_.Skip(*length)) return false;
        if (*length <= kQuickTimeHeader) return true; // the library draws none
        if (canvas_ != frame_) return refused("a JPEG tile on an area other than its frame");
        Stream stream(device_, at + kQuickTimeHeader, *length - kQuickTimeHeader);
        const JPEGHeader header = ReadJPEGHeader(stream);
        using V = EmbeddedJPEGs::Verdict;
        const V verdict = walk_.jpeg.Charge(header);
        if (verdict == V::Refused)
            return refused(header.arithmetic ? "a JPEG tile coded by arithmetic"
                                             : "a JPEG tile it cannot read");
        if (verdict == V::TooMuchWork) return false; // too much work: nothing more to walk
        drawnPixels_ += area(PICTDrawnSize(header.size, frame_));
        if (drawnPixels_ > area(frame_)) return refused("JPEG tiles drawn over more than its frame");
        walk_.jpegTiles.push_back(header.size);
        return true;
    }

    // A stretch of the file, as a device of its own.
    class Stream : public QIODevice {
    public:
        Stream(QIODevice& file, qint64 at, qint64 length) : file_(file), at_(at), length_(length) {
            open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        bool isSequential() const override { return false; }
        qint64 size() const override { return length_; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override {
            const qint64 n = std::min(maxSize, length_ - pos());
            if (n <= 0) return 0;
            if (!file_.seek(at_ + pos())) return -1;
            return file_.read(data, n);
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        QIODevice& file_;
        qint64 at_, length_;
    };

    QIODevice& device_;
    Bytes bytes_;
    QSize frame_, canvas_;
    qint64 maxWork_;
    bool twoBytes_ = true;
    qint64 drawnPixels_ = 0;
    PICTWalk walk_;
};

} // namespace

QSize PICTDrawnSize(QSize tile, QSize canvas) {
    const double across = std::max(canvas.width(), tile.width()),
                 down = std::max(canvas.height(), tile.height());
    const double scale = std::min(across / tile.width(), down / tile.height());
    return QSize(std::max(1, int(std::floor(scale * tile.width() + 0.5))),
                 std::max(1, int(std::floor(scale * tile.height() + 0.5))));
}

PICTWalk WalkPICT(QIODevice& device, QSize frame, qint64 maxWork) {
    return Walk(device, frame, maxWork).Run();
}

} // namespace fw
