#include "numlib/normality.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/parallel.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "platform/threadstart.h"

namespace {

// True when v[1..n] are all the same value: the exact test of zero variance
// (the computed sum of squared deviations of constant data need not be 0
// when the mean rounds).
bool constantdata(const TarrayE &v, int n) {
    for (int i = 2; i <= n; ++i)
        if (v[i] != v[1])
            return false;
    return true;
}

// JB of v[1..n], central moments with divisor n.
double jbstatistic(const TarrayE &v, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += v[i];
    const double mean = s / n;
    double m2 = 0.0, m3 = 0.0, m4 = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = v[i] - mean;
        const double d2 = d * d;
        m2 += d2;
        m3 += d2 * d;
        m4 += d2 * d2;
    }
    m2 /= n;
    m3 /= n;
    m4 /= n;
    const double skew = m3 / std::pow(m2, 1.5);
    const double kurt = m4 / (m2 * m2) - 3.0;
    return n / 6.0 * (skew * skew + kurt * kurt / 4.0);
}

// Mean and standard deviation (divisor n - 1) of v[1..n].
void meansd(const TarrayE &v, int n, double &mean, double &sd) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += v[i];
    mean = s / n;
    double ss = 0.0;
    for (int i = 1; i <= n; ++i)
        ss += (v[i] - mean) * (v[i] - mean);
    sd = std::sqrt(ss / (n - 1));
}

// Lilliefors D of the ascending v[1..n] standardised by mean and sd.
double lillieforsd(const TarrayE &v, int n, double mean, double sd) {
    double d = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double f = normaltail((v[i] - mean) / sd, false);
        d = std::max(d, std::max(std::fabs(static_cast<double>(i) / n - f), std::fabs((i - 1.0) / n - f)));
    }
    return d;
}

// A^2 from the lower and upper tail probabilities at each standardised
// ascending value; lower(i) = F_i, upper(i) = 1 - F_i.
template <class Lower, class Upper> double adstatistic(int n, Lower lower, Upper upper) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double f = std::max(lower(i), 1e-300);
        const double g = std::max(upper(n + 1 - i), 1e-300);
        s += (2.0 * i - 1.0) * (std::log(f) + std::log(g));
    }
    return -n - s / n;
}

// The Monte Carlo count of `replicates` samples of n standard normal deviates
// whose statistic(sample) is at least `observed`, as (c + 1) / (replicates +
// 1); MISSING when the hooks said stop.
// sample[1..n] holds the replicate's deviates in drawing order (sorted
// first when `sorted`); statistic may reorder it. This thread draws block
// after block; while it draws the next, the statistics of the one before run
// on other threads, so the generator is used in the same order as one
// replicate after the other. The hooks are asked by time (Tpacer) from this
// thread only, between the replicates it draws and while it waits for the
// statistics; their threads look only at the stop and leave, so a stop is
// heard within one replicate's statistic however large the block.
template <class Statistic>
double montecarlop(int n, int replicates, double observed, bool sorted, const Trunhooks &hooks,
                   const Tnormaldeviates &normal, Statistic statistic) {
    if (replicates <= 0)
        return 1.0;
    // Two blocks of about two million deviates at most.
    const int block = std::max(1, std::min(replicates, 2000000 / std::max(n, 1)));
    const std::size_t size = static_cast<std::size_t>(block) * static_cast<std::size_t>(n);
    std::vector<double> current(size), next(size);
    std::vector<char> reached(static_cast<std::size_t>(block));
    const int threads = threadsfor(static_cast<double>(block) * n * 20.0, 2.0e5);
    int64_t count = 0;
    int done = 0;
    Tpacer pacer(hooks);
    const auto percent = [&] { return 100.0 * done / replicates; };
    // The m replicates of a block, one after the other; false at a stop.
    auto draw = [&](std::vector<double> &into, int m) {
        for (int j = 0; j < m; ++j) {
            if (!pacer.goon(percent))
                return false;
            double *to = into.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
            for (int i = 0; i < n; ++i)
                to[i] = normal ? normal() : gaussrandom();
        }
        return true;
    };
    auto statistics = [&](int m) {
        parallelrows(m, threads, [&](int32_t j) {
            if (pacer.stopped())
                return;
            TarrayE sample(n + 1);
            const double *from = current.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n);
            for (int i = 1; i <= n; ++i)
                sample[i] = from[i - 1];
            if (sorted)
                heapsortvec(n, sample);
            reached[static_cast<std::size_t>(j - 1)] = statistic(sample) >= observed;
        });
    };
    int m = block;
    if (!draw(current, m))
        return MISSING;
    for (;;) {
        const int following = std::min(block, replicates - done - m);
        // The statistics of this block on a thread of their own while the
        // next block is drawn; the thread is joined however the drawing
        // ends, and its exception comes back here.
        Tfirstfailure failure;
        std::atomic<bool> computed{false};
        {
            std::vector<std::thread> worker;
            Tjoinall join(worker);
            if (!trystartthread(worker, [&]() noexcept {
                    try {
                        statistics(m);
                    } catch (...) {
                        failure.keep();
                    }
                    computed.store(true);
                })) {
                statistics(m); // no thread to be had: one after the other
                computed.store(true);
            }
            if (following > 0)
                draw(next, following);
            while (!computed.load()) {
                pacer.goon(percent);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        failure.rethrow();
        // A block the stop cut short has statistics it never computed.
        if (pacer.stopped())
            return MISSING;
        for (int j = 0; j < m; ++j)
            count += reached[static_cast<std::size_t>(j)];
        done += m;
        if (following <= 0)
            break;
        std::swap(current, next);
        m = following;
    }
    return (static_cast<double>(count) + 1.0) / (done + 1.0);
}

} // namespace

