// Diagnostics of the residuals of a fitted straight line: the standard error
// of estimate, the Breusch-Pagan test of heteroskedasticity and the
// Durbin-Watson test of first-order autocorrelation with its exact p value.
//
// The residuals are e_i = y_i - (slope x_i + intercept), i = 1..n, whatever
// method gave the line.
// - SEE = sqrt(sum e^2 / (n - p)), p the number of fitted parameters: 2 for
//   a line with an intercept, 1 for a line through the origin.
// - Breusch-Pagan, studentized (Koenker) form: n r^2 with r the correlation of
//   x and e^2, clamped to [-1, 1] so the statistic never exceeds n; p from
//   chi-square with 1 df. Missing when e^2 (or x) has no spread.
// - Durbin-Watson d = sum (e_i - e_(i-1))^2 / sum e_i^2; missing when every
//   residual is exactly 0 (0/0). Its p is the probability, under independent
//   normal errors, that the statistic is at most d (small p: positive
//   autocorrelation), computed for 3..durbinexactmax points and missing above.
//   The design always has the constant column, also for a line through the
//   origin.
#pragma once

#include <vector>

#include "numlib/arrays.h"

struct Tresidualstats {
    double SEE = MISSING;
    double durbin = MISSING, durbinp = MISSING;
    double breusch = MISSING, breuschp = MISSING;
};

// The largest number of points for which the exact Durbin-Watson p is
// computed (its cost grows as n^3).
inline constexpr int durbinexactmax = 400;

// x and y: the n = length - 1 points as fitted (1-based, no missing values).
// parameters: the number the line fitted (2, or 1 through the origin).
Tresidualstats residualstats(const TarrayE &x, const TarrayE &y, double slope, double intercept,
                             int parameters = 2);

// The n - 2 non-zero eigenvalues of M A, descending: M = I - X (X'X)^-1 X' with
// X the n x 2 design (1, x_i), A the matrix of the Durbin-Watson quadratic
// form (e'Ae = sum (e_i - e_(i-1))^2). Computed as the eigenvalues of the
// symmetric M A M = A - q w' - w q' + (q'w) q q', q the unit vector along the
// centred x and w = A q (A annihilates the constant), so neither X'X is
// inverted nor an n x n product formed. Empty when x has no spread, n < 3 or
// the eigen-analysis fails: the exact p is then missing ("NA").
std::vector<double> durbinweights(const TarrayE &x, int n);

// The lower tail P(sum lambda_j z_j^2 / sum z_j^2 < d) = P(sum (lambda_j - d)
// z_j^2 < 0), the z_j independent standard normal, with d in A[0] and the
// weights lambda_j in A[1..m].
//
// Imhof's inversion formula (Imhof 1961, Biometrika 48, 419-426) with x = 0:
//   P = 1/2 - (1/pi) int_0^inf sin(theta(u)) / (u rho(u)) du,
//   theta(u) = 1/2 sum atan(mu_j u), rho(u) = prod (1 + mu_j^2 u^2)^(1/4),
// mu_j = lambda_j - d. Substituting u = e^v makes the integrand smooth and
// exponentially small at both ends; it is cut where each tail is provably
// below 1e-15 and integrated by adaptive Gauss-Kronrod quadrature to an
// estimated 1e-13, so p is good to 1e-13 absolute (found within 1e-15 and
// 1e-11 relative against the integral in 40-digit arithmetic from 4 to 400
// points, also on strongly autocorrelated residuals). Below about 1e-15 a
// p is indistinguishable from 0: the formula takes it as a difference from
// 1/2. A fixed step is not enough: with hundreds of weights the integrand
// grows without bound off the real axis, and a step of 0.2 gave 1e-5 for a
// true 1e-32. The published AS 153 (Pan's procedure with a fixed number of
// nodes) is not used: with 12 nodes it gives values far outside [0, 1] from
// about 60 weights on and near a weight at any size.
// When all mu_j are of one sign the answer is exactly 0 (all >= 0) or 1 (all
// < 0): one weight (three points) gives 0 for d <= lambda and 1 for d >
// lambda. The result is clamped to [0, 1]; MISSING when d or a weight is not
// finite.
double GRADSOL(const TarrayE &A, int m);
