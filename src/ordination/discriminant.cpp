#include "ordination/discriminant.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/eigen.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"

namespace {

constexpr double droptolerance = 1e-7;

// Within-group sums of squares and cross-products of the grouped rows other
// than `skip` about the given means, divided by `divisor` when it is positive
// and taken as zero otherwise. With a pacer, asked before each row as the
// rows from percent0 to percent1 of the run; when it says stop, S is
// unfinished.
TarrayDD pooledcovariance(const TarrayDD &B, int n, int mk, const TarrayI &groups, const TarrayDD &means, int skip,
                          double divisor, Tpacer *pacer = nullptr, double percent0 = 0, double percent1 = 0) {
    TarrayDD S(mk + 1, mk + 1);
    if (divisor <= 0)
        return S;
    TarrayE d(mk + 1);
    for (int i = 1; i <= n; ++i) {
        if (pacer != nullptr && !pacer->goon(percent0 + (percent1 - percent0) * (i - 1) / n))
            return S;
        const int g = groups[i];
        if (g == MISSINGGROUP || i == skip)
            continue;
        for (int j = 1; j <= mk; ++j)
            d[j] = B[i][j] - means[g][j];
        for (int a = 1; a <= mk; ++a)
            for (int b = a; b <= mk; ++b)
                S[a][b] += d[a] * d[b];
    }
    for (int a = 1; a <= mk; ++a)
        for (int b = a; b <= mk; ++b) {
            S[a][b] /= divisor;
            S[b][a] = S[a][b];
        }
    return S;
}

// Inverts S in place; false when S is singular (the caller says why).
bool invert(TarrayDD &S, int mk) {
    TarrayDD rhs(mk + 1, 2);
    int error = 0;
    gaussjordan(S, mk, rhs, 1, error);
    return error == 0;
}

TarrayE rowof(const TarrayDD &B, int i, int mk) {
    TarrayE x(mk + 1);
    for (int j = 1; j <= mk; ++j)
        x[j] = B[i][j];
    return x;
}

// Eigenvalues (descending) and eigenvectors of the symmetric a (copied).
// False when the decomposition did not converge: Jacobi leaves the strict
// upper triangle zero only on convergence, and anything else there (a NaN
// from an overflowed matrix too) means the eigenvalues and vectors are not
// those of the matrix. The caller gives the analysis's own message.
bool sortedeigen(TarrayDD a, int mk, TarrayE &d, TarrayDD &v) {
    d = TarrayE(mk + 1);
    v = TarrayDD(mk + 1, mk + 1);
    int nrot = 0;
    if (!jacobieigen(a, mk, d, v, nrot))
        return false;
    for (int p = 1; p < mk; ++p)
        for (int q = p + 1; q <= mk; ++q)
            if (a[p][q] != 0.0)
                return false;
    sorteigen(d, v, mk);
    return true;
}

// The result of an analysis whose decomposition failed: no axes, scores or
// classes, only the sizes; the refusal is shown here, once.
Tcvaresult eigenfailed(const Tcvaresult &res) {
    dialogs().error(CVA_MSG_EIGENFAILED);
    Tcvaresult failed;
    failed.n = res.n;
    failed.mk = res.mk;
    failed.ng = res.ng;
    failed.errtype = CVA_EIGENFAILED;
    return failed;
}

} // namespace

int nearestgroup(const TarrayE &x, const TarrayDD &means, const TarrayDD &Sinv, int mk, int ng) {
    int best = MISSINGGROUP;
    double bestdist = 2147483647.0;
    TarrayE d(mk + 1);
    for (int g = 1; g <= ng; ++g) {
        for (int j = 1; j <= mk; ++j)
            d[j] = x[j] - means[g][j];
        double dist = 0;
        for (int a = 1; a <= mk; ++a) {
            double s = 0;
            for (int b = 1; b <= mk; ++b)
                s += Sinv[a][b] * d[b];
            dist += d[a] * s;
        }
        if (dist < bestdist) {
            bestdist = dist;
            best = g;
        }
    }
    return best;
}

namespace {

Tcvaresult cvascaled(TarrayDD &B, int n, int mk, const TarrayI &groups, int ng, bool downdate, Tpacer &pacer);

} // namespace

