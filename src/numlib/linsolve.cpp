#include "numlib/linsolve.h"

#include <cmath>
#include <utility>

#include "platform/dialogs.h"

void gaussjordan(TarrayDD &a, int n, TarrayDD &b, int m, int &error) {
    TarrayI ipiv(n + 1);
    TarrayI indxr(n + 1);
    TarrayI indxc(n + 1);
    for (int j = 1; j <= n; ++j)
        ipiv[j] = 0;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[j] == 1)
                continue;
            const double *aj = a[j].data();
            for (int k = 1; k <= n; ++k) {
                if (ipiv[k] == 0) {
                    if (std::fabs(aj[k]) >= big) {
                        big = std::fabs(aj[k]);
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv[k] > 1) {
                    dialogs().error("Error in Gauss - singular matrix");
                    error = GAUSS_FAILED;
                    return;
                }
            }
        }
        if (icol == 0) {
            // Every candidate was NaN: no pivot can be chosen.
            dialogs().error("Error in Gauss - singular matrix");
            error = GAUSS_FAILED;
            return;
        }
        ++ipiv[icol];
        if (irow != icol) {
            double *ar = a[irow].data();
            double *ac = a[icol].data();
            for (int l = 1; l <= n; ++l)
                std::swap(ar[l], ac[l]);
            double *br = b[irow].data();
            double *bc = b[icol].data();
            for (int l = 1; l <= m; ++l)
                std::swap(br[l], bc[l]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        double *ac = a[icol].data();
        double *bc = b[icol].data();
        if (!(std::fabs(ac[icol]) >= 1e-30)) {
            dialogs().error("Error in Gauss - ill conditioned matrix");
            error = GAUSS_FAILED;
            return;
        }
        const double pivinv = 1.0 / ac[icol];
        ac[icol] = 1.0;
        for (int l = 1; l <= n; ++l)
            ac[l] *= pivinv;
        for (int l = 1; l <= m; ++l)
            bc[l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol)
                continue;
            double *al = a[ll].data();
            const double dum = al[icol];
            if (dum == 0.0)
                continue; // subtracting 0 times the row changes nothing
            al[icol] = 0.0;
            for (int l = 1; l <= n; ++l)
                al[l] -= ac[l] * dum;
            double *bl = b[ll].data();
            for (int l = 1; l <= m; ++l)
                bl[l] -= bc[l] * dum;
        }
    }
    for (int l = n; l >= 1; --l) {
        if (indxr[l] != indxc[l]) {
            const int r = indxr[l];
            const int c = indxc[l];
            for (int k = 1; k <= n; ++k) {
                double *ak = a[k].data();
                std::swap(ak[r], ak[c]);
            }
        }
    }
}

bool ludecomp(TarrayDD &a, int n, TarrayI &indx, double &parity) {
    constexpr double tiny = 1e-20;
    TarrayE vv(n + 1);
    parity = 1.0;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        const double *ai = a[i].data();
        for (int j = 1; j <= n; ++j)
            if (std::fabs(ai[j]) > big)
                big = std::fabs(ai[j]);
        if (big == 0.0)
            return false;
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double *ai = a[i].data();
            double sum = ai[j];
            for (int k = 1; k < i; ++k)
                sum -= ai[k] * a[k].data()[j];
            ai[j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double *ai = a[i].data();
            double sum = ai[j];
            for (int k = 1; k < j; ++k)
                sum -= ai[k] * a[k].data()[j];
            ai[j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            double *am = a[imax].data();
            double *aj = a[j].data();
            for (int k = 1; k <= n; ++k)
                std::swap(am[k], aj[k]);
            parity = -parity;
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = tiny;
        if (j != n) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= dum;
        }
    }
    return true;
}
