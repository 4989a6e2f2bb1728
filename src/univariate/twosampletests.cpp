#include "univariate/twosampletests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"

namespace {

int sizeof1(const TarrayE &v) { return v.length() - 1; }

// x[1..nx] then y[1..ny] in one 1-based vector.
TarrayE pool(const TarrayE &x, const TarrayE &y) {
    const int nx = sizeof1(x), ny = sizeof1(y);
    TarrayE w(nx + ny + 1);
    for (int i = 1; i <= nx; ++i)
        w[i] = x[i];
    for (int j = 1; j <= ny; ++j)
        w[nx + j] = y[j];
    return w;
}

// Visits the subsets of k of the positions 1..n that continue pos[1..level-1]
// (whose values sum to sum, their squares to sumsq) with a position from
// `from` on, in lexicographic order: leaf(pos, s, q) with s the sum of v and
// q the sum of v^2 over the subset. Each level adds its value to the sums of
// the level above, so no rounding accumulates along the enumeration.
template <class Leaf>
void placefrom(int level, int from, int n, int k, const double *v, int *pos, double sum, double sumsq, Leaf &leaf) {
    for (int q = from; q <= n - (k - level); ++q) {
        pos[level] = q;
        const double s = sum + v[q];
        const double ss = sumsq + v[q] * v[q];
        if (level == k)
            leaf(pos, s, ss);
        else
            placefrom(level + 1, q + 1, n, k, v, pos, s, ss, leaf);
    }
}

// The enumeration split by the first chosen position; makeleaf(counts)
// gives a leaf that adds to counts. The parts are added in order.
template <class Makeleaf>
Texactcount enumerate(const TarrayE &v, int n, int k, int threads, const Trunhooks &hooks, Makeleaf makeleaf) {
    Texactcount total;
    if (k < 1 || k > n)
        return total;
    const int firsts = n - k + 1;
    if (threads <= 0) {
        // C(n, k) leaves of about n operations each.
        double subsets = 1;
        for (int i = 1; i <= k; ++i)
            subsets = subsets * (n - k + i) / i;
        threads = threadsfor(subsets * n, 2.0e6);
    }
    std::vector<Texactcount> parts(static_cast<std::size_t>(firsts) + 1);
    const double *values = &v[0];
    parallelrows(firsts, threads, [&](int32_t first) {
        if (!hooks.goon(-1))
            return;
        Texactcount &c = parts[static_cast<std::size_t>(first)];
        auto leaf = makeleaf(c);
        int pos[twosampleexactmax + 2];
        pos[1] = first;
        const double v1 = values[first];
        if (k == 1)
            leaf(pos, v1, v1 * v1);
        else
            placefrom(2, first + 1, n, k, values, pos, v1, v1 * v1, leaf);
    });
    for (const Texactcount &c : parts) {
        total.count += c.count;
        total.subsets += c.subsets;
    }
    return total;
}

// v[1..n] less their mean: differences and variances stay, and sums of the
// values lose little to cancellation.
TarrayE centred(const TarrayE &v, int n) {
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += v[i];
    mean /= n;
    TarrayE c(n + 1);
    for (int i = 1; i <= n; ++i)
        c[i] = v[i] - mean;
    return c;
}

double exactp(const Texactcount &c) { return c.subsets > 0 ? static_cast<double>(c.count) / c.subsets : MISSING; }

} // namespace

Texactcount exactmeans(const TarrayE &v, int n, int k, double d, int threads, const Trunhooks &hooks) {
    if (n > twosampleexactmax)
        return {};
    const TarrayE c = centred(v, n);
    double total = 0;
    for (int i = 1; i <= n; ++i)
        total += c[i];
    return enumerate(c, n, k, threads, hooks, [&](Texactcount &counts) {
        return [&counts, total, n, k, d](const int *, double s, double) {
            if (asextreme(std::fabs(s / k - (total - s) / (n - k)), d))
                ++counts.count;
            ++counts.subsets;
        };
    });
}

