#include "univariate/intraclass.h"

#include <cmath>

#include "graph/fcritical.h"
#include "numlib/powerscale.h"

double fquantileupper(double d1, double d2, double alpha) {
    if (!(d1 > 0) || !(d2 > 0))
        return MISSING;
    const double q = invincbeta(d1 / 2, d2 / 2, 1 - alpha);
    return d2 / d1 * q / (1 - q);
}

namespace {

Tintraclass intraclassscaled(const TarrayDD &x, int n, int k);

} // namespace

// Formed on the table divided by the power of two of its largest value
// (exact), so that huge and tiny values give the coefficients, bounds and
// F values of the plain table; the sums of squares and mean squares
// multiplied back.
Tintraclass intraclass(const TarrayDD &x, int n, int k) {
    TarrayDD scaled = x;
    const int e = powerscaleexponent(scaled);
    powerscaleby(scaled, e);
    Tintraclass r = intraclassscaled(scaled, n, k);
    r.ss.grandmean = powerunscale(r.ss.grandmean, e);
    for (double *v : {&r.ss.total, &r.ss.betweenrows, &r.ss.betweencols, &r.ss.error, &r.SSwithin, &r.MSC, &r.MSR,
                      &r.MSW, &r.MSE})
        *v = powerunscale(*v, 2 * e);
    return r;
}

namespace {

Tintraclass intraclassscaled(const TarrayDD &x, int n, int k) {
    Tintraclass r;
    r.ss = twowaysums(x, n, k);
    if (r.ss.error <= 0) {
        r.error = "Zero error sum-of-squares, can not continue";
        return r;
    }
    const double nd = n, kd = k;
    r.SSwithin = r.ss.total - r.ss.betweenrows;
    r.dfraters = k - 1;
    r.dfcases = n - 1;
    r.dfwithin = n * (k - 1);
    r.dfresidual = (n - 1) * (k - 1);
    r.dftotal = n * k - 1;
    r.MSC = r.ss.betweencols / r.dfraters;
    r.MSR = r.ss.betweenrows / r.dfcases;
    r.MSW = r.SSwithin / r.dfwithin;
    r.MSE = r.ss.error / r.dfresidual;
    r.Fraters = r.MSC / r.MSE;
    r.Fcases = r.MSR / r.MSE;
    const double MSR = r.MSR, MSW = r.MSW, MSE = r.MSE, MSC = r.MSC;

    r.icc[0] = (MSR - MSW) / (MSR + (kd - 1) * MSW);
    r.icc[1] = (MSR - MSW) / MSR;
    r.icc[2] = (MSR - MSE) / (MSR + (kd - 1) * MSE + kd * (MSC - MSE) / nd);
    r.icc[3] = (MSR - MSE) / (MSR + (MSC - MSE) / nd);
    r.icc[4] = (MSR - MSE) / (MSR + (kd - 1) * MSE);
    r.icc[5] = (MSR - MSE) / MSR;

    auto Fc = [](double d1, double d2) { return fquantileupper(d1, d2, 0.025); };
    // Models 1 and 3: an F interval of MSR over the error's mean square.
    auto fbounds = [&](int at, double F0, double dferr) {
        const double FL = F0 / Fc(nd - 1, dferr), FU = F0 * Fc(dferr, nd - 1);
        r.lower[at] = (FL - 1) / (FL + kd - 1);
        r.upper[at] = (FU - 1) / (FU + kd - 1);
        r.lower[at + 1] = 1 - 1 / FL;
        r.upper[at + 1] = 1 - 1 / FU;
    };
    fbounds(0, MSR / MSW, r.dfwithin);
    fbounds(4, MSR / MSE, r.dfresidual);

    // Model 2: Satterthwaite's approximate degrees of freedom of the
    // combined raters and residual mean squares.
    const double rho = r.icc[2], Fj = MSC / MSE;
    const double a = kd * rho * Fj, b = nd * (1 + (kd - 1) * rho) - kd * rho;
    r.v = (kd - 1) * (nd - 1) * (a + b) * (a + b) / ((nd - 1) * a * a + b * b);
    const double D = kd * MSC + (kd * nd - kd - nd) * MSE;
    if (r.v > 0) {
        const double F1 = Fc(nd - 1, r.v), F2 = Fc(r.v, nd - 1);
        r.lower[2] = nd * (MSR - F1 * MSE) / (F1 * D + nd * MSR);
        r.upper[2] = nd * (F2 * MSR - MSE) / (D + nd * F2 * MSR);
        r.lower[3] = kd * r.lower[2] / ((kd - 1) * r.lower[2] + 1);
        r.upper[3] = kd * r.upper[2] / ((kd - 1) * r.upper[2] + 1);
    } else {
        for (int i : {2, 3})
            r.lower[i] = r.upper[i] = MISSING;
    }
    return r;
}

} // namespace
