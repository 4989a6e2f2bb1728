// Seriation of a presence-absence matrix: the rows (and, unconstrained, the
// columns) are reordered so that the presences of each row gather into an
// unbroken run, by repeatedly sorting them by the mean position of their
// presences (reciprocal averaging on incidence data; Brower and Kile 1988,
// Seriation of an original data matrix as applied to palaeoecology,
// Lethaia 21: 79-93).
//
// A cell is a presence when its value is above 0 (seriationpresent), for the
// order, the criterion, the cells drawn black and the squares of the
// drawing alike. All matrices are 1-based, rows 1..M, columns 1..N.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The most passes of one iteration.
inline constexpr int seriationmaxpasses = 50;
// The random matrices of the Monte Carlo comparison.
inline constexpr int seriationrounds = 30;

// Passes of the reordering on data until a pass changes no cell value or
// seriationmaxpasses passes are made; returns the number of passes. One
// pass sorts the rows by the mean column number of their presences (a row
// without presences sorts last, at 1e10) with heapsortvec2, so equal means
// keep the heap sort's order; unconstrained, it then does the same for the
// columns on the matrix just reordered. rows and cols, when given, follow
// the rows and columns (they hold the original numbers, 1-based).
int seriationiterate(TarrayDD &data, int M, int N, bool constrained, std::vector<int> *rows = nullptr,
                     std::vector<int> *cols = nullptr);

// 1 - (embedded absences)/(ranges) summed over the rows with a presence,
// the range of a row running from its first to its last presence; 0 when no
// row has a presence. 1 for a perfectly concentrated matrix.
double seriationcriterion(const TarrayDD &data, int M, int N);

// Replaces each row of data by a uniformly random permutation of itself
// (Fisher-Yates: for c = N down to 2, column c is swapped with a column drawn
// uniformly from 1..c through hooks.draw), so each row keeps its number of
// presences while the column totals are not kept.
void seriationshuffle(TarrayDD &data, int M, int N, const Trunhooks &hooks);

// The presence rule: a value above 0. A fraction is a presence; 0, a
// negative value and a missing value turned into 0 are absences.
inline bool seriationpresent(double v) { return v > 0.0; }

struct Tseriationresult {
    bool done = false;   // false when the run was cancelled
    TarrayDD data;       // the seriated matrix
    std::vector<int> rows, cols; // original row and column numbers in the seriated order
    int level = 0;       // passes made on the real data
    double crit = 0.0;   // criterion of the seriated data
    // Monte Carlo comparison (constrained only): criteria of the random
    // matrices, their mean and sample standard deviation, z = (mean - crit)/sd
    // and the two-sided normal tail p = erfc(|z|/sqrt 2); z and p are MISSING
    // (shown "NA") when sd = 0.
    bool montecarlo = false;
    TarrayE randomcrit;
    double mean = 0.0, sd = 0.0, z = 0.0, p = 1.0;
};

// Seriates x[1..M][1..N] (missing values already 0) and, constrained, compares
// it with seriationrounds random matrices, each shuffled from the one before
// (the first from the seriated data) and seriated likewise. hooks.progress
// hears the rounds done in per cent and may stop the run (done false): it
// is asked by time (Tpacer) before every pass and every shuffled row, the
// seriation of the data included, and after every round. hooks.draw is the
// random source.
Tseriationresult seriate(const TarrayDD &x, int M, int N, bool constrained, const Trunhooks &hooks = {});

// The seriated matrix as an SVG drawing: column names written vertically
// above a grid of lines, row names to its left, a black 16 x 16 square at
// every presence of data (seriationpresent), as the screen draws it. Every
// line ends with CR LF; names are XML-escaped and written as UTF-8.
// colnames[j-1] and rownames[i-1] name column j and row i in their
// seriated order.
std::string seriationsvg(const Tstrings &colnames, const Tstrings &rownames, const TarrayDD &data, int M, int N);