// The analysis is the same for any scale of each variable, so each column
// is divided by the power of two of its largest value first (exactly): huge
// and tiny data neither overflow nor fall below the drop tolerance, and a
// column of centimetres beside one of kilometres is no harder than two of
// metres. The results with units are multiplied back.
//
// The exponents and the division are each a pass over the rows (half a
// second at 10^5 rows of 100 variables when it went column by column), made
// row by row with the hooks asked before every piece of rows.
Tcvaresult cva(TarrayDD &B, int n, int mk, const TarrayI &groups, int ng, bool downdate, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    const int piece = std::max(1, 65536 / std::max(mk, 1));
    const auto stoppedbefore = [&] {
        Tcvaresult none;
        none.n = n;
        none.mk = mk;
        none.ng = ng;
        none.stopped = true;
        return none;
    };
    std::vector<double> big(static_cast<std::size_t>(mk + 1), 0.0);
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % piece == 0 && !pacer.goon(0))
            return stoppedbefore();
        for (int j = 1; j <= mk; ++j)
            if (powerscaledetail::scalable(B[i][j]))
                big[static_cast<std::size_t>(j)] = std::max(big[static_cast<std::size_t>(j)], std::fabs(B[i][j]));
    }
    std::vector<int> e(static_cast<std::size_t>(mk + 1), 0);
    for (int j = 1; j <= mk; ++j)
        e[static_cast<std::size_t>(j)] = powerscaledetail::exponentof(big[static_cast<std::size_t>(j)]);
    const auto ej = [&](int j) { return e[static_cast<std::size_t>(j)]; };
    // A stop part way leaves the rows divided so far multiplied back.
    int scaled = 0;
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % piece == 0 && !pacer.goon(0))
            break;
        for (int j = 1; j <= mk; ++j)
            if (std::isfinite(B[i][j]))
                B[i][j] = std::ldexp(B[i][j], -ej(j));
        scaled = i;
    }
    Tcvaresult res = scaled == n ? cvascaled(B, n, mk, groups, ng, downdate, pacer) : stoppedbefore();
    for (int i = 1; i <= scaled; ++i)
        for (int j = 1; j <= mk; ++j)
            B[i][j] = std::ldexp(B[i][j], ej(j));
    if (res.errtype == CVA_EIGENFAILED || res.stopped)
        return res;
    for (int g = 1; g <= ng; ++g)
        for (int j = 1; j <= mk; ++j)
            res.Gmeans[g][j] = std::ldexp(res.Gmeans[g][j], ej(j));
    for (int a = 1; a <= mk; ++a)
        for (int b = 1; b <= mk; ++b)
            res.covW[a][b] = std::ldexp(res.covW[a][b], ej(a) + ej(b));
    for (int j = 1; j <= mk; ++j)
        for (int k = 1; k <= res.r; ++k) {
            res.CV[j][k] = std::ldexp(res.CV[j][k], -ej(j));
            res.CVvis[j][k] = std::ldexp(res.CVvis[j][k], ej(j));
        }
    return res;
}

