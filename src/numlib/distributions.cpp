#include "numlib/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/specialfunctions.h"

double normalosmedians(int i, int n) {
    const double m = std::pow(0.5, 1.0 / n);
    if (i == 1)
        return 1.0 - m;
    if (i == n)
        return m;
    return (i - 0.3175) / (n + 0.365);
}

double normalcdf(double x) {
    const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
    const double p =
        t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
    const double c = 1.0 - p * std::exp(-x * x / 2.0) / std::sqrt(6.283185308);
    return x >= 0.0 ? c : 1.0 - c;
}

namespace {

// Abramowitz and Stegun 26.2.23.
double normalinvas(double q) {
    const double r = q <= 0.5 ? q : 1.0 - q;
    const double s = std::sqrt(-2.0 * std::log(r)); // ln(1 / r^2), r^2 underflows below 1e-154
    const double z =
        s - (2.515517 + 0.802853 * s + 0.010328 * s * s) / (1.0 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s * s * s);
    return q <= 0.5 ? -z : z;
}

} // namespace

double normalinvapprox(double p) {
    const double r = p <= 0.5 ? p : 1.0 - p;
    if (!(r < 1e-3))
        return normalinvas(2.0 * p - normalcdf(normalinvas(p)));
    // In the tails normalcdf's error (7.5e-8 absolute, tens of percent
    // relative far out) would swamp the tail it corrects: the step takes the
    // exact tail there, on the smaller side so that no digit of r is lost in 1 - r.
    const double z0 = normalinvas(r);
    const double z = normalinvas(2.0 * r - 0.5 * std::erfc(-z0 / std::sqrt(2.0)));
    return p <= 0.5 ? z : -z;
}

double normalinvppnd(double p) {
    const double q = p - 0.5;
    if (std::fabs(q) <= 0.42) {
        const double r = q * q;
        return q * (((-25.44106049637 * r + 41.39119773534) * r - 18.61500062529) * r + 2.50662823884) /
               ((((3.13082909833 * r - 21.06224101826) * r + 23.08336743743) * r - 8.4735109309) * r + 1.0);
    }
    double r = q > 0.0 ? 1.0 - p : p;
    if (r <= 0.0)
        return 0.0;
    r = std::sqrt(-std::log(r));
    const double v = (((2.32121276858 * r + 4.85014127135) * r - 2.29796479134) * r - 2.78718931138) /
                     ((1.63706781897 * r + 3.54388924762) * r + 1.0);
    return q < 0.0 ? -v : v;
}

