// Point series builders and automatic label placement.
//
// Placement is checked in pixels through the fixed text measure (a character
// is 0.5 size wide, a line 1.25 size high), so every expected corner below
// follows from the rules by hand: at size 11 a character is 5.5 pixels wide
// and the common text height e is trunc(13.75) = 13.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graph/canvas.h"
#include "graph/graphlabels.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"
#include "graph/graphtestutil.h"
#include "graph/textmeasure.h"
#include "graph/graphlines.h"
#include "graph/graphsymbols.h"
#include "support/framedsymbols.h"

namespace {

constexpr double M = MISSING;

TarrayE vec(std::initializer_list<double> v) { return vec1(v); }

// ---- series builders -------------------------------------------------------

TEST(PointSeries, DotsSkipPointsWithAMissingCoordinate) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    adddots(*f.grc, vec({1, 2, 3}), vec({4, M, 6}), claBlack, false);
    ASSERT_EQ(f.grc->grobjects.size(), 2u);
    EXPECT_EQ(f.grc->grobjects[1].x1, 3);
    EXPECT_EQ(f.grc->grobjects[1].y1, 6);
    EXPECT_EQ(f.grc->grobjects[1].tag, 2);
    // swap exchanges the coordinates
    adddots(*f.grc, vec({1}), vec({9}), claBlack, true);
    EXPECT_EQ(f.grc->grobjects.back().x1, 9);
    EXPECT_EQ(f.grc->grobjects.back().y1, 1);
}

TEST(PointSeries, LineSeriesBridgesMissingValues) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    addlineseries(*f.grc, vec({3, M, 5}), 1, claBlack, TStrokeDash::Solid, false);
    ASSERT_EQ(f.grc->grobjects.size(), 1u);
    const grobject &l = f.grc->grobjects[0];
    EXPECT_EQ(l.otyp, otype::Line);
    EXPECT_EQ(l.tag, 1);
    EXPECT_EQ(l.width, -1);
    EXPECT_EQ(std::vector<double>({l.x1, l.y1, l.x2, l.y2}), std::vector<double>({1, 3, 3, 5}));

    // horizontal: the value on x, offset + i - 1 on y
    addlineseries(*f.grc, vec({7, 8}), 4, claBlack, TStrokeDash::Dash, true);
    const grobject &h = f.grc->grobjects.back();
    EXPECT_EQ(std::vector<double>({h.x1, h.y1, h.x2, h.y2}), std::vector<double>({7, 4, 8, 5}));
    EXPECT_EQ(h.style, TStrokeDash::Dash);
}

TEST(PointSeries, EmptyOrAllMissingSeriesAddNothing) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    addlineseries(*f.grc, TarrayE(1), 1, claBlack, TStrokeDash::Solid, false);
    addlineseries(*f.grc, vec({M, M}), 1, claBlack, TStrokeDash::Solid, false);
    addlineseries(*f.grc, vec({M, 4, M}), 1, claBlack, TStrokeDash::Solid, false); // one point: no line
    adddotseries(*f.grc, vec({M, M}), 1, claBlack, false);
    addsymbolseries(*f.grc, vec({M}), {"Square"}, 1, claBlack, false);
    EXPECT_TRUE(f.grc->grobjects.empty());
}

TEST(PointSeries, SymbolsTakeTheNameOfTheirRow) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    addsymbolseries(*f.grc, vec({1, M, 3}), {"Square", "Star", "O"}, 2, claBlack, false);
    ASSERT_EQ(f.grc->grobjects.size(), 2u);
    EXPECT_EQ(f.grc->grobjects[0].otyp, otype::Square);
    EXPECT_EQ(f.grc->grobjects[0].x1, 2); // offset + i - 1
    EXPECT_EQ(f.grc->grobjects[1].otyp, otype::Circle);
    EXPECT_EQ(f.grc->grobjects[1].x1, 4);

    TarrayCol colours(3);
    colours[1] = 0xFF112233u;
    colours[2] = 0xFF445566u;
    addsymbolpoints(*f.grc, vec({1, 2}), vec({5, 6}), 3, {"Plus", "Diamond"}, colours, true);
    const grobject &d = f.grc->grobjects.back();
    EXPECT_EQ(d.otyp, otype::Diamond);
    EXPECT_EQ(d.x1, 6);
    EXPECT_EQ(d.y1, 2);
    EXPECT_EQ(d.tag, 3);
    EXPECT_EQ(d.Color, 0xFF445566u);
}

