#pragma once
// The one place the program's own threads are started (the work pool's, those decoding a large
// TIFF's strips ahead): as std::thread starts them, throwing std::system_error (EAGAIN, most
// often) where the system gives no thread, at its limit of threads or of memory. Whoever starts
// one goes on without it, with the threads it has or on its own thread.
#include <functional>
#include <thread>

namespace fw {

// Who starts a thread, which a test may make fail apart from the others.
enum class ThreadUse { WorkPool, TIFFStripsAhead };

std::thread StartThread(ThreadUse use, std::function<void()> body);

// For tests: of the threads `use` starts from now on, the `first`-th (1 for the next one) and
// the `count` - 1 after it fail to start as at the system's limit of threads (std::system_error,
// EAGAIN); 0 for none. What ThreadStartsFailed says counts from here.
void FailThreadStartsForTests(ThreadUse use, int first, int count = 1);
// For tests: the starts of `use` made to fail since FailThreadStartsForTests.
int ThreadStartsFailed(ThreadUse use);

} // namespace fw
