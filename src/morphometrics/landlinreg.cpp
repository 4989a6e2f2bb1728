#include "morphometrics/landlinreg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shared/pcacompute.h"
#include "numlib/descriptive.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "sheet/extraction.h"

namespace {

// Column j of a as a vector.
TarrayE landlinregcolumn(const TarrayDD &a, int n, int j) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = a[i][j];
    return v;
}

// ln |det| and the sign of the determinant of an LU-factored matrix. The
// logarithm keeps a determinant of many small or large factors from
// underflowing or overflowing before the ratio lambda is formed; the sign is
// 0 when a pivot is exactly 0.
void landlinreglogdet(const TarrayDD &lu, int m, double parity, double &logdet, double &sign) {
    logdet = 0;
    sign = parity;
    for (int c = 1; c <= m; ++c) {
        const double d = lu[c][c];
        if (d == 0) {
            sign = 0;
            return;
        }
        logdet += std::log(std::fabs(d));
        if (d < 0)
            sign = -sign;
    }
}

// Wilks' lambda of E and T = E + H (q x q) with Rao's F; q > 0, one
// hypothesis degree of freedom, n - 2 error degrees of freedom. E and T are
// overwritten.
void landlinregwilks(TarrayDD &E, TarrayDD &T, int n, int q, Tlandlinregresult &r) {
    // Rao's s = sqrt((q^2 - 4) / (q^2 + 1 - 5)) is 1 for every q with one
    // hypothesis degree of freedom, so df2 = (n - 2 - q/2) - (q - 2)/2.
    r.df1 = q;
    r.df2 = n - q - 1;
    TarrayI indx(q + 1);
    double parity = 1, logdetE = 0, signE = 0, logdetT = 0, signT = 0;
    if (!ludecomp(E, q, indx, parity)) {
        r.test = Tlandlinregtest::failed;
        return;
    }
    landlinreglogdet(E, q, parity, logdetE, signE);
    if (!ludecomp(T, q, indx, parity)) {
        r.test = Tlandlinregtest::failed;
        return;
    }
    landlinreglogdet(T, q, parity, logdetT, signT);
    if (signT == 0) {
        r.test = Tlandlinregtest::failed;
        return;
    }
    r.lambda = signE * signT * std::exp(logdetE - logdetT);
    r.F = (1 - r.lambda) / r.lambda * (r.df2 / r.df1);
    if (!(r.F > 0)) {
        r.test = Tlandlinregtest::lambdaonly;
        return;
    }
    r.p = incompletebeta(r.df2 / 2, r.df1 / 2, r.df2 / (r.df1 * r.F + r.df2));
    if (r.p > 1)
        r.p = 2 - r.p;
    r.test = Tlandlinregtest::complete;
}

