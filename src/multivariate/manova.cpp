#include "multivariate/manova.h"

#include <algorithm>
#include <cmath>

#include "multivariate/mvtests.h"
#include "numlib/eigen.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

const char *const kSingularW = "MANOVA failed, singular within-groups covar matrix";
const char *const kNotConverged = "MANOVA failed, the eigenanalysis did not converge";

// The upper tail of F(df1, df2) at F > 0 the way the window reads it; a
// value above 1 from the continued fraction's rounding is folded back.
double ftail(double F, double df1, double df2) {
    double p = incompletebeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * F));
    if (p > 1)
        p = 2 - p;
    return p;
}

// Whether W is numerically singular: W scaled to unit diagonal has an
// eigenvalue at most 1e-10 of its largest, or a diagonal element is not
// positive (a variable constant within every group). Inverting such a W
// would give W^-1/2 from 1/sqrt of rounding noise and a Lambda near 0.
// An eigen-analysis that does not converge counts as singular: its
// eigenvalues say nothing about W.
bool singularW(const TarrayDD &W, int n) {
    TarrayE s(n + 1);
    for (int i = 1; i <= n; ++i) {
        if (!(W[i][i] > 0))
            return true;
        s[i] = 1 / std::sqrt(W[i][i]);
    }
    TarrayDD R(n + 1, n + 1), v(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            R[i][j] = W[i][j] * s[i] * s[j];
    TarrayE e(n + 1);
    int nrot = 0;
    if (!jacobieigen(R, n, e, v, nrot))
        return true;
    double lo = e[1], hi = e[1];
    for (int i = 2; i <= n; ++i) {
        lo = std::min(lo, e[i]);
        hi = std::max(hi, e[i]);
    }
    return !(lo > 1e-10 * hi);
}

} // namespace

