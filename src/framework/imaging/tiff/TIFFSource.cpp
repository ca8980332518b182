#include "framework/imaging/tiff/TIFFSource.h"

#include "framework/base/WorkQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (at >= windowAt_ && at + count <= windowAt_ + windowBytes_) {
        std::memcpy(data, window_.constData() + (at - windowAt_), size_t(count));
        return count;
    }
    WorkQueue::Stepped(WorkStep::FileRead, count);
    if (count >= kWindowBytes / 2) return source_->ReadAt(at, data, count);
    if (window_.isEmpty()) window_.resize(kWindowBytes);
    const qint64 read = source_->ReadAt(at, window_.data(), kWindowBytes);
    windowAt_ = at;
    windowBytes_ = std::max<qint64>(read, 0);
    if (read <= 0) return read;
    const qint64 served = std::min(count, read);
    std::memcpy(data, window_.constData(), size_t(served));
    return served;
}

} // namespace fw
