#pragma once
// What libjpeg holds while it decodes, as it sizes its buffers, and a hold on it: every
// allocation the library makes goes through its memory manager's methods, which the
// reading counts and fails beyond what it was charged. The library's own limit
// (max_memory_to_use) bounds only its whole-picture arrays, and those only when they are
// made; its row buffers and tables it never checks.
#include <QtGlobal>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace fw {

// The allowance for the library's small objects, in every decoding: its state, Huffman,
// quantisation and colour tables, the slack of its first pools. Measured at 17 to 37 KB;
// the worst a file can make it hold (ten components, every table slot filled) is below
// 50 KB.
constexpr qint64 kJPEGLibraryTables = 64 * 1024;

// Counts what the library of a decompression allocates from `Watch` on, and fails an
// allocation that would take it beyond the cap as the library fails when memory runs
// out (through its error handler). The decompression's `client_data` must point to this
// object (the reading derives from it).
class JPEGLibraryMemory {
public:
    // Called once the library is created, before anything is read.
    void Watch(j_common_ptr info);
    // What the library may hold from now on, all it allocated since Watch included.
    void SetCap(qint64 bytes) { cap_ = bytes; }
    qint64 Held() const { return held_; }
    // Whether an allocation was failed for going beyond the cap.
    bool Refused() const { return refused_; }

private:
    friend struct CountedMethods;
    // Takes `bytes` more, or fails the library's allocation.
    void take(j_common_ptr info, qint64 bytes);
    qint64 held_ = 0;
    bool refused_ = false;
    qint64 cap_ = kJPEGLibraryTables;
    jpeg_memory_mgr library_{}; // the library's own methods, which do the allocating
};

} // namespace fw
