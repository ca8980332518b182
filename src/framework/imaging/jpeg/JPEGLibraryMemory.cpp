#include "framework/imaging/jpeg/JPEGLibraryMemory.h"

#include "framework/imaging/jpeg/JPEGReader.h"

#include <algorithm>
#include <climits>

#include <jerror.h>

namespace fw {

namespace {

// The library's memory manager as it sizes what it is asked for: objects rounded up to
// its alignment (32 bytes with its vector code), each large one with a pool header and
// room to align it, rows of samples rounded up to twice the alignment, each array of
// rows with its small array of row pointers.
constexpr qint64 kAlign = 32, kLargeOverhead = 24 + kAlign - 1;
constexpr qint64 kBlockBytes = DCTSIZE2 * sizeof(JCOEF);

qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}
qint64 roundUp(qint64 a, qint64 b) {
    return ceilDiv(a, b) * b;
}
qint64 rowPointers(qint64 rows) {
    return roundUp(rows * qint64(sizeof(void*)), kAlign);
}
qint64 sampleRows(qint64 samples, qint64 rows) {
    return rows * roundUp(samples, 2 * kAlign) + kLargeOverhead + rowPointers(rows);
}
qint64 blockRows(qint64 blocks, qint64 rows) {
    return rows * blocks * kBlockBytes + kLargeOverhead + rowPointers(rows);
}
// A long array of row pointers may take a small pool of its own, with its slack.
constexpr qint64 kPoolOfItsOwn = 24 + kAlign - 1 + 5000;

struct ComponentSize {
    qint64 widthInBlocks, heightInBlocks;
};
ComponentSize sizeOf(const JPEGHeader& header, const JPEGHeader::Sampling& s, int maxH, int maxV) {
    return {ceilDiv(qint64(header.size.width()) * s.h, maxH * DCTSIZE),
            ceilDiv(qint64(header.size.height()) * s.v, maxV * DCTSIZE)};
}

} // namespace

qint64 JPEGCoefficientBytes(const JPEGHeader& header) {
    if (!header.multiScan) return 0;
    int maxH = 1, maxV = 1;
    for (int c = 0; c < header.components; ++c) {
        maxH = std::max(maxH, header.sampling[c].h);
        maxV = std::max(maxV, header.sampling[c].v);
    }
    qint64 bytes = 0;
    for (int c = 0; c < header.components; ++c) {
        const JPEGHeader::Sampling& s = header.sampling[c];
        const ComponentSize size = sizeOf(header, s, maxH, maxV);
        bytes += roundUp(size.widthInBlocks, s.h) * roundUp(size.heightInBlocks, s.v) * kBlockBytes;
    }
    return bytes;
}

// As libjpeg-turbo 2.1.5 decodes with the reader's settings (fancy upsampling, no colour
// quantising, a whole decoding to 1/`divisor`): the buffer of each component's rows its
// main controller keeps (with two more row groups where the upsampler looks at the rows
// around), the upsampled rows of each component smaller than the picture, and for a file
// of several scans each component's coefficients whole.
qint64 JPEGLibraryBytes(const JPEGHeader& header, int divisor) {
    int maxH = 1, maxV = 1;
    for (int c = 0; c < header.components; ++c) {
        maxH = std::max(maxH, header.sampling[c].h);
        maxV = std::max(maxV, header.sampling[c].v);
    }
    // The scale of the inverse transform: blocks of 8 samples come out as 8 / divisor.
    const int scaled = DCTSIZE / divisor;
    const qint64 outputWidth = ceilDiv(header.size.width(), divisor);
    qint64 bytes = kJPEGLibraryTables;
    bool contextRows = false;
    struct Rows {
        qint64 samples, groupHeight;
    } rows[kMaxJPEGComponents] = {};
    for (int c = 0; c < header.components; ++c) {
        const JPEGHeader::Sampling& s = header.sampling[c];
        // A component sampled less than the picture is brought up by a larger transform
        // where the factors allow it, before the upsampler does the rest.
        int size = scaled;
        while (size < DCTSIZE && (maxH * scaled) % (s.h * size * 2) == 0 &&
               (maxV * scaled) % (s.v * size * 2) == 0)
            size *= 2;
        const ComponentSize blocks = sizeOf(header, s, maxH, maxV);
        const int h = s.h * size / scaled, v = s.v * size / scaled;
        const bool fancy = scaled > 1;
        const qint64 downsampledWidth = ceilDiv(qint64(header.size.width()) * s.h * size, maxH * DCTSIZE);
        if (h != maxH || v != maxV) {
            if (h == maxH && v * 2 == maxV && fancy) contextRows = true;
            if (h * 2 == maxH && v * 2 == maxV && fancy && downsampledWidth > 2) contextRows = true;
            bytes += sampleRows(roundUp(outputWidth, maxH), maxV);
        }
        rows[c] = {blocks.widthInBlocks * size, v};
        if (header.multiScan)
            bytes += blockRows(roundUp(blocks.widthInBlocks, s.h), roundUp(blocks.heightInBlocks, s.v)) +
                     kPoolOfItsOwn;
    }
    const int groups = contextRows ? scaled + 2 : scaled;
    for (int c = 0; c < header.components; ++c)
        bytes += sampleRows(rows[c].samples, rows[c].groupHeight * groups) + kPoolOfItsOwn;
    if (!header.multiScan) bytes += roundUp(D_MAX_BLOCKS_IN_MCU * kBlockBytes, kAlign) + kLargeOverhead;
    return bytes;
}

