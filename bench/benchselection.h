// Shared by the clustering benchmarks: a selection of M rows by N columns of
// fixed pseudo-random values (0..99.999), and the process's peak resident
// size as a counter.
#pragma once

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sheet/extraction.h"

inline Tmyarray benchselection(int M, int N) {
    uint64_t s = 88172645463325252ULL;
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = N;
    a.arr = TarrayDD(M + 1, N + 1);
    a.group1nums.setlength(M + 1);
    a.rowcolors.setlength(M + 1);
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= N; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>((s >> 33) % 100000) / 1000.0;
        }
        a.rownames.push_back("sample " + std::to_string(i));
        a.group1nums[i] = 1;
        a.rowcolors[i] = 0xFF000000u;
    }
    for (int j = 1; j <= N; ++j) {
        a.colnames.push_back("taxon " + std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}

inline void benchpeak(benchmark::State &state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
