// ARMA(p, q) models by exact maximum likelihood: the likelihood of a centred
// series, the simplex search that maximises it, the prediction errors of a
// series under a held model, and the window's whole run (fit, residuals,
// intervention analysis) as one plain function.
//
// Conventions:
// - Inside wilson and lkhood the model is
//     y_t - phi_1 y_{t-1} - ... - phi_p y_{t-p} = e_t - theta_1 e_{t-1} - ... - theta_q e_{t-q}.
//   The window stores and shows a_i = -phi_i (alpha) and b_j = -theta_j
//   (beta), the model (1 + a_1 B + ...) y_t = (1 + b_1 B + ...) e_t; armalk
//   and myarmalk translate. So a positively autocorrelated AR(1) shows a
//   negative a_1; R's arima reports phi = -a and its theta (with a plus sign
//   in the MA polynomial) = b.
// - Vectors are 1-based (numlib/arrays.h). The three work vectors U, V, Z hold
//   at least max(p, q) + 2 elements (the window passes 21).
// - Status: 0 success over all observations, -i success with the plain
//   recursions from observation i, else one of the failures below.
#pragma once

#include <functional>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The failure codes of the likelihood and the optimiser (positive statuses).
namespace armastatus {
inline constexpr int ok = 0;
inline constexpr int badorder = 1;     // p < 0 or q < 0 (also: the optimiser's evaluation limit)
inline constexpr int badmaxorder = 2;  // wilson: m differs from max(p, q)
inline constexpr int badcrosslen = 3;  // wilson: h differs from m + 1
inline constexpr int fewcovs = 4;      // wilson: g < h
inline constexpr int nonstationary = 5;// a reflection coefficient alpha with 1 - alpha^2 <= 1e-20
inline constexpr int degenerate = 8;   // the relative prediction variance fell to 1e-10 or below
inline constexpr int noobs = 9;        // n <= 0
inline constexpr int limit = 1;        // dtarma: the evaluation limit was exceeded
inline constexpr int stopped = 10;     // the run's hooks said stop
} // namespace armastatus

// Polynomial coefficients from partial autocorrelations x[1..count] (in and
// out), by the Durbin-Levinson recursion; the result is the negative of the
// stationary autoregression's phi.
void partar(TarrayE &x, int count);

// Autocovariances G[1..g] (gamma_0 .. gamma_{g-1}) and moving-average weights
// H[1..h] (psi_0 .. psi_{h-1}) of the ARMA process with unit innovation
// variance, by Tunnicliffe Wilson's algorithm (J. Statist. Comput. Simul. 8,
// 1979, 301-309): a backward Levinson pass on the AR part, the
// MA-cross terms folded in, then the forward pass. A[1..m] is scratch; m must
// be max(p, q), h = m + 1, g >= h. Accuracy: a few ulps of gamma_0 for roots
// away from the unit circle, growing as 1 / (1 - |root|).
// The psi weights are continued past q by the AR recursion alone, so H holds
// psi_0 .. psi_m for every order (the likelihood reads only psi_0 .. psi_q).
void wilson(const TarrayE &phi, int p, const TarrayE &theta, int q, TarrayE &G, int g, TarrayE &H, int h,
            TarrayE &A, int m, int &status);

// The exact Gaussian likelihood of the centred series y[1..n] by Melard's
// fast recursions (Melard 1984, Appl. Statist. 33, AS 197): a Kalman filter
// whose gain moves by Chandrasekhar-type updates at O(p + q) per step. Once
// the relative prediction variance R is within tol of 1 after the first
// max(p, q) observations the plain ARMA recursions finish the series (tol 0
// filters every observation). Writes the standardised prediction errors
// e[1..n], the sum of squares S = sum e^2 and the determinant factor F =
// (prod R_t)^(1/n) (held as mantissa and power of two, so it neither
// overflows nor underflows). Then
//   log L = -(n/2)(ln(2 pi sigma^2) + ln F) - S / (2 sigma^2).
// Allocates nothing.
void lkhood(const TarrayE &phi, int p, const TarrayE &theta, int q, const TarrayE &y, TarrayE &e, int n,
            double &sumsq, double &fact, TarrayE &U, TarrayE &V, TarrayE &Z, double tol, int &status);

// The optimiser's objective: -2 log L, maximised over sigma^2 (= S/n), of the
// model whose partial autocorrelations are tanh(x_i / 2), i = 1..p (AR) and
// p+1..p+q (MA), so every x is a stationary, invertible model. Writes alpha
// and beta in the window's convention, e and sigma^2. On a status of 1 or
// more the value is NaN and alpha, beta are in the internal convention.
double armalk(const TarrayE &x, int p, int q, int n, const TarrayE &y, TarrayE &alpha, TarrayE &beta, TarrayE &e,
              TarrayE &U, TarrayE &V, TarrayE &Z, double &sigma2, int &status);

// The prediction errors e[1..n] of y under the held model alpha, beta (window
// convention; unchanged on return, whatever the status).
void myarmalk(int p, int q, int n, const TarrayE &y, TarrayE &alpha, TarrayE &beta, TarrayE &e, TarrayE &U,
              TarrayE &V, TarrayE &Z, int &status);

