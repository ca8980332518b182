#pragma once
// The threads every work queue of the program shares: as many at once as there are cores
// but the interface thread's, below its priority. Work a queue dropped while it runs no
// longer counts among them: what is asked now starts at once beside it, and the dropped
// work stops at its next step. It keeps its priority until then, that of the work that may
// wait for the memory it holds: lowered, it would barely run on a busy machine, and what
// is asked now would wait for it all the longer. Each queue's work starts in the order it
// came; between queues, the one with the least work running goes first, then they take
// turns, so that a preview asked for during a long adding is next in line, not behind the
// whole folder.
#include <atomic>
#include <functional>
#include <memory>

namespace fw {

// The work of one queue until it is dropped; a queue takes a new one each time it drops
// its work.
struct WorkTicket {
    std::atomic<bool> dropped{false};
};

namespace WorkPool {

// Queues `work` under the ticket. Work whose ticket is dropped before it starts never does.
void Start(const std::shared_ptr<WorkTicket>& ticket, std::function<void()> work);
// Drops the ticket: its work not started goes at once, its work running stops counting
// among the threads and is told to stop (Dropped).
void Drop(const std::shared_ptr<WorkTicket>& ticket);
// True on a thread of the pool whose work was dropped: long work asks between steps and
// stops, its result unused. False on any other thread.
bool Dropped();
// How much work runs at once: one per core this process may run on (its affinity) but
// the interface thread's, at least 1.
int Threads();

} // namespace WorkPool
} // namespace fw
