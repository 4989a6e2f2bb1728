// Richness estimators from presence in m samples (quadrats): Chao 2, the
// first- and second-order jackknife and the bootstrap estimator, with their
// analytic standard deviations and their spread over resamplings of the
// samples.
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The four estimators of one presence table, A = (m - 1)/m, q_k the number
// of samples holding taxon k, Q1 and Q2 the taxa found in one and in two:
// - chao2 = S_obs + A Q1 (Q1 - 1) / (2 (Q2 + 1)) (the bias-corrected form
//   always; it differs on purpose from the Chao estimators elsewhere);
// - jack1 = S_obs + (m - 1) Q1 / m;
// - jack2 = S_obs + (2m - 3) Q1 / m - (m - 2)^2 Q2 / (m (m - 1));
// - boot = S_obs + sum over present taxa of (1 - q_k/m)^m.
struct Tquadratestimates {
    double sobs = 0, chao2 = 0, jack1 = 0, jack2 = 0, boot = 0;
};

struct Tquadratrichness {
    Tquadratestimates observed;
    // Analytic standard deviations of the observed table: Chao 2 by the
    // three cases of Chao (Q1, Q2 >= 1; Q1 = 0; Q2 = 0), NaN where it is 0/0
    // (nothing present); jackknife 1 by Heltshe and Forrester (1983),
    // A (sum_s u_s^2 - Q1^2 / m), u_s the taxa found only in sample s.
    double sdchao2 = 0, sdjack1 = 0;
    // Over the replicates: means and sample standard deviations (divisor
    // replicates - 1).
    Tquadratestimates mean, sd;
    // The hooks stopped the run between replicates: mean and sd not made.
    bool stopped = false;
};

// The estimators of the presence table: present[k][s] for taxa k = 1..n and
// samples s = 1..m, true where the taxon was found.
Tquadratestimates quadratestimates(const DynMatrix<uint8_t> &present, int n, int m);

// The observed estimates and their deviations, then `replicates` (1,000 in
// the window) resamplings of the samples with replacement: each draws m
// deviates u from the hooks' uniform source, in order, and takes sample
// trunc(u m) + 1 for each slot. x[1..n][1..m] are the cells of the
// selection: a presence is a value above 0 that is not the missing value.
Tquadratrichness quadratrichness(const TarrayDD &x, int n, int m, int replicates, const Trunhooks &hooks);

// The window's report, in the report markup: numbers with 6 significant
// digits in the result format of the grids (exponents of two digits or
// more), "NA" where there is none; a closing line names the forms used
// (the bias-corrected Chao 2, Heltshe and Forrester's deviation).
std::string quadratreport(const Tquadratrichness &r);
