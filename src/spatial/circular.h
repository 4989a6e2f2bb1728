// Circular statistics of angles in degrees: the one-sample summary and tests,
// the two-sample tests and the circular correlation, with the von Mises
// routines they share (the ratio A(kappa) = I1/I0, its root, the
// distribution function). Plain functions on our arrays, no widgets.
//
// Conventions shared by all: angles are degrees; axial data (orientations
// without a sense) enter doubled (m = 2) and directions single (m = 1), so
// a result angle is the angle of the m-fold data divided by m. Missing
// values (MISSING) are left out by the callers' extraction.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

namespace circular {

// A(x) = I1(x)/I0(x), the mean resultant length of a von Mises distribution
// of concentration x, as exp(ln I1 - ln I0) (numlib's Abramowitz-Stegun
// polynomials, A to about 1e-6) so that large x does not overflow.
double A(double x);
// r - A(x); the root in x is the maximum-likelihood concentration for a
// mean resultant length r.
double fx(double x, double r);
// The root of fx(., r) in [a, b] by bisection: 0 when fx has the same sign
// at both ends (the root is not bracketed); otherwise from the end where fx
// is negative, at most 100 halvings, until the step is below xacc or fx is
// exactly 0 (Numerical Recipes rtbis).
double rtbis(double a, double b, double xacc, double r);

// The von Mises distribution function from 0 to t (radians) for mean mu and
// concentration kappa, by the rectangle rule with 1000 steps:
// (t/1000) sum_{k=0}^{999} exp(kappa cos(t k/1000 - mu) - ln I0(kappa))/(2 pi).
// Each term is formed with ln I0 in the exponent: exp(kappa cos)/I0 overflows
// from kappa near 709.
double vonmises_cdf(double t, double mu, double kappa);

// The Rayleigh test p for mean resultant length r of n angles, with the
// second-order correction of Greenwood and Durand (1955):
// exp(-z) (1 + (2z - z^2)/(4n) - (24z - 132z^2 + 76z^3 - 9z^4)/(288n^2)),
// z = n r^2.
double rayleigh(double r, int n);

// Rao's spacing statistic U (degrees) of the ascending angles x[1..n] in
// 0..360: half the sum of |T_i - 360/n| over the n circular spacings T_i;
// 0 for n = 1.
double raospacingU(const TarrayE &sorted, int n);
// P(U >= u) of n uniform angles from the table of exact tail probabilities
// (three decimals; rows n = 4..30, 35, 40, 45, 50, 75, 100, 150, ..., 1000;
// columns u = 45, 50, ..., 220): the row of the largest tabulated n not above
// the sample size (the first for n < 4), the column of the largest u not
// above U (the first for U < 45), then linear interpolation towards the next
// column by fmod(U, 5)/5 (kept also below 45), none in the last column.
// 1 for n = 1 (no spacing to test).
double raospacingp(int n, double U);
// The table's entry for (row 0..42, column 0..35) and its row's n; for tests.
double raotableentry(int row, int column);
int raotablesize(int row);

// The p text of Watson's U^2 for a von Mises distribution with estimated
// mean and kappa, from the table of critical values at kappa = 0, 0.5, 1,
// 1.5, 2, 4, infinity (Lockhart and Stephens 1985), interpolated linearly
// in kappa: "&lt;0.005", "0.005&lt;p&lt;0.01", ..., "0.25&lt;p&lt;0.5",
// "&gt;0.5".
std::string watsonu2ptext(double U2, double kappa);

// x - y floor(x/y).
double fmod(double x, double y);

// The one-sample options: axial data, and the geographic convention
// (clockwise from north) for the tests and the plot.
struct Tcirconeoptions {
    bool axial = false;
    bool geographic = false;
};

inline constexpr int circbootreplicates = 5000;

// The fewest angles each test of the one-sample analysis takes; with fewer
// its p value is MISSING (not available). One angle has no spread to test
// (Rayleigh, Watson's U^2); Rao's table starts at 4 angles, and with fewer
// the chi-square test's 4 classes expect less than one angle each.
inline constexpr int circminimumtested = 2;
inline constexpr int circminimumspacings = 4;

// Everything of the one-sample report, and the angles the plot draws.
struct Tcirconeresult {
    int n = 0;
    // Angles in the mathematical convention, 0..360 (axial 0..180), in
    // column order, vec[1..n]; for axial data vecd[1..2n] holds both ends
    // of each axis in 0..360; origrow[i] the angle's position in the column.
    TarrayE vec, vecd;
    TarrayI origrow;
    // Mean direction (degrees, input convention) with its large-sample and
    // bootstrap 95% limits; meandefined false (and these MISSING) when the
    // resultant vanishes (R < 1e-12), where no direction is defined.
    bool meandefined = false;
    double theta = MISSING, conflow = MISSING, confhigh = MISSING;
    double bconflow = MISSING, bconfhigh = MISSING;
    double Rbar = 0;        // mean resultant length ("Rayleigh's R")
    double kappa = 0;       // von Mises concentration, small-sample corrected for n <= 15
    double U2 = 0;          // Watson's U^2 against the fitted von Mises
    std::string U2ptext;    // its p range; "" below circminimumtested angles
    // The p values; MISSING below the test's fewest angles.
    double rayleighp = 1;
    double raoU = 0, raop = 1;
    int chidf = 0;
    double chi2 = 0, chip = 1;
    bool stopped = false; // the hooks stopped the bootstrap: nothing is valid
};

// The one-sample analysis of the values of a column, column[1..nall]
// (MISSING skipped), n >= 1 of them. The bootstrap draws its indices
// 1 + trunc(u n) from hooks' uniforms (the library's uniformrandom when
// empty), n per replicate, replicate after replicate; the replicates' means
// are then formed on several threads, which changes nothing. hooks.goon is
// asked every 1000 replicates.
Tcirconeresult circonesample(const TarrayE &column, int nall, const Tcirconeoptions &options,
                             const Trunhooks &hooks = {});

// The bootstrap deviations of the mean of the m-fold angles x[1..n]
// (degrees, not multiplied) from thetaorg: B replicates, each the circular
// mean of n angles drawn with replacement minus thetaorg, brought into
// -180/m..180/m; returned ascending in boot[1..B]. False when the hooks
// stopped it. threads: 0 for as many as the work and the idle cores allow;
// any number gives the same deviations.
bool meanbootstrap(const TarrayE &x, int n, int m, double thetaorg, int B, TarrayE &boot,
                   const Trunhooks &hooks = {}, int threads = 0);

// The two-sample tests of x1[1..n1] and x2[1..n2] (degrees), n1, n2 >= 2.
struct Tcirctworesult {
    int n1 = 0, n2 = 0;
    double mean1 = 0, mean2 = 0; // degrees, 0..360/m
    double R1 = 0, R2 = 0;       // resultant lengths (not divided by n)
    double kappa = 0, R = 0;     // pooled concentration and resultant
    double F = 0, Fp = 1;        // Watson-Williams F (MISSING when infinite) and p
    double W = 0, Wp = 1;        // Mardia-Watson-Wheeler W and p
};
Tcirctworesult circtwosample(const TarrayE &x1, int n1, const TarrayE &x2, int n2, bool axial);

// The circular correlation of the pairs (x[i], y[i]), i = 1..N (degrees),
// with the Jammalamadaka-Sengupta test; r, T and p MISSING when a variable
// has no spread (sum of squared sine deviations below 1e-20 N).
struct Tcirccorrresult {
    int N = 0;
    double mean1 = 0, mean2 = 0;
    double r = MISSING, T = MISSING, p = MISSING;
};
Tcirccorrresult circcorrelation(const TarrayE &x, const TarrayE &y, int N, bool axial);

} // namespace circular
