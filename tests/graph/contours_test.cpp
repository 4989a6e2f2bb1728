// Contour lines: hand cases whose lines follow from the interpolation rule,
// and smooth matrices against skimage.measure.find_contours
// (contours_reference.inc, made by gen_contours_reference.py with
// scikit-image 0.19; see the script for how its vertices are mapped).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "graph/contours.h"
#include "graphtestutil.h"

namespace {

struct Tcontourreference {
    int n, k;
    double x1, y1, x2, y2;
    int nlevels;
    std::vector<double> values; // row by row
    std::vector<std::pair<double, double>> points;
    int rings;
};

#include "contours_reference.inc"

using Tline = std::vector<std::pair<double, double>>;

TarrayDD matrix(std::initializer_list<std::initializer_list<double>> rows) {
    TarrayDD m(static_cast<int>(rows.size()) + 1, static_cast<int>(rows.begin()->size()) + 1);
    int i = 1;
    for (const auto &row : rows) {
        int j = 1;
        for (double v : row)
            m[i][j++] = v;
        ++i;
    }
    return m;
}

std::vector<Tline> lines(const grcontext &grc) {
    std::vector<Tline> r;
    for (const grobject &o : grc.grobjects) {
        EXPECT_EQ(o.otyp, otype::Polyline);
        EXPECT_EQ(o.tag, 2);
        EXPECT_EQ(o.style, TStrokeDash::Solid);
        Tline l;
        for (std::size_t i = 0; i < o.pointlistx.size(); ++i)
            l.emplace_back(o.pointlistx[i], o.pointlisty[i]);
        r.push_back(l);
    }
    return r;
}

std::string show(const std::vector<Tline> &ls) {
    std::string s;
    for (const Tline &l : ls) {
        s += "[";
        for (const auto &[x, y] : l)
            s += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        s += " ]";
    }
    return s;
}

constexpr TAlphaColor olive = 0xFF808000u;

struct Tcontourcase {
    const char *what;
    TarrayDD m;
    double x1, y1, x2, y2;
    int nlevels;
    double minlevel, maxlevel;
    std::vector<Tline> expected;
};

void PrintTo(const Tcontourcase &c, std::ostream *os) { *os << c.what; }

class Contourcases : public ::testing::TestWithParam<Tcontourcase> {};

TEST_P(Contourcases, LinesAsTheInterpolationPlacesThem) {
    const Tcontourcase &c = GetParam();
    Tgraphfixture f(520, 340);
    addcontours(*f.grc, c.m, c.x1, c.y1, c.x2, c.y2, false, TarrayE(), TarrayE(), c.nlevels, c.minlevel, c.maxlevel,
                olive);
    const std::vector<Tline> got = lines(*f.grc);
    ASSERT_EQ(got.size(), c.expected.size()) << show(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), c.expected[i].size()) << show(got);
        for (std::size_t j = 0; j < got[i].size(); ++j) {
            EXPECT_NEAR(got[i][j].first, c.expected[i][j].first, 1e-12) << show(got);
            EXPECT_NEAR(got[i][j].second, c.expected[i][j].second, 1e-12) << show(got);
        }
    }
    for (const grobject &o : f.grc->grobjects)
        EXPECT_EQ(o.Color, olive);
}

// Columns 0..11 in two rows: the level l equals the value of column l, whose
// crossings all sit on its centre.
TarrayDD ramp() {
    TarrayDD m(3, 13);
    for (int j = 1; j <= 12; ++j)
        m[1][j] = m[2][j] = j - 1;
    return m;
}

std::vector<Tline> rampexpected() {
    std::vector<Tline> r;
    for (int l = 1; l <= 10; ++l)
        r.push_back({{l + 0.5, 0.5}, {l + 0.5, 1.5}});
    return r;
}

const double M = MISSING;

