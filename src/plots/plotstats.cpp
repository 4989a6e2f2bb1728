#include "plots/plotstats.h"

#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/powerscale.h"
#include "platform/numformat.h"

TarrayE percentilecurve(const TarrayE &d, int n, Tpercentilemethod method) {
    TarrayE v(101);
    for (int i = 1; i <= 100; ++i) {
        const double q = (i / 100.0) * (n + 1);
        if (method == Tpercentilemethod::interpolation) {
            const int k = static_cast<int>(q);
            if (k >= n) {
                v[i] = d[n];
            } else if (k >= 1) {
                const double f = q - k;
                double w = d[k] + (d[k + 1] - d[k]) * f;
                if (!std::isfinite(w))
                    w = (1 - f) * d[k] + f * d[k + 1];
                v[i] = w;
            } else {
                v[i] = d[1];
            }
        } else {
            int k = static_cast<int>(std::nearbyint(q)); // the default mode rounds halves to even
            if (k > n)
                k = n;
            if (k < 1)
                k = 1;
            v[i] = d[k];
        }
    }
    return v;
}

std::string percentiletext(double v) {
    if (v == 0)
        return "0";
    std::string out;
    appendgeneral(out, v, 6, decimalseparator(), -5, 2);
    return out;
}

Tnormprob normprobcolumn(const TarrayE &vec, int nall) {
    Tnormprob p;
    int n = 0;
    for (int i = 1; i <= nall; ++i)
        n += vec[i] != MISSING;
    p.n = n;
    p.x = TarrayE(n + 1);
    p.y = TarrayE(n + 1);
    p.rows = TarrayE(n + 1);
    int k = 0;
    for (int i = 1; i <= nall; ++i)
        if (vec[i] != MISSING) {
            ++k;
            p.y[k] = vec[i];
            p.rows[k] = i;
        }
    // The positions travel with the values, so each point keeps its own
    // row's symbol and colour.
    heapsortvec2(n, p.y, p.rows);
    for (int i = 1; i <= n; ++i)
        p.x[i] = normalinvapprox(normalosmedians(i, n));
    if (n < 2)
        return p;

    // The sums of squares are formed on the values divided by a power of
    // two, so that huge and tiny values neither overflow nor underflow; r is
    // free of that scale, the line is multiplied back.
    TarrayE y = p.y;
    const int e = powerscale(y);
    double mx = 0, my = 0;
    for (int i = 1; i <= n; ++i) {
        mx += p.x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 1; i <= n; ++i) {
        const double dx = p.x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    const double sx = std::sqrt(sxx / (n - 1));
    const double sy = std::sqrt(syy / (n - 1));
    if (sx == 0 || sy == 0) {
        p.refusal = sx == 0 ? "Zero standard deviation on X" : "Zero standard deviation on Y";
        return p;
    }
    const double b = sy / sx;
    p.b = std::ldexp(b, e);
    p.a = std::ldexp(my - b * mx, e);
    p.r = (sxy / (n - 1)) / (sx * sy);
    p.available = std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.r);
    return p;
}
