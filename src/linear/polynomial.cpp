#include "linear/polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/fitnumber.h"
#include "numlib/descriptive.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"

namespace {

constexpr double notanumber = std::numeric_limits<double>::quiet_NaN();

// The basis values p[1] = 1, p[j] = p[j-1] x.
void func(double x, TarrayE &p, int ma) {
    p[1] = 1.0;
    for (int j = 2; j <= ma; ++j)
        p[j] = p[j - 1] * x;
}

// Pascal's triangle up to the fifth row, for expanding (s - m)^j.
constexpr double binomial[6][6] = {
    {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 2, 1, 0, 0, 0},
    {1, 3, 3, 1, 0, 0}, {1, 4, 6, 4, 1, 0}, {1, 5, 10, 10, 5, 1},
};

} // namespace

void svdfit(const TarrayE &x, const TarrayE &y, int ndata, TarrayE &a, int ma, double &chisq, double &r2,
            double &F, int &err) {
    // With fewer points than coefficients the decomposition works on zero
    // rows added below the data: they change neither U^T b nor the fit.
    const int rows = std::max(ndata, ma);
    TarrayEE u(rows + 1, ma + 1), v(ma + 1, ma + 1);
    TarrayE w(ma + 1), b(rows + 1), p(ma + 1);
    a = TarrayE(ma + 1);
    for (int i = 1; i <= ndata; ++i) {
        func(x[i], p, ma);
        for (int j = 1; j <= ma; ++j)
            u[i][j] = p[j];
        b[i] = y[i];
    }
    svdecompext(u, rows, ma, w, v, err);
    if (err != 0)
        return;
    svcutoff(w, ma, 1e-5);
    svbacksubext(u, w, v, rows, ma, b, a);
    double ymean = 0;
    for (int i = 1; i <= ndata; ++i)
        ymean += y[i];
    ymean /= ndata;
    double sse = 0, sst = 0;
    for (int i = 1; i <= ndata; ++i) {
        func(x[i], p, ma);
        double f = 0;
        for (int j = 1; j <= ma; ++j)
            f += a[j] * p[j];
        sse += (y[i] - f) * (y[i] - f);
        sst += (y[i] - ymean) * (y[i] - ymean);
    }
    chisq = sse;
    // 0/0 (all y equal, or an exact fit with residual degrees of freedom)
    // has no value; a ratio that overflows neither.
    r2 = sst > 0 ? 1.0 - sse / sst : notanumber;
    if (ndata - ma > 0)
        F = sst > 0 && sse > 0 ? ((sst - sse) / (ma - 1)) / (sse / (ndata - ma)) : notanumber;
    else
        F = 0;
}

Tpolyresult polynomialfit(const TarrayE &rawx, const TarrayE &rawy, int order) {
    Tpolyresult r;
    r.order = order;
    const int N = rawx.length() - 1;
    // x and y in units of powers of two near their largest magnitudes, so
    // that neither their squares nor their fifth powers overflow or
    // underflow, and the data times any power of two are fitted on the same
    // numbers to the last bit.
    TarrayE x = rawx, y = rawy;
    r.ex = powerscale(x);
    r.ey = powerscale(y);
    const int q = order + 1;
    const double mx = vecmean(x), sx = vecstdev(x), my = vecmean(y);
    TarrayE s(N + 1), c(N + 1);
    for (int i = 1; i <= N; ++i) {
        s[i] = (x[i] - mx) / sx;
        c[i] = y[i] - my;
    }
    svdfit(s, c, N, r.a, q, r.chisq, r.r2, r.F, r.err);
    if (r.err != 0)
        return r;
    // Back to the raw scale: each a_k s^k = a_k ((x - m)/sd)^k expanded by
    // the binomial theorem into the lower powers, power by power upwards (a_k
    // is divided before the higher powers add their shares to it).
    TarrayE &a = r.a;
    for (int k = 1; k <= order; ++k) {
        a[k + 1] /= std::pow(sx, k);
        for (int j = 0; j < k; ++j) {
            const double sign = (k - j) % 2 == 0 ? 1.0 : -1.0;
            a[j + 1] += sign * binomial[k][j] * a[k + 1] * std::pow(mx, k - j);
        }
    }
    a[1] += my;
    // a_k x^k is in y's unit: a_k carries 2^(ey - k ex).
    r.scaled = a;
    for (int k = 0; k <= order; ++k)
        a[k + 1] = powerunscale(r.scaled[k + 1], r.ey - k * r.ex);
    r.chisq = powerunscale(r.chisq, 2 * r.ey);
    if (N - q - 1 > 0) {
        r.aic = r.chisq + 2.0 * q;
        r.aicc = r.aic + 2.0 * q * (q + 1) / (N - q - 1);
    } else {
        r.aic = r.aicc = notanumber;
    }
    const int df2 = N - 1 - order;
    if (df2 > 0 && std::isfinite(r.F)) {
        r.p = incompletebeta(df2 / 2.0, order / 2.0, df2 / (df2 + order * r.F));
        if (r.p > 1)
            r.p = 2 - r.p;
    } else {
        r.F = r.p = notanumber;
    }
    r.equation = polyequation(a, order);
    return r;
}

double polyfitted(const Tpolyresult &r, double x) {
    return std::ldexp(polyvalue(r.scaled, r.order, std::ldexp(x, -r.ex)), r.ey);
}

double polyvalue(const TarrayE &a, int order, double x) {
    double f = 0;
    for (int j = order; j >= 0; --j)
        f = f * x + a[j + 1];
    return f;
}

std::string polyequation(const TarrayE &a, int order) {
    static const char *const power[6] = {"", "x", "x2", "x3", "x4", "x5"};
    std::string e = fitnumber(a[1], 4);
    for (int j = 1; j <= order; ++j)
        e = fitnumber(a[j + 1], 4) + power[j] + (a[j] >= 0 ? "+" : "") + e;
    return e;
}
