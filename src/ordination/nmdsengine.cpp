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
// The residuals are written by blocks of 2^11 list positions: a block's
// residuals and target ranges (24 KB) stay in the first-level cache.
constexpr int residualblockbits = 11;
// The order's sort: one partition of the pairs into up to 2^11 buckets by
// the top bits of their keys. A bucket of up to 2^14 pairs (128 KB) is sorted
// where it lies, by up to 14 more bits and straight insertion; a larger one
// is keyed afresh and partitioned again, at most three times.
constexpr int maxtopbits = 11, maxlocalbits = 14, maxrekeys = 3;
constexpr std::size_t localpairs = std::size_t{1} << 14;
// The last step of a key.
constexpr double keylargest = 4294967295.0;
// Up to this many pairs (768 KB of residuals and target ranges, within the
// second-level cache) the residuals are written straight to their places.
constexpr std::size_t straightresiduals = std::size_t{1} << 16;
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

long long nmdsbytes(int N) {
    const long long n = N, T = n * (n - 1) / 2;
    // The count the row limit rests on, kept so that the limit stays where
    // it was: 32 N^2 + 28 T bytes. A run holds about 16 N^2 + 72 T (the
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
    s.rowdist.assign(static_cast<std::size_t>(N), 0.0);
    s.rf.resize(N);
    s.rbdwk = TarrayE(T + 1);
    s.target.assign(static_cast<std::size_t>(T) + 1, Tnmdsstate::Trange{1, 1});
    s.sortwork.assign(static_cast<std::size_t>(T) + 1, Tsortitem{});
    s.keyed.assign(static_cast<std::size_t>(T), 0);
    s.keyed2.assign(static_cast<std::size_t>(T), 0);
    s.radixcount.assign((1 << maxtopbits) + 1, 0);
    s.localcount.assign((1 << maxlocalbits) + 1, 0);
    s.blocknext.assign((static_cast<std::size_t>(T) + (std::size_t{1} << residualblockbits) - 1) >> residualblockbits, 0);
    // Three axes' room whatever p is: the sums are added axes side by side.
    s.sums.assign(3 * static_cast<std::size_t>(N), 0.0);
    s.terms.assign(3 * static_cast<std::size_t>(N), 0.0);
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
            s.target[static_cast<std::size_t>(s.iperm[k])] = {a, b};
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
    const Tnmdsstate::Trange *target = s.target.data();
    const int32_t *iperm = s.iperm.data();
    int32_t *rf = s.rf.data();
    for (int o = 1; o <= s.ntbnd; ++o) {
        const int32_t k = iperm[o];
        const int32_t a = target[k].a, b = target[k].b;
        rf[k] = o < a ? a - o : (o > b ? b - o : 0);
    }
}

