#include "ordination/correspondcompute.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numlib/linefit.h"
#include "numlib/svd.h"
#include "platform/dialogs.h"

namespace {

const std::string &rowname(const Tmyarray &a, int i) {
    static const std::string none;
    return i >= 1 && static_cast<std::size_t>(i) <= a.rownames.size() ? a.rownames[static_cast<std::size_t>(i - 1)]
                                                                       : none;
}

} // namespace

bool cacheck(Tmyarray &a) {
    fillmissingmeans(a.arr);
    const int M = a.numrows, N = a.numcolumns;
    if (N < 3 || M < 3) {
        dialogs().error("At least 3 rows and 3 columns required");
        return false;
    }
    // A column without any known value keeps its missing cells: there is no
    // mean to put in them.
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            if (a.arr[i][j] == MISSING) {
                dialogs().error("Missing values not allowed (row " + rowname(a, i) + ")");
                return false;
            }
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            if (a.arr[i][j] < 0.0) {
                dialogs().error("Negative values not allowed (row " + rowname(a, i) + ")");
                return false;
            }
    double T = 0.0;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            T += a.arr[i][j];
    // The masses of a sum that overflows are 0 or undefined.
    if (!std::isfinite(T)) {
        dialogs().error("Matrix values too large");
        return false;
    }
    if (T == 0.0) {
        dialogs().error("Matrix is all zero");
        return false;
    }
    for (int i = 1; i <= M; ++i) {
        double r = 0.0;
        for (int j = 1; j <= N; ++j)
            r += a.arr[i][j] / T;
        if (r == 0.0) {
            dialogs().error("Matrix contains all-zero rows");
            return false;
        }
    }
    for (int j = 1; j <= N; ++j) {
        double c = 0.0;
        for (int i = 1; i <= M; ++i)
            c += a.arr[i][j] / T;
        if (c == 0.0) {
            dialogs().error("Matrix contains all-zero columns");
            return false;
        }
    }
    return true;
}

double Tcaresult::rowscore(int i, int k, Tcascaling s) const {
    if (s == Tcascaling::rowprincipal)
        return F[i][k];
    return Dalpha[k] == 0.0 ? MISSING : F[i][k] / Dalpha[k];
}

double Tcaresult::columnscore(int j, int k, Tcascaling s) const {
    if (s == Tcascaling::columnprincipal)
        return G[j][k];
    return Dalpha[k] == 0.0 ? MISSING : G[j][k] / Dalpha[k];
}

bool sameprofiles(const TarrayDD &x, int M, int N) {
    // Row i against the first row with a total, cell by cell as shares of
    // their totals (shares lie in [0, 1] at any scale of the data; products
    // of cells and totals would underflow on tiny values).
    int i0 = 0;
    double s0 = 0.0;
    for (int i = 1; i <= M; ++i) {
        double si = 0.0;
        for (int j = 1; j <= N; ++j) {
            if (x[i][j] == MISSING)
                return false; // an absence is not a value of the profile
            si += x[i][j];
        }
        if (!std::isfinite(si))
            return false; // no profile to compare: the analysis decides
        if (!(si > 0.0))
            continue;
        if (i0 == 0) {
            i0 = i;
            s0 = si;
            continue;
        }
        for (int j = 1; j <= N; ++j) {
            const double a = x[i][j] / si, b = x[i0][j] / s0;
            if (!(std::fabs(a - b) <= 1e-12 * (std::fabs(a) + std::fabs(b))))
                return false;
        }
    }
    return true;
}

Tcaresult cacompute(const TarrayDD &x, int M, int N, const Trunhooks &hooks) {
    Tcaresult r;
    r.M = M;
    r.N = N;
    r.it = std::min(M, N);
    const int it = r.it;
    if (sameprofiles(x, M, N)) {
        dialogs().error(CA_MSG_NOVARIATION);
        r.status = Tcastatus::noinertia;
        return r;
    }

    double T = 0.0;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            T += x[i][j];
    TarrayE rm(M + 1, 0.0), cm(N + 1, 0.0);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            rm[i] += x[i][j] / T;
            cm[j] += x[i][j] / T;
        }

    // The decomposed matrix is m x n with m >= n: S itself, or its transpose
    // for a wide table. Its U then belongs to the rows or to the columns.
    const bool wide = M < N;
    const int m = wide ? N : M, n = wide ? M : N;
    TarrayDD S(m + 1, n + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            const double s = (x[i][j] / T - rm[i] * cm[j]) / std::sqrt(rm[i] * cm[j]);
            if (wide)
                S[j][i] = s;
            else
                S[i][j] = s;
        }
    TarrayE w(n + 1, 0.0);
    TarrayDD V(n + 1, n + 1);
    int err = 0;
    svdecomp(S, m, n, w, V, err, hooks);
    if (err == SVD_STOPPED) {
        r.status = Tcastatus::stopped;
        return r;
    }
    if (err != 0) {
        dialogs().error(CA_MSG_SVDFAILED);
        r.status = Tcastatus::failed;
        return r;
    }
    sortsingular(S, V, w, m, n);
    const TarrayDD &Urows = wide ? V : S;
    const TarrayDD &Ucols = wide ? S : V;
    r.Dalpha = w;
    r.F = TarrayDD(M + 1, it + 1);
    r.G = TarrayDD(N + 1, it + 1);
    for (int k = 1; k <= it; ++k) {
        for (int i = 1; i <= M; ++i)
            r.F[i][k] = w[k] * Urows[i][k] / std::sqrt(rm[i]);
        for (int j = 1; j <= N; ++j)
            r.G[j][k] = w[k] * Ucols[j][k] / std::sqrt(cm[j]);
    }

    for (int k = 1; k <= it - 1; ++k)
        r.inertia += w[k] * w[k];
    if (r.inertia == 0.0) {
        dialogs().error(CA_MSG_NOVARIATION);
        r.status = Tcastatus::noinertia;
        return r;
    }
    r.eigen = TarrayE(it, 0.0);
    r.percent = TarrayE(it, 0.0);
    r.cumulative = TarrayE(it, 0.0);
    double sum = 0.0;
    for (int k = 1; k <= it - 1; ++k) {
        r.eigen[k] = w[k] * w[k];
        r.percent[k] = 100.0 * r.eigen[k] / r.inertia;
        sum += r.percent[k];
        r.cumulative[k] = sum;
    }
    r.numaxes = 0;
    while (r.numaxes < it - 1 && w[r.numaxes + 1] * w[r.numaxes + 1] >= 1e-30)
        ++r.numaxes;
    r.status = Tcastatus::ok;
    return r;
}
