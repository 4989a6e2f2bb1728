// Thin-plate-spline grids: the deformed nodes and expansion factors against
// scipy (tpsgrid_reference.inc, made by gen_tpsgrid_reference.py with scipy
// 1.10: RBFInterpolator(kernel="thin_plate_spline", degree=1) at the nodes,
// factors by central differences of that interpolant), the identity and a
// uniform scaling, and the systems that cannot be solved.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/tpsgrid.h"
#include "graphtestutil.h"
#include "platform/dialogs.h"
#include "support/near.h"

namespace {

#include "tpsgrid_reference.inc"

TarrayE from(const std::vector<double> &v) {
    TarrayE r(static_cast<int>(v.size()) + 1);
    std::copy(v.begin(), v.end(), r.begin() + 1);
    return r;
}

// The node (i, j) as the cells carry it: vertex 0 of cell (i, j), or the
// other vertices of the cells of the last row and column.
std::pair<double, double> node(const grcontext &grc, int mm, int i, int j) {
    const int ci = std::min(i, mm - 2), cj = std::min(j, mm - 2);
    const grobject &o = grc.grobjects[static_cast<std::size_t>(ci * (mm - 1) + cj)];
    const int v = i > ci ? (j > cj ? 2 : 1) : (j > cj ? 3 : 0);
    return {o.pointlistx[static_cast<std::size_t>(v)], o.pointlisty[static_cast<std::size_t>(v)]};
}

TEST(Addtpsgrid, NodesAndFactorsAgreeWithScipy) {
    Tgraphfixture f(520, 340);
    const TarrayE x1 = from(srcx), y1 = from(srcy), x2 = from(dstx), y2 = from(dsty);
    const int n = static_cast<int>(srcx.size());
    addtpsgrid(*f.grc, x1, y1, x2, y2, n, true, xmin, ymin, xmax, ymax, m);
    const auto &g = f.grc->grobjects;
    ASSERT_EQ(g.size(), static_cast<std::size_t>((m - 1) * (m - 1)));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const auto [x, y] = node(*f.grc, m, i, j);
            const std::size_t r = static_cast<std::size_t>(i * m + j);
            EXPECT_TRUE(near(x, nodex[r], 0, 1e-9)) << i << ", " << j;
            EXPECT_TRUE(near(y, nodey[r], 0, 1e-9)) << i << ", " << j;
        }
    for (int i = 0; i + 1 < m; ++i)
        for (int j = 0; j + 1 < m; ++j) {
            const grobject &o = g[static_cast<std::size_t>(i * (m - 1) + j)];
            EXPECT_TRUE(near(o.more().fillValue, factor[static_cast<std::size_t>(i * m + j)], 1e-7, 0)) << i << ", " << j;
            EXPECT_EQ(o.otyp, otype::Polygon);
            EXPECT_EQ(o.tag, 0);
            EXPECT_EQ(o.Color, 0xFF0000FFu);
            EXPECT_EQ(o.fillColor, 0xFF808080u);
            EXPECT_TRUE(o.colormapped);
            EXPECT_FALSE(o.force_nofill);
            EXPECT_FALSE(o.transparent);
            EXPECT_FALSE(o.nostroke);
            EXPECT_EQ(o.style, TStrokeDash::Solid);
        }
    // The colour bar spans every factor, also those of the last row and
    // column of nodes.
    EXPECT_TRUE(f.grc->colorscale);
    EXPECT_TRUE(near(f.grc->colorscalemin, *std::min_element(factor.begin(), factor.end()), 1e-7, 0));
    EXPECT_TRUE(near(f.grc->colorscalemax, *std::max_element(factor.begin(), factor.end()), 1e-7, 0));
}

struct Tmapcase {
    const char *what;
    double scale; // targets are the sources times scale
    int m;
};