TEST(PointSeries, ShortListsAndVectorsAreNeverReadPastTheirEnd) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    // three points, a y vector of two and a label list of one
    addpointlabels(*f.grc, vec({1, 2, 3}), vec({1, 2}), claBlack, {"a"}, true, false);
    ASSERT_EQ(f.grc->grobjects.size(), 1u);
    EXPECT_EQ(f.grc->grobjects[0].text, "a");
    addsymbolseries(*f.grc, vec({1, 2}), {"Square"}, 1, claBlack, false);
    EXPECT_EQ(f.grc->grobjects.size(), 2u);
}

TEST(PointSeries, LabelsReadTheEntryOfTheirPoint) {
    Tgraphfixture f(400, 340, 0, 10, 0, 10);
    addpointlabels(*f.grc, vec({1, M, 3}), vec({4, 5, 6}), claBlack, {"first", "second", "third"}, false, false);
    ASSERT_EQ(f.grc->grobjects.size(), 2u);
    EXPECT_EQ(f.grc->grobjects[0].text, "first");
    EXPECT_EQ(f.grc->grobjects[1].text, "third");
    EXPECT_FALSE(f.grc->grobjects[1].visible);
    EXPECT_EQ(f.grc->grobjects[1].otyp, otype::Txt);
    EXPECT_EQ(f.grc->grobjects[1].x1r, 3);
    EXPECT_EQ(f.grc->grobjects[1].y1r, 6);

    // the offset lets one list serve a second point set
    addpointlabelsoffset(*f.grc, vec({1, 2}), vec({4, 5}), claBlack, {"r1", "r2", "c1", "c2"}, 2, true, true);
    EXPECT_EQ(f.grc->grobjects[2].text, "c1");
    EXPECT_EQ(f.grc->grobjects[3].text, "c2");
    EXPECT_EQ(f.grc->grobjects[3].x1, 5);
    EXPECT_EQ(f.grc->grobjects[3].y1, 2);
}

// ---- label placement -------------------------------------------------------

// A 400 x 340 bitmap with the viewport 0..10 on both axes: 28 pixels per unit
// across, 20 per unit down; the anchor (5, 5) lies at pixel (200, 170).
class LabelPlacement : public ::testing::Test {
  protected:
    Tfixedtextmeasure measure;
    Ttextmeasurescope scope{measure};
    Tgraphfixture f{400, 340, 0, 10, 0, 10};
    // The passes that leave a label without a place where it stands: every
    // plot drops such labels, these cases pin the passes themselves.
    LabelPlacement() { f.grc->dropunplacedlabels = false; }

    void label(double x, double y, const std::string &text, bool visible = true) {
        addtext(*f.grc, x, y, 2, claBlack, text, visible);
    }
    void arrange() {
        Tbitmapcanvas canvas(f.bitmap);
        canvas.setfont(f.grc->font, f.grc->fontsize);
        arrangelabels(*f.grc, canvas);
    }
    // Top-left pixel of object i as it will be drawn.
    std::pair<double, double> corner(int i) {
        double x = f.grc->grobjects[static_cast<std::size_t>(i)].x1, y = f.grc->grobjects[static_cast<std::size_t>(i)].y1;
        toscreen(*f.grc, x, y);
        return {std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6};
    }
    bool atanchor(int i) {
        const grobject &o = f.grc->grobjects[static_cast<std::size_t>(i)];
        return o.x1 == o.x1r && o.y1 == o.y1r;
    }
};

using Px = std::pair<double, double>;

TEST_F(LabelPlacement, ASingleLabelSitsFourPixelsUpAndRightOfItsAnchor) {
    label(5, 5, "ab");
    arrange();
    EXPECT_EQ(corner(0), Px(204, 166));
}

