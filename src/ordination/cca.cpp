#include "ordination/cca.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "numlib/eigen.h"
#include "numlib/linefit.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "numlib/twosample.h"
#include "shared/pcacompute.h"
#include "platform/dialogs.h"

namespace {

// Xs = (X - m_w)/sd_w column by column with the weights w. Each column is
// first divided by the power of two of its largest magnitude, which leaves
// Xs as it is but keeps the squares of huge or tiny values finite and
// normal, so that a variable's spread is judged whatever its units. Returns
// the first column without spread (its values set to 0), 0 when there is
// none.
int standardise(const TarrayDD &X, const TarrayE &w, int N, int M, TarrayDD &Xs) {
    int flat = 0;
    TarrayE x(N + 1, 0.0);
    for (int j = 1; j <= M; ++j) {
        for (int i = 1; i <= N; ++i)
            x[i] = X[i][j];
        powerscale(x);
        double mean = 0.0;
        for (int i = 1; i <= N; ++i)
            mean += w[i] * x[i];
        double ss = 0.0;
        for (int i = 1; i <= N; ++i)
            ss += w[i] * (x[i] - mean) * (x[i] - mean);
        const double sd = std::sqrt(ss);
        if (sd == 0.0 && flat == 0)
            flat = j;
        for (int i = 1; i <= N; ++i)
            Xs[i][j] = sd == 0.0 ? 0.0 : (x[i] - mean) / sd;
    }
    return flat;
}

// The pseudo-inverse of the weighted cross-products G = Z'Z (Z = D_w^(1/2) Xs)
// raised to the power (1 for A, 1/2 for its square root): singular values
// below 1e-6 of the largest count as 0. W receives Z'Qb (M x P). False when
// the decomposition failed, after CCA_MSG_SVDFAILED.
// goon, when given, is asked between rows of the data; false stops the
// fit (false returned, no message).
bool regression(const TarrayDD &Xs, const TarrayE &w, const TarrayDD &Qb, int N, int M, int P, bool root,
                TarrayDD &A, TarrayDD &W, const std::function<bool()> &goon = {}) {
    TarrayDD G(M + 1, M + 1);
    for (int j = 1; j <= M; ++j)
        for (int k = j; k <= M; ++k) {
            double s = 0.0;
            for (int i = 1; i <= N; ++i)
                s += w[i] * Xs[i][j] * Xs[i][k];
            G[j][k] = G[k][j] = s;
        }
    TarrayE sv(M + 1, 0.0);
    TarrayDD V(M + 1, M + 1);
    int err = 0;
    svdecomp(G, M, M, sv, V, err);
    if (err != 0) {
        dialogs().error(CCA_MSG_SVDFAILED);
        return false;
    }
    double smax = 0.0;
    for (int k = 1; k <= M; ++k)
        smax = std::max(smax, sv[k]);
    TarrayE inv(M + 1, 0.0);
    for (int k = 1; k <= M; ++k)
        if (sv[k] >= smax * 1e-6 && sv[k] > 0.0)
            inv[k] = root ? 1.0 / std::sqrt(sv[k]) : 1.0 / sv[k];
    // G is symmetric: its left and right singular vectors agree wherever the
    // singular value is kept, so V diag(inv) V' is the (root of the) inverse.
    A = TarrayDD(M + 1, M + 1);
    for (int j = 1; j <= M; ++j)
        for (int k = 1; k <= M; ++k) {
            double s = 0.0;
            for (int l = 1; l <= M; ++l)
                s += V[j][l] * inv[l] * G[k][l];
            A[j][k] = s;
        }
    W = TarrayDD(M + 1, P + 1);
    TarrayE sw(N + 1, 0.0);
    for (int i = 1; i <= N; ++i)
        sw[i] = std::sqrt(w[i]);
    for (int k = 1; k <= M; ++k) {
        double *row = &W[k][0];
        for (int i = 1; i <= N; ++i) {
            if (goon && !goon())
                return false;
            const double z = sw[i] * Xs[i][k];
            const double *q = &Qb[i][0];
            for (int j = 1; j <= P; ++j)
                row[j] += z * q[j];
        }
    }
    return true;
}

void sortclamp(TarrayE &d, TarrayDD &v, int n) {
    sorteigen(d, v, n);
    for (int k = 1; k <= n; ++k)
        if (d[k] < 0.0)
            d[k] = 0.0;
}

} // namespace

