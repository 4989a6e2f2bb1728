#include "numlib/linefit.h"

#include <algorithm>
#include <cmath>

#include "numlib/specialfunctions.h"

void linefit(const TarrayE &x, const TarrayE &y, int ndata, const TarrayE &sig, int mwt, double &a, double &b,
             double &siga, double &sigb, double &chi2, double &q, bool origin, bool &error) {
    error = false;
    b = 0.0;
    const bool weighted = mwt != 0;
    const auto complete = [&](int i) { return x[i] != MISSING && y[i] != MISSING; };

    int k = 0;
    double s = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        ++k;
        const double w = weighted ? 1.0 / (sig[i] * sig[i]) : 1.0;
        s += w;
        sx += w * x[i];
        sy += w * y[i];
        sxx += w * x[i] * x[i];
        sxy += w * x[i] * y[i];
    }
    if (!weighted)
        s = k;
    if (s == 0.0) {
        error = true;
        return;
    }

    const double sxoss = sx / s;
    double st2 = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        const double t = weighted ? (x[i] - sxoss) / sig[i] : x[i] - sxoss;
        st2 += t * t;
        b += weighted ? t * y[i] / sig[i] : t * y[i];
    }
    if (st2 == 0.0) {
        error = true;
        return;
    }

    if (!origin) {
        b /= st2;
        a = (sy - sx * b) / s;
        siga = std::sqrt((1.0 + sx * sx / (s * st2)) / s);
        sigb = std::sqrt(1.0 / st2);
    } else {
        a = 0.0;
        b = sxy / sxx;
        siga = 0.0;
        sigb = std::sqrt(1.0 / sxx); // scaled below like the centred one
    }

    chi2 = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        if (!complete(i))
            continue;
        const double r = y[i] - a - b * x[i];
        chi2 += weighted ? (r / sig[i]) * (r / sig[i]) : r * r;
    }

    if (weighted) {
        q = incgammaq(0.5 * (k - 2), 0.5 * chi2);
        if (origin)
            sigb = 0.0;
    } else {
        // The line through the origin has one parameter, so its scatter has
        // k - 1 degrees of freedom.
        q = 1.0;
        const double sigdat = std::sqrt(chi2 / (origin ? k - 1 : k - 2));
        siga *= sigdat;
        sigb *= sigdat;
    }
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
