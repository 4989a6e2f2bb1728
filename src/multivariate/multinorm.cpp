#include "multivariate/multinorm.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "multivariate/mvtests.h"
#include "numlib/eigen.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"

namespace {

// The omnibus statistic of Doornik and Hansen from the transformed data
// Y[m][l] (row m, variable l); false when the transform of a variable's
// skewness or kurtosis is undefined.
bool doornikhansen(const TarrayDD &Y, int n, int p, double &Ep) {
    const double N = n;
    Ep = 0;
    for (int l = 1; l <= p; ++l) {
        double s2 = 0, s3 = 0, s4 = 0;
        for (int m = 1; m <= n; ++m) {
            const double y = Y[m][l], y2 = y * y;
            s2 += y2;
            s3 += y2 * y;
            s4 += y2 * y2;
        }
        const double rb1 = std::sqrt(N) * s3 / std::pow(s2, 1.5);
        const double b1 = rb1 * rb1;
        const double b2 = N * s4 / (s2 * s2);
        double beta = 3 * (N * N + 27 * N - 70) * (N + 1) * (N + 3) / ((N - 2) * (N + 5) * (N + 7) * (N + 9));
        if (beta < 1)
            beta = 1;
        const double w2 = -1 + std::sqrt(2 * (beta - 1));
        if (w2 <= 1)
            return false;
        const double delta = 1 / std::sqrt(std::log(std::sqrt(w2)));
        const double y = rb1 * std::sqrt((w2 - 1) * (N + 1) * (N + 3) / (12 * (N - 2)));
        const double z1 = delta * std::log(y + std::sqrt(y * y + 1));
        const double d = (N - 3) * (N + 1) * (N * N + 15 * N - 4);
        const double a = (N - 2) * (N + 5) * (N + 7) * (N * N + 27 * N - 70) / (6 * d);
        const double c = (N - 7) * (N + 5) * (N + 7) * (N * N + 2 * N - 5) / (6 * d);
        const double k = (N + 5) * (N + 7) * (N * N * N + 37 * N * N + 11 * N - 313) / (12 * d);
        const double alpha = a + b1 * c;
        if (alpha <= 0)
            return false;
        const double chi = (b2 - 1 - b1) * 2 * k;
        const double z2 = (std::cbrt(std::fabs(chi) / (2 * alpha)) - 1 + 1 / (9 * alpha)) * std::sqrt(9 * alpha);
        Ep += z1 * z1 + z2 * z2;
    }
    return true;
}

} // namespace

bool multinormcheck(const Tmyarray &a) {
    if (a.numrows < 4 || a.numcolumns < 2) {
        dialogs().error("At least 4 rows and 2 columns required");
        return false;
    }
    return nomissingvalues(a);
}

