#include "multivariate/manova.h"

#include <algorithm>
#include <cmath>

#include "multivariate/mvtests.h"
#include "numlib/eigen.h"
#include "numlib/pacedarrays.h"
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

// Eigenvalues below this fraction of the largest are rounding noise, not
// spread: the directions the data do not span (Procrustes coordinates keep
// none of their translation and rotation), or where W has none.
constexpr double spantolerance = 1e-10;

// The eigen-decomposition of the symmetric a[1..n][1..n], eigenvalues
// descending in e, vectors in the columns of v. False when Jacobi does not
// converge.
bool sortedeigen(TarrayDD a, int n, TarrayE &e, TarrayDD &v) {
    e = TarrayE(n + 1);
    v = TarrayDD(n + 1, n + 1);
    int nrot = 0;
    if (!jacobieigen(a, n, e, v, nrot))
        return false;
    sorteigen(e, v, n);
    return true;
}

// The number of leading eigenvalues e[1..n] (descending) above the tolerance.
int spanned(const TarrayE &e, int n) {
    int r = 0;
    while (r < n && e[r + 1] > spantolerance * e[1])
        ++r;
    return r;
}

// u' a u for the first r columns of u (n x n): the r x r matrix of a in
// the basis of those columns.
TarrayDD inbasis(const TarrayDD &a, const TarrayDD &u, int n, int r) {
    TarrayDD au(n + 1, r + 1), out(r + 1, r + 1);
    for (int i = 1; i <= n; ++i)
        for (int q = 1; q <= r; ++q) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += a[i][j] * u[j][q];
            au[i][q] = sum;
        }
    for (int p = 1; p <= r; ++p)
        for (int q = 1; q <= p; ++q) {
            double sum = 0;
            for (int i = 1; i <= n; ++i)
                sum += u[i][p] * au[i][q];
            out[p][q] = out[q][p] = sum;
        }
    return out;
}

} // namespace

