// Mixtures of 1 to 8 normal, exponential or Poisson components fitted to one
// sample by maximum likelihood: EM on grouped data (the distinct values with
// their frequencies) in the form of AS 203, from several random starts, the
// start with the highest log likelihood kept.
//
// Kernels (the constant factors that do not depend on the parameters are left
// out of the normal one, so its log likelihood is the usual one plus
// N ln sqrt(2 pi)):
//   normal       exp(-z^2/2)/sigma, z = (x - mu)/sigma
//   exponential  exp(-x/mu)/mu
//   Poisson      mu^x e^-mu / x!  (the full probability, so that classes with
//                gaps between them get their true weight)
//
// Huge and tiny values: the normal and exponential fits run on the values
// divided by a power of two 2^e near their largest magnitude, exactly, and
// give means and spreads multiplied back by 2^e and the log likelihood of
// the values in their own units (that of the divided values minus N e ln 2).
// Proportions, the convergence test, the choice among starts and the
// differences of the criterion between fits to the same values are the same
// in any units. The Poisson fit takes counts as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numlib/runhooks.h"

enum class Tmixturefamily { normal = 1, exponential = 2, poisson = 3 };

// The distinct values in ascending order and how often each occurs; values
// are grouped only when exactly equal.
struct Tmixtureclasses {
    std::vector<double> x, n;
};
Tmixtureclasses mixtureclasses(std::vector<double> values);

// Fault codes of one EM run.
enum Tmixturefault : int {
    mixtureconverged = 0,
    mixtureproportion = 2,   // a proportion above 1 or at most 0
    mixturemeanrange = 3,    // a mean outside the smallest..largest value
    mixturespread = 4,       // (normal) a spread at most 0
    mixturesamespread = 8,   // (normal) two equal means, different spreads
    mixtureequal = 9,        // (normal) two equal means and equal spreads
    mixturenotfinite = 10,   // the log likelihood is not a finite number
    mixtureiterations = 11,  // the iteration limit was reached
};

// One EM run from the given proportions, means and spreads (0-based, one per
// component).
struct Tmixturerun {
    int ifault = mixtureconverged;
    double logl = 0;      // of the last complete E-step
    int iterations = 0;   // iterations started
    std::vector<double> alpha, mu, sigma;
};
constexpr int kMixtureMaxIterations = 10000;
// Stops when the log likelihood changes by at most tol (absolute) between
// iterations, on a fault, or after maxiter iterations (fault 11).
//
// The sums over the classes are formed in fixed chunks of classes, added in
// chunk order, so the result has the same bits on any number of threads
// (threads: how many share the chunks, 0 for as many as the work is worth
// and the idle cores allow).
Tmixturerun mixtureem(const Tmixtureclasses &classes, Tmixturefamily family,
                      std::vector<double> alpha, std::vector<double> mu, std::vector<double> sigma,
                      double tol = 1e-5, int maxiter = kMixtureMaxIterations, int threads = 0);

// The start means of nstarts starts, drawn start by start and component by
// component as lo + r (hi - lo), r uniform in [0, 1) from hooks.uniforms, one
// at a time (empty: the program's run-time generator).
std::vector<std::vector<double>> mixturestarts(double lo, double hi, int groups, int nstarts = 5,
                                               const Trunhooks &hooks = {});

struct Tmixturefit {
    std::string message;       // a refusal of the data; empty otherwise
    bool failed = true;        // no start was accepted
    double logl = 0;           // the best log likelihood
    std::optional<double> aicc; // nullopt when N - k - 1 < 1 ("NA")
    int k = 0;                 // number of parameters: 3g normal, 2g otherwise
    std::vector<double> alpha, mu, sigma; // of the best start; empty when failed
    std::vector<int> faults, iterations;  // per start
    bool stopped = false;      // the hooks said stop: failed, nothing kept
};
// Fits groups components from each start's means (proportions 1/g, spreads
// the sample standard deviation over g). A start is accepted only when it
// converged (code 0); the best is the highest log likelihood, the earlier
// start on ties. Negative values are refused for the exponential and
// Poisson families. The starts run side by side, one iteration of each
// still running at a time with the chunks of all of them shared over the
// threads (0: as many as the work is worth and the idle cores allow); each
// start's result is that of running it alone, on any number of threads.
// hooks.goon(-1) is asked before every round of iterations (how many rounds
// there will be cannot be foreseen); false stops the fit with stopped set.
Tmixturefit mixturefit(const std::vector<double> &values, Tmixturefamily family, int groups,
                       const std::vector<std::vector<double>> &startmeans,
                       int maxiter = kMixtureMaxIterations, int threads = 0, const Trunhooks &hooks = {});

// The density of a fitted component at t, as the curves and the assignment
// table show it: normal with mean m and deviation s (0 when s = 0),
// exponential with mean m, Poisson exp(t ln m - m - lngamma(t + 1)) (also for
// t not an integer).
double mixturedensity(Tmixturefamily family, double m, double s, double t);

// The area of the histogram bars the curves are scaled to: the bin width
// (end - start)/bins times the number of values with start <= v <= end,
// the end falling in the last bin.
double mixturecurvearea(const std::vector<double> &values, int bins, double start, double end);

// The weighted densities alpha_u density_u(v) of each value (one row per
// value, one column per component) and the component with the largest (the
// lowest on ties), from 1.
struct Tmixtureassignment {
    std::vector<std::vector<double>> weighted;
    std::vector<int> group;
};
Tmixtureassignment mixtureassign(const std::vector<double> &values, Tmixturefamily family,
                                 const std::vector<double> &alpha, const std::vector<double> &mu,
                                 const std::vector<double> &sigma);
