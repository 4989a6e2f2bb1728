#include "anova/combineerrors.h"

#include <cmath>
#include <numbers>

#include "numlib/powerscale.h"

Tweightedmean weightedmean(const TarrayE &x, const TarrayE &s) {
    // On x and s divided by one power of two near the largest of them
    // (exact): the weights 1/s^2 of values near 2^600 or 2^-600 would
    // underflow or overflow, while the mean and its error only change unit.
    const int e = powerscaleexponent(x, s);
    double sw = 0, swx = 0;
    for (int i = 1; i < x.length(); ++i) {
        const double si = std::ldexp(s[i], -e);
        const double w = 1 / (si * si);
        sw += w;
        swx += w * std::ldexp(x[i], -e);
    }
    return {powerunscale(swx / sw, e), powerunscale(std::sqrt(1 / sw), e)};
}

Tcombinecurve combinecurve(const TarrayE &x, const TarrayE &s, int numbins, double start, double end) {
    Tcombinecurve c;
    const int n = x.length() - 1;
    if (numbins < 1 || !(start < end) || !std::isfinite(end - start) || n < 1)
        return c;
    long long counted = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] >= start && x[i] <= end)
            ++counted;
    if (counted == 0)
        return c;
    c.area = static_cast<double>(counted) * (end - start) / numbins;
    const double c0 = 1.1 * start - 0.1 * end, c1 = 1.1 * end - 0.1 * start;
    c.x = TarrayE(combinecurvepoints + 1);
    c.y = TarrayE(combinecurvepoints + 1);
    const double norm = 1 / std::sqrt(2 * std::numbers::pi);
    for (int j = 1; j <= combinecurvepoints; ++j) {
        const double at = c0 + (j - 1) * (c1 - c0) / (combinecurvepoints - 1);
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            const double d = (at - x[i]) / s[i];
            sum += std::exp(-d * d / 2) * norm / s[i];
        }
        c.x[j] = at;
        c.y[j] = c.area / n * sum;
    }
    return c;
}
