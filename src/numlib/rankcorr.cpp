/*
 * Computes Spearman and Kendall rank correlations with their p values, and the Shapiro-Wilk test
 * of normality. Both Spearman routines start from the same midranks and tie sums; the exact one
 * then enumerates the pairings in integers. Kendall's tau avoids comparing all pairs by sorting on
 * x and counting the inversions left in y. Input vectors are 1-based and results come back through
 * reference parameters, with MISSING for a correlation that is undefined. The Shapiro-Wilk routine
 * expects ascending data and keeps its coefficients in the caller's array between calls.
 */
#include "numlib/rankcorr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/specialfunctions.h"

namespace {

// Midranks of x and y into w1, w2 (each pair keeps its two ranks at the same
// index) and the tie sums sf, sg.
void pairedranks(const TarrayE &x, const TarrayE &y, int n, TarrayE &w1, TarrayE &w2, double &sf, double &sg) {
    w1 = TarrayE(n + 1);
    w2 = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i) {
        w1[i] = x[i];
        w2[i] = y[i];
    }
    // Each sort carries the other vector along, so the pairs stay together. The second sort moves
    // the finished ranks of x into the order of y, which does no harm because only rank
    // differences within a pair are used later.
    heapsortvec2(n, w1, w2);
    rankvec(n, w1, sf);
    heapsortvec2(n, w2, w1);
    rankvec(n, w2, sg);
}

// Depth-first enumeration of the pairings of r1 with r2 (doubled ranks)
// for spearmanexact.
struct Texactsearch {
    int n = 0;
    std::vector<int64_t> r1, r2;
    std::vector<bool> used;
    int64_t en3n4 = 0;  // 4 (n^3 - n)
    int64_t ties2 = 0;  // 2 (sf + sg)
    int64_t limit = 0;  // |K| of the observed pairing
    // Pairings found so far whose |K| reaches limit.
    int64_t count = 0;

    // 4 en3n (1 - r fac) expressed through 4 D: its absolute value orders
    // the pairings by |r|.
    int64_t keyof(int64_t d4) const { return en3n4 - 6 * d4 - ties2; }

    // Gives the x rank at position level each unused y rank in turn. d4 is passed by value, so
    // only the used flag has to be undone on the way back. Tied ranks count as distinct items,
    // which makes the number of leaves exactly n!.
    void visit(int level, int64_t d4) {
        if (level == n) {
            // Equality counts, so the observed pairing is included and p cannot be 0. Integer keys
            // make equal |r| compare equal, which rounded doubles might not.
            if (std::llabs(keyof(d4)) >= limit)
                ++count;
            return;
        }
        for (int k = 0; k < n; ++k) {
            if (used[k])
                continue;
            used[k] = true;
            const int64_t diff = r1[level] - r2[k];
            visit(level + 1, d4 + diff * diff);
            used[k] = false;
        }
    }
};


// Sum over runs of equal adjacent values of t (t - 1) / 2: the tied pairs.
template <class Eq> int64_t tiedpairs(std::size_t n, Eq equal) {
    int64_t pairs = 0;
    int64_t run = 1;
    // Runs to i = n so that the last run is closed too, without calling equal beyond the end.
    // Values 5, 5, 5, 7 give 3 + 0 = 3 pairs.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && equal(i - 1, i)) {
            ++run;
        } else {
            pairs += run * (run - 1) / 2;
            run = 1;
        }
    }
    return pairs;
}

} // namespace

// Bottom-up merge sort of v ascending, returning the number of pairs i < j
// with v[i] > v[j] (strictly: equal values are not an exchange).
int64_t sortcountinversions(std::vector<double> &v) {
    // For 3, 1, 2 the first pass merges 3 and 1 (one exchange) and the second puts 2 ahead of 3
    // (one more), giving 2.
    const std::size_t n = v.size();
    std::vector<double> buf(n);
    int64_t swaps = 0;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Clamping to n leaves a short or empty right run at the end. Its block must still be
            // copied to buf, because the buffers are swapped after the pass.
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (v[i] <= v[j]) {
                    buf[k++] = v[i++];
                } else {
                    // The left run is sorted, so v[j] passes all of its mid - i remaining values,
                    // each larger than v[j].
                    swaps += static_cast<int64_t>(mid - i);
                    buf[k++] = v[j++];
                }
            }
            while (i < mid)
                buf[k++] = v[i++];
            while (j < hi)
                buf[k++] = v[j++];
        }
        v.swap(buf);
    }
    return swaps;
}