bool multinorm(const Tmyarray &a, bool withingroups, Tmultinormresult &r, const Trunhooks &hooks) {
    const int n = a.numrows, p = a.numcolumns;
    if (withingroups && !nounknowngroups(a))
        return false;
    // Every statistic is scale-free: dividing the data by a power of two
    // near their largest magnitude changes none of them, and keeps the
    // products of huge or tiny values finite.
    TarrayDD X = a.arr;
    powerscaleby(X, powerscaleexponent(X));
    // A variance is zero when it is no more than the rounding that centring
    // leaves of a constant column, n units of roundoff of the column's own
    // largest magnitude: a variable in units far smaller than the others'
    // keeps its variance.
    TarrayE roundoff(p + 1);
    for (int j = 1; j <= p; ++j) {
        double big = 0;
        for (int i = 1; i <= n; ++i)
            big = std::max(big, std::fabs(X[i][j]));
        roundoff[j] = n * DBL_EPSILON * big;
    }
    // Centring: on the group means first when asked, then on the column means.
    if (withingroups) {
        TarrayDD means;
        TarrayI sizes;
        groupmeans(X, n, p, a.group1nums, a.numgroups1, means, sizes);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= p; ++j)
                X[i][j] -= means[a.group1nums[i]][j];
    }
    {
        TarrayI one(n + 1, 1);
        TarrayDD mean;
        TarrayI all;
        groupmeans(X, n, p, one, 1, mean, all);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= p; ++j)
                X[i][j] -= mean[1][j];
    }
    TarrayDD S(p + 1, p + 1);
    for (int r2 = 1; r2 <= n; ++r2)
        for (int i = 1; i <= p; ++i)
            for (int j = 1; j <= p; ++j)
                S[i][j] += X[r2][i] * X[r2][j];
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j)
            S[i][j] /= n - 1;
    for (int j = 1; j <= p; ++j)
        if (!(S[j][j] > roundoff[j] * roundoff[j])) {
            dialogs().error("Data contains column with zero variance");
            return false;
        }
    TarrayDD C(p + 1, p + 1), H(p + 1, p + 1);
    TarrayE lambda(p + 1), sd(p + 1);
    for (int j = 1; j <= p; ++j)
        sd[j] = std::sqrt(S[j][j]);
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j)
            C[i][j] = S[i][j] / (sd[i] * sd[j]);
    const TarrayDD Ccopy = C;
    int nrot = 0;
    if (!jacobieigen(C, p, lambda, H, nrot)) {
        dialogs().error("The eigenanalysis of the correlation matrix did not converge");
        return false;
    }
    sorteigen(lambda, H, p);
    for (int k = 1; k <= p; ++k)
        if (lambda[k] < 1e-10) {
            dialogs().error("Data do not have full rank. Suggest run test on PCA scores, first " +
                            std::to_string(k - 1) + " axes");
            return false;
        }

    Tmultinormresult t;
    t.n = n;
    t.p = p;
    // Doornik and Hansen on the rows of X V^-1/2 C^-1/2 (C^-1/2 symmetric).
    {
        TarrayDD Tt = inversesqrt(H, lambda, p);
        for (int k = 1; k <= p; ++k)
            for (int l = 1; l <= p; ++l)
                Tt[k][l] /= sd[k];
        t.omnibus = doornikhansen(matrixproduct(X, Tt, n, p, p), n, p, t.Ep);
        if (!t.omnibus)
            dialogs().error("Omnibus test failed");
    }

    // Mardia from Z = X S^-1, S^-1 = D^-1 C^-1 D^-1: inverting the
    // correlation matrix keeps the pivots free of the variables' units, so
    // variables of very different spread are not taken for collinear ones.
    TarrayDD Si = Ccopy, rhs(p + 1, 2);
    int err = 0;
    gaussjordan(Si, p, rhs, 1, err);
    if (err != 0) {
        dialogs().error("Singular covariance matrix");
        return false;
    }
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j)
            Si[i][j] /= sd[i] * sd[j];
    const TarrayDD Z = matrixproduct(X, Si, n, p, p);
    double sum3 = 0, sum2 = 0;
    Tpacer pacer(hooks);
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon(100.0 * (i - 1) / n))
            return false;
        const auto zi = Z[i];
        for (int j = 1; j <= n; ++j) {
            const auto xj = X[j];
            double dij = 0;
            for (int b = 1; b <= p; ++b)
                dij += zi[b] * xj[b];
            sum3 += dij * dij * dij;
            if (i == j)
                sum2 += dij * dij;
        }
    }
    t.b1p = sum3 / (static_cast<double>(n) * n);
    if (t.b1p < 0) {
        t.b1p = 0.0001;
        t.illconditioned = true;
        dialogs().error("Ill-conditioned data, p for skewness may be inaccurate");
    }
    t.b2p = sum2 / n;
    const double N = n, P = p;
    t.df = P * (P + 1) * (P + 2) / 6;
    t.A = N * t.b1p / 6;
    t.pA = incgammaq(t.df / 2, t.A / 2);
    const double kappa = (P + 1) * (N + 1) * (N + 3) / (N * ((N + 1) * (P + 1) - 6));
    t.Ac = N * t.b1p * kappa / 6;
    t.pAc = incgammaq(t.df / 2, t.Ac / 2);
    t.z = (t.b2p - P * (P + 2)) / std::sqrt(8 * P * (P + 2) / N);
    t.pz = 2 * (1 - erfcomp(-std::fabs(t.z) / std::sqrt(2.0)) / 2);
    if (t.omnibus)
        t.pE = incgammaq(P, t.Ep / 2);
    r = t;
    return true;
}
