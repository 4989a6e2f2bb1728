/*
 * Turns two LU determinants into lambda, F and p in that order, setting the degrees of freedom
 * first and raising the status as the stages succeed, so an early return still tells which figures
 * hold.
 */
#include "linear/wilks.h"

#include <cmath>

#include "numlib/linsolve.h"
#include "numlib/specialfunctions.h"

namespace {

// det a by LU decomposition of a copy; false when a row is entirely zero.
bool determinant(const TarrayDD &a, int n, double &det) {
    TarrayDD lu = a;
    TarrayI indx(n + 1);
    double d = 0;
    if (!ludecomp(lu, n, indx, d))
        return false;
    for (int j = 1; j <= n; ++j)
        d *= lu[j][j];
    det = d;
    return true;
}

} // namespace

Twilksresult wilkslambdatest(const TarrayDD &E, const TarrayDD &T, int P, int Q, int nue) {
    Twilksresult r;
    r.df1 = static_cast<double>(P) * Q;
    const long long pq = static_cast<long long>(P) * Q;
    const long long den = static_cast<long long>(P) * P + static_cast<long long>(Q) * Q - 5;
    // P = 2 and Q = 3 give pq = 6, den = 8 and t = sqrt(32 / 8) = 2; P = 1 and Q = 2 would give 0
    // / 0, hence the fixed 1.
    const double t = den > 0 ? std::sqrt(static_cast<double>(pq * pq - 4) / static_cast<double>(den)) : 1.0;
    const double w = nue - (P - Q + 1) / 2.0;
    r.df2 = w * t - (pq - 2) / 2.0;

    double detE = 0, detT = 0;
    if (!determinant(E, P, detE) || !determinant(T, P, detT) || detT == 0)
        return r;
    r.lambda = detE / detT;
    // A negative Λ (rounding, with t != 1) has no real root: no lambda.
    if (t != 1.0 && r.lambda < 0)
        return r;
    r.status = Twilksstatus::lambdaonly;
    const double y = t == 1.0 ? r.lambda : std::pow(r.lambda, 1.0 / t);
    r.F = (1 - y) / y * (r.df2 / r.df1);
    // Negated so that a NaN F stops here too, with p left at 0.
    if (!(r.F > 0) || !std::isfinite(r.F))
        return r;
    r.p = incompletebeta(r.df2 / 2, r.df1 / 2, r.df2 / (r.df2 + r.df1 * r.F));
    r.status = Twilksstatus::complete;
    return r;
}
