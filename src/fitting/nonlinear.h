// The ten curves of the nonlinear fit window (y on x): the linear and
// quadratic models fitted directly by least squares, the other eight by the
// Levenberg-Marquardt minimiser (fitting/levenberg.h) from start values taken
// from a straight-line fit to linearised data, and a bootstrap of the pairs
// giving basic intervals of the parameters and a percentile band of the
// curve.
//
// The models form one table (nonlinmodels) that the window's list and the
// computation both read; the model index is the list index and, for 2..9,
// the minimiser's model id.
//
// The fit, its criterion and the bootstrap work on the pairs with x and y
// each scaled by a power of two that brings them below 1, and give the
// parameters, the band and the squared residuals back in the data's units:
// pairs times 2^k give the same curve in those units. nonlinstart works on
// the pairs as it gets them.
//
// Conventions: x, y are 1-based, N complete pairs. "zero" drops the additive
// constant of the linear, quadratic, power and exponential models; the Hill
// model always keeps its d (the fit estimates it, so the curve, criterion and
// equation show it too). A model value with no value (Michaelis-Menten at
// x = -b, an overflowing exponential) is MISSING: the criterion is then NaN
// ("NA") and the curve and band leave that position out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum : int {
    nlmodel_linear = 0,
    nlmodel_quadratic = 1,
    nlmodel_power = 2,
    nlmodel_exponential = 3,
    nlmodel_bertalanffy = 4,
    nlmodel_michaelis = 5,
    nlmodel_logistic = 6,
    nlmodel_gompertz = 7,
    nlmodel_gaussian = 8,
    nlmodel_hill = 9,
};
inline constexpr int nlmodelcount = 10;

struct Tnlmodel {
    const char *caption;
    const char *description;
    int k, kzero; // parameters counted by the criterion, constant on / zero constant
};
const std::array<Tnlmodel, nlmodelcount> &nonlinmodels();

struct Tnlparams {
    double a = 0, b = 0, c = 0, d = 0;
};

// The N pairs and their extremes.
struct Tnldata {
    TarrayE x, y; // 1..N
    int N = 0;
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
};
Tnldata nonlindata(const TarrayE &x, const TarrayE &y, int N);

// Why a fit was refused; nlfit_ok is success.
enum Tnlfail : int {
    nlfit_ok = 0,
    nlfit_negative,       // "Negative values not accepted for this equation"
    nlfit_negativey,      // "Negative y values not accepted for this equation"
    nlfit_xzero,          // "Cannot fit x=0 values"
    nlfit_nonpositive,    // "Negative or zero values not accepted for this equation"
    nlfit_startvalues,    // "Start values could not be computed for this model"
    nlfit_linefit,        // the straight-line fit failed: as nlfit_startvalues
    nlfit_decomposition,  // "Nonlinear fit failed: the decomposition did not converge"
};
// The message of a refusal, "" for those without one.
const char *nonlinmessage(Tnlfail f);

// The model value f(x), or MISSING where it has none (a pole, an overflow).
double nonlinvalue(int model, const Tnlparams &p, bool zero, double x);
// k of the criterion.
int nonlinparamcount(int model, bool zero);

// Start values on (x, y)[1..N]. `whole` holds the extremes used by the
// models that need them. `bootstrap` selects the resample variants: the
// logistic's 1e-9 in place of 1e-6, and the Gaussian's c about `fittedb`
// divided by the number of positive y (not one less).
Tnlfail nonlinstart(int model, const TarrayE &x, const TarrayE &y, int N, bool zero, const Tnldata &whole,
                    Tnlparams &start, bool bootstrap = false, double fittedb = 0);

// How the minimiser ended (models 2..9; the direct fits of models 0 and 1
// leave iterated false and count as converged). A fit that did not converge
// is its last accepted point: the window marks its figures with
// lmnotconvergedtext(evaluations).
struct Tnlrun {
    bool iterated = false;
    int32_t info = 0;        // the minimiser's stop code (lminfo_...)
    int32_t evaluations = 0; // model evaluations spent
    bool stopped = false;    // the hooks stopped the minimiser
    bool converged() const;
};

