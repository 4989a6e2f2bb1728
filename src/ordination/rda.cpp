#include "ordination/rda.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool ismissing(double v) { return v == MISSING; }

// Rows r0..r1 of columns c0..c0+n-1 of data into an (rows+1) x (n+1) matrix;
// false (after the message) when a column has no value at all.
bool block(const Tmyarray &data, int r0, int r1, int c0, int n, TarrayDD &out) {
    const int rows = r1 - r0 + 1;
    out = TarrayDD(rows + 1, n + 1);
    for (int j = 1; j <= n; ++j) {
        bool any = false;
        for (int i = 1; i <= rows; ++i) {
            out[i][j] = data.arr[r0 + i - 1][c0 + j - 1];
            any = any || !ismissing(out[i][j]);
        }
        if (!any && rows > 0) {
            const std::size_t c = static_cast<std::size_t>(c0 + j - 2);
            dialogs().error("No values for variable " + (c < data.colnames.size() ? data.colnames[c] : std::string()));
            return false;
        }
    }
    fillmissingmeans(out);
    return true;
}

// The fitted values or residuals (n x p) decomposed: loadings u (p x p, columns
// beyond the rank zero) and eigenvalues s^2/(n - 1), descending.
bool eigenof(TarrayDD x, int n, int p, TarrayDD &u, TarrayE &d, const Trunhooks &hooks) {
    Tthinsvd s;
    int err = 0;
    thinsvd(x, n, p, s, err, hooks);
    if (err)
        return false;
    u = TarrayDD(p + 1, p + 1);
    d = TarrayE(p + 1);
    for (int k = 1; k <= s.k; ++k) {
        d[k] = s.w[k] * s.w[k] / (n - 1);
        for (int j = 1; j <= p; ++j)
            u[j][k] = s.v[j][k];
    }
    return true;
}

// Column j of m (rows 1..n) less its mean; the same mean is taken from
// rows 1..nextra of extra, when given.
void centre(TarrayDD &m, int n, int j, TarrayDD *extra, int nextra) {
    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += m[i][j];
    mean /= n;
    for (int i = 1; i <= n; ++i)
        m[i][j] -= mean;
    for (int i = 1; i <= nextra; ++i)
        (*extra)[i][j] -= mean;
}

// a[1..n][1..m] b[1..m][1..p]. With a pacer, its hooks are asked by time
// before each row; a stop leaves the product part made (the caller reads
// the stop from the pacer).
TarrayDD product(const TarrayDD &a, const TarrayDD &b, int n, int m, int p, Tpacer *pacer = nullptr) {
    TarrayDD c(n + 1, p + 1);
    for (int i = 1; i <= n; ++i) {
        if (pacer && !pacer->goon(0))
            break;
        for (int k = 1; k <= m; ++k) {
            const double f = a[i][k];
            if (f == 0.0)
                continue;
            for (int j = 1; j <= p; ++j)
                c[i][j] += f * b[k][j];
        }
    }
    return c;
}

// The F statistic of the regression from its R2.
double fstat(double r2, int N, int M, int P) {
    return (r2 / (static_cast<double>(M) * P)) / ((1.0 - r2) / (static_cast<double>(N - M - 1) * P));
}

} // namespace

bool rdalayout(const Tmyarray &data, int M, int &nmyst) {
    nmyst = 0;
    const int cols = data.numcolumns;
    if (M >= 1 && M <= cols) {
        for (int i = 1; i <= data.numrows; ++i) {
            bool mystery = true;
            for (int j = 1; j <= M && mystery; ++j)
                mystery = ismissing(data.arr[i][j]);
            if (mystery)
                ++nmyst;
            else if (nmyst > 0) {
                dialogs().error(RDA_MSG_ORDER);
                return false;
            }
        }
    }
    const int N = data.numrows - nmyst, P = cols - M;
    if (N < 2 || M < 2 || P < 2) {
        dialogs().error(RDA_MSG_SIZE);
        return false;
    }
    return true;
}

double rdacolumncorr(const TarrayDD &a, int ca, const TarrayDD &b, int cb, int n) {
    double ma = 0.0, mb = 0.0;
    for (int i = 1; i <= n; ++i) {
        ma += a[i][ca];
        mb += b[i][cb];
    }
    ma /= n;
    mb /= n;
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double x = a[i][ca] - ma, y = b[i][cb] - mb;
        sab += x * y;
        saa += x * x;
        sbb += y * y;
    }
    if (saa <= 0.0 || sbb <= 0.0)
        return NaN;
    return sab / (std::sqrt(saa) * std::sqrt(sbb));
}

