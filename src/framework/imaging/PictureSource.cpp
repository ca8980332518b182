/*
 * Checks before each read whether the decoding may go on, reports the bytes got to the work queue,
 * and can swap a file's buffered opening for an unbuffered one.
 */
#include "framework/imaging/PictureSource.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/DecodingCeiling.h"

#include <fcntl.h>
#include <unistd.h>

namespace fw {

qint64 PhotoFile::readData(char* data, qint64 maxSize) {
    if (WorkQueue::Dropped() || DecodingCeiling::Passed()) return -1;
    const qint64 read = QFile::readData(data, maxSize);
    if (read > 0) WorkQueue::Stepped(WorkStep::FileRead, read);
    return read;
}

bool ReadUnbuffered(PictureSource& source) {
    // The same open file, on a descriptor of its own as the buffered reading's closes.
    const int descriptor = ::fcntl(source.file.handle(), F_DUPFD_CLOEXEC, 0);
    source.file.close();
    if (descriptor < 0) return false;
    if (!source.file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered,
                          QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    // A duplicated descriptor shares its offset with the first, so it stands wherever the buffered
    // reading left it.
    return source.file.seek(0);
}

} // namespace fw
