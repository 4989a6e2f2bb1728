// The generalized linear model with one explanatory variable,
// y = g^-1(a x + b), by iteratively reweighted least squares (McCullagh and
// Nelder 1989, ch. 2.5): Normal, Gamma, Binomial (one trial, proportions
// allowed) or Poisson error with the identity, reciprocal, log or logit link.
//
// Conventions: x, y 1-based, complete pairs only. The iteration starts from
// the family's starting mean and stops when the deviance changes by at most
// 1e-14 of itself plus 0.1 (R's rule; N units of roundoff instead for more
// than 45 points), the first change measured from 1; 100 iterations without
// that are a failure. An absolute tolerance would stop a fit whose deviance
// is small in its units (or scaled) short of the maximum-likelihood fit;
// this one stops at the same step in every unit, some 7 digits from it.
// The dispersion is the Pearson statistic over N - 2 for Normal and Gamma,
// 1 for Binomial and Poisson; the "log likelihood" is -D/(2 phi)
// for every family (a scaled deviance, not the full likelihood); G compares
// with the intercept-only model fitted by the same iteration, p from the
// chi-square tail on 1 df (erfc of sqrt(G/2), to rounding).
//
// Units: x, and y for Normal and Gamma errors under the identity,
// reciprocal and log links, are first multiplied by the power of two that
// brings their largest magnitude into [1/2, 1), exactly; the fit works on
// those and its slope, intercept and their errors (and the Normal dispersion
// and deviance) are multiplied back. So data times 2^k give the same G, p
// and log likelihood for any k whose data a double holds, and results with
// units that are exact multiples (or, for the log link's intercept, shifts)
// of the plain ones; one that a double cannot hold is infinite or NaN.
// Proportions and counts are not scaled: in another unit they are other
// data. The convergence test is on the deviance of the scaled data, which
// is the same number at every scale, so the iteration stops at the same step.
//
// Guards (fixed values, not tolerances): a mean of 0 becomes 1e-9 where a
// logarithm or division needs it, a logit mean is kept within
// [1e-9, 0.999999999], and a variance of exactly 0 becomes 1e-9.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"

enum class Tglmdistrib { normal, gamma, binomial, poisson };
enum class Tglmlink { identity, reciprocal, log, logit };

// The names as the lists and the report show them.
const char *distribname(Tglmdistrib d);  // "Normal"
const char *linkname(Tglmlink l);        // "Identity"

double linkfun(Tglmlink l, double mu);
double linkinvfun(Tglmlink l, double eta);
double linkderivfun(Tglmlink l, double mu);
double varfun(Tglmdistrib d, double mu);
double devfun(Tglmdistrib d, double mu, double y);
double sqresidfun(Tglmdistrib d, double mu, double y);
double initfun(Tglmdistrib d, double y);

// The weighted 2 x 2 normal equations a x = b in the scaled units
// (gaussjordan's contract: a replaced by its inverse, b by the solution,
// err := 1 when it cannot be solved). Tests put in a failing one.
using Tglmsolver = std::function<void(TarrayDD &a, TarrayDD &b, int &err)>;

enum class Tglmerror {
    none,
    domain,      // y outside what the distribution or link accepts
    solver,      // the normal equations could not be solved
    outofrange,  // a mean left the family's domain, or the deviance is not finite
    notconverged,
};

struct Tglmresult {
    Tglmerror err = Tglmerror::none;
    Tglmdistrib distrib = Tglmdistrib::normal;
    Tglmlink link = Tglmlink::identity; // as fitted: Logit whenever Binomial
    double slope = 0, intercept = 0, sea = 0, seb = 0;
    double phi = 0, deviance = 0, loglik = 0, G = 0, p = 1;
    int iterations = 0;
    // The fit as made: x in units of 2^ex, y in units of 2^ey (0 where y
    // keeps its own), the coefficients in those units.
    int ex = 0, ey = 0;
    double scaledslope = 0, scaledintercept = 0;
};

// The messages of the failures the fit itself reports.
inline constexpr const char *glmoutofrangemessage = "IRLS failed: fitted mean outside the valid range";
inline constexpr const char *glmnotconvergedmessage = "IRLS did not converge within maximum number of iterations";
inline constexpr const char *glmsingularmessage = "IRLS failed: singular weighted normal equations";

// The fit; every failure shows its message through dialogs() once and
// returns with err set, nothing else valid. A negative Poisson count is
// refused as "Negative values not allowed (row NAME)", NAME the pair's entry
// in rownames (rownames[i - 1] for pair i) or, without names, its number.
Tglmresult glmfit(const TarrayE &x, const TarrayE &y, Tglmdistrib d, Tglmlink l, const Tglmsolver &solver = {},
                  const std::vector<std::string> &rownames = {});

// The fitted mean at x, from the coefficients as fitted, so that a curve
// whose unscaled coefficients a double cannot hold is still drawn.
double glmfitted(const Tglmresult &r, double x);

// Deviance of the intercept-only model under the same distribution and link
// (no message when its 100 iterations are used up).
double dev_interceptonly(const TarrayE &y, Tglmdistrib d, Tglmlink l);

// The fitted curve's equation as the graph's title: "y = 2x+1",
// "y = exp(..) / (1+exp(..))"; 5 significant digits.
std::string glmequation(Tglmlink l, double slope, double intercept);
