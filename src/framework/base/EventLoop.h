#pragma once
// The program runs on one thread; these are the framework's hooks into the loop.

namespace fw {

// Called once per pass by long loops. With one thread there is nothing to switch to,
// so it does nothing visible.
void backgroundTask();

// Gives the event loop a turn: timers, sockets and painting run, user input does not,
// so no click can re-enter a half-done operation.
void yieldToEventLoop();

} // namespace fw