void jarquebera(const TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                const Trunhooks &hooks, const Tnormaldeviates &normal) {
    if (constantdata(data, n)) {
        statistic = MISSING;
        return;
    }
    const double jb = jbstatistic(data, n);
    statistic = jb;
    p = incgammaq(1.0, jb / 2.0);
    pmc = montecarlop(n, replicates, jb, false, hooks, normal, [n](const TarrayE &v) { return jbstatistic(v, n); });
}

void lilliefors(TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                const Trunhooks &hooks, const Tnormaldeviates &normal) {
    heapsortvec(n, data);
    if (constantdata(data, n)) {
        statistic = MISSING;
        return;
    }
    double mean, sd;
    meansd(data, n, mean, sd);
    const double d = lillieforsd(data, n, mean, sd);
    statistic = d;

    constexpr double b0 = 0.37872256037043, b1 = 1.3074818507879, b2 = 0.08861783849346;
    const double a = (-(b1 + n) + std::sqrt((b1 + n) * (b1 + n) - 4.0 * b2 * (b0 - 1.0 / (d * d)))) / (2.0 * b2);
    constexpr double coef[] = {-0.37782822932809, 1.67819837908004,  -3.02959249450445, 2.80015798142101,
                               -1.39874347510845, 0.40466213484419,  -0.06353440854207, 0.00287462087623,
                               0.0006965001311,   -0.00011872227037, 5.75586834e-6};
    double poly = 0.0;
    for (int k = 10; k >= 0; --k)
        poly = poly * a + coef[k];
    p = poly < 0.0 ? 1e-4 : std::min(poly, 1.0);

    if (replicates < 2) {
        pmc = 1.0;
        return;
    }
    pmc = montecarlop(n, replicates, d, true, hooks, normal, [n](const TarrayE &v) {
        double m, s;
        meansd(v, n, m, s);
        return lillieforsd(v, n, m, s);
    });
}

void andersondarling(TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                     const Trunhooks &hooks, const Tnormaldeviates &normal) {
    heapsortvec(n, data);
    if (constantdata(data, n)) {
        statistic = MISSING;
        return;
    }
    double mean, sd;
    meansd(data, n, mean, sd);
    const double a2 = adstatistic(
        n, [&](int i) { return normaltail((data[i] - mean) / sd, false); },
        [&](int i) { return normaltail((data[i] - mean) / sd, true); });
    statistic = a2;

    const double as = a2 * (1.0 + 0.75 / n + 2.25 / (static_cast<double>(n) * n));
    const double as2 = as * as;
    if (as > 100.0)
        p = 0.0;
    else if (as >= 0.6)
        p = std::exp(1.2937 - 5.709 * as + 0.0186 * as2);
    else if (as > 0.34)
        p = std::exp(0.9177 - 4.279 * as - 1.38 * as2);
    else if (as > 0.2)
        p = 1.0 - std::exp(-8.318 + 42.796 * as - 59.938 * as2);
    else
        p = 1.0 - std::exp(-13.436 + 101.14 * as - 223.73 * as2);

    if (replicates < 2) {
        pmc = 1.0;
        return;
    }
    const double root2 = std::sqrt(2.0);
    pmc = montecarlop(n, replicates, a2, true, hooks, normal, [n, root2](const TarrayE &v) {
        double m, s;
        meansd(v, n, m, s);
        return adstatistic(
            n, [&](int i) { return erfcomp(-(v[i] - m) / s / root2) / 2.0; },
            [&](int i) { return erfcomp((v[i] - m) / s / root2) / 2.0; });
    });
}
