// One run of non-metric multidimensional scaling on ranks (the engine the
// non-metric MDS window calls for each of its starts), with the sort whose
// handling of ties decides the ranks, and the rank stress of a run.
//
// The method (after the rank-order scaling of Kruskal 1964 and Sibson 1972,
// without monotone regression): every pair of points has a target range of
// ranks, the block of positions its dissimilarity occupies in the sorted list
// of all dissimilarities; in every iteration the pairs are ranked by their
// current Euclidean distance, and a pair whose obtained rank falls outside its
// range pushes its two points apart (too close) or pulls them together (too
// far) in proportion to the rank difference. All points move together from
// the configuration at the start of the iteration.
//
// Conventions: points 0..N-1 and axes 0..p-1 inside a run (notus1 = N - 1,
// nd1 = p - 1); the dissimilarities come 1-based (carr[1..N][1..N]), the
// results go to vecx/vecy/vecz[1..N]. Pairs (i, j) have i < j and are listed
// in row-major order of the upper triangle at positions 1..T, T = N(N-1)/2.
// No Qt and no messages: a run that cannot go on says so in its state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/bigallocator.h"
#include "numlib/runhooks.h"

inline constexpr int NMDS_MAXITER = 500;
inline constexpr double NMDS_TOLERANCE = 5e-5;

// SLATEC SPSORT (Jones, Kahaner and Wisniewski, 1976/1989): Singleton's
// quicksort (CACM Algorithm 347, 1969) building a permutation vector,
// ported step by step, constants and tie handling included, so that equal
// values come out in the order the published routine leaves them. Sorts
// X[startindex .. startindex+N-1], named 1..N: afterwards IPERM[o] (o = 1..N)
// is the index of the o-th smallest value (KFLAG 1 or 2 ascending, -1 or -2
// descending); with |KFLAG| = 2 X is also rearranged into that order. IER:
// 0, 1 for N < 1, 2 for a bad KFLAG (nothing shown). IPERM must hold N + 1
// elements. Not stable in general: equal values may leave in any order.
void SPSORT(TarrayE &X, int N, TarrayI &IPERM, int KFLAG, int &IER, int startindex = 1);
// The same with the caller's working space (N + 1 items, grown when short), so
// that a loop of sorts allocates nothing.
struct Tsortitem {
    double v;
    int32_t i;
};
void SPSORT(TarrayE &X, int N, TarrayI &IPERM, int KFLAG, int &IER, int startindex, std::vector<Tsortitem> &work);

// A symmetric N x N matrix with a zero diagonal, held as its upper triangle in
// pair-list order (element k = 1..T of data() is pair k), so that the loops
// over pairs run through it front to back. m[i][j] reads it like a square
// matrix of doubles, in either order of i and j.
template <class T> class Tpairmatrix {
public:
    void resize(int n) {
        n_ = n;
        v_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n > 0 ? n - 1 : 0) / 2 + 1, T{});
    }
    T *data() { return v_.data(); }
    const T *data() const { return v_.data(); }
    // List position of pair i < j.
    std::size_t position(int i, int j) const {
        const auto a = static_cast<std::size_t>(i);
        return a * (2 * static_cast<std::size_t>(n_) - a - 1) / 2 + static_cast<std::size_t>(j - i);
    }
    class Row {
    public:
        double operator[](int j) const {
            if (i_ == j)
                return 0.0;
            return static_cast<double>(m_->v_[i_ < j ? m_->position(i_, j) : m_->position(j, i_)]);
        }

    private:
        friend class Tpairmatrix;
        Row(const Tpairmatrix *m, int i) : m_(m), i_(i) {}
        const Tpairmatrix *m_;
        int i_;
    };
    Row operator[](int i) const { return Row(this, i); }

private:
    int n_ = 0;
    Tbigvector<T> v_;
};

