// The first work queued while one of Qt's shared threads is busy elsewhere: Qt's other
// threads must not be held for it, or a smooth scaling asked meanwhile waits for them (the
// hold used to last 5 s). Run by workqueue_test.cpp: the first work of a process is queued
// once only, so it is a program of its own. Exits 0 when Qt's other threads were free again
// within a moment and a scaling was made while the busy one still was.
#include "framework/base/WorkQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QThreadPool* shared = QThreadPool::globalInstance();
    // Threads besides the busy one, however few cores run the program: with one, the
    // scaling below would wait for the busy thread itself.
    shared->setMaxThreadCount(std::max(shared->maxThreadCount(), 4));
    QSemaphore busy, release;
    shared->start([&] {
        busy.release();
        release.acquire();
    });
    busy.acquire();
    fw::WorkQueue queue;
    bool done = false;
    queue.Run<int>([] { return 0; }, [&](int) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Polled: the pool says nothing when its threads become free.
    QElapsedTimer took;
    took.start();
    const QDeadlineTimer moment(2000);
    while (shared->activeThreadCount() > 1 && !moment.hasExpired())
        QThread::msleep(5);
    const qint64 freeAfter = took.elapsed();
    const bool free = shared->activeThreadCount() == 1;
    // Large enough that Qt splits it between its threads.
    QImage large(4000, 3000, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::darkCyan);
    const bool scaled =
        large.scaled(1000, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).width() == 1000;
    release.release();
    shared->waitForDone();
    std::printf("Qt's other threads free after %lld ms; scaled: %d\n", static_cast<long long>(freeAfter),
                scaled);
    return free && scaled ? 0 : 3;
}
