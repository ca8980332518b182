// A library preloaded into a program (LD_PRELOAD) that makes every clock of CPU time the
// program can read run a factor faster than the wall clock from the moment it is asked to,
// as on a machine that many times slower for every instruction (a laptop leaving its turbo,
// a core given to other work): a thread's and the process's CPU clocks (clock_gettime, by
// their names or by the ids clock_getcpuclockid and pthread_getcpuclockid give for this
// process and the calling thread), getrusage, clock and times. The program asks through
// SetCpuClockFactor (CpuClockFactor.h), found by name; until then every clock reads true.
// Each clock goes on from the value it read when the factor changed: none runs backwards.
// Built without the sanitizers, so that it needs nothing of theirs: it comes before them in
// the program's libraries, and what it calls of the C library goes through their
// interceptors as the program's own calls would.
#include <atomic>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

// A clock's reading mapped: from `base` (its true reading as the factor changed) on, it
// runs `factor` times as fast, from `offset` (what it read then).
struct Mapping {
    double factor = 1;
    long double base = 0, offset = 0;
    long double Of(long double real) const { return offset + factor * (real - base); }
    // Changed to `to` at `real`, going on from where it is.
    void Change(double to, long double real) {
        offset = Of(real);
        base = real;
        factor = to;
    }
};

// The process's clocks, in ns, as one set: each change makes a new set, read whole by
// any thread (the few bytes of a change are kept).
struct ProcessClocks {
    Mapping cpu, user, system, childUser, childSystem;
};
std::atomic<const ProcessClocks*> processClocks{nullptr};
std::atomic<double> wanted{1};
std::atomic<int> changes{0};

// The calling thread's: caught up with the last change as it next reads one.
struct ThreadClocks {
    int change = 0;
    Mapping cpu, user, system;
};
thread_local ThreadClocks threadClocks;

// The C library's own functions, next after this one in the program's order.
template <class F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
using ClockGettime = int (*)(clockid_t, timespec*);
using Getrusage = int (*)(int, rusage*);
using Times = clock_t (*)(tms*);

int realClock(clockid_t id, timespec* at) {
    static const ClockGettime real = next<ClockGettime>("clock_gettime");
    return real ? real(id, at) : int(syscall(SYS_clock_gettime, id, at));
}
int realUsage(int who, rusage* usage) {
    static const Getrusage real = next<Getrusage>("getrusage");
    return real ? real(who, usage) : int(syscall(SYS_getrusage, who, usage));
}
clock_t realTimes(tms* buffer) {
    static const Times real = next<Times>("times");
    return real ? real(buffer) : clock_t(syscall(SYS_times, buffer));
}

long double nsOf(const timespec& t) {
    return (long double)t.tv_sec * 1e9L + t.tv_nsec;
}
timespec timespecOf(long double ns) {
    const long long whole = (long long)ns;
    return {time_t(whole / 1'000'000'000), long(whole % 1'000'000'000)};
}
long double nsOf(const timeval& t) {
    return (long double)t.tv_sec * 1e9L + t.tv_usec * 1e3L;
}
timeval timevalOf(long double ns) {
    const long long us = (long long)(ns / 1000);
    return {time_t(us / 1'000'000), suseconds_t(us % 1'000'000)};
}

long double trueNs(clockid_t id) {
    timespec t{};
    realClock(id, &t);
    return nsOf(t);
}

const ProcessClocks& process() {
    static const ProcessClocks unchanged;
    const ProcessClocks* clocks = processClocks.load(std::memory_order_acquire);
    return clocks ? *clocks : unchanged;
}

ThreadClocks& thread() {
    ThreadClocks& clocks = threadClocks;
    const int now = changes.load(std::memory_order_acquire);
    if (clocks.change != now) {
        const double factor = wanted.load(std::memory_order_relaxed);
        rusage usage{};
        realUsage(RUSAGE_THREAD, &usage);
        clocks.cpu.Change(factor, trueNs(CLOCK_THREAD_CPUTIME_ID));
        clocks.user.Change(factor, nsOf(usage.ru_utime));
        clocks.system.Change(factor, nsOf(usage.ru_stime));
        clocks.change = now;
    }
    return clocks;
}

