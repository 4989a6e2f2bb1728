/*
 * Turns one column of a selection into a multitaper spectrum with a plain and a smoothed
 * periodogram beside it. mtseries gathers the known values and detrends them through detrendflat,
 * and its vec and n are the input multitapercompute expects. That function scales and centres the
 * series, takes the periodogram from a tapered copy, then passes the untapered values to the
 * numlib taper and spectrum routines. One pacer runs through all these steps, so a stop request
 * can end the run between or inside them. Series are 1-based in vec and in the results, but
 * 0-based in the working arrays d, P and smooth.
 */
#include "timeseries/mtspectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "numlib/fourier.h"
#include "numlib/multitaper.h"
#include "numlib/powerscale.h"

const char *mtmessage(Tmterror e) {
    switch (e) {
    case Tmterror::none: return "";
    case Tmterror::notonecolumn: return "One column must be selected";
    case Tmterror::toofew: return "More than one value must be given";
    case Tmterror::tooshort: return "At least 7 values must be given for the multitaper spectrum";
    case Tmterror::zerovariance: return "The series has zero variance after removing the trend";
    }
    return "";
}

Tmterror mtseries(const Tcolumns &columns, TarrayE &vec, int &n) {
    if (columns.numcolumns != 1)
        return Tmterror::notonecolumn;
    const Tcolumn &c = *columns.columnlist[0];
    n = 0;
    for (int i = 1; i <= c.nall; ++i)
        n += isknown(c.vec[i]);
    // The first pass only counts, so a refused column leaves vec untouched and an accepted one
    // gets exactly n + 1 elements.
    if (n < 2)
        return Tmterror::toofew;
    if (n < mtminpoints)
        return Tmterror::tooshort;
    vec = TarrayE(n + 1);
    int k = 0;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]))
            vec[++k] = c.vec[i];
    // The line is removed in place, so vec already holds residuals even when zerovariance is
    // returned.
    return detrendflat(vec, n) ? Tmterror::zerovariance : Tmterror::none;
}

bool detrendflat(TarrayE &v, int n) {
    const int e = powerscaleexponent(v.data() + 1, static_cast<std::size_t>(n));
    TarrayE x(n + 1);
    double mean = 0;
    for (int i = 1; i <= n; ++i) {
        x[i] = i;
        v[i] = std::ldexp(v[i], -e);
        mean += v[i];
    }
    mean /= n;
    double total = 0;
    for (int i = 1; i <= n; ++i)
        total += (v[i] - mean) * (v[i] - mean);
    detrendlinear(x, v, n);
    double residual = 0;
    for (int i = 1; i <= n; ++i) {
        residual += v[i] * v[i];
        v[i] = std::ldexp(v[i], e);
    }
    // Written as a negated "greater than" so that a constant series, where both sums are 0, and a
    // residual that is not a number both count as flat.
    return !(residual > 1e-20 * total);
}

int get_pow_2(int inum) {
    // Doubling in integers gives the same powers exactly; a series cannot be
    // long enough for 2^31.
    int p = 2;
    // The second condition stops p at 2^30, since one more doubling would overflow int. For inum =
    // 100 the loop ends at 128.
    while (p < inum && p < (1 << 30))
        p *= 2;
    return p;
}

double remove_mean(TarrayE &x, int lx) {
    if (lx < 2)
        return 0;
    double s = 0;
    for (int i = 0; i < lx; ++i)
        s += x[i];
    const double mean = s / lx;
    for (int i = 0; i < lx; ++i)
        x[i] -= mean;
    return mean;
}

double get_cos_taper(int n, int k, double p) {
    if (k < 0 || k > n)
        return 0;
    // With n = 100 and p = 0.05, l is 4: the weights rise from 0 at k = 0 through about 0.095 at k
    // = 1 to 1 at k = 5, and fall from 1 at k = 94 to 0 at k = 99.
    const int l = static_cast<int>((n - 2) * p);
    double w = 1;
    if (k <= l)
        w = (1 - std::cos(k * std::numbers::pi / (l + 1))) / 2;
    if (k >= n - l - 2)
        w = (1 - std::cos((n - k - 1) * std::numbers::pi / (l + 1))) / 2;
    return w;
}

Tflevels mtflevels(int K) {
    switch (K) {
    case 3: return {6.94, 18.0};
    case 4: return {5.14, 10.92};
    // Reached for K = 5, but also for any other value, so callers must keep K within 3 to 5.
    default: return {4.46, 8.65};
    }
}

