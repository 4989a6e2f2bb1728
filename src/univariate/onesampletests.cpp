#include "univariate/onesampletests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"

namespace {

// Mean and standard deviation (divisor n - 1) of x[1..n].
void meansd(const TarrayE &x, int n, double &m, double &s) {
    double sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += x[i];
    m = sum / n;
    double ss = 0;
    for (int i = 1; i <= n; ++i)
        ss += (x[i] - m) * (x[i] - m);
    s = n > 1 ? std::sqrt(ss / (n - 1)) : 0.0;
}

// Two-tailed p of Student's t with df degrees of freedom.
double studentp(double t, double df) { return incompletebeta(df / 2.0, 0.5, df / (df + t * t)); }

double halfwidth(double s, int n) {
    double q = 0;
    studentinv(0.975, n - 1, q);
    return q * s / std::sqrt(static_cast<double>(n));
}

// x[1..] and the value v it is compared with, divided by the power of two
// of their largest magnitude (exactly), so that the sums of squares of huge
// or tiny data neither overflow nor underflow, and less the first value of
// x, so that data sharing a large offset (times in seconds since an epoch,
// say) keep the digits in which they differ; t receives the shift.
TarrayE scaledwith(const TarrayE &x, double &v, Tpowershift &t) {
    TarrayE xs(x.length() + 1);
    std::copy(x.data(), x.data() + x.length(), xs.data());
    xs[x.length()] = v;
    t = powershiftof(xs);
    for (int i = 1; i < xs.length(); ++i)
        xs[i] = t.scaled(xs[i]);
    v = xs[x.length()];
    xs.setlength(x.length());
    return xs;
}

} // namespace

Tonesamplet onesamplettest(const TarrayE &x, double mu0) {
    Tonesamplet r;
    const int n = x.length() - 1;
    Tpowershift sh;
    const TarrayE xs = scaledwith(x, mu0, sh);
    double s = 0;
    meansd(xs, n, r.mean, s);
    if (s == 0) {
        r.zerovariance = true;
        r.mean = sh.location(r.mean);
        return r;
    }
    r.df = n - 1;
    const double h = halfwidth(s, n);
    r.lo = sh.location(r.mean - h);
    r.hi = sh.location(r.mean + h);
    r.diff = std::fabs(r.mean - mu0);
    r.difflo = std::ldexp(r.diff - h, sh.e);
    r.diffhi = std::ldexp(r.diff + h, sh.e);
    r.t = (r.mean - mu0) / (s / std::sqrt(static_cast<double>(n)));
    r.p = studentp(r.t, r.df);
    r.mean = sh.location(r.mean);
    r.diff = std::ldexp(r.diff, sh.e);
    return r;
}

Tsinglecase singlecasetest(const TarrayE &x, double x0) {
    Tsinglecase r;
    const int n = x.length() - 1;
    Tpowershift sh;
    const TarrayE xs = scaledwith(x, x0, sh);
    double s = 0;
    meansd(xs, n, r.mean, s);
    if (s == 0) {
        r.zerovariance = true;
        r.mean = sh.location(r.mean);
        return r;
    }
    r.Z = (x0 - r.mean) / s;
    r.pZ = erfcomp(std::fabs(r.Z) / std::sqrt(2.0));
    r.t = (x0 - r.mean) / (s * std::sqrt((n + 1.0) / n));
    r.pt = studentp(r.t, n - 1);
    r.mean = sh.location(r.mean);
    return r;
}

Tbinomialprop binomialproptest(const TarrayE &x, double p0) {
    Tbinomialprop r;
    const int n = x.length() - 1;
    r.N = n;
    for (int i = 1; i <= n; ++i)
        if (x[i] != 0)
            ++r.k;
    const int k = r.k;
    r.phat = static_cast<double>(k) / n;
    r.Z = (r.phat - p0) / std::sqrt(p0 * (1 - p0) / n);
    r.p = erfcomp(std::fabs(r.Z) / std::sqrt(2.0));
    const double w = 1.96 * std::sqrt(r.phat * (1 - r.phat) / n);
    r.normallo = r.phat - w;
    r.normalhi = r.phat + w;
    return r;
}

int64_t signpatterncount(const TarrayE &a, int n, double threshold, const Trunhooks &hooks) {
    if (n <= 0)
        return std::fabs(0.0) >= threshold ? 1 : 0;
    const int low = std::min(n, 12);
    const int high = n - low;
    const int64_t blocks = int64_t{1} << high;
    const int64_t steps = int64_t{1} << low;
    // Each block's count is written only by the thread that handles it, so
    // the total does not depend on the number of threads.
    std::vector<int64_t> counts(static_cast<std::size_t>(blocks), 0);
    auto block = [&](int64_t b) {
        double s = 0;
        for (int k = 1; k <= low; ++k)
            s += a[k];
        for (int j = 0; j < high; ++j)
            s += ((b >> j) & 1) ? -a[low + 1 + j] : a[low + 1 + j];
        int64_t c = std::fabs(s) >= threshold ? 1 : 0;
        uint32_t flipped = 0;
        for (int64_t g = 1; g < steps; ++g) {
            const int k = std::countr_zero(static_cast<uint64_t>(g));
            flipped ^= 1u << k;
            s += ((flipped >> k) & 1) ? -2.0 * a[k + 1] : 2.0 * a[k + 1];
            if (std::fabs(s) >= threshold)
                ++c;
        }
        counts[static_cast<std::size_t>(b)] = c;
    };
    // Chunks of blocks between progress reports, which run on this thread.
    const int64_t chunk = std::max<int64_t>(1, blocks / 16);
    const int threads = threadsfor(static_cast<double>(blocks) * static_cast<double>(steps), 1.0e6);
    for (int64_t first = 0; first < blocks; first += chunk) {
        const int64_t m = std::min(chunk, blocks - first);
        parallelrows(static_cast<int32_t>(m), threads, [&](int32_t i) { block(first + i - 1); });
        if (!hooks.goon(static_cast<int>(100 * (first + m) / blocks)))
            break;
    }
    int64_t total = 0;
    for (int64_t c : counts)
        total += c;
    return total;
}

