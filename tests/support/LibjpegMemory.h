#pragma once
// What libjpeg holds at the end of a decoding by the program's reader, as libjpeg itself
// counts it, against what the decoding was charged; and the samplings its coder writes.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"

#include <QFile>
#include <QStringList>
#include <cstdio> // jpeglib.h needs FILE
#include <vector>

#include <jpeglib.h>

// libjpeg-turbo 2.1.5's memory manager (its private my_memory_mgr, in jmemmgr.c) as far
// as its count of what it allocated: a copy of its layout, read here only, to measure
// what the library holds against what the file was charged.
struct LibraryMemoryManager {
    jpeg_memory_mgr pub;
    void* smallPools[JPOOL_NUMPOOLS];
    void* largePools[JPOOL_NUMPOOLS];
    void* virtualSampleArrays;
    void* virtualBlockArrays;
    size_t totalSpaceAllocated;
};

inline qint64 libraryHeld = -1;

inline void measureLibrary(const fw::JPEGDecoded& decoded) {
    const auto* info = static_cast<const jpeg_decompress_struct*>(decoded.decompression);
    libraryHeld = qint64(reinterpret_cast<const LibraryMemoryManager*>(info->mem)->totalSpaceAllocated);
}

// What opening a JPEG at 1/`divisor` of its sides gave, and what its library held at the
// end of the decoding against what it was charged.
struct Opened {
    QImage image;
    qint64 held = -1, charged = 0;
};

// Opens JPEG files as the program does, the library measured at the end of each decoding.
class LibraryMeasured {
public:
    LibraryMeasured() { fw::SetJPEGDecodedObserver(measureLibrary); }
    ~LibraryMeasured() { fw::SetJPEGDecodedObserver(nullptr); }

    static fw::JPEGHeader headerOf(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? fw::ReadJPEGHeader(in) : fw::JPEGHeader();
    }

    // The file opened at each of `divisors` in turn, its header read once for all.
    std::vector<Opened> open(const QString& path, const std::vector<int>& divisors) {
        const fw::FolderItem file(path.toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        std::vector<Opened> opened;
        for (const int divisor : divisors) {
            const QSize stored = probe.jpeg.size;
            const QSize size((stored.width() + divisor - 1) / divisor,
                             (stored.height() + divisor - 1) / divisor);
            libraryHeld = -1;
            Opened one;
            if (const fw::PicturePtr picture = fw::Picture::Open(file, size, probe))
                one.image = picture->image();
            one.held = libraryHeld;
            one.charged = fw::JPEGLibraryBytes(probe.jpeg, divisor);
            opened.push_back(one);
        }
        return opened;
    }
};

// Every sampling cjpeg codes for three components: 1 to 4 samples across and down each,
// no more than 10 blocks in a group of all three, and every component's factors dividing
// the largest (the coder refuses the others).
inline QStringList everySampling() {
    QStringList settings;
    for (int i = 0; i < 4096; ++i) {
        int f[6], blocks = 0, maxH = 0, maxV = 0;
        for (int k = 0; k < 6; ++k)
            f[k] = (i >> (2 * k) & 3) + 1;
        for (int c = 0; c < 3; ++c) {
            blocks += f[2 * c] * f[2 * c + 1];
            maxH = std::max(maxH, f[2 * c]);
            maxV = std::max(maxV, f[2 * c + 1]);
        }
        bool whole = blocks <= 10;
        for (int c = 0; c < 3; ++c)
            whole = whole && maxH % f[2 * c] == 0 && maxV % f[2 * c + 1] == 0;
        if (whole)
            settings
                << QString("%1x%2,%3x%4,%5x%6").arg(f[0]).arg(f[1]).arg(f[2]).arg(f[3]).arg(f[4]).arg(f[5]);
    }
    return settings;
}
