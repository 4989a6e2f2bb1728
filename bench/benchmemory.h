// Memory figures of a benchmark process, for the peak_MB and growth_MB
// counters (one benchmark per process gives a clean peak).
#pragma once

#include <algorithm>
#include <fstream>
#include <string>

#include <sys/resource.h>

// A field of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where there is none.
inline double statusmegabytes(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// Starts a new peak from the present resident size.
inline void resetpeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// CPU seconds (user and system) the process has used so far, all its
// threads counted, those already ended included.
inline double processcpuseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Runs `body` once per timed iteration and sets the counters growth_MB, the
// most the process's peak resident size rose in one run over its size just
// before it, and cpu_s, the CPU seconds of all the process's threads per run
// (the benchmark's own CPU column counts the calling thread alone).
template <class State, class Body> void measuregrowth(State &state, Body body) {
    double growth = 0.0, cpu = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const double base = statusmegabytes("VmRSS");
        resetpeak();
        const double cpu0 = processcpuseconds();
        body();
        cpu += processcpuseconds() - cpu0;
        ++runs;
        growth = std::max(growth, statusmegabytes("VmHWM") - base);
    }
    state.counters["growth_MB"] = growth;
    state.counters["cpu_s"] = runs > 0 ? cpu / runs : 0.0;
}
