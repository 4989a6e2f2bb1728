#include "spatial/pointpattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shared/permutationtest.h"
#include "numlib/powerscale.h"
#include "numlib/twosample.h"

namespace pointpattern {

Trectangle analysisrectangle(const std::vector<double> &x, const std::vector<double> &y) {
    Trectangle w;
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    w.rangex = *x1 - *x0;
    w.rangey = *y1 - *y0;
    auto widen = [](double lo, double hi, double &a, double &b) {
        const double c = (lo + hi) / 2, h = (hi - lo) / 2;
        a = c - 1.001 * h;
        b = c + 1.001 * h;
    };
    widen(*x0, *x1, w.minx, w.maxx);
    widen(*y0, *y1, w.miny, w.maxy);
    return w;
}

std::vector<double> ripleydistances(const Trectangle &w, int bins) {
    const double width = w.maxx - w.minx, height = w.maxy - w.miny;
    const double R = (height > width ? width : height) / 2;
    std::vector<double> d(static_cast<std::size_t>(bins));
    for (int l = 1; l <= bins; ++l)
        d[static_cast<std::size_t>(l - 1)] = l * R / bins;
    return d;
}

// The pair loops below run two or four times as wide on processors with
// AVX2 or AVX-512; compiled without FMA contraction (src/spatial/CMakeLists.txt)
// every version gives the same bits.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define ZORV_WIDEVECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZORV_WIDEVECTORS
#endif

namespace {

constexpr double twopi = 6.283185307179586;

// acos(c) for c in [0, 1], branch-free so the pair loops below vectorise,
// within 2.3e-16 of the library's acos (tried on 2e7 arguments, also near 1).
// asin(x) = x + x v P(v), v = x^2 <= 1/4, with P the Taylor series of asin
// economised by Chebyshev truncation on [0, 1/4] (error below 2.2e-16
// before rounding; tests/spatial/gen_acos_coefficients.py); c <= 1/2 gives
// pi/2 - asin(c), c > 1/2 gives 2 asin(sqrt((1 - c)/2)).
inline double acosunit(double c) {
    constexpr double P[12] = {0.16666666666666646,  0.07500000000021978,   0.04464285710146497,
                              0.030381947490254527, 0.022372043664706378,  0.017355334434132383,
                              0.013928781847841392, 0.011882032645784928,  0.0077714397645414456,
                              0.016129764409156828, -0.010908304349000406, 0.028285381520428275};
    const bool small = c <= 0.5;
    const double v = small ? c * c : (1 - c) * 0.5;
    const double root = std::sqrt(v); // for both branches: no jump in the loop
    const double x = small ? c : root;
    double q = P[11];
    for (int k = 10; k >= 0; --k)
        q = q * v + P[k];
    const double a = x + x * v * q;
    return small ? 1.5707963267948966 - a : 2 * a;
}

// One edge of the rectangle seen from a point: its distance e and the
// angles, from the perpendicular onto it, of the two corners it ends in.
struct Tedge {
    double e, corner1, corner2;
};

} // namespace

// The weight of the circle of radius d about point i is 2 pi / (2 pi - s),
// s the angle outside the rectangle. An edge at distance e < d cuts off
// acos(e/d) on each side of the perpendicular, or only the angle of the
// corner where the circle reaches beyond it: min(acos(e/d), corner), which
// is the chord-past-the-corner test without a branch. Edges at dmax or
// farther never count, so a point needs at most the edges within dmax (one
// per axis when dmax is half the shorter side), and a point with none weighs
// all its pairs 1 with no angle computed.
ZORV_WIDEVECTORS
std::vector<double> ripleyk(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w,
                            double A, const std::vector<double> &d) {
    const int n = static_cast<int>(x.size());
    const int bins = static_cast<int>(d.size());
    std::vector<double> K(d.size(), 0.0);
    if (bins == 0)
        return K;
    const double dmax = d.back(), perstep = bins / dmax;
    std::vector<double> cls(d.size());            // weights of the pairs first counted at d_k
    std::vector<double> dist(static_cast<std::size_t>(n)); // the pair distances of point i below dmax
    std::vector<double> s(static_cast<std::size_t>(n));    // all distances, then the outside angles, then weights
    for (int i = 0; i < n; ++i) {
        const double xi = x[static_cast<std::size_t>(i)], yi = y[static_cast<std::size_t>(i)];
        const double left = xi - w.minx, right = w.maxx - xi, bottom = yi - w.miny, top = w.maxy - yi;
        const Tedge all[4] = {{left, std::atan(top / left), std::atan(bottom / left)},
                              {right, std::atan(top / right), std::atan(bottom / right)},
                              {bottom, std::atan(left / bottom), std::atan(right / bottom)},
                              {top, std::atan(left / top), std::atan(right / top)}};
        // sqrt rather than hypot: several times faster, and coordinates
        // whose squares overflow are no point pattern.
        for (int j = 0; j < n; ++j) {
            const double dx = xi - x[static_cast<std::size_t>(j)], dy = yi - y[static_cast<std::size_t>(j)];
            s[static_cast<std::size_t>(j)] = std::sqrt(dx * dx + dy * dy);
        }
        int m = 0;
        for (int j = 0; j < n; ++j) {
            const double dij = s[static_cast<std::size_t>(j)];
            dist[static_cast<std::size_t>(m)] = dij;
            m += (dij < dmax) & (j != i);
        }
        std::fill(s.begin(), s.begin() + m, 0.0);
        for (const Tedge &g : all) {
            if (!(g.e < dmax))
                continue;
            for (int j = 0; j < m; ++j) {
                const double dij = dist[static_cast<std::size_t>(j)];
                // 1 for a circle that does not reach the edge (also d = 0).
                const double t = acosunit(std::min(1.0, g.e / dij));
                s[static_cast<std::size_t>(j)] += std::min(t, g.corner1) + std::min(t, g.corner2);
            }
        }
        for (int j = 0; j < m; ++j)
            s[static_cast<std::size_t>(j)] = twopi / (twopi - s[static_cast<std::size_t>(j)]);
        std::fill(cls.begin(), cls.end(), 0.0);
        for (int j = 0; j < m; ++j) {
            const double dij = dist[static_cast<std::size_t>(j)];
            // The first k with d_k > dij: guessed from the even spacing,
            // settled by the comparisons themselves.
            int k = std::clamp(static_cast<int>(dij * perstep), 0, bins - 1);
            while (k > 0 && d[static_cast<std::size_t>(k - 1)] > dij)
                --k;
            while (!(d[static_cast<std::size_t>(k)] > dij))
                ++k;
            cls[static_cast<std::size_t>(k)] += s[static_cast<std::size_t>(j)];
        }
        double running = 0;
        for (int k = 0; k < bins; ++k) {
            running += cls[static_cast<std::size_t>(k)];
            K[static_cast<std::size_t>(k)] += running;
        }
    }
    const double scale = A / (static_cast<double>(n) * n);
    for (double &k : K)
        k *= scale;
    return K;
}

double ripleyl(double K) { return std::sqrt(K / std::numbers::pi); }

std::vector<double> Tclasses::centres() const {
    std::vector<double> c(static_cast<std::size_t>(bins));
    for (int k = 1; k <= bins; ++k)
        c[static_cast<std::size_t>(k - 1)] = (k - 0.5) * D / bins;
    return c;
}

Tclasses correlationclasses(const Trectangle &w, int bins) { return {bins, std::hypot(w.rangex, w.rangey) / 2}; }
Tclasses spantreeclasses(const Trectangle &w, int bins) { return {bins, std::hypot(w.rangex, w.rangey) / 8}; }

namespace {

void countin(double l, const Tclasses &c, std::vector<double> &counts) {
    const double e = c.bins * l / c.D;
    if (e < c.bins)
        counts[static_cast<std::size_t>(e)] += 1;
}

} // namespace

double pairdistances(const std::vector<double> &x, const std::vector<double> &y, const Tclasses &c,
                     std::vector<double> &counts) {
    counts.assign(static_cast<std::size_t>(c.bins), 0.0);
    const std::size_t n = x.size();
    double sum = 0;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double s = std::hypot(x[i] - x[j], y[i] - y[j]);
            sum += s;
            countin(s, c, counts);
        }
    return sum / (static_cast<double>(n) * (n - 1) / 2);
}

