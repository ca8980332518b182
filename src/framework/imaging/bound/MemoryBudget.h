#pragma once
// The memory that work on photos holds together, on every thread: decoding a photo and
// making pictures from it. A piece of work takes its share before it starts and gives it
// back when it ends; one that would go beyond the budget waits for the others.
#include <QtGlobal>

namespace fw {

class MemoryReservation {
public:
    // The whole budget.
    static constexpr qint64 Budget = 1024LL * 1024 * 1024;

    // Takes `bytes` of the budget, waiting while the others hold too much of it (but on the
    // interface thread, which never waits). More than the whole budget takes all of it:
    // that work runs alone. A thread that holds a reservation already is covered by it (its
    // work was charged as a whole): nothing more is taken. Dropped work is granted nothing,
    // even where memory is free, and work dropped while it waits stops waiting.
    explicit MemoryReservation(qint64 bytes);
    ~MemoryReservation();
    MemoryReservation(const MemoryReservation&) = delete;
    MemoryReservation& operator=(const MemoryReservation&) = delete;

    bool Granted() const { return granted_; }

    // What all the reservations hold now, for tests.
    static qint64 Held();

private:
    qint64 taken_ = 0; // given back at the end; 0 when covered or not granted
    bool granted_ = false;
    bool outermost_ = false;
};

} // namespace fw