bool ccalayout(const Tmyarray &a, int M, int &Nmyst) {
    Nmyst = 0;
    const int rows = a.numrows;
    if (M >= 1 && M <= a.numcolumns)
        for (int i = 1; i <= rows; ++i) {
            bool mystery = true;
            for (int j = 1; j <= M; ++j)
                if (isknown(a.arr[i][j]))
                    mystery = false;
            if (mystery)
                ++Nmyst;
            else if (Nmyst > 0) {
                dialogs().error("Mystery rows (all ? for environmental variables) must be at the bottom of the matrix");
                return false;
            }
        }
    const int N = rows - Nmyst, P = a.numcolumns - M;
    if (N < 2 || M < 2 || P < 2) {
        dialogs().error("At least 2 rows, 2 envir. and 2 count data columns required");
        return false;
    }
    return true;
}

double Tccaresult::speciesscore(int j, int k, bool type2) const {
    const double s = U[j][k] / std::sqrt(fj[j] / fpp);
    return type2 ? s * std::sqrt(lambda[k]) : s;
}

double Tccaresult::sitescore(int i, int k, bool type2) const {
    return type2 ? Vhat[i][k] : Vhat[i][k] * std::sqrt(lambda[k]);
}

double Tccaresult::mysteryscore(int i, int k, bool type2) const {
    return type2 ? Vhatmyst[i][k] : Vhatmyst[i][k] * std::sqrt(lambda[k]);
}

