#include "framework/imaging/TIFFJPEGStreams.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace fw {

namespace {

constexpr quint16 kShort = 3, kLong = 4;

// The values of an array, read from the device a piece at a time as they are asked for in
// order: a directory may name millions of strips, of which only those charged are read.
class ArrayValues {
public:
    ArrayValues(QIODevice& device, const TIFFArray& array, bool little)
        : device_(device), array_(array), little_(little), size_(array.type == kShort  ? 2
                                                                 : array.type == kLong ? 4
                                                                                       : 0) {}

    // Whether the directory's entry is there and of a type libtiff takes for offsets and
    // byte counts.
    bool Present() const { return array_.count > 0; }
    bool Readable() const { return size_ > 0; }
    quint32 Count() const { return array_.count; }

    // The value at `index` (below Count()); nothing where the file ends before it.
    std::optional<quint32> At(quint32 index) {
        const qint64 inField = 4 / size_;
        if (array_.count <= inField) return number(array_.field + qint64(index) * size_);
        if (index < first_ || index >= first_ + quint32(piece_.size() / size_)) {
            constexpr quint32 kPieceValues = 4096;
            const qint64 at = qint64(read32(array_.field)) + qint64(index) * size_;
            const qint64 values = std::min<qint64>(kPieceValues, array_.count - index);
            if (!device_.seek(at)) return std::nullopt;
            piece_ = device_.read(values * size_);
            first_ = index;
            if (piece_.size() < size_) return std::nullopt;
        }
        return number(reinterpret_cast<const uchar*>(piece_.constData()) + qint64(index - first_) * size_);
    }

private:
    quint32 read32(const uchar* p) const {
        return little_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    quint32 number(const uchar* p) const {
        if (size_ == 4) return read32(p);
        return little_ ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }

    QIODevice& device_;
    const TIFFArray& array_;
    bool little_;
    qint64 size_;
    QByteArray piece_;
    quint32 first_ = 0;
};

const QByteArray kStartOfImage("\xFF\xD8", 2);
const QByteArray kEndOfImage("\xFF\xD9", 2);

// The tables' stream as libtiff's codec reads it before each strip: whole, from its start
// to its end marker, which the strip's own start then follows.
std::optional<QByteArray> tablesOf(QIODevice& device, const TIFFArray& tables, bool little) {
    if (tables.count == 0) return QByteArray();
    if (tables.count > kMaxTIFFJPEGTables) return std::nullopt;
    QByteArray bytes;
    if (tables.count <= 4) {
        bytes = QByteArray(reinterpret_cast<const char*>(tables.field), tables.count);
    } else {
        const quint32 at =
            little ? qFromLittleEndian<quint32>(tables.field) : qFromBigEndian<quint32>(tables.field);
        if (!device.seek(at)) return std::nullopt;
        bytes = device.read(tables.count);
    }
    if (!bytes.startsWith(kStartOfImage)) return std::nullopt;
    if (bytes.endsWith(kEndOfImage)) bytes.chop(2);
    return bytes;
}

// A stream as its header is read: `head` (the tables' stream without its end marker, or
// a start marker alone), then the strip's bytes after its own start marker, read from the
// file as they are asked for, never held whole.
class StreamDevice : public QIODevice {
public:
    StreamDevice(QIODevice& file, const QByteArray& head, qint64 at, qint64 length)
        : file_(file), tables_(head), at_(at), length_(length) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered); // the reader reads in chunks of its own
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return tables_.size() + length_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 from = pos();
        if (from < tables_.size()) {
            const qint64 n = std::min(maxSize, tables_.size() - from);
            std::memcpy(data, tables_.constData() + from, size_t(n));
            return n;
        }
        const qint64 n = std::min(maxSize, size() - from);
        if (n <= 0) return 0;
        if (!file_.seek(at_ + from - tables_.size())) return -1;
        return file_.read(data, n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    const QByteArray& tables_;
    qint64 at_, length_;
};

} // namespace

void ChargeTIFFJPEGStreams(QIODevice& device, const TIFFJPEGLayout& layout, EmbeddedJPEGs& charge) {
    const std::optional<QByteArray> tables = tablesOf(device, layout.tables, layout.little);
    if (!tables) {
        charge.Refuse();
        return;
    }
    const qint64 fileBytes = device.size();
    qint64 streamBytes = 0;
    struct Pair {
        const TIFFArray& offsets;
        const TIFFArray& byteCounts;
    };
    for (const Pair& pair : {Pair{layout.stripOffsets, layout.stripByteCounts},
                             Pair{layout.tileOffsets, layout.tileByteCounts}}) {
        ArrayValues offsets(device, pair.offsets, layout.little);
        ArrayValues counts(device, pair.byteCounts, layout.little);
        if (!offsets.Present()) continue;
        if (!offsets.Readable() || (counts.Present() && !counts.Readable())) {
            charge.Refuse();
            return;
        }
        for (quint32 i = 0; i < offsets.Count() && charge.Current() == EmbeddedJPEGs::Verdict::Charged; ++i) {
            const std::optional<quint32> offset = offsets.At(i);
            const std::optional<quint32> count =
                i < counts.Count() ? counts.At(i) : std::optional<quint32>(quint32(-1));
            if (!offset || !count) {
                charge.Refuse();
                return;
            }
            const qint64 length = std::min<qint64>(*count, std::max<qint64>(0, fileBytes - *offset));
            streamBytes += length;
            // Streams laid over each other would each be decoded again: the work a file of
            // that length asks would grow with their number.
            if (streamBytes > fileBytes || !device.seek(*offset)) {
                charge.Refuse();
                return;
            }
            if (length < 2 || device.read(2) != kStartOfImage) {
                charge.Refuse();
                return;
            }
            // The tables' stream, then the strip's after its start marker: as one stream.
            StreamDevice stream(device, tables->isEmpty() ? kStartOfImage : *tables, *offset + 2, length - 2);
            charge.Charge(ReadJPEGHeader(stream));
        }
    }
}

} // namespace fw
