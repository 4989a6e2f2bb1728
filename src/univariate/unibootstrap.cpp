#include "univariate/unibootstrap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/random.h"
#include "univariate/unisummary.h"

namespace {

constexpr int nstat = 10;
using Tstats = std::array<double, nstat>;

Tstats statistics(const TarrayE &sorted) {
    const Tunisummary s = unisummary(sorted);
    return {s.mean, s.stdev, s.variance, s.median, s.p25, s.p75, s.skewness, s.kurtosis, s.geomean, s.coeffvar};
}

// Grid row -> the replicate statistic it is read from: 0 mean, 2 variance,
// 1 standard deviation, then the row's own.
constexpr int rowstat[16] = {-1, -1, -1, -1, 0, 0, 2, 2, 1, 3, 4, 5, 6, 7, 8, 9};

// The row's value from the statistic's value: n times the mean for "Sum",
// the square root of the variance over n for "Std. error" (its radicand
// clamped at 0: a Simple limit may make it negative).
double rowvalue(int row, double v, int n) {
    if (v == MISSING)
        return MISSING;
    if (row == 4)
        return n * v;
    if (row == 6)
        return std::sqrt(std::max(0.0, v) / n);
    return v;
}

// The rows whose statistic carries no unit: skewness, kurtosis and
// coefficient of variation.
constexpr bool unitless[16] = {false, false, false, false, false, false, false, false,
                               false, false, false, false, true,  true,  false, true};

int bounded(long long k, int B) { return static_cast<int>(std::clamp<long long>(k, 1, B)); }

} // namespace

double bcavalue(const TarrayE &t) {
    const int n = t.length() - 1;
    double mean = 0;
    for (int i = 1; i <= n; ++i)
        mean += t[i];
    mean /= n;
    double d2 = 0, d3 = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = mean - t[i];
        d2 += d * d;
        d3 += d * d * d;
    }
    return d2 == 0 ? 0.0 : d3 / (6.0 * std::pow(d2, 1.5));
}

