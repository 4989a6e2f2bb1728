// Autoassociation of a nominal sequence: states coded as numbers (two values
// are one state when exactly equal), and for each lag k the share of the
// pairs of positions k apart that hold the same state.
//
// Two probabilities of no association:
// - a chi-square test of the two cells "same" and "different" against the
//   share E expected from the state frequencies, with one degree of freedom
//   and a continuity correction that subtracts 0.5 from the signed
//   difference observed minus expected of each cell (so, with
//   D = f - E g, the numerators are (D - 0.5)^2 and (D + 0.5)^2; the usual
//   Yates correction, on |D|, gives other numbers);
// - exactly, for sequences in which a state never follows itself: the share
//   of all distinct repetition-free arrangements of the same values whose
//   association at the lag is at least the observed one. Every such
//   arrangement is visited once, so the cost is their number (40 values in
//   three states of 13 or 14 have about 9e10 of them); the run reports its
//   progress and stops when told to.
//
// Missing positions (MISSING) count in the length and the number of lags but
// form no pair; in the exact enumeration they move as one more state.
// Vectors are 1-based: cvec[k+1] and pvec[k+1] belong to lag k. Values that
// cannot be formed are NaN: the association and p of a lag without a pair of
// known values, the chi-square p when E = 0 (every known value a different
// state), the exact p when no repetition-free arrangement exists.
#pragma once

#include <cstdint>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// Above this length the exact enumeration is not offered.
inline constexpr int norepmaxn = 40;

// E = (sum n_s^2 - N) / (N^2 - N) over the N known values of vec[1..n] with
// n_s of each state: the probability that two different positions drawn at
// random hold the same state. NaN when N < 2.
double expectedassoc(const TarrayE &vec, int n);

// Association and chi-square probability of vec[1..n] at the lags
// 0 .. cn - 1 into cvec[1..cn] and pvec[1..cn] (sized here to cn + 1);
// returns E. The upper tail of chi-square with 1 degree of freedom is
// incgammaq(0.5, X^2 / 2).
double autoassoc(const TarrayE &vec, int n, int cn, TarrayE &cvec, TarrayE &pvec);
// The same with E into E and the hooks asked by time before each lag (per
// cent of the lags done): false when they said stop, cvec and pvec then
// untouched.
bool autoassoc(const TarrayE &vec, int n, int cn, TarrayE &cvec, TarrayE &pvec, double &E, const Trunhooks &hooks);

// The exact enumeration's counts: totperm repetition-free arrangements, of
// which atleast[k] have an association at lag k of at least the observed
// one (arrangements without a pair of known values at the lag do not
// count). Integers, so they are the same on any number of threads.
struct Tnorepcounts {
    int64_t totperm = 0;
    std::vector<int64_t> atleast; // k = 0 .. cn - 1
    bool stopped = false;         // the progress hook stopped the run
};

// Enumerates the distinct arrangements of vec[1..n] (n <= 64) in which no
// state directly follows itself, filling positions from n towards 1 and
// pruning a branch at its first repetition; the association of each is kept
// as counts of equal pairs per lag, updated as each position is filled. The
// tree is split below its first levels into subtrees that `threads` threads
// (0: one per core) take in turn. The calling thread is one of them and
// asks the progress hook every few milliseconds (per cent of the subtrees
// taken); when it says stop, every thread leaves within about a millisecond
// of work and the counts are incomplete.
Tnorepcounts norepcount(const TarrayE &vec, int n, int cn, int threads, const Trunhooks &hooks);

// Exact probabilities into pvec[1..cn] (sized here) from the counts for the
// associations cvec of autoassoc: atleast[k] / totperm, NaN where cvec is
// NaN or no arrangement exists. Returns the counts (stopped: pvec untouched).
Tnorepcounts norep_perm(const TarrayE &vec, int n, int cn, const TarrayE &cvec, TarrayE &pvec, int threads,
                        const Trunhooks &hooks);
