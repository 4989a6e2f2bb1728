// Two tests of a series of event times: the Laplace test for a trend in the
// density of events (Cox and Lewis 1966), and the exponential test of
// whether the waiting times are those of a Poisson process by the M
// statistic (Mudelsee 2014), each with a normal-approximation p and a Monte
// Carlo p from sets of uniformly scattered events.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int pointeventsrounds = 9999;

enum class Tpointeventserror {
    none,
    toofew,   // "At least 2 event times required"
    allequal, // "Event times must not all be equal"
};
const char *pointeventsmessage(Tpointeventserror e);

// The known values of the column in row order, sorted ascending into
// vec[1..n]. The tests divide by n - 1 and by the span of the times: fewer
// than 2 times, or all equal, are refused.
Tpointeventserror pointeventstimes(const Tcolumn &column, TarrayE &vec, int &n);

struct Tpointevents {
    int n = 0;
    double w = 0;      // mean waiting time (x_n - x_1) / (n - 1)
    double T = 0;      // observation length x_n - x_1 + w
    double M = 0;      // (1 / (n - 1)) sum (1 - d / w) over the waiting times d < w
    double EM = 0;     // expected M, 1/e - 0.189 / (n - 1)
    double sigmaM = 0; // 0.2427 / sqrt(n - 1)
    double Z = 0;      // (M - EM) / sigmaM
    double pPoisson = 1;  // two-sided normal p of Z
    double U = 0;         // the Laplace statistic, positive when events crowd late
    double pnotrend = 1;  // two-sided normal p of U
    int cL = 0, cM = 0;   // Monte Carlo rounds at least as extreme
    double pmcL = 1, pmcM = 1; // (c + 1) / (rounds + 1)
};

// Both tests on the sorted times x[1..n] (n >= 2, not all equal). Each of
// the 9999 rounds draws n uniforms from the hooks (the library's generator
// by default) for n times u T, sorted; M* and U* take the observed w. A
// round counts when |Z*| >= |Z| (1 - 1e-12) (or |U*| >= |U| (1 - 1e-12)), so
// that a statistic equal to the observed one up to rounding counts. The
// rounds tell the hooks their per cent done and stop when told to (by time,
// Tpacer): a stopped run's p values are not the test's.
Tpointevents pointevents(const TarrayE &x, int n, const Trunhooks &hooks);

// The report, every number in general format with 5 significant digits.
std::string pointeventsreport(const Tpointevents &r);
