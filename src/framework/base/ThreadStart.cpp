#include "framework/base/ThreadStart.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace fw {

namespace {

constexpr int kUses = 2;

// Each use's failing starts: the starts still to go before the first, how many fail from it,
// how many did. The starts of one use are made by one thread at a time (the pool's under its
// lock, a TIFF's by its decoding's thread), but tests read the count from another.
struct FailingStarts {
    std::atomic<int> before{0}, left{0}, failed{0};
};
FailingStarts failing[kUses];

FailingStarts& of(ThreadUse use) {
    return failing[int(use)];
}

} // namespace

std::thread StartThread(ThreadUse use, std::function<void()> body) {
    FailingStarts& f = of(use);
    if (f.left.load(std::memory_order_relaxed) > 0) {
        if (f.before.load(std::memory_order_relaxed) > 0) {
            f.before.fetch_sub(1, std::memory_order_relaxed);
        } else {
            f.left.fetch_sub(1, std::memory_order_relaxed);
            f.failed.fetch_add(1, std::memory_order_relaxed);
            throw std::system_error(EAGAIN, std::generic_category(), "thread start refused for a test");
        }
    }
    return std::thread(std::move(body));
}

void FailThreadStartsForTests(ThreadUse use, int first, int count) {
    FailingStarts& f = of(use);
    f.left = 0;
    f.failed = 0;
    f.before = first > 0 ? first - 1 : 0;
    f.left = first > 0 ? count : 0;
}

int ThreadStartsFailed(ThreadUse use) {
    return of(use).failed;
}

} // namespace fw
