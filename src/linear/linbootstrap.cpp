#include "linear/linbootstrap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

#include "linear/fastlts.h"
#include "numlib/descriptive.h"
#include "numlib/linefit.h"
#include "numlib/parallel.h"
#include "platform/rtlrandom.h"

namespace {

// The resamples held at once: a batch never takes more than this, so a long
// column costs smaller batches rather than memory.
constexpr std::int64_t batchbytes = std::int64_t{64} << 20;
constexpr int batchmax = 200;

double centredsquares(const TarrayE &u, const TarrayE &v, int n, double mu, double mv) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += (u[i] - mu) * (v[i] - mv);
    return s;
}

// The line of one resample; false when the method has none for it.
bool refit(const TarrayE &xb, const TarrayE &yb, int n, const Tlinmodoptions &o, std::uint32_t seed,
           double &intercept, double &slope) {
    switch (o.method) {
    case Tlinmethod::ols: {
        double sea = 0.0, seb = 0.0, chi2 = 0.0, q = 0.0;
        bool err = false;
        linefit(xb, yb, n, TarrayE(), 0, intercept, slope, sea, seb, chi2, q, o.zero, err);
        return !err;
    }
    case Tlinmethod::rma:
    case Tlinmethod::ma: {
        // Through the origin the spreads are about 0.
        const double mx = o.zero ? 0.0 : vecmean(xb), my = o.zero ? 0.0 : vecmean(yb);
        const double sxx = centredsquares(xb, xb, n, mx, mx) / (n - 1);
        const double syy = centredsquares(yb, yb, n, my, my) / (n - 1);
        if (o.method == Tlinmethod::rma) {
            if (sxx == 0.0 || syy == 0.0)
                return false;
            slope = std::sqrt(syy / sxx);
            // The sign is that of the centred covariance, also through the origin.
            if (veccovariance(xb, yb, n) < 0.0)
                slope = -slope;
        } else {
            const double sxy = centredsquares(xb, yb, n, mx, my) / (n - 1);
            if (sxx == 0.0 || syy == 0.0 || sxy == 0.0)
                return false;
            // (D + R) / (2 Sxy) and its equal 2 Sxy / (R - D), each where it
            // does not subtract nearly equal numbers.
            const double D = syy - sxx, R = std::sqrt(D * D + 4.0 * sxy * sxy);
            slope = D >= 0.0 ? (D + R) / (2.0 * sxy) : 2.0 * sxy / (R - D);
        }
        intercept = o.zero ? 0.0 : my - slope * mx;
        return true;
    }
    case Tlinmethod::robust: {
        Trtlstream stream{seed};
        Trunhooks own;
        own.randomindex = [&stream](std::int32_t range) { return stream.draw(range); };
        const Tfastltsresult lts = fastlts(xb, yb, n, o.zero, own, 1);
        if (lts.error)
            return false;
        slope = lts.slope;
        intercept = lts.intercept;
        return true;
    }
    case Tlinmethod::prais: break;
    }
    return false;
}

} // namespace

void basicinterval(std::vector<double> &values, double theta, double &low, double &high) {
    std::sort(values.begin(), values.end());
    low = 2.0 * theta - values[1949];
    high = 2.0 * theta - values[49];
}

Tlinbootstrap linbootstrap(const TarrayE &x, const TarrayE &y, int n, double intercept, double slope,
                           const Tlinmodoptions &o, const Trunhooks &hooks, double cx, double cy) {
    Tlinbootstrap b;
    b.slopes.reserve(linbootreplicates);
    b.intercepts.reserve(linbootreplicates);
    const bool robust = o.method == Tlinmethod::robust;
    const std::int64_t perresample = 2 * static_cast<std::int64_t>(n + 1) * static_cast<std::int64_t>(sizeof(double));
    const int batchcap = static_cast<int>(std::clamp<std::int64_t>(batchbytes / perresample, 1, batchmax));
    // A FAST-LTS refit costs about its starts' concentration steps, a
    // closed-form line a few passes over the points.
    const double perfit = robust ? 2000.0 * n : 10.0 * n;
    int threads = o.threads > 0 ? o.threads : std::min(threadsfor(perfit * batchcap, 2e5), idlecores());
    threads = std::max(1, threads);

    std::vector<TarrayE> xb(static_cast<std::size_t>(batchcap)), yb(static_cast<std::size_t>(batchcap));
    for (int j = 0; j < batchcap; ++j) {
        xb[static_cast<std::size_t>(j)].setlength(n + 1);
        yb[static_cast<std::size_t>(j)].setlength(n + 1);
    }
    std::vector<std::uint32_t> seeds(static_cast<std::size_t>(batchcap));
    std::vector<double> ints(static_cast<std::size_t>(batchcap)), slopes(static_cast<std::size_t>(batchcap));
    std::vector<char> good(static_cast<std::size_t>(batchcap));
    std::vector<double> u(static_cast<std::size_t>(n));

    // A robust refit of many points takes long, a batch of them seconds:
    // the hooks are asked by time before each refit, on this thread; the
    // others leave once they have said stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> refitted{0};
    const auto goon = [&] {
        if (std::this_thread::get_id() != caller)
            return !pacer.stopped();
        return pacer.goon([&] {
            return static_cast<int>((b.slopes.size() + refitted.load(std::memory_order_relaxed)) * 100 /
                                    linbootreplicates);
        });
    };
    while (static_cast<int>(b.slopes.size()) < linbootreplicates && b.attempts < linbootattempts) {
        // Never more resamples than replicates still wanted: each gives at
        // most one, so the draws are those of one resample at a time.
        const int batch = std::min({batchcap, linbootreplicates - static_cast<int>(b.slopes.size()),
                                    linbootattempts - b.attempts});
        for (int j = 0; j < batch; ++j) {
            TarrayE &bx = xb[static_cast<std::size_t>(j)], &by = yb[static_cast<std::size_t>(j)];
            hooks.drawuniforms(u.data(), n);
            for (int i = 1; i <= n; ++i) {
                const int m = static_cast<int>(u[static_cast<std::size_t>(i - 1)] * n) + 1;
                bx[i] = x[m];
                by[i] = y[m];
            }
            if (robust)
                seeds[static_cast<std::size_t>(j)] =
                    static_cast<std::uint32_t>(hooks.draw(std::numeric_limits<std::int32_t>::max()));
        }
        b.attempts += batch;
        refitted = 0;
        parallelrows(batch, threads, [&](std::int32_t i) {
            if (!goon())
                return;
            const auto j = static_cast<std::size_t>(i - 1);
            good[j] = refit(xb[j], yb[j], n, o, seeds[j], ints[j], slopes[j]) ? 1 : 0;
            if (good[j] != 0 && !o.zero)
                ints[j] += cy - slopes[j] * cx;
            refitted.fetch_add(1, std::memory_order_relaxed);
        });
        if (pacer.stopped()) {
            b.stopped = true;
            return b;
        }
        for (std::size_t j = 0; j < static_cast<std::size_t>(batch); ++j)
            if (good[j] != 0) {
                b.intercepts.push_back(ints[j]);
                b.slopes.push_back(slopes[j]);
            }
    }
    b.failed = static_cast<int>(b.slopes.size()) < linbootreplicates;
    if (b.failed)
        return b;
    std::vector<double> sorted = b.intercepts;
    basicinterval(sorted, intercept, b.interceptlo, b.intercepthi);
    sorted = b.slopes;
    basicinterval(sorted, slope, b.slopelo, b.slopehi);
    return b;
}