// An objective for dtarma: its value at x[1..N]; a status of 1 or more stops
// the search.
using Tarmaobjective = std::function<double(const TarrayE &x, int &status)>;

struct Tsimplexresult {
    double value = 0;  // the objective at x
    double spread = 0; // the variance of the vertex values at the last convergence check
    int status = 0;    // 0, armastatus::limit, or the first failing evaluation's status
    long count = 0;    // counted evaluations (the builds and probes are not counted)
    TarrayE x;         // the point the search ended on, x[1..N]
};

// Minimises f over N <= 20 unconstrained parameters by a Nelder-Mead simplex
// (reflection 1, expansion 2, contraction 1/2, shrink towards the lowest
// vertex; ties choose the lower vertex index), starting from x0 with edges
// of 1. Every 10 iterations it stops when the vertex values' variance is
// below eps or when more than `limit` evaluations were counted (status 1).
// Then it probes each coordinate of the end point by +-0.001; a better probe
// restarts the search there with edges 0.001 (x0 becomes that point). The end
// point is evaluated once more last, so whatever f writes as a side effect
// (coefficients, residuals) belongs to the reported point.
// With eps <= 0 or N > 20 nothing is evaluated and the status is 0.
Tsimplexresult dtarma(TarrayE &x0, double eps, int limit, int N, const Tarmaobjective &f);

// ---- The window's run -------------------------------------------------------

enum class Tarmaerror {
    none,
    bothzero,     // "p and q can not both be zero"
    range,        // "Analyzed range must include one end point"
    notconverged, // "Optimization did not converge"
    optimization, // "Error in optimization"
    fewvalues,    // the analysed range is shorter than armaminvalues(p, q)
    stopped,      // the hooks said stop: no message, r unchanged
};
const char *armamessage(Tarmaerror e);

// The fewest values a range needs for ARMA(p, q): the p + q coefficients,
// the mean and the innovation variance each take one, so anything shorter
// leaves no degree of freedom and the likelihood has no maximum.
int armaminvalues(int p, int q);

// The text of a refusal for the order p, q and a range of h values: the
// message of e, naming the order, the count needed and the count there is
// when the range is too short.
std::string armarefusal(Tarmaerror e, int p, int q, int h);

// The series of the selection: one numeric column without missing cells in
// its extent. Empty message when it is taken; else the message to show.
std::string armaseries(const Tcolumns &columns, TarrayE &dat, int &n);

inline constexpr int armadeltas = 1001; // rows of the delta search, 0 to 1 by 0.001

struct Tarmaresult {
    int n = 0, p = 0, q = 0;
    int k = 0;          // the intervention's first sample (n + 1: none inside the series)
    double value = 0;   // -2 log L of the fitted model
    double loglik = 0;  // -value / 2
    double aic = 0;     // value + 2 (p + q): the p + q coefficients counted, not sigma^2
    TarrayE alpha, beta;          // a[1..p], b[1..q], window convention
    TarrayE e;                    // residuals over the whole series, [1..n]
    TarrayE indicator;            // the fitted intervention effect, [1..n]
    TarrayE deltavec, sevec;      // [1..1001]: delta and the residual standard error for it
    bool haveintervention = false;// Syy != 0 at the best delta (else the labels show "-")
    bool havese = false;          // n - k - 2 > 0 (else the standard errors show "-")
    double delta = 0, omega = 0, se = 0;
};

// With r.p, r.q, r.k and the model r.alpha, r.beta set: the residuals of the
// whole series dat[1..n] less mean, the delta search and the intervention at
// the best delta (the fields e to se of r). With a pacer, the delta search
// asks it by time before each of its rows on this thread (the other threads
// read its stopped()); false after a stop, r then unfinished.
bool armaintervention(const TarrayE &dat, int n, double mean, bool pulse, Tarmaresult &r, Tpacer *pacer = nullptr);

// Fits ARMA(p, q) to dat[firstsamp..lastsamp] less its mean, takes the
// residuals of the whole series and estimates the intervention (a step, or a
// pulse, at k passed through 1 / (1 - delta B)) by least squares on the
// prediction errors of the regressor under the fitted model, for each of
// delta = 0, 0.001, .., 1 (the rows run in parallel; the smallest sum of
// squares wins, ties to the smaller delta). k follows the range when it
// starts at 1, else is its start when it ends at n; any other range (also an
// empty one) is refused before fitting, as is a range of fewer than
// armaminvalues(p, q) values. On an error r is left unchanged.
// Both work on the series divided by the power of two of its largest
// magnitude, so huge and tiny series give the coefficients and delta of the
// plain one, and the residuals, effect, magnitude and standard errors of the
// plain one times that power; -2 log L shifts by 2 h log of the power.
// The hooks are asked by time (Tpacer, per cent -1) before each evaluation
// of the likelihood in the search and before each row of the delta search;
// a stop ends the run with Tarmaerror::stopped.
Tarmaerror armacompute(const TarrayE &dat, int n, int p, int q, int firstsamp, int lastsamp, bool pulse,
                       Tarmaresult &r, const Trunhooks &hooks = {});
