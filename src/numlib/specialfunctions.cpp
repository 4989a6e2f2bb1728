#include "numlib/specialfunctions.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>

namespace {

constexpr int kGammaItmax = 1000;
constexpr double kGammaEps = 3e-7;
constexpr int kBetaItmax = 100;
constexpr double kBetaEps = 3e-7;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The series of P(a, x) near x = a and the continued fraction of I_x(a, b)
// near its switch point need a number of terms growing as the square root of
// the largest parameter (about 5.5 sqrt(a) for the series at 3e-7); the
// bounds grow with it, so a t or chi-square tail of a million degrees of
// freedom converges instead of failing. A NaN parameter gives the base bound.
int roundsfor(int base, double largest) {
    if (!(largest > 0.0))
        return base;
    return base + static_cast<int>(std::min(1e7, 10.0 * std::sqrt(largest)));
}

} // namespace

double lngammashort(double x) {
    static constexpr double cof[6] = {76.18009173, -86.50532033, 24.01409822,
                                      -1.231739516, 0.00120858003, -5.36382e-6};
    const double y = x - 1.0;
    double t = y + 5.5;
    t = (y + 0.5) * std::log(t) - t;
    double ser = 1.0;
    for (int j = 0; j < 6; ++j)
        ser += cof[j] / (y + (j + 1));
    return t + std::log(2.50662827465 * ser);
}

double lngamma(double x) {
    if (x <= 0.0)
        return -1e29;
    const double a = 0.9999999999995183 + 676.5203681218835 / x - 1259.139216722289 / (x + 1.0) +
                     771.3234287757674 / (x + 2.0) - 176.6150291498386 / (x + 3.0) +
                     12.50734324009056 / (x + 4.0) - 0.1385710331296526 / (x + 5.0) +
                     9.934937113930748e-6 / (x + 6.0) + 1.659470187408462e-7 / (x + 7.0);
    // ln(2 pi)/2 - 6.5 folded into one constant.
    return std::log(a) - 5.581061466795328 - x + (x - 0.5) * std::log(x + 6.5);
}

void incgammaseries(double a, double x, double &gamser, double &gln) {
    gln = lngammashort(a);
    if (x <= 0.0) {
        gamser = x < 0.0 ? kNaN : 0.0;
        return;
    }
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    bool converged = false;
    const int itmax = roundsfor(kGammaItmax, a);
    for (int n = 1; n <= itmax; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * kGammaEps) {
            converged = true;
            break;
        }
    }
    gamser = converged ? sum * std::exp(a * std::log(x) - x - gln) : kNaN;
}

void incgammacontfrac(double a, double x, double &gammcf, double &gln) {
    gln = lngammashort(a);
    double gold = 0.0, g = 0.0;
    // The textbook starts with fac = 1, so that its first round forms x^2,
    // which overflows from x near 1.3e154 on and leaves NaN for any shape.
    // Renormalising by 1/x from the start, as each later round does by its
    // own a1, gives the same convergents without that product.
    double a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0 / x;
    for (int n = 1; n <= kGammaItmax; ++n) {
        const double an = n;
        const double ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0) {
            fac = 1.0 / a1;
            g = b1 * fac;
            if (std::fabs((g - gold) / g) < kGammaEps)
                break;
            gold = g;
        }
    }
    gammcf = std::exp(a * std::log(x) - x - gln) * g;
}

double incgammap(double a, double x) {
    double v, gln;
    if (x < a + 1.0) {
        incgammaseries(a, x, v, gln);
        return v;
    }
    incgammacontfrac(a, x, v, gln);
    return 1.0 - v;
}

double incgammaq(double a, double x) {
    if (x < 0.0 || a <= 0.0) {
        std::fputs("pause in GAMMQ - invalid arguments\n", stdout);
        std::fflush(stdout);
    }
    double v, gln;
    if (x < a + 1.0) {
        incgammaseries(a, x, v, gln);
        return 1.0 - v;
    }
    incgammacontfrac(a, x, v, gln);
    return v;
}

double betacontfrac(double a, double b, double x) {
    double am = 1.0, bm = 1.0, az = 1.0;
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    double bz = 1.0 - qab * x / qap;
    const int itmax = roundsfor(kBetaItmax, std::max(a, b));
    for (int m = 1; m <= itmax; ++m) {
        const double em = m;
        const double tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < kBetaEps * std::fabs(az))
            return az;
    }
    return kNaN;
}

