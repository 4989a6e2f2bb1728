// The Clark-Evans nearest-neighbour test of a point pattern in the plane
// against complete spatial randomness (Clark and Evans 1954, Ecology 35:445),
// with the area taken from the convex hull or the bounding rectangle and
// three edge corrections: none, wrap-around (the bounding box as a torus) and
// Donnelly's (1978) correction of the expected distance and its variance.
// Plain functions on our arrays, no widgets.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The points of a selection of two columns (x, y): the rows where both are
// present, in row order, into x[1..N], y[1..N]. On a refusal the message is
// returned ("Two columns must be selected", "Equal number of values in the
// two columns required", "More than one value pair must be given") and
// nothing is written; an empty string otherwise.
std::string xypairs(const Tcolumns &columns, TarrayE &x, TarrayE &y, int &N);

enum class Tnnarea { hull, rectangle };
enum class Tnnedge { none, wraparound, donnelly };

struct Tnnresult {
    bool zeroarea = true; // A <= 0: nothing below is computed
    int N = 0;
    // Results with units are in the data's units; one that a double cannot
    // hold there (the area of coordinates near 2^600) is NaN.
    double A = 0, W = 0, H = 0; // area, bounding box width and height
    double dmean = 0;           // mean nearest-neighbour distance
    double delta = 0;           // its expectation under randomness
    double se = 0, Z = 0, R = 0, p = 1;
    TarrayE nndists;    // 1..N, each point's nearest distance
    TarrayE directions; // 1..N, its nearest neighbour's direction in [0, 180)
    bool stopped = false; // the hooks said stop: nothing else is valid
};

// The area of the convex hull of the points x[1..n], y[1..n] (numlib's
// convexhull, counter-clockwise, so the shoelace sum is positive). Points on
// one line, one point or none give 0.
double convexarea(const TarrayE &x, const TarrayE &y);

// The test on the N points x[1..N], y[1..N] (no missing values).
// delta = sqrt(A/N)/2 with variance A(4 - pi)/(4 pi N^2); Donnelly adds
// (0.0412/sqrt N + 0.0514) P/N to delta and takes the variance
// 0.07 A/N^2 + 0.037 P sqrt(A/N^5), P the bounding box's perimeter also with
// the hull area. Nearest distances as the comparison of all pairs gives
// them (ties: the first neighbour in row order), found through a k-d tree
// in about N log N; with wrap-around each coordinate difference d becomes
// W - d (H - d) when that is smaller. The direction of the nearest
// neighbour j of i is atan2(yi - yj, xi - xj) 90/pi from the unwrapped
// coordinates, brought into [0, 180): a neighbour to the right gives 90, one
// above 135. Z = (dmean - delta)/se, R = dmean/delta and p the two-sided
// normal p, erfc(|Z|/sqrt 2). All is computed on the coordinates scaled by
// one power of two near their largest magnitude, so huge and tiny patterns
// give the same R, Z and p. The search asks the hooks by time before the
// tree is built and before each point (seconds at 10^6 points), with the
// share of the points done.
Tnnresult nearestneighbours(const TarrayE &x, const TarrayE &y, int N, Tnnarea area, Tnnedge edge,
                            const Trunhooks &hooks = {});

// The report in the report markup, numbers with 5 significant digits.
std::string nnreport(const Tnnresult &r, Tnnedge edge);

// The expected histogram curve of a Poisson pattern with the intensity that
// gives the expected distance delta, lambda = (1/(2 delta))^2: at 100 points
// x_k = (k - 1) 1.1 end/100, the nearest-distance density
// 2 pi lambda x exp(-pi lambda x^2) scaled to counts per bin,
// N (end - start)/bins times it. cx, cy are resized to 101 (1-based).
void nnexpectedcurve(int N, double delta, double start, double end, int bins, TarrayE &cx, TarrayE &cy);