// The data checks of a model, then the fit (direct, or start values and the
// minimiser). On a refusal p keeps what it held; run (when given) receives
// how the minimiser ended. hooks, when given, are asked by time between the
// minimiser's evaluations (per cent -1); a minimisation they stop ends as one
// that did not converge, with run->stopped set.
Tnlfail nonlinfit(int model, const Tnldata &data, bool zero, Tnlparams &p, Tnlrun *run = nullptr,
                  const Trunhooks *hooks = nullptr);

// The residual sum of squares over the N pairs, in y units squared; NaN when
// a data point has no model value.
double nonlinsse(int model, const Tnlparams &p, bool zero, const Tnldata &data);

// SSE + 2k + 2k(k + 1)/(N - k - 1); NaN when N - k - 1 < 1 or a data point
// has no model value.
double nonlincriterion(int model, const Tnlparams &p, bool zero, const Tnldata &data);

// The equation as the graph's title, numbers with 5 significant digits.
std::string nonlinequation(int model, const Tnlparams &p, bool zero);

// The x positions of the curve: 200 from minx to maxx.
inline constexpr int nlcurvepoints = 200;
double nonlincurvex(const Tnldata &data, int k);

inline constexpr int nlreplicates = 1999;
inline constexpr int nlmaxattempts = 9999;
// Replicate fits that did not converge (their minimiser stopped on its
// budget) are no estimates: they are left out of the intervals and the band,
// whose ends are then taken outwards (nonlinpercentiles) so that they hold
// wherever the left-out fits would have ended. At most this many may be left
// out: fewer than the 50 replicates beyond each end of the interval. More,
// and the bootstrap fails.
inline constexpr int nlmaxunconverged = (nlreplicates + 1) / 40 - 1;

struct Tnlbootstrap {
    bool ok = false;           // false: "Bootstrapping failed" (attempts used up, stopped, or
                               // more than nlmaxunconverged fits that did not converge)
    Tnlparams lo, hi;          // the ends over the converged replicates (nonlinpercentiles)
    Tnlparams low, high;       // the basic intervals 2θ - hi, 2θ - lo
    TarrayE conflo, confhi;    // the band at the 200 curve positions (MISSING: no value)
    TarrayE ra, rb, rc, rd;    // the replicates 1..1999, in draw order
    std::vector<char> converged; // 1..1999: 1 where the replicate's fit converged
    int unconverged = 0;       // replicate fits that did not converge, left out
    int attempts = 0;
};
// 1999 replicates, each from attempts that draw N rows (hooks.draw(N) + 1)
// until the start values can be formed; the refits of accepted replicates
// then run on the thread pool, each independent, so the result is that of
// the serial order. The intervals and the band are taken over the replicates
// whose refit converged (all for models 0 and 1). hooks.goon is asked by time
// (Tpacer) before each draw, before each refit and after each evaluation of
// a refit's minimiser, on the calling thread, with the per cent of the
// replicates done (those refitted, for the models that are refitted); false
// stops the run (ok = false). threads: for the refits, 0 for as many as the
// work and the idle cores allow.
Tnlbootstrap nonlinbootstrap(int model, const Tnldata &data, bool zero, const Tnlparams &fitted,
                             const Trunhooks &hooks, int threads = 0);

// The ends of the basic interval 2θ - hi, 2θ - lo and of the percentile
// band from R = v.size() + leftout replicates of which `leftout` are not
// known (fits that did not converge), v reordered: with k = (R + 1) / 40 (50
// of 1999, boot.ci's (R + 1) alpha), the 50th and the 1950th of R known
// values. The k-th of all R lies between the (k - leftout)-th and the k-th
// of the known ones, the (R + 1 - k)-th between their (R + 1 - k - leftout)-th
// and (R + 1 - k)-th: lo and hi are the outer ones, the (k - leftout)-th and
// the (R + 1 - k)-th of v, so the interval holds whatever the unknown values.
// NaN for both when leftout >= k (no bound) or v is empty.
void nonlinpercentiles(std::vector<double> &v, double &lo, double &hi, int leftout = 0);
