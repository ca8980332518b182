#pragma once
// Transfer figures come with every block sent, far more often than anyone can read them:
// the latest ones are kept and drawn at most about 30 times a second, and at once when a
// file is done, so the window shows each file's final figures, or when another file
// begins, so that it never shows a transfer without its figures. A timer draws the figures
// kept last when no block follows them.
#include "framework/base/Timer.h"

#include <QElapsedTimer>
#include <functional>

class ProgressPacing {
public:
    using Draw = std::function<void(double done, double total, double last)>;
    explicit ProgressPacing(Draw draw);

    // New figures: drawn now when the file is done or the last drawing is old enough.
    void Report(double done, double total, double last);
    // Figures kept and not drawn yet are forgotten (the sheet they were for is gone).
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