bool manovaprepare(const Tmyarray &a, Tmanovadata &d) {
    const int m = a.numrows, n = a.numcolumns, k = a.numgroups1;
    if (m < 4 || n < 2) {
        dialogs().error("Must have at least 4 rows and 2 columns");
        return false;
    }
    if (n >= m) {
        dialogs().error("Need more cases than variables");
        return false;
    }
    if (k < 2) {
        dialogs().error("Must have at least two groups");
        return false;
    }
    if (!nounknowngroups(a) || !nomissingvalues(a))
        return false;
    // Lambda, the traces and the pairs' D^2 are scale-free: the sums of
    // products are formed on the data divided by a power of two near their
    // largest magnitude, so huge and tiny values neither overflow nor vanish.
    TarrayDD x = a.arr;
    Tmanovadata r;
    r.scale = powerscaleexponent(x);
    powerscaleby(x, r.scale);
    r.m = m;
    r.n = n;
    r.k = k;
    groupmeans(x, m, n, a.group1nums, k, r.Gmeans, r.sizes);
    TarrayDD W(n + 1, n + 1);
    for (int g = 1; g <= k; ++g) {
        if (r.sizes[g] < 2) {
            dialogs().error("Each group must have more than one row");
            return false;
        }
        addgroupsscp(x, m, n, a.group1nums, g, r.Gmeans, W);
    }
    // The total matrix about the grand mean: all rows as one group.
    TarrayI one(m + 1, 1);
    TarrayDD grand;
    TarrayI all;
    groupmeans(x, m, n, one, 1, grand, all);
    TarrayDD T(n + 1, n + 1);
    addgroupsscp(x, m, n, one, 1, grand, T);
    if (singularW(W, n)) {
        dialogs().error(kSingularW);
        return false;
    }

    // W^-1/2 = V diag(1/sqrt(d)) V'.
    TarrayDD Wc = W, V(n + 1, n + 1);
    TarrayE e(n + 1);
    int nrot = 0;
    if (!jacobieigen(Wc, n, e, V, nrot)) {
        dialogs().error(kNotConverged);
        return false;
    }
    sorteigen(e, V, n);
    const TarrayDD Wh = inversesqrt(V, e, n);
    // M = W^-1/2 B W^-1/2, symmetrised.
    TarrayDD B(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            B[i][j] = T[i][j] - W[i][j];
    TarrayDD M = matrixproduct(matrixproduct(Wh, B, n, n, n), Wh, n, n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            M[i][j] = M[j][i] = (M[i][j] + M[j][i]) / 2;
    r.eval = TarrayE(n + 1);
    r.evec = TarrayDD(n + 1, n + 1);
    if (!jacobieigen(M, n, r.eval, r.evec, nrot)) {
        dialogs().error(kNotConverged);
        return false;
    }
    sorteigen(r.eval, r.evec, n);
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        r.eval[i] = std::max(r.eval[i], 0.0);
        sum += r.eval[i];
    }
    if (sum == 0)
        dialogs().error("MANOVA failed");

    // The pooled covariance and its inverse, inverted as the correlation
    // matrix D^-1 C D^-1 (D the standard deviations) and scaled back: the
    // pivots then do not depend on the variables' units, so variables of very
    // different spread are not taken for a singular matrix.
    TarrayE sd(n + 1);
    for (int i = 1; i <= n; ++i)
        sd[i] = std::sqrt(W[i][i] / (m - k));
    r.covWbak = TarrayDD(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            r.covWbak[i][j] = W[i][j] / (m - k) / sd[i] / sd[j];
    TarrayDD rhs(n + 1, 2);
    int err = 0;
    gaussjordan(r.covWbak, n, rhs, 1, err);
    if (err != 0) {
        dialogs().error(kSingularW);
        return false;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            r.covWbak[i][j] = r.covWbak[i][j] / sd[i] / sd[j];
    r.inverted = true;
    d = std::move(r);
    return true;
}

double hotelling_p(int N1, int N2, int p, double D2) {
    const double df2 = N1 + N2 - p - 1;
    const double F = static_cast<double>(N1) * N2 * df2 * D2 / (static_cast<double>(N1 + N2) * (N1 + N2 - 2) * p);
    return incompletebeta(df2 / 2, p / 2.0, df2 / (df2 + p * F));
}

std::vector<std::vector<bool>> sequentialbonferroni(const TarrayDD &p, int k) {
    std::vector<std::vector<bool>> flag(static_cast<std::size_t>(k + 1), std::vector<bool>(static_cast<std::size_t>(k + 1)));
    const int N = k * (k - 1) / 2;
    for (int l = 0; l < N; ++l) {
        double best = 2147483647.0;
        int bi = 0, bj = 0;
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j < i; ++j)
                if (!flag[i][j] && p[i][j] < best) {
                    best = p[i][j];
                    bi = i;
                    bj = j;
                }
        if (bi == 0 || !(best < 0.05 / (N - l)))
            break;
        flag[bi][bj] = flag[bj][bi] = true;
    }
    return flag;
}

Tmanovatests manovatests(const Tmanovadata &d, int c) {
    Tmanovatests t;
    const int n = d.n, m = d.m, k = d.k;
    const double p = n - c;
    t.p = n - c;

    // Wilks' lambda and Rao's F.
    t.wilks = 1;
    for (int i = 1; i <= n; ++i)
        t.wilks *= 1 / (1 + d.eval[i]);
    {
        const double q = k - 1;
        const double tt = p * p + q * q - 5;
        const double s = tt > 0 ? std::sqrt((p * p * q * q - 4) / tt) : 1;
        t.raodf1 = p * q;
        t.raodf2 = s * (m - k - (p - k + 2) / 2) - (p * q - 2) / 2;
        const double ls = std::pow(t.wilks, 1 / s);
        t.raoF = (1 - ls) / ls * t.raodf2 / t.raodf1;
        if (t.raodf2 < 1)
            dialogs().error("Too many variables compared with cases");
        t.raovalid = t.raoF > 0;
        t.pW = t.raovalid ? ftail(t.raoF, t.raodf1, t.raodf2) : MISSING;
    }

    // Pillai's trace.
    t.pillai = 0;
    for (int i = 1; i <= n; ++i)
        t.pillai += d.eval[i] / (1 + d.eval[i]);
    {
        const double s = std::min(p, static_cast<double>(k - 1));
        t.pillaidf1 = p * (k - 1);
        t.pillaidf2 = s * (m - k - p + s);
        const double v = t.pillai / s;
        t.big = !(v < 1);
        if (t.big) {
            t.pillaiF = MISSING;
            t.pP = 0;
        } else if (t.pillaidf2 > 0) {
            t.pillaiF = (v / t.pillaidf1) / ((1 - v) / t.pillaidf2);
            t.pP = ftail(t.pillaiF, t.pillaidf1, t.pillaidf2);
        } else {
            // No residual degrees of freedom: no F distribution to refer to.
            t.pillaiF = MISSING;
            t.pP = MISSING;
        }
    }

    // Pairwise Hotelling tests.
    t.hotparr = TarrayDD(k + 1, k + 1);
    t.d2arr = TarrayDD(k + 1, k + 1);
    TarrayE diff(n + 1), row(n + 1);
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j < i; ++j) {
            double D2 = -1, pv = -1;
            const int ni = d.sizes[i], nj = d.sizes[j];
            if (d.inverted && ni + nj > n + 1) {
                for (int v = 1; v <= n; ++v)
                    diff[v] = d.Gmeans[i][v] - d.Gmeans[j][v];
                for (int v = 1; v <= n; ++v) {
                    double s = 0;
                    for (int u = 1; u <= n; ++u)
                        s += diff[u] * d.covWbak[u][v];
                    row[v] = s;
                }
                D2 = 0;
                for (int v = 1; v <= n; ++v)
                    D2 += row[v] * diff[v];
                pv = hotelling_p(ni, nj, t.p, D2);
            }
            t.hotparr[i][j] = t.hotparr[j][i] = pv;
            t.d2arr[i][j] = t.d2arr[j][i] = D2;
        }
    t.seqbonfsig = sequentialbonferroni(t.hotparr, k);
    return t;
}