Tsignedrank signedranktest(const TarrayE &d, int exactmax, int replicates, const Trunhooks &hooks) {
    Tsignedrank r;
    const int n = d.length() - 1;
    r.n = n;
    if (n == 0) {
        r.pexact = 1;
        if (replicates > 0)
            r.pmonte = 1;
        return r;
    }
    TarrayE absd(n + 1), sd = d;
    for (int i = 1; i <= n; ++i)
        absd[i] = std::fabs(d[i]);
    heapsortvec2(n, absd, sd);
    double ties = 0;
    rankderived(n, absd, ties);
    double wplus = 0, total = 0;
    // a[k]: rank k with the sign of its difference; max(W+, W-) = (total +
    // |sum a|) / 2, so a pattern reaches W when |sum e a| >= 2W - total.
    TarrayE a(n + 1);
    for (int i = 1; i <= n; ++i) {
        total += absd[i];
        if (sd[i] > 0)
            wplus += absd[i];
        a[i] = sd[i] > 0 ? absd[i] : -absd[i];
    }
    r.W = std::max(wplus, total - wplus);
    r.Wplus = wplus;
    const double nn = n;
    const double sigma = std::sqrt(nn * (nn + 1) * (2 * nn + 1) / 24 - ties / 48);
    r.z = (r.W - nn * (nn + 1) / 4) / sigma;
    r.zplus = (wplus - nn * (nn + 1) / 4) / sigma;
    r.p = erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    // Ranks are multiples of 1/2, so these sums are exact.
    const double threshold = 2 * r.W - total;

    if (replicates > 0) {
        // The hooks asked by time, between replicates: a stopped run gives
        // no p from part of the replicates.
        Tpacer pacer(hooks);
        int64_t c = 0;
        bool stopped = false;
        for (int j = 1; j <= replicates; ++j) {
            if (!pacer.goon([&] { return 100.0 * (j - 1) / replicates; })) {
                stopped = true;
                break;
            }
            double s = 0;
            for (int k = 1; k <= n; ++k)
                s += hooks.draw(2) == 1 ? a[k] : -a[k];
            if (std::fabs(s) >= threshold)
                ++c;
        }
        if (!stopped)
            r.pmonte = (static_cast<double>(c) + 1) / (replicates + 1.0);
    }
    if (n <= exactmax)
        r.pexact = static_cast<double>(signpatterncount(a, n, threshold, hooks)) / std::ldexp(1.0, n);
    return r;
}

Tpairedt pairedttest(const TarrayE &dplain, int exactmax, const Trunhooks &hooks) {
    Tpairedt r;
    const int n = dplain.length() - 1;
    TarrayE d = dplain;
    const int e = powerscale(d);
    r.mean = vecmean(d);
    double S = 0;
    for (int i = 1; i <= n; ++i)
        S += (d[i] - r.mean) * (d[i] - r.mean);
    if (S == 0) {
        r.zerovariance = true;
        r.mean = std::ldexp(r.mean, e);
        return r;
    }
    const double s = std::sqrt(S / (n - 1));
    r.t = r.mean / (s / std::sqrt(static_cast<double>(n)));
    r.p = studentp(r.t, n - 1);
    const double h = halfwidth(s, n);
    r.diff = std::fabs(r.mean);
    // |sum / N| >= |mean| within the two-sample tests' tolerance (asextreme).
    if (n <= exactmax)
        r.pexact = static_cast<double>(signpatterncount(d, n, n * r.diff * (1.0 - extremeslack), hooks)) / std::ldexp(1.0, n);
    r.lo = std::ldexp(r.diff - h, e);
    r.hi = std::ldexp(r.diff + h, e);
    r.mean = std::ldexp(r.mean, e);
    r.diff = std::ldexp(r.diff, e);
    return r;
}

Tsigntest signtest(const TarrayE &d) {
    Tsigntest r;
    const int n = d.length() - 1;
    int neg = 0;
    for (int i = 1; i <= n; ++i)
        if (d[i] < 0)
            ++neg;
    const int pos = n - neg;
    r.r = neg > pos ? neg : pos;
    const double e = incompletebeta(r.r, n - r.r + 1, 0.5);
    // 2e, as the two-tailed binomial test; capped at 1 (balanced signs have
    // 2e above 1, and 2 - 2e would call them unlikely).
    r.p = std::min(1.0, 2 * e);
    return r;
}
