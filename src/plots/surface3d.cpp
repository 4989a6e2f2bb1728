#include "plots/surface3d.h"

#include <algorithm>
#include <cmath>

namespace {

// A grid of R x T points, each present or not, with its scene position and
// its relative height.
struct Tgridpoint {
    bool present = false;
    Tvec3 at;
    double t = 0.5;
};

Tmesh3d gridmesh(const std::vector<Tgridpoint> &g, int R, int T) {
    Tmesh3d m;
    auto point = [&](int i, int j) -> const Tgridpoint & { return g[std::size_t((i - 1) * T + (j - 1))]; };
    for (int i = 1; i < R; ++i)
        for (int j = 1; j < T; ++j) {
            const Tgridpoint *corners[4] = {&point(i, j), &point(i + 1, j), &point(i + 1, j + 1), &point(i, j + 1)};
            if (!std::all_of(corners, corners + 4, [](const Tgridpoint *p) { return p->present; }))
                continue;
            const auto v = static_cast<uint32_t>(m.vertices.size());
            for (const Tgridpoint *p : corners) {
                m.vertices.push_back(p->at);
                m.texcoords.push_back({0, p->t});
            }
            for (uint32_t k : {1u, 2u, 3u, 3u, 0u, 1u})
                m.indices.push_back(v + k);
        }
    return m;
}

struct Trange {
    double lo = 2147483647, hi = -2147483647;
    void widen(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
    double extent() const { return empty() ? 0 : hi - lo; }
    double middle() const { return empty() ? 0 : (lo + hi) / 2; }
    // The relative place of v; the middle when the range has no extent.
    double relative(double v) const { return extent() > 0 ? (v - lo) / (hi - lo) : 0.5; }
};

} // namespace

uint32_t color_map(double val) {
    if (val < 0 || val > 1)
        return 0xFFFFFFFFu;
    auto argb = [](int r, int g, int b) {
        return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    };
    if (val < 1.0 / 3)
        return argb(0, int(std::trunc(val * 767.7)), 255);
    if (val < 2.0 / 3)
        return argb(int(std::trunc((val - 1.0 / 3) * 767.7)), 255, int(std::trunc((2.0 / 3 - val) * 767.7)));
    return argb(255, int(std::trunc((1 - val) * 767.7)), 0);
}

Tmaterial3d colourscale() {
    Tmaterial3d m;
    m.kind = Tmaterialkind::texture;
    m.texwidth = 1;
    m.texheight = 360;
    for (int k = 0; k < 360; ++k)
        m.texels.push_back(color_map(k / 360.0));
    return m;
}

Tsurfacemesh surfacemesh(const TarrayDD &h, int R, int C) {
    Trange z;
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j)
            if (h[i][j] != MISSING)
                z.widen(h[i][j]);
    const double step = std::min(40.0 / R, 40.0 / C);
    std::vector<Tgridpoint> g(std::size_t(R) * std::size_t(C));
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j) {
            Tgridpoint &p = g[std::size_t((i - 1) * C + (j - 1))];
            p.present = h[i][j] != MISSING;
            if (!p.present)
                continue;
            p.t = z.relative(h[i][j]);
            // All heights equal: a flat surface at mid height.
            p.at = {step * (i - R / 2.0 - 0.5), z.extent() > 0 ? p.t * -20 + 10 : 0, step * (j - C / 2.0 - 0.5)};
        }
    Tsurfacemesh s;
    s.mesh = gridmesh(g, R, C);
    s.scale = C < R ? Tvec3{40, 19, 40.0 * C / R} : Tvec3{40.0 * R / C, 19, 40};
    return s;
}

Tsurfacemesh parametricmesh(const TarrayDD &a, int R, int C) {
    const int T = C / 3;
    Trange x, y, z;
    auto present = [&](int i, int j) {
        return a[i][3 * j - 2] != MISSING && a[i][3 * j - 1] != MISSING && a[i][3 * j] != MISSING;
    };
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= T; ++j)
            if (present(i, j)) {
                x.widen(a[i][3 * j - 2]);
                y.widen(a[i][3 * j - 1]);
                z.widen(a[i][3 * j]);
            }
    std::vector<Tgridpoint> g(std::size_t(R) * std::size_t(std::max(T, 0)));
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= T; ++j) {
            Tgridpoint &p = g[std::size_t((i - 1) * T + (j - 1))];
            p.present = present(i, j);
            if (!p.present)
                continue;
            const double px = a[i][3 * j - 2], py = a[i][3 * j - 1], pz = a[i][3 * j];
            p.at = {px - x.middle(), -(pz - z.middle()), py - y.middle()};
            p.t = z.relative(pz);
        }
    Tsurfacemesh s;
    s.mesh = gridmesh(g, R, T);
    const double m = std::max({x.extent(), z.extent(), y.extent()});
    // All points equal: a unit scale.
    s.scale = m > 0 ? Tvec3{x.extent() / m, z.extent() / m, y.extent() / m} : Tvec3{1, 1, 1};
    return s;
}
