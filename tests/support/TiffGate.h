#pragma once
// The program's TIFF reading behind a gate a test holds, to see what the program does while a
// photo is being decoded: each TIFF's reading waits at its start. Installed once for the whole
// process; open until held.
#include "framework/imaging/tiff/TIFFReader.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

class TiffGate {
public:
    static TiffGate& Installed() {
        static TiffGate* gate = [] {
            auto* g = new TiffGate; // never destroyed: a decoding may end after the tests
            fw::SetTIFFReadObserver([] { Installed().pass(); });
            return g;
        }();
        return *gate;
    }
    // The next `passing` decodings go through; of those after, the next `holding` wait until
    // Release, and the later ones go through again.
    void Hold(int passing = 0, int holding = INT_MAX) {
        std::lock_guard lock(mutex_);
        holding_ = true;
        passing_ = passing;
        toHold_ = holding;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // Opens the gate as it goes: a test that stops early leaves no decoding waiting.
    struct OpenAtExit {
        ~OpenAtExit() { Installed().Release(); }
    };
    // The decodings waiting at the gate, and the thread of the last one that came.
    int Held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    std::thread::id HeldThread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    void pass() {
        std::unique_lock lock(mutex_);
        if (!holding_ || toHold_ == 0) return;
        if (passing_ > 0) {
            --passing_;
            return;
        }
        --toHold_;
        ++held_;
        thread_ = std::this_thread::get_id();
        // Bounded: a test that waits for the gate on the thread that decodes fails, not hangs.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !holding_; });
        --held_;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int passing_ = 0, toHold_ = 0, held_ = 0;
    std::thread::id thread_;
};
