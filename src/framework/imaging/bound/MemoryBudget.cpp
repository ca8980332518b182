#include "framework/imaging/bound/MemoryBudget.h"

#include "framework/base/WorkPool.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fw {

namespace {

// How often work waiting for memory asks whether it was dropped meanwhile.
constexpr auto kDroppedCheck = std::chrono::milliseconds(20);

class Budget {
public:
    // False when the work was dropped, before the memory was there or since: what it would
    // make is thrown away, and the memory goes to the work asked for now. The interface
    // thread never waits (it only opens the program's own small pictures): it takes what it
    // needs, even beyond the budget, and the others wait until it has given it back.
    bool Take(qint64 bytes) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (WorkPool::Dropped()) return false;
            if (left_ >= bytes || onInterfaceThread()) break;
            freed_.wait_for(lock, kDroppedCheck);
        }
        left_ -= bytes;
        return true;
    }
    void Give(qint64 bytes) {
        {
            std::lock_guard lock(mutex_);
            left_ += bytes;
        }
        freed_.notify_all();
    }
    qint64 Held() {
        std::lock_guard lock(mutex_);
        return MemoryReservation::Budget - left_;
    }

private:
    static bool onInterfaceThread() {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
    std::mutex mutex_;
    std::condition_variable freed_;
    qint64 left_ = MemoryReservation::Budget;
};

Budget& budget() {
    static auto* b = new Budget; // never destroyed: work may still end after exit starts
    return *b;
}

// The reservation this thread's work holds, which covers whatever that work decodes or makes.
thread_local bool covered = false;

} // namespace

MemoryReservation::MemoryReservation(qint64 bytes) {
    if (WorkPool::Dropped()) return;
    if (covered) {
        granted_ = true;
        return;
    }
    const qint64 wanted = std::clamp<qint64>(bytes, 0, Budget);
    if (wanted > 0 && !budget().Take(wanted)) return;
    taken_ = wanted;
    granted_ = true;
    covered = outermost_ = true;
}

MemoryReservation::~MemoryReservation() {
    if (outermost_) covered = false;
    if (taken_ > 0) budget().Give(taken_);
}

qint64 MemoryReservation::Held() {
    return budget().Held();
}

} // namespace fw
