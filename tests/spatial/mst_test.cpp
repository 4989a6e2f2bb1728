// The minimal spanning tree's edge lengths of a pattern whose coordinates
// are huge or tiny: the same tree, its lengths times the same power of two,
// the same class counts and Monte Carlo figures. Reference values from R:
// vegan::spantree(dist(xy))$dist and the cut of the stub patterns' edges
// (tests/spatial/gen_pointpattern_reference.R, run once, pasted).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "patternfixture.h"
#include "platform/dialogs.h"
#include "spatial/pointpattern.h"
#include "spatial/pointselection.h"

using namespace pointpattern;

namespace {

using patternfixture::stubhooks;
using patternfixture::X;
using patternfixture::Y;

std::vector<double> times2(const std::vector<double> &v, int k) {
    std::vector<double> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = std::ldexp(v[i], k);
    return out;
}

} // namespace

// Squared distances of coordinates near 2^600 overflow and those near 2^-600
// underflow; either way every candidate edge ties and the tree is wrong.
TEST(SpanningTreeScale, HugeAndTinyCoordinatesGiveTheSameTree) {
    // mean(vegan::spantree(dist(cbind(X, Y)))$dist) = 1.1532332918253221
    const double vegan = 1.1532332918253221;
    // Per class of the 999 stub patterns (R: cut of their spantree edges):
    const std::vector<double> flo{0, 6, 0, 1}, fhi{0, 8, 0, 3};
    const std::vector<double> fmean{0, 7.1051051051051051, 0, 2.2572572572572573};
    for (int k : {600, -600, 0}) {
        SCOPED_TRACE(k);
        const std::vector<double> x = times2(X, k), y = times2(Y, k);
        const Trectangle w = analysisrectangle(x, y);
        std::vector<double> m;
        const double mean = spantreelengths(x, y, spantreeclasses(w, 4), m);
        EXPECT_NEAR(std::ldexp(mean, -k), vegan, 1e-13);
        const Tlengthresult r = lengthrun(x, y, w, 4, true, stubhooks(), 1);
        EXPECT_EQ(r.flo, flo);
        EXPECT_EQ(r.fhi, fhi);
        ASSERT_EQ(r.fmean.size(), fmean.size());
        for (std::size_t c = 0; c < fmean.size(); ++c)
            EXPECT_NEAR(r.fmean[c], fmean[c], 1e-13) << c;
        EXPECT_NEAR(std::ldexp(r.simulatedmean, -k), 0.67335254288823754, 1e-13);
        EXPECT_DOUBLE_EQ(r.p, 0.001);
    }
}

// The window's selection: the rectangle of coordinates near 2^-600 has an
// area below the smallest double, yet it is no "Zero area"; points on a line
// still are, at every scale.
TEST(SpanningTreeScale, TinyCoordinatesSpanAnArea) {
    for (int k : {-600, 600, 0})
        for (bool line : {false, true}) {
            SCOPED_TRACE(std::to_string(k) + (line ? " line" : ""));
            Tcolumns c;
            for (const std::vector<double> *v : {&X, &Y}) {
                auto col = std::make_unique<Tcolumn>();
                col->nall = col->n = static_cast<int>(v->size());
                col->vec = TarrayE(col->nall + 1);
                for (int i = 1; i <= col->nall; ++i)
                    col->vec[i] = std::ldexp(line && v == &Y ? 1.0 : (*v)[static_cast<std::size_t>(i - 1)], k);
                c.columnlist.push_back(std::move(col));
            }
            c.numcolumns = 2;
            Tdialogrecorder rec;
            std::vector<double> x, y;
            Trectangle w;
            EXPECT_EQ(takepattern(c, x, y, w), !line);
            if (line) {
                ASSERT_EQ(rec.shown().size(), 1u);
                EXPECT_EQ(rec.shown()[0].text, "Zero area");
            } else {
                EXPECT_TRUE(rec.shown().empty());
            }
        }
}
