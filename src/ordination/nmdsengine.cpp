#include "ordination/nmdsengine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "numlib/distanceindex.h"
#include "numlib/eigen.h"

namespace {
// The residuals are written by blocks of 2^13 list positions: few enough
// blocks that the write heads of the pass that fills them (a line each) stay
// in the first-level cache up to 2000 points, and a block's ranks and
// target ranges with the ring the move reads them through (about 200 KB) in
// the second-level one.
constexpr int residualblockbits = 13;
// The order's sort takes at most three passes of at most 11 bits.
constexpr int maxdigitbits = 11, maxpasses = 3;
// Up to this many pairs (768 KB of residuals and target ranges, within the
// second-level cache) the residuals are written straight to their places;
// beyond, each such write tends to wait for a line from further away, and
// the way by blocks costs less.
constexpr std::size_t straightresiduals = std::size_t{1} << 16;
// Where the last radix pass leaves the ranks by blocks, the blocks' rooms are
// a cache line more than a power of two apart: the rooms fill at about the
// same pace, and at a power of two apart their write heads would all fall in
// the same few sets of the cache.
constexpr std::size_t blockstride = (std::size_t{1} << residualblockbits) + 8;
} // namespace

void SPSORT(TarrayE &X, int N, TarrayI &IPERM, int KFLAG, int &IER, int startindex) {
    std::vector<Tsortitem> work;
    SPSORT(X, N, IPERM, KFLAG, IER, startindex, work);
}

void SPSORT(TarrayE &X, int N, TarrayI &IPERM, int KFLAG, int &IER, int startindex, std::vector<Tsortitem> &work) {
    // x[1..N] and iperm[1..N] as in the published routine; the labels of the
    // published text name the jumps. The routine moves indices and compares
    // X at them; here each index travels with its value (w[k].i, w[k].v), so
    // every comparison reads the value beside it instead of reaching into X
    // at random. The moves and comparisons are the published ones, so the
    // order is too.
    double *x = X.data() + (startindex - 1);
    int32_t *iperm = IPERM.data();
    const int NN = N;
    IER = 0;
    if (NN < 1) {
        IER = 1;
        return;
    }
    const int KK = std::abs(KFLAG);
    if (KK != 1 && KK != 2) {
        IER = 2;
        return;
    }
    for (int i = 1; i <= NN; ++i)
        iperm[i] = i;
    if (NN == 1)
        return;
    if (work.size() < static_cast<std::size_t>(NN) + 1)
        work.resize(static_cast<std::size_t>(NN) + 1);
    Tsortitem *w = work.data();
    // A negative KFLAG sorts the negated values: descending order.
    const double sign = KFLAG <= -1 ? -1.0 : 1.0;
    for (int i = 1; i <= NN; ++i)
        w[i] = {sign * x[i], i};

    // The published 21 stacked segments hold 2^21 values; deeper for more.
    int IL[64], IU[64];
    int M = 1, I = 1, J = NN, K = 0, L = 0, IJ = 0;
    Tsortitem LM{}, LMT{};
    float R = 0.375f;

L30:
    if (I == J)
        goto L80;
    if (R <= 0.5898437f)
        R = R + 3.90625e-2f;
    else
        R = R - 0.21875f;
L40:
    K = I;
    // The partition element, the median of the first, that and the last.
    IJ = I + static_cast<int>(static_cast<float>(J - I) * R);
    LM = w[IJ];
    if (w[I].v > LM.v) {
        w[IJ] = w[I];
        w[I] = LM;
        LM = w[IJ];
    }
    L = J;
    if (w[J].v < LM.v) {
        w[IJ] = w[J];
        w[J] = LM;
        LM = w[IJ];
        if (w[I].v > LM.v) {
            w[IJ] = w[I];
            w[I] = LM;
            LM = w[IJ];
        }
    }
    goto L60;
L50:
    LMT = w[L];
    w[L] = w[K];
    w[K] = LMT;
L60:
    L = L - 1;
    if (w[L].v > LM.v)
        goto L60;
L70:
    K = K + 1;
    if (w[K].v < LM.v)
        goto L70;
    if (K <= L)
        goto L50;
    // Stack the longer part, partition the shorter next.
    if (L - I > J - K) {
        IL[M] = I;
        IU[M] = L;
        I = K;
        M = M + 1;
    } else {
        IL[M] = K;
        IU[M] = J;
        J = L;
        M = M + 1;
    }
    goto L90;
L80:
    M = M - 1;
    if (M == 0)
        goto L120;
    I = IL[M];
    J = IU[M];
L90:
    if (J - I >= 1)
        goto L40;
    if (I == 1)
        goto L30;
    I = I - 1;
L100:
    I = I + 1;
    if (I == J)
        goto L80;
    LM = w[I + 1];
    if (w[I].v <= LM.v)
        goto L100;
    K = I;
L110:
    w[K + 1] = w[K];
    K = K - 1;
    if (LM.v < w[K].v)
        goto L110;
    w[K + 1] = LM;
    goto L100;

L120:
    for (int i = 1; i <= NN; ++i)
        iperm[i] = w[i].i;
    // With |KFLAG| = 2 the values go into that order: what the published
    // in-place rearrangement along the cycles of IPERM leaves.
    if (KK == 2)
        for (int i = 1; i <= NN; ++i)
            x[i] = sign * w[i].v;
}

namespace {
// The bits of the keys of T pairs (see Tpairkey).
int keybits(std::size_t T) {
    // About 1000 steps a pair: the distances crowd into part of the range.
    // Below 2^15 pairs, where all passes run in the cache, two passes of
    // 2^22 steps (over a hundred a pair) cost less than a third.
    const int width = static_cast<int>(std::bit_width(T));
    return width <= 15 ? 22 : std::clamp(width + 10, 19, 31);
}

// The lowest digit's width for T pairs, when the distances' pass sorts by it
// (0: it does not). Only where the ranks go by blocks: below, every pass
// runs within the cache anyway.
int scatterbits(std::size_t T) {
    if (T <= straightresiduals)
        return 0;
    const int bits = keybits(T);
    const int passes = (bits + maxdigitbits - 1) / maxdigitbits;
    return passes == 3 ? bits / passes : 0;
}
} // namespace

