/*
 * Reduces a series to rising minus falling pairs, then to a probability of no trend and a worded
 * verdict. The known values are copied out in row order; one sort yields both the inversions and
 * the sorted values whose runs are the ties, and S follows from the two. Up to ten values p is
 * looked up in a table, above that it comes from a normal approximation.
 */
#include "timeseries/mannkendall.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/rankcorr.h"
#include "numlib/specialfunctions.h"
#include "platform/numformat.h"

namespace {

// The exact table: for each N, runs of indexes i (first, last) sharing one
// probability; indexes not covered are 0.
struct Tspan {
    int first, last;
    double p;
};
struct Texactrow {
    int N;
    std::vector<Tspan> spans;
};

// Indexes pair up because, without ties, S has the parity of N(N - 1)/2: for N = 4 it is even, so
// P(S >= 1) equals P(S >= 2), 0.375, while for N = 6 it is odd and 0 shares with 1.
const std::vector<Texactrow> &exacttable() {
    static const std::vector<Texactrow> rows = {
        {4, {{0, 0, 0.625}, {1, 2, 0.375}, {3, 4, 0.167}, {5, 6, 0.042}}},
        {5, {{0, 0, 0.592}, {1, 2, 0.408}, {3, 4, 0.242}, {5, 6, 0.117}, {7, 8, 0.042}, {9, 10, 0.0083}}},
        {6, {{0, 1, 0.5}, {2, 3, 0.36}, {4, 5, 0.235}, {6, 7, 0.136}, {8, 9, 0.068}, {10, 11, 0.028},
             {12, 13, 0.0083}, {14, 15, 0.0014}}},
        {7, {{0, 1, 0.5}, {2, 3, 0.386}, {4, 5, 0.281}, {6, 7, 0.191}, {8, 9, 0.119}, {10, 11, 0.068},
             {12, 13, 0.035}, {14, 15, 0.015}, {16, 17, 0.0054}, {18, 19, 0.0014}, {20, 21, 0.0002}}},
        {8, {{0, 0, 0.548}, {1, 2, 0.452}, {3, 4, 0.36}, {5, 6, 0.274}, {7, 8, 0.199}, {9, 10, 0.138},
             {11, 12, 0.089}, {13, 14, 0.054}, {15, 16, 0.031}, {17, 18, 0.016}, {19, 20, 0.0071},
             {21, 22, 0.0028}, {23, 24, 0.0009}, {25, 26, 0.0002}}},
        {9, {{0, 0, 0.54}, {1, 2, 0.46}, {3, 4, 0.381}, {5, 6, 0.306}, {7, 8, 0.238}, {9, 10, 0.179},
             {11, 12, 0.13}, {13, 14, 0.09}, {15, 16, 0.06}, {17, 18, 0.038}, {19, 20, 0.022}, {21, 22, 0.012},
             {23, 24, 0.0063}, {25, 26, 0.0029}, {27, 28, 0.0012}, {29, 30, 0.0004}, {31, 32, 0.0001}}},
        {10, {{0, 1, 0.5}, {2, 3, 0.431}, {4, 5, 0.364}, {6, 7, 0.3}, {8, 9, 0.242}, {10, 11, 0.19},
              {12, 13, 0.146}, {14, 15, 0.108}, {16, 17, 0.078}, {18, 19, 0.054}, {20, 21, 0.036},
              {22, 23, 0.023}, {24, 25, 0.014}, {26, 27, 0.0083}, {28, 29, 0.0046}, {30, 31, 0.0023},
              {32, 33, 0.0011}, {34, 35, 0.0005}, {36, 37, 0.0002}, {38, 39, 0.0001}}},
    };
    return rows;
}

// Row order is kept, as S depends on it; the copy lets scount sort without touching the caller's
// series.
std::vector<double> knownvalues(const TarrayE &x, int n) {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        if (isknown(x[i]))
            v.push_back(x[i]);
    return v;
}

// S and the sizes of the tie groups, from one merge sort.
int64_t scount(std::vector<double> &v, std::vector<int64_t> *ties) {
    const auto N = static_cast<int64_t>(v.size());
    // This call leaves v sorted, so the row order is gone afterwards, and the loop below finds
    // equal values side by side.
    const int64_t Q = sortcountinversions(v);
    int64_t tied = 0;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i + 1;
        while (j < v.size() && v[j] == v[i])
            ++j;
        const auto t = static_cast<int64_t>(j - i);
        tied += t * (t - 1) / 2;
        if (ties && t >= 2)
            ties->push_back(t);
        i = j;
    }
    // A falling pair is taken off twice, once as not rising and once for its -1. For 1, 3, 2, 2: 6
    // pairs, 1 tied, Q = 2, so S = 6 - 1 - 4 = 1.
    return N * (N - 1) / 2 - tied - 2 * Q;
}

} // namespace

int64_t mannkendallS(const TarrayE &x, int n) {
    std::vector<double> v = knownvalues(x, n);
    return scount(v, nullptr);
}

double mannkendalltable(int N, int i) {
    for (const Texactrow &row : exacttable())
        if (row.N == N)
            for (const Tspan &s : row.spans)
                if (i >= s.first && i <= s.last)
                    return s.p;
    return 0;
}

Tmannkendall mannkendall(const TarrayE &x, int n) {
    Tmannkendall r;
    std::vector<double> v = knownvalues(x, n);
    r.N = static_cast<int>(v.size());
    std::vector<int64_t> ties;
    r.S = scount(v, &ties);
    if (r.N <= mannkendallexactmax) {
        r.exact = true;
        // Fewer than 4 values match no row and give p = 0, so the minimum must hold before the
        // call.
        r.p = mannkendalltable(r.N, static_cast<int>(r.S < 0 ? -r.S : r.S));
        return r;
    }
    // The variance terms in floating point: exact integers up to N of about
    // 1.6e5, and far beyond that a relative error of 1e-16. Every value
    // equal gives the same product on both sides, so sigma is exactly 0.
    const double dN = r.N;
    double T = 0;
    for (int64_t t : ties) {
        const double dt = static_cast<double>(t);
        T += dt * (dt - 1) * (2 * dt + 5);
    }
    const double var = (dN * (dN - 1) * (2 * dN + 5) - T) / 18;
    r.sigma = std::sqrt(std::max(var, 0.0));
    const double S = static_cast<double>(r.S);
    // A nonzero S means some values differ, so sigma is positive where it divides. Eleven rising
    // values give S = 55, variance 165 and Z = 54 / 12.85 = 4.2.
    r.Z = r.S > 0 ? (S - 1) / r.sigma : r.S < 0 ? (S + 1) / r.sigma : 0.0;
    r.p = erfcomp(std::fabs(r.Z) / std::numbers::sqrt2);
    return r;
}

std::string mannkendallreport(const Tmannkendall &r) {
    std::string s = "<b><i>S</i> :</b><ind x=\"100\">" + std::to_string(r.S) + "<br>";
    if (!r.exact)
        s += "<b><i>Z</i> :</b><ind x=\"100\">" + floattostrg(r.Z, 5) + "<br>";
    s += "<b><i>p</i> (no trend):</b><ind x=\"100\">" + floattostrg(r.p, 5) + "<br>";
    // S = 0 stops here: its p is at least 0.5 in the table and 1 in the approximation.
    if (r.p >= 0.05)
        s += "<br>There is no statistically significant trend<br>";
    else if (r.S > 0)
        s += "<br>There is a statistically significant increasing trend<br>";
    else
        s += "<br>There is a statistically significant decreasing trend<br>";
    return s;
}