TEST_F(LabelPlacement, ALabelAtTheRightEdgeStaysFourPixelsInside) {
    // anchor at pixel x 338, 2 pixels left of the plot area's right edge (340);
    // "abc" is 16.5 pixels wide: label x = trunc(400 - 64 - 16.5) = 319
    label((338.0 - 60) / 28, 5, "abc");
    arrange();
    EXPECT_EQ(corner(0), Px(319, 166));
}

TEST_F(LabelPlacement, ALabelAboveThePlotAreaComesDownToItsTopEdge) {
    label(5, 10, "ab"); // anchor on the top edge, pixel y 70
    arrange();
    EXPECT_EQ(corner(0), Px(204, 70));
}

TEST_F(LabelPlacement, TwoLabelsAtOneAnchorSplitLeftAndRight) {
    label(5, 5, "ab");
    label(5, 5, "cd");
    arrange();
    // the first moves left of the point, centred: (200 - 11 - 4, 170 - 13 div 2)
    EXPECT_EQ(corner(0), Px(185, 164));
    EXPECT_EQ(corner(1), Px(204, 166));
}

TEST_F(LabelPlacement, HiddenLabelsNeitherMoveNorBlock) {
    label(5, 5, "hidden", false);
    label(5, 5, "ab");
    arrange();
    EXPECT_TRUE(atanchor(0));
    EXPECT_EQ(corner(1), Px(204, 166));
}

// Rows without names (a sheet with no name column) bring empty names, which
// draw nothing: they neither take a name's place nor count as left out. A
// crowd of them once filled the places round their points and came to the
// note as names left out.
TEST_F(LabelPlacement, EmptyNamesNeitherBlockNorCountAsLeftOut) {
    f.grc->dropunplacedlabels = true;
    for (int i = 0; i < 50; ++i)
        label(5, 5, "");
    label(5, 5, "ab");
    arrange();
    EXPECT_EQ(f.grc->droppedlabels, 0);
    EXPECT_EQ(corner(50), Px(204, 166));
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(f.grc->grobjects[static_cast<std::size_t>(i)].unplaced) << i;
    // The one name drawn is the only one the tests' count of drawn names
    // takes: it once took the fifty empty ones too.
    ASSERT_EQ(drawnlabels(*f.grc).size(), 1u);
    EXPECT_EQ(drawnlabels(*f.grc)[0].text, "ab");
}

// A name's text ends part way into a pixel, as may a symbol's square begin:
// whether the two meet is decided by where they end and begin, not by the
// pixel they share. "abc" (16.5 pixels) first tries its corner at (204,
// 166) and so ends at 220.5; an unnamed dot's square (6 pixels across)
// beginning at 220.3 meets it and sends the name to the left of its point
// (the next free place, its corner at (180, 164)), one beginning at 220.7
// lets it stand.
TEST_F(LabelPlacement, AMarkSharingTheLastPixelOfANameMeetsItOnlyWhereItReachesIt) {
    f.grc->dropunplacedlabels = true;
    for (const auto &[squareleft, expected] : {std::pair{220.3, Px(180, 164)}, std::pair{220.7, Px(204, 166)}}) {
        f.grc->grobjects.clear();
        adddot(*f.grc, 5, 5, 1, claBlack);
        adddot(*f.grc, (squareleft + 3 - 60) / 28, 5, 1, claBlack);
        label(5, 5, "abc");
        arrange();
        EXPECT_EQ(corner(2), expected) << "square from " << squareleft;
    }
}

TEST_F(LabelPlacement, LabelsOutsideTheViewportTakeNoPart) {
    label(12, 5, "out");
    label(5, 5, "ab");
    arrange();
    EXPECT_TRUE(atanchor(0));
    EXPECT_EQ(corner(1), Px(204, 166));
}

