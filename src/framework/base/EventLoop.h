#pragma once
// The program runs on one thread; these are the framework's hooks into the loop.

namespace fw {

// Called once per pass by long loops. With one thread there is nothing to switch to,
// so it does nothing visible.
void backgroundTask();

// Gives the event loop a turn: timers, sockets and painting run, user input does not,
// so no click can re-enter a half-done operation.
void yieldToEventLoop();

// While one lives, yieldToEventLoop gives no turn: code that paints or changes rows that
// a view shows holds one around the program's handlers, so that a handler yielding
// cannot make the view paint again from inside its own painting.
class NoYieldScope {
public:
    NoYieldScope();
    ~NoYieldScope();
    NoYieldScope(const NoYieldScope&) = delete;
    NoYieldScope& operator=(const NoYieldScope&) = delete;
};

} // namespace fw
