#include "spatial/spatialautocorr.h"

#include <algorithm>
#include <cmath>

#include "numlib/powerscale.h"

const char *moranmessage(Tmoranerror e) {
    switch (e) {
    case Tmoranerror::fewrows:
        return "At least 4 rows must be selected";
    case Tmoranerror::zerovariance:
        return "Zero variance in column";
    case Tmoranerror::none:
        break;
    }
    return "";
}

Tmoranpoints moranpoints(const TarrayE &x, const TarrayE &y, const TarrayE &z, const Trunhooks &hooks) {
    Tmoranpoints p;
    const int rows = std::min({x.length(), y.length(), z.length()}) - 1;
    int n = 0;
    for (int i = 1; i <= rows; ++i)
        if (isknown(x[i]) && isknown(y[i]) && isknown(z[i]))
            ++n;
    p.n = n;
    if (n < 4) {
        p.error = Tmoranerror::fewrows;
        return p;
    }
    p.x.setlength(n + 1);
    p.y.setlength(n + 1);
    p.z.setlength(n + 1);
    int k = 0;
    double mean = 0;
    for (int i = 1; i <= rows; ++i)
        if (isknown(x[i]) && isknown(y[i]) && isknown(z[i])) {
            ++k;
            p.x[k] = x[i];
            p.y[k] = y[i];
            p.z[k] = z[i];
        }
    // z brought below 1 by one power of two (exact) before its squares and
    // fourth powers are summed, so huge values do not overflow them nor tiny
    // ones underflow them to a zero variance; I and its critical value are
    // the same for z times any power of two.
    const int e = powerscaleexponent(p.z);
    powerscaleby(p.z, e);
    for (int i = 1; i <= n; ++i)
        mean += p.z[i];
    mean /= n;
    double s2 = 0, s4 = 0;
    for (int i = 1; i <= n; ++i) {
        p.z[i] -= mean;
        const double q = p.z[i] * p.z[i];
        s2 += q;
        s4 += q * q;
    }
    if (!(s2 > 0)) {
        p.error = Tmoranerror::zerovariance;
        return p;
    }
    p.denom = s2 / n;
    p.b2 = n * s4 / (s2 * s2);
    double maxx = -2147483647.0;
    Tpacer pacer(hooks);
    for (int j = 1; j <= n; ++j) {
        if (!pacer.goon(-1)) {
            p.stopped = true;
            return p;
        }
        for (int i = j + 1; i <= n; ++i)
            maxx = std::max(maxx, std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]));
    }
    p.maxx = maxx;
    return p;
}

Tmoranclasses moranclasses(const Tmoranpoints &p, int numbins, const Trunhooks &hooks) {
    Tmoranclasses c;
    numbins = std::max(numbins, 1);
    c.numbins = numbins;
    c.N.setlength(numbins + 1);
    c.d.setlength(numbins + 1);
    c.I.setlength(numbins + 1);
    c.crit.setlength(numbins + 1);
    std::vector<double> dsum(numbins + 1, 0.0), zsum(numbins + 1, 0.0);
    for (int o = 1; o <= numbins; ++o)
        c.N[o] = 0;
    const int n = p.n;
    const double w = p.maxx / numbins;
    Tpacer pacer(hooks);
    if (w > 0)
        for (int j = 1; j <= n; ++j) {
            if (!pacer.goon(-1)) {
                c.stopped = true;
                return c;
            }
            for (int k = j + 1; k <= n; ++k) {
                const double d = std::hypot(p.x[j] - p.x[k], p.y[j] - p.y[k]);
                // The class from the quotient, then settled by the class
                // bounds themselves so that rounding of d/w cannot move a
                // pair across one.
                int o = static_cast<int>(std::floor(d / w + 0.5)) + 1;
                if (d < (o - 1.5) * w)
                    --o;
                else if (d >= (o - 0.5) * w)
                    ++o;
                if (o < 1 || o > numbins)
                    continue;
                ++c.N[o];
                dsum[o] += d;
                zsum[o] += p.z[j] * p.z[k];
            }
        }
    const double dn = n, rn = std::sqrt(dn);
    const double lnden = std::log(dn - 1) + std::log(dn - 2) + std::log(dn - 3);
    for (int o = 1; o <= numbins; ++o) {
        const int i = c.N[o];
        if (i == 0) {
            c.d[o] = (o - 1) * w;
            c.I[o] = MISSING;
            c.crit[o] = MISSING;
            continue;
        }
        c.d[o] = dsum[o] / i;
        c.I[o] = (zsum[o] / i) / p.denom;
        const double S0 = 2.0 * i, S1 = 4.0 * i, S2 = 8.0 * i;
        const double E2 =
            std::exp(std::log(dn) + std::log((dn * dn - 3 * dn + 3) * S1 - dn * S2 + 3 * S0 * S0) - lnden -
                     2 * std::log(S0));
        const double var = E2 -
                           p.b2 * ((dn * dn - dn) * S1 - 2 * dn * S2 + 6 * S0 * S0) /
                               ((dn - 1) * (dn - 2) * (dn - 3) * S0 * S0) -
                           1 / ((dn - 1) * (dn - 1));
        const double L = (4 * (dn - rn) < S0 && S0 <= 4 * (2 * dn - 3 * rn + 1)) ? std::sqrt(0.5) : 1.0;
        double crit = 1.6452 * std::sqrt(var) - L / (dn - 1);
        if (crit > 1)
            crit = 1;
        c.crit[o] = crit;
    }
    return c;
}
