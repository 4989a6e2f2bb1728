#include "fitting/speciespack.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "fitting/levenberg.h"
#include "numlib/powerscale.h"

namespace {

// What a stopped run hands back: nothing but the flag.
Tspeciespackresult stopped(Tspeciespackresult &r) {
    r = Tspeciespackresult{};
    r.stopped = true;
    return r;
}

} // namespace

Tspeciespackresult speciespackcompute(const TarrayDD &a, int M, int N, const Trunhooks &hooks) {
    Tspeciespackresult r;
    Tpacer pacer(hooks);
    r.tvec = TarrayE(M + 1, MISSING);
    r.avec = TarrayE(N + 1, MISSING);
    r.bvec = TarrayE(N + 1, MISSING);
    r.cvec = TarrayE(N + 1, MISSING);
    r.notconverged.assign(static_cast<std::size_t>(N + 1), 0);
    for (int i = 1; i <= M; ++i) {
        const double t = a[i][1];
        r.tvec[i] = t;
        if (isknown(t)) {
            // The first value sets both: the starting MISSING is no bound for
            // gradients beyond it.
            const bool first = r.minx > r.maxx;
            r.maxx = first ? t : std::max(r.maxx, t);
            r.minx = first ? t : std::min(r.minx, t);
        }
    }
    // Every fit is made on the gradient divided by 2^ex and the taxon's
    // abundances by 2^ey, so that no square of huge or tiny values overflows
    // or underflows: optimum and tolerance are multiplied back by 2^ex, the
    // maximum by 2^ey.
    TarrayE ts = r.tvec;
    const int ex = powerscale(ts);
    // The pairs of one taxon at 1..m; allocated once for all taxa.
    TarrayE x(M + 1), y(M + 1);
    // A taxon's share of the run, the fits of every taxon alike.
    double percent = 0;
    const auto goon = [&] { return pacer.goon(percent); };
    for (int t = 1; t <= N; ++t) {
        percent = 100.0 * (t - 1) / N;
        if (!goon())
            return stopped(r);
        int m = 0;
        double amax = -MISSING;
        for (int j = 1; j <= M; ++j) {
            const double v = a[j][t + 1];
            if (isknown(ts[j]) && isknown(v)) {
                ++m;
                x[m] = ts[j];
                y[m] = v;
                amax = std::max(amax, v);
            }
        }
        const int ey = powerscaleexponent(y.data() + 1, static_cast<std::size_t>(m));
        for (int k = 1; k <= m; ++k)
            y[k] = std::ldexp(y[k], -ey);
        amax = std::ldexp(amax, -ey);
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
            par[2] = (std::ldexp(r.maxx, -ex) - std::ldexp(r.minx, -ex)) / 100;
        } else {
            lmcontrol control = lmcontrolconstant;
            lmstatus status;
            levmarfit(3, par, x, y, m, lmmodel_gaussian, false, control, status, 0, goon);
            if (pacer.stopped())
                return stopped(r);
            // Fewer than three pairs are refused as improper: the start
            // values stand, as documented; any other stop short of
            // convergence is said beside the figures.
            if (!lmconverged(status.info) && status.info != lminfo_improper)
                r.notconverged[static_cast<std::size_t>(t)] = std::max(1, status.nfev);
        }
        r.avec[t] = std::ldexp(par[0], ey);
        r.bvec[t] = std::ldexp(par[1], ex);
        r.cvec[t] = std::ldexp(std::fabs(par[2]), ex);
    }
    return r;
}

double speciespackcurve(const Tspeciespackresult &r, int t, double x) {
    const double a = r.avec[t], b = r.bvec[t], c = r.cvec[t];
    if (!isknown(a) || !isknown(b) || !isknown(c))
        return MISSING;
    // The standardised distance first: (x - b)^2 and c^2 of huge or tiny
    // gradients overflow or underflow.
    const double z = (x - b) / c;
    const double v = a * std::exp(-z * z / 2);
    return std::isfinite(v) ? v : MISSING;
}
