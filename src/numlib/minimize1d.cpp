/*
 * Finds the minimum of a function of one variable in two stages that share no state. mnbrak walks
 * downhill from two starting points until the last of three points lies above the middle one, and
 * brent then narrows that triple to the tolerance. A caller runs mnbrak first and hands ax, bx and
 * cx to brent, which evaluates f at bx again, so the function values of the first stage are not
 * passed on.
 */
#include "numlib/minimize1d.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double gold = 1.618034;
constexpr double glimit = 100.0;
constexpr double tiny = 1.0e-20;
constexpr int itmax = 100;
constexpr double cgold = 0.3819660;
constexpr double zeps = 1.0e-10;

double sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

void shift(double &a, double &b, double &c, double d) {
    a = b;
    b = c;
    c = d;
}

} // namespace

void mnbrak(double &ax, double &bx, double &cx, double &fa, double &fb, double &fc, const Tfunc1d &f) {
    fa = f(ax);
    fb = f(bx);
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    cx = bx + gold * (bx - ax);
    fc = f(cx);
    while (fb >= fc) {
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        // Vertex of the parabola through the three points; tiny keeps the divisor from being zero
        // when they lie on a line. For f = (x-3)^2 from 0 and 1, cx is 2.618, r = 3.854, q = 8.090
        // and u comes out as 3.
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * sign(std::fmax(std::fabs(q - r), tiny), q - r));
        const double ulim = bx + glimit * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                return;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return;
            }
            // The vertex between bx and cx gave no bracket, so it is dropped for a plain golden
            // step beyond cx.
            u = cx + gold * (cx - bx);
            fu = f(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                // Step on past u, the new cx, by the golden ratio.
                bx = cx;
                cx = u;
                u = cx + gold * (cx - bx);
                fb = fc;
                fc = fu;
                fu = f(u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = f(u);
        } else {
            u = cx + gold * (cx - bx);
            fu = f(u);
        }
        shift(ax, bx, cx, u);
        shift(fa, fb, fc, fu);
        // On a flat function fb >= fc holds for good and the steps keep growing, so only cx
        // becoming infinite ends the loop.
        if (std::isnan(fc) || !std::isfinite(cx))
            return;
    }
}

double brent(double ax, double bx, double cx, const Tfunc1d &f, double tol, double &xmin) {
    double a = ax < cx ? ax : cx;
    double b = ax > cx ? ax : cx;
    // x is the best point so far, w the second best and v the previous w; all three start equal,
    // so the first step is a golden section.
    double x = bx, w = bx, v = bx;
    double fx = f(x);
    double fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iter = 1; iter <= itmax; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + zeps;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // The parabola is refused when its step is at least half the step before last, or
            // would leave (a, b); this forces the steps to shrink.
            if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
                e = x >= xm ? a - x : b - x;
                d = cgold * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = sign(tol1, xm - x);
            }
        } else {
            e = x >= xm ? a - x : b - x;
            d = cgold * e;
        }
        // f is not evaluated closer than tol1 to x, where differences would be mostly rounding.
        const double u = std::fabs(d) >= tol1 ? x + d : x + sign(tol1, d);
        const double fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            shift(v, w, x, u);
            shift(fv, fw, fx, fu);
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // The equality tests let a worse point in while w or v still duplicates another point,
            // since a parabola needs three distinct ones.
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    std::puts("pause in routine BRENT - too many iterations");
    std::fflush(stdout);
    xmin = x;
    return fx;
}
