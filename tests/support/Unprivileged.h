#pragma once
// Runs a piece of a test in a child process without root's rights, so permission
// failures show up even when the tests run as root (as CI does). Returns the child's
// exit code, or -1 when it could not run.
#include <functional>

int runUnprivileged(const std::function<int()>& body);
