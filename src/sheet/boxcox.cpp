/*
 * Pools the numeric columns into one sample, searches for the lambda with the highest likelihood,
 * and transforms the cells with it. The pooled data carry the smallest value, from which the shift
 * follows, so the estimate and the written cells use the same shift. Check boxcoxhasspread before
 * optimizelambda, since the likelihood takes the log of the variance.
 */
#include "sheet/boxcox.h"

#include <cmath>

#include "numlib/minimize1d.h"

namespace {

bool numeric(const Tcolumn &c) { return !c.isstring(); }

} // namespace

Tboxcoxdata poolboxcox(const Tcolumns &columns) {
    Tboxcoxdata d;
    for (const TcolumnP &c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int j = 1; j <= c->nall; ++j) {
            const double v = c->vec[j];
            if (!isknown(v))
                continue;
            ++d.N;
            // Relies on MISSING, the starting value, lying above the data.
            if (d.minval >= v)
                d.minval = v;
        }
    }
    // A second pass is needed because prepared depends on the final minimum: -2, 0 and 3 become 1,
    // 3 and 6.
    d.vec = TarrayE(d.N + 1);
    int k = 0;
    for (const TcolumnP &c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int j = 1; j <= c->nall; ++j)
            if (isknown(c->vec[j]))
                d.vec[++k] = d.prepared(c->vec[j]);
    }
    return d;
}

bool boxcoxhasspread(const Tboxcoxdata &data) {
    for (int i = 2; i <= data.N; ++i)
        if (data.vec[i] != data.vec[1])
            return true;
    return false;
}

double boxcoxvalue(double x, double lambda) {
    // The exact test for 0 matters, as optimizelambda starts its bracket with that value and the
    // quotient would be 0 / 0.
    return lambda == 0.0 ? std::log(x) : (std::pow(x, lambda) - 1.0) / lambda;
}

double boxcoxnegloglik(const Tboxcoxdata &data, double lambda) {
    // The huge value acts as a wall that keeps the minimizer inside the bounds.
    if (lambda <= -boxcoxlambdamax || lambda >= boxcoxlambdamax)
        return boxcoxrejected;
    const int n = data.N;
    double sum = 0.0, sumlog = 0.0;
    for (int i = 1; i <= n; ++i) {
        sum += boxcoxvalue(data.vec[i], lambda);
        sumlog += std::log(data.vec[i]);
    }
    const double mean = sum / n;
    double ss = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double t = boxcoxvalue(data.vec[i], lambda) - mean;
        ss += t * t;
    }
    const double s2 = ss / (n - 1);
    const double l = -(n / 2.0) * std::log(s2) + (lambda - 1.0) * sumlog;
    return -l;
}

Tboxcoxoptimum optimizelambda(const Tboxcoxdata &data) {
    const Tfunc1d f = [&data](double lambda) { return boxcoxnegloglik(data, lambda); };
    double ax = -boxcoxlambdamax, bx = 0.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    mnbrak(ax, bx, cx, fa, fb, fc, f);
    Tboxcoxoptimum o;
    const double fmin = brent(ax, bx, cx, f, 1e-6, o.lambda);
    // brent minimizes -L, so the sign is turned back.
    o.loglik = -fmin;
    return o;
}

std::vector<Tcellvalue> boxcoxcells(const Tcolumns &columns, const Tboxcoxdata &data, double lambda) {
    std::vector<Tcellvalue> cells;
    for (const TcolumnP &c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        // Row j of the column is sheet row firstrow + j - 1: with firstrow 5, j = 3 is row 7.
        for (int j = 1; j <= c->nall; ++j)
            if (isknown(c->vec[j]))
                cells.push_back({c->colnum, c->firstrow + j - 1, boxcoxvalue(data.prepared(c->vec[j]), lambda)});
    }
    return cells;
}