// The multivariate test in the space the coordinates span. Superimposed
// configurations vary in fewer directions than they have coordinates (2k - 4
// of 2k in 2D, 3k - 7 of 3k in 3D): the error and total matrices of the
// coordinates themselves are then singular, and the ratio of their
// determinants is rounding noise. The principal components of the centred
// coordinates y (columns 2..m+1 of a, all n rows) whose variance exceeds
// PCA_AXISTOLERANCE of the largest span the space the data vary in; the test
// is that of the regression of their q scores on x, with df1 = q and
// df2 = n - q - 1. Coordinates that vary freely give q = m and the lambda of
// the coordinates, which a rotation of the variables does not change. The
// residuals and fitted deviations are formed directly, as for the
// coordinates, so a small lambda keeps its digits.
// Whether the coordinates (columns 2..m+1 of a, rows 1..n) are configurations
// of k = m / dim landmarks superimposed as a Procrustes fit leaves them:
// each centred on the origin, to 1e-6 of its centroid size (a fit pasted
// with seven digits still counts; measured shapes are never centred to a
// millionth of their size by chance), and sized as a fit sizes them. A
// partial fit gives them all one size; a full fit scales each in proportion
// to the cosine of its angle to the mean of the fits (the scaling that
// minimises the sum of squares), so that their sizes are a function of their
// shapes, the curvature of the shape space, and no dimension of their own.
// Sizes count as either when they depart from it by less than 1 % of their
// spread (a fit converged to a few digits), or by 1e-6 of their size.
bool landlinregsuperimposed(const TarrayDD &a, int n, int m, int dim) {
    if (m % dim != 0 || m / dim < 1 || n < 1)
        return false;
    const int k = m / dim;
    constexpr double tolerance = 1e-6;
    std::vector<double> size(static_cast<std::size_t>(n + 1)), mean(static_cast<std::size_t>(m + 1), 0.0);
    for (int i = 1; i <= n; ++i) {
        double ss = 0, centre[3] = {0, 0, 0};
        for (int j = 1; j <= k; ++j)
            for (int c = 0; c < dim; ++c)
                centre[c] += a[i][1 + dim * (j - 1) + c + 1];
        for (int c = 0; c < dim; ++c)
            centre[c] /= k;
        for (int j = 1; j <= k; ++j)
            for (int c = 0; c < dim; ++c) {
                const double d = a[i][1 + dim * (j - 1) + c + 1] - centre[c];
                ss += d * d;
            }
        size[static_cast<std::size_t>(i)] = std::sqrt(ss);
        if (!(size[static_cast<std::size_t>(i)] > 0))
            return false;
        for (int c = 0; c < dim; ++c)
            if (!(std::fabs(centre[c]) <= tolerance * size[static_cast<std::size_t>(i)]))
                return false;
        for (int c = 1; c <= m; ++c)
            mean[static_cast<std::size_t>(c)] += a[i][c + 1];
    }
    double norm = 0;
    for (int c = 1; c <= m; ++c)
        norm += mean[static_cast<std::size_t>(c)] * mean[static_cast<std::size_t>(c)];
    norm = std::sqrt(norm);
    if (!(norm > 0))
        return false;
    // Each configuration's size, its cosine to the mean, and the sizes the
    // two kinds of fit would give: one for all, or c times the cosine.
    std::vector<double> cosine(static_cast<std::size_t>(n + 1));
    double smin = size[1], smax = size[1], ssum = 0, sc = 0, cc = 0;
    for (int i = 1; i <= n; ++i) {
        const double si = size[static_cast<std::size_t>(i)];
        double dot = 0;
        for (int c = 1; c <= m; ++c)
            dot += a[i][c + 1] * mean[static_cast<std::size_t>(c)];
        const double ci = dot / (si * norm);
        cosine[static_cast<std::size_t>(i)] = ci;
        smin = std::min(smin, si);
        smax = std::max(smax, si);
        ssum += si;
        sc += si * ci;
        cc += ci * ci;
    }
    const double sbar = ssum / n, slack = std::max(0.01 * (smax - smin), tolerance * sbar);
    if (smax - smin <= tolerance * sbar)
        return true;
    if (!(cc > 0))
        return false;
    const double scale = sc / cc;
    for (int i = 1; i <= n; ++i)
        if (!(std::fabs(size[static_cast<std::size_t>(i)] - scale * cosine[static_cast<std::size_t>(i)]) <= slack))
            return false;
    return true;
}

void landlinregtest(const TarrayDD &a, const TarrayE &x, int n, int m, int dim, Tlandlinregresult &r) {
    TarrayDD y(n + 1, m + 1);
    for (int c = 1; c <= m; ++c) {
        double mean = 0;
        for (int i = 1; i <= n; ++i)
            mean += a[i][c + 1];
        mean /= n;
        for (int i = 1; i <= n; ++i)
            y[i][c] = a[i][c + 1] - mean;
    }
    Tthinsvd s;
    int err = 0;
    {
        TarrayDD work = y;
        thinsvd(work, n, m, s, err);
    }
    if (err != 0 || s.k < 1 || !(s.w[1] > 0)) {
        r.test = Tlandlinregtest::failed;
        return;
    }
    const double largest = s.w[1] * s.w[1];
    int q = 0;
    while (q < s.k && s.w[q + 1] * s.w[q + 1] > PCA_AXISTOLERANCE * largest)
        ++q;
    // Superimposed configurations lie on a curved surface of 2k - 4 (3k - 7)
    // dimensions, which spans one direction more than it has: fits never
    // projected to the tangent space keep their curvature there, a function
    // of the other directions (0.24 % of the largest variance on gorilla
    // skulls) that the rank rule above would take for a shape dimension.
    if (const int k = m / dim, free = dim == 3 ? 3 * k - 7 : 2 * k - 4;
        free >= 1 && landlinregsuperimposed(a, n, m, dim))
        q = std::min(q, free);
    if (n < q + 2) {
        dialogs().error("Need two more cases than variables for MANOVA");
        return;
    }

    double xbar = 0, sxx = 0;
    for (int i = 1; i <= n; ++i)
        xbar += x[i];
    xbar /= n;
    for (int i = 1; i <= n; ++i)
        sxx += (x[i] - xbar) * (x[i] - xbar);
    // Residuals and fitted deviations of the scores, one row per specimen.
    TarrayDD e(n + 1, q + 1), h(n + 1, q + 1);
    for (int k = 1; k <= q; ++k) {
        TarrayE z(n + 1);
        double zbar = 0, sxz = 0;
        for (int i = 1; i <= n; ++i) {
            double v = 0;
            for (int j = 1; j <= m; ++j)
                v += y[i][j] * s.v[j][k];
            z[i] = v;
            zbar += v;
        }
        zbar /= n;
        for (int i = 1; i <= n; ++i)
            sxz += (x[i] - xbar) * (z[i] - zbar);
        const double b = sxz / sxx;
        for (int i = 1; i <= n; ++i) {
            h[i][k] = b * (x[i] - xbar);
            e[i][k] = z[i] - zbar - h[i][k];
        }
    }
    TarrayDD E(q + 1, q + 1), T(q + 1, q + 1);
    for (int c = 1; c <= q; ++c)
        for (int d = c; d <= q; ++d) {
            double se = 0, sh = 0;
            for (int i = 1; i <= n; ++i) {
                se += e[i][c] * e[i][d];
                sh += h[i][c] * h[i][d];
            }
            E[c][d] = E[d][c] = se;
            T[c][d] = T[d][c] = se + sh;
        }
    landlinregwilks(E, T, n, q, r);
}