Tccaresult ccacompute(const Tmyarray &a, int M, int Nmyst, const Trunhooks &hooks) {
    Tccaresult r;
    // Asked by time at every stage and within the loops over the rows, whose
    // cost grows with the rows times the species (their square for the
    // scores), and within the eigen-decomposition of the species.
    Tpacer pacer(hooks);
    int stage = 0; // the per cent of the stage under way
    const auto goon = [&] { return pacer.goon(stage); };
    const auto stopped = [&r] {
        r.status = Tccastatus::stopped;
        return std::move(r);
    };
    const auto reached = [&](int percent) {
        stage = percent;
        return goon();
    };
    if (!reached(0))
        return stopped();
    const int N = a.numrows - Nmyst, P = a.numcolumns - M;
    r.M = M;
    r.N = N;
    r.Nmyst = Nmyst;
    r.P = P;
    r.numaxes = std::min({P - 1, M, N - 1});

    // Each block takes its own column means for its missing values; the
    // environmental values of the mystery rows are never read.
    r.X = TarrayDD(N + 1, M + 1);
    TarrayDD Y(N + 1, P + 1), Ymyst(Nmyst + 1, P + 1);
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= M; ++j)
            r.X[i][j] = a.arr[i][j];
        for (int j = 1; j <= P; ++j)
            Y[i][j] = a.arr[i][M + j];
    }
    for (int i = 1; i <= Nmyst; ++i)
        for (int j = 1; j <= P; ++j)
            Ymyst[i][j] = a.arr[N + i][M + j];
    // Counted first, to be said: the environmental block and the counts of
    // the active rows and of the mystery rows each take their own means.
    r.filled = countmeanfill(a.arr, 1, N, 1, M, a.colnames);
    addmeanfill(r.filled, countmeanfill(a.arr, 1, N, M + 1, M + P, a.colnames));
    if (Nmyst > 0)
        addmeanfill(r.filled, countmeanfill(a.arr, N + 1, N + Nmyst, M + 1, M + P, a.colnames));
    fillmissingmeans(r.X);
    fillmissingmeans(Y);
    if (Nmyst > 0)
        fillmissingmeans(Ymyst);
    auto novalues = [&](const TarrayDD &m, int rows, int cols, int offset) {
        for (int j = 1; j <= cols; ++j)
            for (int i = 1; i <= rows; ++i)
                if (!isknown(m[i][j])) {
                    dialogs().error("No values for variable " + nameat(a.colnames, offset + j));
                    return true;
                }
        return false;
    };
    if (novalues(r.X, N, M, 0) || novalues(Y, N, P, M) || novalues(Ymyst, Nmyst, P, M))
        return r;
    auto negative = [&](const TarrayDD &m, int rows, int offset) {
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= P; ++j)
                if (m[i][j] < 0.0) {
                    dialogs().error("Negative values not allowed (row " + nameat(a.rownames, offset + i) + ")");
                    return true;
                }
        return false;
    };
    if (negative(Y, N, 0) || negative(Ymyst, Nmyst, N))
        return r;
    // Chi-square contributions are those of proportions: the counts of the
    // active and mystery rows are divided by one power of two, so that huge
    // or tiny abundances give the same table without overflowing its totals'
    // products.
    double big = 0.0;
    for (const TarrayDD *m : {&Y, &Ymyst})
        for (int i = 1; i < m->length(); ++i)
            for (int j = 1; j <= P; ++j)
                big = std::max(big, (*m)[i][j]);
    r.countexponent = powerscaleexponent(&big, 1);
    powerscaleby(Y, r.countexponent);
    powerscaleby(Ymyst, r.countexponent);

    r.fi = TarrayE(N + 1, 0.0);
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= P; ++j)
            r.fi[i] += Y[i][j];
        if (r.fi[i] == 0.0) {
            dialogs().error("Zero row total for row " + nameat(a.rownames, i));
            return r;
        }
        r.fpp += r.fi[i];
    }
    r.fppmyst = r.fpp;
    r.fimyst = TarrayE(Nmyst + 1, 0.0);
    for (int i = 1; i <= Nmyst; ++i) {
        for (int j = 1; j <= P; ++j)
            r.fimyst[i] += Ymyst[i][j];
        if (r.fimyst[i] == 0.0) {
            dialogs().error("Zero row total for row " + nameat(a.rownames, N + i));
            return r;
        }
        r.fppmyst += r.fimyst[i];
    }
    if (!reached(5))
        return stopped();

    r.fj = TarrayE(P + 1, 0.0);
    r.fjmyst = TarrayE(P + 1, 0.0);
    auto zerocolumn = [&](int j) {
        dialogs().error("Zero column total for column \"" + nameat(a.colnames, M + j) + "\"");
        return r;
    };
    for (int j = 1; j <= P; ++j) {
        for (int i = 1; i <= N; ++i)
            r.fj[j] += Y[i][j];
        if (r.fj[j] == 0.0)
            return zerocolumn(j);
    }
    r.Qb = TarrayDD(N + 1, P + 1);
    for (int i = 1; i <= N; ++i) {
        if (!goon())
            return stopped();
        for (int j = 1; j <= P; ++j)
            r.Qb[i][j] = (Y[i][j] * r.fpp - r.fi[i] * r.fj[j]) / (r.fpp * std::sqrt(r.fi[i] * r.fj[j]));
    }
    TarrayDD Qbmyst(Nmyst + 1, P + 1);
    if (Nmyst > 0) {
        for (int j = 1; j <= P; ++j) {
            r.fjmyst[j] = r.fj[j];
            for (int i = 1; i <= Nmyst; ++i)
                r.fjmyst[j] += Ymyst[i][j];
            if (r.fjmyst[j] == 0.0)
                return zerocolumn(j);
        }
        for (int i = 1; i <= Nmyst; ++i)
            for (int j = 1; j <= P; ++j)
                Qbmyst[i][j] = (Ymyst[i][j] * r.fppmyst - r.fimyst[i] * r.fjmyst[j]) /
                               (r.fppmyst * std::sqrt(r.fimyst[i] * r.fjmyst[j]));
    }
    if (!reached(10))
        return stopped();

    TarrayE w(N + 1, 0.0);
    for (int i = 1; i <= N; ++i)
        w[i] = r.fi[i] / r.fpp;
    TarrayDD Xs(N + 1, M + 1);
    if (const int flat = standardise(r.X, w, N, M, Xs)) {
        dialogs().error("Zero standard deviation in envir. variable " + std::to_string(flat));
        return r;
    }
    if (!reached(15))
        return stopped();

    // S = W' A W with W = Z'Qb: the cross-products of the fitted values.
    TarrayDD A, W;
    if (!regression(Xs, w, r.Qb, N, M, P, false, A, W, goon))
        return pacer.stopped() ? stopped() : r;
    if (!reached(45))
        return stopped();
    TarrayDD AW(M + 1, P + 1);
    for (int k = 1; k <= M; ++k)
        for (int l = 1; l <= M; ++l)
            for (int j = 1; j <= P; ++j)
                AW[k][j] += A[k][l] * W[l][j];
    TarrayDD S(P + 1, P + 1);
    for (int j = 1; j <= P; ++j)
        for (int l = j; l <= P; ++l) {
            double s = 0.0;
            for (int k = 1; k <= M; ++k)
                s += W[k][j] * AW[k][l];
            S[j][l] = S[l][j] = s;
        }
    if (!reached(50))
        return stopped();
    r.lambda = TarrayE(P + 1, 0.0);
    r.U = TarrayDD(P + 1, P + 1);
    int nrot = 0;
    Trunhooks rotations;
    rotations.progress = [&](int) { return goon(); };
    if (!jacobieigen(S, P, r.lambda, r.U, nrot, rotations)) {
        if (pacer.stopped())
            return stopped();
        dialogs().error(CCA_MSG_EIGENFAILED);
        return r;
    }
    sortclamp(r.lambda, r.U, P);
    if (!reached(70))
        return stopped();

    // Site scores: weighted averages of the species, Qb U scaled per row.
    auto scores = [&](const TarrayDD &Q, int rows, const TarrayE &wt, TarrayDD &V) {
        V = TarrayDD(rows + 1, P + 1);
        for (int i = 1; i <= rows; ++i) {
            if (!goon())
                return false;
            for (int k = 1; k <= P; ++k) {
                if (r.lambda[k] == 0.0)
                    continue;
                double s = 0.0;
                for (int j = 1; j <= P; ++j)
                    s += Q[i][j] * r.U[j][k];
                V[i][k] = s / std::sqrt(wt[i]) / std::sqrt(r.lambda[k]);
            }
        }
        return true;
    };
    if (!scores(r.Qb, N, w, r.Vhat))
        return stopped();
    TarrayE wmyst(Nmyst + 1, 0.0);
    for (int i = 1; i <= Nmyst; ++i)
        wmyst[i] = r.fimyst[i] / r.fppmyst;
    if (!scores(Qbmyst, Nmyst, wmyst, r.Vhatmyst) || !reached(85))
        return stopped();

    r.Cor = TarrayDD(M + 1, r.numaxes + 1);
    auto spread = [&](auto value, double &mean) {
        double s = 0.0;
        for (int i = 1; i <= N; ++i)
            s += value(i);
        mean = s / N;
        double ss = 0.0;
        for (int i = 1; i <= N; ++i)
            ss += (value(i) - mean) * (value(i) - mean);
        return std::sqrt(ss);
    };
    for (int j = 1; j <= M; ++j) {
        if (!goon())
            return stopped();
        double mx = 0.0;
        const double sx = spread([&](int i) { return Xs[i][j]; }, mx);
        if (sx == 0.0) {
            dialogs().error("Zero standard deviation in envir. variable " + std::to_string(j));
            return r;
        }
        for (int k = 1; k <= r.numaxes; ++k) {
            double mv = 0.0;
            const double sv = spread([&](int i) { return r.Vhat[i][k]; }, mv);
            if (sv == 0.0) {
                dialogs().error("Zero standard deviation in site scores, axis " + std::to_string(k));
                return r;
            }
            double sxy = 0.0;
            for (int i = 1; i <= N; ++i)
                sxy += (Xs[i][j] - mx) * (r.Vhat[i][k] - mv);
            r.Cor[j][k] = sxy / (sx * sv);
        }
    }
    if (!reached(100))
        return stopped();
    r.status = Tccastatus::ok;
    return r;
}