Tbootlimits unibootstrap(const TarrayE &data, int B, Tboottype type, const Trunhooks &hooks,
                         const std::function<double()> &uniform) {
    // Huge or tiny samples: the replicates are drawn from the sample divided
    // by a power of two, and the limits multiplied back (the variance's by
    // the square), so that no replicate's variance overflows or underflows.
    TarrayE x = data;
    const int e = powerscale(x);
    Tbootlimits out;
    std::fill(std::begin(out.lower), std::end(out.lower), MISSING);
    std::fill(std::begin(out.upper), std::end(out.upper), MISSING);
    const int n = x.length() - 1;
    const Tstats theta = statistics(x);
    // The hooks are asked by time from this thread: between the jackknife's
    // samples (n of n - 1 values each: minutes at a million values), between
    // the blocks' draws and within the statistics of a block, whose other
    // threads only look at the stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    auto stopped = [&out] {
        out.stopped = true;
        return out;
    };

    // The jackknife, for BCa with n > 1: the statistics without x[i].
    std::array<double, nstat> accel{};
    bool jackcv = true;
    if (type == Tboottype::bca && n > 1) {
        std::vector<TarrayE> jack(nstat, TarrayE(n + 1));
        TarrayE less(n);
        // n samples of n - 1 values: minutes for a long column, so the
        // hooks are asked here too, by time.
        for (int i = 1; i <= n; ++i) {
            if (!pacer.goon(0))
                return stopped();
            for (int j = 1, k = 0; j <= n; ++j)
                if (j != i)
                    less[++k] = x[j];
            const Tstats s = statistics(less);
            for (int q = 0; q < nstat; ++q)
                jack[static_cast<std::size_t>(q)][i] = s[static_cast<std::size_t>(q)];
            jackcv = jackcv && s[9] != MISSING;
        }
        for (int q = 0; q < nstat; ++q)
            accel[static_cast<std::size_t>(q)] = q == 9 && !jackcv ? 0.0 : bcavalue(jack[static_cast<std::size_t>(q)]);
    }

    // The replicates, in blocks of at most about a million draws: the hooks
    // are asked between blocks, and a block of a long sample (its draws,
    // then its replicates' statistics) takes a fraction of a second, so that
    // a stop is heard within one. The draws are the same in any blocks.
    std::vector<TarrayE> rep(nstat, TarrayE(B + 1));
    const int block = std::max(1, std::min({B, 1000, 1000000 / n}));
    std::vector<double> u(static_cast<std::size_t>(std::max(block, 1)) * static_cast<std::size_t>(n));
    const int threads = threadsfor(static_cast<double>(block) * n * 30.0, 2.0e5);
    int done = 0;
    const auto percent = [&] { return 100.0 * done / B; };
    while (done < B) {
        if (!pacer.goon(percent))
            return stopped();
        const int m = std::min(block, B - done);
        const std::size_t draws = static_cast<std::size_t>(m) * static_cast<std::size_t>(n);
        if (uniform) {
            for (std::size_t i = 0; i < draws; ++i)
                u[i] = uniform();
        } else {
            for (std::size_t i = 0; i < draws; i += 1000000)
                uniformrandoms(u.data() + i, static_cast<int>(std::min<std::size_t>(1000000, draws - i)));
        }
        parallelrows(m, threads, [&](int32_t j) {
            if (std::this_thread::get_id() == caller ? !pacer.goon(percent) : pacer.stopped())
                return;
            // x is sorted, so counting the drawn positions sorts the
            // resample in linear time: the same vector a sort would give.
            std::vector<int> drawn(static_cast<std::size_t>(n) + 1, 0);
            const double *from = u.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n);
            for (int l = 0; l < n; ++l)
                ++drawn[static_cast<std::size_t>(std::min(n, static_cast<int>(from[l] * n) + 1))];
            TarrayE r(n + 1);
            for (int k = 1, l = 0; k <= n; ++k)
                for (int c = drawn[static_cast<std::size_t>(k)]; c > 0; --c)
                    r[++l] = x[k];
            const Tstats s = statistics(r);
            for (int q = 0; q < nstat; ++q)
                rep[static_cast<std::size_t>(q)][done + j] = s[static_cast<std::size_t>(q)];
        });
        // A block the stop cut short has replicates it never computed.
        if (pacer.stopped())
            return stopped();
        done += m;
    }
    if (B == 0)
        return out;

    bool repcv = true;
    for (int j = 1; j <= B; ++j)
        repcv = repcv && rep[9][j] != MISSING;
    for (auto &v : rep)
        heapsortvec(B, v);

    const int lo = bounded(static_cast<long long>((B + 1) * 0.025), B);
    const int hi = bounded(static_cast<long long>((B + 1) * 0.975), B);
    constexpr double z = 1.959964;
    for (int row = 4; row <= 15; ++row) {
        const int q = rowstat[row];
        const TarrayE &v = rep[static_cast<std::size_t>(q)];
        const double t = theta[static_cast<std::size_t>(q)];
        // A statistic the sample does not have (the spread of one value)
        // has no limits either.
        if (t == MISSING || (q == 9 && (!repcv || (type == Tboottype::bca && !jackcv))))
            continue;
        switch (type) {
        case Tboottype::simple:
            out.lower[row] = rowvalue(row, 2 * t - v[hi], n);
            out.upper[row] = rowvalue(row, 2 * t - v[lo], n);
            break;
        case Tboottype::percentile:
            out.lower[row] = rowvalue(row, v[lo], n);
            out.upper[row] = rowvalue(row, v[hi], n);
            break;
        case Tboottype::bca: {
            if (n == 1) {
                out.lower[row] = out.upper[row] = rowvalue(row, t, n);
                break;
            }
            int c = 0;
            while (c < B && v[c + 1] < t)
                ++c;
            double z0 = 0;
            normalinvgau(static_cast<double>(c) / (B + 1), z0);
            const double a = accel[static_cast<std::size_t>(q)];
            const double a1 = normaltail(z0 + (z0 - z) / (1 - a * (z0 - z)), false);
            const double a2 = normaltail(z0 + (z0 + z) / (1 - a * (z0 + z)), false);
            if (std::isnan(a1) || std::isnan(a2))
                break;
            const int L = bounded(static_cast<long long>(std::floor((B + 1) * a1)), B);
            const int U = bounded(static_cast<long long>(std::floor((B + 1) * a2)), B);
            out.lower[row] = rowvalue(row, v[L], n);
            out.upper[row] = rowvalue(row, v[U], n);
            break;
        }
        }
        for (double *limit : {&out.lower[row], &out.upper[row]})
            *limit = row == 7 ? unscaledvariance(*limit, e) : unitless[row] ? *limit : powerunscale(*limit, e);
    }
    return out;
}
