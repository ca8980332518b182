#pragma once
// Transfer figures come with every block sent, and with the first and last block of every
// file, far more often than anyone can read them: a queue of small files alone brings
// hundreds a second. The latest figures are kept and drawn about 30 times a second; a timer
// draws the figures kept last when nothing follows them. Drawn at once: the first figures
// after the sheet was emptied, so that it never shows a transfer without its figures, and
// the end of a file whose figures are on show, which never stays on a part of it. The end
// of a file never shown, in a burst of small ones, waits for the pace like any figures.
#include "framework/base/Timer.h"

#include <QElapsedTimer>
#include <functional>

class ProgressPacing {
public:
    using Draw = std::function<void(double done, double total, double last)>;
    explicit ProgressPacing(Draw draw);

    // New figures: drawn now when nothing was drawn since the sheet was emptied, the last
    // drawing is old enough or they end the file on show; else within the interval.
    void Report(double done, double total, double last);
    // Figures kept and not drawn yet are forgotten (the sheet they were for is gone); the
    // next figures are drawn at once.
    void Drop();

    static constexpr int kIntervalMs = 33;

private:
    void drawKept();

    Draw draw_;
    QElapsedTimer drawn_; // since the last drawing; invalid before the first
    fw::Timer later_;
    bool kept_ = false;
    double done_ = 0, total_ = 0, last_ = 0;
    double drawnDone_ = -1, drawnTotal_ = -1; // the figures drawn last
};
