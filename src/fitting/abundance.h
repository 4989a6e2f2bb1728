// Species-abundance models of one sample: the geometric series, the log
// series (Fisher, Corbet and Williams 1943), the broken stick (MacArthur
// 1957) and the log-normal truncated at abundance 0.5 in doubling classes
// (Preston 1948, with Cohen's 1961 estimate for a truncated normal), each
// with a chi-square goodness-of-fit test over the classes whose expected
// value is at least 2.
//
// The models take the ranked data (abundanceranks) and return what the
// abundance window shows: the four result lines, the table and the graph's
// objects. Messages go through dialogs(); a model that stops on an error
// returns ok = false with what it wrote so far.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The positive, known abundances of one column, ranked: vec1[k] = k,
// vec2[k] the k-th largest abundance, vec2log = log10(vec2); 1-based, n taxa.
struct Tabundanceranks {
    int n = 0;
    TarrayE vec1, vec2, vec2log;
};
// Zero, negative and missing values are dropped; equal values all count.
Tabundanceranks abundanceranks(const TarrayE &column, int nall);

// chsone: Pearson's chi-square of observed bins[1..nbins] against expected
// ebins[1..nbins] with df = nbins - knstrn, p the upper tail of chi-square
// (incgammaq, about 1e-7). ok = false after "Error in chi-square - too few
// bins" (df < 1) or "Error in CHSONE - bad expected number" (an expected
// value <= 0); chsq and prob are then not computed.
struct Tchsoneresult {
    bool ok = false;
    double df = 0, chsq = 0, prob = 0;
};
Tchsoneresult chsone(const TarrayE &bins, const TarrayE &ebins, int nbins, int knstrn);

// The exponential integral E1(x) = integral from x to infinity of e^-t/t dt:
// its power series for 0 < x <= 1, the continued fraction by the modified
// Lentz method above (Numerical Recipes 6.3), to a relative term of 1e-7 with
// at most 100 terms, which leaves an error up to about 2e-7. 0 for x <= 0;
// -2147483647 after "Continued fraction failed in expint" or "Series failed
// in expint".
double expint(double x);

// theta(y) of the maximum-likelihood estimate of a normal sample truncated
// on one side (Cohen 1961): with Q = phi(xi)/(1 - Phi(xi)) at the
// standardised truncation point xi, y = (1 - Q(Q - xi))/(Q - xi)^2 and
// theta = Q/(Q - xi). Interpolated linearly in a table at y = 0.050, 0.051,
// .., 0.859 that is solved from the definition once (bisection in xi to full
// precision); 0 below y = 0.05 and from 0.859 on.
double THETA(double y);
// The standard normal distribution function by the polynomial 26.2.17 of
// Abramowitz and Stegun with its coefficients rounded to seven digits, which
// leaves an absolute error up to 2.1e-7 near z = 0 (7.5e-8 with the full
// ones); the expected counts of the log-normal have always used it.
double PROB(double z);

enum class Tabundancemodel { geometric, logseries, brokenstick, lognormal };

// One model's output. A label or the table that holds nothing (nullopt) is
// left as it was on show; an empty text empties its label.
struct Tabundancefit {
    bool ok = true;
    std::string xtitle, ytitle;
    std::array<std::optional<std::string>, 4> labels; // Label5..Label8
    std::optional<std::vector<std::array<std::string, 3>>> table; // row 0 the header
    // Model values per rank (geometric, log series, broken stick: the
    // expected abundance E_i, 1..n) or per octave (log-normal: E_k, 1..16).
    TarrayE expected;
    // Log series: E_i as the search found it, before the scaling to N.
    TarrayE rawexpected;
    // The model lines in red: segments (x1, y1, x2, y2).
    std::vector<std::array<double, 4>> lines;
    // The observed points of the rank models (rank, value); empty vectors
    // for the log-normal and when the model stopped before them.
    TarrayE pointx, pointy;
    // Log-normal: the octave counts O_1..O_17 as bars and the 31-point curve.
    TarrayE bars, curvex, curvey;
    // The fitted numbers (MISSING where the model does not have them):
    // k of the geometric series, alpha and x of the log series, mean and
    // variance of the log-normal; the test's statistic and probability.
    double k = MISSING, alpha = MISSING, x = MISSING, mean = MISSING, variance = MISSING;
    double chsq = MISSING, prob = MISSING;
    bool stopped = false; // the hooks said stop: nothing else is valid
};

Tabundancefit geometric(const Tabundanceranks &r, bool logscale);
Tabundancefit brokenstick(const Tabundanceranks &r, bool logscale);
// The log series searches each rank's expected abundance in steps, up to
// 3000 evaluations of E1 a rank (40 s at 10^6 taxa): it asks the hooks by
// time before each rank, with the share of the ranks done.
Tabundancefit logseries(const Tabundanceranks &r, bool logscale, const Trunhooks &hooks = {});
Tabundancefit lognormal(const Tabundanceranks &r);
Tabundancefit abundancefit(Tabundancemodel model, const Tabundanceranks &r, bool logscale,
                           const Trunhooks &hooks = {});

// The least number of x ticks the window asks for before scaling:
// 18 for the log-normal, n + 2 otherwise, halved while above 16.
int abundancemintick(Tabundancemodel model, int n);
