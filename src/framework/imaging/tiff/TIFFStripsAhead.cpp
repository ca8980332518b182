#include "framework/imaging/tiff/TIFFStripsAhead.h"

#include "framework/base/ThreadStart.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/tiff/TIFFFile.h"
#include "framework/imaging/tiff/TIFFPredictor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sched.h>

namespace fw {

namespace {
std::atomic<int> threadsForTests{0};
} // namespace

void SetTIFFDecodingThreadsForTests(int threads) {
    threadsForTests = threads;
}

int TIFFDecodingThreads() {
    if (const int threads = threadsForTests) return threads;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(cores, 1, 4);
}

TIFFStripsAhead::TIFFStripsAhead(qint64 units, qint64 unitBytes, int threads, qint64 work,
                                 std::shared_ptr<const TIFFSource> source, const TIFFForm& form,
                                 qint64 allocation, TIFFUnitDecoder decode)
    : units_(units), unitBytes_(unitBytes), slots_(2 * std::max(threads, 1)), work_(work),
      source_(std::move(source)), form_(form), allocation_(allocation), decode_(std::move(decode)),
      buffers_(size_t(slots_) * size_t(unitBytes)), ready_(size_t(slots_), -1) {
    // A thread that does not start leaves the others its units: each waits until all were
    // asked to start before it knows its share. The vector never grows as they start, so
    // nothing but a start can fail, and nothing unwinds past a thread started.
    try {
        workers_.reserve(size_t(std::max(threads, 1)));
        for (int first = 0; first < std::max(threads, 1); ++first)
            workers_.push_back(
                StartThread(ThreadUse::TIFFStripsAhead, [this, first] { decodeEvery(first); }));
    } catch (...) {
        // No more threads now: the next would fail as this one did.
    }
    {
        std::lock_guard lock(mutex_);
        running_ = int(workers_.size());
        launched_ = true;
    }
    changed_.notify_all();
}

TIFFStripsAhead::~TIFFStripsAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

const char* TIFFStripsAhead::Refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

bool TIFFStripsAhead::Passed() const {
    std::lock_guard lock(mutex_);
    return passed_;
}

const uchar* TIFFStripsAhead::Next(const std::function<bool()>& goOn) {
    std::unique_lock lock(mutex_);
    const qint64 unit = taken_++;
    changed_.notify_all(); // the unit before is free
    const size_t slot = size_t(unit % slots_);
    // Woken now and then to ask whether the reading goes on.
    while (!stop_ && ready_[slot] != unit) {
        changed_.wait_for(lock, std::chrono::milliseconds(20));
        if (!stop_ && ready_[slot] != unit && !goOn()) stop_ = true;
    }
    if (ready_[slot] != unit) {
        stop_ = true;
        changed_.notify_all();
        return nullptr;
    }
    return buffers_.data() + slot * size_t(unitBytes_);
}

void TIFFStripsAhead::decodeEvery(int first) {
    const auto refuse = [this](const char* why) {
        std::lock_guard lock(mutex_);
        if (!refused_ && !stop_) refused_ = why;
        stop_ = true;
        changed_.notify_all();
    };
    int threads = 0;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return launched_; });
        threads = running_;
    }
    // The file the decoding opened, read by offset through a window of this thread's own.
    TIFFSourceDevice device(source_);
    const TIFFFile file(device, allocation_);
    if (!file.Handle() || file.Failed() || ReadTIFFForm(file.Handle()) != form_)
        return refuse("its directory is not the one it was charged for");
    TIFFTakeOverPredictor(file.Handle(), form_);
    // Its share of the work, under a ceiling of its own.
    const DecodingCeiling ceiling(work_ / threads);
    for (qint64 unit = first; unit < units_; unit += threads) {
        const size_t slot = size_t(unit % slots_);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || unit < taken_ + slots_ - 1; });
            if (stop_) return;
        }
        // Its CPU time asked once a unit, not once a strip: the asking is a system call, dearer
        // than decoding a strip of one short row.
        if (DecodingCeiling::Passed()) {
            std::lock_guard lock(mutex_);
            passed_ = !stop_;
            stop_ = true;
            changed_.notify_all();
            return;
        }
        if (const char* why = decode_(file.Handle(), unit, buffers_.data() + slot * size_t(unitBytes_)))
            return refuse(why);
        std::lock_guard lock(mutex_);
        ready_[slot] = unit;
        changed_.notify_all();
    }
}

} // namespace fw
