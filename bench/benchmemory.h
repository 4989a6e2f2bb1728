// Memory figures of a benchmark process, for the peak_MB and growth_MB
// counters (one benchmark per process gives a clean peak).
#pragma once

#include <algorithm>
#include <fstream>
#include <string>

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

// Runs `body` once per timed iteration and sets the counter growth_MB: the
// most the process's peak resident size rose in one run over its size just
// before it.
template <class State, class Body> void measuregrowth(State &state, Body body) {
    double growth = 0.0;
    for (auto _ : state) {
        const double base = statusmegabytes("VmRSS");
        resetpeak();
        body();
        growth = std::max(growth, statusmegabytes("VmHWM") - base);
    }
    state.counters["growth_MB"] = growth;
}
