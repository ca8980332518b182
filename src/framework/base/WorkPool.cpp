#include "framework/base/WorkPool.h"

#include "framework/base/ThreadStart.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fw::WorkPool {

namespace {

// How far below the thread that starts them (the interface thread) the pool's threads run.
constexpr int kBackgroundNice = 5;
constexpr int kLowestNice = 19;
// A thread with nothing to do for this long ends: a burst of work leaves no threads behind.
constexpr auto kIdleEnd = std::chrono::seconds(5);

pid_t threadId() {
    return pid_t(syscall(SYS_gettid));
}

// Background work yields the processor to the interface thread and to the transfers it
// feeds: a thread's nice value is its own on Linux. Failing to is harmless: the work then
// runs as before.
void lowerTo(pid_t thread, int nice) {
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0 && current < nice) setpriority(PRIO_PROCESS, id_t(thread), nice);
}

thread_local const WorkTicket* currentTicket = nullptr;
thread_local bool poolThread = false;

// Qt shares threads of its own between the image operations it splits (smooth scaling,
// conversions), made by whichever thread first needs them, at that thread's priority, which
// they keep for the program's whole run: made by our work, they would serve the interface
// thread's and every later photo's scaling from below, and made by work that then dropped
// behind a busy program, they would barely run. So the thread that starts the work makes
// them all first, before any work can need them, and they are kept. Each task holds its
// thread until the last is handed out, so that each start makes a thread of its own, and
// no longer: a thread of Qt's busy elsewhere gets its task later, when the others are long
// free for the scaling that may be waiting for them. What they share is static and told
// under a lock of ours: nothing passes through Qt's own hand-over, which a ThreadSanitizer
// build does not see.
void makeQtsSharedThreads() {
    static std::mutex mutex;
    static auto& handedOut = *new std::condition_variable; // never destroyed: Qt's threads outlive ours
    static bool allHandedOut = false;
    {
        // Taken once before the tasks take it: the statics above reach them through it.
        std::lock_guard lock(mutex);
        allHandedOut = false;
    }
    QThreadPool* shared = QThreadPool::globalInstance();
    shared->setExpiryTimeout(-1);
    for (int i = 0; i < shared->maxThreadCount(); ++i)
        shared->start([] {
            std::unique_lock lock(mutex);
            // Bounded all the same, should the handing out above never end.
            handedOut.wait_for(lock, std::chrono::seconds(1), [] { return allHandedOut; });
        });
    {
        std::lock_guard lock(mutex);
        allHandedOut = true;
    }
    handedOut.notify_all();
}

// The work of one ticket waiting to start, in the order it came.
struct Lane {
    std::shared_ptr<WorkTicket> ticket;
    std::deque<std::pair<quint64, std::function<void()>>> waiting; // (arrival, work)
    int running = 0;                                               // started, not dropped
    quint64 lastStart = 0;                                         // 0: none started yet
};

// Work started on a thread.
struct Slot {
    std::shared_ptr<WorkTicket> ticket;
    bool counted = true; // among the live work, until dropped
};

class Pool {
public:
    Pool() : limit_(Threads()) {}

    void Start(const std::shared_ptr<WorkTicket>& ticket, std::function<void()> work) {
        if (!poolThread) {
            static std::once_flag once;
            std::call_once(once, makeQtsSharedThreads);
        }
        std::unique_lock lock(mutex_);
        if (ticket->dropped || ending_) return;
        watchTheProgramsEnd();
        Lane* lane = laneOf(ticket);
        if (!lane) lane = &lanes_.emplace_back(Lane{ticket, {}, 0});
        lane->waiting.emplace_back(arrivals_++, std::move(work));
        ++waiting_;
        balance();
        // Not one thread of the pool runs, nor would start (the process at its limit of
        // threads): what waits is done here rather than never.
        while (threads_ == 0 && runHere(lock)) {
        }
    }

    void Drop(const std::shared_ptr<WorkTicket>& ticket) {
        std::deque<std::pair<quint64, std::function<void()>>> gone; // destroyed unlocked
        {
            std::lock_guard lock(mutex_);
            for (auto lane = lanes_.begin(); lane != lanes_.end(); ++lane)
                if (lane->ticket == ticket) {
                    waiting_ -= int(lane->waiting.size());
                    gone.swap(lane->waiting);
                    lanes_.erase(lane);
                    break;
                }
            // Its work running goes on at the priority it has, that of the work that may
            // wait for the memory it holds, until its next step asks and stops.
            for (Slot& slot : slots_)
                if (slot.ticket == ticket && slot.counted) {
                    slot.counted = false;
                    --live_;
                }
            // Nothing of the ticket starts once this is set: starting takes the lock.
            ticket->dropped = true;
            balance();
        }
    }

private:
    Lane* laneOf(const std::shared_ptr<WorkTicket>& ticket) {
        for (Lane& lane : lanes_)
            if (lane.ticket == ticket) return &lane;
        return nullptr;
    }

    int startable() const { return std::min(limit_ - live_, waiting_); }

