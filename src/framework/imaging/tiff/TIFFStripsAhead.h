#pragma once
// The strips of a large TIFF decoded ahead of the rows made of them, on threads of their own,
// each with libtiff of its own on the very file the decoding opened (TIFFSource.h), never its
// path opened again: inflating a photo's strips takes most of its reading, and the cores a photo
// is added on share it, as libvips shares it. Each thread decodes every so many units (several
// bands of strips or rows of tiles, TIFFRoad.h) in turn, two at the most ahead of the rows
// taken, under a ceiling of its own (DecodingCeiling.h) for its share of the work; once one
// refuses the file or is stopped, all stop. A thread the system will not start (a process at
// its limit of threads) leaves its share to those that did start; where none did, the reading
// decodes every unit on its own thread.
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFSource.h"

#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// Decodes unit `unit` of the TIFF libtiff reads on `tif` into `into`: why it refuses the file,
// or null.
using TIFFUnitDecoder = std::function<const char*(TIFF* tif, qint64 unit, uchar* into)>;

// The threads a large TIFF's strips are decoded on: the cores this process may run on, four
// at the most.
int TIFFDecodingThreads();
// For tests: that many threads, whatever the cores; 0 for the cores'.
void SetTIFFDecodingThreadsForTests(int threads);

class TIFFStripsAhead {
public:
    // Decodes `units` units of `unitBytes` each, in order, on `threads` threads at the most (as
    // many as start), each reading `source` through a libtiff of its own, whose directory must
    // read as `form`, let allocate `allocation` at once; each thread's ceiling is set for its
    // share of `work` blocks of work. Never throws for a thread that would not start.
    TIFFStripsAhead(qint64 units, qint64 unitBytes, int threads, qint64 work,
                    std::shared_ptr<const TIFFSource> source, const TIFFForm& form, qint64 allocation,
                    TIFFUnitDecoder decode);
    // Stops the threads and waits for them.
    ~TIFFStripsAhead();
    // The threads that started: none, and the units are the reading's own to decode.
    int Threads() const { return int(workers_.size()); }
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
    // Decodes every unit from `first` on, each that many units after the one before as there
    // are threads.
    void decodeEvery(int first);

    const qint64 units_;
    const qint64 unitBytes_;
    const int slots_;
    const qint64 work_;
    const std::shared_ptr<const TIFFSource> source_;
    const TIFFForm form_;
    const qint64 allocation_;
    const TIFFUnitDecoder decode_;
    std::vector<uchar> buffers_; // a unit's buffer for each slot
    std::vector<qint64> ready_;  // the unit each slot holds decoded, -1 for none
    qint64 taken_ = 0;           // the units handed out: those before are free
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    int running_ = 0; // the threads that started, once all were asked to (launched_)
    bool launched_ = false;
    const char* refused_ = nullptr;
    bool passed_ = false;
    std::vector<std::thread> workers_;
};

} // namespace fw