Tmtresult multitapercompute(const TarrayE &vec, int n, int K, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    // A stopped run returns a fresh result, so half-filled arrays never reach the caller.
    const auto stopped = [] {
        Tmtresult none;
        none.stopped = true;
        return none;
    };
    if (!pacer.goon(0))
        return stopped();
    Tmtresult r;
    r.n = n;
    r.K = K;
    r.levels = mtflevels(K);
    r.L = 2 * get_pow_2(n);
    const int L = r.L;
    const int m = r.m = L / 2 + 1;
    const double W = mtbandwidth / n;
    const double df = 1.0 / L;

    TarrayE d(n);
    const int e = powerscaleexponent(vec.data() + 1, static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        d[k] = std::ldexp(vec[k + 1], -e);
    remove_mean(d, n);

    // The simple periodogram: the packed half spectrum of the tapered series
    // (realfft, 1-based: [1] frequency 0, [2] the Nyquist term, [2i+1],
    // [2i+2] term i).
    TarrayE w(L + 2);
    for (int k = 0; k < n; ++k)
        w[k + 1] = get_cos_taper(n, k, 0.05) * d[k];
    realfft(w, L, 1);
    if (!pacer.goon(5)) // the transform of 2^21 and more points is a fifth of a second
        return stopped();
    const double s = 1.0 / (static_cast<double>(n) * n);
    TarrayE P(m);
    P[0] = s * w[1] * w[1];
    P[m - 1] = s * w[2] * w[2];
    for (int i = 1; i <= m - 2; ++i)
        P[i] = s * (w[2 * i + 1] * w[2 * i + 1] + w[2 * i + 2] * w[2 * i + 2]);

    // For n = 100, L is 256 and W / df is 7.68, which truncates to 7 and gives h = 3. A mean then
    // covers up to seven bins, and only bins 1 to 3 at frequency 0.
    const int h = static_cast<int>(W / df) / 2;
    TarrayE smooth(m);
    for (int i = 0; i < m; ++i) {
        double sum = 0;
        int count = 0;
        for (int j = std::max(i - h, 1); j <= std::min(i + h, m - 2); ++j) {
            sum += P[j];
            ++count;
        }
        smooth[i] = count > 0 ? sum / count : P[i];
    }

    // The tapers are one decomposition of their own (a second and a half at
    // 10^6 points), heard throughout.
    if (!pacer.goon(10))
        return stopped();
    TarrayE lambda(K + 1), tapsum(K + 1), tapers(K * n + 1);
    // Must precede multitaperspectrum, which takes lambda, tapers and tapsum as input.
    dpsstapers(n, K, lambda, mtbandwidth, tapers, tapsum, &pacer, 10);
    if (!pacer.goon(40))
        return stopped();
    r.spec = TarrayE(L + 1);
    r.dof = TarrayE(L + 1);
    r.Fvalues = TarrayE(L + 1);
    multitaperspectrum(d, n, 2, K, mtbandwidth, 1, 1.0, r.spec, r.dof, r.Fvalues, lambda, tapers, tapsum, L, K * n,
                       &pacer, 40, 100);
    if (pacer.stopped())
        return stopped();

    r.freqvec = TarrayE(m + 1);
    r.naive_spec2 = TarrayE(m + 1);
    r.smoothspec = TarrayE(m + 1);
    for (int i = 0; i < m; ++i) {
        r.freqvec[i + 1] = i * df;
        r.naive_spec2[i + 1] = P[i];
        r.smoothspec[i + 1] = smooth[i];
    }
    // Power in the squared units of the data. A product beyond the largest
    // double, or below the smallest normal one where the power is not 0,
    // cannot be shown (a subnormal keeps too few digits to be the value).
    r.powerexponent = 2 * e;
    r.scaledspec = TarrayE(m + 1);
    r.scalednaive = r.naive_spec2;
    r.scaledsmooth = r.smoothspec;
    // These copies must be taken before the next loop, which overwrites the three spectra with
    // rescaled values or MISSING.
    for (int i = 1; i <= m; ++i)
        r.scaledspec[i] = r.spec[i];
    for (TarrayE *a : {&r.naive_spec2, &r.smoothspec, &r.spec})
        for (int i = 1; i <= m; ++i) {
            const double v = (*a)[i];
            // Dividing the data by 2^e divided the power by 2^(2e): with e = 10, a stored 0.25
            // becomes 0.25 x 2^20 = 262144.
            const double u = std::ldexp(v, r.powerexponent);
            if (!std::isfinite(u) || (v != 0 && std::fabs(u) < std::numeric_limits<double>::min())) {
                (*a)[i] = MISSING;
                r.held = false;
            } else {
                (*a)[i] = u;
            }
        }
    return r;
}
