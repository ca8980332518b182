#pragma once
// The strips of a large TIFF decoded ahead of the rows made of them, on threads of their own,
// each with libtiff of its own on the file opened again: inflating a photo's strips takes most
// of its reading, and the cores a photo is added on share it, as libvips shares it. Each
// thread decodes every so many units (a strip of each plane, a row of tiles) in turn, two at
// the most ahead of the rows taken, under a ceiling of its own (DecodingCeiling.h) for its
// share of the work; once one refuses the file or is stopped, all stop.
#include "framework/imaging/tiff/TIFFDirectory.h"

#include <QIODevice>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// A strip or tile of a unit: its number, where it goes in the unit's buffer, its bytes decoded.
struct TIFFStrile {
    quint32 index = 0;
    qint64 at = 0, bytes = 0;
    bool tile = false;
};
using TIFFUnit = std::vector<TIFFStrile>;

// Decodes a strip or tile of the TIFF libtiff reads on `tif` into `into`: why it refuses the
// file, or null.
using TIFFStrileDecoder = std::function<const char*(TIFF* tif, const TIFFStrile& strile, uchar* into)>;

// The threads a large TIFF's strips are decoded on: the cores this process may run on, four
// at the most.
int TIFFDecodingThreads();

class TIFFStripsAhead {
public:
    // Decodes `units` of `unitBytes` each, in order, on `threads` threads, each reading the
    // file `reopen` opens anew, whose directory must read as `form`, libtiff let allocate
    // `allocation` at once; each thread's ceiling is set for `work` blocks of work.
    TIFFStripsAhead(std::vector<TIFFUnit> units, qint64 unitBytes, int threads, qint64 work,
                    std::function<std::unique_ptr<QIODevice>()> reopen, const TIFFForm& form, qint64 allocation,
                    TIFFStrileDecoder decode);
    // Stops the threads and waits for them.
    ~TIFFStripsAhead();
    TIFFStripsAhead(const TIFFStripsAhead&) = delete;
    TIFFStripsAhead& operator=(const TIFFStripsAhead&) = delete;

    // The next unit's buffer, decoded, valid until the next call; null once a thread refused
    // the file or `goOn` (asked while it waits) says no, which stops them all.
    const uchar* Next(const std::function<bool()>& goOn);
    // Why a thread refused the file; null while none did. Whether it is that its decoding
    // passed its ceiling.
    const char* Refused() const;
    bool Passed() const;

private:
    void decodeEvery(int first);

    const std::vector<TIFFUnit> units_;
    const qint64 unitBytes_;
    const int threads_, slots_;
    const qint64 work_;
    const std::function<std::unique_ptr<QIODevice>()> reopen_;
    const TIFFForm form_;
    const qint64 allocation_;
    const TIFFStrileDecoder decode_;
    std::vector<uchar> buffers_;          // a unit's buffer for each slot
    std::vector<qint64> ready_;           // the unit each slot holds decoded, -1 for none
    qint64 taken_ = 0;                    // the units handed out: those before are free
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    const char* refused_ = nullptr;
    bool passed_ = false;
    std::vector<std::thread> workers_;
};

} // namespace fw
