// Point patterns in the plane against complete spatial randomness: Ripley's
// K with the isotropic edge correction, the distribution of all pair
// distances (correlation length) and of the minimal spanning tree's edge
// lengths, each with an envelope and a Monte Carlo test from random patterns
// in the same rectangle.
//
// Conventions. Points are 0-based vectors x, y of equal length n >= 2. The
// analysis rectangle is the points' bounding box enlarged about its centre by
// the factor 1.001 on each axis, so no point lies on its edge. Simulated
// patterns place point j at (minx + u (maxx - minx), miny + u' (maxy - miny)),
// u then u' drawn from the run hooks' uniform source point by point, pattern
// after pattern; the patterns of a block are evaluated on all cores
// (montecarlorun), so a seed gives the same results on any number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/runhooks.h"

namespace pointpattern {

struct Trectangle {
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    double rangex = 0, rangey = 0; // of the points, before enlarging
    double area() const { return (maxx - minx) * (maxy - miny); }
};

// The enlarged bounding rectangle of the points (area 0 when they lie on one
// vertical or horizontal line).
Trectangle analysisrectangle(const std::vector<double> &x, const std::vector<double> &y);

// Ripley's distances d_l = l R / bins, l = 1..bins, R half the rectangle's
// shorter side.
std::vector<double> ripleydistances(const Trectangle &w, int bins);

// Ripley's K at the distances d (ascending) with Ripley's isotropic edge
// correction (Ripley 1977, J. R. Stat. Soc. B 39:172) for the rectangle:
// K(d_k) = A / n^2 sum over ordered pairs i != j with d_ij < d_k (strictly)
// of w_ij = 2 pi / (2 pi - s), s the angle of the circle of radius d_ij about
// point i outside the rectangle (corners taken by their angles from the
// point). Each pair is put once into the class of the first d_k above it and
// the classes are summed, so a point costs O(n + bins) time and the call
// O(n + bins) memory; pairs at d_bins or beyond are not weighted at all.
// The angles come from a polynomial acos within 2.3e-16 of the library's;
// K agrees with a direct evaluation to about 1e-15 relative.
std::vector<double> ripleyk(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w,
                            double A, const std::vector<double> &d);

// The classes of a distance distribution: bins classes of width D / bins
// over [0, D), centres (k - 0.5) D / bins; a length l counts in class
// trunc(bins l / D) (0-based), lengths of D or more in none.
struct Tclasses {
    int bins = 1;
    double D = 1;
    std::vector<double> centres() const;
};

// All n(n-1)/2 pair distances counted in the classes (D half the diagonal of
// the points' bounding box: correlationclasses); returns their mean.
double pairdistances(const std::vector<double> &x, const std::vector<double> &y, const Tclasses &c,
                     std::vector<double> &counts);
// The n - 1 edge lengths of the minimal spanning tree (Prim's method: the
// multiset of lengths is that of any minimal spanning tree) counted in the
// classes (D one eighth of the diagonal: spantreeclasses); returns their mean.
double spantreelengths(const std::vector<double> &x, const std::vector<double> &y, const Tclasses &c,
                       std::vector<double> &counts);
Tclasses correlationclasses(const Trectangle &w, int bins);
Tclasses spantreeclasses(const Trectangle &w, int bins);

// Per class of the simulations: the values at two positions (1-based) of the
// sorted simulated values, and their mean.
struct Tenvelope {
    std::vector<double> lo, hi, mean;
};

// The outcome of a run of simulated patterns.
struct Tsimulation {
    std::vector<double> values;     // simulations x classes, row-major
    std::vector<double> statistics; // the scalar of each simulation (a mean length)
    int32_t done = 0;
    bool stopped = false;
    Tenvelope envelope(int classes, int lo, int hi) const;
    // The mean of the scalars.
    double meanstatistic() const;
    // Two-sided Monte Carlo p of an observed scalar: (c + 1)/(S + 1), c the
    // simulations whose scalar lies at least as far from the simulated mean
    // as the observed one (less 1e-12 of that deviation, so a simulation
    // equal to the data counts whatever the rounding).
    double montecarlop(double observed) const;
};

// What a simulated pattern yields: its values per class into out (classes
// of them) and its scalar.
using Tpatternstatistic =
    std::function<double(const std::vector<double> &x, const std::vector<double> &y, double *out)>;

// simulations random patterns of n points in the rectangle, analysed by f.
// threads 0: as many as the work is worth. Progress every 10 patterns.
Tsimulation simulatepatterns(int n, const Trectangle &w, int simulations, int classes, const Tpatternstatistic &f,
                             const Trunhooks &hooks, int threads = 0);

// The whole of each analysis, observed and simulated.
struct Tripleyresult {
    std::vector<double> d, K, Klo, Khi; // 0-based, bins
    bool stopped = false;
};
inline constexpr int ripleysimulations = 400;
Tripleyresult ripleyrun(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w, double A,
                        int bins, const Trunhooks &hooks, int threads = 0);

struct Tlengthresult {
    std::vector<double> d, f, flo, fhi, fmean; // 0-based, bins
    double mean = 0, simulatedmean = 0, p = 1;
    bool stopped = false;
};
inline constexpr int lengthsimulations = 999;
// The observed classes (pairdistances or spantreelengths by spantree) and
// the 999 simulations: envelope at positions 25 and 974.
Tlengthresult lengthrun(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w, int bins,
                        bool spantree, const Trunhooks &hooks, int threads = 0);

// L(d) = sqrt(K / pi), and L(d) - d.
double ripleyl(double K);

} // namespace pointpattern
