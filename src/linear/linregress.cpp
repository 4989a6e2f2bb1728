#include "linear/linregress.h"

#include <algorithm>
#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/pacedarrays.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

// Two-sided probability of t with df degrees of freedom; MISSING when it
// cannot be formed.
double tprob(double t, double df) {
    if (!std::isfinite(t) || df <= 0)
        return MISSING;
    return incompletebeta(df / 2, 0.5, df / (df + t * t));
}

// Upper-tail probability of F(df1, df2).
double fprob(double F, double df1, double df2) { return incompletebeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * F)); }

TarrayE column(const TarrayDD &a, int n, int j) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = a[i][j];
    return v;
}

// Pearson's r squared between two columns, r = 0 when x has no variance,
// clamped to [-1, 1] before squaring; MISSING when y has none.
double rsquared(const TarrayE &y, const TarrayE &x, int n) {
    const double sy = vecstdev(y), sx = vecstdev(x);
    if (sy == 0)
        return MISSING;
    const double r = sx == 0 ? 0.0 : std::clamp(veccovariance(y, x, n) / (sx * sy), -1.0, 1.0);
    return r * r;
}

// The standard error, t and p of a coefficient from the diagonal element of
// the inverse, its residual sum of squares and degrees of freedom.
void coefficientstats(Tcoefficient &c, double diag, double sse, int df) {
    if (diag < 0 || df <= 0)
        return; // no standard error: se, t and p stay MISSING
    c.se = std::sqrt(diag * sse / df);
    if (c.se == 0)
        return;
    c.t = c.b / c.se;
    c.p = tprob(c.t, df);
}

// The cross products of a design (the constant, then the columns `cols` of
// a) with itself and with the columns `ys`: X'X (q x q) and X'Y (q x P).
struct Tcrossproducts {
    TarrayDD XtX, XtY;
};

// Each pass over the rows asks the pacer (when given) first, reporting
// percent; on a stop the products are unfinished and the caller leaves.
Tcrossproducts designproducts(const TarrayDD &a, int n, const std::vector<int> &cols, const std::vector<int> &ys,
                              Tpacer *pacer = nullptr, double percent = -1) {
    const int q = static_cast<int>(cols.size()) + 1, P = static_cast<int>(ys.size());
    auto z = [&](int i, int m) { return m == 1 ? 1.0 : a[i][cols[static_cast<std::size_t>(m - 2)]]; };
    Tcrossproducts c{TarrayDD(q + 1, q + 1), TarrayDD(q + 1, P + 1)};
    for (int r = 1; r <= q; ++r) {
        for (int m = r; m <= q; ++m) {
            if (pacer != nullptr && !pacer->goon(percent))
                return c;
            double s = 0;
            for (int i = 1; i <= n; ++i)
                s += z(i, r) * z(i, m);
            c.XtX[r][m] = c.XtX[m][r] = s;
        }
        for (int k = 1; k <= P; ++k) {
            if (pacer != nullptr && !pacer->goon(percent))
                return c;
            double s = 0;
            for (int i = 1; i <= n; ++i)
                s += z(i, r) * a[i][ys[static_cast<std::size_t>(k - 1)]];
            c.XtY[r][k] = s;
        }
    }
    return c;
}

// The products of the design without its term `drop` (2..q: an independent
// variable), as if it had never been there.
Tcrossproducts withoutterm(const Tcrossproducts &c, int drop) {
    const int q = c.XtX.length() - 1, P = c.XtY.rowlength() - 1;
    Tcrossproducts r{TarrayDD(q, q), TarrayDD(q, P + 1)};
    for (int i = 1, ri = 1; i <= q; ++i) {
        if (i == drop)
            continue;
        for (int j = 1, rj = 1; j <= q; ++j) {
            if (j == drop)
                continue;
            r.XtX[ri][rj++] = c.XtX[i][j];
        }
        for (int k = 1; k <= P; ++k)
            r.XtY[ri][k] = c.XtY[i][k];
        ++ri;
    }
    return r;
}