Trdaresult rdacompute(const Tmyarray &data, int M, int nmyst, const Trunhooks &hooks) {
    Trdaresult r;
    const int N = data.numrows - nmyst, P = data.numcolumns - M;
    r.M = M;
    r.N = N;
    r.P = P;
    r.Nmyst = nmyst;
    r.numaxes = std::min({M, P, N - 1});
    r.numnon = std::min(P, N - 1);

    TarrayDD X, Y, Ymyst;
    if (!block(data, 1, N, 1, M, X) || !block(data, 1, N, M + 1, P, Y) ||
        !block(data, N + 1, N + nmyst, M + 1, P, Ymyst))
        return r;
    // What the blocks' fills filled, each block with its own means.
    r.filled = countmeanfill(data.arr, 1, N, 1, M, data.colnames);
    addmeanfill(r.filled, countmeanfill(data.arr, 1, N, M + 1, M + P, data.colnames));
    if (nmyst > 0)
        addmeanfill(r.filled, countmeanfill(data.arr, N + 1, N + nmyst, M + 1, M + P, data.colnames));
    // Each explanatory column is divided by powers of two, before and after
    // centring, so that X'X holds numbers near 1 whatever its units (the fit
    // does not depend on them) and the pivots are judged against those. The
    // responses share one power, ey, which the results that carry their
    // units take back at the end.
    for (int j = 1; j <= M; ++j) {
        for (int pass = 1; pass <= 2; ++pass) {
            double big = 0.0;
            for (int i = 1; i <= N; ++i)
                big = std::max(big, std::fabs(X[i][j]));
            const int e = powerscaleexponent(&big, 1);
            for (int i = 1; i <= N; ++i)
                X[i][j] = std::ldexp(X[i][j], -e);
            if (pass == 1)
                centre(X, N, j, nullptr, 0);
        }
    }
    int ey = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        double big = 0.0;
        for (const TarrayDD *m : {&Y, &Ymyst})
            for (int i = 1; i < m->length(); ++i)
                for (int j = 1; j <= P; ++j)
                    big = std::max(big, std::fabs((*m)[i][j]));
        const int e = powerscaleexponent(&big, 1);
        ey += e;
        for (TarrayDD *m : {&Y, &Ymyst})
            for (int i = 1; i < m->length(); ++i)
                for (int j = 1; j <= P; ++j)
                    (*m)[i][j] = std::ldexp((*m)[i][j], -e);
        if (pass == 1)
            for (int j = 1; j <= P; ++j)
                centre(Y, N, j, &Ymyst, nmyst);
    }

    // The fit of many rows takes seconds before the rounds begin: the hooks
    // are asked by time through it as well (per cent 0).
    Tpacer pacer(hooks);
    const auto stopped = [&] {
        if (pacer.goon(0))
            return false;
        r.status = Trdastatus::cancelled;
        return true;
    };
    if (stopped())
        return r;

    // (X'X)^-1 and C = (X'X)^-1 X', computed once for the fit and every round.
    TarrayDD A(M + 1, M + 1);
    for (int a = 1; a <= M; ++a)
        for (int b = 1; b <= M; ++b)
            for (int i = 1; i <= N; ++i)
                A[a][b] += X[i][a] * X[i][b];
    const TarrayDD XtX = A;
    TarrayDD rhs(M + 1, 2);
    int gerr = 0;
    gaussjordan(A, M, rhs, 1, gerr);
    if (gerr) {
        dialogs().error(RDA_MSG_SINGULAR);
        r.status = Trdastatus::singular;
        return r;
    }
    TarrayDD C(M + 1, N + 1);
    for (int a = 1; a <= M; ++a)
        for (int i = 1; i <= N; ++i) {
            double s = 0.0;
            for (int b = 1; b <= M; ++b)
                s += A[a][b] * X[i][b];
            C[a][i] = s;
        }
    const TarrayDD B = product(C, Y, M, N, P);
    const TarrayDD Yhat = product(X, B, N, M, P, &pacer);
    if (stopped())
        return r;
    TarrayDD R(N + 1, P + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= P; ++j)
            R[i][j] = Y[i][j] - Yhat[i][j];

    // The decompositions of many rows take seconds too: they ask the hooks
    // through the pacer, by time, and a stop heard there ends them at once.
    const Trunhooks paced{[&pacer](int) { return pacer.goon(0); }, {}, {}};
    bool decomposed = eigenof(Yhat, N, P, r.U, r.d, paced);
    if (stopped())
        return r;
    decomposed = decomposed && eigenof(R, N, P, r.Unon, r.dnon, paced);
    if (stopped())
        return r;
    if (!decomposed) {
        dialogs().error(RDA_MSG_SVDFAILED);
        r.status = Trdastatus::svdfailed;
        return r;
    }
    r.sumeig = 0.0;
    for (int k = 1; k <= P; ++k)
        r.sumeig += r.d[k] + r.dnon[k];
    r.sdev = TarrayE(P + 1);
    r.sdevnon = TarrayE(P + 1);
    for (int k = 1; k <= P; ++k) {
        r.sdev[k] = std::sqrt(r.d[k]);
        r.sdevnon[k] = std::sqrt(r.dnon[k]);
    }
    r.sdevtotal = std::sqrt(r.sumeig);

    r.F = product(Y, r.U, N, P, P, &pacer);
    r.Z = product(Yhat, r.U, N, P, P, &pacer);
    r.Fnon = product(R, r.Unon, N, P, P, &pacer);
    r.Fmyst = product(Ymyst, r.U, nmyst, P, P, &pacer);
    if (stopped())
        return r;
    r.corr = TarrayE(r.numaxes + 1);
    r.Rxz = TarrayDD(M + 1, r.numaxes + 1);
    for (int k = 1; k <= r.numaxes; ++k) {
        r.corr[k] = rdacolumncorr(r.F, k, r.Z, k, N);
        for (int j = 1; j <= M; ++j)
            r.Rxz[j][k] = rdacolumncorr(X, j, r.Z, k, N);
    }

    // Back to the responses' units (an eigenvalue beyond a double's range
    // becomes infinite or not a number; its root, in the responses' own units, stays).
    for (int k = 1; k <= P; ++k) {
        r.d[k] = powerunscale(r.d[k], 2 * ey);
        r.dnon[k] = powerunscale(r.dnon[k], 2 * ey);
        r.sdev[k] = powerunscale(r.sdev[k], ey);
        r.sdevnon[k] = powerunscale(r.sdevnon[k], ey);
    }
    r.sumeig = powerunscale(r.sumeig, 2 * ey);
    r.sdevtotal = powerunscale(r.sdevtotal, ey);
    for (TarrayDD *m : {&r.F, &r.Z, &r.Fnon, &r.Fmyst})
        for (int i = 1; i < m->length(); ++i)
            for (int j = 1; j <= P; ++j)
                (*m)[i][j] = powerunscale((*m)[i][j], ey);

    // R2 over all N*P cells about the grand means.
    auto ssabout = [N, P](const TarrayDD &m) {
        double mean = 0.0;
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= P; ++j)
                mean += m[i][j];
        mean /= static_cast<double>(N) * P;
        double ss = 0.0;
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= P; ++j)
                ss += (m[i][j] - mean) * (m[i][j] - mean);
        return ss;
    };
    const double T = ssabout(Y);
    r.R2 = T > 0.0 ? ssabout(Yhat) / T : NaN;
    const bool defined = N - M - 1 > 0 && std::isfinite(r.R2) && 1.0 - r.R2 > 1e-12;
    r.R2adj = defined ? 1.0 - (1.0 - r.R2) * (N - 1) / (N - M - 1) : NaN;
    r.Fobs = defined ? fstat(r.R2, N, M, P) : NaN;
    r.p = NaN;
    if (!defined) {
        r.status = Trdastatus::ok;
        return r;
    }

    // The permutation test. A round's fitted sum of squares is
    // sum_j B*_j' (X'X) B*_j - N P m*^2 with m* the grand mean of X B*, so a
    // round costs N M P for B* = C Y* and M^2 P besides.
    TarrayE colsumX(M + 1);
    for (int a = 1; a <= M; ++a)
        for (int i = 1; i <= N; ++i)
            colsumX[a] += X[i][a];
    TarrayDD Ystar = Y;
    const double Fmin = r.Fobs - extremeslack * std::fabs(r.Fobs);
    int count = 0;
    TarrayE rowtmp(P + 1);
    for (int round = 1; round <= RDA_ROUNDS; ++round) {
        if (!pacer.goon([round] { return round * 100 / RDA_ROUNDS; })) {
            r.status = Trdastatus::cancelled;
            return r;
        }
        for (int s = 1; s <= N; ++s) {
            const int a = hooks.draw(N) + 1, b = hooks.draw(N) + 1;
            if (a == b)
                continue;
            for (int j = 1; j <= P; ++j)
                std::swap(Ystar[a][j], Ystar[b][j]);
        }
        const TarrayDD Bs = product(C, Ystar, M, N, P);
        double ss = 0.0, total = 0.0;
        for (int j = 1; j <= P; ++j)
            for (int a = 1; a <= M; ++a) {
                double t = 0.0;
                for (int b = 1; b <= M; ++b)
                    t += XtX[a][b] * Bs[b][j];
                ss += Bs[a][j] * t;
                total += colsumX[a] * Bs[a][j];
            }
        const double mean = total / (static_cast<double>(N) * P);
        ss -= static_cast<double>(N) * P * mean * mean;
        const double fs = fstat(ss / T, N, M, P);
        if (fs >= Fmin)
            ++count;
    }
    r.p = (count + 1.0) / (RDA_ROUNDS + 1.0);
    r.tested = true;
    r.status = Trdastatus::ok;
    return r;
}
