/*
 * Turns a table of heights or of (x, y, z) points into a coloured triangle mesh, and makes the
 * ticks, labels and colour key for the heights. Both mesh builders find the ranges of the present
 * values first, then place every present point in a grid, and leave the joining to one shared
 * routine. The axes repeat the placement formulas of the height mesh, so the two must be changed
 * together. Tables are indexed from 1, while the grid of points is a flat array from 0, stored row
 * by row.
 */
#include "plots/surface3d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphscale.h"
#include "numlib/runhooks.h"
#include "platform/numformat.h"
#include "plots/plot3d.h"

namespace {

// A grid of R x T points, each present or not, with its scene position and
// its relative height.
struct Tgridpoint {
    // The place and relative height count only when this is set; an absent point keeps its
    // defaults and no triangle uses it.
    bool present = false;
    Tvec3 at;
    double t = 0.5;
};

// Quadrilaterals do not share vertices: a full grid of 2 x 3 points gives 2 of them, with 8
// vertices and 12 indices. After a stop the mesh holds just the rows joined so far. Without a
// pacer the work runs to the end.
Tmesh3d gridmesh(const std::vector<Tgridpoint> &g, int R, int T, Tpacer *pacer) {
    Tmesh3d m;
    auto point = [&](int i, int j) -> const Tgridpoint & {
        // Row by row from 0: with T = 4, point (2, 3) is element 6.
        return g[std::size_t(i - 1) * std::size_t(T) + std::size_t(j - 1)];
    };
    // A quadrilateral is drawn only with all four corners.
    auto whole = [&](int i, int j) {
        return point(i, j).present && point(i + 1, j).present && point(i + 1, j + 1).present &&
               point(i, j + 1).present;
    };
    // Counted first, so the mesh's arrays are made once at their size: a
    // block of a million rows is millions of quadrilaterals.
    std::size_t quads = 0;
    // Both loops end one short because each quadrilateral reaches to the next row and column; a
    // single row or column gives none.
    for (int i = 1; i < R; ++i)
        for (int j = 1; j < T; ++j)
            quads += whole(i, j);
    m.vertices.reserve(4 * quads);
    m.texcoords.reserve(4 * quads);
    m.indices.reserve(6 * quads);
    for (int i = 1; i < R; ++i) {
        if (pacer && !pacer->goon([&] { return 100.0 * i / R; }))
            return m;
        for (int j = 1; j < T; ++j) {
            if (!whole(i, j))
                continue;
            const Tgridpoint *corners[4] = {&point(i, j), &point(i + 1, j), &point(i + 1, j + 1), &point(i, j + 1)};
            // Must be read before the corners are added, as it is the index of the first of them.
            // With v = 4 the triangles are 5, 6, 7 and 7, 4, 5.
            const auto v = static_cast<uint32_t>(m.vertices.size());
            for (const Tgridpoint *p : corners) {
                m.vertices.push_back(p->at);
                m.texcoords.push_back({0, p->t});
            }
            for (uint32_t k : {1u, 2u, 3u, 3u, 0u, 1u})
                m.indices.push_back(v + k);
        }
    }
    return m;
}

// Starts with lo above hi, which marks it as empty. A first value of 5 moves both ends to 5.
// Extent and middle are 0 while empty, so callers need no test of their own.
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

// The lowest and highest height of the block, missing cells left out.
Trange heightrange(const TarrayDD &h, int R, int C) {
    Trange z;
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= C; ++j)
            if (h[i][j] != MISSING)
                z.widen(h[i][j]);
    return z;
}

