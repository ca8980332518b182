#include "framework/imaging/tiff/TIFFSource.h"

#include "framework/base/WorkQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

TIFFSource::TIFFSource(int descriptor, qint64 size, QByteArray bytes)
    : descriptor_(descriptor), size_(size), bytes_(std::move(bytes)) {}

std::shared_ptr<const TIFFSource> TIFFSource::OfDescriptor(int descriptor) {
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) return nullptr;
    return std::shared_ptr<const TIFFSource>(new TIFFSource(descriptor, qint64(status.st_size), {}));
}

std::shared_ptr<const TIFFSource> TIFFSource::OfBytes(const QByteArray& bytes) {
    return std::shared_ptr<const TIFFSource>(new TIFFSource(-1, bytes.size(), bytes));
}

qint64 TIFFSource::ReadAt(qint64 offset, char* into, qint64 count) const {
    if (offset < 0 || count < 0) return -1;
    count = std::min(count, std::max<qint64>(size_ - offset, 0));
    if (descriptor_ < 0) {
        std::memcpy(into, bytes_.constData() + offset, size_t(count));
        return count;
    }
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(descriptor_, into + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break; // shorter than it was as it was taken
        done += n;
    }
    return done;
}

TIFFSourceDevice::TIFFSourceDevice(std::shared_ptr<const TIFFSource> source) : source_(std::move(source)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered); // its own window
}

qint64 TIFFSourceDevice::readData(char* data, qint64 maxSize) {
    if (WorkQueue::Dropped()) return -1;
    const qint64 at = pos();
    const qint64 count = std::min(maxSize, source_->Size() - at);
    if (count <= 0) return 0;
    const qint64 windowEnd = windowAt_ + windowBytes_;
    if (at >= windowAt_ && at + count <= windowEnd) {
        std::memcpy(data, window_.constData() + (at - windowAt_), size_t(count));
        last_ = {at, at + count};
        return count;
    }
    // Where the reads go: on from the read before (where it ended, or over it again, as strips
    // sharing their bytes are read), or down to where it began. Any other read is a jump (a
    // strip in no order, a strip's place looked up), which takes its own bytes.
    const auto [lastAt, lastEnd] = std::exchange(last_, std::make_pair(at, at + count));
    const bool onward = at >= lastAt && at <= lastEnd + kReadGap;
    const bool downward = at < lastAt && at + count >= lastAt - kReadGap;
    if (count >= kWindowBytes / 2 || (!onward && !downward)) {
        const qint64 read = source_->ReadAt(at, data, count);
        WorkQueue::Stepped(WorkStep::FileRead, std::max<qint64>(read, 0));
        return read;
    }
    // Descending, the window ends with the bytes asked, the next strip down most likely in it.
    const qint64 from = onward ? at : std::max<qint64>(at + count - kWindowBytes, 0);
    if (window_.isEmpty()) window_.resize(kWindowBytes);
    const qint64 read = source_->ReadAt(from, window_.data(), kWindowBytes);
    WorkQueue::Stepped(WorkStep::FileRead, std::max<qint64>(read, 0));
    windowAt_ = from;
    windowBytes_ = std::max<qint64>(read, 0);
    if (read <= at - from) return read < 0 ? -1 : 0;
    const qint64 served = std::min(count, read - (at - from));
    std::memcpy(data, window_.constData() + (at - from), size_t(served));
    return served;
}

} // namespace fw