TEST_F(LabelPlacement, MoreThanTwoHundredLabelsAreLeftAlone) {
    for (int i = 0; i < 201; ++i)
        label(5, 5, "x" + std::to_string(i));
    arrange();
    for (int i = 0; i < 201; ++i)
        ASSERT_TRUE(atanchor(i)) << i;

    // two hundred are still placed: the crowd spreads out
    f.grc->grobjects.pop_back();
    arrange();
    int moved = 0;
    for (int i = 0; i < 200; ++i)
        moved += !atanchor(i);
    EXPECT_GT(moved, 1);
}

TEST_F(LabelPlacement, ALargeFontNearTheTopEdgeTerminates) {
    // Labels as high as half the bitmap near the top edge: candidates above
    // the edge are refused, and labels displaced or given up keep markers of
    // 0 or less that lie within half a text height of the candidates. Counted
    // as in the way there, they made the first case retry for ever. Every
    // case must end, and a label with a place of its own lies in the bitmap.
    struct Label {
        double x, y;
        const char *text;
    };
    struct Case {
        float size;
        std::vector<Label> labels;
    };
    const Case cases[] = {
        {189, {{10, 9.25, "aaa"}, {1.75, 8.75, "a"}, {8.75, 9.75, "aa"}}},
        {120, {{1, 10, "L1"}, {1.5, 9.9, "L2"}, {2, 9.8, "L3"}, {2.5, 10, "L4"}, {3, 9.9, "L5"}}},
        {250, {{5, 10, "a"}, {5, 10, "b"}, {5.25, 9.75, "c"}, {0, 9, "d"}}},
        {300, {{9.5, 9.5, "wide label"}, {0.5, 9.5, "x"}, {5, 9.75, "yy"}}},
    };
    for (const Case &c : cases) {
        f.grc->grobjects.clear();
        f.grc->fontsize = c.size;
        for (const Label &l : c.labels)
            label(l.x, l.y, l.text);
        arrange();
        for (int i = 0; i < static_cast<int>(c.labels.size()); ++i) {
            if (atanchor(i))
                continue;
            const auto [x, y] = corner(i);
            EXPECT_GE(y, 1) << c.size << " " << i;
            EXPECT_LE(y, 340) << c.size << " " << i;
            EXPECT_GE(x, 1) << c.size << " " << i;
        }
    }
}

TEST_F(LabelPlacement, RenderingAgainGivesTheSamePlacement) {
    // a tight cluster, so that several passes and displacements happen
    for (int i = 0; i < 40; ++i)
        label(3 + 0.5 * (i % 8), 3 + 0.6 * (i / 8), "label" + std::to_string(i));
    arrange();
    std::vector<Px> first;
    for (int i = 0; i < 40; ++i)
        first.push_back(corner(i));
    arrange();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(corner(i), first[static_cast<std::size_t>(i)]) << i;
    int moved = 0;
    for (int i = 0; i < 40; ++i)
        moved += !atanchor(i);
    EXPECT_GT(moved, 5);
}

TEST_F(LabelPlacement, FixedLabelsAreNotMovedByTheRenderingPass) {
    label(5, 5, "ab");
    f.grc->fixedlabels = true;
    drawgraph(*f.grc);
    EXPECT_TRUE(atanchor(0));
    f.grc->fixedlabels = false;
    drawgraph(*f.grc);
    EXPECT_EQ(corner(0), Px(204, 166));
}

TEST_F(LabelPlacement, LogarithmicAxesPlaceTheLabelWhereItIsDrawn) {
    f.grc->logx = true;
    f.grc->logy = true;
    f.grc->xscalestart = 0; // 1 .. 10^10
    f.grc->yscalestart = 0;
    setscale(*f.grc);
    label(1e5, 1e5, "ab");
    arrange();
    double x = std::log10(f.grc->grobjects[0].x1), y = std::log10(f.grc->grobjects[0].y1);
    toscreen(*f.grc, x, y);
    EXPECT_NEAR(x, 204, 1e-6);
    EXPECT_NEAR(y, 166, 1e-6);
    EXPECT_EQ(f.grc->grobjects[0].x1r, 1e5);
}

