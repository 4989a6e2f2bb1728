#include "ordination/pls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numlib/linefit.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"

namespace {

// R[i][j] = sum_k X[perm[k]][i] Y[k][j] / (M - 1) with X block 1, Y block 2.
TarrayDD crosscov(const TarrayDD &a, const TarrayI &perm, int M, int p1, int p2) {
    TarrayDD r(p1 + 1, p2 + 1);
    for (int k = 1; k <= M; ++k) {
        const int src = perm[k];
        for (int i = 1; i <= p1; ++i) {
            const double x = a[src][i];
            for (int j = 1; j <= p2; ++j)
                r[i][j] += x * a[k][p1 + j];
        }
    }
    for (int i = 1; i <= p1; ++i)
        for (int j = 1; j <= p2; ++j)
            r[i][j] /= M - 1;
    return r;
}

// The exponent of the largest magnitude in columns from..to of rows 1..M.
int blockexponent(const TarrayDD &a, int M, int from, int to) {
    double big = 0.0;
    for (int i = 1; i <= M; ++i)
        for (int j = from; j <= to; ++j)
            big = std::max(big, std::fabs(a[i][j]));
    return powerscaleexponent(&big, 1);
}

} // namespace

double Tplsresult::score(int block, int i, int a) const {
    double s = 0.0;
    if (block == 1)
        for (int j = 1; j <= p1; ++j)
            s += arr[i][j] * F1[j][a];
    else
        for (int k = 1; k <= p2; ++k)
            s += arr[i][p1 + k] * F2[k][a];
    return s;
}

bool plscheck(const Tmyarray &data, int p1) {
    const int N = data.numcolumns, M = data.numrows, p2 = N - p1;
    if (N < 4 || M < 4 || p1 < 2 || p2 < 2) {
        dialogs().error(PLS_MSG_SIZE);
        return false;
    }
    return true;
}

