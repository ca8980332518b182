#pragma once
// The framework's timer: a period in milliseconds, off, single-shot or repeating, and an
// Action event run on the event loop. Used with or without windows. The owner binds the
// Action slot; a timer class of the program overrides Event_Action instead.
#include <QTimer>
#include <functional>

namespace fw {

class Timer {
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    Timer();
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Mode() const { return mode_; }
    void SetMode(int mode);     // setting a mode other than off (re)starts the period
    int Period() const { return period_; }
    void SetPeriod(int ms);     // a running timer starts its new period at once
    void Reset();               // starts the period afresh when the timer is on
    bool Running() const { return timer_.isActive(); }

    std::function<void()> Action;

protected:
    virtual void Event_Action() {
        if (Action) Action();
    }

private:
    // Delivers the Action event; a timer on a window checks its window first.
    virtual void deliverAction() { Event_Action(); }
    void timeout();
    void restart();
    QTimer timer_;
    int mode_ = ModeOff;
    int period_ = 1000;
};

} // namespace fw