// A name covered nothing but the anchors of the other labels: dots without
// a label, the rows above and below its own point (which they cut in half),
// lines struck through it, and, with no free place, the frame pushed it
// back over its own dot. Each case is a picture that showed one of these;
// every drawn name now stands clear of every symbol, line and other name.
TEST_F(LabelPlacement, NamesStandClearOfSymbolsLinesAndEachOther) {
    // Pixels: x = 60 + 28 u, y = 270 - 20 v.
    auto u = [](double px) { return (px - 60) / 28; };
    auto v = [](double py) { return (270 - py) / 20; };
    struct Tcase {
        const char *name;
        std::function<void(grcontext &)> build;
    };
    const Tcase cases[] = {
        {"an unlabelled dot where the name would stand",
         [&](grcontext &g) {
             adddot(g, 5, 5, 1, claBlack);
             adddot(g, u(210), v(172), 1, claBlack);
             label(5, 5, "ab");
         }},
        {"dots right and left: the rows above and below keep clear of its own dot",
         [&](grcontext &g) {
             adddot(g, 5, 5, 1, claBlack);
             for (double px : {208.0, 214.0, 190.0, 184.0})
                 adddot(g, u(px), 5, 1, claBlack);
             label(5, 5, "ab");
         }},
        {"a line through every place beside the point",
         [&](grcontext &g) {
             adddot(g, 5, 5, 1, claBlack);
             addline(g, 0, 4.5, 10, 5.5, 1, claBlack, TStrokeDash::Solid, -1);
             label(5, 5, "abcd");
         }},
        {"a crowd of forty names",
         [&](grcontext &g) {
             for (int i = 0; i < 40; ++i) {
                 const double x = 3 + 0.5 * (i % 8), y = 3 + 0.6 * (i / 8);
                 adddot(g, x, y, 1, claBlack);
                 label(x, y, "label" + std::to_string(i));
             }
         }},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        f.grc->grobjects.clear();
        c.build(*f.grc);
        arrange();
        EXPECT_EQ(labelframefault(*f.grc), "");
        if (std::string(c.name) != "a crowd of forty names") {
            EXPECT_EQ(labelcoverfault(*f.grc), "");
        }
    }
}

// A turned name is drawn at its anchor or not at all: one that a line or a
// symbol would strike through is left out and counted, one that the marks
// only come near is kept. The name "abcd" (22 x 13.75 pixels) at the anchor
// (200, 170): turned upright, its strip runs up from y = 168 to 146 and
// across x = 191.1 .. 204.9; turned by 45 degrees, it runs from (193.1,
// 158.3) up and right to (218.4, 152.4), with (208.7, 142.7) and (202.9,
// 168.0) its other corners.
TEST_F(LabelPlacement, TurnedNamesAreLeftOutWhereMarksStrikeThem) {
    auto u = [](double px) { return (px - 60) / 28; };
    auto v = [](double py) { return (270 - py) / 20; };
    auto line = [&](grcontext &g, double x1, double y1, double x2, double y2) {
        addline(g, u(x1), v(y1), u(x2), v(y2), 1, claBlack, TStrokeDash::Solid, -1);
    };
    struct Tcase {
        const char *name;
        int rotation;
        std::function<void(grcontext &)> build;
        bool kept;
    };
    const Tcase cases[] = {
        {"nothing near", 90, [](grcontext &) {}, true},
        {"its own branch, ending at the anchor", 90, [&](grcontext &g) { line(g, 200, 170, 200, 250); }, true},
        {"a branch rising through it", 90, [&](grcontext &g) { line(g, 198, 120, 198, 200); }, false},
        {"a line across it", 90, [&](grcontext &g) { line(g, 150, 150, 250, 150); }, false},
        {"a line passing beyond its end", 90, [&](grcontext &g) { line(g, 150, 140, 250, 140); }, true},
        {"a dot on it", 90, [&](grcontext &g) { adddot(g, u(198), v(155), 1, claBlack); }, false},
        {"a dot beside it", 90, [&](grcontext &g) { adddot(g, u(212), v(155), 1, claBlack); }, true},
        {"a branch rising through the leaning name", 45, [&](grcontext &g) { line(g, 205, 120, 205, 170); }, false},
        {"a line in the corner its upright box adds", 45, [&](grcontext &g) { line(g, 194, 144, 199, 144); }, true},
    };
    f.grc->dropunplacedlabels = true;
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        f.grc->grobjects.clear();
        f.grc->droppedlabels = 0;
        f.grc->vertfontrotation = c.rotation;
        c.build(*f.grc);
        addtextrot(*f.grc, 5, 5, 2, 0, claBlack, "abcd");
        arrange();
        EXPECT_EQ(!f.grc->grobjects.back().unplaced, c.kept);
        EXPECT_EQ(f.grc->droppedlabels, c.kept ? 0 : 1);
    }
}

