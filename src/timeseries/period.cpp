#include "timeseries/period.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numlib/descriptive.h"
#include "numlib/fourier.h"

Tperiodogram period(const TarrayE &x, const TarrayE &y, int n, double ofac, double hifac, const Trunhooks &hooks) {
    Tperiodogram r;
    r.nout = static_cast<int>(ofac * 0.5 * hifac * n);
    const int nout = r.nout;
    r.px = TarrayE(nout + 1);
    r.py = TarrayE(nout + 1);
    TarrayE wr(n + 1), wi(n + 1), wpr(n + 1), wpi(n + 1);

    const double ave = vecmean(y);
    const double var = vecvariance(y);
    double xmax = x[1], xmin = x[1];
    for (int j = 1; j <= n; ++j) {
        xmax = std::max(xmax, x[j]);
        xmin = std::min(xmin, x[j]);
    }
    const double xdif = xmax - xmin;
    const double xave = 0.5 * (xmax + xmin);
    double pnow = 1.0 / (xdif * ofac);
    const double fpeak = 0.49 * (hifac * 0.5 * n / xdif);
    for (int j = 1; j <= n; ++j) {
        const double arg = 2 * std::numbers::pi * (x[j] - xave) * pnow;
        const double s = std::sin(0.5 * arg);
        wpr[j] = -2.0 * s * s;
        wpi[j] = std::sin(arg);
        wr[j] = std::cos(arg);
        wi[j] = wpi[j];
    }
    // The deviations, once rather than per frequency.
    TarrayE yy(n + 1);
    for (int j = 1; j <= n; ++j)
        yy[j] = y[j] - ave;

    // Raw pointers keep the inner loops free of the checked build's index
    // checks; the loops run over 1..n of arrays sized n + 1.
    double *pwr = wr.data(), *pwi = wi.data();
    const double *ppr = wpr.data(), *ppi = wpi.data(), *pyy = yy.data();
    double pymax = 0;
    Tpacer pacer(hooks);
    for (int i = 1; i <= nout; ++i) {
        if (!pacer.goon([i, nout] { return static_cast<int>(static_cast<long long>(i) * 100 / static_cast<double>(nout)); })) {
            r.stopped = true;
            return r;
        }
        r.px[i] = pnow;
        double sumsh = 0, sumc = 0;
        for (int j = 1; j <= n; ++j) {
            sumsh += pwi[j] * pwr[j];
            sumc += (pwr[j] - pwi[j]) * (pwr[j] + pwi[j]);
        }
        const double wtau = 0.5 * std::atan2(2.0 * sumsh, sumc);
        const double swtau = std::sin(wtau), cwtau = std::cos(wtau);
        double sums = 0, sumc2 = 0, sumsy = 0, sumcy = 0;
        for (int j = 1; j <= n; ++j) {
            const double ss = pwi[j] * cwtau - pwr[j] * swtau;
            const double cc = pwr[j] * cwtau + pwi[j] * swtau;
            sums += ss * ss;
            sumc2 += cc * cc;
            sumsy += pyy[j] * ss;
            sumcy += pyy[j] * cc;
            const double wtemp = pwr[j];
            pwr[j] = wtemp * ppr[j] - pwi[j] * ppi[j] + pwr[j];
            pwi[j] = pwi[j] * ppr[j] + wtemp * ppi[j] + pwi[j];
        }
        r.py[i] = 0.5 * (sumcy * sumcy / sumc2 + sumsy * sumsy / sums) / var;
        if (r.py[i] >= pymax && pnow <= fpeak) {
            r.jmax = i;
            pymax = r.py[i];
        }
        pnow += 1.0 / (ofac * xdif);
    }
    const double expy = std::exp(-pymax);
    const double effm = static_cast<double>(2 * nout) / ofac;
    r.prob = effm * expy;
    if (r.prob > 0.01)
        r.prob = 1.0 - std::pow(1.0 - expy, effm);
    r.sig001 = std::log(effm) - std::log(0.01);
    r.sig005 = -std::log(1.0 - std::exp(std::log(0.95) / effm));
    return r;
}

const char *lombmessage(Tlomberror e) {
    switch (e) {
    case Tlomberror::none: return "";
    case Tlomberror::nocolumns: return "No data selected";
    case Tlomberror::toomanycolumns: return "One or two columns must be selected";
    case Tlomberror::unequal: return "Equal number of values in the two columns required";
    case Tlomberror::toofew: return "More than one value pair must be given";
    case Tlomberror::equaltimes: return "All time values are equal";
    case Tlomberror::zerovariance: return "The series has zero variance after removing the trend";
    case Tlomberror::toolarge: return "The time values are too large";
    }
    return "";
}

Tlomberror lombpoints(const Tcolumns &columns, TarrayE &t, TarrayE &y, int &n) {
    n = 0;
    if (columns.numcolumns == 0)
        return Tlomberror::nocolumns;
    if (columns.numcolumns > 2)
        return Tlomberror::toomanycolumns;
    const Tcolumn &c1 = *columns.columnlist[0];
    const bool two = columns.numcolumns == 2;
    if (two && columns.columnlist[1]->nall != c1.nall)
        return Tlomberror::unequal;
    const int nall = c1.nall;
    t = TarrayE(nall + 1);
    y = TarrayE(nall + 1);
    for (int i = 1; i <= nall; ++i) {
        if (two) {
            const double a = c1.vec[i], b = columns.columnlist[1]->vec[i];
            if (!isknown(a) || !isknown(b))
                continue;
            ++n;
            t[n] = a;
            y[n] = b;
        } else if (isknown(c1.vec[i])) {
            ++n;
            t[n] = i;
            y[n] = c1.vec[i];
        }
    }
    if (n < 2)
        return Tlomberror::toofew;
    t.setlength(n + 1);
    y.setlength(n + 1);
    return Tlomberror::none;
}

Tlomberror lombprepare(TarrayE &t, TarrayE &y, int n) {
    // The formulas divide by the range of the times and by the variance left
    // after the trend; a series without either is refused before the run.
    bool alltimesequal = true;
    for (int i = 2; i <= n; ++i)
        alltimesequal = alltimesequal && t[i] == t[1];
    if (alltimesequal)
        return Tlomberror::equaltimes;
    // The normalised power does not change with the unit of the values:
    // taken in units of the largest, values near the largest double have
    // squares and sums that stay finite.
    double largest = 0;
    for (int i = 1; i <= n; ++i)
        largest = std::max(largest, std::fabs(y[i]));
    if (largest > 0)
        for (int i = 1; i <= n; ++i)
            y[i] /= largest;
    const double mean = vecmean(y);
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        y[i] -= mean;
        total += y[i] * y[i];
    }
    heapsortvec2(n, t, y);
    // The frequencies step by 1/(8 (tmax - tmin)), which must be a number.
    if (!std::isfinite(t[n] - t[1]))
        return Tlomberror::toolarge;
    detrendlinear(t, y, n);
    // A series on a straight line leaves only rounding in its residuals.
    double residual = 0;
    for (int i = 1; i <= n; ++i)
        residual += y[i] * y[i];
    // Times whose spread overflows leave no usable trend.
    if (!std::isfinite(residual))
        return Tlomberror::toolarge;
    if (!(residual > 1e-20 * total))
        return Tlomberror::zerovariance;
    return Tlomberror::none;
}

Tlomberror lombseries(const Tcolumns &columns, TarrayE &t, TarrayE &y, int &n) {
    const Tlomberror e = lombpoints(columns, t, y, n);
    return e == Tlomberror::none ? lombprepare(t, y, n) : e;
}
