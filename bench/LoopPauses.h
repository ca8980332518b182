#pragma once
// The longest time the interface thread's event loop goes without a turn: a timer of no
// delay runs at every turn of the loop, nested loops included, and the gaps between its
// runs are the pauses. Counting starts with Start(). A tick above zero runs the timer at
// that interval instead: the interface thread then sleeps between turns, as a user's idle
// window does, leaving the cores to the work it waits for, and the pauses are known to
// within the tick.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

class LoopPauses {
public:
    // `atTurn` runs at every turn, with the milliseconds since the clock started.
    explicit LoopPauses(std::function<void(double now)> atTurn = {}, int tickMs = 0)
        : atTurn_(std::move(atTurn)) {
        turns_.setTimerType(Qt::PreciseTimer);
        turns_.setInterval(tickMs);
        QObject::connect(&turns_, &QTimer::timeout, [this] {
            const double now = Now();
            if (counting_) longest_ = std::max(longest_, now - last_);
            last_ = now;
            if (atTurn_) atTurn_(now);
        });
        clock_.start();
        turns_.start();
    }
    double Now() const { return clock_.nsecsElapsed() / 1e6; }
    void Start() {
        counting_ = true;
        last_ = Now();
    }
    double Longest() const { return longest_; }

private:
    std::function<void(double)> atTurn_;
    QElapsedTimer clock_;
    QTimer turns_;
    bool counting_ = false;
    double last_ = 0, longest_ = 0;
};
