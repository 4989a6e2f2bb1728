// Kaplan-Meier survival curves of one or more groups and the log rank,
// Wilcoxon (Gehan-Breslow) and Tarone-Ware tests of groups 1 and 2.
//
// Each group is a list of (time, code) pairs: code 1 is an observed event,
// code 0 a censored observation, any other code neither (such an
// observation counts in the group's size and its average time but never
// leaves the risk set). Times are at least 0; the caller refuses others.
//
// Conventions: all vectors 1-based, element 0 unused. A censored time equal
// to an event time is still at risk at that event and leaves after it
// (survival's survfit and survdiff treat it so).
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"

struct Tsurvivalgroup {
    // Input: the usable pairs in row order.
    TarrayE times, codes;
    int n = 0;
    // The pairs sorted by time (codes carried along), and the largest time.
    TarrayE sortedtimes, sortedcodes;
    double maxt = 0;
    // The curve: point 1 is (0, 1); points 2..nt are the distinct event
    // times T with the survival S after them and the events d there. An
    // event at time 0 gets its own point after the start, so the curve
    // drops at 0 (as survfit's does); a group without events has point 1
    // alone.
    TarrayE T, S;
    TarrayI d;
    int nt = 0;
    int events = 0;
    // Observations whose code is neither 1 nor 0: they never leave the risk
    // set, which a user coding 1 and 2 (censored, dead) must be told.
    int othercodes = 0;
    double sumtime = 0;
};

struct Tsurvivaltest {
    bool failed = true; // the variance sum is exactly 0
    double chi2 = MISSING, p = MISSING;
};

enum : int {
    SURVIVAL_OK = 0,
    SURVIVAL_BADINPUT = 1 // a number at risk below 1 at an event: see errorgroup
};

struct Tsurvival {
    int error = SURVIVAL_OK;
    int errorgroup = 0; // 1-based
    std::vector<Tsurvivalgroup> groups;
    // Groups 1 and 2 only (the second only with two groups or more).
    bool tested = false;
    Tsurvivaltest logrank, wilcoxon, taroneware;
};

// Average time (sum of all usable times / n) and hazard (events / sum of
// times) of a group; MISSING where the divisor is 0.
double survivalaveragetime(const Tsurvivalgroup &g);
double survivalaveragehazard(const Tsurvivalgroup &g);

// The curves of every group and, with two groups or more, the tests of
// groups 1 and 2 on the pooled distinct event times u(1..J): at each, the
// expected events of group 2, E2 = D R2 / R, and the weights 1 (log rank),
// R (Gehan-Breslow) and sqrt(R) (Tarone-Ware) give U = sum w (D2 - E2) and
// V = sum w^2 R1 R2 D (R - D) / (R^2 (R - 1)) over the points with R >= 2;
// chi2 = U^2 / V with 1 degree of freedom (incgammaq). The log rank test is
// survdiff's. The risk sets start at the group sizes less the observations
// censored before u(1), and shrink by the events and censorings of each
// point; products of counts are formed in doubles.
// groups: each group's times and codes set, the rest is filled.
Tsurvival survivalanalysis(std::vector<Tsurvivalgroup> groups);