Texactcount exactvars(const TarrayE &v, int n, int k, double F, int threads, const Trunhooks &hooks) {
    if (n > twosampleexactmax)
        return {};
    // The enumeration runs on the values less their mean, so that the sums
    // of squares lose little to cancellation; each subset's variances come
    // from its sums. Where that is not accurate enough to decide (a part
    // nearly or exactly constant, or a ratio within 1e-6 of F) the subset is
    // decided again from the values by two passes, as the observed F was
    // formed, and a part is constant exactly when its least and greatest
    // values are equal.
    const TarrayE c = centred(v, n);
    double total = 0, totalsq = 0;
    for (int i = 1; i <= n; ++i) {
        total += c[i];
        totalsq += c[i] * c[i];
    }
    const double *x = &v[0];
    auto twopass = [x, n, k, F](const int *pos, Texactcount &c) {
        double ss = 0, sc = 0;
        int j = 1;
        for (int i = 1; i <= n; ++i) {
            if (j <= k && pos[j] == i) {
                ++j;
                ss += x[i];
            } else
                sc += x[i];
        }
        const double ms = ss / k, mc = sc / (n - k);
        double vs = 0, vc = 0;
        double slo = x[pos[1]], shi = slo, clo = 0, chi = 0;
        bool cfirst = true;
        j = 1;
        for (int i = 1; i <= n; ++i) {
            const double xi = x[i];
            if (j <= k && pos[j] == i) {
                ++j;
                vs += (xi - ms) * (xi - ms);
                slo = std::min(slo, xi);
                shi = std::max(shi, xi);
            } else {
                vc += (xi - mc) * (xi - mc);
                if (cfirst) {
                    clo = chi = xi;
                    cfirst = false;
                }
                clo = std::min(clo, xi);
                chi = std::max(chi, xi);
            }
        }
        if (slo == shi || clo == chi)
            return;
        vs /= k - 1;
        vc /= n - k - 1;
        ++c.subsets;
        if (asextreme(vs > vc ? vs / vc : vc / vs, F))
            ++c.count;
    };
    // Rounding of a sum of squares q over m values is below m eps q; the
    // fast decision is kept when that is under 1e-9 of each variance.
    constexpr double eps = 2.3e-16;
    return enumerate(c, n, k, threads, hooks, [&](Texactcount &counts) {
        return [&counts, total, totalsq, n, k, F, twopass](const int *pos, double s, double q) {
            const double ssq = q - s * s / k;
            const double csq = (totalsq - q) - (total - s) * (total - s) / (n - k);
            if (ssq <= 1e9 * n * eps * q || csq <= 1e9 * n * eps * totalsq) {
                twopass(pos, counts);
                return;
            }
            const double vs = ssq / (k - 1), vc = csq / (n - k - 1);
            const double ratio = vs > vc ? vs / vc : vc / vs;
            if (std::fabs(ratio - F) <= 1e-6 * F) {
                twopass(pos, counts);
                return;
            }
            ++counts.subsets;
            if (ratio > F)
                ++counts.count;
        };
    });
}

Texactcount exactranks(const TarrayE &v, int n, int k, double U, int threads, const Trunhooks &hooks) {
    if (n > twosampleexactmax)
        return {};
    const double c1 = k * (k + 1.0) / 2.0;
    const double half = k * static_cast<double>(n - k) / 2.0;
    const double observed = std::fabs(U - half);
    return enumerate(v, n, k, threads, hooks, [&](Texactcount &c) {
        return [&c, c1, half, observed](const int *, double s, double) {
            if (asextreme(std::fabs(s - c1 - half), observed))
                ++c.count;
            ++c.subsets;
        };
    });
}