std::string landlinregnumber(double x) {
    if (!std::isfinite(x) || x == MISSING)
        return "NA";
    return floattostrg(x, 4, 2);
}

} // namespace

bool landlinregcheck(const Tmyarray &data, int dim) {
    // A 3D configuration needs the variable and one whole landmark.
    if (dim == 3 && (data.numrows < 3 || data.numcolumns < 4)) {
        dialogs().error("At least 3 rows and 4 columns required");
        return false;
    }
    if (data.numrows < 3 || data.numcolumns < 3) {
        dialogs().error("At least 3 rows and 3 columns required");
        return false;
    }
    if (dim == 2 && data.numcolumns % 2 == 0) {
        dialogs().error("Odd number of columns required (1 indep. + xy pairs)");
        return false;
    }
    for (int j = 1; j <= data.numcolumns; ++j) {
        bool known = false;
        for (int i = 1; i <= data.numrows && !known; ++i)
            known = isknown(data.arr[i][j]);
        if (!known) {
            const std::size_t at = static_cast<std::size_t>(j - 1);
            dialogs().error("No values for variable " + (at < data.colnames.size() ? data.colnames[at] : ""));
            return false;
        }
    }
    return true;
}

Tlandlinregresult landlinregcompute(const Tmyarray &data, const Trunhooks &hooks, int dim) {
    Tlandlinregresult r;
    const int n = data.numrows;
    const int N = data.numcolumns;
    const int m = N - 1;
    if (!hooks.goon(0))
        return r;

    // The variable and the coordinates, each scaled below 1 by its own power
    // of two, then filled with their column means (exact on the scaled
    // values, so the filling is the same at every scale).
    TarrayDD a = data.arr;
    int ex = 0, ey = 0;
    {
        double bigx = 0, bigy = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= N; ++j) {
                const double v = a[i][j];
                if (isknown(v) && std::isfinite(v))
                    (j == 1 ? bigx : bigy) = std::max(j == 1 ? bigx : bigy, std::fabs(v));
            }
        ex = powerscaledetail::exponentof(bigx);
        ey = powerscaledetail::exponentof(bigy);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= N; ++j)
                if (isknown(a[i][j]) && std::isfinite(a[i][j]))
                    a[i][j] = std::ldexp(a[i][j], j == 1 ? -ex : -ey);
    }
    const Tmeanfill filled = countmeanfill(data);
    fillmissingmeans(a);

    const TarrayE x = landlinregcolumn(a, n, 1);
    const double sx = vecstdev(x);
    if (sx == 0) {
        dialogs().error("Zero variance on X");
        return r;
    }

    r.n = n;
    r.m = m;
    r.filled = filled;
    for (TarrayE *v : {&r.slopes, &r.intercepts, &r.errslopes, &r.errintercepts, &r.rs, &r.ps})
        v->setlength(m + 1);
    // Scaled fits, kept for the sums of squares and products.
    TarrayE b(m + 1), a0(m + 1), ybar(m + 1);
    double traceE = 0, traceH = 0;
    for (int c = 1; c <= m; ++c) {
        if (!hooks.goon(static_cast<int>(90.0 * (c - 1) / m)))
            return Tlandlinregresult{};
        const TarrayE y = landlinregcolumn(a, n, c + 1);
        const double sy = vecstdev(y);
        double rc = 0;
        if (sy == 0)
            r.constantcoordinate = true;
        else
            rc = veccovariance(x, y, n) / (sx * sy);
        rc = std::clamp(rc, -1.0, 1.0);
        // The 1 + 1e-15 keeps t finite for a perfect fit.
        const double t = rc * std::sqrt((n - 2) / ((1.000000000000001 - rc) * (rc + 1.000000000000001)));
        r.rs[c] = rc;
        r.ps[c] = incompletebeta((n - 2) / 2.0, 0.5, (n - 2) / ((n - 2) + t * t));

        double siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool err = false;
        linefit(x, y, n, TarrayE(), 0, a0[c], b[c], siga, sigb, chi2, q, false, err);
        r.slopes[c] = powerunscaleheld(b[c], ey - ex);
        r.errslopes[c] = powerunscaleheld(sigb, ey - ex);
        r.intercepts[c] = powerunscaleheld(a0[c], ey);
        r.errintercepts[c] = powerunscaleheld(siga, ey);

        ybar[c] = vecmean(y);
        for (int i = 1; i <= n; ++i) {
            const double fitted = b[c] * x[i] + a0[c];
            traceE += (y[i] - fitted) * (y[i] - fitted);
            traceH += (fitted - ybar[c]) * (fitted - ybar[c]);
        }
    }

    if (!hooks.goon(90))
        return Tlandlinregresult{};
    r.R2 = traceH / (traceE + traceH);
    r.MSE = powerunscaleheld(traceE / ((n - 2.0) * m), 2 * ey);
    if (r.constantcoordinate)
        dialogs().error("Zero variance on a dependent variable, can not run MANOVA");
    else
        landlinregtest(a, x, n, m, dim, r);
    if (!hooks.goon(95))
        return Tlandlinregresult{};

    // The filled selection at its own scale (exact: powers of two).
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= N; ++j)
            a[i][j] = std::ldexp(a[i][j], j == 1 ? ex : ey);
    r.arr = std::move(a);
    // From the first value, not from +-2147483647: the variable may lie
    // beyond that.
    r.minsco = r.maxsco = r.arr[1][1];
    for (int i = 2; i <= n; ++i) {
        r.minsco = std::min(r.minsco, r.arr[i][1]);
        r.maxsco = std::max(r.maxsco, r.arr[i][1]);
    }
    r.score = (r.minsco + r.maxsco) / 2;
    r.meanshape.setlength(m + 1);
    for (int c = 1; c <= m; ++c)
        r.meanshape[c] = landlinregpredict(r, c, r.score);
    r.ok = true;
    hooks.goon(100);
    return r;
}