// The library's methods, counted. Every allocation it makes goes through one of these:
// its modules call them, and the memory manager itself makes the whole-picture arrays
// requested through them.
struct CountedMethods {
    static JPEGLibraryMemory& of(j_common_ptr info) {
        return *static_cast<JPEGLibraryMemory*>(info->client_data);
    }
    static void* small(j_common_ptr info, int pool, size_t bytes) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, roundUp(qint64(std::min<size_t>(bytes, INT_MAX)), kAlign));
        return m.library_.alloc_small(info, pool, bytes);
    }
    static void* large(j_common_ptr info, int pool, size_t bytes) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, roundUp(qint64(std::min<size_t>(bytes, INT_MAX)), kAlign) + kLargeOverhead);
        return m.library_.alloc_large(info, pool, bytes);
    }
    // Sides beyond the cap fail before they are multiplied.
    static qint64 within(JPEGLibraryMemory& m, j_common_ptr info, JDIMENSION side) {
        if (qint64(side) > m.cap_) m.take(info, qint64(side));
        return qint64(side);
    }
    static JSAMPARRAY sarray(j_common_ptr info, int pool, JDIMENSION samples, JDIMENSION rows) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, sampleRows(within(m, info, samples), within(m, info, rows)));
        return m.library_.alloc_sarray(info, pool, samples, rows);
    }
    static JBLOCKARRAY barray(j_common_ptr info, int pool, JDIMENSION blocks, JDIMENSION rows) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, blockRows(within(m, info, blocks), within(m, info, rows)));
        return m.library_.alloc_barray(info, pool, blocks, rows);
    }
    // A whole-picture array, counted whole when it is requested: the library makes it
    // whole later, or fails (it keeps nothing on disk).
    static jvirt_sarray_ptr virtualSarray(j_common_ptr info, int pool, boolean zero, JDIMENSION samples,
                                          JDIMENSION rows, JDIMENSION access) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, sampleRows(within(m, info, samples), within(m, info, rows)));
        return m.library_.request_virt_sarray(info, pool, zero, samples, rows, access);
    }
    static jvirt_barray_ptr virtualBarray(j_common_ptr info, int pool, boolean zero, JDIMENSION blocks,
                                          JDIMENSION rows, JDIMENSION access) {
        JPEGLibraryMemory& m = of(info);
        m.take(info, blockRows(within(m, info, blocks), within(m, info, rows)));
        return m.library_.request_virt_barray(info, pool, zero, blocks, rows, access);
    }
};

void JPEGLibraryMemory::Watch(j_common_ptr info) {
    library_ = *info->mem;
    info->mem->alloc_small = CountedMethods::small;
    info->mem->alloc_large = CountedMethods::large;
    info->mem->alloc_sarray = CountedMethods::sarray;
    info->mem->alloc_barray = CountedMethods::barray;
    info->mem->request_virt_sarray = CountedMethods::virtualSarray;
    info->mem->request_virt_barray = CountedMethods::virtualBarray;
    // Its own limit would only turn whole-picture arrays beyond it into requests for a
    // backing store, which it does not have: the count above is the limit.
    info->mem->max_memory_to_use = 0;
}

void JPEGLibraryMemory::take(j_common_ptr info, qint64 bytes) {
    if (bytes > cap_ - held_) {
        refused_ = true;
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    }
    held_ += bytes;
}

} // namespace fw
