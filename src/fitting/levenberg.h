// The nonlinear least-squares minimiser of the curve fits: the
// Levenberg-Marquardt method in the form of MINPACK's lmdif (Moré, "The
// Levenberg-Marquardt algorithm: implementation and theory", Lecture Notes
// in Mathematics 630, 1978; Moré, Garbow and Hillstrom, MINPACK-1, Argonne
// ANL-80-74, 1980): a trust-region loop on a forward-difference Jacobian, QR
// with column pivoting, the Levenberg-Marquardt parameter by Moré's
// safeguarded Newton iteration, and an overflow-safe Euclidean norm.
//
// The model is one of eight built-in curves chosen by an integer id (the ids
// of the nonlinear fit window's model list), not a function pointer, so the
// whole fit is a plain function of numbers. Parameters and all internal
// vectors are 0-based; the data x[1..m], y[1..m] are 1-based as everywhere.
//
// Accuracy: as MINPACK's; with the one control constant below the fit stops
// near the limit of double precision (relative tolerances 1e-14), so two
// correct implementations agree on the converged parameters to about 1e-8
// relative on well-conditioned problems (they differ only in the Jacobian
// step and the evaluation count).
//
// A model value that is not finite (an overflowing exponential, division by
// zero, a non-integral power of a negative base) is never passed on: at a
// trial point it counts as a residual too large to compare (the step is
// rejected and the step bound cut tenfold); at the start or in a Jacobian
// column the fit ends with lminfo_modelstop and the last accepted parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "numlib/arrays.h"

struct lmcontrol {
    double ftol;           // relative tolerance on the sum of squares
    double xtol;           // relative tolerance on the parameters
    double gtol;           // tolerance on the scaled gradient
    double epsfcn;         // relative step of the forward differences
    double factor;         // initial step bound, multiple of the scaled parameter norm
    int32_t callfactor;    // budget: callfactor * (n + 1) model evaluations
    int32_t adaptivescale; // 1: scale by the Jacobian column norms; 0: all scale factors 1
    int32_t traceflags;    // no trace output is built; kept for the record's shape
};

// The one control record of the program; every caller copies it unchanged.
inline constexpr lmcontrol lmcontrolconstant{1e-14, 1e-14, 1e-14, 1e-14, 100.0, 100, 1, 0};

struct lmstatus {
    double fnorm = 0; // Euclidean norm of the residuals at the returned parameters
    int32_t nfev = 0; // model evaluations made, Jacobian columns included
    int32_t info = 0; // why the fit stopped (lminfo_...)
};

// The stop codes of lmstatus::info.
enum : int32_t {
    lminfo_exact = 0,        // residual norm at or below the smallest norm (or nothing to fit)
    lminfo_ftol = 1,         // relative reduction of the sum of squares at most ftol
    lminfo_xtol = 2,         // step bound at most xtol times the scaled parameter norm
    lminfo_ftolxtol = 3,     // both
    lminfo_gtol = 4,         // scaled gradient at most gtol
    lminfo_budget = 5,       // evaluation budget used up
    lminfo_ftolmachine = 6,  // no further reduction of the sum of squares possible
    lminfo_xtolmachine = 7,  // no further improvement of the parameters possible
    lminfo_gtolmachine = 8,  // residuals orthogonal to the Jacobian to machine precision
    lminfo_improper = 10,    // improper input: nothing evaluated, parameters unchanged
    lminfo_modelstop = 11,   // the model asked to stop, or gave a value that is not finite
};

// Whether a stop code ends a converged fit: the tolerance tests (1 to 4),
// an exact fit (0) and the machine-precision limits (6 to 8), where the sum
// of squares can no longer be reduced in double precision. A run that used up
// its evaluation budget (5), met a model value that is not finite at the
// start or in a Jacobian column (11), or had improper input (10) did not
// converge: its parameters are the last accepted point, not a minimum.
bool lmconverged(int32_t info);

// What a fit that did not converge says, beside its figures:
// "did not converge (stopped after N evaluations)".
std::string lmnotconvergedtext(int32_t evaluations);

// The built-in model ids.
enum : int32_t {
    lmmodel_power = 2,       // a*x^b + c         (zero: a*x^b)
    lmmodel_exponential = 3, // a*e^(b*x) + c     (zero: a*e^(b*x))
    lmmodel_bertalanffy = 4, // a*(1 - b*e^(-c*x))
    lmmodel_michaelis = 5,   // a*x/(b + x)
    lmmodel_logistic = 6,    // a/(b*e^(-c*x) + 1)
    lmmodel_gompertz = 7,    // a*e^u, u = min(b*e^(min(c*x, 70)), 70)
    lmmodel_gaussian = 8,    // a*e^(-(x - b)^2/(2*c*c))
    lmmodel_hill = 9,        // d + (a - d)/((b/x)^c + 1)
};

// The general power function of the models: exponent 0 gives 1, base 0 with
// a positive exponent 0, an integral exponent within the 32-bit range by
// repeated multiplication (a negative one through the reciprocal), otherwise
// e^(exponent*ln base) (computed as pow), which is NaN for a negative base.
double generalpower(double base, double exponent);

// The model routine: fvec[i-1] := y[i] - f(x[i]) for i = 1..m, with
// a, b, c, d = par[0..3]. zero drops the constant c of models 2 and 3. An id
// outside 2..9 writes nothing. It never sets info (the built-in models never
// ask to stop); the value may be not finite, which the minimiser handles.
void levmarresiduals(std::span<const double> par, int m, double *fvec, const TarrayE &x, const TarrayE &y,
                     int32_t &info, int32_t model, bool zero);

// Fits model (2..9) with the n parameters par[0..n-1] (start values in,
// fitted values out; further entries are not touched) to (x[i], y[i]),
// i = 1..m. par always returns the last accepted point, and status.fnorm its
// residual norm. trace is accepted for the record's shape; no trace is shown.
// goon, when given, is asked after every model evaluation: false ends the
// fit as a model asking to stop does (lminfo_modelstop, the last accepted
// point).
void levmarfit(int32_t n, std::span<double> par, const TarrayE &x, const TarrayE &y, int32_t m, int32_t model,
               bool zero, const lmcontrol &control, lmstatus &status, int32_t trace = 0,
               const std::function<bool()> &goon = {});

// MINPACK's enorm: the Euclidean norm of v[start..start+count-1] without
// destructive overflow or underflow; components at most 1e-160 and at least
// 1e150/count are summed with running rescaling.
double euclidnorm(int count, const double *v, int start);