TEST(Addtpsgrid, IdentityAndUniformScaling) {
    const Tmapcase cases[] = {{"identity", 1, 5}, {"doubled about the origin", 2, 4}, {"one cell", 2, 2}};
    const TarrayE x1 = from(srcx), y1 = from(srcy);
    const int n = static_cast<int>(srcx.size());
    for (const Tmapcase &c : cases) {
        SCOPED_TRACE(c.what);
        TarrayE x2 = x1, y2 = y1;
        for (int i = 1; i <= n; ++i) {
            x2[i] *= c.scale;
            y2[i] *= c.scale;
        }
        Tgraphfixture f(520, 340);
        addtpsgrid(*f.grc, x1, y1, x2, y2, n, true, 0, 1, 4, 3, c.m);
        ASSERT_EQ(f.grc->grobjects.size(), static_cast<std::size_t>((c.m - 1) * (c.m - 1)));
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.m; ++j) {
                const auto [x, y] = node(*f.grc, c.m, i, j);
                EXPECT_TRUE(near(x, c.scale * (0 + i * 4.0 / (c.m - 1)), 0, 1e-10));
                EXPECT_TRUE(near(y, c.scale * (1 + j * 2.0 / (c.m - 1)), 0, 1e-10));
            }
        const double e = c.scale * c.scale;
        for (const grobject &o : f.grc->grobjects)
            EXPECT_TRUE(near(o.more().fillValue, e, 1e-10, 0));
        EXPECT_TRUE(near(f.grc->colorscalemin, e, 1e-10, 0));
        EXPECT_TRUE(near(f.grc->colorscalemax, e, 1e-10, 0));
        // One factor everywhere is one colour: the rounding noise among the
        // factors must not be spread over the whole gradient.
        for (const grobject &o : f.grc->grobjects)
            EXPECT_EQ(valuetocolor(*f.grc, o.more().fillValue), valuetocolor(*f.grc, e));
    }
}

TEST(Addtpsgrid, WithoutExpansionOutlinesOnly) {
    Tgraphfixture f(520, 340);
    f.grc->colorscale = true;
    EXPECT_TRUE(addtpsgrid(*f.grc, from(srcx), from(srcy), from(dstx), from(dsty), static_cast<int>(srcx.size()),
                           false, xmin, ymin, xmax, ymax, 3));
    ASSERT_EQ(f.grc->grobjects.size(), 4u);
    EXPECT_FALSE(f.grc->colorscale);
    for (const grobject &o : f.grc->grobjects) {
        EXPECT_EQ(o.more().fillValue, 0);
        EXPECT_EQ(o.fillColor, 0u);
        EXPECT_TRUE(o.force_nofill);
    }
}

// A system the solver cannot solve adds nothing (and leaves the colour
// scale alone) and tells the caller, which says why there is no grid. Too
// few nodes add nothing, silently, and tell the caller likewise.
TEST(Addtpsgrid, UnsolvableSystemOrTooFewNodesAddNothing) {
    struct Case {
        const char *what;
        std::vector<double> x, y;
        int m;
        bool solve; // the system is reached (and fails)
    };
    const Case cases[] = {
        {"coincident landmarks", {0, 1, 1, 0, 1}, {0, 0, 1, 1, 0}, 4, true},
        {"collinear landmarks", {0, 0, 0, 0}, {0, 1, 2, 3.5}, 4, true},
        {"collinear on a slant", {0, 1, 2, 3}, {0, 2, 4, 6}, 4, true},
        {"no landmark", {}, {}, 4, true},
        {"one node per side", {0, 1, 1, 0}, {0, 0, 1, 1}, 1, false},
        {"no node", {0, 1, 1, 0}, {0, 0, 1, 1}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tgraphfixture f(520, 340);
        f.grc->colorscale = true;
        f.grc->colorscalemin = -7;
        Tdialogrecorder rec;
        const TarrayE x = from(c.x), y = from(c.y);
        TarrayE x2 = x;
        for (int i = 1; i < x2.length(); ++i)
            x2[i] += 0.1 * i;
        EXPECT_FALSE(addtpsgrid(*f.grc, x, y, x2, y, static_cast<int>(c.x.size()), true, 0, 0, 1, 1, c.m));
        EXPECT_TRUE(f.grc->grobjects.empty());
        EXPECT_TRUE(f.grc->colorscale);
        EXPECT_EQ(f.grc->colorscalemin, -7);
        if (!c.solve) {
            EXPECT_TRUE(rec.shown().empty());
        }
    }
}

} // namespace