bool ccaeigenvalues(const TarrayDD &X, const TarrayE &w, const TarrayDD &Qb, int N, int M, int P, TarrayE &ev) {
    TarrayDD Xs(N + 1, M + 1);
    standardise(X, w, N, M, Xs);
    TarrayDD R, W;
    if (!regression(Xs, w, Qb, N, M, P, true, R, W))
        return false;
    // H = R W W' R with R the root of the pseudo-inverse: its eigenvalues are
    // the non-zero ones of W' A W.
    TarrayDD RW(M + 1, P + 1);
    for (int k = 1; k <= M; ++k)
        for (int l = 1; l <= M; ++l)
            for (int j = 1; j <= P; ++j)
                RW[k][j] += R[k][l] * W[l][j];
    TarrayDD H(M + 1, M + 1), v(M + 1, M + 1);
    for (int k = 1; k <= M; ++k)
        for (int l = k; l <= M; ++l) {
            double s = 0.0;
            for (int j = 1; j <= P; ++j)
                s += RW[k][j] * RW[l][j];
            H[k][l] = H[l][k] = s;
        }
    ev = TarrayE(M + 1, 0.0);
    int nrot = 0;
    if (!jacobieigen(H, M, ev, v, nrot)) {
        dialogs().error(CCA_MSG_EIGENFAILED);
        return false;
    }
    sortclamp(ev, v, M);
    return true;
}