// Prim's method on the complete graph (Prim 1957, Bell Syst. Tech. J.
// 36:1389): O(n^2) time, O(n) memory, no distance matrix or sorted pair
// list (the graph layer's tree builders serve drawings and are out of this
// layer's reach). Every minimal spanning tree has the same multiset of edge
// lengths, so which of equal edges enters first does not matter.
double spantreelengths(const std::vector<double> &x, const std::vector<double> &y, const Tclasses &c,
                       std::vector<double> &counts) {
    counts.assign(static_cast<std::size_t>(c.bins), 0.0);
    const std::size_t n = x.size();
    // The squared distances that choose the edges are formed on coordinates
    // brought below 1 by one power of two (exact), so that neither huge nor
    // tiny coordinates overflow or underflow them into ties.
    const int e = std::max(powerscaleexponent(x.data(), n), powerscaleexponent(y.data(), n));
    std::vector<double> sx(n), sy(n);
    for (std::size_t k = 0; k < n; ++k) {
        sx[k] = std::ldexp(x[k], -e);
        sy[k] = std::ldexp(y[k], -e);
    }
    std::vector<double> best(n, HUGE_VAL);
    std::vector<std::size_t> from(n, 0);
    std::vector<char> intree(n, 0);
    std::size_t last = 0;
    intree[0] = 1;
    double sum = 0;
    for (std::size_t added = 1; added < n; ++added) {
        std::size_t next = n;
        for (std::size_t k = 0; k < n; ++k) {
            if (intree[k])
                continue;
            const double dx = sx[k] - sx[last], dy = sy[k] - sy[last];
            const double d2 = dx * dx + dy * dy;
            if (d2 < best[k]) {
                best[k] = d2;
                from[k] = last;
            }
            if (next == n || best[k] < best[next])
                next = k;
        }
        intree[next] = 1;
        last = next;
        // The length again from the coordinates, as hypot gives it.
        const double l = std::hypot(x[next] - x[from[next]], y[next] - y[from[next]]);
        sum += l;
        countin(l, c, counts);
    }
    return sum / static_cast<double>(n - 1);
}

