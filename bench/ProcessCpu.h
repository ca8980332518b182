#pragma once
// What the benchmarks that compare fresh processes share: the CPU time of one process
// taken from the kernel, or of this one, and the minimum and median of a tool's runs; the cores a process
// may run on, and the most memory it held.
#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// Runs a program and returns the CPU seconds of its process (user + system), -1 on failure.
inline double cpuSecondsOf(const std::vector<std::string>& command) {
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU seconds this process has used so far, all its threads.
inline double ownCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Tool {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> runs;
    double median() const {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double min() const { return *std::min_element(runs.begin(), runs.end()); }
};

// Runs each tool once untimed (files and programs in the cache), then every tool once per
// round, the order turning each round. False, after saying which, when a run fails.
inline bool runAlternating(std::vector<Tool>& tools, int rounds) {
    auto run = [](Tool& t, bool keep) {
        const double s = cpuSecondsOf(t.command);
        if (s < 0) {
            std::fprintf(stderr, "%s failed\n", t.name);
            return false;
        }
        if (keep) t.runs.push_back(s);
        return true;
    };
    for (Tool& t : tools)
        if (!run(t, false)) return false;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < tools.size(); ++i)
            if (!run(tools[(i + round) % tools.size()], true)) return false;
    return true;
}

// The cores this process may run on, the lowest first.
inline std::vector<int> allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// Keeps this process, and every thread it starts from now on, on `cores` of the cores it
// may run on (the first of them: `taskset -c 6,7` keeps a run on cores 6 and 7), as on a
// machine of that many cores; the work queues size themselves from it. On all it may run
// on when those are fewer. Called before any thread is made. False when the kernel refused.
inline bool runOnCores(int cores) {
    const std::vector<int> allowed = allowedCores();
    if (allowed.empty()) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t c = 0; c < allowed.size() && int(c) < cores; ++c) CPU_SET(allowed[c], &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// The most resident memory this process has held so far, in MB: the kernel's high-water
// mark of its own address space (VmHWM). Not getrusage's ru_maxrss, which Linux carries
// across execve: a child started by a benchmark holding its files would be told the
// parent's size at the fork as its own peak.
inline double peakResidentMB() {
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kilobytes = -1;
        while (kilobytes < 0 && std::fgets(line, sizeof line, status))
            std::sscanf(line, "VmHWM: %ld kB", &kilobytes);
        std::fclose(status);
        if (kilobytes >= 0) return kilobytes / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