namespace {

// The order of the distances is found by a key of each: the step of the
// distance on a linear scale of 2^32 steps from 0 to a bound of every
// distance. Multiplying, truncating and clamping never reverse two values, so
// ordering the keys orders the distances, but for those that share a key,
// which are then compared themselves. Each pair is sorted as its key and its
// two points in 8 bytes.
struct Tpairkey {
    double scale = 0.0;   // steps per unit distance; 0: no key (SPSORT sorts)
    int topbits = 0;      // bits of the first partition
    uint64_t operator()(double v) const { return static_cast<uint64_t>(std::min(v * scale, keylargest)); }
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
    if (!finite || !(diagonal > 0.0) || !std::isfinite(diagonal) || !std::isfinite(std::ldexp(1.0, 32) / diagonal))
        return key;
    key.scale = std::ldexp(1.0, 32) / diagonal;
    // About 512 pairs a bucket on average, up to 2^11 buckets.
    key.topbits = std::clamp(static_cast<int>(std::bit_width(static_cast<uint64_t>(s.ntbnd))) - 9, 1, maxtopbits);
    return key;
}

// The distances of pairs (i, i+1) .. (i, N-1) of X0 into d[0 .. N-2-i]: the
// sum over the axes in axis order of the squared differences, then its root,
// the same operations in the same order as pairdistance.
void rowdistances(const Tnmdsstate &s, int i, double *d) {
    const int len = s.N - 1 - i;
    for (int a = 0; a < s.p; ++a) {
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
}

// The two points of a sorted item: 16 bits each (N <= 65536, since T fits in
// 31 bits).
constexpr uint32_t firstpoint(uint64_t x) { return static_cast<uint32_t>(x >> 16) & 0xffffu; }
constexpr uint32_t secondpoint(uint64_t x) { return static_cast<uint32_t>(x) & 0xffffu; }
constexpr uint64_t itemkey(uint64_t x) { return x >> 32; }

// Each pair's key and points into items[0..T-1] in pair-list order, and the
// counts of the pairs in each bucket of the first partition (the top bits of
// the key), count[1 + bucket].
void pairitems(Tnmdsstate &s, const Tpairkey &key, uint64_t *items, int *count) {
    const int N = s.N;
    double *d = s.rowdist.data();
    const int shift = 32 - key.topbits;
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
        rowdistances(s, i, d);
        const uint64_t first = static_cast<uint64_t>(i) << 16;
        for (int t = 0; t < len; ++t) {
            const uint64_t q = key(d[t]);
            *items++ = q << 32 | first | static_cast<uint64_t>(i + 1 + t);
            ++count[1 + static_cast<int>(q >> shift)];
        }
    }
}

// Sorts the items of one bucket by their distances, in the bucket's place,
// with scratch space of the same size. The distances of X0 are computed again
// where keys are equal (X0 stays in the cache). A bucket that fits the cache
// is spread by the next bits of its key (about one pair a place) and finished
// by straight insertion; a larger one, whose distances crowd into a small
// part of the scale (a far point squeezes all others), is keyed afresh over
// its own range and partitioned again; a comparison sort of the distances
// takes over where neither helps. True when two distances tie (the order is
// then unfinished: SPSORT sorts).
class Tbucketsort {
public:
    explicit Tbucketsort(Tnmdsstate &s) : s_(s), x_{s.X0[0].data(), s.X0[1].data(), s.p > 2 ? s.X0[2].data() : nullptr} {}

