#include "framework/imaging/PictureSource.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/DecodingCeiling.h"

namespace fw {

qint64 PhotoFile::readData(char* data, qint64 maxSize) {
    if (WorkQueue::Dropped() || DecodingCeiling::Passed()) return -1;
    const qint64 read = QFile::readData(data, maxSize);
    if (read > 0) WorkQueue::Stepped(WorkStep::FileRead, read);
    return read;
}

bool ReadUnbuffered(PictureSource& source, const FolderItem& file) {
    source.file.close();
    return file.Open(source.file, QIODevice::ReadOnly | QIODevice::Unbuffered);
}

} // namespace fw
