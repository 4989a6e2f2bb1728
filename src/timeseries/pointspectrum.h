// The point events spectrum: for 500 trial periods the mean resultant
// length R of the event phases (Rayleigh's R, 1 for strictly periodic
// events) and the mean phase, with a 95% level of R from 1000 simulated
// series of gamma renewal events over the same span.
#pragma once

#include <span>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int pointspectrumperiods = 500;
inline constexpr int pointspectrumsims = 1000;

enum class Tpointspectrumerror {
    none,
    toomanycolumns, // "One column of event times must be selected"
    toofew,         // "At least 4 event times required"
    allequal,       // "Event times must not all be equal"
};
const char *pointspectrummessage(Tpointspectrumerror e);

// The known times of the one column in row order, sorted ascending into
// vec[1..N]. Every trial period is a fraction of the span: times that are
// all equal are refused.
Tpointspectrumerror pointspectrumtimes(const Tcolumns &columns, TarrayE &vec, int &N);

struct Tpointspectrumoptions {
    int shape = 1;     // gamma shape k of the simulated renewal process, 1..3
    bool wrap = true;  // down-weight the phases the record covers once more
    int threads = 0;   // for the simulated statistics; 0: as the cores allow
};

struct Tpointspectrum {
    int specN = 0;
    // Elements 1..specN: trial period, R, the 95% level of R, and the mean
    // phase as a time (P / (2 pi) atan2(S, C) + t_1).
    TarrayE periodvec, Rvec, sigvec, phasevec;
    bool stopped = false; // the hooks stopped the run; nothing above is valid
};

// S and C, the weighted mean sine and cosine of the phases 2 pi s / P
// (fmod into [0, 2 pi)) of the times s[0..n-1] measured from the start of a
// record of length T; with wrap, a phase below w = (T - c P) 2 pi / P,
// c = trunc(T / P), weighs c / (c + 1).
void pointphases(const double *s, int n, double P, double T, bool wrap, double &S, double &C);

// One simulated series of n times over [0, T] into s[0..n-1]: shape 1, n
// uniforms times T in the order drawn; shape 2 or 3, a gamma renewal series
// from 0 pinned to end at T (n gamma deviates drawn, the last unused). The
// uniforms come from the hooks (the library's generator by default); a gamma
// deviate of order k is -ln of the product of k of them.
void pointspectrumseries(int shape, int n, double T, const Trunhooks &hooks, double *s);

// The spectrum of the sorted times vec[1..N] (N >= 4, not all equal). The
// hooks hear the per cent done by time (Tpacer), before a simulation. The series are drawn
// one after the other; their statistics are computed side by side, so the
// result does not depend on the number of threads.
Tpointspectrum pointspectrum(const TarrayE &vec, int N, const Tpointspectrumoptions &o, const Trunhooks &hooks);
