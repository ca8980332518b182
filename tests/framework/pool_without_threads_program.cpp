// The work pool of a process that can start no thread (at its limit of threads): what is queued
// is done on the thread that queued it, its result handed back from the loop as ever, and once
// threads start again the pool's own do the work. Run by workqueue_test.cpp: a process's pool
// has threads once it started one, so this is a program of its own. Exits 0 when every result
// came back, from the queuing thread first, then from the pool's.
#include "framework/base/ThreadStart.h"
#include "framework/base/WorkQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

// The threads `works` pieces of work ran on, once all came back.
std::vector<QThread*> ranOn(fw::WorkQueue& queue, int works) {
    std::vector<QThread*> threads;
    for (int i = 0; i < works; ++i)
        queue.Run<QThread*>([] { return QThread::currentThread(); },
                            [&](QThread* thread) { threads.push_back(thread); });
    while (queue.Pending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return threads;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QThread* const here = QThread::currentThread();
    fw::WorkQueue queue;
    fw::FailThreadStartsForTests(fw::ThreadUse::WorkPool, 1, 1'000'000);
    const std::vector<QThread*> without = ranOn(queue, 3);
    const int failed = fw::ThreadStartsFailed(fw::ThreadUse::WorkPool);
    fw::FailThreadStartsForTests(fw::ThreadUse::WorkPool, 0);
    const std::vector<QThread*> with = ranOn(queue, 3);
    int hereWithout = 0, hereWith = 0;
    for (QThread* t : without)
        hereWithout += t == here;
    for (QThread* t : with)
        hereWith += t == here;
    std::printf("starts refused: %d; without threads %zu results, %d on the queuing thread; "
                "with them %zu, %d on it\n",
                failed, without.size(), hereWithout, with.size(), hereWith);
    return failed > 0 && without.size() == 3 && hereWithout == 3 && with.size() == 3 && hereWith == 0 ? 0 : 3;
}
