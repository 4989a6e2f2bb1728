#include "univariate/twosampletests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/random.h"
#include "numlib/runpart.h"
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

namespace {

// The t page on samples already divided by a power of two (see ttests).
Tttests ttestsscaled(const TarrayE &x, const TarrayE &y, int bootn, int permn, const Trunhooks &hooks) {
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
    if (r.V1 == 0 || r.V2 == 0) {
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
        Tpacer pacer(hooks);
        for (int rep = 1; rep <= bootn; ++rep) {
            if (!pacer.goon([&] { return 50.0 * (rep - 1) / bootn; }))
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
    permtestmeans(x, y, r.pmonte, permn, runpart(hooks, 50, 100));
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

} // namespace

// Both samples are divided by the power of two of their largest magnitude
// (an exact step), so that the sums of squares of values beyond 1e154 or
// below 1e-154 do not overflow or underflow, and less the first value of x,
// so that samples sharing a large offset (coordinates in metres, times in
// seconds since an epoch) keep the digits in which their values differ: t,
// F, p and the permutation counts are those of the data at any scale and
// offset, and the means, variances and intervals are given back in the
// data's units (a variance too large to represent becomes infinite and is
// shown as "NA").
Tttests ttests(const TarrayE &x, const TarrayE &y, int bootn, int permn, const Trunhooks &hooks) {
    const Tpowershift t = powershiftof(x, y);
    TarrayE xs = x, ys = y;
    for (TarrayE *v : {&xs, &ys})
        for (int i = 1; i < v->length(); ++i)
            (*v)[i] = t.scaled((*v)[i]);
    Tttests r = ttestsscaled(xs, ys, bootn, permn, hooks);
    for (double *v : {&r.m1, &r.m2, &r.lo1, &r.hi1, &r.lo2, &r.hi2})
        *v = t.location(*v);
    for (double *v : {&r.d, &r.parlo, &r.parhi, &r.bootlo, &r.boothi})
        *v = powerunscale(*v, t.e);
    r.V1 = powerunscale(r.V1, 2 * t.e);
    r.V2 = powerunscale(r.V2, 2 * t.e);
    return r;
}

Tftests ftests(const TarrayE &x, const TarrayE &y, int permn, const Trunhooks &hooks) {
    Tftests r;
    const int n1 = sizeof1(x), n2 = sizeof1(y), n = n1 + n2;
    // Scaled and shifted as in ttests: F and its p depend on neither.
    const Tpowershift t = powershiftof(x, y);
    TarrayE xs = x, ys = y;
    for (TarrayE *v : {&xs, &ys})
        for (int i = 1; i < v->length(); ++i)
            (*v)[i] = t.scaled((*v)[i]);
    r.V1 = vecvariance(xs);
    r.V2 = vecvariance(ys);
    if (r.V1 == 0 || r.V2 == 0) {
        r.zerovariance = true;
    } else {
        ftestvar(r.V1, r.V2, n1, n2, r.F, r.p, r.df1, r.df2);
        permtestvars(xs, ys, r.F, r.pmonte, permn, hooks);
        if (n <= twosampleexactmax)
            r.pexact = exactp(exactvars(pool(xs, ys), n, std::min(n1, n2), r.F, 0, hooks));
    }
    r.V1 = powerunscale(r.V1, 2 * t.e);
    r.V2 = powerunscale(r.V2, 2 * t.e);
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
    Tpacer pacer(hooks);
    for (int rep = 1; rep <= permn; ++rep) {
        if (!pacer.goon([&] { return 50.0 * (rep - 1) / permn; }))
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

// ---- Tests of equal distributions and of equal coefficients of variation ----

namespace {

// One Fisher-Yates shuffle of v[1..n] in place: l = n down to 2 exchanges
// v[l] with v[trunc(u l) + 1]. A u of 1 or more (which no uniform source
// should give) is kept inside the vector.
template <class T> void shuffle(T *v, int n, const Tuniformsource &uniform) {
    for (int l = n; l >= 2; --l) {
        const int k = std::min(static_cast<int>(uniform() * l) + 1, l);
        std::swap(v[k], v[l]);
    }
}

// Asks the pacer with done of total replicates made; false when the run is
// to stop.
bool goonat(Tpacer &pacer, int done, int total) {
    return pacer.goon([&] { return total > 0 ? 100.0 * done / total : 100.0; });
}

} // namespace

double ksmerge(const double *a, int n, const double *b, int m) {
    double d = 0.0;
    int i = 1, j = 1;
    while (i <= n && j <= m) {
        const double v = std::min(a[i], b[j]);
        while (i <= n && a[i] == v)
            ++i;
        while (j <= m && b[j] == v)
            ++j;
        d = std::max(d, std::fabs(static_cast<double>(j - 1) / m - static_cast<double>(i - 1) / n));
    }
    return d;
}

void kstwoperm(int N1, int N2, int P, const TarrayE &x, const TarrayE &y, double D, double &p,
               const Trunhooks &hooks, const Tuniformsource &uniform) {
    const int N = N1 + N2;
    std::vector<double> pool(static_cast<std::size_t>(N) + 1), y1(static_cast<std::size_t>(N1) + 1),
        y2(static_cast<std::size_t>(N2) + 1);
    for (int i = 1; i <= N1; ++i)
        pool[i] = x[i];
    for (int i = 1; i <= N2; ++i)
        pool[N1 + i] = y[i];
    int count = 0;
    Tpacer pacer(hooks);
    for (int r = 1; r <= P; ++r) {
        shuffle(pool.data(), N, uniform);
        std::copy(pool.begin() + 1, pool.begin() + 1 + N1, y1.begin() + 1);
        std::copy(pool.begin() + 1 + N1, pool.end(), y2.begin() + 1);
        std::sort(y1.begin() + 1, y1.end());
        std::sort(y2.begin() + 1, y2.end());
        if (asextreme(ksmerge(y1.data(), N1, y2.data(), N2), D))
            ++count;
        if (!goonat(pacer, r, P))
            break;
    }
    p = (count + 1.0) / (P + 1.0);
}

Tkstests kstests(TarrayE &x, TarrayE &y, int P, const Trunhooks &hooks, const Tuniformsource &uniform) {
    Tkstests r;
    const int N1 = sizeof1(x), N2 = sizeof1(y);
    kstwosample(N1, N2, x, y, r.D, r.p);
    kstwoperm(N1, N2, P, x, y, r.D, r.pmonte, hooks, uniform);
    return r;
}

double adprob(double Z) {
    double F = 0.0;
    if (Z >= 5.0)
        F = 1.0;
    else if (Z >= 0.326)
        F = (1.0 - 0.3461 * std::exp(-1.0332 * Z)) * 0.99638;
    else if (Z >= -1.1)
        F = (((((-0.200171 * Z + 0.0132095) * Z + 0.220207) * Z - 0.2269) * Z + 0.380208) * Z) + 0.642981;
    return 1.0 - F;
}

namespace {

// A2 from the counts f[1..L] of the first sample at each distinct value,
// with the multiplicities l and cumulative multiplicities C of the pool.
double adstatistic(const std::vector<int> &f, const std::vector<int> &l, const std::vector<int> &C, int L, int N1,
                   int N2) {
    const double N = N1 + N2;
    double sum = 0.0;
    int M = 0;
    for (int j = 1; j < L; ++j) {
        M += f[j];
        const double dev = N * M - static_cast<double>(N1) * C[j];
        sum += l[j] * dev * dev / (static_cast<double>(C[j]) * (N - C[j]));
    }
    return sum / (static_cast<double>(N1) * N2);
}

} // namespace

Tadtest adtest(const TarrayE &x, const TarrayE &y, const Trunhooks &hooks, const Tuniformsource &uniform) {
    Tadtest r;
    const int N1 = sizeof1(x), N2 = sizeof1(y), N = N1 + N2;
    if (N1 < 1 || N2 < 1)
        return r;
    // The distinct pooled values with their multiplicities, and for each
    // pooled value (x then y) the index of its distinct value: a shuffle of
    // those indexes is a shuffle of the values.
    const TarrayE ys = pool(x, y);
    std::vector<int> order(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        order[i] = i + 1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ys[a] < ys[b]; });
    std::vector<int> which(static_cast<std::size_t>(N) + 1), l(1), C(1);
    int L = 0;
    for (int k = 0; k < N; ++k) {
        const int i = order[k];
        if (k == 0 || ys[i] != ys[order[k - 1]]) {
            ++L;
            l.push_back(0);
            C.push_back(C.back());
        }
        ++l[L];
        ++C[L];
        which[i] = L;
    }
    std::vector<int> f(static_cast<std::size_t>(L) + 1);
    auto countfirst = [&] {
        std::fill(f.begin(), f.end(), 0);
        for (int i = 1; i <= N1; ++i)
            ++f[which[i]];
    };
    countfirst();
    r.A2 = adstatistic(f, l, C, L, N1, N2);

    if (N >= 4) {
        double h = 0.0; // H(N - 1)
        for (int i = 1; i <= N - 1; ++i)
            h += 1.0 / i;
        // g = sum over i = 1..N-2 of (H(N - 1) - H(i)) / (N - i).
        double g = 0.0, Hi = 0.0;
        for (int i = 1; i <= N - 2; ++i) {
            Hi += 1.0 / i;
            g += (h - Hi) / (N - i);
        }
        const double H = 1.0 / N1 + 1.0 / N2;
        const double n = N;
        const double a = 4 * g - 6 + (10 - 6 * g) * H;
        const double b = 12 * g + 8 * h - 22 + (2 * g - 14 * h - 4) * H;
        const double c = 36 * h + 4 + (2 * h - 6) * H;
        const double d = 24;
        r.sigma2 = (((a * n + b) * n + c) * n + d) / ((n - 1) * (n - 2) * (n - 3));
        r.Z = r.sigma2 > 0 ? (r.A2 - 1.0) / std::sqrt(r.sigma2) : MISSING;
    }
    r.p = adprob(r.Z == MISSING ? std::nan("") : r.Z);

    if (N < admaxpermsize) {
        r.permuted = true;
        int count = 0;
        Tpacer pacer(hooks);
        for (int k = 1; k <= adpermutations; ++k) {
            shuffle(which.data(), N, uniform);
            countfirst();
            if (asextreme(adstatistic(f, l, C, L, N1, N2), r.A2))
                ++count;
            if (!goonat(pacer, k, adpermutations))
                break;
        }
        r.pmonte = (count + 1.0) / (adpermutations + 1.0);
    }
    return r;
}

Tcvartest cvartests(const TarrayE &x, const TarrayE &y, int R, const Trunhooks &hooks,
                    const Tuniformsource &uniform) {
    Tcvartest r;
    const int N1 = sizeof1(x), N2 = sizeof1(y), N = N1 + N2;
    for (int i = 1; i <= N1; ++i)
        if (!(x[i] > 0))
            r.nonpositive1 = true;
    if (r.nonpositive1)
        return r;
    for (int i = 1; i <= N2; ++i)
        if (!(y[i] > 0))
            r.nonpositive2 = true;
    if (r.nonpositive2 || N1 < 2 || N2 < 2)
        return r;
    // The coefficients of variation do not depend on the unit: formed on
    // each sample divided by the power of two of its largest value (exact),
    // huge and tiny values keep their sums of squares finite.
    TarrayE xs = x, ys = y;
    powerscale(xs);
    powerscale(ys);
    r.CV1 = 100.0 * vecstdev(xs) / vecmean(xs);
    r.CV2 = 100.0 * vecstdev(ys) / vecmean(ys);

    // Basic bootstrap interval of one sample's coefficient of variation;
    // before: the replicates of the intervals made before it.
    Tpacer pacer(hooks);
    auto interval = [&](const TarrayE &v, int n, double cv, double &lo, double &hi, int before) {
        if (R < 1)
            return;
        TarrayE b(R + 1), s(n + 1);
        for (int k = 1; k <= R; ++k) {
            for (int i = 1; i <= n; ++i)
                s[i] = v[std::min(static_cast<int>(uniform() * n) + 1, n)];
            b[k] = 100.0 * vecstdev(s) / vecmean(s);
            if (!goonat(pacer, before + k, 2 * R))
                break;
        }
        heapsortvec(R, b);
        const int ilo = std::clamp(static_cast<int>((R + 1) * 0.025), 1, R);
        const int ihi = std::clamp(static_cast<int>((R + 1) * 0.975), 1, R);
        lo = 2 * cv - b[ihi];
        hi = 2 * cv - b[ilo];
    };
    interval(xs, N1, r.CV1, r.lo1, r.hi1, 0);
    interval(ys, N2, r.CV2, r.lo2, r.hi2, R);

    // Absolute deviations of the logarithms from their median, the median
    // element (the smallest value at or above the median, the first of
    // equals) left out: an odd sample thus drops its own zero deviation.
    // They are taken of the power-scaled samples: a power of two shifts
    // every logarithm of a sample alike and leaves the deviations as they
    // are in exact arithmetic, but in floating point the logarithms of
    // values near 2^600 carry a rounding of their own, so the plain and the
    // scaled data would deviate, and tie, differently.
    auto deviations = [](const TarrayE &v, int n, std::vector<double> &d) {
        TarrayE lv(n + 1);
        for (int i = 1; i <= n; ++i)
            lv[i] = std::log(v[i]);
        const double m = vecmedian(lv);
        int skip = 0;
        for (int i = 1; i <= n; ++i)
            if (lv[i] >= m && (skip == 0 || lv[i] < lv[skip]))
                skip = i;
        for (int i = 1; i <= n; ++i)
            if (i != skip)
                d.push_back(std::fabs(lv[i] - m));
    };
    std::vector<double> d{0.0};
    deviations(xs, N1, d);
    deviations(ys, N2, d);
    const int M = N - 2;

    // Squared normal scores of the ranks, averaged over the tie groups of
    // the sorted deviations. The deviations are derived values: log(3/6)
    // and log(12/6) tie in exact arithmetic but differ in their last bits,
    // so ties are those of rankderived (equal to 12 significant digits),
    // read off its midranks.
    std::vector<int> order(static_cast<std::size_t>(M));
    for (int i = 0; i < M; ++i)
        order[i] = i + 1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return d[a] < d[b]; });
    TarrayE midrank(M + 1);
    for (int k = 0; k < M; ++k)
        midrank[k + 1] = d[order[k]];
    double tiesum = 0.0;
    rankderived(M, midrank, tiesum);
    std::vector<double> abar(static_cast<std::size_t>(M) + 1);
    for (int start = 0; start < M;) {
        int end = start;
        while (end + 1 < M && midrank[end + 2] == midrank[start + 1])
            ++end;
        double sum = 0.0;
        for (int k = start; k <= end; ++k) {
            double q = 0.0;
            normalinvgau((N - 1.0 + (k + 1)) / (2.0 * (N - 1)), q);
            sum += q * q;
        }
        for (int k = start; k <= end; ++k)
            abar[order[k]] = sum / (end - start + 1);
        start = end + 1;
    }

    const bool first = N1 < N2;
    const int from = first ? 1 : N1, to = first ? N1 - 1 : M;
    const int k = first ? N1 - 1 : N2 - 1;
    double T = 0.0, A = 0.0;
    for (int i = from; i <= to; ++i)
        T += abar[i];
    for (int i = 1; i <= M; ++i)
        A += abar[i];
    A /= M;
    // Equal scores leave no spread; their mean may differ from them by a
    // rounding error, which must not pass for a variance.
    const bool allequal = std::all_of(abar.begin() + 1, abar.end(), [&](double a) { return a == abar[1]; });
    double ss = 0.0;
    for (int i = 1; i <= M && !allequal; ++i)
        ss += (abar[i] - A) * (abar[i] - A);
    r.T = T;
    r.E = A * k;
    r.V = M > 1 ? (N1 - 1.0) * (N2 - 1.0) / (static_cast<double>(M) * (M - 1)) * ss : 0.0;
    if (!(r.V > 0)) {
        r.zerose = true;
        return r;
    }
    r.z = (T - r.E) / std::sqrt(r.V);
    r.p2 = erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    r.p1 = r.p2 / 2.0;
    return r;
}
