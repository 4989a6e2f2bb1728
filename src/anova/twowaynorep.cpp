#include "anova/twowaynorep.h"

#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"

namespace {

Ttwowaynorep twowaynorepscaled(const TarrayDD &x, int R, int C);

} // namespace

// Formed on the table divided by the power of two of its largest value
// (exact), so that huge and tiny values give the F and p of the plain
// table; the sums of squares and mean squares multiplied back.
Ttwowaynorep twowaynorep(const TarrayDD &x, int R, int C) {
    TarrayDD scaled = x;
    const int e = powerscaleexponent(scaled);
    powerscaleby(scaled, e);
    Ttwowaynorep r = twowaynorepscaled(scaled, R, C);
    r.ss.grandmean = powerunscale(r.ss.grandmean, e);
    for (double *v : {&r.ss.total, &r.ss.betweenrows, &r.ss.betweencols, &r.ss.error, &r.MSrows, &r.MScols, &r.MSerror})
        *v = powerunscale(*v, 2 * e);
    return r;
}

namespace {

Ttwowaynorep twowaynorepscaled(const TarrayDD &x, int R, int C) {
    Ttwowaynorep r;
    r.ss = twowaysums(x, R, C);
    if (r.ss.error <= 0) {
        r.error = "Zero error sum-of-squares, can not continue";
        return r;
    }
    r.dfrows = R - 1;
    r.dfcols = C - 1;
    r.dferror = (R - 1) * (C - 1);
    r.dftotal = R * C - 1;
    r.MSrows = r.ss.betweenrows / r.dfrows;
    r.MScols = r.ss.betweencols / r.dfcols;
    r.MSerror = r.ss.error / r.dferror;
    r.Frows = r.MSrows / r.MSerror;
    r.Fcols = r.MScols / r.MSerror;
    const double e = r.dferror;
    r.prows = incompletebeta(e / 2, r.dfrows / 2.0, e / (e + r.dfrows * r.Frows));
    r.pcols = incompletebeta(e / 2, r.dfcols / 2.0, e / (e + r.dfcols * r.Fcols));
    return r;
}

} // namespace
