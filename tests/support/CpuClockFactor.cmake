# The library preloaded into a program to make its clocks of CPU time run faster than the
# wall clock, as on a slower machine (CpuClockFactor.cpp): used by a test of the main window
# and by bench_decoding_ceiling, each of which includes this. Built without the sanitizers,
# whose runtime would have to come first among the program's libraries.
include_guard(GLOBAL)
add_library(cpu_clock_factor SHARED ${CMAKE_CURRENT_LIST_DIR}/CpuClockFactor.cpp)
target_compile_options(cpu_clock_factor PRIVATE -O2 -fno-sanitize=all)
target_link_options(cpu_clock_factor PRIVATE -fno-sanitize=all)
target_link_libraries(cpu_clock_factor PRIVATE ${CMAKE_DL_LIBS})
