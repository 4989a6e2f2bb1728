// Bivariate regression: a straight line y = a x + b (a the slope, b the
// intercept) fitted to each x-y pair of the selection by one of five methods,
// with the standard errors and t test of the slope, Pearson's r with its t,
// p and a permutation p, and the residual statistics (linear/residualstats.h).
//
// Methods (one table, linmethods(), for the computation and the window):
// - Ordinary LS: linefit; through the origin a = sum xy / sum x^2 with the
//   least-squares error of the one-parameter model.
// - RMA (reduced major axis): a = sign(r) s_y / s_x, or sign(r) sqrt(sum y^2 /
//   sum x^2) through the origin; se_a = |a| sqrt((1 - r^2) / (n - 2)) (through
//   the origin the uncentred r0 and n - 1); se_b = sqrt(s_e^2 / n + xbar^2
//   se_a^2) with s_e^2 the variance of y - a x.
// - MA (major axis): the first principal axis of the covariance matrix; se_a =
//   sqrt((a^2 + 1)^2 / df / (w2/w1 + w1/w2 - 1)), w1 and w2 the variances of
//   the residuals y - a x and a y + x; no axis (an error) when the covariance
//   is 0.
// - Robust: the least-trimmed-squares line of FAST-LTS (linear/fastlts.h),
//   without standard errors.
// - Prais-Winsten: least squares with AR(1) errors, rho from the lag-one
//   regression of the residuals through the origin, the first row kept with
//   weight sqrt(1 - rho^2), iterated until rho changes by at most 0.001 (at
//   most 10 rounds); the slope test has one degree of freedom less.
// "Zero intercept" forces every line through the origin (b = 0); "Log-log"
// fits log10 y on log10 x. r, its t and p are always of the centred
// correlation. Sums and means are over the working (possibly logged) values,
// formed (but for a line through the origin) less the first pair, so that
// pairs sharing a large offset keep their digits; the intercept, its error
// and its bootstrap interval are those at x = 0 of the working values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "linear/residualstats.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

enum class Tlinmethod { ols, rma, ma, robust, prais };

struct Tlinmethodinfo {
    Tlinmethod method;
    const char *button;     // the radio button's object name
    const char *caption;    // its text
    const char *title;      // the report's heading
};
inline constexpr int linmethodcount = 5;
const std::array<Tlinmethodinfo, linmethodcount> &linmethods();

// The permutations of the correlation test.
inline constexpr int linpermutations = 9999;

struct Tlinmodoptions {
    Tlinmethod method = Tlinmethod::ols;
    bool zero = false;   // "Zero intercept"
    bool loglog = false; // "Log-log"
    int permutations = linpermutations;
    int threads = 0;     // for the permutations and the bootstrap; 0: as the work is worth
};

// The fit of one pair. On failure `error` is set, `messages` holds the texts
// to show in order, and the numbers are MISSING.
struct Tlinfit {
    bool error = false;
    bool stopped = false; // the run hooks stopped the permutations
    std::vector<std::string> messages;
    int n = 0;
    double minx = MISSING, maxx = MISSING, meanx = MISSING, meany = MISSING;
    double sx = MISSING;  // sample standard deviation of the working x
    double sxx = MISSING; // sum of x^2 (not centred)
    double s2 = MISSING;  // residual variance, divisor n - 2 (n - 1 through the origin)
    double s = MISSING;   // sqrt(s2), finite also where s2 is too large to represent
    double rootsumxx = MISSING; // sqrt(sxx), likewise
    double slope = MISSING, intercept = MISSING;
    double seslope = MISSING, seintercept = MISSING; // 0 for Robust; 0 through the origin, where no intercept is fitted
    double tslope = MISSING, pslope = MISSING;       // MISSING (t infinite) and 0 when se_a is 0; 0 and 0 for the robust line
    double r = MISSING, t = MISSING, p = MISSING, ppermut = MISSING;
    double rho = MISSING; // Prais-Winsten only
    // The bootstrap intervals; MISSING for Prais-Winsten and after a failed
    // bootstrap.
    double slopelo = MISSING, slopehi = MISSING, interceptlo = MISSING, intercepthi = MISSING;
    Tresidualstats residuals;
    // For the comparison of slopes: variances and covariance with divisor
    // n - 1 (raw second moments over n - 1 through the origin), and the sums.
    double varx = MISSING, vary = MISSING, cov = MISSING;
    double sumx = MISSING, sumy = MISSING, sumxx = MISSING, sumyy = MISSING, sumxy = MISSING;
    // The same seven moments of x divided by 2^ex and y by 2^ey, which a
    // double holds at any scale of the data: the comparison of slopes takes
    // these, brought to one scale for all pairs.
    int ex = 0, ey = 0;
    struct Tmoments {
        double varx = MISSING, vary = MISSING, cov = MISSING;
        double sumx = MISSING, sumy = MISSING, sumxx = MISSING, sumyy = MISSING, sumxy = MISSING;
    } scaled;
    TarrayE tablex, tabley; // the working values, 1..n
    // Their residuals y - intercept - slope x, 1..n, formed as the fit forms
    // them (less the first pair), so that they keep their digits where x and
    // y share a large offset.
    TarrayE tableresidual;
};