bool ccapermrounds(const std::string &text, int &rounds) {
    int n = 0;
    if (!pcabootcount(text, n))
        return false;
    if (n < 2 || n > 99999) {
        dialogs().error("Illegal permutation N value");
        return false;
    }
    rounds = n;
    return true;
}

Tccaperm ccapermutation(const Tccaresult &r, int R, const Trunhooks &hooks) {
    Tccaperm t;
    const int N = r.N, M = r.M, P = r.P, K = r.numaxes;
    t.rounds = R;
    t.numaxes = K;
    t.pvec = TarrayE(K + 1, 0.0);
    for (int k = 1; k <= K; ++k)
        t.trace += r.lambda[k];
    TarrayE w(N + 1, 0.0);
    for (int i = 1; i <= N; ++i)
        w[i] = r.fi[i] / r.fpp;
    // A round counts when it reaches the observed value less a rounding margin.
    auto reaches = [](double v, double observed) { return asextreme(v, observed); };
    TarrayDD Xp = r.X;
    TarrayE ev;
    double tracecount = 0.0;
    Tpacer pacer(hooks);
    for (int round = 1; round <= R; ++round) {
        if (!pacer.goon([round, R] { return static_cast<int>(static_cast<double>(round) / R * 100.0); })) {
            t.status = Tccapermstatus::cancelled;
            return t;
        }
        for (int s = 1; s <= N; ++s) {
            const int a = hooks.draw(N) + 1;
            const int b = hooks.draw(N) + 1;
            if (a != b)
                for (int j = 1; j <= M; ++j)
                    std::swap(Xp[a][j], Xp[b][j]);
        }
        if (!ccaeigenvalues(Xp, w, r.Qb, N, M, P, ev)) {
            t.status = Tccapermstatus::failed;
            return t;
        }
        double tr = 0.0;
        for (int k = 1; k <= K; ++k) {
            tr += ev[k];
            if (reaches(ev[k], r.lambda[k]))
                t.pvec[k] += 1.0;
        }
        if (reaches(tr, t.trace))
            tracecount += 1.0;
    }
    for (int k = 1; k <= K; ++k)
        t.pvec[k] = (t.pvec[k] + 1.0) / (R + 1.0);
    t.tracep = (tracecount + 1.0) / (R + 1.0);
    t.status = Tccapermstatus::ok;
    return t;
}
