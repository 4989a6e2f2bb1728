// The computation of the non-metric MDS window: the dissimilarities of the
// selected rows by a measure of the distance-index table, eleven runs of the
// engine (one from the principal-coordinates start, ten from random starts),
// the lowest rank stress kept, rotated to principal axes and oriented, the R²
// of each axis, the correlations of the environmental columns with the axes
// and each row's distance from its group centroid. No widgets.
//
// Conventions: 1-based arrays (element 0 allocated, never read). Messages go
// through dialogs().error; a result that is not ok carries nothing to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int NMDS_RUNS = 11;
inline constexpr const char *NMDS_MSG_NEGATIVEENV = "Number of environmental variables must be 0 or more";
inline constexpr const char *NMDS_MSG_STARTFAILED =
    "The eigenanalysis of the principal coordinates start did not converge";

struct Tnmdsoptions {
    int32_t measure = 0;              // index of the distance-index table
    int p = 2;                        // dimensionality, 2 or 3
    int envN = 0;                     // the first envN selected columns are environmental
    Tmixedchooser *chooser = nullptr; // asked by "Mixed" on every computation
    int threads = 0;                  // the runs share this many threads; 0: as many as help
};

enum class Tnmdsstatus {
    ok,      // every field filled
    refused, // the options do not fit the selection (message shown)
    failed,  // the distance routine or a run failed, or the hooks stopped it (message shown)
};

struct Tnmdsresult2 {
    Tnmdsstatus status = Tnmdsstatus::failed;
    int N = 0, p = 2, envN = 0, numdim = 0;
    int ntbnd = 0;                  // N(N-1)/2 pairs
    int bestrun = 0;                // 1..11: the run kept
    std::vector<double> stresses;   // [0..10] the rank stress of each run
    TarrayE vec1, vec2, vec3;       // [1..N] scores on the axes; vec3 only in 3D
    double beststress = 0.0;
    double ax1r2 = 0.0, ax2r2 = 0.0, ax3r2 = 0.0;
    TarrayE shepvec1, shepvec2;     // [1..ntbnd] target rank (lower end), obtained rank
    TarrayE envcorr1, envcorr2, envcorr3; // [1..envN] correlations with the axes
    // The names the result was computed with, so that it shows with its own
    // names whatever selection the window holds later.
    Tstrings rownames, envnames;
    // Distances of the rows from their group centroid (first group column):
    // groupnames[g-1], and groupdist[g-1] the members' distances in row order.
    Tstrings groupnames;
    std::vector<std::vector<double>> groupdist;

    const TarrayE &axis(int k) const { return k == 1 ? vec1 : k == 2 ? vec2 : vec3; }
};

// The whole computation:
// 1. envN < 0 is refused with NMDS_MSG_NEGATIVEENV, fewer than 2 rows or
//    fewer than 2 data columns with "At least 2 rows and e+2 columns
//    required"; more rows than a run can hold in the memory budget with its
//    own message;
// 2. the dissimilarities of the data columns (after the envN environmental
//    ones; "Mixed" gets their types only);
// 3. run 1 from principal coordinates, runs 2..11 from starts drawn from the
//    hooks' random source in run order, axis by axis, before any run, so the
//    runs may go in parallel with the serial result; progress 0, 9, 18 ... 90
//    before each run the calling thread takes (run 1 is always its own, so
//    its eigen-analysis messages come from the caller's thread); a later run
//    replaces the best only with a strictly lower stress; a run whose points
//    all coincide ("All points coincide": identical rows, or a degenerate
//    random start) or whose start decomposition fails (NMDS_MSG_STARTFAILED)
//    stops the computation with nothing to show;
// 4. principal-axis rotation, each axis negated where score(1) > score(N);
// 5. R² per axis (Pearson r of the dissimilarities and the axis distances,
//    clamped to 0..1, squared), environmental correlations (clamped to -1..1,
//    missing values skipped) and the group distances.
Tnmdsresult2 nmdscompute(const Tmyarray &data, const Tnmdsoptions &options, const Trunhooks &hooks = {});

// The most rows a computation takes: one run's working arrays within the
// program's memory budget.
int nmdsmaxrows();
// The refusal of a run of so many rows ("" when they fit the budget).
std::string nmdssizerefusal(int64_t rows);
