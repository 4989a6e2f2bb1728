// The objects of the clustering window's drawings: leaf order and bars of the
// one-way dendrogram, collapsed groups, and the value table of the two-way
// display in both trees' leaf orders.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "multivariate/clustertree.h"
#include "multivariate/dendrogram.h"
#include "platform/dialogs.h"
#include "multivariate/clusterselection.h"

namespace {


struct Tdrawing {
    QImage bitmap{600, 400, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    Tclusterresult r;
    std::vector<int32_t> qpermut;
    double maxrlabelwidth = 0, matrixwidth = 0;

    Tdrawing(const Tmyarray &a, Tclusteroptions o, bool collapse = false) {
        Tdialogrecorder rec;
        r = clusterrun(a, o, nullptr);
        EXPECT_FALSE(r.failed) << rec.lasttext();
        if (!r.root)
            return;
        if (o.twoway) {
            plotpagetwoway(*grc, *r.root, *r.root2, a.arr, a.numrows, a.numcolumns, maxrlabelwidth, matrixwidth);
            return;
        }
        Tdendrogramoptions d;
        d.leaflevel = r.leaflevel;
        d.collapse = collapse;
        plotpage(*grc, *r.root, a.numrows, d, qpermut);
    }
    std::vector<const grobject *> of(otype k) const {
        std::vector<const grobject *> out;
        for (const grobject &o : grc->grobjects)
            if (o.otyp == k)
                out.push_back(&o);
        return out;
    }
};

TEST(Dendrogram, ThreeRowsReadCBAOverTheirBars) {
    // A and B most alike: B initiates and goes left, then C takes the root's
    // left side.
    const Tdrawing d(clusterselection({{0, 0}, {0, 1}, {5, 5}}, {}, {"A", "B", "C"}), Tclusteroptions{});
    const auto labels = d.of(otype::Toplabel);
    ASSERT_EQ(labels.size(), 3u);
    const char *order[] = {"C", "B", "A"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(labels[k]->text, order[k]);
        EXPECT_EQ(labels[k]->tag, 10);
        EXPECT_EQ(labels[k]->x1, static_cast<double>(k + 1)); // position k+1 of M
    }
    EXPECT_EQ(labels[0]->Color, 0xFF000003u); // row C's colour
    EXPECT_EQ(d.qpermut, (std::vector<int32_t>{0, 3, 2, 1}));
    // Two bars: the root from C (1) to the middle of B-A (2.5), then B-A.
    std::vector<std::pair<double, double>> bars;
    for (const grobject *o : d.of(otype::Line)) {
        EXPECT_EQ(o->tag, 1);
        EXPECT_EQ(o->Color, treelinecolor);
        if (o->y1 == o->y2)
            bars.emplace_back(o->x1, o->x2);
    }
    EXPECT_EQ(bars, (std::vector<std::pair<double, double>>{{1, 2.5}, {2, 3}}));
}

TEST(Dendrogram, TwoLeavesGiveOneBarAndRangeZeroToThree) {
    const Tdrawing d(clusterselection({{0, 0}, {3, 4}}), Tclusteroptions{});
    const auto lines = d.of(otype::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->x1, 1);
    EXPECT_EQ(lines[0]->x2, 2);
    EXPECT_DOUBLE_EQ(lines[0]->y1, -5); // Euclidean: the negated distance
    EXPECT_EQ(lines[1]->y2, 0);         // down to the leaf level
    EXPECT_EQ(d.grc->xscalestart, 0);
    EXPECT_EQ(d.grc->xscaleend, 3);
    EXPECT_EQ(d.grc->yscaleend, 0);
}

TEST(Dendrogram, CollapsedGroupsAreOneTriangleEach) {
    const Tmyarray a = clusterselection({{0}, {1}, {2}, {10}, {11}, {13}}, {1, 1, 1, 2, 2, 2});
    Tclusteroptions o;
    o.constraint = Tclusterconstraint::groups;
    const Tdrawing d(a, o, true);
    const auto polygons = d.of(otype::Polygon);
    ASSERT_EQ(polygons.size(), 2u);
    for (const grobject *p : polygons) {
        ASSERT_EQ(p->pointlistx.size(), 3u);
        EXPECT_EQ(p->pointlisty[1], 0); // down to the leaf level
        EXPECT_EQ(p->pointlistx[2] - p->pointlistx[1], 2); // across the group's three leaves
        EXPECT_EQ(p->tag, 0);
        EXPECT_EQ(p->fillColor, 0u);
    }
    // Only the root's bar is drawn as lines.
    EXPECT_EQ(d.of(otype::Line).size(), 3u);
    // Without collapsing (the window passes false under "None"): all bars.
    const Tdrawing plain(a, o, false);
    EXPECT_TRUE(plain.of(otype::Polygon).empty());
    EXPECT_EQ(plain.of(otype::Line).size(), 15u);
}

TEST(Dendrogram, TwoWayTableFollowsBothLeafOrders) {
    const double m = MISSING;
    const Tmyarray a = clusterselection({{1, 20, 3}, {1.5, 22, 2.5}, {8, 2, 9}, {7.25, 3, m}, {0.001234567, 21, 4}});
    Tclusteroptions o;
    o.twoway = true;
    o.index = 3; // Manhattan: missing values are skipped
    const Tdrawing d(a, o);
    std::vector<const Tnode *> rows, columns;
    leavesinorder(*d.r.root, rows);
    leavesinorder(*d.r.root2, columns);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_EQ(columns.size(), 3u);
    int values = 0;
    for (const grobject *t : d.of(otype::Txt)) {
        if (t->y1 < 5 + 10.5 + 1 - 1e-9 || t->x1 > 5 + 0.5)
            continue; // the column names at x = M + 1
        const int i = static_cast<int>(t->x1 + 0.2 + 0.5), j = static_cast<int>(t->y1 - 5 - 10.5 + 0.5);
        ASSERT_GE(i, 1);
        ASSERT_GE(j, 1);
        EXPECT_EQ(t->text, twowayvalue(a.arr[rows[static_cast<std::size_t>(i - 1)]->indx]
                                             [columns[static_cast<std::size_t>(j - 1)]->indx]));
        ++values;
    }
    EXPECT_EQ(values, 15);
    EXPECT_EQ(twowayvalue(m), "?");
    EXPECT_EQ(twowayvalue(0.001234567), "0.001235");
    EXPECT_EQ(twowayvalue(7.25), "7.25");
    EXPECT_GT(d.matrixwidth, 0);
    // The first column leaf's name is the lowest.
    const grobject *lowest = nullptr;
    for (const grobject *t : d.of(otype::Txt))
        if (t->x1 == 6 && (!lowest || t->y1 < lowest->y1))
            lowest = t;
    ASSERT_TRUE(lowest);
    EXPECT_EQ(lowest->text, columns[0]->name);
    // Row names as turned texts above the row tree, whose leaves end at M.
    EXPECT_EQ(d.of(otype::TxtRot).size(), 5u);
    EXPECT_EQ(d.r.root->level, 0);
}

TEST(Dendrogram, FlatTwoWayTreeKeepsFactorOne) {
    Tclusteroptions o;
    o.twoway = true;
    // Every pair of rows and of columns at distance 0.
    const Tdrawing d(clusterselection({{1, 1}, {1, 1}, {1, 1}}), o);
    EXPECT_EQ(d.r.root->level, 0);
    EXPECT_EQ(d.r.root2->level, 0);
}

} // namespace