// Inverts X'X into Ainv; false when it is singular.
bool normalinverse(const Tcrossproducts &c, TarrayDD &Ainv) {
    const int q = c.XtX.length() - 1;
    Ainv = c.XtX;
    TarrayDD rhs(q + 1, 2);
    int error = 0;
    gaussjordan(Ainv, q, rhs, 1, error);
    return error == 0;
}

// Coefficients (q x P) from the inverse, and the residual matrix n x P.
void fitcoefficients(const TarrayDD &a, int n, const std::vector<int> &cols, const std::vector<int> &ys,
                     const TarrayDD &Ainv, const Tcrossproducts &c, TarrayDD &B, TarrayDD &res) {
    const int q = static_cast<int>(cols.size()) + 1, P = static_cast<int>(ys.size());
    B = TarrayDD(q + 1, P + 1);
    for (int m = 1; m <= q; ++m)
        for (int k = 1; k <= P; ++k) {
            double s = 0;
            for (int l = 1; l <= q; ++l)
                s += Ainv[m][l] * c.XtY[l][k];
            B[m][k] = s;
        }
    res = TarrayDD(n + 1, P + 1);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= P; ++k) {
            double f = B[1][k];
            for (int m = 2; m <= q; ++m)
                f += B[m][k] * a[i][cols[static_cast<std::size_t>(m - 2)]];
            res[i][k] = a[i][ys[static_cast<std::size_t>(k - 1)]] - f;
        }
}

// Sums of squares and products of the columns of r (n x P).
TarrayDD crossproducts(const TarrayDD &r, int n, int P, Tpacer *pacer = nullptr, double percent = -1) {
    TarrayDD S(P + 1, P + 1);
    for (int j = 1; j <= P; ++j)
        for (int k = j; k <= P; ++k) {
            if (pacer != nullptr && !pacer->goon(percent))
                return S;
            double s = 0;
            for (int i = 1; i <= n; ++i)
                s += r[i][j] * r[i][k];
            S[j][k] = S[k][j] = s;
        }
    return S;
}

// The exponent of the power of two just above the largest magnitude in
// columns first..last of a[1..n] (powerscaleexponent's), and those columns
// divided by 2^e (exact). Both passes go row by row; the pacer, when given,
// is asked before every 4096 rows. False after a stop: the columns are then
// partly divided.
bool scalecolumns(TarrayDD &a, int n, int first, int last, int &e, Tpacer *pacer = nullptr) {
    constexpr int piece = 4096;
    const auto goon = [pacer](int i) { return pacer == nullptr || (i - 1) % piece != 0 || pacer->goon(0); };
    double big = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (!goon(i))
            return false;
        for (int j = first; j <= last; ++j)
            if (powerscaledetail::scalable(a[i][j]))
                big = std::max(big, std::fabs(a[i][j]));
    }
    e = powerscaledetail::exponentof(big);
    for (int i = 1; i <= n; ++i) {
        if (!goon(i))
            return false;
        for (int j = first; j <= last; ++j)
            if (isknown(a[i][j]))
                a[i][j] = std::ldexp(a[i][j], -e);
    }
    return true;
}

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int j = first; j <= last; ++j)
        v.push_back(j);
    return v;
}

} // namespace

