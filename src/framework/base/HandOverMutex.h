#pragma once
// A mutex whose hand-overs are told to ThreadSanitizer in so many words. Once a test has
// started a helper program (QProcess forks while other threads run), the sanitizer no
// longer sees the interface thread's own lock and unlock calls, and every hand-over
// between it and the work threads would read as a race. Outside such a build it is a
// plain std::mutex.
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace fw {

class HandOverMutex {
public:
    void lock() {
        mutex_.lock();
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
    }
    void unlock() {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
};

} // namespace fw