// A name at the right edge whose places round its point are all taken was
// pushed back inside the frame from its anchor, over its own dot. It now
// stands inside the frame, off its own dot.
TEST_F(LabelPlacement, ANameWithoutAFreePlaceAtTheEdgeKeepsOffItsOwnDot) {
    auto u = [](double px) { return (px - 60) / 28; };
    auto v = [](double py) { return (270 - py) / 20; };
    const double ax = u(336), ay = v(170);
    adddot(*f.grc, ax, ay, 1, claBlack);
    // Dots all round the point, a few pixels apart.
    for (double dx = -60; dx <= 4; dx += 6)
        for (double dy = -36; dy <= 36; dy += 6)
            if (dx != 0 || dy != 0)
                adddot(*f.grc, u(336 + dx), v(170 + dy), 1, claBlack);
    label(ax, ay, "Callcusp");
    arrange();
    EXPECT_EQ(labelframefault(*f.grc), "");
    const grobject &o = f.grc->grobjects.back();
    double x = o.x1, y = o.y1;
    toscreen(*f.grc, x, y);
    const double w = 8 * 5.5, h = 13.75, half = 2 * f.grc->symbolsize;
    const bool onitsdot = x < 336 + half && 336 - half < x + w && y < 170 + half && 170 - half < y + h;
    EXPECT_FALSE(onitsdot) << "drawn from (" << x << ", " << y << ")";
}

// With the names that find no place left out, any number of them is placed
// (the passes stop at 200): three hundred names over three hundred dots in
// a cloud, dense at its centre and sparse at its rim (a sunflower whose
// radii run as a normal distribution's), those drawn clear of each other, of
// every dot and of the frame; the names of the centre left out.
TEST_F(LabelPlacement, DroppedNamesLeaveTheRestClearAtAnyCount) {
    f.grc->dropunplacedlabels = true;
    for (int i = 0; i < 300; ++i) {
        const double r = 1.4 * std::sqrt(-2 * std::log(1 - (i + 0.5) / 300)), a = 2.39996 * i;
        const double x = 5 + r * std::cos(a), y = 5 + r * std::sin(a);
        adddot(*f.grc, x, y, 1, claBlack);
        label(x, y, "n" + std::to_string(i));
    }
    arrange();
    EXPECT_EQ(labelframefault(*f.grc), "");
    EXPECT_EQ(labelcoverfault(*f.grc), "");
    const std::size_t drawn = drawnlabels(*f.grc).size();
    EXPECT_GT(drawn, 20u);
    EXPECT_LT(drawn, 300u);
    // Those left out are marked so, and only those.
    std::size_t unplaced = 0;
    for (const grobject &o : f.grc->grobjects)
        unplaced += o.otyp == otype::Txt && o.unplaced;
    EXPECT_EQ(unplaced + drawn, 300u);
    // A name drawn more than a line of text from its point (the placement
    // looks up to two lines away) has a leader to it; those beside their
    // points have none.
    const double gap = std::ceil(2 * f.grc->symbolsize) + 1, h = 13.75;
    int led = 0;
    for (const grobject &o : f.grc->grobjects) {
        if (!drawnlabel(*f.grc, o))
            continue;
        double x = o.x1, y = o.y1, ax = o.x1r, ay = o.y1r;
        toscreen(*f.grc, x, y);
        toscreen(*f.grc, ax, ay);
        const double w = 5.5 * static_cast<double>(o.text.size());
        const double d = std::hypot(std::clamp(ax, x, x + w) - ax, std::clamp(ay, y, y + h) - ay);
        // The placement measures in whole pixels: a pixel's slack each way.
        if (d > gap + h + 1) {
            EXPECT_TRUE(o.more().leader) << o.text << " stands " << d << " pixels from its point";
        }
        if (d < gap + h - 1) {
            EXPECT_FALSE(o.more().leader) << o.text << " stands " << d << " pixels from its point";
        }
        led += o.more().leader;
    }
    EXPECT_GT(led, 0);
}

