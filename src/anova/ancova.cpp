#include "anova/ancova.h"

#include <algorithm>
#include <cmath>

#include "anova/twoway.h"
#include "numlib/linefit.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"

namespace {

Tancova ancovascaled(const std::vector<Tancovagroup> &groups);

double scaledback(double v, int e) { return powerunscale(v, e); }

} // namespace

// Formed on x and y each divided by the power of two of its largest value
// (exact) and less its first value, so that huge, tiny and offset values
// (coordinates near 1e6, times near 1e9) give the plain F and p; the
// results with units are brought back.
Tancova ancova(const std::vector<Tancovagroup> &groups) {
    std::vector<double> xs, ys;
    for (const Tancovagroup &g : groups) {
        for (int r = 1; r < g.x.length(); ++r)
            xs.push_back(g.x[r]);
        for (int r = 1; r < g.y.length(); ++r)
            ys.push_back(g.y[r]);
    }
    const Tpowershift sx = powershiftof(xs.data(), xs.size()), sy = powershiftof(ys.data(), ys.size());
    const int ex = sx.e, ey = sy.e;
    std::vector<Tancovagroup> scaled = groups;
    for (Tancovagroup &g : scaled) {
        for (int r = 1; r < g.x.length(); ++r)
            g.x[r] = sx.scaled(g.x[r]);
        for (int r = 1; r < g.y.length(); ++r)
            g.y[r] = sy.scaled(g.y[r]);
    }
    Tancova t = ancovascaled(scaled);
    for (Tancovaline &l : t.groups) {
        // y - cy = a + b (x - cx) in the shifted units.
        l.intercept = scaledback(sy.c + l.intercept - l.slope * sx.c, ey);
        for (double *v : {&l.meanx, &l.minx, &l.maxx})
            *v = sx.location(*v);
        for (double *v : {&l.meany, &l.adjmean})
            *v = sy.location(*v);
        l.slope = scaledback(l.slope, ey - ex);
    }
    t.grandmeanx = sx.location(t.grandmeanx);
    t.commonslope = scaledback(t.commonslope, ey - ex);
    for (double *v : {&t.SSmeans, &t.SSerror, &t.SStotal, &t.MSmeans, &t.MSerror})
        *v = scaledback(*v, 2 * ey);
    return t;
}

namespace {

Tancova ancovascaled(const std::vector<Tancovagroup> &groups) {
    Tancova t;
    const int k = static_cast<int>(groups.size());
    t.k = k;
    double Exx = 0, Eyy = 0, Exy = 0, Qslopes = 0;
    double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
    int N = 0;
    for (const Tancovagroup &g : groups) {
        Tancovaline line;
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        bool anyx = false;
        for (int r = 1; r < g.x.length() && r < g.y.length(); ++r) {
            const double x = g.x[r], y = g.y[r];
            if (x != MISSING) {
                // A row without y still widens the drawn line.
                line.minx = anyx ? std::min(line.minx, x) : x;
                line.maxx = anyx ? std::max(line.maxx, x) : x;
                anyx = true;
            }
            if (x == MISSING || y == MISSING)
                continue;
            ++line.n;
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
        }
        const double n = line.n;
        const double cxx = sxx - sx * sx / n, cyy = syy - sy * sy / n, cxy = sxy - sx * sy / n;
        if (cxx == 0) {
            t.error = "Group contains all equal x values";
            return t;
        }
        // The group's own y values, as the message says.
        if (cyy == 0) {
            t.error = "Group contains all equal y values";
            return t;
        }
        Exx += cxx;
        Eyy += cyy;
        Exy += cxy;
        Qslopes += cxy * cxy / cxx;
        Sx += sx;
        Sy += sy;
        Sxx += sxx;
        Syy += syy;
        Sxy += sxy;
        N += line.n;
        line.meanx = sx / n;
        line.meany = sy / n;
        double siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool err = false;
        linefit(g.x, g.y, g.x.length() - 1, TarrayE(), 0, line.intercept, line.slope, siga, sigb, chi2, q, false, err);
        t.groups.push_back(line);
    }
    t.N = N;
    const double Txx = Sxx - Sx * Sx / N, Tyy = Syy - Sy * Sy / N, Txy = Sxy - Sx * Sy / N;
    t.SStotal = Tyy - Txy * Txy / Txx;
    t.SSerror = Eyy - Exy * Exy / Exx;
    // Both differences are sums of squares (never negative); rounding of
    // identical lines or slopes must not make them so.
    t.SSmeans = std::max(0.0, t.SStotal - t.SSerror);
    t.dfmeans = k - 1;
    t.dferror = N - k - 1;
    t.dftotal = N - 2;
    t.MSmeans = t.dfmeans > 0 ? t.SSmeans / t.dfmeans : MISSING;
    t.MSerror = t.dferror > 0 ? t.SSerror / t.dferror : MISSING;
    t.F = ratioornone(t.MSmeans, t.MSerror);
    t.p = fuppertail(t.F, t.dfmeans, t.dferror);
    t.commonslope = Exy / Exx;

    const double SSslopes = std::max(0.0, Qslopes - Exy * Exy / Exx);
    const double SSresidual = t.SSerror - SSslopes;
    const int dfresidual = N - 2 * k;
    const double MSresidual = dfresidual > 0 ? SSresidual / dfresidual : MISSING;
    t.Fslopes = ratioornone(t.dfmeans > 0 ? SSslopes / t.dfmeans : MISSING, MSresidual);
    t.pslopes = fuppertail(t.Fslopes, t.dfmeans, dfresidual);

    t.grandmeanx = Sx / N;
    for (Tancovaline &g : t.groups)
        g.adjmean = g.meany - t.commonslope * (g.meanx - t.grandmeanx);
    return t;
}

} // namespace