// The state of one run: the pair list, the target ranges and the sort order
// that the caller reads after the run (stress, Shepard plot), and the working
// arrays, all sized by nmdsallocate so that no iteration allocates. The
// arrays of a number or two per pair that every iteration passes through
// take huge pages: a pass that scatters into a thousand places at once
// would otherwise need more page translations than the processor keeps,
// most of all after another process has had the core.
struct Tnmdsstate {
    int N = 0, p = 2;
    int ntbnd = 0;                   // T, the number of pairs
    std::array<TarrayI, 2> nbdwk;    // [0][k], [1][k]: points i < j of list position k = 1..T
    std::array<TarrayII, 2> nbdrnk;  // [0][i][j], [1][i][j]: target range [a, b] of pair i < j
    TarrayI iperm;                   // [o]: list position of the pair with obtained rank o
    int iterations = 0;              // iterations of the last run
    bool cancelled = false;          // the hooks stopped the last run
    // The last run stopped with nothing to show: all points of its
    // configuration coincided (no scale, no ranks), or the decomposition of
    // its principal-coordinates start failed.
    bool coincident = false;
    bool startfailed = false;
    // Working arrays.
    TarrayDD X, X0;                  // p x N: X[k][i] coordinate of point i on axis k
    TarrayDD dist0;                  // N x N: dissimilarities
    Tpairmatrix<double> dist1;       // distances of the pairs
    Tpairmatrix<int32_t> rf;         // rank residuals of the pairs (whole ranks)
    TarrayE rbdwk;                   // 1..T: prep's sorted dissimilarities, then SPSORT's copy of dist1
    std::array<TarrayI, 2> nbdsrt;   // pairs in ascending order of dissimilarity
    // The target range [targetlow, targethigh] of list position k (nbdrnk's,
    // in pair-list order, so that the residuals read it with one look-up;
    // the two ends apart, so that without tied dissimilarities, where they
    // are equal, only the low one is read).
    Tbigvector<int32_t> targetlow, targethigh;   // 1..T
    bool singleranks = true;                     // a = b in every target range (no tied dissimilarities)
    std::vector<Tsortitem> sortwork;             // SPSORT's working space, 1..T
    // The iterations' sort: each pair's key and list position, 0..T-1, in
    // one buffer and the other, the counts of the keys' digits, and where
    // each block of the pair list has its next residual.
    Tbigvector<uint64_t> keyed, keyed2;
    std::vector<int> radixcount;
    std::vector<int32_t> blocknext;
    std::vector<double> sums, terms;             // 3 x N: the moves' sums; 2 x 3 x N: two rows' terms
    // With many pairs an iteration leaves each pair's rank in the sort's
    // buffer, by blocks of the pair list (blockranks), with the ranks of the
    // pairs that shared a key mended in rankfixes[0..nfixes) (list position
    // and rank, by the same blocks); the move turns them into residuals
    // through a ring of list positions, a row at a time. The order itself
    // (iperm) is then written only when asked for (orderpending, nmdsorder).
    const uint64_t *blockranks = nullptr;
    bool orderpending = false;
    struct Tkeytie {
        uint32_t key, rank, k; // rank 0-based
    };
    std::vector<Tkeytie> keyties, keytieswork;
    std::vector<uint64_t> rankfixes, lastitems;
    std::vector<uint64_t> fixwork;   // rankfixes's room while they go by blocks
    std::vector<int32_t> fixblocks;  // the count of fixes in each block, then where its fixes start
    std::size_t nfixes = 0;
    std::vector<int32_t> ring, rowresiduals;
    std::vector<uint32_t> rowkeys;
    // With many pairs the distances' pass sorts them by the lowest digit of
    // their keys at once, into keyed2: place m's pairs from m * bucketroom
    // up to buckets[m].next (the low digit of a fine key falls evenly, so a
    // room a few deviations above the mean count nearly always holds them).
    struct Tbucket {
        uint32_t next, end;
    };
    std::vector<Tbucket> buckets;
    std::size_t bucketroom = 0;
};

// Sizes every array of the state for N points in p dimensions.
void nmdsallocate(Tnmdsstate &s, int N, int p);

// The number of bytes a run on N points holds, for a caller's memory check.
long long nmdsbytes(int N);

// dist0 = carr shifted to 0-based (distindx 0), or into dist1 (distindx 1).
void distcal1(int notus1, const TarrayDD &carr, TarrayDD &dist0, TarrayDD &dist1, int distindx);

// Euclidean distances of all points of rval (p x N) into dist1 (distindx 1)
// or dist0 (0), the diagonal included.
void distcal(const TarrayDD &rval, TarrayDD &dist0, TarrayDD &dist1, int distindx, int notus1, int nd1);

