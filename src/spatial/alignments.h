// Point alignments: for each point at least R inside the extent of the
// pattern, the directions to its neighbours strictly within R are taken as
// axial data (doubled angles) and tested for a preferred axis with the
// Rayleigh statistic; points where the test is significant are alignments.
// Plain functions, no widgets.
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tneighbouraxis {
    int m = 0;         // neighbours strictly within R
    double Rbar = 0;   // mean resultant length of the doubled angles
    double theta = 0;  // mean axis, radians (atan2(S, C)/2)
    double p = 1;      // significance
    double mean = 0;   // dispersion: the neighbours' mean distance / R
};

// The axial summary of the neighbours of point ind of x[1..n], y[1..n].
// With m < 2: Rbar = 0, p = 1. Otherwise p = exp(-s/2), the chi-square(2)
// tail at s = (2m - 1) Rbar^2 + m Rbar^4/2 (the Rayleigh statistic with
// Greenwood and Durand's second-order term); for m = 2..7, where that
// approximation is poor, Rbar at or above the tabulated thresholds gives
// p = 0.07, 0.03 or 0.
Tneighbouraxis neighbouraxis(const TarrayE &x, const TarrayE &y, int n, int ind, double R);

struct Talignment {
    int point;    // 1-based
    double theta; // the axis, radians
};

// Every point i in order with xmin + R <= x <= xmax - R and likewise for y is
// an alignment when alpha > p and 0.6 < dispersion < 0.74, the dispersion
// taken as 0.666 (passing) without the filter. Each point looks at all n
// (10^5 points take minutes): the hooks are asked by time before every
// point, with the per cent of points done; when they say stop, no
// alignments and *stopped (when given) set.
std::vector<Talignment> pointalignments(const TarrayE &x, const TarrayE &y, int n, double R, double alpha,
                                        bool dispersionfilter, const Trunhooks &hooks = {},
                                        bool *stopped = nullptr);