long long nmdsbytes(int N) {
    const long long n = N, T = n * (n - 1) / 2;
    // The count the row limit rests on, kept so that the limit stays where
    // it was: 32 N^2 + 28 T bytes. A run holds about 16 N^2 + 80 T (the
    // pair arrays and the sort's working space included), a little more.
    return n * n * (3 * 8 + 2 * 4) + T * (8 + 5 * 4);
}

void nmdsallocate(Tnmdsstate &s, int N, int p) {
    const int T = N * (N - 1) / 2;
    s.N = N;
    s.p = p;
    s.ntbnd = T;
    for (int m = 0; m < 2; ++m) {
        s.nbdwk[m] = TarrayI(T + 1);
        s.nbdrnk[m] = TarrayII(N, N);
        s.nbdsrt[m] = TarrayI(T + 1);
    }
    s.iperm = TarrayI(T + 1);
    for (int k = 1; k <= T; ++k)
        s.iperm[k] = k;
    s.X = TarrayDD(p, N);
    s.X0 = TarrayDD(p, N);
    s.dist0 = TarrayDD(N, N);
    s.dist1.resize(N);
    s.rf.resize(N);
    s.rbdwk = TarrayE(T + 1);
    s.targetlow.assign(static_cast<std::size_t>(T) + 1, 1);
    s.targethigh.assign(static_cast<std::size_t>(T) + 1, 1);
    s.sortwork.assign(static_cast<std::size_t>(T) + 1, Tsortitem{});
    const std::size_t blocks = (static_cast<std::size_t>(T) + (std::size_t{1} << residualblockbits) - 1) >> residualblockbits;
    s.keyed.assign(std::max(static_cast<std::size_t>(T), blocks * blockstride), 0);
    // Each place of the lowest digit gets room for its mean count and eight
    // standard deviations more: a count beyond that is as good as never
    // seen while the digit falls evenly.
    const int lowbits = scatterbits(static_cast<std::size_t>(T));
    s.bucketroom = 0;
    if (lowbits > 0) {
        const double mean = std::ldexp(static_cast<double>(T), -lowbits);
        s.bucketroom = static_cast<std::size_t>(std::ceil(mean + 8.0 * std::sqrt(mean))) + 8;
    }
    s.keyed2.assign(std::max(s.keyed.size(), s.bucketroom << lowbits), 0);
    s.radixcount.assign(maxpasses * ((1 << maxdigitbits) + 1), 0);
    s.blocknext.assign((static_cast<std::size_t>(T) + (std::size_t{1} << residualblockbits) - 1) >> residualblockbits, 0);
    // Three axes' room whatever p is: the sums are added axes side by side
    // (and the terms of two rows).
    s.sums.assign(3 * static_cast<std::size_t>(N), 0.0);
    s.terms.assign(6 * static_cast<std::size_t>(N), 0.0);
    // Room for the pairs that share a key with a neighbour in the order: a
    // few in a thousand as a rule; more send the iteration the other way.
    const std::size_t ties = static_cast<std::size_t>(T) / 32 + 64;
    s.keyties.assign(ties, Tnmdsstate::Tkeytie{});
    s.keytieswork.assign(ties, Tnmdsstate::Tkeytie{});
    s.rankfixes.assign(ties, 0);
    s.fixwork.assign(ties, 0);
    s.fixblocks.assign(blocks + 1, 0);
    s.lastitems.assign(std::size_t{1} << maxdigitbits, 0);
    s.nfixes = 0;
    s.blockranks = nullptr;
    s.orderpending = false;
    s.ring.assign(std::bit_ceil(static_cast<std::size_t>(N) + (std::size_t{1} << residualblockbits)), 0);
    s.rowresiduals.assign(static_cast<std::size_t>(N), 0);
    s.rowkeys.assign(static_cast<std::size_t>(N), 0);
    s.buckets.assign(std::size_t{1} << maxdigitbits, Tnmdsstate::Tbucket{});
}

void distcal1(int notus1, const TarrayDD &carr, TarrayDD &dist0, TarrayDD &dist1, int distindx) {
    TarrayDD &out = distindx == 1 ? dist1 : dist0;
    for (int i = 0; i <= notus1; ++i)
        for (int j = 0; j <= notus1; ++j)
            out[i][j] = carr[i + 1][j + 1];
}

void distcal(const TarrayDD &rval, TarrayDD &dist0, TarrayDD &dist1, int distindx, int notus1, int nd1) {
    TarrayDD &out = distindx == 1 ? dist1 : dist0;
    // (a - b)^2 = (b - a)^2 exactly, so the mirrored half is the same number.
    for (int i = 0; i <= notus1; ++i) {
        out[i][i] = 0.0;
        for (int j = i + 1; j <= notus1; ++j) {
            double s = 0.0;
            for (int k = 0; k <= nd1; ++k) {
                const double d = rval[k][i] - rval[k][j];
                s += d * d;
            }
            out[i][j] = out[j][i] = std::sqrt(s);
        }
    }
}

bool renorm(TarrayDD &rval, int notus1, int nd1) {
    const int n = notus1 + 1;
    for (int k = 0; k <= nd1; ++k) {
        double *x = rval[k].data();
        double mean = 0.0;
        for (int i = 0; i < n; ++i)
            mean += x[i];
        mean /= n;
        for (int i = 0; i < n; ++i)
            x[i] -= mean;
    }
    double ss = 0.0;
    for (int k = 0; k <= nd1; ++k) {
        const double *x = rval[k].data();
        for (int i = 0; i < n; ++i)
            ss += x[i] * x[i];
    }
    const double s = std::sqrt(ss);
    if (s == 0.0)
        return false;
    for (int k = 0; k <= nd1; ++k) {
        double *x = rval[k].data();
        for (int i = 0; i < n; ++i)
            x[i] /= s;
    }
    return true;
}

