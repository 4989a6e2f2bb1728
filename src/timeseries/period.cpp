#include "timeseries/period.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/fourier.h"

namespace {

// The normalised power from the four sums of one frequency, the times
// shifted by tau: sumcy = sum yy cos, sumsy = sum yy sin, sumc2 = sum cos^2,
// sums = sum sin^2. Where every sine vanishes (evenly spaced times at a
// multiple of the Nyquist frequency: each time falls on a zero of the
// shifted sine), sums and sumsy are rounding alone and their quotient
// would be noise of any size up to the whole variance; the sine has then
// no part in the least-squares fit and its term is 0. sinenoise bounds the
// rounding of one sine.
double lombpower(double sumcy, double sumsy, double sumc2, double sums, double count, double sinenoise, double var) {
    const double sineterm = sums <= count * sinenoise * sinenoise ? 0.0 : sumsy * sumsy / sums;
    return 0.5 * (sumcy * sumcy / sumc2 + sineterm) / var;
}

// Times on a grid: point j at xmin + m_j step, so that its phase at
// frequency i is 2 pi (i m_j mod L) / L - pi i / ofac.
struct Tlombgrid {
    std::vector<int64_t> m; // grid place of each point, 0..K
    int64_t K = 0;          // the last place: xdif = K steps
    int64_t L = 0;          // ofac K, the period in frequency index of the phases
    int ofac = 0;
};

// Whether the times x[1..n] (ascending; others fail the test) lie on a
// grid of K + 1 equal steps from xmin to xmin + xdif (gaps and repeated
// times allowed), each within what moves its phase at the highest frequency
// wmax (radians per time unit) by at most 1e-10; the grid then in g. Grids
// much longer than the series (K above 16 n) are left to the direct sums.
bool timegrid(const TarrayE &x, int n, double xmin, double xdif, double ofac, double wmax, Tlombgrid &g) {
    if (ofac != std::floor(ofac) || ofac < 1 || ofac > 64)
        return false;
    double step = 0;
    for (int j = 1; j < n; ++j) {
        const double d = x[j + 1] - x[j];
        if (d > 0 && (step == 0 || d < step))
            step = d;
    }
    if (!(step > 0) || !(xdif > 0))
        return false;
    const double steps = std::nearbyint(xdif / step);
    if (!(steps >= 1) || steps > 16.0 * n || steps * ofac > 2.5e8)
        return false;
    g.K = static_cast<int64_t>(steps);
    g.ofac = static_cast<int>(ofac);
    g.L = g.K * g.ofac;
    const double delta = xdif / steps;
    g.m.assign(static_cast<std::size_t>(n) + 1, 0);
    double worst = 0;
    for (int j = 1; j <= n; ++j) {
        const double place = std::nearbyint((x[j] - xmin) / delta);
        if (!(place >= 0 && place <= steps))
            return false;
        worst = std::max(worst, std::fabs((x[j] - xmin) - place * delta));
        g.m[static_cast<std::size_t>(j)] = static_cast<int64_t>(place);
    }
    return worst * wmax <= 1e-10;
}

// The four sums of frequency i by their definition, on the grid's exact
// phases: for the few frequencies where the transform's sums of squares
// would lose their digits.
double gridpower(const TarrayE &yy, int n, const Tlombgrid &g, int64_t i, double var) {
    const double psi = std::numbers::pi * static_cast<double>(i % (2 * g.ofac)) / g.ofac;
    std::vector<double> theta(static_cast<std::size_t>(n) + 1);
    double c2 = 0, s2 = 0;
    for (int j = 1; j <= n; ++j) {
        const int64_t q = static_cast<int64_t>((static_cast<unsigned __int128>(i % g.L) * static_cast<uint64_t>(g.m[static_cast<std::size_t>(j)])) %
                                               static_cast<uint64_t>(g.L));
        const double t = 2 * std::numbers::pi * (static_cast<double>(q) / static_cast<double>(g.L)) - psi;
        theta[static_cast<std::size_t>(j)] = t;
        c2 += std::cos(2 * t);
        s2 += std::sin(2 * t);
    }
    const double wtau = 0.5 * std::atan2(s2, c2);
    double sums = 0, sumc2 = 0, sumsy = 0, sumcy = 0;
    for (int j = 1; j <= n; ++j) {
        const double ss = std::sin(theta[static_cast<std::size_t>(j)] - wtau);
        const double cc = std::cos(theta[static_cast<std::size_t>(j)] - wtau);
        sums += ss * ss;
        sumc2 += cc * cc;
        sumsy += yy[j] * ss;
        sumcy += yy[j] * cc;
    }
    // The phases lie within 2 pi of 0, each exact to a few roundings.
    return lombpower(sumcy, sumsy, sumc2, sums, n, 64 * std::numeric_limits<double>::epsilon(), var);
}

// The powers of frequencies 1..nout on a grid (evenly spaced times, perhaps
// with gaps): with C_i = sum yy_j e^{i theta_ij} and S_i = sum e^{2 i theta_ij},
// theta_ij = 2 pi i m_j / L - psi_i, both sums are chirp z-transforms over
// the grid places (psi_i = pi i / ofac, the times taken from the middle of
// their range), so the work is (nout + K) log K instead of n nout. Then
// 2 omega tau = arg S_i, sum cos^2 (theta - omega tau) = (n + |S_i|)/2, sum
// sin^2 = (n - |S_i|)/2 and the shifted sums of yy are e^{-i omega tau} C_i.
// Where n - |S_i| is small beside n, its digits are lost to the rounding of
// |S_i|, and that frequency takes the direct sums. False when the hooks
// said stop.
bool gridpowers(const TarrayE &yy, int n, const Tlombgrid &g, int nout, double var, TarrayE &py, const Trunhooks &hooks) {
    const int64_t M = g.K + 1;
    std::vector<double> a(static_cast<std::size_t>(M), 0.0), ones(static_cast<std::size_t>(M), 0.0);
    for (int j = 1; j <= n; ++j) {
        a[static_cast<std::size_t>(g.m[static_cast<std::size_t>(j)])] += yy[j];
        ones[static_cast<std::size_t>(g.m[static_cast<std::size_t>(j)])] += 1.0;
    }
    std::vector<double> cre(static_cast<std::size_t>(nout)), cim(static_cast<std::size_t>(nout));
    std::vector<double> sre(static_cast<std::size_t>(nout)), sim(static_cast<std::size_t>(nout));
    // Per cent: the two transforms, block by block, as half the run each.
    const int64_t blocks = std::max<int64_t>(1, 2 * ((nout + M - 1) / M + 1));
    int64_t done = 0;
    auto goon = [&] { return hooks.goon(static_cast<int>(std::min<int64_t>(99, 100 * done++ / blocks))); };
    if (!chirpz(a.data(), nullptr, M, 1, g.L, 1, nout, cre.data(), cim.data(), goon) ||
        !chirpz(ones.data(), nullptr, M, 2, g.L, 1, nout, sre.data(), sim.data(), goon))
        return false;
    const double count = n;
    for (int i = 1; i <= nout; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // e^{-i psi} and e^{-2 i psi}, psi reduced in integers.
        const double psi = std::numbers::pi * static_cast<double>(i % (2 * g.ofac)) / g.ofac;
        const double cp = std::cos(psi), sp = std::sin(psi), c2p = std::cos(2 * psi), s2p = std::sin(2 * psi);
        const double Cr = cre[k] * cp + cim[k] * sp, Ci = cim[k] * cp - cre[k] * sp;
        const double Sr = sre[k] * c2p + sim[k] * s2p, Si = sim[k] * c2p - sre[k] * s2p;
        const double modulus = std::hypot(Sr, Si);
        const double sums = 0.5 * (count - modulus);
        if (sums < 1e-3 * count) {
            py[i] = gridpower(yy, n, g, i, var);
            continue;
        }
        const double wtau = 0.5 * std::atan2(Si, Sr);
        const double cw = std::cos(wtau), sw = std::sin(wtau);
        const double sumcy = Cr * cw + Ci * sw, sumsy = Ci * cw - Cr * sw;
        py[i] = lombpower(sumcy, sumsy, 0.5 * (count + modulus), sums, count, 0.0, var);
    }
    return true;
}

} // namespace