namespace {

// The rows of a[1..n][1..cols] each column divided by the power of two of
// its largest magnitude, made one row at a time where they are read: the
// same numbers as a scaled copy (powerscale's), without the copy.
class Tscaledrows {
  public:
    Tscaledrows(const TarrayDD &a, int n, int cols) : a_(a), e_(static_cast<std::size_t>(cols) + 1, 0) {
        std::vector<double> big(static_cast<std::size_t>(cols) + 1, 0.0);
        for (int i = 1; i <= n; ++i) {
            const double *r = a[i].data();
            for (int j = 1; j <= cols; ++j)
                if (powerscaledetail::scalable(r[j]))
                    big[static_cast<std::size_t>(j)] = std::max(big[static_cast<std::size_t>(j)], std::fabs(r[j]));
        }
        for (int j = 1; j <= cols; ++j)
            e_[static_cast<std::size_t>(j)] = powerscaledetail::exponentof(big[static_cast<std::size_t>(j)]);
    }
    int exponent(int j) const { return e_[static_cast<std::size_t>(j)]; }
    // z[1..cols] := row i scaled.
    void row(int i, double *z) const {
        const double *r = a_[i].data();
        for (std::size_t j = 1; j < e_.size(); ++j)
            z[j] = scaled(r[j], e_[j]);
    }
    // Column j scaled.
    TarrayE column(int n, int j) const {
        TarrayE v(n + 1);
        for (int i = 1; i <= n; ++i)
            v[i] = scaled(a_[i][j], e_[static_cast<std::size_t>(j)]);
        return v;
    }

  private:
    static double scaled(double v, int e) {
        return e != 0 && powerscaledetail::scalable(v) ? std::ldexp(v, -e) : v;
    }
    const TarrayDD &a_;
    std::vector<int> e_;
};

} // namespace

// Each column is divided by the power of two of its largest magnitude first
// (exact), so that the cross products of values beyond 1e154 or below 1e-154
// neither overflow nor underflow: R^2, F, t and p are those of the data at
// any scale, and the coefficients and their standard errors are multiplied
// back into the units of the data. The scaled rows are made as they are
// read, so a fit holds no copy of the data beside the caller's: the cross
// products are summed row by row (each sum still over the rows in order, as
// a column-by-column loop adds them) and the residuals are not kept.
Tmultipleresult multipleregression(const TarrayDD &a, int n, int p, const Trunhooks &hooks) {
    const int q = p + 1;
    Tpacer pacer(hooks);
    const auto stopped = [] {
        Tmultipleresult none;
        none.stopped = true;
        return none;
    };
    const Tscaledrows z(a, n, q);
    std::vector<double> row(static_cast<std::size_t>(q) + 1);
    // X'X and X'y: the constant, then columns 2..q; y is column 1.
    Tcrossproducts c{TarrayDD(q + 1, q + 1), TarrayDD(q + 1, 2)};
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon([&] { return 50.0 * (i - 1) / n; }))
            return stopped();
        z.row(i, row.data());
        for (int r = 1; r <= q; ++r) {
            const double zr = r == 1 ? 1.0 : row[static_cast<std::size_t>(r)];
            double *xr = c.XtX[r].data();
            for (int m = r; m <= q; ++m)
                xr[m] += zr * (m == 1 ? 1.0 : row[static_cast<std::size_t>(m)]);
            c.XtY[r][1] += zr * row[1];
        }
    }
    for (int r = 1; r <= q; ++r)
        for (int m = r + 1; m <= q; ++m)
            c.XtX[m][r] = c.XtX[r][m];
    Tmultipleresult r;
    TarrayDD Ainv;
    if (!normalinverse(c, Ainv)) {
        dialogs().error("Matrix not invertible - multiple regression failed");
        return r;
    }
    TarrayE b(q + 1);
    for (int m = 1; m <= q; ++m) {
        double s = 0;
        for (int l = 1; l <= q; ++l)
            s += Ainv[m][l] * c.XtY[l][1];
        b[m] = s;
    }
    const TarrayE y = z.column(n, 1);
    const double ybar = vecmean(y);
    double sst = 0, sse = 0;
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon([&] { return 50 + 50.0 * (i - 1) / n; }))
            return stopped();
        z.row(i, row.data());
        double f = b[1];
        for (int m = 2; m <= q; ++m)
            f += b[m] * row[static_cast<std::size_t>(m)];
        const double res = row[1] - f;
        sst += (y[i] - ybar) * (y[i] - ybar);
        sse += res * res;
    }
    if (sst == 0) {
        dialogs().error("All dependent values equal - multiple regression failed");
        return r;
    }
    const int df = n - p - 1;
    r.R2 = 1 - sse / sst;
    r.adjR2 = 1 - (1 - r.R2) * (n - 1) / df;
    r.R = r.R2 >= 0 ? std::sqrt(r.R2) : MISSING;
    r.df1 = p;
    r.df2 = df;
    if (1 - r.R2 > 0 && p > 0) {
        r.F = (r.R2 / p) / ((1 - r.R2) / df);
        r.pF = r.F >= 0 ? fprob(r.F, p, df) : MISSING;
    }
    r.coef.resize(static_cast<std::size_t>(q));
    for (int m = 1; m <= q; ++m) {
        Tcoefficient &cm = r.coef[static_cast<std::size_t>(m - 1)];
        cm.b = b[m];
        coefficientstats(cm, Ainv[m][m], sse, df);
        if (m > 1)
            cm.r2 = rsquared(y, z.column(n, m), n);
        // The constant in the units of y, a slope in those of y per x.
        const int unit = z.exponent(1) - (m > 1 ? z.exponent(m) : 0);
        cm.b = powerunscale(cm.b, unit);
        cm.se = powerunscale(cm.se, unit);
    }
    r.ok = true;
    return r;
}