namespace {

// The pair list into nbdwk and the values of dist in pair-list order into
// rbdwk.
void pairvalues(Tnmdsstate &s, const TarrayDD &dist) {
    int k = 0;
    for (int i = 0; i < s.N; ++i) {
        const double *row = dist[i].data();
        for (int j = i + 1; j < s.N; ++j) {
            ++k;
            s.nbdwk[0][k] = i;
            s.nbdwk[1][k] = j;
            s.rbdwk[k] = row[j];
        }
    }
}

} // namespace

void prep(Tnmdsstate &s, const TarrayDD &carr) {
    const int T = s.ntbnd;
    s.orderpending = false;
    s.blockranks = nullptr;
    distcal1(s.N - 1, carr, s.dist0, s.dist0, 0);
    pairvalues(s, s.dist0);
    if (T < 1)
        return;
    int ier = 0;
    SPSORT(s.rbdwk, T, s.iperm, 2, ier, 1, s.sortwork);
    for (int m = 0; m < 2; ++m)
        for (int k = 1; k <= T; ++k)
            s.nbdsrt[m][k] = s.nbdwk[m][s.iperm[k]];
    // Maximal blocks of exactly equal sorted values share their positions.
    s.singleranks = true;
    int a = 1;
    while (a <= T) {
        int b = a;
        while (b < T && s.rbdwk[b + 1] == s.rbdwk[a])
            ++b;
        for (int k = a; k <= b; ++k) {
            const int i = s.nbdsrt[0][k], j = s.nbdsrt[1][k];
            s.nbdrnk[0][i][j] = a;
            s.nbdrnk[1][i][j] = b;
            s.targetlow[static_cast<std::size_t>(s.iperm[k])] = a;
            s.targethigh[static_cast<std::size_t>(s.iperm[k])] = b;
        }
        s.singleranks = s.singleranks && a == b;
        a = b + 1;
    }
}

