// Tests on 2 x 2 tables of counts: the Mantel-Haenszel test over strata and
// the risk difference, risk ratio and odds ratio of one table.
//
// Conventions: a stratum or table is (a, b / c, d), rows the groups, columns
// event and no event. A value that cannot be formed is MISSING (the windows
// show "NA"). p values are two-sided from the normal distribution, or upper
// chi-square tails.
#pragma once

#include "numlib/arrays.h"

struct Tmantelhaenszel {
    double D = 0, V = 0;   // sum of a - E(a) and of Var(a) over the strata
    double chi2 = MISSING; // (max(0, |D| - 0.5))^2 / V; MISSING when V is 0
    double p = MISSING;    // upper chi-square tail with 1 degree of freedom
    double oddsratio = MISSING; // sum(a d / n) / sum(b c / n); MISSING for a zero denominator
};

// The Mantel-Haenszel test with continuity correction of the strata in rows
// (2k - 1, 2k), columns 1 and 2 of arr, k = 1..numrows / 2: E(a) = (a + b)(a +
// c) / n, Var(a) = (a + b)(a + c)(b + d)(c + d) / (n^2 (n - 1)) (Mantel and
// Haenszel 1959). Strata with a total below 2 carry no information (their
// variance has no denominator) and are skipped. The correction never pushes
// |D| below 0: a D within 0.5 of 0 gives 0.
Tmantelhaenszel mantelhaenszel(const TarrayDD &arr, int numrows);

struct Triskodds {
    double RD = 0, RDlo = 0, RDhi = 0;         // risk difference, Wald interval with the unpooled SE
    double zpooled = 0, ppooled = 1, zunpooled = 0, punpooled = 1;
    double RR = 0, RRlo = 0, RRhi = 0, zRR = 0, pRR = 1; // risk ratio, interval on the log scale
    double OR = 0, ORlo = 0, ORhi = 0, zOR = 0, pOR = 1; // odds ratio, Woolf's log interval
};

// The risk difference p1 - p2 (p1 = a / (a + b), p2 = c / (c + d)), the risk
// ratio p1 / p2 and the odds ratio a d / (b c), each with its 95% Wald
// interval (1.96 standard errors, the ratios on the log scale) and z test,
// p = erfc(|z| / sqrt 2). Rows and columns with a total of 0 are the
// caller's to refuse. A zero cell makes a ratio's standard error infinite:
// that ratio's interval, z and p are MISSING (and the ratio, when not
// finite). A risk of 0 or 1 in either group leaves the unpooled z and p
// MISSING (that group adds nothing to the error).
Triskodds riskodds(double a, double b, double c, double d);

struct Tmyarray;

// The first row (1-based) of the selection with a cell that fails the test,
// 0 when none does; for the windows' refusals, which name that row.
int firstrowwhere(const Tmyarray &arr, bool (*fails)(double));
