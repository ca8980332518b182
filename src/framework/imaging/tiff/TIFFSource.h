#pragma once
// The bytes of the one file a TIFF's pixels are read from, read by their offset from any thread:
// the file its decoding opened, on its own descriptor, never its path opened again. Every
// libtiff that reads the picture (the decoding's own, each thread decoding its strips ahead)
// reads that very file, so that a file saved over it by rename meanwhile is never read beside
// it (a picture made of strips of two files), and nothing opened anew can block (a FIFO renamed
// over it). Its size is read once, as it is taken.
#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>
#include <memory>
#include <utility>

namespace fw {

class TIFFSource {
public:
    // The file open on `descriptor`, read by offset, not by its position, so that its opener's
    // reading is left where it is; the opener keeps it open and closes it once every reading of
    // the source has ended (the threads ahead are joined as the decoding ends). Null where its
    // size cannot be read.
    static std::shared_ptr<const TIFFSource> OfDescriptor(int descriptor);
    // Bytes in memory, shared as they are.
    static std::shared_ptr<const TIFFSource> OfBytes(const QByteArray& bytes);
    TIFFSource(const TIFFSource&) = delete;
    TIFFSource& operator=(const TIFFSource&) = delete;

    qint64 Size() const { return size_; }
    // Reads up to `count` bytes at `offset` into `into`: how many (0 at the end), -1 where the
    // file fails. Safe on any thread at once.
    qint64 ReadAt(qint64 offset, char* into, qint64 count) const;

private:
    TIFFSource(int descriptor, qint64 size, QByteArray bytes);
    const int descriptor_; // -1 for bytes in memory
    const qint64 size_;
    const QByteArray bytes_;
};

// A reading of a TIFFSource of its own (a libtiff's, on one thread), from its start: small reads
// (a strip's of a few hundred bytes, a strip's place) served from a window of the file read at
// once, each read by its offset; its size the source's. The window is read where the reads go:
// from a read that follows the one before on, up to a read that ends where the one before began
// (strips stored last to first), so that strips stored in either order are read a window at a
// time. A read that follows neither (strips stored in no order, a strip's place looked up
// between them) takes only its own bytes, not a window's. Reading fails once the work of the
// thread that reads is dropped (WorkQueue::Dropped).
class TIFFSourceDevice : public QIODevice {
public:
    explicit TIFFSourceDevice(std::shared_ptr<const TIFFSource> source);
    bool isSequential() const override { return false; }
    qint64 size() const override { return source_->Size(); }

    // The bytes read at once for reads smaller than half of them.
    static constexpr qint64 kWindowBytes = 64 * 1024;
    // The most bytes between a read and the one before that still follows it (strips padded
    // to a word apart, a writer's few bytes between them): no more, that a strip stored in no
    // order seldom seems to follow the one before.
    static constexpr qint64 kReadGap = 256;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const std::shared_ptr<const TIFFSource> source_;
    QByteArray window_;
    qint64 windowAt_ = 0, windowBytes_ = 0;
    std::pair<qint64, qint64> last_{0, 0}; // where the read before began and ended
};

} // namespace fw