void init(Tnmdsstate &s, bool idxrval, const TarrayDD &carr, const Trunhooks &hooks) {
    const int N = s.N, p = s.p;
    if (!idxrval) {
        // Uniform deviates in [0, 1) with 30 bits, axis by axis.
        constexpr int32_t range = int32_t{1} << 30;
        for (int k = 0; k < p; ++k)
            for (int i = 0; i < N; ++i)
                s.X[k][i] = static_cast<double>(hooks.draw(range)) / range;
        return;
    }
    TarrayDD A(N + 1, N + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            A[i][j] = -0.5 * carr[i][j] * carr[i][j];
    transform(A);
    TarrayE d(N + 1);
    TarrayDD V(N + 1, p + 1);
    int error = 0;
    symeigenleading(A, N, p, d, V, error);
    if (error != 0) {
        s.startfailed = true;
        return;
    }
    for (int k = 1; k <= p; ++k) {
        const double lambda = k <= N && d[k] > 0.0 ? d[k] : 0.0;
        const double root = std::sqrt(lambda);
        for (int i = 1; i <= N; ++i)
            s.X[k - 1][i - 1] = k <= N ? V[i][k] * root : 0.0;
    }
}

void fcal(Tnmdsstate &s) {
    const int32_t *low = s.targetlow.data(), *high = s.targethigh.data();
    const int32_t *iperm = s.iperm.data();
    int32_t *rf = s.rf.data();
    for (int o = 1; o <= s.ntbnd; ++o) {
        const int32_t k = iperm[o];
        const int32_t a = low[k], b = high[k];
        rf[k] = o < a ? a - o : (o > b ? b - o : 0);
    }
}

namespace {

// The order of the distances is found by a key of each: the step of the
// distance on a scale of 2^B steps from 0 to a bound of every distance, B
// from 19 to 31 bits, the more the more pairs there are, so that distinct
// distances seldom share a step. Multiplying, truncating and clamping never
// reverse two values, so ordering the keys orders the distances, but for the
// few that share a key, which are then compared themselves. Each pair is
// sorted as its key and list position in 8 bytes, least significant digit
// first, in passes whose 2^11 or fewer places to write to fit the cache. The
// top digit may be a bit wider than the others: its pass, when it gives the
// ranks, writes by the pair list, not by digit.
struct Tpairkey {
    double scale = 0.0;  // steps per unit distance
    double largest = 0.0; // the last step, 2^B - 1
    int digitbits = 0, passes = 0; // the width of every digit but the last
    int lastbits = 0;                // the last (top) digit's, as wide or one wider
    int bits(int pass) const { return pass == passes - 1 ? lastbits : digitbits; }
    // Below 2^31, so the signed 32-bit conversion (one instruction, or one
    // for several keys in a loop) is exact.
    uint32_t operator()(double v) const { return static_cast<uint32_t>(static_cast<int32_t>(std::min(v * scale, largest))); }
    // The keys of d[0..len-1] into q.
    void keys(const double *d, int len, uint32_t *q) const {
        for (int t = 0; t < len; ++t)
            q[t] = (*this)(d[t]);
    }
};

// The key of X0's distances: no distance is longer than the diagonal of the
// points' bounding box. None (scale 0) when a coordinate is not finite or
// all points coincide: then the order is left to SPSORT.
Tpairkey pairkey(const Tnmdsstate &s) {
    double diagonal = 0.0;
    bool finite = true;
    for (int k = 0; k < s.p; ++k) {
        const double *x = s.X0[k].data();
        double lo = x[0], hi = x[0];
        for (int i = 0; i < s.N; ++i) {
            finite = finite && std::isfinite(x[i]);
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
        diagonal += (hi - lo) * (hi - lo);
    }
    diagonal = std::sqrt(diagonal);
    Tpairkey key;
    if (!finite || !(diagonal > 0.0) || !std::isfinite(diagonal))
        return key;
    // The key fills the high half of a pair's 8 bytes: 31 bits at most, so
    // that all ones there is no key.
    const int bits = keybits(static_cast<std::size_t>(s.ntbnd));
    key.passes = (bits + maxdigitbits - 1) / maxdigitbits;
    key.digitbits = bits / key.passes;
    key.lastbits = bits - (key.passes - 1) * key.digitbits;
    key.scale = std::ldexp(1.0, bits) / diagonal;
    key.largest = std::ldexp(1.0, bits) - 1.0;
    return key;
}

// The counts of each of the P digits of the keys of one row's distances
// d[0..len-1]. The keys go first into qs (a row's room), several at a time,
// and are counted from there. The key is copied first: the counts are ints,
// so a count written through a pointer could otherwise be the caller's key's
// own field, read again after each one. With Scatter, the lowest digit is
// not counted: each pair goes with its key and list position (k0 that of
// the row's first pair) to its place's next item in bucket, up to the
// place's end; returns how many pairs did (len unless a place was full).
template <int P, bool Scatter>
[[gnu::always_inline]] inline int keyrow(const double *d, int len, const Tpairkey &caller, int *count, uint32_t *qs,
                                         uint64_t *bucket, Tnmdsstate::Tbucket *place, uint32_t k0) {
    const Tpairkey key = caller;
    key.keys(d, len, qs);
    const int bits = key.digitbits;
    const uint64_t mask0 = (uint64_t{1} << key.bits(0)) - 1, mask1 = (uint64_t{1} << key.bits(1)) - 1,
                   mask2 = (uint64_t{1} << key.bits(2)) - 1;
    constexpr int stride = (1 << maxdigitbits) + 1;
    int *c0 = count + 1, *c1 = c0 + stride, *c2 = c1 + stride;
    for (int t = 0; t < len; ++t) {
        const uint64_t q = qs[t];
        if constexpr (Scatter) {
            Tnmdsstate::Tbucket &b = place[q & mask0];
            if (b.next == b.end) [[unlikely]]
                return t;
            bucket[b.next++] = q << 32 | (k0 + static_cast<uint32_t>(t));
        } else {
            ++c0[q & mask0];
        }
        if constexpr (P > 1)
            ++c1[(q >> bits) & mask1];
        if constexpr (P > 2)
            ++c2[(q >> (2 * bits)) & mask2];
    }
    return len;
}

// The distances of the pairs of X0 in pair-list order into dist1; per pair
// the same sum over the axes in the same order as the full matrix. With a
// key, also the counts of each digit of the keys, count[pass * 2049 + 1 +
// digit]. With scatter (where the state has rooms for it), the pairs go by
// the lowest digit of their keys into keyed2 instead of counting it (see
// buckets); returns whether they all did. When a place is full, the pairs
// from there on are counted, and those before too, from dist1.
__attribute__((target_clones("avx2", "default"))) bool pairdistances(Tnmdsstate &s, const Tpairkey &key, int *count,
                                                                       bool scatter) {
    const int N = s.N, p = s.p;
    double *d = s.dist1.data() + 1;
    uint32_t *qs = s.rowkeys.data();
    scatter = scatter && s.bucketroom > 0 && key.passes == 3 && (s.bucketroom << key.bits(0)) <= s.keyed2.size();
    const auto room = static_cast<uint32_t>(s.bucketroom);
    Tnmdsstate::Tbucket *place = s.buckets.data();
    if (scatter)
        for (uint32_t m = 0; m < 1u << key.bits(0); ++m)
            place[m] = {m * room, (m + 1) * room};
    uint32_t k0 = 1;
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
        for (int a = 0; a < p; ++a) {
            const double *x = s.X0[a].data() + i + 1;
            const double xi = x[-1];
            if (a == 0)
                for (int t = 0; t < len; ++t) {
                    const double e = xi - x[t];
                    d[t] = e * e;
                }
            else
                for (int t = 0; t < len; ++t) {
                    const double e = xi - x[t];
                    d[t] += e * e;
                }
        }
        for (int t = 0; t < len; ++t)
            d[t] = std::sqrt(d[t]);
        int from = 0;
        if (scatter) {
            from = keyrow<3, true>(d, len, key, count, qs, s.keyed2.data(), place, k0);
            if (from < len) {
                scatter = false;
                const uint64_t mask0 = (uint64_t{1} << key.bits(0)) - 1;
                const double *dist = s.dist1.data();
                for (uint32_t o = 1; o < k0 + static_cast<uint32_t>(from); ++o)
                    ++count[1 + (key(dist[o]) & mask0)];
            }
        }
        if (!scatter) {
            switch (key.passes) {
            case 1: keyrow<1, false>(d + from, len - from, key, count, qs, nullptr, nullptr, 0); break;
            case 2: keyrow<2, false>(d + from, len - from, key, count, qs, nullptr, nullptr, 0); break;
            case 3: keyrow<3, false>(d + from, len - from, key, count, qs, nullptr, nullptr, 0); break;
            default: break;
            }
        }
        d += len;
        k0 += static_cast<uint32_t>(len);
    }
    return scatter;
}

// The pass of digit pass over the pairs pairdistances left by places of the
// lowest digit in a (see buckets), into b.
void bucketpass(const Tnmdsstate &s, const uint64_t *a, uint64_t *b, const Tpairkey &key, int *count, int pass) {
    const uint64_t mask = (uint64_t{1} << key.bits(pass)) - 1;
    int *c = count + pass * ((1 << maxdigitbits) + 1);
    for (int m = 1; m <= 1 << key.bits(pass); ++m)
        c[m] += c[m - 1];
    const int shift = 32 + pass * key.digitbits;
    const auto room = static_cast<uint32_t>(s.bucketroom);
    for (uint32_t m = 0; m < 1u << key.bits(0); ++m) {
        const uint32_t end = s.buckets[m].next;
        for (uint32_t o = m * room; o < end; ++o)
            b[c[(a[o] >> shift) & mask]++] = a[o];
    }
}

// Sorts items[0..T-1] by the digits first..last-1 of their keys (the high 32
// bits), from the counts of those digits; returns the buffer (a or b) that
// holds them. With first 0, the items are made from the distances dist[1..T]
// as the first pass reads them (into b; a is not read).
uint64_t *radixsort(uint64_t *a, uint64_t *b, std::size_t T, const Tpairkey &key, int *count, int first, int last,
                    const double *dist) {
    if (first == 0 && last > 0) {
        const uint64_t mask = (uint64_t{1} << key.bits(0)) - 1;
        int *c = count;
        const int places = 1 << key.bits(0);
        const bool same = static_cast<std::size_t>(*std::max_element(c + 1, c + places + 1)) == T;
        for (int m = 1; m <= places; ++m)
            c[m] += c[m - 1];
        const Tpairkey pk = key;
        for (std::size_t o = 0; o < T; ++o) {
            const uint64_t q = pk(dist[o + 1]);
            const uint64_t item = q << 32 | (o + 1);
            b[same ? o : static_cast<std::size_t>(c[q & mask]++)] = item;
        }
        std::swap(a, b);
        first = 1;
    }
    for (int pass = first; pass < last; ++pass) {
        const uint64_t mask = (uint64_t{1} << key.bits(pass)) - 1;
        int *c = count + pass * ((1 << maxdigitbits) + 1);
        const int places = 1 << key.bits(pass);
        if (static_cast<std::size_t>(*std::max_element(c + 1, c + places + 1)) == T)
            continue; // this digit is the same in every key
        for (int m = 1; m <= places; ++m)
            c[m] += c[m - 1];
        const int shift = 32 + pass * key.digitbits;
        for (std::size_t o = 0; o < T; ++o)
            b[c[(a[o] >> shift) & mask]++] = a[o];
        std::swap(a, b);
    }
    return a;
}

// Straight insertion of a[0..T-1]; false (the items still a permutation of
// what they were) once more than limit items have been shifted.
bool insertionsort(Tsortitem *a, std::size_t T, std::size_t limit);

// Puts the m pairs run[r].i that share a key in the order of their
// distances run[r].v; false when two of those are equal.
bool orderbyvalue(Tsortitem *run, std::size_t m) {
    if (!insertionsort(run, m, 8 * m))
        std::sort(run, run + m, [](const Tsortitem &x, const Tsortitem &y) { return x.v < y.v; });
    for (std::size_t r = 1; r < m; ++r)
        if (run[r].v == run[r - 1].v)
            return false;
    return true;
}

// The same with the distances d of the pairs.
bool orderbydistance(Tsortitem *run, std::size_t m, const double *d) {
    for (std::size_t r = 0; r < m; ++r)
        run[r].v = d[run[r].i];
    return orderbyvalue(run, m);
}

// The residual of a pair of obtained rank o with target range [a, b]: a - o
// below the range, b - o above it, 0 inside, as one sum without branches,
// since whether a pair hits its range is a coin toss.
int32_t rankresidual(int32_t lo, int32_t hi, int32_t rank) {
    return std::max(lo - rank, 0) + std::min(hi - rank, 0);
}

// The ends of the target ranges: without tied dissimilarities both are the
// low end, so that one array is read.
std::pair<const int32_t *, const int32_t *> targetends(const Tnmdsstate &s) {
    const int32_t *low = s.targetlow.data();
    return {low, s.singleranks ? low : s.targethigh.data()};
}

enum class Tlastpass { ranked, ties, crowded };

// The last radix pass without writing the order: where it would write pair
// k at place o, it gives k rank o + 1: the residual goes straight to rf
// (Straight), or the (k, rank) go to the block of the pair list k falls in
// (next), into slots. The items a reaches it in are sorted by every lower
// digit, so pairs with the same key meet one after the other at the same
// place: each such pair is noted, and afterwards they get the ranks of the
// order of their distances, which mend rf, or go to rankfixes. Returns ties
// when two of those distances are equal (SPSORT's order of them counts
// then), crowded when more pairs share a key than keyties holds (a stays as
// it was, the counts too).
template <bool Straight>
Tlastpass lastpassranks(Tnmdsstate &s, const uint64_t *a, uint64_t *slots, const Tpairkey &key) {
    const auto T = static_cast<std::size_t>(s.ntbnd);
    const int pass = key.passes - 1;
    const int shift = 32 + pass * key.digitbits;
    const uint64_t mask = (uint64_t{1} << key.lastbits) - 1;
    const int places = 1 << key.lastbits;
    const int *count = s.radixcount.data() + pass * ((1 << maxdigitbits) + 1);
    std::array<uint32_t, (1 << maxdigitbits)> place;
    uint32_t start = 0;
    for (int m = 0; m < places; ++m) {
        place[static_cast<std::size_t>(m)] = start;
        start += static_cast<uint32_t>(count[m + 1]);
    }
    // The item last put at each place; all ones is no item (no key has 32 bits).
    uint64_t *previous = s.lastitems.data();
    std::fill(previous, previous + places, ~uint64_t{0});
    Tnmdsstate::Tkeytie *tie = s.keyties.data();
    const std::size_t room = s.keyties.size();
    std::size_t ties = 0;
    int32_t *next = s.blocknext.data(), *rf = s.rf.data();
    const auto [low, high] = targetends(s);
    for (std::size_t o = 0; o < T; ++o) {
        const uint64_t v = a[o];
        const auto digit = static_cast<std::size_t>((v >> shift) & mask);
        const uint32_t rank = place[digit]++;
        const auto k = static_cast<uint32_t>(v);
        if constexpr (Straight)
            rf[k] = rankresidual(low[k], high[k], static_cast<int32_t>(rank + 1));
        else
            slots[next[(k - 1) >> residualblockbits]++] = uint64_t{k} << 32 | (rank + 1);
        if ((previous[digit] ^ v) >> 32 == 0) {
            if (ties + 2 > room)
                return Tlastpass::crowded;
            const auto q = static_cast<uint32_t>(v >> 32);
            tie[ties++] = {q, rank - 1, static_cast<uint32_t>(previous[digit])};
            tie[ties++] = {q, rank, k};
        }
        previous[digit] = v;
    }
    s.nfixes = 0;
    if (ties == 0)
        return Tlastpass::ranked;
    // Pairs that share a key meet at one place, where the ranks rise in the
    // order the pairs come: put in order of place (counted into place, as
    // they were noted), each crowd's notes lie together in the order of its
    // ranks, and a pair in a crowd of three or more, noted twice, twice in a
    // row.
    const int qshift = pass * key.digitbits;
    std::array<uint32_t, (1 << maxdigitbits) + 1> at{};
    for (std::size_t r = 0; r < ties; ++r)
        ++at[((tie[r].key >> qshift) & mask) + 1];
    for (int m = 1; m <= places; ++m)
        at[static_cast<std::size_t>(m)] += at[static_cast<std::size_t>(m - 1)];
    Tnmdsstate::Tkeytie *byplace = s.keytieswork.data();
    for (std::size_t r = 0; r < ties; ++r)
        byplace[at[(tie[r].key >> qshift) & mask]++] = tie[r];
    tie = byplace;
    ties = static_cast<std::size_t>(std::unique(tie, tie + ties, [](const auto &x, const auto &y) { return x.rank == y.rank; }) - tie);
    // The distances first, all at once: each is a miss of its own, and
    // they overlap only while no comparison waits for one.
    Tsortitem *run = s.sortwork.data();
    const double *d = s.dist1.data();
    for (std::size_t r = 0; r < ties; ++r)
        run[r] = {d[tie[r].k], static_cast<int32_t>(tie[r].k)};
    uint64_t *fix = s.rankfixes.data();
    for (std::size_t g = 0; g < ties;) {
        std::size_t h = g + 1;
        while (h < ties && tie[h].key == tie[g].key)
            ++h;
        if (!orderbyvalue(run + g, h - g))
            return Tlastpass::ties;
        for (std::size_t r = g; r < h; ++r)
            fix[r] = uint64_t(static_cast<uint32_t>(run[r].i)) << 32 | (tie[g].rank + static_cast<uint32_t>(r - g) + 1);
        g = h;
    }
    if constexpr (Straight) {
        for (std::size_t r = 0; r < ties; ++r) {
            const auto k = static_cast<int32_t>(fix[r] >> 32);
            rf[k] = rankresidual(low[k], high[k], static_cast<int32_t>(fix[r] & 0xffffffffu));
        }
        return Tlastpass::ranked;
    }
    // The move reads the mended ranks a block of the pair list at a time,
    // in any order within the block: they go by blocks, counted into place.
    std::vector<int32_t> &blockat = s.fixblocks;
    std::fill(blockat.begin(), blockat.end(), 0);
    for (std::size_t r = 0; r < ties; ++r)
        ++blockat[(((fix[r] >> 32) - 1) >> residualblockbits) + 1];
    for (std::size_t m = 1; m < blockat.size(); ++m)
        blockat[m] += blockat[m - 1];
    uint64_t *byblock = s.fixwork.data();
    for (std::size_t r = 0; r < ties; ++r)
        byblock[blockat[((fix[r] >> 32) - 1) >> residualblockbits]++] = fix[r];
    std::swap(s.rankfixes, s.fixwork);
    s.nfixes = ties;
    return Tlastpass::ranked;
}

bool insertionsort(Tsortitem *a, std::size_t T, std::size_t limit) {
    std::size_t shifted = 0;
    for (std::size_t o = 1; o < T; ++o) {
        const Tsortitem x = a[o];
        if (!(x.v < a[o - 1].v))
            continue;
        std::size_t j = o;
        do {
            a[j] = a[j - 1];
            --j;
        } while (j > 0 && x.v < a[j - 1].v);
        a[j] = x;
        shifted += o - j;
        if (shifted > limit)
            return false;
    }
    return true;
}

// The order of the distances dist1[1..T] into iperm, as SPSORT with KFLAG 1
// gives it (see nmdsiterate), and the residuals of that order (fcal's). With
// a key, the pairs' keys and the counts of their digits are pairdistances's;
// without one, or when two distances tie, SPSORT sorts. Unless the order is
// asked for, the last radix pass gives the ranks and iperm is left for
// nmdsorder (orderpending).
void rankdistances(Tnmdsstate &s, const Tpairkey &key, bool order, bool scattered) {
    s.blockranks = nullptr;
    s.orderpending = false;
    const int T = s.ntbnd;
    if (T < 1)
        return;
    const auto uT = static_cast<std::size_t>(T);
    bool ties = false;
    uint64_t *a = s.keyed.data();
    int done = 0; // radix passes made
    // Without the order, the last pass gives the ranks: one pass over the
    // pairs less. (Keys have at least two digits.)
    const bool straight = uT <= straightresiduals;
    if (key.passes > 1 && !order) {
        if (scattered) {
            bucketpass(s, s.keyed2.data(), s.keyed.data(), key, s.radixcount.data(), 1);
            a = s.keyed.data();
        } else {
            a = radixsort(a, s.keyed2.data(), uT, key, s.radixcount.data(), 0, key.passes - 1, s.dist1.data());
        }
        done = key.passes - 1;
        uint64_t *slots = a == s.keyed.data() ? s.keyed2.data() : s.keyed.data();
        for (std::size_t m = 0; m < s.blocknext.size(); ++m)
            s.blocknext[m] = static_cast<int32_t>(m * blockstride);
        const Tlastpass last = straight ? lastpassranks<true>(s, a, slots, key) : lastpassranks<false>(s, a, slots, key);
        if (last == Tlastpass::ranked) {
            if (!straight)
                s.blockranks = slots;
            s.orderpending = true;
            return;
        }
        ties = last == Tlastpass::ties;
    }
    if (key.passes > 0 && !ties) {
        a = radixsort(a, a == s.keyed.data() ? s.keyed2.data() : s.keyed.data(), uT, key, s.radixcount.data(), done, key.passes,
                      s.dist1.data());
        // Undone below if two distances tie.
        // Plain pointers rather than a structured binding: clang before 16
        // cannot capture a binding in a lambda, and Debian 12's clang 14
        // builds the fuzz targets.
        const std::pair<const int32_t *, const int32_t *> ends = targetends(s);
        const int32_t *low = ends.first, *high = ends.second;
        auto residual = [low, high](int32_t k, int32_t rank) { return rankresidual(low[k], high[k], rank); };
        // The residual of each pair goes to its place in the pair list,
        // which the rank order visits at random. Written there straight,
        // each costs a cache line of its own once the list outgrows the
        // cache; so then the (pair, rank) of each rank first go to the block
        // of 2^13 list positions the pair falls in (every block's count is
        // known: the pairs are a permutation), into the buffer the sort left
        // free, and each block writes its residuals within the second-level
        // cache.
        uint64_t *slots = a == s.keyed.data() ? s.keyed2.data() : s.keyed.data();
        int32_t *iperm = s.iperm.data(), *rf = s.rf.data();
        int32_t *next = s.blocknext.data();
        for (std::size_t m = 0; m < s.blocknext.size(); ++m)
            next[m] = static_cast<int32_t>(m << residualblockbits);
        auto place = [&](uint32_t k, uint32_t rank) {
            iperm[rank] = static_cast<int32_t>(k);
            if (straight)
                rf[k] = residual(static_cast<int32_t>(k), static_cast<int32_t>(rank));
            else
                slots[next[(k - 1) >> residualblockbits]++] = uint64_t{k} << 32 | rank;
        };
        const double *d = s.dist1.data();
        for (std::size_t o = 0; o < uT;) {
            const uint64_t q = a[o] >> 32;
            std::size_t e = o + 1;
            while (e < uT && a[e] >> 32 == q)
                ++e;
            if (e == o + 1) {
                place(static_cast<uint32_t>(a[o]), static_cast<uint32_t>(o + 1));
            } else {
                // Pairs that share a key, in the order of their distances.
                Tsortitem *run = s.sortwork.data();
                const std::size_t m = e - o;
                for (std::size_t r = 0; r < m; ++r)
                    run[r] = {0.0, static_cast<int32_t>(a[o + r])};
                ties = !orderbydistance(run, m, d) || ties;
                for (std::size_t r = 0; r < m; ++r)
                    place(static_cast<uint32_t>(run[r].i), static_cast<uint32_t>(o + r + 1));
            }
            o = e;
        }
        if (!straight)
            for (std::size_t o = 0; o < uT; ++o) {
                const auto k = static_cast<int32_t>(slots[o] >> 32);
                rf[k] = residual(k, static_cast<int32_t>(slots[o] & 0xffffffffu));
            }
    }
    if (key.passes == 0 || ties) {
        std::copy(s.dist1.data() + 1, s.dist1.data() + 1 + T, s.rbdwk.data() + 1);
        int ier = 0;
        SPSORT(s.rbdwk, T, s.iperm, 1, ier, 1, s.sortwork);
        fcal(s);
    }
}

// Adds one row's terms t[k * stride + 0..len-1] to the sums sum[k * stride]
// of its point, in order, axis by axis side by side.
[[gnu::always_inline]] inline void sumrow(double *sum, const double *t, int len, int p, std::size_t stride) {
    double s0 = sum[0], s1 = sum[stride];
    if (p == 2) {
        for (int u = 0; u < len; ++u) {
            s0 += t[u];
            s1 += t[stride + u];
        }
    } else {
        double s2 = sum[2 * stride];
        for (int u = 0; u < len; ++u) {
            s0 += t[u];
            s1 += t[stride + u];
            s2 += t[2 * stride + u];
        }
        sum[2 * stride] = s2;
    }
    sum[0] = s0;
    sum[stride] = s1;
}

// The move of every point from X0 into X; returns Q.
__attribute__((target_clones("avx2", "default"))) double move(Tnmdsstate &s) {
    const int N = s.N, p = s.p;
    const auto uN = static_cast<std::size_t>(N);
    const float n = static_cast<float>(N);
    const double factor = 1.0 / static_cast<double>(n * n * n);
    std::fill(s.sums.begin(), s.sums.end(), 0.0);
    const int32_t *rf = s.rf.data() + 1;
    const double *dist = s.dist1.data() + 1;
    // When the ranks wait by blocks: list positions 1..placed are in the
    // ring (position k at k & ringmask), k0 is the row's first.
    const uint64_t *blockranks = s.blockranks;
    const auto T = static_cast<std::size_t>(s.ntbnd);
    const std::size_t ringmask = s.ring.size() - 1;
    int32_t *ring = s.ring.data();
    const uint64_t *fix = s.rankfixes.data(), *fixend = fix + s.nfixes;
    const auto [low, high] = targetends(s);
    std::size_t placed = 0, k0 = 1;
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
        if (blockranks) {
            // The ring holds a row and a block: the row's ranks are all
            // there, none overwritten.
            const std::size_t last = k0 + static_cast<std::size_t>(len) - 1;
            while (placed < last) {
                const std::size_t stop = std::min(placed + (std::size_t{1} << residualblockbits), T);
                const uint64_t *from = blockranks + (placed >> residualblockbits) * blockstride;
                for (std::size_t o = 0; o < stop - placed; ++o)
                    ring[(from[o] >> 32) & ringmask] = static_cast<int32_t>(from[o] & 0xffffffffu);
                for (; fix < fixend && *fix >> 32 <= stop; ++fix)
                    ring[(*fix >> 32) & ringmask] = static_cast<int32_t>(*fix & 0xffffffffu);
                placed = stop;
            }
            // The row's residuals, from its ranks in at most two runs of the
            // ring and its target ranges in list order.
            int32_t *r = s.rowresiduals.data();
            for (int t = 0; t < len;) {
                const std::size_t at = (k0 + static_cast<std::size_t>(t)) & ringmask;
                const int run = static_cast<int>(std::min(static_cast<std::size_t>(len - t), ringmask + 1 - at));
                const int32_t *rank = ring + at;
                const int32_t *lo = low + k0 + t, *hi = high + k0 + t;
                int32_t *out = r + t;
                for (int u = 0; u < run; ++u)
                    out[u] = rankresidual(lo[u], hi[u], rank[u]);
                t += run;
            }
            rf = r;
            k0 += static_cast<std::size_t>(len);
        }
        double *terms = s.terms.data() + (i & 1) * 3 * uN;
        for (int k = 0; k < p; ++k) {
            const double *x = s.X0[k].data() + i + 1;
            const double xi = x[-1];
            double *sum = s.sums.data() + k * uN + i + 1;
            double *term = terms + k * uN;
            // A pair at distance 0 adds a zero of either sign: the sums are
            // never -0, so that changes nothing. (Arithmetic instead of a
            // branch, so that the loop runs in vector registers: d + 0 = d
            // and r * 1 = r exactly.)
            for (int t = 0; t < len; ++t) {
                const double together = dist[t] == 0.0 ? 1.0 : 0.0;
                const double r = static_cast<double>(rf[t]) * (1.0 - together);
                term[t] = r * (x[t] - xi) / (dist[t] + together);
            }
            for (int t = 0; t < len; ++t)
                sum[t] -= term[t];
        }
        rf += len;
        dist += len;
        // Point i's sum in ascending j: the terms of j < i came in with the
        // rows before, those of j > i follow, one after the other. The rows
        // go by twos, each row's sums side by side with the next's and the
        // axes side by side, to overlap their additions: the first of the
        // two waits (its sums are complete, and the next row adds to none of
        // them).
        if (i % 2 == 0 && i + 1 < N - 1)
            continue;
        const bool two = i % 2 == 1;
        const int a = two ? i - 1 : i;
        const auto ua = static_cast<std::size_t>(a);
        const double *ta = s.terms.data() + (a & 1) * 3 * uN, *tb = s.terms.data() + (i & 1) * 3 * uN;
        double *sa = s.sums.data() + ua, *sb = sa + 1;
        if (!two) {
            sumrow(sa, ta, len, p, uN);
            continue;
        }
        // Row a's terms are one more than row i's.
        if (p == 2) {
            double a0 = sa[0], a1 = sa[uN], b0 = sb[0], b1 = sb[uN];
            for (int t = 0; t < len; ++t) {
                a0 += ta[t];
                a1 += ta[uN + t];
                b0 += tb[t];
                b1 += tb[uN + t];
            }
            sa[0] = a0 + ta[len];
            sa[uN] = a1 + ta[uN + len];
            sb[0] = b0;
            sb[uN] = b1;
        } else {
            double a0 = sa[0], a1 = sa[uN], a2 = sa[2 * uN], b0 = sb[0], b1 = sb[uN], b2 = sb[2 * uN];
            for (int t = 0; t < len; ++t) {
                a0 += ta[t];
                a1 += ta[uN + t];
                a2 += ta[2 * uN + t];
                b0 += tb[t];
                b1 += tb[uN + t];
                b2 += tb[2 * uN + t];
            }
            sa[0] = a0 + ta[len];
            sa[uN] = a1 + ta[uN + len];
            sa[2 * uN] = a2 + ta[2 * uN + len];
            sb[0] = b0;
            sb[uN] = b1;
            sb[2 * uN] = b2;
        }
    }
    double Q = 0.0;
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < p; ++k) {
            const double delta = -factor * s.sums[k * uN + static_cast<std::size_t>(i)];
            s.X[k][i] = s.X0[k][i] + delta;
            Q += delta * delta;
        }
    return Q;
}

} // namespace

