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
    s.target.assign(static_cast<std::size_t>(T) + 1, Tnmdsstate::Trange{1, 1});
    s.sortwork.assign(static_cast<std::size_t>(T) + 1, Tsortitem{});
    s.sortwork2.assign(static_cast<std::size_t>(T) + 1, Tsortitem{});
    s.radixcount.assign(2 * ((1 << 11) + 1), 0);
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

// The distances of the pairs of X0 in pair-list order into dist1 and rbdwk;
// per pair the same sum over the axes in the same order as the full matrix.
// Returns the smallest and the largest (a NaN may go unseen).
std::pair<double, double> pairdistances(Tnmdsstate &s) {
    double smallest = HUGE_VAL, largest = 0.0;
    const int N = s.N, p = s.p;
    double *d = s.dist1.data() + 1;
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
        for (int k = 0; k < p; ++k) {
            const double *x = s.X0[k].data() + i + 1;
            const double xi = x[-1];
            if (k == 0)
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
        for (int t = 0; t < len; ++t) {
            d[t] = std::sqrt(d[t]);
            smallest = std::min(smallest, d[t]);
            largest = std::max(largest, d[t]);
        }
        d += len;
    }
    std::copy(s.dist1.data() + 1, s.dist1.data() + 1 + s.ntbnd, s.rbdwk.data() + 1);
    return {smallest, largest};
}

// The keys of the order: (bits(v) - low) >> shift, 22 bits or fewer (a
// non-negative double orders as its bit pattern).
struct Tbucketkey {
    uint64_t low;
    int shift;
    uint32_t operator()(double v) const { return static_cast<uint32_t>((std::bit_cast<uint64_t>(v) - low) >> shift); }
};
constexpr int bucketbits = 11, buckets = 1 << bucketbits;

// Sorts a[0..T-1] by key, least significant 11 bits first (a stable pass
// each), from the counts of both digits that the caller made (count[0..2048]
// and count[2049..4097], each shifted up by one); returns the buffer (a or b)
// that holds the result.
Tsortitem *bucketsort(Tsortitem *a, Tsortitem *b, std::size_t T, Tbucketkey key, int *count) {
    for (int p = 0; p < 2; ++p) {
        int *c = count + p * (buckets + 1);
        if (static_cast<std::size_t>(*std::max_element(c + 1, c + buckets + 1)) == T)
            continue; // these bits are the same in every key
        for (int d = 1; d <= buckets; ++d)
            c[d] += c[d - 1];
        for (std::size_t k = 0; k < T; ++k) {
            const uint32_t q = key(a[k].v);
            b[c[p == 0 ? q & (buckets - 1) : q >> bucketbits]++] = a[k];
        }
        std::swap(a, b);
    }
    return a;
}

// Straight insertion of a[0..T-1]; false (the items still a permutation of
// what they were) once more than limit items have been shifted.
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

// The order of the distances rbdwk[1..T] (smallest and largest as given)
// into iperm, as SPSORT with KFLAG 1 gives it (see nmdsiterate), and the
// residuals of that order (fcal's, reading the target ranges that travel with
// the pairs).
void rankdistances(Tnmdsstate &s, double smallest, double largest) {
    const int T = s.ntbnd;
    if (T < 1)
        return;
    const auto uT = static_cast<std::size_t>(T);
    Tsortitem *a = s.sortwork.data() + 1, *b = s.sortwork2.data() + 1;
    const double *d = s.rbdwk.data();
    const Tnmdsstate::Trange *target = s.target.data();
    bool ordinary = smallest >= 0.0;
    bool ties = false;
    if (ordinary) {
        const uint64_t low = std::bit_cast<uint64_t>(smallest);
        const int width = static_cast<int>(std::bit_width(std::bit_cast<uint64_t>(largest) - low));
        const Tbucketkey key{low, std::max(0, width - 2 * bucketbits)};
        s.radixcount.assign(2 * (buckets + 1), 0);
        int *c0 = s.radixcount.data(), *c1 = c0 + buckets + 1;
        for (std::size_t k = 1; k <= uT; ++k) {
            const double v = d[k];
            ordinary = ordinary && v >= 0.0; // false for a NaN too
            a[k - 1] = {v, static_cast<int32_t>(k), target[k].a};
            // (A NaN's key would fall outside the counts; it is never sorted.)
            const uint32_t q = std::min(key(v), (uint32_t{1} << 2 * bucketbits) - 1);
            ++c0[(q & (buckets - 1)) + 1];
            ++c1[(q >> bucketbits) + 1];
        }
        if (ordinary) {
            a = bucketsort(a, b, uT, key, c0);
            if (!insertionsort(a, uT, 8 * uT))
                std::sort(a, a + uT, [](const Tsortitem &x, const Tsortitem &y) { return x.v < y.v; });
            // a - o below the range, b - o above it, 0 inside: as one sum
            // without branches, since whether a pair hits its range is a coin
            // toss. Undone below if two distances tie.
            int32_t *iperm = s.iperm.data();
            int32_t *rf = s.rf.data();
            for (std::size_t o = 0; o < uT; ++o) {
                const int32_t k = a[o].i, lo = a[o].a, rank = static_cast<int32_t>(o + 1);
                iperm[rank] = k;
                const int32_t hi = s.singleranks ? lo : target[k].b;
                rf[k] = std::max(lo - rank, 0) + std::min(hi - rank, 0);
                ties = ties || (o > 0 && a[o].v == a[o - 1].v);
            }
        }
    }
    if (!ordinary || ties) {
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
    const double *dist = s.dist1.data() + 1;
    for (int i = 0; i < N - 1; ++i) {
        const int len = N - 1 - i;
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
        dist += len;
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
    const auto [smallest, largest] = pairdistances(s);
    rankdistances(s, smallest, largest);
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