namespace {

Tmultivarresult multivarregressionscaled(const TarrayDD &a, int M, int N, Tpacer &pacer) {
    Tmultivarresult r;
    const auto stopped = [] {
        Tmultivarresult none;
        none.stopped = true;
        return none;
    };
    const int P = N - 1;
    const TarrayE x = column(a, M, 1);
    const double sx = vecstdev(x);
    if (sx == 0) {
        dialogs().error("Zero variance on X");
        return r;
    }
    const double c = 1.000000000000001; // keeps (c - r)(c + r) positive at |r| = 1
    TarrayDD yhat, res;
    if (!pacedzeros(yhat, M + 1, P + 1, pacer, 0) || !pacedzeros(res, M + 1, P + 1, pacer, 0))
        return stopped();
    // The lines of the variates, then their two matrices of products.
    for (int j = 1; j <= P; ++j) {
        if (!pacer.goon(50.0 * (j - 1) / P))
            return stopped();
        const TarrayE y = column(a, M, j + 1);
        const double sy = vecstdev(y);
        double rr = 0;
        if (sy == 0)
            r.constantvariate = true;
        else
            rr = std::clamp(veccovariance(x, y, M) / (sx * sy), -1.0, 1.0);
        const double t = rr * std::sqrt((M - 2.0) / ((c - rr) * (c + rr)));
        const double pr = incompletebeta((M - 2) / 2.0, 0.5, (M - 2) / ((M - 2) + t * t));
        double ia = 0, sl = 0, sia = 0, ssl = 0, chi2 = 0, q = 0;
        bool err = false;
        linefit(x, y, M, TarrayE(), 0, ia, sl, sia, ssl, chi2, q, false, err);
        r.rs.push_back(rr);
        r.ps.push_back(pr);
        r.slopes.push_back(sl);
        r.intercepts.push_back(ia);
        r.errslopes.push_back(ssl);
        r.errintercepts.push_back(sia);
        for (int i = 1; i <= M; ++i) {
            yhat[i][j] = sl * x[i] + ia;
            res[i][j] = y[i] - yhat[i][j];
        }
    }
    // Centred fitted values for the regression matrix.
    for (int j = 1; j <= P; ++j) {
        if (!pacer.goon(50))
            return stopped();
        double m = 0;
        for (int i = 1; i <= M; ++i)
            m += a[i][j + 1];
        m /= M;
        for (int i = 1; i <= M; ++i)
            yhat[i][j] -= m;
    }
    const TarrayDD E = crossproducts(res, M, P, &pacer, 50), H = crossproducts(yhat, M, P, &pacer, 75);
    if (pacer.stopped())
        return stopped();
    TarrayDD T(P + 1, P + 1);
    double trE = 0, trH = 0;
    for (int j = 1; j <= P; ++j) {
        for (int k = 1; k <= P; ++k)
            T[j][k] = E[j][k] + H[j][k];
        trE += E[j][j];
        trH += H[j][j];
    }
    r.MSE = trE / ((M - 2.0) * P);
    r.R2 = trE + trH > 0 ? trH / (trE + trH) : MISSING;
    if (r.constantvariate)
        dialogs().error("Zero variance on a dependent variable, can not run MANOVA");
    else if (M < P + 2)
        dialogs().error("Need two more cases than variables for MANOVA");
    else {
        r.wilks = wilkslambdatest(E, T, P, 1, M - 2);
        r.testran = true;
    }
    r.ok = true;
    return r;
}

} // namespace

