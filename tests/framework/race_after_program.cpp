// A race made on purpose after a helper program has run, beside a hand-over that is none.
// Run under ThreadSanitizer by thread_sanitizer_test.cpp, which expects the race reported,
// and only it: as a test in a test program it would fail every whole run of that program,
// so it is a program of its own. With "copy-in-qt", the interface thread's side of the race
// is a copy Qt makes of the work's buffer (QByteArray(buffer, n)): the C library's copy,
// called from Qt, which the usual suppressions set aside and the run of the project's
// reports finds.
#include "framework/base/WorkQueue.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

int racedOnPurpose = 0;
char bufferRacedOnPurpose[64] = {};
bool copyInQt = false;

[[gnu::noinline]] void race(int value) {
    if (!copyInQt) {
        racedOnPurpose = value;
        return;
    }
    if (value == 2) { // the work writes its buffer, byte by byte as the sanitizer sees it
        for (size_t i = 0; i < sizeof bufferRacedOnPurpose; ++i)
            bufferRacedOnPurpose[i] = char('a' + i % 26);
        return;
    }
    racedOnPurpose = int(QByteArray(bufferRacedOnPurpose, sizeof bufferRacedOnPurpose).count('a'));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    copyInQt = argc > 1 && std::strcmp(argv[1], "copy-in-qt") == 0;
    fw::WorkQueue queue;
    // A pool thread lives while the program starts.
    auto open = std::make_shared<std::atomic<bool>>(false);
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    queue.Run<int>(
        [open, waiting] {
            *waiting = true;
            while (!*open)
                QThread::msleep(1);
            return 0;
        },
        [](int) {});
    while (!*waiting)
        QThread::msleep(1);
    const auto made = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3, 4});
    if (QProcess::execute("true", {}) != 0) return 2;
    *open = true;

    // The two writes meet through relaxed steps, which order nothing: the work writes
    // first, then the interface thread while the work waits, so that neither thread hands
    // anything to the other in between.
    auto step = std::make_shared<std::atomic<int>>(0);
    int sum = -1;
    queue.Run<int>(
        [made, step] {
            race(2);
            step->store(1, std::memory_order_relaxed);
            while (step->load(std::memory_order_relaxed) != 2)
                QThread::msleep(1);
            return std::accumulate(made->begin(), made->end(), 0);
        },
        [&](int s) { sum = s; });
    while (step->load(std::memory_order_relaxed) != 1)
        QThread::msleep(1);
    race(1);
    step->store(2, std::memory_order_relaxed);
    // The result comes back as an event: the loop sleeps until it does.
    while (queue.Pending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("the work read %d, the race left %d\n", sum, racedOnPurpose);
    return sum == 10 ? 0 : 3;
}
