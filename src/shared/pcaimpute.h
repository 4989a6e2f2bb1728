// Iterative imputation of the missing cells of the principal components
// window's working matrix.
#pragma once

#include "numlib/arrays.h"
#include "shared/pcacompute.h"

struct Timputeoutcome {
    Tpcastatus status = Tpcastatus::ok;
    int rounds = 0; // decompositions run (round 0 counts as the first)
};

// Fills the missing cells of arr[1..M][1..N] by a rank-2 reconstruction,
// iterated to a fixed point (iterative PCA imputation: Kiers 1997,
// Psychometrika 62:251; Josse and Husson 2012, J. SFdS 153:79):
// start from the column means; each round standardises the completed matrix
// (centre; with "Correlation" also divide by the standard deviation, divisor
// count - 1), takes the thin SVD (pcathinsvd), replaces every missing cell by
// its reconstruction from the two largest components, and returns to data
// units. Present cells never change. Stops when the root of the summed squared
// change of the filled cells falls below 1e-4 or after round 100 (no message);
// the change of round 0 is measured against the zero start values, so a
// filled matrix whose means are already a fixed point may stop at once.
// nmiss receives the number of missing cells. Every column needs a present
// value (the caller refuses empty columns first).
// Failures: a constant column under "Correlation" shows "Zero variance in
// column" and returns stopped (arr unchanged at the start, else holding the
// round's values in data units); a failed decomposition shows
// PCA_MSG_SVDFAILED, sets err := 1 and returns failed with arr in
// standardised units. progress (when set) is
// called after every round that does not end the iteration, with the round
// number; false cancels, leaving arr in data units as that round filled it.
Timputeoutcome iterate_missing(TarrayDD &arr, int M, int N, Tpcamatrix matrix, int &nmiss, int &err,
                               const Trunhooks &hooks = {});