// Centres every axis of rval, then divides all coordinates by the root of
// their total sum of squares; false for a configuration whose points all
// coincide, which is left unscaled.
bool renorm(TarrayDD &rval, int notus1, int nd1);

// Target ranges from the dissimilarities carr: the pairs sorted by SPSORT,
// blocks of exactly equal values (no tolerance) give every pair in them the
// block's range of positions [a, b]. Fills dist0, nbdwk, nbdrnk, nbdsrt,
// rbdwk and iperm of the state.
void prep(Tnmdsstate &s, const TarrayDD &carr);

// Start configuration into X: principal coordinates of carr (idxrval true:
// -carr^2/2 Gower centred, decomposed by symeigenleading (every eigenvalue,
// the vectors of the p largest), negative eigenvalues taken
// as 0, X[k-1][i-1] = V[i][k] sqrt(lambda_k)), or uniform deviates in [0, 1)
// from the hooks' random source, axis by axis. A failed decomposition sets
// startfailed (no message here: the caller refuses).
void init(Tnmdsstate &s, bool idxrval, const TarrayDD &carr, const Trunhooks &hooks);

// Rank residuals rf of the current sort (iperm, nbdwk) against the target
// ranges: a - o below the range, b - o above it, 0 inside; symmetric.
void fcal(Tnmdsstate &s);

// One iteration: renorm, X0 = X, the distances of the pairs (dist1),
// their order as SPSORT (KFLAG 1) gives it, residuals, and the move
// of every point from X0 with step factor 1/N^3 (N^3 in single precision);
// pairs at distance 0 add nothing. Returns sqrt(Q) / N, Q the sum of the
// squared moves; when the points coincide, sets coincident and returns 0 at
// once.
// The order: without two exactly equal distances the ascending order is
// unique, so any correct sort gives SPSORT's permutation. Each pair gets a
// key, the step of its distance on a linear scale of up to 2^31 steps from 0
// to the diagonal of the points' bounding box, and the keys are sorted with
// the pairs' list positions in up to three radix passes; pairs that share a
// key are then put in order by their distances themselves (O(T) while few
// share one; a comparison sort takes over when many do). Only when two
// distances tie (or a coordinate is not a finite number) does SPSORT itself
// sort, since then its order of equal values is the one that counts.
// With more pairs than fit the cache the order is not written out: the last
// radix pass gives each pair its rank, and iperm waits for nmdsorder (which
// mds, rankstress and every reader of iperm call).
// The move: pair (i, j) adds r (x_j - x_i) / d to point i's sum and exactly
// its negative to point j's, so each pair is evaluated once; the rows of
// pairs are taken in order, so every point's sum receives its terms in
// ascending j, the order of the sum over j, and the result is the same to the
// last bit.
double nmdsiterate(Tnmdsstate &s);

// Writes iperm, the order of the last iteration's distances, when that
// iteration left it unwritten; does nothing otherwise.
void nmdsorder(Tnmdsstate &s);

struct Tnmdsresult {
    TarrayE vecx, vecy, vecz; // [1..N]; vecz only for p = 3
};

// One run on the N x N dissimilarities carr (1-based), p = 2 or 3 axes, from
// the principal-coordinates start (pcoinit) or a random one: iterations until
// sqrt(Q)/N < 5e-5, at most 500; the hooks get the progress per iteration
// (false stops the run with the configuration reached). The output is the
// configuration after the last move, not normalised again; it means nothing
// when the state says coincident or startfailed (the run stops there). The state is
// (re)allocated when its size differs and keeps what the run leaves.
Tnmdsresult mds(Tnmdsstate &s, const TarrayDD &carr, int N, int p, bool pcoinit, const Trunhooks &hooks = {});

// Rank stress of the state a run left: sqrt(sum (a_o - o)^2 / sum o^2) over
// the obtained ranks o = 1..T, a_o the lower end of the target range of the
// pair of rank o. Both sums in double precision (exact integers up to 2^53, so
// far beyond any T a run can hold; 32-bit squares would overflow from 305
// points on). Writes the order first if the last iteration left it unwritten.
double rankstress(Tnmdsstate &s);