double normaltail(double x, bool upper) {
    double z = x;
    bool up = upper;
    if (z < 0.0) {
        up = !up;
        z = -z;
    }
    double v;
    if (z > 7.0 && !(up && z <= 18.66)) {
        v = 0.0;
    } else {
        const double y = 0.5 * z * z;
        if (z <= 1.28) {
            v = 0.5 - z * (0.398942280444 -
                           0.399903438504 * y /
                               (y + 5.75885480458 - 29.8213557807 / (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
        } else {
            v = 0.398942280385 * std::exp(-y) /
                (z - 3.8052e-8 +
                 1.00000615302 /
                     (z + 3.98064794e-4 +
                      1.98615381364 /
                          (z - 0.151679116635 +
                           5.29330324926 / (z + 4.8385912808 - 15.1508972451 /
                                                                  (z + 0.742380924027 + 30.789933034 / (z + 3.99019417011))))));
        }
    }
    return up ? v : 1.0 - v;
}

void normalinvgau(double p, double &z) {
    if (!(p >= 0.0 && p < 1.0))
        return;
    if (p == 0.0) {
        z = -2147483647.0;
        return;
    }
    if (p == 0.5) {
        z = 0.0;
        return;
    }
    const double r = p < 0.5 ? p : 1.0 - p;
    const double y = std::sqrt(-2.0 * std::log(r));
    const double v =
        y + ((((-4.53642210148e-5 * y - 0.0204231210245) * y - 0.342242088547) * y - 1.0) * y - 0.322232431088) /
                ((((0.0038560700634 * y + 0.10353775285) * y + 0.531103462366) * y + 0.588581570495) * y +
                 0.099348462606);
    z = p < 0.5 ? -v : v;
}

namespace {

// -t, the lower r quantile of Student's t with df >= 3 degrees of freedom for
// a tail r below 1e-4, by bisection on ln t with the exact tail
// I_{df/(df+t^2)}(df/2, 1/2) / 2 (incompletebeta, 1e-6 relative, so t to
// about 1e-6 / df). The quantile lies above 1 and below
// (K df^((df-1)/2) / r)^(1/df), K = Gamma((df+1)/2) / (Gamma(df/2) sqrt(df pi)),
// where the power-law bound of the density, which lies above it, has tail r.
double studenttailquantile(double r, double df) {
    const double lnk = lngamma(0.5 * (df + 1.0)) - lngamma(0.5 * df) - 0.5 * std::log(df * M_PI);
    double lo = 0.0;
    double hi = std::max(1.0, (lnk + 0.5 * (df - 1.0) * std::log(df) - std::log(r)) / df * (1.0 + 1e-9));
    for (int it = 0; it < 200 && hi - lo > 1e-12 * hi; ++it) {
        const double m = 0.5 * (lo + hi);
        const double tm = std::exp(m);
        if (0.5 * incompletebeta(0.5 * df, 0.5, df / (df + tm * tm)) > r)
            lo = m;
        else
            hi = m;
    }
    return -std::exp(0.5 * (lo + hi));
}

} // namespace

void studentinv(double p, int df, double &t) {
    if (p <= 0.0 || p >= 1.0)
        return;
    constexpr double pi = 3.14159265358979;
    if (df == 1) {
        // On the smaller side: sin(pi p) near p = 1 would lose 1 - p to the
        // rounding of pi p.
        const double r = p <= 0.5 ? p : 1.0 - p;
        const double lower = -std::cos(pi * r) / std::sin(pi * r);
        t = p <= 0.5 ? lower : -lower;
        return;
    }
    if (df <= 2) {
        t = 0.707106781 * (2.0 * p - 1.0) / std::sqrt(p * (1.0 - p));
        return;
    }
    if (df >= 3 && std::fmin(p, 1.0 - p) < 1e-4) {
        // Beyond the range of the expansion (and of the Newton steps from it).
        const double lower = studenttailquantile(std::fmin(p, 1.0 - p), df);
        t = p <= 0.5 ? lower : -lower;
        return;
    }
    double z = 0.0;
    normalinvgau(p, z);
    if (std::isnan(p))
        z = p; // normalinvgau leaves z alone on NaN; carry the NaN through
    const double n = df;
    const double z2 = z * z;
    const double z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
    const double g1 = 0.25 * (z3 + z);
    const double g2 = 0.01041666666667 * (5.0 * z5 + 16.0 * z3 + 3.0 * z);
    const double g3 = 0.00260416666667 * (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z);
    const double g4 = 1.085069444e-5 * (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z);
    double tt = z + g1 / n + g2 / (n * n) + g3 / (n * n * n) + g4 / (n * n * n * n);
    if (df > 6) {
        t = tt;
        return;
    }
    // Newton on theta = atan(t / sqrt(df)), where the distribution functions
    // of 3 to 6 degrees of freedom have closed forms.
    const double sdf = std::sqrt(n);
    double th = std::atan(tt / sdf);
    const double e = pi * (p - 0.5);
    const double g = 2.0 * (p - 0.5);
    for (int it = 0; it < 4; ++it) {
        const double s = std::sin(th), c = std::cos(th);
        const double c2 = c * c;
        double f, d;
        switch (df) {
        case 3:
            f = th + s * c - e;
            d = 2.0 * c2;
            break;
        case 4:
            f = s * (1.0 + 0.5 * c2) - g;
            d = 1.5 * c2 * c;
            break;
        case 5:
            f = th + (c + (2.0 / 3.0) * c2 * c) * s - e;
            d = (8.0 / 3.0) * c2 * c2;
            break;
        default: // 6
            f = s * (1.0 + 0.5 * c2 + 0.375 * c2 * c2) - g;
            d = 1.875 * c2 * c2 * c;
            break;
        }
        th -= f / d;
    }
    t = sdf * std::tan(th);
}

double normalinvbisect(double p) {
    constexpr double tol = 1e-5;
    constexpr double rsqrt2 = 1.414213562;
    double lo = -0.1, hi = 10.0, m = 0.0;
    const bool lower = p < 0.5;
    const double target = lower ? 2.0 * p : 2.0 * p - 1.0;
    for (int it = 0; it < 100; ++it) {
        m = 0.5 * (lo + hi);
        const double e = erfcomp(m / rsqrt2);
        const double prob = lower ? e : 1.0 - e;
        if (std::fabs(prob - target) <= tol)
            return lower ? -m : m;
        // The upper tail falls as m grows, the central area rises.
        if ((prob > target) == lower)
            lo = m;
        else
            hi = m;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double chi2inv(double df, double p, int &error) {
    if (!(p > 0.0 && p < 1.0)) { // NaN among them: no midpoint is ever within its tolerance
        error = 1;
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double small = std::fmin(p, 1.0 - p);
    if (df > 30.0 && small >= 1e-3) {
        const double f = 0.2222222222222222 / df;
        const double z = normalinvbisect(p);
        if (std::isnan(z))
            error = 1;
        const double c = 1.0 - f - z * std::sqrt(f);
        return df * c * c * c;
    }
    // Bisection on the smaller tail, the upper one for p <= 1/2, the lower
    // one (compared with 1 - p, exact there) above, so that a tail near 1e-300
    // on either side is still resolved. The bracket starts as [0, 1000] and
    // doubles until it holds the quantile; the midpoints are enough to reach
    // a quantile of 1e-300 (for small df near p = 1), and the search ends
    // where the bracket can no longer be split.
    const double tol = 0.001 * small;
    const bool upperside = p <= 0.5;
    const auto tail = [&](double m) {
        return upperside ? incgammaq(df / 2.0, m / 2.0) : incgammap(df / 2.0, m / 2.0);
    };
    double lo = 0.0, hi = 1000.0, m = 0.0;
    for (int it = 0; it < 1100 && (upperside ? tail(hi) > p : tail(hi) < 1.0 - p); ++it) {
        lo = hi;
        hi *= 2.0;
    }
    for (int it = 0; it < 1200; ++it) {
        m = 0.5 * (lo + hi);
        // Resolved to adjacent doubles: a huge df, whose spread is below one,
        // or a quantile below the smallest doubles.
        if (m <= lo || m >= hi)
            return lo <= std::numeric_limits<double>::denorm_min() ? 0.0 : m;
        const double t = tail(m);
        const double target = upperside ? p : 1.0 - p;
        if (std::fabs(t - target) <= tol)
            return m;
        // The upper tail falls as m grows, the lower one rises.
        if ((t > target) == upperside)
            lo = m;
        else
            hi = m;
    }
    error = 1;
    return std::numeric_limits<double>::quiet_NaN();
}

double studrangeprob(double q, double v, double r, int &ifault) {
    constexpr double pcutj = 3e-5, pcutk = 1e-4, step = 0.45;
    constexpr int jmin = 3, jmax = 15, kmin = 7, kmax = 15;
    double result = 0.0;
    ifault = 0;
    if (v < 1.0 || r < 2.0)
        ifault = 1;
    if (q <= 0.0 || ifault == 1)
        return 0.0;

    const double g = step * std::pow(r, -0.2);
    const double gmid = 0.5 * std::log(r);
    const double r1 = r - 1.0;
    double c = std::log(r * g * 0.39894228);
    double h = 0.0;
    // Every finite v is summed over the chi distribution: the published
    // algorithm took v > 120 as infinite, which is 0.012 off in p at 121 df
    // and 20 means, and the steps scale with 1 / sqrt(v), so its sum holds
    // for any v.
    const bool finite = std::isfinite(v);
    if (finite) {
        h = step * std::pow(v, -0.5);
        const double vh = 0.5 * v;
        if (v == 1.0)
            c = 0.193064705;
        else if (v == 2.0)
            c = 0.293525326;
        else
            c = std::sqrt(vh) * 0.318309886 / (1.0 + ((-0.00268132716 / vh + 0.00347222222) / vh + 0.0833333333) / vh);
        c = std::log(c * r * g * h);
    }

    // Column nodes of both sides (1..15 for +h, 16..30 for -h), computed on
    // first use and shared by all rows.
    double qw[2 * jmax + 1] = {}, vw[2 * jmax + 1] = {};
    bool filled[2 * jmax + 1] = {};
    double pk1 = 1.0, pk2 = 1.0;
    const auto tail = [](double t) { return normaltail(t, true); };

    for (int k = 1; k <= kmax; ++k) {
        const int rows = k == 1 ? 1 : 2;
        for (int side = 0; side < rows; ++side) {
            const double offset = (side == 0 ? 1.0 : -1.0) * (k - 1) * g;
            const double gk = gmid + offset;
            double pk = 0.0;
            if (!(pk2 <= pcutk && k > kmin)) {
                const double w0 = c - gk * gk * 0.5;
                const double pz = tail(gk);
                const double x = tail(gk - q) - pz;
                if (x > 0.0)
                    pk = std::exp(w0 + r1 * std::log(x));
                if (finite) {
                    for (int hs = 0; hs < 2; ++hs) {
                        const double hh = hs == 0 ? h : -h;
                        for (int j = 1; j <= jmax; ++j) {
                            const int jj = j + hs * jmax;
                            if (!filled[jj]) {
                                const double hj = hh * j;
                                const double ehj = std::exp(hj);
                                qw[jj] = q * ehj;
                                // hj + 1/2 - e^(2 hj) / 2, kept to its digits
                                // where hj is tiny (a huge v).
                                vw[jj] = v * (hj - 0.5 * std::expm1(2.0 * hj));
                                filled[jj] = true;
                            }
                            double pj = 0.0;
                            const double xj = tail(gk - qw[jj]) - pz;
                            if (xj > 0.0)
                                pj = std::exp(w0 + vw[jj] + r1 * std::log(xj));
                            pk += pj;
                            if (pj <= pcutj && (jj > jmin || k > kmin))
                                break;
                        }
                    }
                }
            }
            result += pk;
            if (k > kmin && pk <= pcutk && pk1 <= pcutk)
                return result;
            pk2 = pk1;
            pk1 = pk;
        }
    }
    return result;
}

namespace {

// The standard 12-point Gauss-Legendre rule: positive nodes and weights.
constexpr double kLeg12x[6] = {0.9815606342467192, 0.9041172563704748, 0.7699026741943047,
                               0.5873179542866175, 0.3678314989981802, 0.1252334085114689};
constexpr double kLeg12w[6] = {0.04717533638651202, 0.10693932599531888, 0.1600783285433461,
                               0.20316742672306565, 0.23349253653835464, 0.2491470458134027};
// The standard 16-point rule.
constexpr double kLeg16x[8] = {0.9894009349916499, 0.9445750230732326, 0.8656312023878318, 0.755404408355003,
                               0.6178762444026438, 0.45801677765722737, 0.2816035507792589, 0.09501250983763745};
constexpr double kLeg16w[8] = {0.027152459411754037, 0.062253523938647706, 0.09515851168249259,
                               0.12462897125553403,  0.14959598881657676,  0.16915651939500262,
                               0.1826034150449236,   0.18945061045506859};

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt2pi = 2.5066282746310002;

inline double phierfc(double t) { return (2.0 - erfcomp(t / kSqrt2)) / 2.0; }

} // namespace

double studrangewprob(double w, double rr, double cc) {
    const double qsqz = w * 0.5;
    if (qsqz >= 8.0)
        return 1.0;
    double pr = 1.0 - erfcomp(qsqz / kSqrt2);
    pr = pr >= std::exp(-50.0 / cc) ? std::pow(pr, cc) : 0.0;

    const int wincr = w > 3.0 ? 2 : 3;
    const double binc = (8.0 - qsqz) / wincr;
    const double cc1 = cc - 1.0;
    const double cut = std::exp(-30.0 / cc1);
    double blb = qsqz, bub = qsqz + binc;
    double integral = 0.0;
    for (int wi = 1; wi <= wincr; ++wi) {
        double elsum = 0.0;
        const double a = 0.5 * (bub + blb);
        const double b = 0.5 * (bub - blb);
        for (int jj = 1; jj <= 12; ++jj) {
            // Nodes in the order -x1..-x6, x6..x1.
            const int j = jj <= 6 ? jj - 1 : 12 - jj;
            const double xx = jj <= 6 ? -kLeg12x[j] : kLeg12x[j];
            const double ac = a + b * xx;
            const double qexpo = ac * ac;
            if (qexpo > 60.0)
                break;
            const double rinsum = phierfc(ac) - phierfc(ac - w);
            if (rinsum >= cut)
                elsum += kLeg12w[j] * std::exp(-0.5 * qexpo) * std::pow(rinsum, cc1);
        }
        integral += elsum * (2.0 * b * cc / kSqrt2pi);
        blb = bub;
        bub += binc;
    }
    pr += integral;
    if (pr <= std::exp(-30.0 / rr))
        return 0.0;
    pr = std::pow(pr, rr);
    return pr >= 1.0 ? 1.0 : pr;
}

double studrangeptukey(double q, double rr, double cc, double df) {
    if (q <= 0.0)
        return 0.0;
    if (df < 2.0 || rr < 1.0 || cc < 2.0)
        return std::nan("");
    if (df > 25000.0)
        return studrangewprob(q, rr, cc);

    const double f2 = df * 0.5;
    const double ulen = df <= 100.0 ? 1.0 : df <= 800.0 ? 0.5 : df <= 5000.0 ? 0.25 : 0.125;
    const double f2lf = f2 * std::log(df) - df * std::log(2.0) - lngamma(f2) + std::log(ulen);
    const double f21 = f2 - 1.0;
    const double ff4 = df * 0.25;

    double ans = 0.0, otsum = 0.0;
    for (int i = 1; i <= 50; ++i) {
        otsum = 0.0;
        const double twa1 = (2 * i - 1) * ulen;
        for (int jj = 1; jj <= 16; ++jj) {
            const int j = jj <= 8 ? jj - 1 : jj - 9;
            const double u = jj <= 8 ? twa1 - kLeg16x[j] * ulen : twa1 + kLeg16x[j] * ulen;
            const double t1 = f2lf + f21 * std::log(u) - u * ff4;
            if (t1 >= -30.0)
                otsum += studrangewprob(q * std::sqrt(u * 0.5), rr, cc) * kLeg16w[j] * std::exp(t1);
        }
        if (i * ulen >= 1.0 && otsum <= 1e-14)
            break;
        ans += otsum;
    }
    if (otsum > 1e-14)
        return 1.0;
    return ans > 1.0 ? 1.0 : ans;
}

double ksprob(double lambda) {
    if (lambda <= 0.22)
        return 1.0;
    const double a2 = -2.0 * lambda * lambda;
    double fac = 2.0, sum = 0.0, termbf = 0.0;
    for (int j = 1; j <= 100; ++j) {
        const double term = fac * std::exp(a2 * j * j);
        sum += term;
        if (std::fabs(term) <= 0.001 * termbf || std::fabs(term) <= 1e-8 * sum)
            return sum;
        fac = -fac;
        termbf = std::fabs(term);
    }
    return sum;
}