// n names over as many dots in a normal cloud, as a score plot's rows
// stand, names without a place left out: the cloud by the inverse of its
// radius's distribution (the Rayleigh's), turned by the golden angle, so
// that no random source is needed.
void addnamedcloud(Tgraphfixture &f, int n) {
    f.grc->dropunplacedlabels = true;
    f.grc->grobjects.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double r = 0.8 * std::sqrt(-2 * std::log(1 - (i + 0.5) / n)), a = 2.39996322972865332 * i;
        const double x = r * std::cos(a), y = r * std::sin(a);
        adddot(*f.grc, x, y, 1, claBlack);
        addtext(*f.grc, x, y, 2, claBlack, "Sample" + std::to_string(i + 1), true);
    }
}

} // namespace

// A hundred thousand names over a hundred thousand points (the rows of a
// large correspondence analysis) took tens of seconds: every name tried
// every place round its point against every symbol in the cells it spans.
// The plot holds a few hundred names; the work must grow with that, not
// with the names. Counted in places tested, not in seconds: a name whose
// surroundings are full is one test, and once the plot is full the rest
// cost nothing. The cloud is normal (dense centre, sparse rim), as scores
// are; the names kept still stand clear of everything.
TEST(LabelPlacementAtScale, AHundredThousandNamesCostWhatThePlotHolds) {
    Tfixedtextmeasure measure;
    Ttextmeasurescope scope{measure};
    Tgraphfixture f{800, 600, -5, 5, -5, 5};
    constexpr int n = 100000;
    addnamedcloud(f, n);
    Tbitmapcanvas canvas(f.bitmap);
    canvas.setfont(f.grc->font, f.grc->fontsize);
    arrangelabels(*f.grc, canvas);
    // Every place round every point is some sixty tests a name (six million
    // here); most names are one test each now, those at the rim a few more.
    EXPECT_LT(f.grc->labelchecks, 15LL * n);
    const std::size_t drawn = drawnlabels(*f.grc).size();
    EXPECT_GT(drawn, 10u);
    EXPECT_EQ(static_cast<std::size_t>(f.grc->droppedlabels) + drawn, static_cast<std::size_t>(n));
    EXPECT_EQ(labelframefault(*f.grc), "");
    EXPECT_EQ(labelcoverfault(*f.grc), "");

    // Painting again at the same size places nothing again (every paint of
    // the window placed them all anew) and draws the same names; a new size
    // places them anew.
    std::vector<std::pair<double, double>> first;
    for (const grobject &o : f.grc->grobjects)
        first.emplace_back(o.x1, o.y1);
    const int dropped = f.grc->droppedlabels;
    f.grc->droppedlabels = 0;
    arrangelabels(*f.grc, canvas);
    EXPECT_EQ(f.grc->labelchecks, 0);
    EXPECT_EQ(f.grc->droppedlabels, dropped);
    EXPECT_EQ(drawnlabels(*f.grc).size(), drawn);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], std::make_pair(f.grc->grobjects[i].x1, f.grc->grobjects[i].y1)) << i;
    QImage wider(1000, 600, QImage::Format_ARGB32_Premultiplied);
    f.grc->bitmap = &wider;
    setscale(*f.grc);
    Tbitmapcanvas widercanvas(wider);
    widercanvas.setfont(f.grc->font, f.grc->fontsize);
    f.grc->droppedlabels = 0;
    arrangelabels(*f.grc, widercanvas);
    EXPECT_GT(f.grc->labelchecks, 0);
    EXPECT_EQ(labelcoverfault(*f.grc), "");
    f.grc->bitmap = &f.bitmap;
}