Tttests ttests(const TarrayE &x, const TarrayE &y, int bootn, int permn, const Trunhooks &hooks) {
    Tttests r;
    const int n1 = sizeof1(x), n2 = sizeof1(y), n = n1 + n2;
    r.m1 = vecmean(x);
    r.m2 = vecmean(y);
    r.V1 = vecvariance(x);
    r.V2 = vecvariance(y);
    double t1 = 0, t2 = 0;
    studentinv(0.975, n1 - 1, t1);
    studentinv(0.975, n2 - 1, t2);
    r.lo1 = r.m1 - t1 * std::sqrt(r.V1 / n1);
    r.hi1 = r.m1 + t1 * std::sqrt(r.V1 / n1);
    r.lo2 = r.m2 - t2 * std::sqrt(r.V2 / n2);
    r.hi2 = r.m2 + t2 * std::sqrt(r.V2 / n2);
    if (r.V1 * r.V2 == 0) {
        r.zerovariance = true;
        return r;
    }
    r.d = std::fabs(r.m1 - r.m2);
    double ss = 0;
    for (int i = 1; i <= n1; ++i)
        ss += (x[i] - r.m1) * (x[i] - r.m1);
    for (int j = 1; j <= n2; ++j)
        ss += (y[j] - r.m2) * (y[j] - r.m2);
    studentinv(0.975, n - 2, r.tcrit);
    const double w = r.tcrit * std::sqrt(ss / (n - 2) * (1.0 / n1 + 1.0 / n2));
    r.parlo = r.d - w;
    r.parhi = r.d + w;

    // Basic bootstrap of the difference, reflected about d.
    if (bootn > 0) {
        TarrayE b(bootn + 1);
        const bool firstlarger = r.m1 > r.m2;
        for (int rep = 1; rep <= bootn; ++rep) {
            if (rep % 4096 == 0 && !hooks.goon(static_cast<int>(50.0 * rep / bootn)))
                return r;
            double s1 = 0, s2 = 0;
            for (int i = 1; i <= n1; ++i)
                s1 += x[static_cast<int>(uniformrandom() * n1) + 1];
            for (int j = 1; j <= n2; ++j)
                s2 += y[static_cast<int>(uniformrandom() * n2) + 1];
            const double diff = s1 / n1 - s2 / n2;
            b[rep] = firstlarger ? diff : -diff;
        }
        heapsortvec(bootn, b);
        const int lo = std::clamp(static_cast<int>((bootn + 1) * 0.025), 1, bootn);
        const int hi = std::clamp(static_cast<int>((bootn + 1) * 0.975), 1, bootn);
        r.bootlo = 2 * r.d - b[hi];
        r.boothi = 2 * r.d - b[lo];
    }

    ttestpooled(r.V1, r.V2, r.m1, r.m2, n1, n2, r.t, r.p);
    ttestwelch(r.V1, r.V2, r.m1, r.m2, n1, n2, r.tw, r.pw);
    r.t = std::fabs(r.t);
    r.tw = std::fabs(r.tw);
    const double a = r.V1 / n1, bb = r.V2 / n2;
    r.dfw = (a + bb) * (a + bb) / (a * a / (n1 - 1) + bb * bb / (n2 - 1));
    permtestmeans(x, y, r.d, r.pmonte, permn);
    if (n <= twosampleexactmax) {
        // The observed difference formed as the enumeration forms it, from
        // the centred values, so that the observed split is not decided by
        // the rounding of sums of values far from zero.
        const TarrayE c = centred(pool(x, y), n);
        double s1 = 0, s2 = 0;
        for (int i = 1; i <= n1; ++i)
            s1 += c[i];
        for (int i = n1 + 1; i <= n; ++i)
            s2 += c[i];
        r.pexact = exactp(exactmeans(pool(x, y), n, std::min(n1, n2), std::fabs(s1 / n1 - s2 / n2), 0, hooks));
    }
    return r;
}

Tftests ftests(const TarrayE &x, const TarrayE &y, int permn, const Trunhooks &hooks) {
    Tftests r;
    const int n1 = sizeof1(x), n2 = sizeof1(y), n = n1 + n2;
    r.V1 = vecvariance(x);
    r.V2 = vecvariance(y);
    if (r.V1 * r.V2 == 0) {
        r.zerovariance = true;
        return r;
    }
    ftestvar(r.V1, r.V2, n1, n2, r.F, r.p, r.df1, r.df2);
    permtestvars(x, y, r.F, r.pmonte, permn);
    if (n <= twosampleexactmax)
        r.pexact = exactp(exactvars(pool(x, y), n, std::min(n1, n2), r.F, 0, hooks));
    return r;
}

