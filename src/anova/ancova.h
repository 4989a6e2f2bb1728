// One-way analysis of covariance: k groups, each a set of (x, y) rows, one
// straight line per group. Tests equal means of y adjusted for the covariate
// x with the common within-group slope, and equal slopes (the textbook
// ANCOVA, e.g. Zar, Biostatistical Analysis, ch. 12; R: anova(lm(y ~ x + g))
// and anova(lm(y ~ x + g), lm(y ~ x * g))).
//
// A row is used when both its x and its y are known. Sums are centred per
// group: Sxx_i, Syy_i, Sxy_i; E.. their sums over the groups, T.. the same
// over all used rows as one sample.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"

struct Tancovagroup {
    TarrayE x, y; // 1-based, MISSING where empty
};

struct Tancovaline {
    int n = 0;                       // used rows
    double meanx = 0, meany = 0;     // over the used rows
    double slope = 0, intercept = 0; // least-squares line of the group
    double minx = 0, maxx = 0;       // over the rows with x known
    double adjmean = 0;
};

struct Tancova {
    // Empty when computed; else the message of the first group refused
    // ("Group contains all equal x values" or "... y values").
    std::string error;
    int k = 0, N = 0;
    std::vector<Tancovaline> groups;
    double SSmeans = 0, SSerror = 0, SStotal = 0;
    double MSmeans = MISSING, MSerror = MISSING;
    int dfmeans = 0, dferror = 0, dftotal = 0;
    // MISSING when the denominator mean square or its df is 0.
    double F = MISSING, p = MISSING;
    double Fslopes = MISSING, pslopes = MISSING;
    double commonslope = 0, grandmeanx = 0;
};

// Every group needs at least one used row (the window checks it).
Tancova ancova(const std::vector<Tancovagroup> &groups);
