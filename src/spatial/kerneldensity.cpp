#include "spatial/kerneldensity.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <numeric>
#include <thread>

#include "numlib/parallel.h"

namespace kerneldensity {

const std::vector<const char *> &kernelnames() {
    static const std::vector<const char *> names{"Gaussian", "Paraboloid", "Triangular", "Uniform"};
    return names;
}

void boundgridding(const std::vector<double> &x, const std::vector<double> &y, double &minx, double &maxx,
                   double &miny, double &maxy) {
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    const double half = 1.05 * std::max(*x1 - *x0, *y1 - *y0) / 2;
    const double cx = (*x0 + *x1) / 2, cy = (*y0 + *y1) / 2;
    minx = cx - half;
    maxx = cx + half;
    miny = cy - half;
    maxy = cy + half;
}

Tdensitymap kerneldens(const std::vector<double> &x, const std::vector<double> &y, const Tdensityoptions &o,
                       const Trunhooks &hooks) {
    Tdensitymap m;
    const int M = o.rows, N = o.columns;
    m.rows = M;
    m.columns = N;
    m.z.assign(static_cast<std::size_t>(M) * static_cast<std::size_t>(N), 0.0);
    const std::size_t n = x.size();
    const double r = o.radius, r2 = r * r;
    const double norm = std::numbers::pi * r2;
    std::vector<double> nx(static_cast<std::size_t>(N)), ny(static_cast<std::size_t>(M));
    for (int j = 1; j <= N; ++j)
        nx[static_cast<std::size_t>(j - 1)] = o.minx + (j - 1) * (o.maxx - o.minx) / (N - 1);
    for (int i = 1; i <= M; ++i)
        ny[static_cast<std::size_t>(i - 1)] = o.miny + (M - i) * (o.maxy - o.miny) / (M - 1);

    // The hooks are asked by time on this thread, between points and rows;
    // the other threads only look whether they said stop.
    Tpacer pacer(hooks);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> rowsdone{0};
    double base = 0, share = 1; // the per cent of the pass under way
    const auto goon = [&] {
        return std::this_thread::get_id() == caller
                   ? pacer.goon([&] { return 100 * (base + share * rowsdone.load(std::memory_order_relaxed) / M); })
                   : !pacer.stopped();
    };
    // Points between two questions inside a row.
    constexpr std::size_t askevery = 256;

    // Gaussian: the x factors of the points at every column, made for a
    // block of points at a time (a block of 2048 points over 1000 columns
    // takes 16 MB where all of 10^6 points would take 8 GB); each node
    // still sums its points in their order.
    constexpr std::size_t block = 2048;
    std::vector<double> fx;
    std::size_t k0 = 0, k1 = n;
    // Bounded kernels: the points in order of y.
    std::vector<std::size_t> order;
    std::vector<double> sortedy;
    if (o.kernel == Tkernel::gaussian) {
        fx.resize(std::min(n, block) * static_cast<std::size_t>(N));
    } else {
        order.resize(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&y](std::size_t a, std::size_t b) { return y[a] < y[b]; });
        sortedy.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            sortedy[k] = y[order[k]];
    }
    const double dxnode = (o.maxx - o.minx) / (N - 1);

    // Adds row i's sums over the points k0..k1-1 (Gaussian) or over its
    // points (bounded); false when told to stop part way.
    auto row = [&](int i) {
        double *z = m.z.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N);
        const double yi = ny[static_cast<std::size_t>(i - 1)];
        if (o.kernel == Tkernel::gaussian) {
            for (std::size_t k = k0; k < k1; ++k) {
                if ((k - k0) % askevery == 0 && !goon())
                    return false;
                const double dy = yi - y[k];
                const double fy = std::exp(-dy * dy / (2 * r2));
                const double *f = fx.data() + (k - k0) * static_cast<std::size_t>(N);
                for (int j = 0; j < N; ++j)
                    z[j] += fy * f[j];
            }
        } else {
            const auto from = std::lower_bound(sortedy.begin(), sortedy.end(), yi - r) - sortedy.begin();
            const auto to = std::upper_bound(sortedy.begin(), sortedy.end(), yi + r) - sortedy.begin();
            for (auto s = from; s < to; ++s) {
                if (static_cast<std::size_t>(s - from) % askevery == 0 && !goon())
                    return false;
                const std::size_t k = order[static_cast<std::size_t>(s)];
                const double dy = yi - y[k];
                // The columns within r of the point, one more each side for
                // rounding; the exact test decides.
                const double a = std::floor((x[k] - r - o.minx) / dxnode) - 1;
                const double b = std::ceil((x[k] + r - o.minx) / dxnode) + 1;
                const int j0 = static_cast<int>(std::clamp(a, 0.0, N - 1.0));
                const int j1 = static_cast<int>(std::clamp(b, 0.0, N - 1.0));
                for (int j = j0; j <= j1; ++j) {
                    const double dx = nx[static_cast<std::size_t>(j)] - x[k];
                    const double d2 = dx * dx + dy * dy;
                    if (!(d2 < r2))
                        continue;
                    switch (o.kernel) {
                    case Tkernel::paraboloid: z[j] += 1.5 * (1 - d2 / r2); break;
                    case Tkernel::triangular: z[j] += 2 * (1 - std::sqrt(d2) / r); break;
                    default: z[j] += 1; break;
                    }
                }
            }
        }
        rowsdone.fetch_add(1, std::memory_order_relaxed);
        return true;
    };
    // Every row of a pass, spread over threads; false when told to stop.
    const auto pass = [&](double work) {
        rowsdone = 0;
        if (!goon())
            return false;
        const int threads = o.threads > 0 ? o.threads : threadsfor(work);
        std::atomic<bool> stopped{false};
        parallelrows(M, threads, [&](int32_t i) {
            if (!stopped.load(std::memory_order_relaxed) && !row(i))
                stopped = true;
        });
        return !stopped;
    };
    if (o.kernel == Tkernel::gaussian) {
        for (k0 = 0; k0 < n; k0 = k1) {
            k1 = std::min(n, k0 + block);
            base = static_cast<double>(k0) / static_cast<double>(n);
            share = static_cast<double>(k1 - k0) / static_cast<double>(n);
            for (std::size_t k = k0; k < k1; ++k)
                for (std::size_t j = 0; j < nx.size(); ++j) {
                    const double dx = nx[j] - x[k];
                    fx[(k - k0) * nx.size() + j] = std::exp(-dx * dx / (2 * r2));
                }
            if (!pass(static_cast<double>(k1 - k0) * N * M)) {
                m.stopped = true;
                return m;
            }
        }
    } else if (!pass(static_cast<double>(N) * 20 * M)) {
        m.stopped = true;
        return m;
    }
    for (double &v : m.z)
        v /= norm;
    return m;
}

} // namespace kerneldensity