INSTANTIATE_TEST_SUITE_P(
    Hand, Contourcases,
    ::testing::Values(
        // Border crossings are dropped, so the piece does not close.
        Tcontourcase{"open line", matrix({{0, 0}, {0, 1}}), 0, -2, 2, 0, 1, 0, 1, {{{1.0, -1.5}, {1.5, -1.0}}}},
        Tcontourcase{"diamond",
                     matrix({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}),
                     0, -5, 5, 0, 1, 0, 1,
                     {{{2.5, -3.0}, {2.0, -2.5}, {2.5, -2.0}, {3.0, -2.5}, {2.5, -3.0}}}},
        // The boundary along the matrix edge lies in the border.
        Tcontourcase{"hole", matrix({{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}), 0, -3, 3, 0, 1, 0, 1,
                     {{{1.5, -1.0}, {1.0, -1.5}, {1.5, -2.0}, {2.0, -1.5}, {1.5, -1.0}}}},
        Tcontourcase{"levels 1..10 of 0..11", ramp(), 0, 0, 12, 2, 10, MISSING, 0, rampexpected()},
        // Level 0 equals the neighbours of the peak: each of their crossings
        // lies on its centre, and repeated points appear once.
        Tcontourcase{"cell equal to the level", matrix({{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}), 0, -3, 3, 0, 1, -1, 1,
                     {{{1.5, -2.5}, {0.5, -1.5}, {1.5, -0.5}, {2.5, -1.5}, {1.5, -2.5}}}},
        // The automatic range comes from the known values (0 to 1), and no
        // line leaves a missing cell.
        Tcontourcase{"missing column", matrix({{0, 0, M}, {0, 1, M}}), 0, -2, 3, 0, 1, MISSING, 0,
                     {{{1.0, -1.5}, {1.5, -1.0}}}},
        // A missing cell is never above a level: no ring round it.
        Tcontourcase{"missing among high values", matrix({{6, 6, 6}, {6, M, 6}, {6, 6, 6}}), 0, 0, 3, 3, 1, 0, 10,
                     {}},
        Tcontourcase{"missing amid the peak", matrix({{0, 0, 0}, {0, M, 0}, {0, 0, 0}}), 0, 0, 3, 3, 3, -1, 1, {}},
        Tcontourcase{"not a number", matrix({{0, 0, 0}, {0, NAN, 0}, {0, -INFINITY, 0}}), 0, 0, 3, 3, 3, -1, 1, {}},
        Tcontourcase{"all equal, automatic range", matrix({{2, 2}, {2, 2}}), 0, 0, 1, 1, 4, MISSING, 0, {}},
        Tcontourcase{"one row", matrix({{0, 1, 0}}), 0, 0, 1, 1, 4, MISSING, 0, {}},
        Tcontourcase{"one column", matrix({{0}, {1}, {0}}), 0, 0, 1, 1, 4, MISSING, 0, {}},
        Tcontourcase{"no known value", matrix({{M, M}, {M, M}}), 0, 0, 1, 1, 4, MISSING, 0, {}}),
    [](const ::testing::TestParamInfo<Tcontourcase> &info) {
        std::string s;
        for (const char *p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                s += *p;
        return s;
    });

TarrayDD frommatrix(const Tcontourreference &r) {
    TarrayDD m(r.n + 1, r.k + 1);
    for (int i = 1; i <= r.n; ++i)
        for (int j = 1; j <= r.k; ++j)
            m[i][j] = r.values[static_cast<std::size_t>((i - 1) * r.k + j - 1)];
    return m;
}

bool hasnear(const std::vector<std::pair<double, double>> &set, std::pair<double, double> p) {
    for (const auto &q : set)
        if (std::fabs(q.first - p.first) <= 1e-12 && std::fabs(q.second - p.second) <= 1e-12)
            return true;
    return false;
}

TEST(Addcontours, VerticesAgreeWithSkimage) {
    for (const Tcontourreference *r : {&bump, &tilted}) {
        Tgraphfixture f(520, 340);
        addcontours(*f.grc, frommatrix(*r), r->x1, r->y1, r->x2, r->y2, false, TarrayE(), TarrayE(), r->nlevels,
                    MISSING, 0, olive);
        std::vector<std::pair<double, double>> ours;
        int rings = 0;
        for (const Tline &l : lines(*f.grc)) {
            rings += l.front() == l.back();
            for (const auto &p : l)
                if (!hasnear(ours, p))
                    ours.push_back(p);
        }
        EXPECT_EQ(ours.size(), r->points.size());
        for (const auto &p : ours)
            EXPECT_TRUE(hasnear(r->points, p)) << p.first << ", " << p.second;
        for (const auto &p : r->points)
            EXPECT_TRUE(hasnear(ours, p)) << p.first << ", " << p.second;
        EXPECT_EQ(rings, r->rings);
    }
}

// Clipped to the left half of the rectangle, the lines keep exactly their
// points there, in pieces that end at the polygon's edge.
TEST(Addcontours, ClippedToAConvexPolygon) {
    const Tcontourreference &r = bump;
    const double mid = (r.x1 + r.x2) / 2;
    // Counter-clockwise, y upwards.
    const TarrayE hx = vec1({r.x1, mid, mid, r.x1}), hy = vec1({r.y1, r.y1, r.y2, r.y2});
    Tgraphfixture whole(520, 340), half(520, 340);
    addcontours(*whole.grc, frommatrix(r), r.x1, r.y1, r.x2, r.y2, false, TarrayE(), TarrayE(), r.nlevels, MISSING, 0,
                olive);
    addcontours(*half.grc, frommatrix(r), r.x1, r.y1, r.x2, r.y2, true, hx, hy, r.nlevels, MISSING, 0, olive);
    const std::vector<Tline> all = lines(*whole.grc), left = lines(*half.grc);
    std::vector<std::pair<double, double>> kept;
    for (const Tline &l : left)
        for (const auto &p : l) {
            EXPECT_LE(p.first, mid);
            kept.push_back(p);
        }
    for (const Tline &l : all)
        for (const auto &p : l)
            if (p.first <= mid) {
                EXPECT_TRUE(hasnear(kept, p)) << p.first << ", " << p.second;
            }
    // Every ring crosses the middle: its left part is one piece, or two when
    // the walk starts on the left, and no piece closes.
    EXPECT_GE(left.size(), all.size());
    EXPECT_LE(left.size(), 2 * all.size());
    for (const Tline &l : left)
        EXPECT_NE(l.front(), l.back());
}

TEST(Tracecontours, RingsOfTheLevelAppendedToTheContour) {
    Tcontourdata d{3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}};
    std::unique_ptr<TContour> contour;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    tracecontours(true, 0.5, d, contour); // the diagnostic flag writes nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->Height, 0.5);
    ASSERT_EQ(contour->NumOf(), 1);
    tracecontours(false, 0.25, d, contour);
    EXPECT_EQ(contour->NumOf(), 2);
    EXPECT_EQ(contour->Height, 0.25);

    // The ring starts below the peak, facing it, and lists the crossings in
    // walking order with the start not repeated.
    const TContourRing &peak = contour->Get(1);
    const TMoveRecord &s = peak.Get(1);
    EXPECT_EQ(s.Location, TMoveLocation::tmlInner);
    EXPECT_EQ(s.MoveDir, 1);
    EXPECT_EQ(s.MovePosX, 1);
    EXPECT_EQ(s.MovePosY, 0);
    EXPECT_EQ(s.DestPosX, 1);
    EXPECT_EQ(s.DestPosY, 1);
    EXPECT_EQ(s.MoveHeight, 0);
    EXPECT_EQ(s.DestHeight, 1);
    EXPECT_DOUBLE_EQ(s.CorrectY(0.5), 0.5);
    EXPECT_DOUBLE_EQ(s.CorrectX(0.5), 1);
    for (int i = 2; i <= peak.NumOf(); ++i) {
        const TMoveRecord &m = peak.Get(i);
        EXPECT_EQ(m.DestPosX, 1);
        EXPECT_EQ(m.DestPosY, 1);
        EXPECT_FALSE(m.MovePosX == s.MovePosX && m.MovePosY == s.MovePosY && m.MoveDir == s.MoveDir &&
                     m.FloatPosX == s.FloatPosX && m.FloatPosY == s.FloatPosY);
    }
    contour->Clear();
    EXPECT_EQ(contour->NumOf(), 0);
}

} // namespace
