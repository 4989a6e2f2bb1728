#include "fitting/speciespack.h"

#include <cmath>
#include <span>

#include "fitting/levenberg.h"

Tspeciespackresult speciespackcompute(const TarrayDD &a, int M, int N) {
    Tspeciespackresult r;
    r.tvec = TarrayE(M + 1, MISSING);
    r.avec = TarrayE(N + 1, MISSING);
    r.bvec = TarrayE(N + 1, MISSING);
    r.cvec = TarrayE(N + 1, MISSING);
    for (int i = 1; i <= M; ++i) {
        const double t = a[i][1];
        r.tvec[i] = t;
        if (isknown(t)) {
            r.maxx = std::max(r.maxx, t);
            r.minx = std::min(r.minx, t);
        }
    }
    // The pairs of one taxon at 1..m; allocated once for all taxa.
    TarrayE x(M + 1), y(M + 1);
    for (int t = 1; t <= N; ++t) {
        int m = 0;
        double amax = -MISSING;
        for (int j = 1; j <= M; ++j) {
            const double v = a[j][t + 1];
            if (isknown(r.tvec[j]) && isknown(v)) {
                ++m;
                x[m] = r.tvec[j];
                y[m] = v;
                amax = std::max(amax, v);
            }
        }
        if (m == 0)
            continue; // no start values: shown as missing
        if (amax == 0) {
            r.avec[t] = 0;
            r.bvec[t] = 1;
            r.cvec[t] = 1;
            continue;
        }
        double sxy = 0, sy = 0;
        for (int k = 1; k <= m; ++k) {
            sxy += x[k] * y[k];
            sy += y[k];
        }
        const double u = sxy / sy;
        double ss = 0;
        int p = 0;
        for (int k = 1; k <= m; ++k)
            if (y[k] > 0) {
                ss += (x[k] - u) * (x[k] - u);
                ++p;
            }
        const double s = std::sqrt(ss / p);
        if (!std::isfinite(u) || !std::isfinite(s))
            continue;
        double par[3] = {amax, u, s};
        if (s == 0) {
            par[2] = (r.maxx - r.minx) / 100;
        } else {
            lmcontrol control = lmcontrolconstant;
            lmstatus status;
            levmarfit(3, par, x, y, m, lmmodel_gaussian, false, control, status, 0);
        }
        r.avec[t] = par[0];
        r.bvec[t] = par[1];
        r.cvec[t] = std::fabs(par[2]);
    }
    return r;
}

double speciespackcurve(const Tspeciespackresult &r, int t, double x) {
    const double a = r.avec[t], b = r.bvec[t], c = r.cvec[t];
    if (!isknown(a) || !isknown(b) || !isknown(c))
        return MISSING;
    const double v = a * std::exp(-(x - b) * (x - b) / (c * 2 * c));
    return std::isfinite(v) ? v : MISSING;
}
