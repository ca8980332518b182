// libFuzzer target: any bytes, read as a photo file, must end in one of the reader's
// outcomes: no crash, no read outside the file, no allocation beyond its size; and the
// records kept of it must go into another JPEG the same way.
#include "metadata/IPTCpicture.h"
#include "metadata/KeptMetadata.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input goes into an in-memory file, so each run costs no disk writes.
int inputFile() {
    static const int fd = memfd_create("photo.jpg", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = inputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = pwrite(fd, data + written, size - written, off_t(written));
        if (n <= 0) return 0;
        written += std::size_t(n);
    }
    const fw::FolderItemPtr file = fw::FolderItem::FromPath(QStringLiteral("/proc/self/fd/%1").arg(fd));
    IPTCpicture reader;
    reader.ProcessHeader(file);
    if (reader.imgEXIF) // every entry must be readable back
        for (int i = 0; i < reader.imgEXIF->Count(); ++i)
            (void)reader.imgEXIF->ValueAt(i).toString().size();
    (void)KeptMetadata::Of(*file).InsertedInto(QByteArray("\xff\xd8\xff\xd9", 4), QSize(640, 480)).size();
    return 0;
}