// x divided by the power of two of its largest magnitude, the variates by
// one shared power (the traces of R^2 and MSE add their squares, so they
// must stay in one unit), all exact: r, p, R^2 and Wilks' test are those of
// the data at any scale; the lines are multiplied back into its units.
Tmultivarresult multivarregression(const TarrayDD &aplain, int M, int N, const Trunhooks &hooks) {
    // The copy and its scaling are passes over the data of their own, made
    // in pieces with the hooks asked between (numlib/pacedarrays.h).
    Tpacer pacer(hooks);
    const auto stopped = [] {
        Tmultivarresult none;
        none.stopped = true;
        return none;
    };
    TarrayDD a;
    int ex = 0, ey = 0;
    if (!pacedcopy(aplain, a, pacer, 0) || !scalecolumns(a, M, 1, 1, ex, &pacer) ||
        !scalecolumns(a, M, 2, N, ey, &pacer))
        return stopped();
    Tmultivarresult r = multivarregressionscaled(a, M, N, pacer);
    if (r.stopped)
        return r;
    for (auto &[v, e] : {std::pair{&r.slopes, ey - ex}, std::pair{&r.errslopes, ey - ex},
                         std::pair{&r.intercepts, ey}, std::pair{&r.errintercepts, ey}})
        for (double &x : *v)
            x = powerunscale(x, e);
    r.MSE = powerunscale(r.MSE, 2 * ey);
    return r;
}

