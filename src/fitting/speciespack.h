// Species packing: a Gaussian response curve y = a*e^(-(x - b)^2/(2*c*c))
// (maximum a, optimum b, tolerance c) fitted along a gradient to every taxon
// by least squares with the Levenberg-Marquardt minimiser (Gaussian model),
// from the usual weighted-averaging start values (ter Braak and Looman, in
// Jongman et al., "Data analysis in community and landscape ecology", 1987):
// the abundance-weighted mean of the gradient as optimum, the spread of the
// gradient over the rows where the taxon is present as tolerance, and the
// largest abundance as maximum.
//
// Data: a[i][1] the gradient value of row i, a[i][t + 1] the abundance of
// taxon t (1-based, MISSING where absent). A row with a missing gradient
// value takes part in nothing; a missing abundance drops the row from that
// taxon only.
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tspeciespackresult {
    TarrayE tvec;             // 1..M: the gradient value of every row (MISSING where absent)
    TarrayE avec, bvec, cvec; // 1..N: maximum, optimum, tolerance; MISSING for a taxon without start values
    // 1..N: 0, or the model evaluations spent by a minimisation that did not
    // converge (its budget used up, or a model value that is not finite):
    // that taxon's three figures are the minimiser's last point, no fit.
    std::vector<int> notconverged;
    double minx = MISSING;    // the smallest and largest present gradient value
    double maxx = -MISSING;   // (minx > maxx when there is none)
    bool stopped = false;     // the hooks said stop: nothing else is filled
};

// The curves and table of M rows and N taxa. Special taxa, without a fit:
// all abundances 0: maximum 0, optimum 1, tolerance 1 (a flat curve);
// present at one gradient value only: tolerance (maxx - minx)/100;
// fewer than three pairs: the start values (the minimiser refuses them);
// no pair at all, or start values that are not finite (a negative sum of
// abundances): all three MISSING.
// The tolerance is returned as |c|: the curve depends on c*c only, and the
// minimiser may end on either sign. The fits are made on the gradient and
// each taxon's abundances divided by powers of two: the gradient multiplied
// by 2^kx and the abundances by 2^ky give optimum and tolerance multiplied
// by 2^kx and maximum by 2^ky.
// The fits ask the hooks by time before each taxon and after every model
// evaluation of its fit (a second and more at 10^5 rows of 50 taxa), with
// the share of the taxa done.
Tspeciespackresult speciespackcompute(const TarrayDD &a, int M, int N, const Trunhooks &hooks = {});

// The fitted curve of taxon t at x (MISSING for a taxon without a curve or
// a value that is not finite).
double speciespackcurve(const Tspeciespackresult &r, int t, double x);