double landlinregpredict(const Tlandlinregresult &r, int c, double x) { return r.intercepts[c] + r.slopes[c] * x; }

int landlinreglandmarks(const Tlandlinregresult &r, int dim) { return r.m / dim; }

TarrayE landlinregshape(const Tlandlinregresult &r, double x, int dim) {
    const int n = dim * landlinreglandmarks(r, dim);
    TarrayE shape(n + 1);
    for (int j = 1; j <= n; ++j)
        shape[j] = landlinregpredict(r, j, x);
    return shape;
}

void landlinregshape(const Tlandlinregresult &r, double x, TarrayE &u, TarrayE &v) {
    const int k = landlinreglandmarks(r, 2);
    const TarrayE shape = landlinregshape(r, x, 2);
    u = TarrayE(k + 1);
    v = TarrayE(k + 1);
    for (int j = 1; j <= k; ++j) {
        u[j] = shape[2 * j - 1];
        v[j] = shape[2 * j];
    }
}

std::string landlinregreport(const Tlandlinregresult &r) {
    const std::string tab = "<ind x=\"100\">";
    std::string t = meanfillreport(meanfilltext(r.filled)) + "<b>Overall statistics</b><br><b><i>R</i><sup>2</sup>:</b>" + tab + landlinregnumber(r.R2) +
                    "<br>" + "<b>MSE:</b>" + tab + landlinregnumber(r.MSE) + "<br><br>" + "<b>MANOVA</b><br>";
    if (r.test == Tlandlinregtest::lambdaonly || r.test == Tlandlinregtest::complete)
        t += "<b>Wilks\u00b4 lambda:</b>" + tab + landlinregnumber(r.lambda) + "<br>";
    if (r.test == Tlandlinregtest::complete)
        t += "<b><i>F</i>:</b>" + tab + landlinregnumber(r.F) + "<br>" + "<b>df1:</b>" + tab +
             std::to_string(static_cast<long long>(std::lround(r.df1))) + "<br>" + "<b>df2:</b>" + tab +
             landlinregnumber(r.df2) + "<br>" + "<b><i>p</i>(regr):</b>" + tab + landlinregnumber(r.p) + "<br>";
    else
        t += "<b>FAILED</b>";
    return t;
}

Tlandlinregscorebox landlinregscorebox(double minsco, double maxsco) {
    Tlandlinregscorebox s;
    s.value = (minsco + maxsco) / 2;
    s.min = s.value - 4 * (s.value - minsco);
    s.max = s.value + 4 * (s.value - minsco);
    const double R = 4 * (maxsco - minsco);
    static const double steps[][2] = {{10000, 500}, {5000, 100}, {1000, 50}, {500, 10}, {100, 5}, {50, 1},
                                      {10, 0.5},    {1, 0.1},    {0.5, 0.05}, {0.1, 0.01}, {0.05, 0.005}};
    s.step = 0.001;
    for (const auto &row : steps)
        if (R > row[0]) {
            s.step = row[1];
            break;
        }
    return s;
}
