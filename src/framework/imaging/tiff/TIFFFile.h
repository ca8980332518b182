#pragma once
// libtiff on a file's own device: read and seek only, never mapped, each strip's place read
// as it is asked for (a directory may name millions of strips, of which only those charged
// are read). libtiff's allocations are bounded (no single one beyond what it is let take) and
// it says nothing: its warnings go nowhere, and an error it reports, even one it reads on
// after (a tag's value out of its range), is noted on the file, which the image library, and
// so the program, refuses.
#include <QIODevice>
#include <QtGlobal>

typedef struct tiff TIFF;

namespace fw {

class TIFFFile {
public:
    // The TIFF on `device`, read from its start: its first directory read by libtiff, which
    // may allocate no more than `maxAllocation` bytes at once.
    TIFFFile(QIODevice& device, qint64 maxAllocation);
    ~TIFFFile();
    TIFFFile(const TIFFFile&) = delete;
    TIFFFile& operator=(const TIFFFile&) = delete;

    // libtiff's handle; null where libtiff refused the file.
    TIFF* Handle() const { return tif_; }
    // Whether libtiff has reported an error since the file was opened.
    bool Failed() const { return error_; }

private:
    bool error_ = false;
    TIFF* tif_ = nullptr;
};

} // namespace fw