// What a clock of CPU time by id stands for: this process's, the calling thread's, or
// another's (read true). The kernel's encoding: the process or thread id inverted, shifted
// by 3, with bit 2 set for a thread; a process id of 0 is the caller's.
enum class Whose { Process, Thread, Other };
Whose whose(clockid_t id) {
    if (id == CLOCK_PROCESS_CPUTIME_ID) return Whose::Process;
    if (id == CLOCK_THREAD_CPUTIME_ID) return Whose::Thread;
    if (id >= 0) return Whose::Other;
    const pid_t owner = pid_t(~(id >> 3));
    if (id & 4) return owner == pid_t(syscall(SYS_gettid)) ? Whose::Thread : Whose::Other;
    return owner == 0 || owner == getpid() ? Whose::Process : Whose::Other;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SetCpuClockFactor(double factor) {
    static std::atomic<bool> changing{false};
    while (changing.exchange(true, std::memory_order_acquire)) {
    }
    auto* clocks = new ProcessClocks(process());
    rusage self{}, children{};
    realUsage(RUSAGE_SELF, &self);
    realUsage(RUSAGE_CHILDREN, &children);
    clocks->cpu.Change(factor, trueNs(CLOCK_PROCESS_CPUTIME_ID));
    clocks->user.Change(factor, nsOf(self.ru_utime));
    clocks->system.Change(factor, nsOf(self.ru_stime));
    clocks->childUser.Change(factor, nsOf(children.ru_utime));
    clocks->childSystem.Change(factor, nsOf(children.ru_stime));
    wanted.store(factor, std::memory_order_relaxed);
    processClocks.store(clocks, std::memory_order_release);
    changes.fetch_add(1, std::memory_order_release);
    changing.store(false, std::memory_order_release);
}

__attribute__((visibility("default"))) int clock_gettime(clockid_t id, timespec* at) {
    if (changes.load(std::memory_order_acquire) == 0) return realClock(id, at);
    // The mapping taken before the reading, which then never falls before its base.
    const Whose owner = whose(id);
    const Mapping* mapping = owner == Whose::Process ? &process().cpu
                             : owner == Whose::Thread ? &thread().cpu
                                                      : nullptr;
    const int result = realClock(id, at);
    if (result == 0 && mapping) *at = timespecOf(mapping->Of(nsOf(*at)));
    return result;
}

__attribute__((visibility("default"))) int getrusage(int who, rusage* usage) {
    if (changes.load(std::memory_order_acquire) == 0) return realUsage(who, usage);
    const ProcessClocks& clocks = process();
    const Mapping *user = nullptr, *system = nullptr;
    if (who == RUSAGE_SELF) {
        user = &clocks.user;
        system = &clocks.system;
    } else if (who == RUSAGE_CHILDREN) {
        user = &clocks.childUser;
        system = &clocks.childSystem;
    } else if (who == RUSAGE_THREAD) {
        user = &thread().user;
        system = &thread().system;
    }
    const int result = realUsage(who, usage);
    if (result == 0 && user) {
        usage->ru_utime = timevalOf(user->Of(nsOf(usage->ru_utime)));
        usage->ru_stime = timevalOf(system->Of(nsOf(usage->ru_stime)));
    }
    return result;
}

__attribute__((visibility("default"))) clock_t clock() {
    timespec cpu{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0) return clock_t(-1);
    return clock_t(nsOf(cpu) / (1e9L / CLOCKS_PER_SEC));
}

__attribute__((visibility("default"))) clock_t times(tms* buffer) {
    const clock_t elapsed = realTimes(buffer);
    if (elapsed == clock_t(-1) || !buffer || changes.load(std::memory_order_acquire) == 0) return elapsed;
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const long double nsPerTick = 1e9L / sysconf(_SC_CLK_TCK);
    buffer->tms_utime = clock_t(nsOf(self.ru_utime) / nsPerTick);
    buffer->tms_stime = clock_t(nsOf(self.ru_stime) / nsPerTick);
    buffer->tms_cutime = clock_t(nsOf(children.ru_utime) / nsPerTick);
    buffer->tms_cstime = clock_t(nsOf(children.ru_stime) / nsPerTick);
    return elapsed;
}

} // extern "C"