    bool sort(uint64_t *v, uint64_t *scratch, std::size_t m, int lowbits, int depth) {
        if (m < 2)
            return false;
        if (m > localpairs) {
            if (depth >= maxrekeys || !rekey(v, m))
                return bydistance(v, m);
            // Partitioned by the top bits of the new key into the scratch
            // space and back.
            std::array<std::size_t, (1 << maxtopbits) + 1> c{};
            for (std::size_t r = 0; r < m; ++r)
                ++c[1 + (itemkey(v[r]) >> (32 - maxtopbits))];
            for (int b = 1; b <= (1 << maxtopbits); ++b)
                c[b] += c[b - 1];
            std::array<std::size_t, (1 << maxtopbits) + 1> start = c;
            for (std::size_t r = 0; r < m; ++r)
                scratch[c[itemkey(v[r]) >> (32 - maxtopbits)]++] = v[r];
            std::copy(scratch, scratch + m, v);
            for (int b = 0; b < (1 << maxtopbits); ++b)
                if (sort(v + start[b], scratch + start[b], start[b + 1] - start[b], 32 - maxtopbits, depth + 1))
                    return true;
            return false;
        }
        const uint64_t *src = v;
        const int bits = std::min({lowbits, maxlocalbits, static_cast<int>(std::bit_width(m))});
        if (m > 16 && bits > 0) {
            const int shift = 32 + lowbits - bits;
            const uint64_t mask = (uint64_t{1} << bits) - 1;
            int *c = s_.localcount.data();
            std::fill(c, c + (1 << bits) + 1, 0);
            for (std::size_t r = 0; r < m; ++r)
                ++c[1 + ((v[r] >> shift) & mask)];
            for (int b = 1; b <= (1 << bits); ++b)
                c[b] += c[b - 1];
            for (std::size_t r = 0; r < m; ++r)
                scratch[c[(v[r] >> shift) & mask]++] = v[r];
            src = scratch;
        }
        if (!insertion(src, v, m))
            return bydistance(v, m);
        for (std::size_t r = 1; r < m; ++r)
            if (itemkey(v[r]) == itemkey(v[r - 1]) && distance(v[r]) == distance(v[r - 1]))
                return true;
        return false;
    }

private:
    double distance(uint64_t x) const {
        const uint32_t i = firstpoint(x), j = secondpoint(x);
        double e = x_[0][i] - x_[0][j];
        double q = e * e;
        for (int a = 1; a < s_.p; ++a) {
            e = x_[a][i] - x_[a][j];
            q += e * e;
        }
        return std::sqrt(q);
    }
    // Straight insertion of src[0..m) into v (src may be v); false, with v
    // holding the items in some order, once the shifts exceed 8 m.
    bool insertion(const uint64_t *src, uint64_t *v, std::size_t m) const {
        std::size_t shifted = 0;
        const std::size_t limit = 8 * m;
        for (std::size_t o = 0; o < m; ++o) {
            const uint64_t x = src[o];
            std::size_t j = o;
            // Items of different keys compare as whole items.
            while (j > 0 && (itemkey(v[j - 1]) != itemkey(x) ? v[j - 1] > x : distance(x) < distance(v[j - 1]))) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = x;
            shifted += o - j;
            if (shifted > limit) {
                if (src != v)
                    std::copy(src + o + 1, src + m, v + o + 1);
                return false;
            }
        }
        return true;
    }
    // A new key over the bucket's own range of distances [lo, hi]; false when
    // they span no range a key can divide.
    bool rekey(uint64_t *v, std::size_t m) const {
        double lo = distance(v[0]), hi = lo;
        for (std::size_t r = 1; r < m; ++r) {
            const double d = distance(v[r]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        const double scale = std::ldexp(1.0, 32) / (hi - lo);
        if (!(hi > lo) || !std::isfinite(scale))
            return false;
        for (std::size_t r = 0; r < m; ++r) {
            const auto q = static_cast<uint64_t>(std::min((distance(v[r]) - lo) * scale, keylargest));
            v[r] = q << 32 | (v[r] & 0xffffffffu);
        }
        return true;
    }
    // The distances themselves sorted; true when two tie.
    bool bydistance(uint64_t *v, std::size_t m) const {
        Tsortitem *w = s_.sortwork.data();
        for (std::size_t r = 0; r < m; ++r)
            w[r] = {distance(v[r]), static_cast<int32_t>(v[r] & 0xffffffffu)};
        std::sort(w, w + m, [](const Tsortitem &x, const Tsortitem &y) { return x.v < y.v; });
        bool ties = false;
        for (std::size_t r = 0; r < m; ++r) {
            v[r] = static_cast<uint32_t>(w[r].i);
            ties = ties || (r > 0 && w[r].v == w[r - 1].v);
        }
        return ties;
    }

    Tnmdsstate &s_;
    std::array<const double *, 3> x_;
};

// The order of X0's distances into iperm, as SPSORT with KFLAG 1 gives it
// (see nmdsiterate), and the residuals of that order (fcal's).
void rankdistances(Tnmdsstate &s) {
    const int T = s.ntbnd;
    if (T < 1)
        return;
    const auto uT = static_cast<std::size_t>(T);
    const Tpairkey key = pairkey(s);
    bool ties = false;
    if (key.scale > 0.0) {
        // One partition by the top bits of the key from the pair list into
        // the buckets, each bucket sorted within the cache.
        uint64_t *a = s.keyed.data(), *b = s.keyed2.data();
        int *c = s.radixcount.data();
        const int places = 1 << key.topbits;
        std::fill(c, c + places + 1, 0);
        pairitems(s, key, a, c);
        for (int m = 1; m <= places; ++m)
            c[m] += c[m - 1];
        const int shift = 64 - key.topbits;
        for (std::size_t o = 0; o < uT; ++o)
            b[c[a[o] >> shift]++] = a[o];
        Tbucketsort bucketsort(s);
        for (int m = 0; m < places && !ties; ++m) {
            const std::size_t lo = m == 0 ? 0 : static_cast<std::size_t>(c[m - 1]);
            ties = bucketsort.sort(b + lo, a + lo, static_cast<std::size_t>(c[m]) - lo, 32 - key.topbits, 0);
        }
        if (!ties) {
            const Tnmdsstate::Trange *target = s.target.data();
            // a - o below the range, b - o above it, 0 inside: as one sum
            // without branches, since whether a pair hits its range is a
            // coin toss.
            const bool singleranks = s.singleranks;
            auto residual = [target, singleranks](int32_t k, int32_t rank) {
                const int32_t lo = target[k].a, hi = singleranks ? lo : target[k].b;
                return std::max(lo - rank, 0) + std::min(hi - rank, 0);
            };
            // The residual of each pair goes to its place in the pair list,
            // which the rank order visits at random. Written there straight,
            // each costs a cache line of its own once the list outgrows the
            // cache; so then the (pair, rank) of each rank first go to the
            // block of 2048 list positions the pair falls in (every block's
            // count is known: the pairs are a permutation), into the buffer
            // the sort left free, and each block writes its residuals within
            // a few kilobytes.
            const bool straight = uT <= straightresiduals;
            uint64_t *slots = a;
            int32_t *iperm = s.iperm.data(), *rf = s.rf.data();
            int32_t *next = s.blocknext.data();
            for (std::size_t m = 0; m < s.blocknext.size(); ++m)
                next[m] = static_cast<int32_t>(m << residualblockbits);
            const uint64_t twon = 2 * static_cast<uint64_t>(s.N);
            for (std::size_t o = 0; o < uT; ++o) {
                const uint64_t i = firstpoint(b[o]), j = secondpoint(b[o]);
                const auto k = static_cast<uint32_t>(i * (twon - i - 1) / 2 + (j - i));
                const auto rank = static_cast<uint32_t>(o + 1);
                iperm[rank] = static_cast<int32_t>(k);
                if (straight)
                    rf[k] = residual(static_cast<int32_t>(k), static_cast<int32_t>(rank));
                else
                    slots[next[(k - 1) >> residualblockbits]++] = uint64_t{k} << 32 | rank;
            }
            if (!straight)
                for (std::size_t o = 0; o < uT; ++o) {
                    const auto k = static_cast<int32_t>(slots[o] >> 32);
                    rf[k] = residual(k, static_cast<int32_t>(slots[o] & 0xffffffffu));
                }
        }
    }
    if (key.scale == 0.0 || ties) {
        double *d = s.rbdwk.data() + 1;
        for (int i = 0; i < s.N - 1; ++i) {
            rowdistances(s, i, d);
            d += s.N - 1 - i;
        }
        int ier = 0;
        SPSORT(s.rbdwk, T, s.iperm, 1, ier, 1, s.sortwork);
        fcal(s);
    }
}

// The move of every point from X0 into X; returns Q.
double move(Tnmdsstate &s) {
    const int N = s.N, p = s.p;
    const auto uN = static_cast<std::size_t>(N);
    const float n = static_cast<float>(N);
    const double factor = 1.0 / static_cast<double>(n * n * n);
    std::fill(s.sums.begin(), s.sums.end(), 0.0);
    const int32_t *rf = s.rf.data() + 1;
    double *dist = s.rowdist.data();
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
        rowdistances(s, i, dist);
        for (int k = 0; k < p; ++k) {
            const double *x = s.X0[k].data() + i + 1;
            const double xi = x[-1];
            double *sum = s.sums.data() + k * uN + i + 1;
            double *term = s.terms.data() + k * uN;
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
        // Point i's sum in ascending j: the terms of j < i came in with the
        // rows before, those of j > i follow. One term after the other, so
        // the axes go side by side to overlap their additions.
        const auto ui = static_cast<std::size_t>(i);
        const double *t0 = s.terms.data(), *t1 = t0 + uN, *t2 = t1 + uN;
        double s0 = s.sums[ui], s1 = s.sums[uN + ui];
        if (p == 2) {
            for (int t = 0; t < len; ++t) {
                s0 += t0[t];
                s1 += t1[t];
            }
        } else {
            double s2 = s.sums[2 * uN + ui];
            for (int t = 0; t < len; ++t) {
                s0 += t0[t];
                s1 += t1[t];
                s2 += t2[t];
            }
            s.sums[2 * uN + ui] = s2;
        }
        s.sums[ui] = s0;
        s.sums[uN + ui] = s1;
        rf += len;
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

double pairdistance(const Tnmdsstate &s, int i, int j) {
    double e = s.X0[0][i] - s.X0[0][j];
    double q = e * e;
    for (int a = 1; a < s.p; ++a) {
        e = s.X0[a][i] - s.X0[a][j];
        q += e * e;
    }
    return std::sqrt(q);
}

double nmdsiterate(Tnmdsstate &s) {
    const int N = s.N, p = s.p;
    if (!renorm(s.X, N - 1, p - 1)) {
        s.coincident = true;
        return 0.0;
    }
    for (int k = 0; k < p; ++k)
        for (int i = 0; i < N; ++i)
            s.X0[k][i] = s.X[k][i];
    rankdistances(s);
    return std::sqrt(move(s)) / N;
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

double rankstress(const Tnmdsstate &s) {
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
