#include "spatial/kerneldensity.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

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

    // Gaussian: the x factors of every point at every column.
    std::vector<double> fx;
    // Bounded kernels: the points in order of y.
    std::vector<std::size_t> order;
    std::vector<double> sortedy;
    if (o.kernel == Tkernel::gaussian) {
        fx.resize(n * static_cast<std::size_t>(N));
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < nx.size(); ++j) {
                const double dx = nx[j] - x[k];
                fx[k * nx.size() + j] = std::exp(-dx * dx / (2 * r2));
            }
    } else {
        order.resize(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&y](std::size_t a, std::size_t b) { return y[a] < y[b]; });
        sortedy.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            sortedy[k] = y[order[k]];
    }
    const double dxnode = (o.maxx - o.minx) / (N - 1);

    auto row = [&](int i) {
        double *z = m.z.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N);
        const double yi = ny[static_cast<std::size_t>(i - 1)];
        if (o.kernel == Tkernel::gaussian) {
            for (std::size_t k = 0; k < n; ++k) {
                const double dy = yi - y[k];
                const double fy = std::exp(-dy * dy / (2 * r2));
                const double *f = fx.data() + k * static_cast<std::size_t>(N);
                for (int j = 0; j < N; ++j)
                    z[j] += fy * f[j];
            }
        } else {
            const auto from = std::lower_bound(sortedy.begin(), sortedy.end(), yi - r) - sortedy.begin();
            const auto to = std::upper_bound(sortedy.begin(), sortedy.end(), yi + r) - sortedy.begin();
            for (auto s = from; s < to; ++s) {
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
        for (int j = 0; j < N; ++j)
            z[j] /= norm;
    };
    const double work = o.kernel == Tkernel::gaussian ? static_cast<double>(n) * N : static_cast<double>(N) * 20;
    for (int first = 1; first <= M; first += 20) {
        if (!hooks.goon(static_cast<int>(100.0 * (first - 1) / M))) {
            m.stopped = true;
            return m;
        }
        const int count = std::min(20, M - first + 1);
        const int threads = o.threads > 0 ? o.threads : threadsfor(work * count);
        parallelrows(count, threads, [&](int32_t b) { row(first + b - 1); });
    }
    return m;
}

} // namespace kerneldensity