namespace {

Tcvaresult cvascaled(TarrayDD &B, int n, int mk, const TarrayI &groups, int ng, bool downdate, Tpacer &pacer) {
    Tcvaresult res;
    // The passes over the rows, each a quarter of the run: the two
    // covariance sums, the resubstitution and the leave-one-out.
    const auto stopped = [&] {
        res.stopped = true;
        return res;
    };
    res.n = n;
    res.mk = mk;
    res.ng = ng;
    const int r = std::max(0, std::min(ng - 1, mk));
    res.r = r;

    // Grand mean of the grouped rows, and centring of every row.
    int Nv = 0;
    TarrayE grand(mk + 1);
    const int piece = std::max(1, 65536 / std::max(mk, 1));
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % piece == 0 && !pacer.goon(0))
            return stopped();
        if (groups[i] == MISSINGGROUP)
            continue;
        ++Nv;
        for (int j = 1; j <= mk; ++j)
            grand[j] += B[i][j];
    }
    for (int j = 1; j <= mk; ++j)
        grand[j] = Nv > 0 ? grand[j] / Nv : 0.0;
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % piece == 0 && !pacer.goon(0))
            return stopped();
        for (int j = 1; j <= mk; ++j)
            B[i][j] -= grand[j];
    }

    // Group means in centred units.
    TarrayI count(ng + 1);
    res.Gmeans = TarrayDD(ng + 1, mk + 1);
    for (int i = 1; i <= n; ++i) {
        const int g = groups[i];
        if (g == MISSINGGROUP)
            continue;
        ++count[g];
        for (int j = 1; j <= mk; ++j)
            res.Gmeans[g][j] += B[i][j];
    }
    for (int g = 1; g <= ng; ++g)
        for (int j = 1; j <= mk; ++j)
            res.Gmeans[g][j] = count[g] > 0 ? res.Gmeans[g][j] / count[g] : 0.0;

    // W (sums of squares and products), Sw and Bt.
    const TarrayDD W = pooledcovariance(B, n, mk, groups, res.Gmeans, 0, 1.0, &pacer, 0, 25);
    res.covW = pooledcovariance(B, n, mk, groups, res.Gmeans, 0, Nv - ng, &pacer, 25, 50);
    if (pacer.stopped())
        return stopped();
    TarrayDD Bt(mk + 1, mk + 1);
    for (int g = 1; g <= ng; ++g)
        for (int a = 1; a <= mk; ++a)
            for (int b = 1; b <= mk; ++b)
                Bt[a][b] += count[g] * res.Gmeans[g][a] * res.Gmeans[g][b];

    TarrayE w, s;
    TarrayDD V, Vs;
    if (!sortedeigen(W, mk, w, V) || !sortedeigen(res.covW, mk, s, Vs))
        return eigenfailed(res);
    TarrayE wp(mk + 1), sp(mk + 1);
    for (int k = 1; k <= mk; ++k) {
        // The test is on W's eigenvalue; Sw's is its positive multiple when
        // the divisor is positive, and zero (dropped too) when Sw is zero.
        if (w[k] < droptolerance || s[k] <= 0)
            continue;
        wp[k] = std::sqrt(1.0 / w[k]);
        sp[k] = std::sqrt(1.0 / s[k]);
    }

    // M = diag(w') V' Bt V diag(w').
    TarrayDD T(mk + 1, mk + 1), M(mk + 1, mk + 1);
    for (int a = 1; a <= mk; ++a)
        for (int b = 1; b <= mk; ++b) {
            double t = 0;
            for (int l = 1; l <= mk; ++l)
                t += V[l][a] * Bt[l][b];
            T[a][b] = wp[a] * t;
        }
    for (int a = 1; a <= mk; ++a)
        for (int b = 1; b <= mk; ++b) {
            double t = 0;
            for (int l = 1; l <= mk; ++l)
                t += T[a][l] * V[l][b];
            M[a][b] = t * wp[b];
        }
    TarrayE lambda;
    TarrayDD E;
    if (!sortedeigen(M, mk, lambda, E))
        return eigenfailed(res);

    res.CV = TarrayDD(mk + 1, r + 1);
    res.CVscores = TarrayDD(n + 1, r + 1);
    res.CVvis = TarrayDD(mk + 1, r + 1);
    res.eigenvalues = TarrayE(r + 1);
    res.percent = TarrayE(r + 1);
    for (int k = 1; k <= r; ++k)
        for (int j = 1; j <= mk; ++j) {
            double t = 0;
            for (int l = 1; l <= mk; ++l)
                t += V[j][l] * sp[l] * E[l][k];
            res.CV[j][k] = t;
        }
    for (int k = 1; k <= r; ++k) {
        for (int i = 1; i <= n; ++i) {
            double t = 0;
            for (int j = 1; j <= mk; ++j)
                t += B[i][j] * res.CV[j][k];
            res.CVscores[i][k] = t;
        }
        for (int j = 1; j <= mk; ++j) {
            double t = 0;
            for (int l = 1; l <= mk; ++l)
                t += res.covW[j][l] * res.CV[l][k];
            res.CVvis[j][k] = t;
        }
    }
    double sum = 0;
    for (int k = 1; k <= r; ++k) {
        res.eigenvalues[k] = lambda[k];
        sum += lambda[k];
    }
    for (int k = 1; k <= r; ++k)
        res.percent[k] = sum != 0 ? 100.0 * lambda[k] / sum : MISSING;

    // Resubstitution.
    res.classified = TarrayI(n + 1, MISSINGGROUP);
    res.jackknifed = TarrayI(n + 1, MISSINGGROUP);
    TarrayDD Sinv = res.covW;
    if (!invert(Sinv, mk)) {
        dialogs().error("Classification failed, singular within-groups covar matrix");
        res.errtype = CVA_CLASSIFYFAILED;
        return res;
    }
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon(50 + 25.0 * (i - 1) / n))
            return stopped();
        res.classified[i] = nearestgroup(rowof(B, i, mk), res.Gmeans, Sinv, mk, ng);
    }

    // Leave-one-out. Leaving out row i of group g (n_g members, deviation d
    // from its group mean) changes the sums of squares to
    // W - n_g/(n_g - 1) d d' and, for a singleton, not at all; the inverse
    // follows by the Sherman-Morrison formula from that of W (Sinv times
    // Nv - ng), at O(mk^2) per row instead of O(n mk^2 + mk^3). A downdate
    // that comes near singularity, or a divisor that is not positive, is
    // recomputed from the remaining rows, so a failure is the inversion's.
    const double divisor = Nv - 1 - ng;
    TarrayDD means(ng + 1, mk + 1), Sloo(mk + 1, mk + 1);
    TarrayE d(mk + 1), u(mk + 1);
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon(75 + 25.0 * (i - 1) / n))
            return stopped();
        const int gi = groups[i];
        if (gi == MISSINGGROUP)
            continue;
        // In centred units the grouped rows sum to 0, so the remaining
        // grouped rows have the mean -B[i]/(Nv-1): the mean a singleton
        // group takes when its member is left out.
        const int ci = count[gi] - 1;
        for (int g = 1; g <= ng; ++g)
            for (int j = 1; j <= mk; ++j)
                means[g][j] = res.Gmeans[g][j];
        for (int j = 1; j <= mk; ++j) {
            d[j] = B[i][j] - res.Gmeans[gi][j];
            means[gi][j] = ci > 0 ? (res.Gmeans[gi][j] * count[gi] - B[i][j]) / ci
                                  : (Nv > 1 ? -B[i][j] / (Nv - 1) : 0.0);
        }
        bool downdated = false;
        if (downdate && divisor > 0) {
            const double c = ci > 0 ? static_cast<double>(count[gi]) / ci : 0.0;
            double q = 0;
            for (int a = 1; a <= mk; ++a) {
                double t = 0;
                for (int b = 1; b <= mk; ++b)
                    t += Sinv[a][b] * d[b];
                u[a] = t / (Nv - ng); // W^-1 d
                q += d[a] * u[a];
            }
            const double denom = 1.0 - c * q;
            if (denom > 1e-6) {
                const double f = c / denom;
                for (int a = 1; a <= mk; ++a)
                    for (int b = 1; b <= mk; ++b)
                        Sloo[a][b] = divisor * (Sinv[a][b] / (Nv - ng) + f * u[a] * u[b]);
                downdated = true;
            }
        }
        if (!downdated) {
            Sloo = pooledcovariance(B, n, mk, groups, means, i, divisor);
            if (!invert(Sloo, mk)) {
                dialogs().error("Cross-validation failed, singular within-groups covar matrix");
                res.errtype = CVA_CROSSFAILED;
                return res;
            }
        }
        res.jackknifed[i] = nearestgroup(rowof(B, i, mk), means, Sloo, mk, ng);
    }
    return res;
}

} // namespace

Tconfusion confusionmatrix(const TarrayI &groups, const TarrayI &predicted, int n, int ng) {
    Tconfusion c;
    c.counts = TarrayII(ng + 2, ng + 2);
    int total = 0, correct = 0;
    for (int i = 1; i <= n; ++i) {
        const int k = groups[i], l = predicted[i];
        if (k < 1 || k > ng || l < 1 || l > ng)
            continue;
        ++c.counts[k][l];
        ++c.counts[k][ng + 1];
        ++c.counts[ng + 1][l];
        ++total;
        if (k == l)
            ++correct;
    }
    c.counts[ng + 1][ng + 1] = total;
    c.percent = total > 0 ? 100.0 * correct / total : MISSING;
    return c;
}