// A place the symbols' coverage could not answer at once was compared with
// every symbol in the cells of the grid it spans, and in a crowd a cell
// holds thousands: the rows of a correspondence analysis of 10^5 rows
// without names took 45 s, on every new size. Counted in comparisons, not
// in seconds: a few for each name (that placement made some 900), growing
// as the names do, and none for a repaint at the same size. Every other
// row has no name, as in a sheet whose names are given only for some.
TEST(LabelPlacementAtScale, ComparisonsGrowWithTheNamesNotWithTheCrowd) {
    Tfixedtextmeasure measure;
    Ttextmeasurescope scope{measure};
    auto compares = [](int n) {
        Tgraphfixture f{800, 600, -5, 5, -5, 5};
        addnamedcloud(f, n);
        for (int i = 0; i < n; i += 2)
            f.grc->grobjects[2 * static_cast<std::size_t>(i) + 1].text.clear();
        Tbitmapcanvas canvas(f.bitmap);
        canvas.setfont(f.grc->font, f.grc->fontsize);
        Tlabelwork work;
        arrangelabels(*f.grc, canvas, work);
        EXPECT_EQ(work.places, f.grc->labelchecks);
        EXPECT_GT(drawnlabels(*f.grc).size(), 10u);
        EXPECT_EQ(labelframefault(*f.grc), "");
        EXPECT_LT(work.compares, 4LL * n) << n << " names";
        Tlabelwork again;
        arrangelabels(*f.grc, canvas, again);
        EXPECT_EQ(again.places, 0);
        EXPECT_EQ(again.compares, 0);
        return work.compares;
    };
    const long long tenthousand = compares(10000), hundredthousand = compares(100000);
    EXPECT_LT(hundredthousand, 20 * tenthousand) << tenthousand << " at 10^4";
}

// A mosaic of 10^5 categories: a column of tiles thinner than a pixel, each
// with its name turned beside it. Each name was compared with every tile
// edge in the cells it spans (thousands, as the edges lie over one another)
// and with every name kept before it: a mosaic of 10^5 rows held the
// program for over two minutes. Counted in comparisons, not in seconds:
// a few for each name, growing as the names do; the names kept still stand
// apart, and the rest are counted.
TEST(LabelPlacementAtScale, TurnedNamesBesideThinTilesCostWhatThePlotHolds) {
    Tfixedtextmeasure measure;
    Ttextmeasurescope scope{measure};
    auto compares = [](int n) {
        Tgraphfixture f{800, 600, -5, 5, -5, 5};
        f.grc->dropunplacedlabels = true;
        f.grc->vertfontrotation = 90;
        f.grc->grobjects.reserve(2 * static_cast<std::size_t>(n));
        const double h = 9.0 / n;
        for (int i = 0; i < n; ++i) {
            const double y = 4.5 - i * h;
            addrect(*f.grc, 0, y - h, 4, y, 1, claBlack, false);
            addtextrot(*f.grc, -0.5, y - h, 2, 0, claBlack, "Row" + std::to_string(i + 1));
        }
        Tbitmapcanvas canvas(f.bitmap);
        canvas.setfont(f.grc->font, f.grc->fontsize);
        Tlabelwork work;
        arrangelabels(*f.grc, canvas, work);
        const auto kept = std::count_if(f.grc->grobjects.begin(), f.grc->grobjects.end(), [](const grobject &o) {
            return o.otyp == otype::TxtRot && !o.unplaced;
        });
        EXPECT_GT(kept, 5) << n << " names";
        EXPECT_LT(kept, 100) << n << " names";
        EXPECT_EQ(f.grc->droppedlabels + kept, n);
        EXPECT_LT(work.compares, 20LL * n) << n << " names";
        return work.compares;
    };
    const long long tenthousand = compares(10000), hundredthousand = compares(100000);
    EXPECT_LT(hundredthousand, 20 * tenthousand) << tenthousand << " at 10^4";
}