Tmannwhitney mannwhit(const TarrayE &x, const TarrayE &y, int permn, const Trunhooks &hooks) {
    Tmannwhitney r;
    const int n1 = sizeof1(x), n2 = sizeof1(y), n = n1 + n2;
    TarrayE w = pool(x, y);
    TarrayE g(n + 1);
    for (int i = n1 + 1; i <= n; ++i)
        g[i] = 1;
    heapsortvec2(n, w, g);
    double ties = 0;
    rankvec(n, w, ties);
    std::vector<int> l1, l2;
    l1.reserve(static_cast<std::size_t>(n1));
    l2.reserve(static_cast<std::size_t>(n2));
    double sum1 = 0, sum2 = 0;
    for (int i = 1; i <= n; ++i) {
        if (g[i] == 0) {
            l1.push_back(i);
            sum1 += w[i];
        } else {
            l2.push_back(i);
            sum2 += w[i];
        }
    }
    r.meanrank1 = sum1 / n1;
    r.meanrank2 = sum2 / n2;
    const double c1 = n1 * (n1 + 1.0) / 2.0;
    const double c2 = static_cast<double>(n1) * n2;
    r.U = std::min(sum1 - c1, c2 - (sum1 - c1));
    const double observed = std::fabs(r.U - c2 / 2);

    const double sigma = std::sqrt(c2 / (static_cast<double>(n) * (n - 1)) *
                                   ((static_cast<double>(n) * n * n - n - ties) / 12.0));
    if (sigma > 0) {
        r.z = std::max(0.0, observed - 0.5) / sigma;
        r.p = erfcomp(r.z / std::sqrt(2.0));
    }

    int count = 0;
    for (int rep = 1; rep <= permn; ++rep) {
        if (rep % 4096 == 0 && !hooks.goon(static_cast<int>(50.0 * rep / permn)))
            return r;
        for (int e = 0; e < n; ++e) {
            const int i = hooks.draw(n1);
            const int j = hooks.draw(n2);
            g[l1[static_cast<std::size_t>(i)]] = 1;
            g[l2[static_cast<std::size_t>(j)]] = 0;
            std::swap(l1[static_cast<std::size_t>(i)], l2[static_cast<std::size_t>(j)]);
        }
        double s = 0;
        for (int i = 1; i <= n; ++i)
            if (g[i] == 0)
                s += w[i];
        if (asextreme(std::fabs(s - c1 - c2 / 2), observed))
            ++count;
    }
    r.pmonte = (count + 1.0) / (permn + 1.0);
    if (n <= twosampleexactmax)
        r.pexact = exactp(exactranks(w, n, n1, r.U, 0, hooks));
    return r;
}

Tmood moodtest(const TarrayE &x, const TarrayE &y) {
    Tmood r;
    const int n1 = sizeof1(x), n2 = sizeof1(y), n = n1 + n2;
    r.median = vecmedian(pool(x, y));
    for (int i = 1; i <= n1; ++i)
        r.a += x[i] > r.median;
    for (int j = 1; j <= n2; ++j)
        r.b += y[j] > r.median;
    const double obs[2][2] = {{static_cast<double>(r.a), static_cast<double>(r.b)},
                              {static_cast<double>(n1 - r.a), static_cast<double>(n2 - r.b)}};
    const double rows[2] = {obs[0][0] + obs[0][1], obs[1][0] + obs[1][1]};
    const double cols[2] = {static_cast<double>(n1), static_cast<double>(n2)};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double e = rows[i] * cols[j] / n;
            r.chi2 += (obs[i][j] - e) * (obs[i][j] - e) / (e + 1e-10);
        }
    const int nr = (rows[0] > 0) + (rows[1] > 0);
    r.df = (nr - 1) * (2 - 1);
    r.p = r.df == 0 ? 1.0 : incgammaq(r.df / 2.0, r.chi2 / 2.0);
    return r;
}
