/*
 * Report overwrites the kept figures, and drawKept, called directly or by the timer, passes on the
 * latest ones and restarts the clock.
 */
#include "dialogs/ProgressPacing.h"

#include <algorithm>

ProgressPacing::ProgressPacing(Draw draw) : draw_(std::move(draw)) {
    later_.SetPeriod(kIntervalMs);
    later_.Action = [this] { drawKept(); };
}

void ProgressPacing::Report(double done, double total, double last) {
    done_ = done, total_ = total, last_ = last;
    kept_ = true;
    // The file on show is recognised by its total alone, with an amount not below the one drawn.
    const bool endsFileOnShow = total > 0 && done == total && total == drawnTotal_ && done >= drawnDone_;
    if (!drawn_.isValid() || drawn_.elapsed() >= kIntervalMs || endsFileOnShow) {
        drawKept();
    } else if (!later_.Running()) {
        // Drawn 20 ms ago, the timer waits 13 ms; the floor of 1 covers an interval that has just
        // run out.
        later_.SetPeriod(int(std::max<qint64>(1, kIntervalMs - drawn_.elapsed())));
        later_.SetMode(fw::Timer::ModeSingle);
    }
}

void ProgressPacing::Drop() {
    kept_ = false;
    later_.SetMode(fw::Timer::ModeOff);
    drawn_.invalidate();
}

void ProgressPacing::drawKept() {
    later_.SetMode(fw::Timer::ModeOff);
    if (!kept_) return;
    kept_ = false;
    drawn_.start();
    drawnDone_ = done_, drawnTotal_ = total_;
    if (draw_) draw_(done_, total_, last_);
}
