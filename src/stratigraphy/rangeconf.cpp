/*
 * Works out both kinds of range interval, with no state kept between calls. For the classical
 * kind, classicalfactors takes the one-sided factor from a formula and the total-range factor by
 * bisection with rtbis. For the distribution-free kind, knownlevels gathers a column's levels and
 * freerange turns them into sorted gaps; computeranks then picks ranks from the number of gaps
 * alone, not their sizes.
 */
#include "stratigraphy/rangeconf.h"

#include <algorithm>
#include <cmath>

#include "numlib/specialfunctions.h"

// For H = 5 and C = 0.95 this is 20^(1/4) - 1, about 1.115; H = 1 would divide by zero.
double onesidedfactor(int H, double C) { return std::pow(1 - C, -1.0 / (H - 1)) - 1; }

double totalrangeequation(double a, int H, double C) {
    const double e = -(H - 1.0);
    return 1 - (2 * std::pow(1 + a, e) - std::pow(1 + 2 * a, e) + C);
}

double rtbis(double a, double b, double eps, int H, double C) {
    const double fb = totalrangeequation(b, H, C);
    const double fa = totalrangeequation(a, H, C);
    if (fa * fb >= 0)
        return 0;
    // x stays at the end where the equation is negative, and the signed dx points to the other
    // end. On [0, 7] with H = 2 and C = 0.8, x moves to 3.5, 5.25 and 6.125, then stays, as 6.5625
    // is already past the root.
    double x = fa < 0 ? a : b;
    double dx = fa < 0 ? b - a : a - b;
    for (int j = 1; j <= 100; ++j) {
        dx *= 0.5;
        const double m = x + dx;
        const double fm = totalrangeequation(m, H, C);
        if (fm < 0)
            x = m;
        if (std::fabs(dx) < eps || fm == 0)
            break;
    }
    return x;
}

Tclassicalfactors classicalfactors(int H) {
    Tclassicalfactors f;
    for (std::size_t k = 0; k < classicallevels.size(); ++k) {
        f.onesided[k] = onesidedfactor(H, classicallevels[k]);
        f.total[k] = rtbis(0, classicalupper[k], 0.00005, H, classicallevels[k]);
    }
    return f;
}

Tgapranks computeranks(double C, double gamma, int N) {
    // 0 < C < 1: both logarithms are finite.
    Tgapranks r{-1, N + 1};
    // lng[j] = ln Gamma(j) = ln (j - 1)!, for j = 1..N + 1.
    std::vector<double> lng(static_cast<std::size_t>(N) + 2);
    for (int j = 1; j <= N + 1; ++j)
        lng[static_cast<std::size_t>(j)] = lngamma(j);
    const double lnc = std::log(C), lnq = std::log1p(-C);
    const auto at = [&lng](int j) { return lng[static_cast<std::size_t>(j)]; };
    double P = 0;
    for (int i = 0; i <= N; ++i) {
        // One exponential of the whole logarithm: neither the coefficient
        // nor the powers are formed on their own (see the header).
        P += std::exp(at(N + 1) - at(N - i + 1) - at(i + 1) + i * lnc + (N - i) * lnq);
        // P grows with i, so lower follows to the last i that passes and upper stays at the first.
        // With N = 6 and C = 0.5, P is 1/64 at i = 0 and 63/64 at i = 5, giving 0 and 5.
        if (P < gamma && i > r.lower)
            r.lower = i;
        if (P > 1 - gamma && i < r.upper)
            r.upper = i;
    }
    return r;
}

std::vector<double> knownlevels(const TarrayE &vec, int nall) {
    std::vector<double> x;
    // A negative nall would become a huge size in the cast.
    x.reserve(static_cast<std::size_t>(std::max(nall, 0)));
    for (int k = 1; k <= nall; ++k)
        if (vec[k] != MISSING)
            x.push_back(vec[k]);
    return x;
}

Tfreerange freerange(std::vector<double> levels) {
    std::sort(levels.begin(), levels.end());
    Tfreerange r;
    r.lowest = levels.front();
    r.highest = levels.back();
    const int N = static_cast<int>(levels.size()) - 1;
    // gaps[k] for k = 1..N, element 0 unused, so rank k is gaps[k].
    std::vector<double> gaps(static_cast<std::size_t>(N) + 1);
    for (int k = 1; k <= N; ++k)
        gaps[static_cast<std::size_t>(k)] = levels[static_cast<std::size_t>(k)] - levels[static_cast<std::size_t>(k - 1)];
    // Slot 0 stays out of the sort, so rank 1 is the smallest gap.
    std::sort(gaps.begin() + 1, gaps.end());
    for (std::size_t c = 0; c < freelevels.size(); ++c) {
        const Tgapranks k = computeranks(freelevels[c], freegamma, N);
        Tfreebounds &b = r.bounds[c];
        if (k.lower >= 0) {
            b.lowerrank = k.lower + 1;
            b.lower = gaps[static_cast<std::size_t>(b.lowerrank)];
        }
        // The gap of rank u + 1 exists only while u < N.
        if (k.upper < N) {
            b.upperrank = k.upper + 1;
            b.upper = gaps[static_cast<std::size_t>(b.upperrank)];
        }
    }
    return r;
}