void spearmanrho(const TarrayE &x, const TarrayE &y, int n, double &d, double &zd, double &probd, double &rs,
                 double &probrs) {
    TarrayE w1, w2;
    double sf = 0.0, sg = 0.0;
    pairedranks(x, y, n, w1, w2, sf, sg);
    d = 0.0;
    for (int i = 1; i <= n; ++i)
        d += (w1[i] - w2[i]) * (w1[i] - w2[i]);
    const double en = n;
    const double en3n = en * en * en - en;
    // Becomes 0 when either variable is constant or n < 2. Only d is then a number; the other
    // results are MISSING.
    const double fac = en3n > 0.0 ? (1.0 - sf / en3n) * (1.0 - sg / en3n) : 0.0;
    if (fac <= 0.0) {
        zd = probd = rs = probrs = MISSING;
        return;
    }
    // Mean and variance of d when there is no correlation. For n = 5 without ties they are 20 and
    // 100, so d = 0 gives zd = -2.
    const double aved = en3n / 6.0 - (sf + sg) / 12.0;
    const double vard = (en - 1.0) * en * en * (en + 1.0) * (en + 1.0) / 36.0 * fac;
    zd = (d - aved) / std::sqrt(vard);
    // Dividing by the square root of 2 makes the complementary error function a two-sided normal
    // tail.
    probd = erfcomp(std::fabs(zd) / 1.4142136);
    rs = (1.0 - 6.0 / en3n * (d + (sf + sg) / 12.0)) / std::sqrt(fac);
    // The product form keeps digits when rs is near 1 or -1. At exactly 1 or -1 it is 0, and the p
    // value is set to 0 instead of dividing by it in the t statistic with n - 2 degrees of
    // freedom.
    const double f = (1.0 + rs) * (1.0 - rs);
    if (f > 0.0) {
        const double t = rs * std::sqrt((en - 2.0) / f);
        probrs = incompletebeta((en - 2.0) / 2.0, 0.5, (en - 2.0) / (en - 2.0 + t * t));
    } else {
        probrs = 0.0;
    }
}

void spearmanexact(const TarrayE &x, const TarrayE &y, int n, double &p) {
    // The search visits n! pairings, already 479001600 for n = 12.
    if (n > 12) {
        p = MISSING;
        return;
    }
    if (n < 2) {
        p = 1.0;
        return;
    }
    TarrayE w1, w2;
    double sf = 0.0, sg = 0.0;
    pairedranks(x, y, n, w1, w2, sf, sg);
    const int64_t en3n = static_cast<int64_t>(n) * n * n - n;
    // A variable with all n values tied has the tie sum n^3 - n.
    if (std::llround(sf) == en3n || std::llround(sg) == en3n) {
        p = 1.0; // a constant variable: no correlation to test
        return;
    }
    Texactsearch s;
    s.n = n;
    s.r1.resize(n);
    s.r2.resize(n);
    s.used.assign(n, false);
    int64_t d4 = 0;
    for (int i = 0; i < n; ++i) {
        // Midranks can end in .5; doubling makes them whole (2.5 becomes 5), so d4 is exactly four
        // times the sum of squared differences.
        s.r1[i] = std::llround(2.0 * w1[i + 1]);
        s.r2[i] = std::llround(2.0 * w2[i + 1]);
        d4 += (s.r1[i] - s.r2[i]) * (s.r1[i] - s.r2[i]);
    }
    s.en3n4 = 4 * en3n;
    s.ties2 = 2 * (std::llround(sf) + std::llround(sg));
    // For three untied pairs in equal order, d4 = 0 and the key is 96. The reversed order has d4 =
    // 32 and key -96, so two of the six pairings reach the limit and p = 1/3.
    s.limit = std::llabs(s.keyof(d4));
    s.visit(0, 0);
    int64_t nfact = 1;
    for (int i = 2; i <= n; ++i)
        nfact *= i;
    p = static_cast<double>(s.count) / static_cast<double>(nfact);
}