double nmdsiterate(Tnmdsstate &s) {
    const int N = s.N, p = s.p;
    if (!renorm(s.X, N - 1, p - 1)) {
        s.coincident = true;
        return 0.0;
    }
    for (int k = 0; k < p; ++k)
        for (int i = 0; i < N; ++i)
            s.X0[k][i] = s.X[k][i];
    const Tpairkey key = pairkey(s);
    std::fill(s.radixcount.begin(), s.radixcount.end(), 0);
    const bool scattered = pairdistances(s, key, s.radixcount.data(), true);
    rankdistances(s, key, false, scattered);
    return std::sqrt(move(s)) / N;
}

void nmdsorder(Tnmdsstate &s) {
    if (!s.orderpending)
        return;
    // X0 is still the configuration the last iteration started from, so its
    // distances and their order are that iteration's again.
    const Tpairkey key = pairkey(s);
    std::fill(s.radixcount.begin(), s.radixcount.end(), 0);
    pairdistances(s, key, s.radixcount.data(), false);
    rankdistances(s, key, true, false);
}

Tnmdsresult mds(Tnmdsstate &s, const TarrayDD &carr, int N, int p, bool pcoinit, const Trunhooks &hooks) {
    if (s.N != N || s.p != p || s.dist0.length() != N)
        nmdsallocate(s, N, p);
    s.iterations = 0;
    s.cancelled = false;
    s.coincident = false;
    s.startfailed = false;
    init(s, pcoinit, carr, hooks);
    prep(s, carr);
    for (int it = 1; it <= NMDS_MAXITER && !s.startfailed; ++it) {
        if (!hooks.goon((it - 1) * 100 / NMDS_MAXITER)) {
            s.cancelled = true;
            break;
        }
        s.iterations = it;
        if (nmdsiterate(s) < NMDS_TOLERANCE || s.coincident)
            break;
    }
    nmdsorder(s);
    Tnmdsresult r;
    r.vecx = TarrayE(N + 1);
    r.vecy = TarrayE(N + 1);
    if (p == 3)
        r.vecz = TarrayE(N + 1);
    for (int i = 0; i < N; ++i) {
        r.vecx[i + 1] = s.X[0][i];
        r.vecy[i + 1] = s.X[1][i];
        if (p == 3)
            r.vecz[i + 1] = s.X[2][i];
    }
    return r;
}

double rankstress(Tnmdsstate &s) {
    nmdsorder(s);
    double num = 0.0, den = 0.0;
    for (int o = 1; o <= s.ntbnd; ++o) {
        const int k = s.iperm[o];
        const int a = s.nbdrnk[0][s.nbdwk[0][k]][s.nbdwk[1][k]];
        const double diff = static_cast<double>(a) - o;
        num += diff * diff;
        den += static_cast<double>(o) * o;
    }
    return den > 0.0 ? std::sqrt(num / den) : 0.0;
}