// Fits the n complete points x[1..n], y[1..n]. Failures, each ending the fit
// with its message(s): "At least 3 value pairs must be given", "Cannot
// logplot zero or negative values", "Zero variance on X", "Zero variance on
// Y", then the method's own ("The number of rows must be at least 5" of
// FAST-LTS, "Matrix not invertible - regression failed" of Prais-Winsten) followed by "Error in regression". Every method
// but Prais-Winsten then has its bootstrap (linear/linbootstrap.h), also when
// the fit failed; when fewer than 1999 replicates come of it "Bootstrapping
// failed" is added (before "Error in regression") and a fitted pair keeps
// MISSING intervals. The resamples and permutations draw from
// hooks.drawuniforms, in that order; FAST-LTS and its refits from hooks.draw.
Tlinfit oneregress(const TarrayE &x, const TarrayE &y, int n, const Tlinmodoptions &o, const Trunhooks &hooks);

// One Prais-Winsten step: the least-squares line of the transformed pair
// (xs, ys) = (x_1 sqrt(1 - rho^2), ...; x_i - rho x_(i-1), ...), the design's
// constant column sqrt(1 - rho^2) in row 1 and 1 - rho below, so the
// intercept is that of the untransformed line. Through the origin, the
// least-squares line through the origin of the transformed pair. False (with
// the messages appended) when X'X is singular; the estimates are then not
// changed. covariance (when given) receives that of the intercept and slope
// estimates (0 through the origin).
bool praislinreg(const TarrayE &xs, const TarrayE &ys, int n, bool zero, double &intercept, double &slope,
                 double &seintercept, double &seslope, double rho, std::vector<std::string> &messages,
                 double *covariance = nullptr);

// The permutation p of the covariance of x and y (two-sided): y shuffled
// P times by Fisher-Yates, each shuffle continuing from the last; a shuffle
// counts when its squared covariance reaches the observed one less 1e-12 of
// it; p = (count + 1) / (P + 1). stopped when the hooks stopped it.
double correlationpermutation(const TarrayE &x, const TarrayE &y, int n, int P, int threads, const Trunhooks &hooks,
                              bool &stopped);

// The pairs of a selection: one column against the positions of its values
// (missing cells skipped, positions kept), or columns 2k-1 (x) and 2k (y)
// over the rows where both are known.
struct Tlinpair {
    std::string name; // the column's name, or "x-y"
    std::string xname, yname;
    TarrayE x, y;     // 1..n
    int n = 0;
    // For the plots: every cell of the pair by its row (1..nall), MISSING
    // kept; one column stands against its positions 1..nall.
    TarrayE xall, yall;
};
// The message of a refused selection ("" when it is taken): "Need either one
// or an even number of columns", "x-y columns must have equal numbers of
// values", "At least 3 value pairs must be given" (a pair, or the one
// column, with fewer than three complete rows).
std::string linmodpairs(const Tcolumns &c, std::vector<Tlinpair> &pairs);

// The 95 % confidence band of a least-squares line, or its forecast
// (prediction) band, at the 11 points x_i = minx + i (maxx - minx) / 10,
// i = 0..10, of a fitted pair: fit +- t se with t the 0.975 quantile of
// Student's t (studentinv) on n - 2 degrees of freedom (n - 1 through the
// origin) and s^2 the residual variance of the fit (s2):
// - confidence: se = s sqrt(1/n + (x - xbar)^2 / Sxx), Sxx = (n - 1) s_x^2
//   the centred sum of squares; through the origin s sqrt(x^2 / sum x^2);
// - forecast: se = s sqrt(1 + 1/n + (x - xbar)^2 / Sxx); through the origin
//   s sqrt(1 + x^2 / sum x^2), as R's predict(interval = "prediction").
// The fit is ybar + a (x - xbar), or a x through the origin.
struct Tlinband {
    std::array<double, 11> x{}, fit{}, lower{}, upper{};
};
Tlinband linband(const Tlinfit &f, bool zero, bool forecast);