// The ticks of lo..hi with about n of them, and their step: whole numbers
// when whole (rows and columns); the one value when lo = hi.
std::vector<double> valueticks(double lo, double hi, int n, bool whole, double &step) {
    step = 1;
    // Comparisons with NaN are false, so a NaN bound ends here too, and a lo that is not finite
    // gives no tick.
    if (!(lo < hi))
        return std::isfinite(lo) ? std::vector<double>{lo} : std::vector<double>{};
    double start = 0, end = 0;
    int failed = 0, decimals = 0;
    bool exponential = false;
    niceticks(lo, hi, n, start, step, end, failed, decimals, exponential);
    // Without a usable positive step there are no ticks at all, as the loop below could not
    // advance.
    if (failed || !(step > 0))
        return {};
    if (whole && step != std::round(step)) {
        // Rows and columns are whole: the next step of 1, 2 or 5 times a
        // power of ten (7.5 becomes 10).
        double nice = 1;
        // Climbs 1, 2, 5, 10, 20 and so on, and stays at the first value not below step: 2.5
        // becomes 5, and 0.5 becomes 1.
        for (double decade = 1; nice < step; decade *= 10)
            for (const double m : {1.0, 2.0, 5.0})
                if (nice < step)
                    nice = m * decade;
        step = nice;
        // The old start belongs to the old step. With lo = 1 and a step of 5 the ticks now begin
        // at 5.
        start = std::ceil(lo / step) * step;
    }
    std::vector<double> out;
    // Each tick is computed from start, so rounding errors do not add up. The tolerance of 1e-9
    // steps keeps a tick that rounding has pushed just past lo or hi, and the count of 1000 bounds
    // the loop.
    for (int k = 0; k < 1000; ++k) {
        const double t = snaptick(start + k * step, step);
        if (t > hi + 1e-9 * step)
            break;
        if (t >= lo - 1e-9 * step)
            out.push_back(t);
    }
    return out;
}

} // namespace

