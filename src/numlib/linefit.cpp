#include "numlib/linefit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/specialfunctions.h"

void linefit(const TarrayE &x, const TarrayE &y, int ndata, const TarrayE &sig, int mwt, double &a, double &b,
             double &siga, double &sigb, double &chi2, double &q, bool origin, bool &error) {
    error = false;
    b = 0.0;
    const bool weighted = mwt != 0;
    const auto complete = [&](int i) { return x[i] != MISSING && y[i] != MISSING; };

    // The sums are formed on x and y divided by the powers of two of their
    // largest magnitudes (exact) and less a value from among them: running
    // sums of values sharing a large offset (coordinates near 1e6, times near
    // 1e9) would lose the digits in which the values differ. The line through
    // the origin cannot move and is only scaled. The standard errors of y
    // (sig) are scaled with y.
    const std::size_t count = ndata > 0 ? static_cast<std::size_t>(ndata) : 0;
    Tpowershift sx0 = count > 0 ? powershiftof(x.data() + 1, count) : Tpowershift{};
    Tpowershift sy0 = count > 0 ? powershiftof(y.data() + 1, count) : Tpowershift{};
    if (origin)
        sx0.c = sy0.c = 0.0;
    const auto X = [&](int i) { return sx0.scaled(x[i]); };
    const auto Y = [&](int i) { return sy0.scaled(y[i]); };
    const auto SIG = [&](int i) { return std::ldexp(sig[i], -sy0.e); };

    int k = 0;
    double s = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        ++k;
        const double w = weighted ? 1.0 / (SIG(i) * SIG(i)) : 1.0;
        const double xi = X(i), yi = Y(i);
        s += w;
        sx += w * xi;
        sy += w * yi;
        sxx += w * xi * xi;
        sxy += w * xi * yi;
    }
    if (!weighted)
        s = k;
    if (s == 0.0) {
        error = true;
        return;
    }

    const double sxoss = sx / s;
    double st2 = 0.0, slope = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        const double t = weighted ? (X(i) - sxoss) / SIG(i) : X(i) - sxoss;
        st2 += t * t;
        slope += weighted ? t * Y(i) / SIG(i) : t * Y(i);
    }
    if (st2 == 0.0) {
        error = true;
        return;
    }

    // In the scaled units: the intercept of the shifted data (ashift), the
    // line's intercept at x = 0 of the data (aline) and the errors.
    double ashift = 0.0, aline = 0.0, sa = 0.0, sb = 0.0;
    if (!origin) {
        slope /= st2;
        ashift = (sy - sx * slope) / s;
        aline = sy0.c + ashift - slope * sx0.c;
        // The mean of x at the data's origin decides the intercept's error.
        const double sxdata = sx + sx0.c * s;
        sa = std::sqrt((1.0 + sxdata * sxdata / (s * st2)) / s);
        sb = std::sqrt(1.0 / st2);
    } else {
        slope = sxy / sxx;
        sb = std::sqrt(1.0 / sxx); // scaled below like the centred one
    }

    double c2 = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        const double r = Y(i) - ashift - slope * X(i);
        c2 += weighted ? (r / SIG(i)) * (r / SIG(i)) : r * r;
    }

    if (weighted) {
        q = incgammaq(0.5 * (k - 2), 0.5 * c2);
        if (origin)
            sb = 0.0;
        chi2 = c2; // without units: residuals and sig were scaled alike
    } else {
        // The line through the origin has one parameter, so its scatter has
        // k - 1 degrees of freedom.
        q = 1.0;
        const double sigdat = std::sqrt(c2 / (origin ? k - 1 : k - 2));
        sa *= sigdat;
        sb *= sigdat;
        chi2 = powerunscale(c2, 2 * sy0.e);
    }
    b = powerunscale(slope, sy0.e - sx0.e);
    a = origin ? 0.0 : powerunscale(aline, sy0.e);
    siga = origin ? 0.0 : powerunscale(sa, sy0.e);
    sigb = powerunscale(sb, sy0.e - sx0.e);
}

void fillmissingmeans(TarrayDD &m) {
    const int rows = m.length() - 1;
    const int cols = m.length() > 0 ? m[0].length() - 1 : 0;
    for (int j = 1; j <= cols; ++j) {
        double sum = 0.0;
        int known = 0;
        for (int i = 1; i <= rows; ++i)
            if (m[i][j] != MISSING) {
                sum += m[i][j];
                ++known;
            }
        if (known == 0)
            continue; // no mean to fill with
        double mean = sum / known;
        // Values near the largest double can sum past it although their mean
        // is a number: then the sum is taken again on the values divided by a
        // power of two, which is exact.
        if (!std::isfinite(sum)) {
            double big = 0.0;
            for (int i = 1; i <= rows; ++i)
                if (m[i][j] != MISSING)
                    big = std::max(big, std::fabs(m[i][j]));
            int e = 0;
            std::frexp(big, &e);
            double scaled = 0.0;
            for (int i = 1; i <= rows; ++i)
                if (m[i][j] != MISSING)
                    scaled += std::ldexp(m[i][j], -e);
            mean = std::ldexp(scaled / known, e);
        }
        for (int i = 1; i <= rows; ++i)
            if (m[i][j] == MISSING)
                m[i][j] = mean;
    }
}

void fillmissinginterp(TarrayE &v) {
    const int n = v.length() - 1;
    if (n < 1)
        return;
    if (v[1] == MISSING) {
        int first = 2;
        while (first <= n && v[first] == MISSING)
            ++first;
        if (first > n)
            return; // nothing known
        for (int i = 1; i < first; ++i)
            v[i] = v[first];
    }
    if (v[n] == MISSING) {
        int last = n - 1;
        while (v[last] == MISSING) // stops at latest at index 1, known by now
            --last;
        for (int i = last + 1; i <= n; ++i)
            v[i] = v[last];
    }
    int i = 2;
    while (i < n) {
        if (v[i] != MISSING) {
            ++i;
            continue;
        }
        int j = i;
        while (v[j + 1] == MISSING) // v[n] is known, so the run ends before n
            ++j;
        const double lo = v[i - 1], hi = v[j + 1];
        for (int k = i; k <= j; ++k)
            v[k] = lo + (k - i + 1) * (hi - lo) / (j - i + 2);
        i = j + 1;
    }
}
