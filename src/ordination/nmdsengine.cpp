#include "ordination/nmdsengine.h"

#include <cmath>
#include <cstdlib>

#include "numlib/distanceindex.h"
#include "numlib/eigen.h"
#include "platform/dialogs.h"

void SPSORT(TarrayE &X, int N, TarrayI &IPERM, int KFLAG, int &IER, int startindex) {
    // x[1..N] and iperm[1..N] as in the published routine; the labels of the
    // published text name the jumps.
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
    if (KFLAG <= -1)
        for (int i = 1; i <= NN; ++i)
            x[i] = -x[i];

    // The published 21 stacked segments hold 2^21 values; deeper for more.
    int IL[64], IU[64];
    int M = 1, I = 1, J = NN, K = 0, L = 0, IJ = 0, LM = 0, LMT = 0;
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
    LM = iperm[IJ];
    if (x[iperm[I]] > x[LM]) {
        iperm[IJ] = iperm[I];
        iperm[I] = LM;
        LM = iperm[IJ];
    }
    L = J;
    if (x[iperm[J]] < x[LM]) {
        iperm[IJ] = iperm[J];
        iperm[J] = LM;
        LM = iperm[IJ];
        if (x[iperm[I]] > x[LM]) {
            iperm[IJ] = iperm[I];
            iperm[I] = LM;
            LM = iperm[IJ];
        }
    }
    goto L60;
L50:
    LMT = iperm[L];
    iperm[L] = iperm[K];
    iperm[K] = LMT;
L60:
    L = L - 1;
    if (x[iperm[L]] > x[LM])
        goto L60;
L70:
    K = K + 1;
    if (x[iperm[K]] < x[LM])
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
    LM = iperm[I + 1];
    if (x[iperm[I]] <= x[LM])
        goto L100;
    K = I;
L110:
    iperm[K + 1] = iperm[K];
    K = K - 1;
    if (x[LM] < x[iperm[K]])
        goto L110;
    iperm[K + 1] = LM;
    goto L100;

L120:
    if (KFLAG <= -1)
        for (int i = 1; i <= NN; ++i)
            x[i] = -x[i];
    if (KK == 2) {
        // Rearrange x cycle by cycle; a negative iperm marks a value in place.
        for (int ISTRT = 1; ISTRT <= NN; ++ISTRT) {
            if (iperm[ISTRT] >= 0) {
                int INDX = ISTRT;
                int INDX0 = INDX;
                const double TEMP = x[ISTRT];
                while (iperm[INDX] > 0) {
                    x[INDX] = x[iperm[INDX]];
                    INDX0 = INDX;
                    iperm[INDX] = -iperm[INDX];
                    INDX = std::abs(iperm[INDX]);
                }
                x[INDX0] = TEMP;
            }
        }
        for (int i = 1; i <= NN; ++i)
            iperm[i] = -iperm[i];
    }
}

long long nmdsbytes(int N) {
    const long long n = N, T = n * (n - 1) / 2;
    // dist0, dist1, rf as doubles, the two range matrices as integers, and
    // the pair arrays.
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
    s.X = TarrayDD(p, N);
    s.X0 = TarrayDD(p, N);
    s.dist0 = TarrayDD(N, N);
    s.dist1 = TarrayDD(N, N);
    s.rf = TarrayDD(N, N);
    s.rbdwk = TarrayE(T + 1);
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

void renorm(TarrayDD &rval, int notus1, int nd1) {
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
    double s = std::sqrt(ss);
    if (s == 0.0) {
        dialogs().error("All points coincide");
        s = 1.0;
    }
    for (int k = 0; k <= nd1; ++k) {
        double *x = rval[k].data();
        for (int i = 0; i < n; ++i)
            x[i] /= s;
    }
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
    distcal1(s.N - 1, carr, s.dist0, s.dist1, 0);
    pairvalues(s, s.dist0);
    if (T < 1)
        return;
    int ier = 0;
    SPSORT(s.rbdwk, T, s.iperm, 2, ier, 1);
    for (int m = 0; m < 2; ++m)
        for (int k = 1; k <= T; ++k)
            s.nbdsrt[m][k] = s.nbdwk[m][s.iperm[k]];
    // Maximal blocks of exactly equal sorted values share their positions.
    int a = 1;
    while (a <= T) {
        int b = a;
        while (b < T && s.rbdwk[b + 1] == s.rbdwk[a])
            ++b;
        for (int k = a; k <= b; ++k) {
            const int i = s.nbdsrt[0][k], j = s.nbdsrt[1][k];
            s.nbdrnk[0][i][j] = a;
            s.nbdrnk[1][i][j] = b;
        }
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
    for (int k = 1; k <= p; ++k) {
        const double lambda = k <= N && d[k] > 0.0 ? d[k] : 0.0;
        const double root = std::sqrt(lambda);
        for (int i = 1; i <= N; ++i)
            s.X[k - 1][i - 1] = k <= N ? V[i][k] * root : 0.0;
    }
}

void fcal(Tnmdsstate &s) {
    for (int o = 1; o <= s.ntbnd; ++o) {
        const int k = s.iperm[o];
        const int i = s.nbdwk[0][k], j = s.nbdwk[1][k];
        const int a = s.nbdrnk[0][i][j], b = s.nbdrnk[1][i][j];
        const double r = o < a ? a - o : (o > b ? b - o : 0);
        s.rf[i][j] = r;
        s.rf[j][i] = r;
    }
}

double nmdsiterate(Tnmdsstate &s) {
    const int N = s.N, p = s.p, T = s.ntbnd;
    renorm(s.X, N - 1, p - 1);
    for (int k = 0; k < p; ++k)
        for (int i = 0; i < N; ++i)
            s.X0[k][i] = s.X[k][i];
    distcal(s.X, s.dist0, s.dist1, 1, N - 1, p - 1);
    pairvalues(s, s.dist1);
    int ier = 0;
    if (T >= 1)
        SPSORT(s.rbdwk, T, s.iperm, 1, ier, 1);
    fcal(s);

    const float n = static_cast<float>(N);
    const double factor = 1.0 / static_cast<double>(n * n * n);
    double Q = 0.0;
    for (int i = 0; i < N; ++i) {
        const double *rfi = s.rf[i].data();
        const double *di = s.dist1[i].data();
        for (int k = 0; k < p; ++k) {
            const double *x0 = s.X0[k].data();
            double sum = 0.0;
            for (int j = 0; j < N; ++j)
                if (j != i && di[j] != 0.0)
                    sum += rfi[j] * (x0[j] - x0[i]) / di[j];
            const double delta = -factor * sum;
            s.X[k][i] = x0[i] + delta;
            Q += delta * delta;
        }
    }
    return std::sqrt(Q) / N;
}

Tnmdsresult mds(Tnmdsstate &s, const TarrayDD &carr, int N, int p, bool pcoinit, const Trunhooks &hooks) {
    if (s.N != N || s.p != p || s.dist0.length() != N)
        nmdsallocate(s, N, p);
    s.iterations = 0;
    s.cancelled = false;
    init(s, pcoinit, carr, hooks);
    prep(s, carr);
    for (int it = 1; it <= NMDS_MAXITER; ++it) {
        if (!hooks.goon((it - 1) * 100 / NMDS_MAXITER)) {
            s.cancelled = true;
            break;
        }
        s.iterations = it;
        if (nmdsiterate(s) < NMDS_TOLERANCE)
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