Tperiodogram period(const TarrayE &x, const TarrayE &y, int n, double ofac, double hifac, const Trunhooks &hooks) {
    Tperiodogram r;
    r.nout = static_cast<int>(ofac * 0.5 * hifac * n);
    const int nout = r.nout;
    r.px = TarrayE(nout + 1);
    r.py = TarrayE(nout + 1);

    const double ave = vecmean(y);
    const double var = vecvariance(y);
    double xmax = x[1], xmin = x[1];
    for (int j = 1; j <= n; ++j) {
        xmax = std::max(xmax, x[j]);
        xmin = std::min(xmin, x[j]);
    }
    const double xdif = xmax - xmin;
    const double xave = 0.5 * (xmax + xmin);
    // The deviations, once rather than per frequency.
    TarrayE yy(n + 1);
    for (int j = 1; j <= n; ++j)
        yy[j] = y[j] - ave;
    // The frequencies as the frequency loop steps them, and the peak among
    // those up to fpeak.
    const double fpeak = 0.49 * (hifac * 0.5 * n / xdif);
    double pnow = 1.0 / (xdif * ofac);
    for (int i = 1; i <= nout; ++i) {
        r.px[i] = pnow;
        pnow += 1.0 / (ofac * xdif);
    }

    // Evenly spaced times (a column's positions, or a time column of equal
    // steps, gaps allowed) take the transforms; any others the direct sums.
    Tlombgrid grid;
    const double wmax = 2 * std::numbers::pi * r.px[nout];
    if (nout >= 1 && timegrid(x, n, xmin, xdif, ofac, wmax, grid)) {
        if (!gridpowers(yy, n, grid, nout, var, r.py, hooks)) {
            r.stopped = true;
            return r;
        }
    } else {
        TarrayE wr(n + 1), wi(n + 1), wpr(n + 1), wpi(n + 1);
        pnow = 1.0 / (xdif * ofac);
        double argmax = 0;
        for (int j = 1; j <= n; ++j) {
            const double arg = 2 * std::numbers::pi * (x[j] - xave) * pnow;
            argmax = std::max(argmax, std::fabs(arg));
            const double s = std::sin(0.5 * arg);
            wpr[j] = -2.0 * s * s;
            wpi[j] = std::sin(arg);
            wr[j] = std::cos(arg);
            wi[j] = wpi[j];
        }
        // Raw pointers keep the inner loops free of the checked build's index
        // checks; the loops run over 1..n of arrays sized n + 1.
        double *pwr = wr.data(), *pwi = wi.data();
        const double *ppr = wpr.data(), *ppi = wpi.data(), *pyy = yy.data();
        Tpacer pacer(hooks);
        for (int i = 1; i <= nout; ++i) {
            if (!pacer.goon([i, nout] { return static_cast<int>(static_cast<long long>(i) * 100 / static_cast<double>(nout)); })) {
                r.stopped = true;
                return r;
            }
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
            // The recurrence's sines carry about one rounding of the largest
            // phase per step taken.
            const double noise = 64 * std::numeric_limits<double>::epsilon() * (1 + argmax * i);
            r.py[i] = lombpower(sumcy, sumsy, sumc2, sums, n, noise, var);
        }
    }
    double pymax = 0;
    for (int i = 1; i <= nout; ++i)
        if (r.py[i] >= pymax && r.px[i] <= fpeak) {
            r.jmax = i;
            pymax = r.py[i];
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