bool manovaprepare(const Tmyarray &a, Tmanovadata &d, const Trunhooks &hooks) {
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
    // The copy, its scaling and the means are each a pass over the data
    // (together a second or more at 10^6 rows of thirty variables): the
    // copy and the scaling are made in pieces, the hooks asked between.
    Tpacer pacer(hooks);
    TarrayDD x;
    Tmanovadata r;
    if (!pacedcopy(a.arr, x, pacer, 0) || !pacedscaleexponent(x, r.scale, pacer, 0) ||
        !pacedscaleby(x, r.scale, pacer, 0) || !pacer.goon(0))
        return false;
    r.m = m;
    r.n = n;
    r.k = k;
    groupmeans(x, m, n, a.group1nums, k, r.Gmeans, r.sizes);
    // The two sums of products hold the time (seconds at 10^6 rows of many
    // variables): the groups' half, then the total's.
    TarrayDD W(n + 1, n + 1);
    for (int g = 1; g <= k; ++g) {
        if (r.sizes[g] < 2) {
            dialogs().error("Each group must have more than one row");
            return false;
        }
        addgroupsscp(x, m, n, a.group1nums, g, r.Gmeans, W, &pacer, 50.0 * (g - 1) / k);
        if (pacer.stopped())
            return false;
    }
    // The total matrix about the grand mean: all rows as one group.
    TarrayI one(m + 1, 1);
    TarrayDD grand;
    TarrayI all;
    groupmeans(x, m, n, one, 1, grand, all);
    if (!pacer.goon(50))
        return false;
    TarrayDD T(n + 1, n + 1);
    addgroupsscp(x, m, n, one, 1, grand, T, &pacer, 50);
    if (pacer.stopped())
        return false;

    // The space the data span: the eigenvectors of T, taken with every
    // variable divided by its total spread (so that the tolerance does not
    // depend on the variables' units), whose eigenvalues are above the
    // tolerance. Lambda, the traces and D^2 do not change under a change of
    // basis of that space, so the test is made there: for data of full rank
    // it is the test of the variables themselves, and for coordinates bound
    // by constraints (Procrustes-fitted landmarks) the test of the
    // dimensions they keep, where W^-1/2 of all of them would take 1/sqrt of
    // rounding noise.
    TarrayE sc(n + 1);
    for (int i = 1; i <= n; ++i)
        sc[i] = T[i][i] > 0 ? 1 / std::sqrt(T[i][i]) : 0; // a constant variable spans nothing
    TarrayDD Ts(n + 1, n + 1), Ws(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            Ts[i][j] = T[i][j] * sc[i] * sc[j];
            Ws[i][j] = W[i][j] * sc[i] * sc[j];
        }
    TarrayE et;
    TarrayDD U;
    if (!sortedeigen(Ts, n, et, U)) {
        dialogs().error(kNotConverged);
        return false;
    }
    const int rank = et[1] > 0 ? spanned(et, n) : 0;
    // W in that space must be of full rank: a direction where the data vary
    // between groups only (a variable constant within every group) would
    // give W^-1/2 from rounding noise and a Lambda near 0.
    const TarrayDD Wu = inbasis(Ws, U, n, rank);
    TarrayE ew;
    TarrayDD Vw;
    if (rank == 0 || !sortedeigen(Wu, rank, ew, Vw)) {
        dialogs().error(rank == 0 ? kSingularW : kNotConverged);
        return false;
    }
    if (!(ew[rank] > spantolerance * ew[1])) {
        dialogs().error(kSingularW);
        return false;
    }
    r.rank = rank;

    // W^-1/2 = V diag(1/sqrt(d)) V' in the spanned space.
    const TarrayDD Wh = inversesqrt(Vw, ew, rank);
    // M = W^-1/2 B W^-1/2, symmetrised.
    TarrayDD Bs(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            Bs[i][j] = Ts[i][j] - Ws[i][j];
    const TarrayDD Bu = inbasis(Bs, U, n, rank);
    TarrayDD M = matrixproduct(matrixproduct(Wh, Bu, rank, rank, rank), Wh, rank, rank, rank);
    for (int i = 1; i <= rank; ++i)
        for (int j = 1; j < i; ++j)
            M[i][j] = M[j][i] = (M[i][j] + M[j][i]) / 2;
    TarrayE em;
    TarrayDD Vm;
    if (!sortedeigen(M, rank, em, Vm)) {
        dialogs().error(kNotConverged);
        return false;
    }
    // The eigenvalues of W^-1 B: those of the spanned space, then zeros; the
    // eigenvectors in the variables' (divided) units, zero beyond the rank.
    r.eval = TarrayE(n + 1);
    r.evec = TarrayDD(n + 1, n + 1);
    double sum = 0;
    for (int q = 1; q <= rank; ++q) {
        r.eval[q] = std::max(em[q], 0.0);
        sum += r.eval[q];
        for (int i = 1; i <= n; ++i) {
            double v = 0;
            for (int p = 1; p <= rank; ++p)
                v += U[i][p] * Vm[p][q];
            r.evec[i][q] = v * sc[i];
        }
    }
    if (sum == 0)
        dialogs().error("MANOVA failed");

    // The inverse of the pooled covariance W/(m - k) within the spanned
    // space, back in the variables' units: S U (m - k) Wu^-1 U' S with S the
    // division by the total spreads. For data of full rank it is the
    // inverse itself; otherwise D^2 = d' C^- d measures the distance of two
    // means within the space the data span, which is all the data tell.
    TarrayDD Winv(rank + 1, rank + 1);
    for (int p = 1; p <= rank; ++p)
        for (int q = 1; q <= rank; ++q) {
            double v = 0;
            for (int l = 1; l <= rank; ++l)
                v += Vw[p][l] * Vw[q][l] / ew[l];
            Winv[p][q] = v * (m - k);
        }
    TarrayDD UW(n + 1, rank + 1);
    for (int i = 1; i <= n; ++i)
        for (int q = 1; q <= rank; ++q) {
            double v = 0;
            for (int p = 1; p <= rank; ++p)
                v += U[i][p] * Winv[p][q];
            UW[i][q] = v;
        }
    r.covWbak = TarrayDD(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double v = 0;
            for (int q = 1; q <= rank; ++q)
                v += UW[i][q] * U[j][q];
            r.covWbak[i][j] = v * sc[i] * sc[j];
        }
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
    // The constraints lower the variables counted from n; data that span
    // fewer dimensions are counted by those.
    t.p = std::min(n - c, d.rank);
    const double p = t.p;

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
            if (d.inverted && ni + nj > d.rank + 1) {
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