    // Wakes or makes as many threads as there is work that may start now. Only the
    // threads that queue and drop work make new ones: a thread inherits the priority of the
    // one that makes it, and a pool thread's is lowered for good. Whatever they leave to
    // start was counted when it was queued or dropped.
    void balance() {
        int more = startable() - wakes_ - spawning_;
        for (; more > 0 && idle_ - wakes_ > 0; --more) {
            ++wakes_;
            wake_.notify_one();
        }
        if (poolThread) return;
        for (; more > 0; --more) {
            try {
                StartThread(ThreadUse::WorkPool, [this] { loop(); }).detach();
            } catch (...) {
                // None more now: the work waits for the threads that run, or is done by the
                // thread that queued it where none does (Start).
                return;
            }
            ++spawning_;
            ++threads_;
        }
    }

    // Takes the next work and does it on this thread, unlocked, as a thread of the pool does:
    // whether there was any.
    bool runHere(std::unique_lock<std::mutex>& lock) {
        std::function<void()> work;
        std::list<Slot>::iterator slot;
        if (!take(work, slot)) return false;
        const WorkTicket* outer = std::exchange(currentTicket, slot->ticket.get());
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        currentTicket = outer;
        finish(slot);
        balance(); // a thread may start again now
        return true;
    }

    // Whether `a` goes before `b`: less work running, then the one whose turn is the
    // oldest (in turn between queues), then the one whose work came first.
    static bool before(const Lane& a, const Lane& b) {
        if (a.running != b.running) return a.running < b.running;
        if (a.lastStart != b.lastStart) return a.lastStart < b.lastStart;
        return a.waiting.front().first < b.waiting.front().first;
    }

    // The next work to start.
    bool take(std::function<void()>& work, std::list<Slot>::iterator& slot) {
        if (startable() <= 0) return false;
        Lane* next = nullptr;
        for (Lane& lane : lanes_)
            if (!lane.waiting.empty() && (!next || before(lane, *next))) next = &lane;
        if (!next) return false;
        next->lastStart = ++starts_;
        work = std::move(next->waiting.front().second);
        next->waiting.pop_front();
        --waiting_;
        ++next->running;
        ++live_;
        slot = slots_.insert(slots_.end(), Slot{next->ticket});
        return true;
    }

    void finish(std::list<Slot>::iterator slot) {
        if (slot->counted) {
            --live_;
            if (Lane* lane = laneOf(slot->ticket)) --lane->running;
        }
        slots_.erase(slot);
        // Lanes with nothing waiting or running go.
        std::erase_if(lanes_, [](const Lane& l) { return l.waiting.empty() && l.running == 0; });
    }

    void loop() {
        poolThread = true;
        errno = 0;
        const int started = getpriority(PRIO_PROCESS, id_t(threadId()));
        if (errno == 0) lowerTo(threadId(), std::min(started + kBackgroundNice, kLowestNice));
        std::unique_lock lock(mutex_);
        --spawning_;
        for (;;) {
            std::function<void()> work;
            std::list<Slot>::iterator slot;
            if (take(work, slot)) {
                balance();
                currentTicket = slot->ticket.get();
                lock.unlock();
                work();
                work = nullptr; // what the work held goes before the next starts
                lock.lock();
                currentTicket = nullptr;
                finish(slot);
                continue;
            }
            if (ending_) break;
            ++idle_;
            const bool timedOut = wake_.wait_for(lock, kIdleEnd) == std::cv_status::timeout;
            --idle_;
            if (wakes_ > 0) --wakes_;
            if (timedOut && startable() <= 0) break;
        }
        --threads_;
        balance();
        ended_.notify_all();
    }

    // The program's end waits for the work that runs, so that none outlives what it uses;
    // what has not started never does.
    void watchTheProgramsEnd() {
        if (watching_) return;
        watching_ = true;
        qAddPostRoutine([] { pool().End(); });
    }

public:
    static Pool& pool() {
        static auto* p = new Pool; // never destroyed: a thread may still leave it after exit starts
        return *p;
    }

    void End() {
        std::vector<std::shared_ptr<WorkTicket>> tickets;
        {
            std::lock_guard lock(mutex_);
            for (const Lane& lane : lanes_)
                tickets.push_back(lane.ticket);
        }
        for (const auto& ticket : tickets)
            Drop(ticket);
        std::unique_lock lock(mutex_);
        ending_ = true;
        wake_.notify_all();
        ended_.wait(lock, [&] { return threads_ == 0; });
        ending_ = false;
        watching_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_, ended_;
    std::list<Lane> lanes_;
    std::list<Slot> slots_;
    const int limit_;
    int live_ = 0, waiting_ = 0, threads_ = 0, idle_ = 0, wakes_ = 0, spawning_ = 0;
    quint64 arrivals_ = 0, starts_ = 0;
    bool ending_ = false, watching_ = false;
};

} // namespace

void Start(const std::shared_ptr<WorkTicket>& ticket, std::function<void()> work) {
    Pool::pool().Start(ticket, std::move(work));
}

void Drop(const std::shared_ptr<WorkTicket>& ticket) {
    Pool::pool().Drop(ticket);
}

bool Dropped() {
    return currentTicket && currentTicket->dropped.load(std::memory_order_acquire);
}

int Threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                  : int(std::thread::hardware_concurrency());
    return std::max(1, cores - 1);
}

} // namespace fw::WorkPool
