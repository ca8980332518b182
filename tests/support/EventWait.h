#pragma once
// Runs the event loop until a condition holds; false when it still does not hold at the
// limit. The loop blocks between events (a timer wakes it at the limit) and the condition
// is looked at after each of them, so a wait costs no processor time of its own and takes
// none from the work it waits for.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// `everyMs`: a condition that can turn true with no event reaching this thread (a flag a
// work thread sets, a file or a server another process writes) is also looked at that often.
// The limit is only how long a failing test waits: generous, so that a sanitizer build on two
// busy cores, decoding a large photo, is never failed by the clock.
constexpr int kWaitLimitMs = 120000;
inline bool waitFor(const std::function<bool()>& condition, int limitMs = kWaitLimitMs, int everyMs = 0) {
    if (condition()) return true;
    const QDeadlineTimer deadline(limitMs);
    QTimer limit;
    // A coarse timer may fire before the deadline, which would leave the loop asleep.
    limit.setTimerType(Qt::PreciseTimer);
    limit.setSingleShot(true);
    limit.start(limitMs);
    QTimer again;
    if (everyMs > 0) again.start(everyMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // Without a time: the timed overload never blocks, whatever its flags say.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// For what another thread or process changes without telling this one: looked at every
// 10 ms, soon enough after it holds, seldom enough to cost nothing.
inline bool waitPolled(const std::function<bool()>& condition, int limitMs = kWaitLimitMs) {
    return waitFor(condition, limitMs, 10);
}
