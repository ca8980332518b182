// Linked into every test program. Qt starts a helper program (exiftool, gm, a test server)
// with a vfork-style clone: the child runs in the parent's memory, with the thread state of
// the thread that started it, until it execs. ThreadSanitizer's own clone takes it for a
// fork of a threaded process and, in that child, stops watching the thread: its accesses,
// its locks and hand-overs, its reports. The state being shared, the thread that started the
// program stays unwatched for the rest of the run, with false races reported against it and
// real ones missed. Such clones therefore go straight to the C library; every other clone
// (a real fork) goes where it would have gone. Outside a ThreadSanitizer build this file is
// empty and Qt calls the C library as it always does.
#include "framework/base/ThreadSanitizer.h"

#if VEMARIX_THREAD_SANITIZER

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

namespace {

using CloneCall = int (*)(int (*)(void*), void*, int, void*, ...);

// The C library's own clone: asked of the library itself, since the next definition after
// this one is the sanitizer's.
CloneCall libraryClone() {
    static const CloneCall call = [] {
        void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        return library ? CloneCall(dlsym(library, "clone")) : nullptr;
    }();
    return call;
}

// What a call would have reached without this file: the sanitizer's clone.
CloneCall nextClone() {
    static const CloneCall call = CloneCall(dlsym(RTLD_NEXT, "clone"));
    return call;
}

} // namespace

extern "C" int clone(int (*entry)(void*), void* stack, int flags, void* argument, ...) noexcept {
    // The optional arguments are passed on as they came, as the C library's callers expect:
    // they are read only for the flags that name them.
    va_list more;
    va_start(more, argument);
    auto* parentId = va_arg(more, pid_t*);
    auto* tls = va_arg(more, void*);
    auto* childId = va_arg(more, pid_t*);
    va_end(more);
    constexpr int vforkStyle = CLONE_VM | CLONE_VFORK;
    const CloneCall call =
        (flags & vforkStyle) == vforkStyle && libraryClone() ? libraryClone() : nextClone();
    if (!call) {
        errno = ENOSYS;
        return -1;
    }
    return call(entry, stack, flags, argument, parentId, tls, childId);
}

#endif
