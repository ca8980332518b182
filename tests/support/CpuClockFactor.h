#pragma once
// The program's side of the library that makes its clocks of CPU time run faster than the
// wall clock (CpuClockFactor.cpp), preloaded into it: the path to give LD_PRELOAD, and the
// factor set.
#include <dlfcn.h>

// From now on every clock of CPU time this process reads runs `factor` times as fast as
// the wall clock, as on a machine that many times slower (1: as fast again). False where
// the library is not preloaded.
inline bool setCpuClockFactor(double factor) {
    using Set = void (*)(double);
    const auto set = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "SetCpuClockFactor"));
    if (!set) return false;
    set(factor);
    return true;
}