uint32_t color_map(double val) {
    if (val < 0 || val > 1)
        return 0xFFFFFFFFu;
    auto argb = [](int r, int g, int b) {
        return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    };
    // A third of 767.7 is 255.9, so truncation ends at 255 and a channel cannot spill into its
    // neighbour. In the second third, 0.5 gives red 127, green 255, blue 127.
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

Tsurfacemesh surfacemesh(const TarrayDD &h, int R, int C, Tpacer *pacer) {
    const Trange z = heightrange(h, R, C);
    // One step for both directions keeps the cells square, and the longer side fills 40. A block
    // of 100 x 50 has step 0.4: rows run from -19.8 to 19.8 and columns from -9.8 to 9.8. R and C
    // must be at least 1.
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
    s.mesh = gridmesh(g, R, C, pacer);
    s.scale = C < R ? Tvec3{40, 19, 40.0 * C / R} : Tvec3{40.0 * R / C, 19, 40};
    return s;
}

Tsurfacemesh parametricmesh(const TarrayDD &a, int R, int C, Tpacer *pacer) {
    // Columns left over after the last whole triple are ignored: 7 columns give 2 points per row.
    const int T = C / 3;
    Trange x, y, z;
    auto present = [&](int i, int j) {
        return a[i][3 * j - 2] != MISSING && a[i][3 * j - 1] != MISSING && a[i][3 * j] != MISSING;
    };
    // The ranges need a pass of their own, since each point is placed about their middles. A point
    // lacking one coordinate widens none of the three ranges.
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
    s.mesh = gridmesh(g, R, T, pacer);
    // Dividing by the largest extent makes the longest side 1. Extents of 4 in x, 2 in y and 1 in
    // z give (1, 0.25, 0.5), in the scene's order x, z, y.
    const double m = std::max({x.extent(), z.extent(), y.extent()});
    // All points equal: a unit scale.
    s.scale = m > 0 ? Tvec3{x.extent() / m, z.extent() / m, y.extent() / m} : Tvec3{1, 1, 1};
    return s;
}

void addsurfaceaxes(Tscene3d &scene, const Tobject3d &mesh, const TarrayDD &h, int R, int C) {
    // Taken before anything is added: mesh may be an element of scene.objects, and adding objects
    // can move them and leave the reference invalid. The mesh and its size must therefore be set
    // before this call.
    const Tmat4 fit = modelmatrix(scene, mesh);
    const double step = std::min(40.0 / R, 40.0 / C);
    const Trange z = heightrange(h, R, C);
    // Where the mesh puts row i, column j and height v, as surfacemesh
    // builds its vertices.
    auto rowx = [&](double i) { return transformpoint(fit, {step * (i - R / 2.0 - 0.5), 0, 0}).x; };
    auto columnz = [&](double j) { return transformpoint(fit, {0, 0, step * (j - C / 2.0 - 0.5)}).z; };
    auto heighty = [&](double v) {
        return transformpoint(fit, {0, z.extent() > 0 ? z.relative(v) * -20 + 10 : 0, 0}).y;
    };
    Tmaterial3d black;
    black.kind = Tmaterialkind::lit;
    black.colour = black.ambient = 0xFF000000u;
    const int marks = scene.addmaterial(black);
    const int texts = scene.addcolourmaterial(0xFF000000u);
    const double floor = 10, edge = 20, length = 0.8, width = 0.15;
    auto facing = [&](const std::string &text, const Tvec3 &at, const Tvec3 &away, int series) -> Tobject3d & {
        return scene.addfacing(text, at, away, series, texts, surfaceaxistag);
    };
    struct Taxis {
        std::vector<double> ticks;
        double step = 1;
    } axes[3];
    // Short sides ask for fewer ticks: 3 rows ask for about 3, while 100 ask for about 8.
    axes[0].ticks = valueticks(1, R, std::min(R, 8), true, axes[0].step);
    axes[1].ticks = valueticks(1, C, std::min(C, 8), true, axes[1].step);
    axes[2].ticks = valueticks(z.lo, z.hi, 6, false, axes[2].step);
    // From the edge to the label, and also the length of a tick. The diagonal's factor 0.7071 on
    // both x and z keeps it 0.8 long like the others.
    const Tvec3 outward[3] = {{0, 0, length}, {length, 0, 0}, {length * 0.7071, 0, -length * 0.7071}};
    for (int axis = 0; axis < 3; ++axis) {
        auto tickat = [&](double t) -> Tvec3 {
            if (axis == 0)
                return {rowx(t), floor, edge};
            if (axis == 1)
                return {edge, floor, columnz(t)};
            return {edge, heighty(t), -edge};
        };
        for (const double t : axes[axis].ticks) {
            const Tvec3 at = tickat(t);
            // A cylinder is placed by its centre, so half the way out makes it start on the edge:
            // a row's tick is centred at z = 20.4 and runs from 20 to 20.8.
            Tobject3d &mark = scene.add(Tshape3d::cylinder, surfaceaxistag,
                                        {at.x + outward[axis].x / 2, at.y, at.z + outward[axis].z / 2},
                                        {width, length, width}, marks);
            // Upright cylinders turned into the way out: along z, along x,
            // and along the diagonal out of the corner.
            mark.rotation = axis == 0 ? Tvec3{90, 0, 0} : axis == 1 ? Tvec3{0, 0, 90} : Tvec3{90, -45, 0};
        }
        // A label is made for each value of each spacing, so one value can have several; level,
        // counted from 0, tells which spacing a label belongs to.
        const std::vector<std::vector<double>> spacings = labelspacings(axes[axis].ticks, axes[axis].step);
        for (std::size_t level = 0; level < spacings.size(); ++level)
            for (const double t : spacings[level]) {
                const Tvec3 at = tickat(t);
                facing(floattostrg(t, 5), {at.x + outward[axis].x, at.y, at.z + outward[axis].z}, outward[axis],
                       axis + 1)
                    .level = static_cast<int>(level);
            }
    }
    // The titles stand halfway along their edges. Their series numbers 1, 2 and 3 must match the
    // axis + 1 given to the labels above.
    facing("Row", {0, floor, edge + length}, outward[0], 1).title = true;
    facing("Column", {edge + length, floor, 0}, outward[1], 2).title = true;
    facing("Height", {edge + length * 0.7071, 0, -edge - length * 0.7071}, outward[2], 3).title = true;
}

// Scales the places as they are now, so calls build on each other: going from 2 to 3 takes a
// factor of 1.5. Only positions change; ticks and labels keep their size.
void stretchsurfaceaxes(Tscene3d &scene, double factor) {
    for (Tobject3d &o : scene.objects)
        if (o.tag == surfaceaxistag)
            o.position.y *= factor;
    scene.objectschanged();
}

void setheightkey(Tscene3d &scene, const TarrayDD &h, int R, int C, int material) {
    const Trange z = heightrange(h, R, C);
    Tcolourkey3d key;
    key.visible = true;
    key.material = material;
    double step = 1;
    // Each entry pairs a place from 0 to 1 with its text: for heights from 0 to 10, a tick at 4
    // stands at 0.4.
    for (const double t : valueticks(z.lo, z.hi, 6, false, step))
        key.values.emplace_back(z.relative(t), floattostrg(t, 5));
    scene.key = std::move(key);
}