Tenvelope Tsimulation::envelope(int classes, int lo, int hi) const {
    Tenvelope e;
    const std::size_t S = statistics.size(), m = static_cast<std::size_t>(classes);
    e.lo.assign(m, 0.0);
    e.hi.assign(m, 0.0);
    e.mean.assign(m, 0.0);
    if (S == 0)
        return e;
    std::vector<double> column(S);
    for (std::size_t k = 0; k < m; ++k) {
        double sum = 0;
        for (std::size_t s = 0; s < S; ++s) {
            column[s] = values[s * m + k];
            sum += column[s];
        }
        std::sort(column.begin(), column.end());
        e.lo[k] = column[std::min(static_cast<std::size_t>(lo), S) - 1];
        e.hi[k] = column[std::min(static_cast<std::size_t>(hi), S) - 1];
        e.mean[k] = sum / static_cast<double>(S);
    }
    return e;
}

double Tsimulation::meanstatistic() const {
    double sum = 0;
    for (double v : statistics)
        sum += v;
    return statistics.empty() ? 0 : sum / static_cast<double>(statistics.size());
}

double Tsimulation::montecarlop(double observed) const {
    const double m = meanstatistic();
    const double deviation = std::fabs(observed - m) * (1 - extremeslack);
    int64_t c = 0;
    for (double v : statistics)
        c += std::fabs(v - m) >= deviation;
    return (static_cast<double>(c) + 1) / (static_cast<double>(statistics.size()) + 1);
}

Tsimulation simulatepatterns(int n, const Trectangle &w, int simulations, int classes, const Tpatternstatistic &f,
                             const Trunhooks &hooks, int threads) {
    Tsimulation r;
    const std::size_t m = static_cast<std::size_t>(classes);
    r.values.assign(static_cast<std::size_t>(simulations) * m, 0.0);
    r.statistics.assign(static_cast<std::size_t>(simulations), 0.0);
    const double wx = w.maxx - w.minx, wy = w.maxy - w.miny;
    r.done = montecarlorun(
        simulations, 2 * n, 10, static_cast<double>(n) * n, threads,
        [&](int32_t s, const double *u) {
            std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
            for (std::size_t j = 0; j < x.size(); ++j) {
                x[j] = w.minx + u[2 * j] * wx;
                y[j] = w.miny + u[2 * j + 1] * wy;
            }
            const std::size_t row = static_cast<std::size_t>(s - 1);
            r.statistics[row] = f(x, y, r.values.data() + row * m);
        },
        hooks);
    r.stopped = r.done < simulations;
    return r;
}

Tripleyresult ripleyrun(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w, double A,
                        int bins, const Trunhooks &hooks, int threads) {
    Tripleyresult r;
    r.d = ripleydistances(w, bins);
    r.K = ripleyk(x, y, w, A, r.d);
    const Tsimulation sim = simulatepatterns(
        static_cast<int>(x.size()), w, ripleysimulations, bins,
        [&](const std::vector<double> &sx, const std::vector<double> &sy, double *out) {
            const std::vector<double> K = ripleyk(sx, sy, w, A, r.d);
            std::copy(K.begin(), K.end(), out);
            return 0.0;
        },
        hooks, threads);
    r.stopped = sim.stopped;
    const Tenvelope e = sim.envelope(bins, 10, 390);
    r.Klo = e.lo;
    r.Khi = e.hi;
    return r;
}

Tlengthresult lengthrun(const std::vector<double> &x, const std::vector<double> &y, const Trectangle &w, int bins,
                        bool spantree, const Trunhooks &hooks, int threads) {
    Tlengthresult r;
    const Tclasses c = spantree ? spantreeclasses(w, bins) : correlationclasses(w, bins);
    auto measure = spantree ? spantreelengths : pairdistances;
    r.d = c.centres();
    r.mean = measure(x, y, c, r.f);
    const Tsimulation sim = simulatepatterns(
        static_cast<int>(x.size()), w, lengthsimulations, bins,
        [&](const std::vector<double> &sx, const std::vector<double> &sy, double *out) {
            std::vector<double> counts;
            const double mean = measure(sx, sy, c, counts);
            std::copy(counts.begin(), counts.end(), out);
            return mean;
        },
        hooks, threads);
    r.stopped = sim.stopped;
    const Tenvelope e = sim.envelope(bins, 25, 974);
    r.flo = e.lo;
    r.fhi = e.hi;
    r.fmean = e.mean;
    r.simulatedmean = sim.meanstatistic();
    r.p = sim.montecarlop(r.mean);
    return r;
}

} // namespace pointpattern
