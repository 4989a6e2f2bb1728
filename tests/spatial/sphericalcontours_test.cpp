// The stereonet's own contour tracer against the general contour builder of
// the graph engine: on a grid without saddles and without a value at a
// level, both find the same crossings between neighbouring nodes (the two
// differ only in their saddle rule and in where lines end, so the tracer of
// the net stays its own).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "graph/contours.h"
#include "spatial/spherical.h"

using namespace spherical;

namespace {

TEST(SphericalContours, SaddleFreeGridsCrossWhereTheGeneralBuilderDoes) {
    // A single smooth bump has no saddle and no value at a level: every
    // crossing point of our segments is one the general tracer records
    // between the same two nodes, and the other way round.
    const int n = 9;
    Tkambgrid g;
    g.ngrid = n;
    Tcontourdata d{n, n, std::vector<double>(n * n)};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double v = 10 * std::exp(-((i - 3.7) * (i - 3.7) + (j - 4.2) * (j - 4.2)) / 6.0) + 0.01 * i;
            g.values.push_back(v);
            d.values[static_cast<std::size_t>(i) * n + j] = v;
        }
    auto key = [](double x, double y) { return std::make_pair(std::lround(x * 1e9), std::lround(y * 1e9)); };
    for (double level : {2.5, 5.0, 7.5}) {
        SCOPED_TRACE(level);
        std::set<std::pair<long, long>> ours, theirs;
        for (const Tsegment &s : ContourGrid(g, 0, 0, n - 1, n - 1, level)) {
            ours.insert(key(s.x1, s.y1));
            ours.insert(key(s.x2, s.y2));
        }
        std::unique_ptr<TContour> contour;
        Tcontourtracer().trace(level, d, contour);
        for (int r = 1; r <= contour->NumOf(); ++r) {
            const TContourRing &ring = contour->Get(r);
            for (int k = 1; k <= ring.NumOf(); ++k) {
                const TMoveRecord &m = ring.Get(k);
                if (m.Location == TMoveLocation::tmlInner)
                    theirs.insert(key(m.CorrectX(level), m.CorrectY(level)));
            }
        }
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, theirs);
    }
}

} // namespace