void kendalltau(const TarrayE &x, const TarrayE &y, int n, double &tau, double &z, double &prob) {
    // Set first, so that the early returns for n < 2 and for a constant variable leave all three
    // results MISSING.
    tau = z = prob = MISSING;
    if (n < 2)
        return;
    std::vector<std::pair<double, double>> v(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        v[static_cast<std::size_t>(i - 1)] = {x[i], y[i]};
    // Pairs compare by x and then y, which places equal x values, and fully equal pairs, next to
    // each other as tiedpairs needs.
    std::sort(v.begin(), v.end());
    const std::size_t un = v.size();
    const int64_t tx = tiedpairs(un, [&](std::size_t a, std::size_t b) { return v[a].first == v[b].first; });
    const int64_t txy = tiedpairs(un, [&](std::size_t a, std::size_t b) { return v[a] == v[b]; });
    std::vector<double> ys(un);
    for (std::size_t i = 0; i < un; ++i)
        ys[i] = v[i].second;
    // In x order (y ascending within tied x) every exchange of the sort by y
    // is a pair untied in both variables and in opposite order: a discordant
    // pair.
    const int64_t discordant = sortcountinversions(ys);
    // Must follow sortcountinversions, which leaves ys ascending and so brings equal y values
    // together.
    const int64_t ty = tiedpairs(un, [&](std::size_t a, std::size_t b) { return ys[a] == ys[b]; });
    const int64_t n0 = static_cast<int64_t>(n) * (n - 1) / 2;
    const int64_t n1 = n0 - tx;
    const int64_t n2 = n0 - ty;
    if (n1 == 0 || n2 == 0)
        return;
    // Pairs tied in both variables were subtracted twice, so txy is added back. For (1,1), (1,2),
    // (2,2): n0 = 3, tx = ty = 1, txy = 0 and no discordant pair, leaving 1 concordant and tau =
    // 1/2.
    const int64_t concordant = n0 - tx - ty + txy - discordant;
    const double s = static_cast<double>(concordant - discordant);
    tau = s / (std::sqrt(static_cast<double>(n1)) * std::sqrt(static_cast<double>(n2)));
    const double en = n;
    z = tau / std::sqrt((4.0 * en + 10.0) / (9.0 * en * (en - 1.0)));
    prob = erfcomp(std::fabs(z) / 1.4142136);
}

// Horner's rule with the constant term first. nord is the number of coefficients, not the degree,
// and must be at least 1: {1, 2, 3} at x = 2 goes 3, 8, 17.
double polyeval(const double *c, int nord, double x) {
    double r = c[nord - 1];
    for (int i = nord - 2; i >= 0; --i)
        r = r * x + c[i];
    return r;
}

namespace {

// Royston's coefficients (AS R94), constant term first.
constexpr double c1[] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
constexpr double c2[] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
constexpr double c3[] = {0.544, -0.39978, 0.025054, -0.0006714};
constexpr double c4[] = {1.3822, -0.77857, 0.062767, -0.0020322};
constexpr double c5[] = {-1.5861, -0.31082, -0.083751, 0.0038915};
constexpr double c6[] = {-0.4803, -0.082676, 0.0030302};
constexpr double c7[] = {0.164, 0.533};
constexpr double c8[] = {0.1736, 0.315};
constexpr double c9[] = {0.256, -0.00635};
constexpr double g[] = {-2.273, 0.459};
constexpr double kPi = 3.14159265358979323846;

// The coefficient of the i-th smallest of n values (0 for the middle one).
double swcoefficient(const TarrayE &a, int i, int n) {
    // The coefficients are antisymmetric, so a stores one half. For n = 5, i = 1 gives -a[1], i =
    // 3 gives 0 and i = 5 gives a[1].
    const int j = n + 1 - i;
    if (i == j)
        return 0.0;
    return i < j ? -a[i] : a[j];
}

} // namespace

// Tests x[1..nu], the nu smallest of n values, in ascending order. With init false it fills
// a[1..nh] and sets init; later calls may reuse a only for the same n. A negative w on entry skips
// the data and asks for the p value of W = -w: -0.95 gives w1 = 0.05 and w = 0.95. An early return
// leaves pw at 1.
void shapirowilk(bool &init, const TarrayE &x, int n, int nu, int nh, TarrayE &a, double &w, double &pw,
                 int /*unused*/) {
    pw = 1.0;
    if (w >= 0.0)
        w = 1.0;
    if (nh < n / 2 || n < 3 || n > shapirowilkmaxn)
        return;
    const double an = n;
    if (!init) {
        if (n == 3) {
            a[1] = std::sqrt(0.5);
        } else {
            std::vector<double> m(static_cast<std::size_t>(nh + 1));
            double summ2 = 0.0;
            for (int i = 1; i <= nh; ++i) {
                // Approximate expected normal order statistics of the lower half. They are
                // negative, hence the minus signs where a is formed from them.
                m[i] = normalinvppnd((i - 0.375) / (an + 0.25));
                summ2 += m[i] * m[i];
            }
            // Doubled to include the mirrored upper half.
            summ2 *= 2.0;
            const double ssumm2 = std::sqrt(summ2);
            const double rsn = 1.0 / std::sqrt(an);
            const double a1 = polyeval(c1, 6, rsn) - m[1] / ssumm2;
            int first;
            double fac;
            if (n > 5) {
                const double a2 = -m[2] / ssumm2 + polyeval(c2, 6, rsn);
                // Scales the remaining coefficients so that the squares of the full set sum to 1
                // after the outermost ones have been corrected separately.
                fac = std::sqrt((summ2 - 2.0 * m[1] * m[1] - 2.0 * m[2] * m[2]) / (1.0 - 2.0 * a1 * a1 - 2.0 * a2 * a2));
                a[2] = a2;
                first = 3;
            } else {
                fac = std::sqrt((summ2 - 2.0 * m[1] * m[1]) / (1.0 - 2.0 * a1 * a1));
                first = 2;
            }
            a[1] = a1;
            for (int i = first; i <= nh; ++i)
                a[i] = -m[i] / fac;
        }
        init = true;
    }
    if (nu < 3)
        return;
    const int ncens = n - nu;
    // Censored samples are accepted only from n = 20, and below only up to 80% censoring.
    if (ncens < 0 || (ncens > 0 && n < 20))
        return;
    const double delta = static_cast<double>(ncens) / an;
    if (delta > 0.8)
        return;

    double w1;
    if (w < 0.0) {
        w1 = 1.0 + w;
    } else {
        const double range = x[nu] - x[1];
        // Constant data leave w and pw at 1 and avoid the division by range.
        if (range < 1e-19)
            return;
        double sa = 0.0, sx = 0.0;
        for (int i = 1; i <= nu; ++i) {
            sa += swcoefficient(a, i, n);
            sx += x[i] / range;
        }
        // With censoring only part of the antisymmetric set is used, so its mean is not 0 and has
        // to be removed.
        sa /= nu;
        sx /= nu;
        double ssa = 0.0, ssx = 0.0, sax = 0.0;
        for (int i = 1; i <= nu; ++i) {
            const double asa = swcoefficient(a, i, n) - sa;
            const double xsx = x[i] / range - sx;
            ssa += asa * asa;
            ssx += xsx * xsx;
            sax += asa * xsx;
        }
        const double ssassx = std::sqrt(ssa * ssx);
        // Forms 1 - W as a product of a difference and a sum; subtracting a W close to 1 from 1
        // would lose the digits the logarithm below depends on.
        w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
    }
    w = 1.0 - w1;

    // W runs from 0.75, where the arcsine is pi/3 and p is 0, to 1, where it is pi/2 and p is 1.
    // The max removes a slightly negative result from rounding.
    if (n == 3) {
        // Exact for three values: W is a function of one angle.
        pw = std::max(0.0, 6.0 / kPi * (std::asin(std::sqrt(w)) - kPi / 3.0));
        return;
    }
    double y = std::log(w1);
    const double xx = std::log(an);
    double m, s;
    if (n <= 11) {
        const double gamma = polyeval(g, 2, an);
        // At or beyond gamma the next logarithm would have no positive argument, so p is set to a
        // tiny value.
        if (y >= gamma) {
            pw = 1e-19;
            return;
        }
        y = -std::log(gamma - y);
        m = polyeval(c3, 4, an);
        s = std::exp(polyeval(c4, 4, an));
    } else {
        m = polyeval(c5, 4, xx);
        s = std::exp(polyeval(c6, 3, xx));
    }
    if (ncens > 0) {
        // Royston's adjustment of the null mean and spread for censoring,
        // interpolated through the 90, 95 and 99% points.
        const double ld = -std::log(delta);
        const double bf = 1.0 + 0.8378 * xx;
        const double z90f = 1.2816 + bf * std::pow(polyeval(c7, 2, std::pow(0.556, xx)), ld);
        const double z95f = 1.6449 + bf * std::pow(polyeval(c8, 2, std::pow(0.622, xx)), ld);
        const double z99f = 2.3263 + bf * std::pow(polyeval(c9, 2, xx), ld);
        const double zfm = (z90f + z95f + z99f) / 3.0;
        // Least-squares slope of the three adjusted points against the normal quantiles 1.2816,
        // 1.6449 and 2.3263, whose mean is 1.7509 and whose squared deviations sum to 0.56268.
        // zbar is the intercept.
        const double zsd = (1.2816 * (z90f - zfm) + 1.6449 * (z95f - zfm) + 2.3263 * (z99f - zfm)) / 0.56268;
        const double zbar = zfm - 1.7509 * zsd;
        // m must be shifted before s is rescaled, because zbar is in units of the uncensored
        // spread.
        m += zbar * s;
        s *= zsd;
    }
    // A small W makes y large, so evidence against normality lies in the upper tail.
    pw = normaltail((y - m) / s, true);
}
