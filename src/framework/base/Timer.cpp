#include "framework/base/Timer.h"

namespace fw {

Timer::Timer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timeout(); });
}

Timer::~Timer() = default;

void Timer::SetMode(int mode) {
    mode_ = mode;
    restart();
}

void Timer::SetPeriod(int ms) {
    period_ = ms < 0 ? 0 : ms;
    if (timer_.isActive()) restart();
}

void Timer::Reset() { restart(); }

void Timer::restart() {
    timer_.stop();
    if (mode_ == ModeOff) return;
    timer_.start(period_);
}

void Timer::timeout() {
    if (mode_ == ModeSingle) mode_ = ModeOff;
    else if (mode_ == ModeMultiple) timer_.start(period_);
    // The action may destroy this timer (its window closing): touch nothing after it.
    deliverAction();
}

} // namespace fw
