// Change points in the mean of one or more series on the same ordered rows,
// sampled by reversible-jump Markov chain Monte Carlo (Green 1995): the
// change points are shared by all columns, within a segment each column has
// a constant level, and each column has its own noise standard deviation.
//
// The data are standardised column by column (a constant column only
// centred). A state is a boundary list bnd[0] = 0 < bnd[1] < .. < bnd[r] <
// bnd[r+1] = rows, segment k covering the rows (from 0) bnd[k]..bnd[k+1]-1;
// a change point at p starts a new segment at row p+1 (from 1). Each iteration
// draws v (the step) and w (the acceptance threshold; a proposal with log
// ratio D is taken when exp(D) > w, so one whose likelihood is not a number
// never is), then by v:
//   v < 0.3   move a change point (a noise step when there is none): a
//             uniform position strictly between its neighbours, or a normal
//             random walk of the shared step size when that lands nearer;
//   < 0.5     noise step: one column's deviation redrawn uniformly in [0, 1);
//   < 0.75    birth (while r < chpmax): a uniform new point in a random
//             segment;
//   else      death (while r >= 1) of a random change point.
// Every proposal redraws the whole model: each segment's level is its mean
// plus a normal deviate times its standard error (update_model). Births and
// deaths carry the correction lqxz: per column the log normal density of the
// segment's first value under the segment's mean and deviation plus the log
// of the column's range.
//
// The log-likelihood is the Gaussian one, -1/2 sum((d - m)/s)^2 - rows sum
// ln s, up to its constant: its normalising term is what keeps the noise
// deviations at the data's scatter (without it, or with it of the wrong sign,
// the chain drifts to s = 1 whatever the data). The proposal of the noise
// step does not depend on the current value, so its ratio is the ratio of the
// likelihoods alone.
//
// A rejected proposal leaves the chain's model as it was: a following noise
// step is judged on the model of the state the chain is in.
//
// Random numbers: uniforms in [0, 1) and standard normal deviates from the
// given sources, in this order within an iteration: v, w; for a move the
// point (U), the uniform position (U), the walk (N); for a noise step the
// column (U) and its deviation (U); for a birth the segment (U) and the
// position (U); for a death the point (U); then one normal deviate per column
// and segment of the proposal (columns outer), an empty segment included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The fixed burn-in and thinning of a run, and the fewest simulations taken.
inline constexpr int64_t changepointburnin = 20000;
inline constexpr int64_t changepointthinning = 10;
inline constexpr int64_t changepointminsims = 50000;

struct Tchangepointsources {
    std::function<double()> uniform; // in [0, 1)
    std::function<double()> normal;  // standard normal
};

// The state of one chain and its steps; arrays counted from 0 as described
// above. Exposed so that a step can be followed from a known state.
class Tchangepointchain {
  public:
    // a: rows 1..rows, columns 1..columns, no missing value; rows >= 3.
    // chpmax below 1 allows rows - 1 change points. Draws the start: two
    // uniform positions 0..rows-2 (a 0 merges with the leading boundary).
    Tchangepointchain(const TarrayDD &a, int chpmax, Tchangepointsources sources);

    // One iteration's proposal and its acceptance (no accumulation).
    void step();

    int rows, columns, chpmax;
    std::vector<double> d;        // standardised data, column c at rows*c
    std::vector<double> colmeans; // 1..columns: mean and deviation before
    std::vector<double> colstd;   //   standardising
    std::vector<int> bnd;         // bnd[0..nchp+1]
    int nchp = 0;
    std::vector<double> s;        // noise deviation of each column (from 0)
    std::vector<double> m;        // the model of the current state
    double loglik = 0;
    double stepsize = 0;

    // The pieces of the algorithm, for the tests.
    // Mean and sample deviation of x[nstart .. nstart+n-1] (missing values
    // skipped); not a number for fewer than 2 values.
    static void offsetnanstd(const std::vector<double> &x, int nstart, int n, double &mu, double &sigma);
    double loglikelihood(const std::vector<double> &model, const std::vector<double> &sd) const;
    double lqxz(const std::vector<int> &partition, int pick) const;
    // Sorts a[0..np-1], moves its distinct values to the front and returns
    // their number; the entries behind keep what the sort left there.
    static int uniqueints(std::vector<int> &a, int np);

  private:
    void updatemodel(const std::vector<int> &partition, int np, std::vector<double> &model);
    // Takes the candidate when exp(delta) > w.
    bool accept(double delta, double w) const;
    void move(double w);
    void noise(double w);
    void birth(double w);
    void death(double w);

    Tchangepointsources src_;
    std::vector<int> cand_;     // candidate boundaries
    std::vector<double> mcand_; // candidate model
    std::vector<double> scand_; // candidate deviations
};

struct Tchangepointresult {
    int64_t nsims = 0;
    int64_t nupdated = 0;                // accumulated iterations
    std::vector<int64_t> histogram;      // 1..rows: iterations with a change point there
    TarrayDD meanmodel;                  // [1..columns][1..rows], standardised units
    std::vector<double> colmeans, colstd; // 1..columns
    double avchp = 0;                    // average number of change points
    std::vector<double> history;         // 1..nhistory: log-likelihood at iterations 0, 10, 20, ..
    int64_t nhistory = 0;
    bool stopped = false;                // the progress hook said stop
};

// Bytes a run of nsims simulations on rows x columns values holds.
int64_t changepointbytes(int rows, int columns, int64_t nsims);

// One complete run: nsims iterations from the chain's random start; from
// iteration changepointburnin on (counted from 0) the change points, the
// segment means and the number of change points are accumulated, and every
// changepointthinning-th log-likelihood (iterations 0, 10, ..) is kept.
// Progress (in per cent) is asked by time (Tpacer) before each iteration,
// a false answer stopping the run. Uniforms come from hooks.uniforms when given, else from
// the program's run-time generator; normals from `normal` when given, else
// from the library's gaussrandom.
Tchangepointresult changepointrun(const TarrayDD &a, int chpmax, int64_t nsims, const Trunhooks &hooks = {},
                                  std::function<double()> normal = {});

// Fills the missing values of each column of a (rows 1..M, columns 1..N) in
// place: leading and trailing gaps take the nearest value, inner gaps the
// straight line between their neighbours. A column without any value is left
// as it is.
void interimpute(TarrayDD &a, int M, int N);