Tplsresult plscompute(const Tmyarray &data, const Tplsoptions &options, const Trunhooks &hooks) {
    Tplsresult r;
    const int M = data.numrows, N = data.numcolumns, p1 = options.p1, p2 = N - p1;
    r.M = M;
    r.N = N;
    r.p1 = p1;
    r.p2 = p2;
    r.pmin = std::min(p1, p2);
    r.arr = TarrayDD(M + 1, N + 1);
    for (int j = 1; j <= N; ++j) {
        bool any = false;
        for (int i = 1; i <= M; ++i) {
            r.arr[i][j] = data.arr[i][j];
            any = any || r.arr[i][j] != MISSING;
        }
        if (!any) {
            const std::size_t c = static_cast<std::size_t>(j - 1);
            dialogs().error("No values for variable " + (c < data.colnames.size() ? data.colnames[c] : std::string()));
            return r;
        }
    }
    fillmissingmeans(r.arr);

    // Constancy is read off the values, not off a standard deviation that
    // rounding of the mean can leave slightly above 0 (ten cells of 0.1).
    std::vector<bool> constant(static_cast<std::size_t>(N) + 1, true);
    for (int j = 1; j <= N; ++j)
        for (int i = 2; i <= M && constant[static_cast<std::size_t>(j)]; ++i)
            constant[static_cast<std::size_t>(j)] = r.arr[i][j] == r.arr[1][j];
    auto constantblock = [&](int from, int to) {
        for (int j = from; j <= to; ++j)
            if (!constant[static_cast<std::size_t>(j)])
                return false;
        return true;
    };

    // Each block is divided by the power of two of its largest magnitude:
    // the cross-products of huge or tiny values then neither overflow nor
    // underflow, and the loadings, shares and p values are those of the
    // blocks in any units. What carries units is multiplied back at the end.
    const int e1 = blockexponent(r.arr, M, 1, p1), e2 = blockexponent(r.arr, M, p1 + 1, N);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            r.arr[i][j] = std::ldexp(r.arr[i][j], j <= p1 ? -e1 : -e2);

    r.s = TarrayE(N + 1);
    for (int j = 1; j <= N; ++j) {
        double mean = 0.0;
        for (int i = 1; i <= M; ++i)
            mean += r.arr[i][j];
        mean /= M;
        double ss = 0.0;
        for (int i = 1; i <= M; ++i) {
            r.arr[i][j] -= mean;
            ss += r.arr[i][j] * r.arr[i][j];
        }
        r.s[j] = constant[static_cast<std::size_t>(j)] ? 0.0 : std::sqrt(ss / (M - 1));
        if (constant[static_cast<std::size_t>(j)])
            for (int i = 1; i <= M; ++i)
                r.arr[i][j] = 0.0;
    }
    // A block without variance has no covariance with the other: no axes.
    if (!options.correlation && (constantblock(1, p1) || constantblock(p1 + 1, N))) {
        dialogs().error(constantblock(1, p1) ? PLS_MSG_ZEROBLOCK1 : PLS_MSG_ZEROBLOCK2);
        return r;
    }
    if (options.correlation)
        for (int j = 1; j <= N; ++j) {
            if (r.s[j] == 0.0) {
                dialogs().error(PLS_MSG_ZEROVAR);
                return r;
            }
            for (int i = 1; i <= M; ++i)
                r.arr[i][j] /= r.s[j];
        }

    TarrayI perm(M + 1);
    for (int k = 1; k <= M; ++k)
        perm[k] = k;
    TarrayDD R12 = crosscov(r.arr, perm, M, p1, p2);
    Tthinsvd svd;
    int err = 0;
    thinsvd(R12, p1, p2, svd, err);
    if (err) {
        dialogs().error(PLS_MSG_SVDFAILED);
        r.status = Tplsstatus::svdfailed;
        return r;
    }
    // The largest squared cross-covariance the blocks' spreads allow: every
    // variable of one block a copy of every variable of the other.
    double maxsq = 0.0;
    if (options.correlation)
        maxsq = static_cast<double>(p1) * p2;
    else
        for (int i = 1; i <= p1; ++i)
            for (int j = 1; j <= p2; ++j)
                maxsq += (r.s[i] * r.s[p1 + j]) * (r.s[i] * r.s[p1 + j]);
    // Blocks whose cross-covariance is nothing but rounding against what
    // their spreads allow have no shares of it to show (0/0).
    double total = 0.0;
    for (int a = 1; a <= r.pmin; ++a)
        total += svd.w[a] * svd.w[a];
    if (!(total > 1e-24 * maxsq)) {
        dialogs().error(PLS_MSG_NOCOVARIANCE);
        return r;
    }
    const int k = r.pmin;
    r.D = TarrayE(k + 1);
    r.F1 = TarrayDD(p1 + 1, k + 1);
    r.F2 = TarrayDD(p2 + 1, k + 1);
    r.S = 0.0;
    for (int a = 1; a <= k; ++a) {
        r.D[a] = svd.w[a];
        r.S += r.D[a] * r.D[a];
        for (int i = 1; i <= p1; ++i)
            r.F1[i][a] = svd.u[i][a];
        for (int j = 1; j <= p2; ++j)
            r.F2[j][a] = svd.v[j][a];
    }
    r.percent = TarrayE(k + 1);
    for (int a = 1; a <= k; ++a)
        r.percent[a] = 100.0 * r.D[a] * r.D[a] / r.S;
    r.sqcovar = 100.0 * r.S / maxsq;

    const int P = options.permutations;
    if (P > 0) {
        // The analysis above is final; the test works on its own copies.
        TarrayE count(k + 1);
        Tpacer pacer(hooks);
        for (int round = 1; round <= P; ++round) {
            for (int m = M; m >= 2; --m) {
                const int j = hooks.draw(m) + 1;
                std::swap(perm[j], perm[m]);
            }
            TarrayDD Rp = crosscov(r.arr, perm, M, p1, p2);
            Tthinsvd ps;
            int perr = 0;
            thinsvd(Rp, p1, p2, ps, perr);
            // p values without this round would not be those of the test.
            if (perr) {
                dialogs().error(PLS_MSG_SVDFAILED);
                r.status = Tplsstatus::svdfailed;
                return r;
            }
            double T = 0.0;
            for (int a = 1; a <= k; ++a)
                T += ps.w[a] * ps.w[a];
            for (int a = 1; a <= k; ++a) {
                const double observed = r.D[a] * r.D[a] / r.S;
                if (asextreme(ps.w[a] * ps.w[a] / T, observed))
                    count[a] += 1;
            }
            if (!pacer.goon([round, P] { return static_cast<int>(100.0 * round / P); })) {
                r.status = Tplsstatus::cancelled;
                return r;
            }
        }
        r.p = TarrayE(k + 1);
        for (int a = 1; a <= k; ++a)
            r.p[a] = (count[a] + 1.0) / (P + 1.0);
        r.tested = true;
        r.permutations = P;
    }
    // Back to the data's units: the SDs and, under Variance-covariance,
    // the centred data and the covariances (beyond a double's range they
    // become infinite or not a number, shown as not available).
    for (int j = 1; j <= N; ++j)
        r.s[j] = powerunscale(r.s[j], j <= p1 ? e1 : e2);
    if (!options.correlation) {
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= N; ++j)
                r.arr[i][j] = powerunscale(r.arr[i][j], j <= p1 ? e1 : e2);
        for (int a = 1; a <= k; ++a)
            r.D[a] = powerunscale(r.D[a], e1 + e2);
        r.S = powerunscale(r.S, 2 * (e1 + e2));
    }
    r.status = Tplsstatus::ok;
    return r;
}
