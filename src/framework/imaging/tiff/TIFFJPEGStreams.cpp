#include "framework/imaging/tiff/TIFFJPEGStreams.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace fw {

namespace {

const QByteArray kStartOfImage("\xFF\xD8", 2);
const QByteArray kEndOfImage("\xFF\xD9", 2);

// A stream as its header is read: `head` (the tables' stream without its end marker, or
// a start marker alone), then the strip's bytes after its own start marker, read from the
// file as they are asked for, never held whole.
class TIFFStreamDevice : public QIODevice {
public:
    TIFFStreamDevice(QIODevice& file, const QByteArray& head, qint64 at, qint64 length)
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

// The segments of a tables' stream after its start marker (`segments`), reduced to what they
// leave defined: libjpeg keeps the last definition it reads of each quantisation table (DQT's
// 0 to 3) and of each Huffman table (DHT's DC and AC 0 to 3), so tables defined over and over
// come down to one DQT and one DHT segment of each table once, after the other segments as they
// stand. Nothing where they are not plainly a run of segments of tables, comments and
// application data, which are then given as they are.
std::optional<QByteArray> reducedTables(const QByteArray& segments) {
    const auto* b = reinterpret_cast<const uchar*>(segments.constData());
    const qsizetype size = segments.size();
    QByteArray quantisation[4], huffman[8], others;
    for (qsizetype at = 0; at < size;) {
        if (at + 4 > size || b[at] != 0xFF) return std::nullopt;
        const uchar marker = b[at + 1];
        const qsizetype end = at + 2 + (b[at + 2] << 8 | b[at + 3]);
        if (end > size || end < at + 4) return std::nullopt;
        qsizetype i = at + 4;
        if (marker == 0xDB) {
            for (; i < end;) {
                const int precision = b[i] >> 4, slot = b[i] & 15;
                const qsizetype next = i + 1 + (precision ? 128 : 64);
                if (precision > 1 || slot > 3 || next > end) return std::nullopt;
                quantisation[slot] = segments.mid(i, next - i);
                i = next;
            }
        } else if (marker == 0xC4) {
            for (; i < end;) {
                const int kind = b[i] >> 4, slot = b[i] & 15;
                if (kind > 1 || slot > 3 || i + 17 > end) return std::nullopt;
                int codes = 0;
                for (int n = 1; n <= 16; ++n)
                    codes += b[i + n];
                const qsizetype next = i + 17 + codes;
                if (codes > 256 || next > end) return std::nullopt;
                huffman[kind * 4 + slot] = segments.mid(i, next - i);
                i = next;
            }
        } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            others += segments.mid(at, end - at);
            i = end;
        } else {
            return std::nullopt;
        }
        if (i != end) return std::nullopt;
        at = end;
    }
    const auto segment = [](uchar marker, const QByteArray* tables, int count) {
        QByteArray body;
        for (int t = 0; t < count; ++t)
            body += tables[t];
        if (body.isEmpty()) return body;
        const qsizetype length = body.size() + 2;
        return QByteArray("\xFF", 1) + char(marker) + char(length >> 8) + char(length & 0xFF) + body;
    };
    return others + segment(0xDB, quantisation, 4) + segment(0xC4, huffman, 8);
}

} // namespace

// The tables' stream as libtiff's codec reads it before each strip: from its start to its end
// marker, which the strip's own start then follows; its tables each once (reducedTables).
std::optional<QByteArray> TIFFJPEGHead(const QByteArray& tables) {
    if (tables.isEmpty()) return kStartOfImage;
    if (tables.size() > kMaxTIFFJPEGTables || !tables.startsWith(kStartOfImage)) return std::nullopt;
    const QByteArray whole = tables.endsWith(kEndOfImage) ? tables.chopped(2) : tables;
    const std::optional<QByteArray> reduced = reducedTables(whole.mid(2));
    return reduced ? kStartOfImage + *reduced : whole;
}

std::unique_ptr<QIODevice> OpenTIFFJPEGStream(QIODevice& file, const QByteArray& head,
                                              const TIFFStreamPlace& place) {
    const qint64 fileBytes = file.size();
    if (place.offset > quint64(fileBytes)) return nullptr;
    const qint64 offset = qint64(place.offset);
    const qint64 length = qint64(std::min<quint64>(place.byteCount, quint64(fileBytes - offset)));
    if (length < 2 || !file.seek(offset) || file.read(2) != kStartOfImage) return nullptr;
    // The tables' stream, then the strip's after its start marker: as one stream.
    return std::make_unique<TIFFStreamDevice>(file, head, offset + 2, length - 2);
}

void ChargeTIFFJPEGStreams(QIODevice& device, const TIFFJPEGLayout& layout, EmbeddedJPEGs& charge) {
    const std::optional<QByteArray> tables = TIFFJPEGHead(layout.tables);
    if (!tables) {
        charge.Refuse();
        return;
    }
    const qint64 fileBytes = device.size();
    qint64 streamBytes = 0;
    for (quint32 i = 0; i < layout.streams && charge.Current() == EmbeddedJPEGs::Verdict::Charged; ++i) {
        const std::optional<TIFFStreamPlace> place = layout.place(i);
        if (!place || place->offset > quint64(fileBytes)) {
            charge.Refuse();
            return;
        }
        const qint64 offset = qint64(place->offset);
        streamBytes += qint64(std::min<quint64>(place->byteCount, quint64(fileBytes - offset)));
        // Streams laid over each other would each be decoded again: the work a file of
        // that length asks would grow with their number.
        const std::unique_ptr<QIODevice> stream =
            streamBytes > fileBytes ? nullptr : OpenTIFFJPEGStream(device, *tables, *place);
        if (!stream) {
            charge.Refuse();
            return;
        }
        charge.Charge(ReadJPEGHeader(*stream));
    }
}

} // namespace fw