double incompletebeta(double a, double b, double x) {
    double bt = 0.0;
    if (!(x <= 0.0 || x >= 1.0))
        bt = std::exp(lngammashort(a + b) - lngammashort(a) - lngammashort(b) + a * std::log(x) +
                      b * std::log(1.0 - x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return bt * betacontfrac(a, b, x) / a;
    return 1.0 - bt * betacontfrac(b, a, 1.0 - x) / b;
}

double erfcomp(double x) {
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double v =
        t * std::exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
    return x >= 0.0 ? v : 2.0 - v;
}

double lnbesseli0(double x) {
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return std::log(
            1.0 + y * (3.5156229 + y * (3.0899424 + y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813))))));
    }
    const double y = 3.75 / ax;
    const double p =
        0.39894228 +
        y * (0.01328592 +
             y * (0.00225319 +
                  y * (-0.00157565 +
                       y * (0.00916281 + y * (-0.02057706 + y * (0.02635537 + y * (-0.01647633 + y * 0.00392377)))))));
    return ax - 0.5 * std::log(ax) + std::log(p);
}

double lnbesseli1(double x) {
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return std::log(
            x * (0.5 + y * (0.87890594 +
                            y * (0.51498869 + y * (0.15084934 + y * (0.02658733 + y * (0.00301532 + y * 0.00032411)))))));
    }
    const double y = 3.75 / ax;
    const double p =
        0.39894228 +
        y * (-0.03988024 +
             y * (-0.00362018 +
                  y * (0.00163801 +
                       y * (-0.01031555 + y * (0.02282967 + y * (-0.02895312 + y * (0.01787654 - y * 0.00420059)))))));
    return ax - 0.5 * std::log(ax) + std::log(p);
}

void fresnelint(double x, double &s, double &c) {
    constexpr int maxit = 100;
    constexpr double eps = 6e-8;
    constexpr double pi = 3.14159265358979323846;
    const double ax = std::fabs(x);
    double rs, rc;
    if (ax < 1e-15) { // sqrt(1e-30): S(x) ~ x^3 vanishes, C(x) ~ x
        rs = 0.0;
        rc = ax;
    } else if (ax <= 1.5) {
        // Both series at once: the terms alternate between S and C.
        double sum = 0.0, sums = 0.0, sumc = ax;
        double sign = 1.0;
        const double fact = (pi / 2.0) * ax * ax;
        double term = ax;
        double n = 3.0;
        bool odd = true, converged = false;
        for (int k = 1; k <= maxit; ++k) {
            term *= fact / k;
            sum += sign * term / n;
            const double test = std::fabs(sum) * eps;
            if (odd) {
                sign = -sign;
                sums = sum;
                sum = sumc;
            } else {
                sumc = sum;
                sum = sums;
            }
            if (term < test) {
                converged = true;
                break;
            }
            odd = !odd;
            n += 2.0;
        }
        if (!converged)
            return;
        rs = sums;
        rc = sumc;
    } else {
        // Lentz's method on the continued fraction of erfc at a complex
        // argument.
        using cplx = std::complex<double>;
        const double pix2 = pi * ax * ax;
        cplx b(1.0, -pix2);
        cplx cc(1e30, 0.0);
        cplx d = 1.0 / b;
        cplx h = d;
        double n = -1.0;
        bool converged = false;
        for (int k = 2; k <= maxit; ++k) {
            n += 2.0;
            const double a = -n * (n + 1.0);
            b += 4.0;
            d = 1.0 / (a * d + b);
            cc = b + a / cc;
            const cplx del = cc * d;
            h *= del;
            if (std::fabs(del.real() - 1.0) + std::fabs(del.imag()) < eps) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return;
        h *= cplx(ax, -ax);
        const cplx cs = cplx(0.5, 0.5) * (1.0 - cplx(std::cos(0.5 * pix2), std::sin(0.5 * pix2)) * h);
        rc = cs.real();
        rs = cs.imag();
    }
    if (x < 0.0) {
        rs = -rs;
        rc = -rc;
    }
    s = rs;
    c = rc;
}