namespace {

Tmultimultiresult multimultiregressionscaled(const TarrayDD &a, int n, int P, int Q, Tpacer &pacer) {
    Tmultimultiresult r;
    const auto stopped = [] {
        Tmultimultiresult none;
        none.stopped = true;
        return none;
    };
    // The full model's products, each dependent variable, and each reduced
    // model: of like cost, a share each.
    const double share = 100.0 / (P + Q + 1);
    TarrayDD Ainv, res;
    const std::vector<int> xs = range(P + 1, P + Q), ys = range(1, P);
    const Tcrossproducts full = designproducts(a, n, xs, ys, &pacer, 0);
    if (pacer.stopped())
        return stopped();
    if (!normalinverse(full, Ainv)) {
        dialogs().error("Matrix not invertible - multiple regression failed");
        return r;
    }
    fitcoefficients(a, n, xs, ys, Ainv, full, r.B, res);
    const int df = n - Q - 1;
    r.coef.assign(static_cast<std::size_t>(P), std::vector<Tcoefficient>(static_cast<std::size_t>(Q + 1)));
    r.depdf1 = Q;
    r.depdf2 = df;
    TarrayDD fit(n + 1, P + 1);
    for (int k = 1; k <= P; ++k) {
        if (!pacer.goon(share * k))
            return stopped();
        const TarrayE y = column(a, n, k);
        double sse = 0, ybar = vecmean(y), ssr = 0;
        for (int i = 1; i <= n; ++i) {
            sse += res[i][k] * res[i][k];
            fit[i][k] = y[i] - res[i][k] - ybar;
            ssr += fit[i][k] * fit[i][k];
        }
        for (int m = 1; m <= Q + 1; ++m) {
            Tcoefficient &c = r.coef[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(m - 1)];
            c.b = r.B[m][k];
            coefficientstats(c, Ainv[m][m], sse, df);
            if (m > 1)
                c.r2 = rsquared(y, column(a, n, P + m - 1), n);
        }
        const double R2 = sse + ssr > 0 ? ssr / (sse + ssr) : MISSING;
        const double F = df > 0 && sse > 0 ? (ssr / Q) / (sse / df) : MISSING;
        r.depR2.push_back(R2);
        const bool good = isknown(F) && F > 0;
        r.depF.push_back(good ? F : MISSING);
        r.depp.push_back(good ? fprob(F, Q, df) : MISSING);
    }
    const TarrayDD E = crossproducts(res, n, P, &pacer, share * P), H = crossproducts(fit, n, P, &pacer, share * P);
    if (pacer.stopped())
        return stopped();
    TarrayDD T(P + 1, P + 1);
    for (int j = 1; j <= P; ++j)
        for (int k = 1; k <= P; ++k)
            T[j][k] = E[j][k] + H[j][k];
    TarrayDD lu = E;
    TarrayI indx(P + 1);
    double parity = 0;
    const bool edecomposes = ludecomp(lu, P, indx, parity);
    if (n < P + 2)
        dialogs().error("Need two more cases than variables for MANOVA");
    r.testsrun = edecomposes && n >= P + 2;
    r.overall = wilkslambdatest(E, T, P, Q, df);
    if (!r.testsrun)
        r.overall.status = Twilksstatus::nolambda;

    // Each independent variable against the model without it.
    for (int j = 1; j <= Q; ++j) {
        if (!pacer.goon(share * (P + j)))
            return stopped();
        std::vector<int> reduced;
        for (int l = 1; l <= Q; ++l)
            if (l != j)
                reduced.push_back(P + l);
        TarrayDD Aj, Bj, resj;
        const Tcrossproducts cj = withoutterm(full, j + 1);
        const bool inverted = normalinverse(cj, Aj);
        r.reducedok.push_back(inverted);
        Twilksresult w;
        if (inverted) {
            fitcoefficients(a, n, reduced, ys, Aj, cj, Bj, resj);
            const TarrayDD Tj = crossproducts(resj, n, P, &pacer, share * (P + j)); // E + (E_(j) - E)
            if (pacer.stopped())
                return stopped();
            w = wilkslambdatest(E, Tj, P, 1, df);
            if (!r.testsrun)
                w.status = Twilksstatus::nolambda;
        }
        r.independent.push_back(w);
    }
    r.ok = true;
    return r;
}

} // namespace

// The dependent variables divided by one shared power of two (their
// residual matrices are compared as a whole), each independent variable by
// its own, all exact: R^2, F, t, p and the Wilks tests are those of the data
// at any scale; coefficients and standard errors are multiplied back.
Tmultimultiresult multimultiregression(const TarrayDD &aplain, int n, int P, int Q, const Trunhooks &hooks) {
    // The copy and its scaling are passes over the data of their own, made
    // in pieces with the hooks asked between (numlib/pacedarrays.h).
    Tpacer pacer(hooks);
    const auto stopped = [] {
        Tmultimultiresult none;
        none.stopped = true;
        return none;
    };
    TarrayDD a;
    int ey = 0;
    if (!pacedcopy(aplain, a, pacer, 0) || !scalecolumns(a, n, 1, P, ey, &pacer))
        return stopped();
    std::vector<int> ex(static_cast<std::size_t>(Q + 2), 0);
    for (int m = 2; m <= Q + 1; ++m)
        if (!scalecolumns(a, n, P + m - 1, P + m - 1, ex[static_cast<std::size_t>(m)], &pacer))
            return stopped();
    Tmultimultiresult r = multimultiregressionscaled(a, n, P, Q, pacer);
    if (!r.ok)
        return r;
    for (int m = 1; m <= Q + 1; ++m) {
        const int unit = ey - ex[static_cast<std::size_t>(m)];
        for (int k = 1; k <= P; ++k) {
            r.B[m][k] = powerunscale(r.B[m][k], unit);
            Tcoefficient &c = r.coef[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(m - 1)];
            c.b = powerunscale(c.b, unit);
            c.se = powerunscale(c.se, unit);
        }
    }
    return r;
}
