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

} // namespace

// The tables' stream as libtiff's codec reads it before each strip: whole, from its start
// to its end marker, which the strip's own start then follows.
std::optional<QByteArray> TIFFJPEGHead(const QByteArray& tables) {
    if (tables.isEmpty()) return kStartOfImage;
    if (tables.size() > kMaxTIFFJPEGTables || !tables.startsWith(kStartOfImage)) return std::nullopt;
    return tables.endsWith(kEndOfImage) ? tables.chopped(2) : tables;
}

std::unique_ptr<QIODevice> OpenTIFFJPEGStream(QIODevice& file, const QByteArray& head, const TIFFStreamPlace& place) {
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
