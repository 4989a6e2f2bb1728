// The stratigraphic chart without its window: the nice level ticks, the
// level and value mapping, the level range of the panels, and the drawing
// pass recorded on a canvas that checks every coordinate it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numformat.h"
#include "stratigraphy/stratchart.h"
#include "stratigraphy/stratchartexport.h"
#include "support/separator.h"

namespace {

// Records the pass: lines and texts, and whether any coordinate was not
// finite.
class Trecordingcanvas : public Tchartcanvas {
  public:
    struct Line {
        double x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    std::vector<Tcharttext> texts;
    bool allfinite = true;
    int width = 0, height = 0;

    void begin(int w, int h, const std::string &, double) override {
        width = w;
        height = h;
        lines.clear();
        texts.clear();
        polylines.clear();
        polygons.clear();
        circles.clear();
        rects.clear();
        rotated.clear();
        rotatedat.clear();
    }
    void end() override {}
    struct Shape {
        std::vector<Tchartpoint> points;
        TAlphaColor fill;
    };
    std::vector<Shape> polylines, polygons, circles, rects;
    TAlphaColor fill = 0;

    void setstroke(TAlphaColor, double) override {}
    void setfill(TAlphaColor c) override { fill = c; }
    void line(double x1, double y1, double x2, double y2) override {
        check({x1, y1, x2, y2});
        lines.push_back({x1, y1, x2, y2});
    }
    void polyline(std::span<const Tchartpoint> pts) override { polylines.push_back(take(pts)); }
    void fillpolygon(std::span<const Tchartpoint> pts) override { polygons.push_back(take(pts)); }
    void fillrect(double l, double t, double r, double b) override {
        rects.push_back(take(std::vector<Tchartpoint>{{l, t}, {r, b}}));
    }
    void strokerect(double l, double t, double r, double b) override { check({l, t, r, b}); }
    void circle(double x, double y, double r, bool) override {
        check({r});
        circles.push_back(take(std::vector<Tchartpoint>{{x, y}}));
    }
    void text(const Tcharttext &t) override {
        check({t.left, t.top, t.right, t.bottom, t.x, t.y});
        texts.push_back(t);
    }
    std::vector<std::string> rotated;
    std::vector<Tchartpoint> rotatedat;
    void rotatedtext(const std::string &s, double x, double y, double) override {
        check({x, y});
        rotated.push_back(s);
        rotatedat.push_back({x, y});
    }
    // Every character 6 pixels wide, a line 12 high.
    double textwidth(const std::string &s) const override { return 6.0 * static_cast<double>(s.size()); }
    double textheight(const std::string &) const override { return 12; }

    std::vector<std::string> labels() const {
        std::vector<std::string> v;
        for (const auto &t : texts)
            v.push_back(t.text);
        return v;
    }
    bool hastext(const std::string &s) const {
        for (const auto &t : texts)
            if (t.text == s)
                return true;
        return false;
    }

  private:
    Shape take(std::span<const Tchartpoint> pts) {
        for (const auto &p : pts)
            check({p.x, p.y});
        return {std::vector<Tchartpoint>(pts.begin(), pts.end()), fill};
    }
    void check(std::initializer_list<double> v) {
        for (double d : v)
            if (!std::isfinite(d))
                allfinite = false;
    }
};

struct Col {
    const char *name;
    std::vector<double> values; // MISSING for an empty cell
    bool text = false;
    std::vector<std::string> texts = {}; // a text column's cells
};

Tcolumns makecolumns(const std::vector<Col> &cols) {
    Tcolumns c;
    for (const Col &k : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = k.name;
        col->nall = static_cast<int>(k.values.size());
        if (k.text) {
            col->datatype = "String";
            col->strings = k.texts;
            for (std::size_t i = col->strings.size(); i < k.values.size(); ++i)
                col->strings.push_back(std::to_string(k.values[i]));
            col->n = col->nall;
        } else {
            col->datatype = "-";
            col->vec = TarrayE(col->nall + 1);
            for (int i = 1; i <= col->nall; ++i) {
                col->vec[i] = k.values[static_cast<std::size_t>(i - 1)];
                col->n += isknown(col->vec[i]) ? 1 : 0;
            }
        }
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(c.columnlist.size());
    return c;
}

Tchartpanel panel(int level, int data, int data2, bool left = true, const char *title = "P") {
    Tchartpanel p;
    p.depthindex = level;
    p.dataindex = data;
    p.data2index = data2;
    p.levelsleft = left;
    p.title = title;
    return p;
}

// ---- SCALE ----

struct ScaleCase {
    double low, high;
    int n;
    double first, step, end;
    int decimals;
};

// Worked by hand from the steps 1, 1.5, 2, 2.5, 5, 7.5, 10: (0, 1, 11) has the
// raw step 0.1 = 1 x 0.1; (3, 3, 5) is an empty range, taken as 0 to 3, raw
// step 0.75 = 7.5 x 0.1; (-1, -0.1, 5) has the raw step 0.225, the next nice
// value 2.5 x 0.1, and ends at 0 as a range below zero does; (0, 100, 5) the
// step 25; (2, 97, 6) the raw step 19, taken as 20, the first tick 0.
const ScaleCase scalecases[] = {
    {0, 1, 11, 0, 0.1, 1, 1},   {3, 3, 5, 0, 0.75, 3, 0},   {-1, -0.1, 5, -1, 0.25, 0, 2},
    {0, 100, 5, 0, 25, 100, 0}, {2, 97, 6, 0, 20, 100, 0},
};

TEST(StratchartScale, NiceTicksAsTable) {
    for (const ScaleCase &c : scalecases) {
        double first = -9, step = -9, end = -9;
        bool failed = true;
        int decimals = -9;
        SCALE(c.low, c.high, c.n, first, step, end, failed, decimals);
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
        EXPECT_FALSE(failed);
        EXPECT_NEAR(first, c.first, 1e-12);
        EXPECT_NEAR(step, c.step, 1e-12);
        EXPECT_NEAR(end, c.end, 1e-12);
        EXPECT_EQ(decimals, c.decimals);
    }
}

TEST(StratchartScale, RefusedRequestsKeepThePreviousOutputs) {
    struct Bad {
        double low, high;
        int n;
    } const bad[] = {{0, 1, 1}, {0, 1, 0}, {2, 1, 5}, {0, INFINITY, 5}, {-1e308, 1e308, 5}};
    for (const Bad &b : bad) {
        double first = 7, step = 8, end = 9;
        bool failed = false;
        int decimals = 3;
        SCALE(b.low, b.high, b.n, first, step, end, failed, decimals);
        EXPECT_TRUE(failed);
        EXPECT_EQ(first, 7);
        EXPECT_EQ(step, 8);
        EXPECT_EQ(end, 9);
        EXPECT_EQ(decimals, 3);
    }
}

// A level axis that ends on a tick has it drawn, whether the repeated
// addition stays below the end (0 to 1 by 0.1 adds up to
// 0.9999999999999999), reaches it exactly (0 to 3 by 0.75) or overshoots it
// (6 to 8 by 0.2 sums to 8.000000000000002): 11, 5 and 11 ticks, by hand.
TEST(StratchartScale, TheTickAnAxisEndsOnIsDrawn) {
    struct Case {
        double bottom, top;
        int tick, count;
    } const cases[] = {{0, 1, 11, 11}, {0, 3, 5, 5}, {6, 8, 11, 11}};
    for (const Case &k : cases) {
        const Tcolumns cols = makecolumns({{"L", {k.bottom, k.top}}, {"V", {1, 2}}});
        const double top = k.top;
        const int count = k.count;
        Tchartsetup s;
        s.bottomlevel = k.bottom;
        s.toplevel = top;
        s.leveltick = k.tick;
        s.panels = {panel(0, 1, 1)};
        Tchartticks t;
        Trecordingcanvas c;
        redrawchart(s, t, &cols, c, true);
        int ticks = 0;
        for (const auto &l : c.lines)
            if (l.x1 == s.leftmargin - 5)
                ++ticks;
        EXPECT_EQ(ticks, count) << top;
    }
}

// ---- mapping ----

TEST(StratchartMapping, TopLevelOnTheTopMarginDepthsGrowDownwards) {
    Tchartsetup s; // height 375: the band from 40 to 335
    s.bottomlevel = 0;
    s.toplevel = 10;
    EXPECT_DOUBLE_EQ(dconvert(s, 10), 40);
    EXPECT_DOUBLE_EQ(dconvert(s, 0), 335);
    EXPECT_DOUBLE_EQ(dconvert(s, 5), 187.5);
    s.depth = true;
    s.bottomlevel = 10;
    s.toplevel = 0;
    EXPECT_DOUBLE_EQ(dconvert(s, 0), 40);
    EXPECT_DOUBLE_EQ(dconvert(s, 10), 335);
    EXPECT_DOUBLE_EQ(dconvert(s, 2.5), 40 + 295 / 4.0);

    Tchartpanel p;
    p.xstart = 1;
    p.xend = 3;
    EXPECT_TRUE(inside(s, p, 0, 1));
    EXPECT_TRUE(inside(s, p, 10, 3));
    EXPECT_FALSE(inside(s, p, 10.000001, 2));
    EXPECT_FALSE(inside(s, p, -0.000001, 2));
    EXPECT_FALSE(inside(s, p, 5, 3.000001));
    EXPECT_FALSE(inside(s, p, MISSING, 2));
    EXPECT_FALSE(inside(s, p, 5, MISSING));

    double level = 10, value = 2; // the bottom level, mid range of a 100 wide panel at 50
    transpoint(s, p, 50, level, value);
    EXPECT_DOUBLE_EQ(level, 335);
    EXPECT_DOUBLE_EQ(value, 50 + 40);
}

// ---- level range ----

TEST(StratchartLevels, FirstPanelBracketsOthersWidenDepthsSwap) {
    const Tcolumns cols = makecolumns({{"A", {5, 2, MISSING, 9}}, {"B", {1, 3, 7}}, {"C", {4, 6}}});
    Tchartsetup s;
    s.panels = {panel(2, 0, 0)};
    double b = -1, t = -1;
    ASSERT_TRUE(bracketlevels(s, cols, b, t));
    EXPECT_EQ(b, 4);
    EXPECT_EQ(t, 6);
    s.bottomlevel = b;
    s.toplevel = t;
    s.panels.push_back(panel(0, 1, 1));
    extendlevels(s, cols);
    EXPECT_EQ(s.bottomlevel, 2);
    EXPECT_EQ(s.toplevel, 9);
    s.panels.push_back(panel(2, 0, 0)); // inside the range: no narrowing
    s.bottomlevel = 0;
    extendlevels(s, cols);
    EXPECT_EQ(s.bottomlevel, 0);
    EXPECT_EQ(s.toplevel, 9);
    s.depth = true;
    ASSERT_TRUE(bracketlevels(s, cols, b, t));
    EXPECT_EQ(b, 9);
    EXPECT_EQ(t, 2);
    // Level columns beyond the selection or without a level leave it alone.
    s.panels = {panel(7, 0, 0)};
    b = t = -1;
    EXPECT_FALSE(bracketlevels(s, cols, b, t));
    EXPECT_EQ(b, -1);
}

// ---- the pass ----

TEST(StratchartPass, FramesTitlesAndLevelLabelsOfADepthChart) {
    const Tcolumns cols = makecolumns({{"Depth", {0, 5, 10}}, {"V", {1, 2, 4}}});
    Tchartsetup s;
    s.depth = true;
    s.bottomlevel = 10;
    s.toplevel = 0;
    s.panels = {panel(0, 1, 1, true, "First"), panel(0, 1, 1, false, "Second")};
    s.panels[1].levelsright = true;
    // Panels wide enough for five value labels side by side.
    for (Tchartpanel &p : s.panels)
        p.graphwidth = 200;
    Tchartticks t;
    Trecordingcanvas c;
    const auto messages = redrawchart(s, t, &cols, c, true);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(c.allfinite);
    EXPECT_EQ(c.width, 60 + 400);
    EXPECT_TRUE(c.hastext("First"));
    EXPECT_TRUE(c.hastext("Second"));
    // Eleven level labels 0..10 on the left of the first panel and the right
    // of the second; 0 at the top margin.
    int zeros = 0;
    for (const auto &x : c.texts)
        if (x.text == "0" && x.vcentre) {
            EXPECT_DOUBLE_EQ(x.y, 40 + 4);
            ++zeros;
        }
    EXPECT_EQ(zeros, 2);
    // The X range from the data, written with "." in a "," locale too.
    EXPECT_EQ(s.panels[0].xstarttext, "1");
    EXPECT_EQ(s.panels[0].xendtext, "4");
    // Value ticks of SCALE(1, 4, 5): by 0.75 from 0.75 to 3.75, those
    // within 1..4, the last one included.
    EXPECT_TRUE(c.hastext("1.50"));
    EXPECT_TRUE(c.hastext("3.75"));
    EXPECT_TRUE(c.hastext("3.00"));
}

// The value labels under a panel never run together: in a panel of the
// default width (80 pixels of axis, 6 pixels a character here) the ticks
// of SCALE(0, 1500, 5), 0, 500, 1000 and 1500, stood 26.7 pixels apart and
// wrote "5001000 1500"; fewer ticks are drawn, and a wide panel keeps its
// four.
TEST(StratchartPass, ValueLabelsStandApart) {
    struct Case {
        double lo, hi;
        int width;
        std::size_t fewest; // labels at least
    } const cases[] = {
        {0, 1500, 100, 2}, {1, 4, 100, 2}, {-12345.6, 98765.4, 100, 1}, {0, 0.001234, 100, 1},
        {0, 1500, 400, 4}, {1, 4, 60, 1},
    };
    for (const Case &k : cases) {
        const Tcolumns cols = makecolumns({{"L", {0, 1, 2}}, {"V", {k.lo, (k.lo + k.hi) / 2, k.hi}}});
        Tchartsetup s;
        s.bottomlevel = 0;
        s.toplevel = 2;
        s.panels = {panel(0, 1, 1)};
        s.panels[0].graphwidth = k.width;
        Tchartticks t;
        Trecordingcanvas c;
        redrawchart(s, t, &cols, c, true);
        const double axis = s.chartheight - s.botmargin;
        std::vector<Tcharttext> labels;
        for (const Tcharttext &x : c.texts)
            if (x.top == axis + 7)
                labels.push_back(x);
        std::string shown;
        for (const Tcharttext &x : labels)
            shown += x.text + " ";
        EXPECT_GE(labels.size(), k.fewest) << k.lo << ".." << k.hi << " in " << k.width << ": " << shown;
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_LT(labels[i - 1].right, labels[i].left)
                << labels[i - 1].text << " and " << labels[i].text << " in " << k.width;
    }
}

TEST(StratchartPass, XTextsWithEitherSeparatorAndUnreadableOnesKeepTheRange) {
    Separator comma(',');
    const Tcolumns cols = makecolumns({{"L", {1, 2, 3}}, {"V", {0.25, 2.5, 3}}});
    Tchartsetup s;
    s.toplevel = 3;
    s.bottomlevel = 1;
    s.panels = {panel(0, 1, 1)};
    Tchartticks t;
    Trecordingcanvas c;
    redrawchart(s, t, &cols, c, true);
    EXPECT_EQ(s.panels[0].xstarttext, "0.25");
    for (const char *text : {"2,5", "2.5"}) {
        s.panels[0].xstarttext = text;
        redrawchart(s, t, &cols, c, false);
        EXPECT_EQ(s.panels[0].xstart, 2.5) << text;
        EXPECT_EQ(s.panels[0].xend, 3);
    }
    s.panels[0].xstarttext = "-";
    s.panels[0].xendtext = "abc";
    const auto messages = redrawchart(s, t, &cols, c, false);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.panels[0].xstart, 2.5);
    EXPECT_EQ(s.panels[0].xend, 3);
    EXPECT_EQ(decimalseparator(), ',');
    EXPECT_TRUE(c.hastext("P"));
}

// The cases that once divided by zero, read beyond the selection or wrote
// the missing value into the X edits.
TEST(StratchartPass, DegenerateSetupsDrawFramesWithFiniteCoordinates) {
    const Tcolumns big = makecolumns({{"L", {3, 3, 3}}, {"V", {1, 2, 3}}, {"W", {4, 5}}});
    Tchartticks t;
    Trecordingcanvas c;
    {
        SCOPED_TRACE("one distinct level");
        Tchartsetup s;
        s.panels = {panel(0, 1, 1)};
        double b, tp;
        ASSERT_TRUE(bracketlevels(s, big, b, tp));
        s.bottomlevel = b;
        s.toplevel = tp;
        redrawchart(s, t, &big, c, true);
        EXPECT_TRUE(c.allfinite);
        EXPECT_TRUE(c.hastext("P"));
        for (const auto &x : c.texts)
            EXPECT_FALSE(x.vcentre) << x.text; // no level labels
        EXPECT_EQ(s.panels[0].xstarttext, "1");
    }
    {
        SCOPED_TRACE("a new panel: X from 100 to 100");
        const Tcolumns cols = makecolumns({{"L", {1, 2}}, {"V", {1, 2}}});
        Tchartsetup s;
        s.toplevel = 2;
        s.bottomlevel = 1;
        s.panels = {panel(0, 1, 1)};
        redrawchart(s, t, &cols, c, false);
        EXPECT_TRUE(c.allfinite);
        for (const auto &l : c.lines)
            EXPECT_FALSE(l.y2 == l.y1 + 5) << "a value tick"; // only the axis
        for (const auto &x : c.texts)
            EXPECT_NE(x.y, s.chartheight - s.botmargin + 14) << "a value label " << x.text;
    }
    {
        SCOPED_TRACE("indices beyond a smaller selection");
        const Tcolumns small = makecolumns({{"L", {1, 2}}, {"V", {1, 2}}});
        Tchartsetup s;
        s.toplevel = 2;
        s.bottomlevel = 1;
        s.panels = {panel(2, 1, 1), panel(0, 2, 2), panel(0, 1, 5), panel(0, 1, 1)};
        const auto messages = redrawchart(s, t, &small, c, true);
        EXPECT_EQ(messages, std::vector<std::string>(3, "Mismatch between data selection and chart setup"));
        EXPECT_TRUE(c.allfinite);
        EXPECT_EQ(s.panels[0].xstarttext, "100"); // kept
        EXPECT_EQ(s.panels[3].xstarttext, "1");
    }
    {
        SCOPED_TRACE("a data column shorter than its levels");
        Tchartsetup s;
        s.toplevel = 3;
        s.bottomlevel = 3;
        s.panels = {panel(0, 2, 2)};
        const Tcolumns cols = makecolumns({{"L", {1, 2, 3}}, {"V", {1}}, {"W", {9, 8}}});
        redrawchart(s, t, &cols, c, true);
        EXPECT_EQ(s.panels[0].xstarttext, "8");
        EXPECT_EQ(s.panels[0].xendtext, "9");
    }
    {
        SCOPED_TRACE("no complete (level, value) pair");
        const Tcolumns cols = makecolumns({{"L", {MISSING, 2}}, {"V", {1, MISSING}}});
        Tchartsetup s;
        s.panels = {panel(0, 1, 1)};
        s.panels[0].xstarttext = "5";
        s.panels[0].xendtext = "7";
        redrawchart(s, t, &cols, c, true);
        EXPECT_EQ(s.panels[0].xstarttext, "5");
        EXPECT_EQ(s.panels[0].xendtext, "7");
        EXPECT_TRUE(c.allfinite);
    }
    {
        SCOPED_TRACE("huge and tiny values");
        const Tcolumns cols = makecolumns({{"L", {-1e300, 1e300}}, {"V", {-1e307, 1e307}}});
        Tchartsetup s;
        s.panels = {panel(0, 1, 1)};
        s.bottomlevel = -1e308;
        s.toplevel = 1e308;
        redrawchart(s, t, &cols, c, true);
        EXPECT_TRUE(c.allfinite);
        s.bottomlevel = 1e-300;
        s.toplevel = 2e-300;
        redrawchart(s, t, &cols, c, false);
        EXPECT_TRUE(c.allfinite);
    }
}

TEST(StratchartLimits, HeightAndWidthKeepTheBitmapWithinBounds) {
    Tchartsetup s;
    EXPECT_EQ(maxchartheight(s), 32767);
    s.panels = {Tchartpanel{}, Tchartpanel{}};
    EXPECT_EQ(maxpanelwidth(s, 0), 32767 - 60 - 100);
    s.chartheight = 32767; // 2^28 / 32767 = 8192 pixels wide at most
    EXPECT_EQ(maxpanelwidth(s, 0), 8192 - 160);
    s.panels[1].graphwidth = 16384 - 160; // a chart 16384 wide: at most 16384 high
    EXPECT_EQ(maxchartheight(s), 16384);
    EXPECT_FALSE(roomfornewpanel(s));
}

TEST(StratchartNumbers, LabelsWithAPointWhateverTheLocale) {
    Separator comma(',');
    EXPECT_EQ(chartfixed(2.5, 2), "2.50");
    EXPECT_EQ(chartfixed(-0.0000001, 1), "0.0");
    EXPECT_EQ(chartfixed(12345678, 0), "1.234568E7");
    EXPECT_EQ(chartgeneral(0.00012345678, 5), "0.00012346");
    double v = 0;
    EXPECT_TRUE(readchartnumber(" 2,5 ", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(readchartnumber("-", v));
}

// ---- a data file's panels and their columns ----

// A file's panel finds its columns by name first (the one at the file's
// place among several of that name, a name with line breaks as the file's
// line carries it, with blanks), else at the file's place, saying when a
// name was not found; -1 when neither finds one.
TEST(StratchartColumns, APanelsColumnByNameThenByPlace) {
    Tcolumns cols = makecolumns({{"Site", {1}}, {"Depth", {1}}, {"A", {1}}, {"A", {1}}, {"two\nlines", {1}}});
    struct Tcase {
        const char *name;
        int place;
        int found;
        bool notfound;
    } const cases[] = {
        {"Depth", 0, 1, false}, {"Depth", 1, 1, false}, {"A", 3, 3, false},  {"A", 0, 2, false},
        {"A", 9, 2, false},     {"", 4, 4, false},      {"", 5, -1, false},  {"", -1, -1, false},
        {"Gone", 2, 2, true},   {"Gone", 7, -1, true},  {"two lines", 0, 4, false},
    };
    for (const Tcase &c : cases) {
        bool notfound = false;
        EXPECT_EQ(bindcolumn(cols, c.name, c.place, notfound), c.found) << c.name << " at " << c.place;
        EXPECT_EQ(notfound, c.notfound) << c.name << " at " << c.place;
    }
}

// A new panel's data column: the first after the level column that holds
// numbers, else the second, else the first.
TEST(StratchartColumns, ANewPanelsDataColumn) {
    EXPECT_EQ(firstdatacolumn(makecolumns({{"L", {1}}, {"A", {1}}})), 1);
    EXPECT_EQ(firstdatacolumn(makecolumns({{"L", {1}}, {"T", {1}, true, {"x"}}, {"A", {1}}})), 2);
    EXPECT_EQ(firstdatacolumn(makecolumns({{"L", {1}}, {"T", {1}, true, {"x"}}})), 1);
    EXPECT_EQ(firstdatacolumn(makecolumns({{"L", {1}}})), 0);
}

// ---- the panel styles ----

// A panel 120 wide (100 pixels of plotting) at x = 50, X from 0 to 100, the
// levels 0 to 10 on the band from 335 (level 0) up to 40: level L lies at
// 335 - 295 L / 10 and value v at 50 + v.
struct StyleRun {
    Trecordingcanvas c;
    Tchartsetup s;
    StyleRun(const Tcolumns &cols, Tpaneltype type, int data2 = 1) {
        s.toplevel = 10;
        Tchartpanel p = panel(0, 1, data2, false, "");
        p.graphwidth = 120;
        p.typeindex = static_cast<int>(type);
        p.xstarttext = "0";
        p.xendtext = "100";
        s.panels = {p};
        Tchartticks t;
        redrawchart(s, t, &cols, c, false);
        EXPECT_TRUE(c.allfinite);
    }
};

double Y(double level) { return 335 - level / 10 * 295; }

std::vector<std::pair<double, double>> xy(const std::vector<Tchartpoint> &pts) {
    std::vector<std::pair<double, double>> v;
    for (const auto &p : pts)
        v.emplace_back(p.x, p.y);
    return v;
}
using XY = std::vector<std::pair<double, double>>;

TEST(StratchartStyles, CurvesTakeTheVisiblePointsInLevelOrder) {
    {
        SCOPED_TRACE("a value at X start on the left edge, one below it left out and joined across");
        StyleRun r(makecolumns({{"L", {10, 0, 5}}, {"V", {100, 0, -1}}}), Tpaneltype::line);
        ASSERT_EQ(r.c.polylines.size(), 1u);
        EXPECT_EQ(xy(r.c.polylines[0].points), (XY{{50, Y(0)}, {150, Y(10)}}));
    }
    {
        SCOPED_TRACE("missing levels and values skipped: one point, a move only");
        StyleRun r(makecolumns({{"L", {0, MISSING, 10}}, {"V", {10, 20, MISSING}}}), Tpaneltype::line);
        ASSERT_EQ(r.c.polylines.size(), 1u);
        EXPECT_EQ(xy(r.c.polylines[0].points), (XY{{60, Y(0)}}));
    }
    {
        SCOPED_TRACE("no visible point: nothing");
        StyleRun r(makecolumns({{"L", {0, 10}}, {"V", {-1, 101}}}), Tpaneltype::line);
        EXPECT_TRUE(r.c.polylines.empty());
    }
    {
        SCOPED_TRACE("dots, and line with dots");
        StyleRun d(makecolumns({{"L", {0, 5, 10}}, {"V", {10, 20, 200}}}), Tpaneltype::dots);
        EXPECT_EQ(d.c.circles.size(), 2u);
        EXPECT_TRUE(d.c.polylines.empty());
        StyleRun ld(makecolumns({{"L", {0, 5, 10}}, {"V", {10, 20, 200}}}), Tpaneltype::linedots);
        EXPECT_EQ(ld.c.circles.size(), 2u);
        EXPECT_EQ(ld.c.polylines.size(), 1u);
    }
    {
        SCOPED_TRACE("silhouette all outside: along the left edge");
        StyleRun r(makecolumns({{"L", {0, 5, 10}}, {"V", {-5, -5, -5}}}), Tpaneltype::silhouette);
        ASSERT_EQ(r.c.polygons.size(), 1u);
        EXPECT_EQ(xy(r.c.polygons[0].points), (XY{{50, Y(0)}, {50, Y(10)}}));
        EXPECT_EQ(r.c.polygons[0].fill, 0x40000000u);
    }
    {
        SCOPED_TRACE("silhouette closed at the last known level, not at the missing one");
        StyleRun r(makecolumns({{"L", {5, MISSING, 0}}, {"V", {20, 30, 10}}}), Tpaneltype::silhouette);
        ASSERT_EQ(r.c.polygons.size(), 1u);
        EXPECT_EQ(xy(r.c.polygons[0].points), (XY{{50, Y(0)}, {60, Y(0)}, {70, Y(5)}, {50, Y(5)}}));
    }
    {
        SCOPED_TRACE("bars from the left edge, half transparent, two columns overlaid");
        StyleRun r(makecolumns({{"L", {0, 10}}, {"V", {10, 20}}, {"W", {30, MISSING}}}), Tpaneltype::bars, 2);
        ASSERT_EQ(r.c.rects.size(), 3u);
        EXPECT_EQ(xy(r.c.rects[0].points), (XY{{50, Y(0) - 2}, {60, Y(0) + 2}}));
        EXPECT_EQ(xy(r.c.rects[2].points), (XY{{50, Y(0) - 2}, {80, Y(0) + 2}}));
        EXPECT_EQ(r.c.rects[0].fill, 0x80000000u);
    }
}

// The x of each band polygon's points, in order.
std::vector<double> xs(const Trecordingcanvas::Shape &s) {
    std::vector<double> v;
    for (const auto &p : s.points)
        v.push_back(p.x);
    return v;
}

TEST(StratchartStyles, StackedBandsArePercentagesOfTheLevelsSum) {
    // Values 1, 1, 2 at both levels: edges 0, 25, 50, 100; a row of zeros
    // (missing counting as 0) collapses to 0.
    StyleRun r(makecolumns({{"L", {0, 10, 5}}, {"A", {1, 1, 0}}, {"B", {1, 1, MISSING}}, {"C", {2, 2, 0}}}),
               Tpaneltype::stacked, 3);
    ASSERT_EQ(r.c.polygons.size(), 3u);
    // Band i: lower edge at levels 0, 5, 10, upper edge back, the first again.
    EXPECT_EQ(xs(r.c.polygons[0]), (std::vector<double>{50, 50, 50, 75, 50, 75, 50}));
    EXPECT_EQ(xs(r.c.polygons[1]), (std::vector<double>{75, 50, 75, 100, 50, 100, 75}));
    EXPECT_EQ(xs(r.c.polygons[2]), (std::vector<double>{100, 50, 100, 150, 50, 150, 100}));
    EXPECT_EQ(r.c.polygons[0].fill, 0xFF808080u);
    EXPECT_EQ(r.c.polygons[1].fill, 0xFF0000FFu);

    // Eleven columns: the eleventh band blue like the second.
    std::vector<Col> cols = {{"L", {0, 10}}};
    for (int j = 0; j < 11; ++j)
        cols.push_back({"c", {1, 1}});
    StyleRun e(makecolumns(cols), Tpaneltype::stacked, 11);
    ASSERT_EQ(e.c.polygons.size(), 11u);
    EXPECT_EQ(e.c.polygons[10].fill, 0xFF0000FFu);

    // Unsorted levels give the marks of the sheet sorted by level.
    StyleRun sorted(makecolumns({{"L", {0, 5, 10}}, {"A", {1, 3, 2}}, {"B", {3, 1, 2}}}), Tpaneltype::stacked, 2);
    StyleRun unsorted(makecolumns({{"L", {10, 0, 5}}, {"A", {2, 1, 3}}, {"B", {2, 3, 1}}}), Tpaneltype::stacked, 2);
    ASSERT_EQ(sorted.c.polygons.size(), unsorted.c.polygons.size());
    for (std::size_t i = 0; i < sorted.c.polygons.size(); ++i)
        EXPECT_EQ(xy(sorted.c.polygons[i].points), xy(unsorted.c.polygons[i].points));
}

TEST(StratchartStyles, SpindleBarsSpanFromEachLevelToTheNext) {
    // One column: its largest value spans the plotting width 50..150; the
    // last level draws nothing; 0, negative and missing values draw nothing.
    StyleRun r(makecolumns({{"L", {0, 5, 10, 2, 3, 4}}, {"V", {2, 4, 1, 0, -1, MISSING}}}), Tpaneltype::spindle);
    ASSERT_EQ(r.c.rects.size(), 2u);
    EXPECT_EQ(xy(r.c.rects[0].points), (XY{{75, Y(2)}, {125, Y(0)}})); // the value 2 from level 0 to 2
    EXPECT_EQ(xy(r.c.rects[1].points), (XY{{50, Y(10)}, {150, Y(5)}}));
    // Text columns only, or nothing above 0: nothing.
    StyleRun t(makecolumns({{"L", {0, 10}}, {"T", {1, 2}, true}}), Tpaneltype::spindle);
    EXPECT_TRUE(t.c.rects.empty());
    StyleRun z(makecolumns({{"L", {0, 10}}, {"V", {0, -3}}}), Tpaneltype::spindle);
    EXPECT_TRUE(z.c.rects.empty());
}

TEST(StratchartStyles, ZonesNamedAndColouredByTheChronostratigraphicTable) {
    struct Zone {
        const char *name;
        TAlphaColor colour;
    } const zones[] = {
        {"Danian", 0xFFFDB462u},       {"Selandian", 0xFFFEBF65u},          {"danian", 0xFFFFFFFFu},
        {"Paleogene", 0xFFFD9A52u},    {"Upper Pennsylvanian", 0xFFBFD0BAu}, {"Ediacaran", 0xFFFED96Au},
        {"Ediacarian", 0xFFFED96Au},   {"Upper Pennnsylvanian", 0xFFBFD0BAu}, {"", 0xFFFFFFFFu},
    };
    for (const Zone &z : zones)
        EXPECT_EQ(zonecolour(z.name), z.colour) << z.name;
    EXPECT_EQ(chronostratunits().size(), 175u + 2u);

    // Levels 0, 5, 10 (unsorted in the sheet): two zones, the last text unused.
    StyleRun r(makecolumns({{"L", {5, 0, 10}},
                            {"V", {1, 2, 3}},
                            {"T", {0, 0, 0}, true, {"Selandian", "Danian", "Thanetian"}}}),
               Tpaneltype::zones, 2);
    ASSERT_EQ(r.c.rects.size(), 2u);
    EXPECT_EQ(r.c.rects[0].fill, 0xFFFDB462u);
    EXPECT_EQ(r.c.rects[1].fill, 0xFFFEBF65u);
    EXPECT_EQ(xy(r.c.rects[0].points), (XY{{50, Y(5)}, {150, Y(0)}}));
    EXPECT_EQ(r.c.rotated, (std::vector<std::string>{"Danian", "Selandian"}));

    // A zone reaching out of the level range (0 to 10 here) is drawn where
    // it lies within it, its label centred there; one wholly outside is not
    // drawn.
    StyleRun o(makecolumns({{"L", {-5, 5, 8, 12, 15}},
                            {"T", {0, 0, 0, 0, 0}, true, {"Danian", "Selandian", "Thanetian", "Ypresian", "x"}}}),
               Tpaneltype::zones);
    ASSERT_EQ(o.c.rects.size(), 3u);
    EXPECT_EQ(o.c.rects[0].fill, 0xFFFDB462u);
    EXPECT_EQ(xy(o.c.rects[0].points), (XY{{50, Y(5)}, {150, Y(0)}}));
    EXPECT_EQ(xy(o.c.rects[2].points), (XY{{50, Y(10)}, {150, Y(8)}}));
    EXPECT_EQ(o.c.rotated, (std::vector<std::string>{"Danian", "Selandian", "Thanetian"}));
    EXPECT_DOUBLE_EQ(o.c.rotatedat[0].y, (Y(5) + Y(0) + 6.0 * 6) / 2);
}

// A stage column repeats its name down the rows: each run of one name is
// one zone with one label, however many rows it spans; a name met again
// after another is a zone of its own.
TEST(StratchartStyles, ARunOfOneNameIsOneZone) {
    StyleRun r(makecolumns({{"L", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                            {"T",
                             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                             true,
                             {"Danian", "Danian", "Danian", "Danian", "Selandian", "Selandian", "Selandian", "Danian",
                              "Danian", "Danian", "unused"}}}),
               Tpaneltype::zones);
    ASSERT_EQ(r.c.rects.size(), 3u);
    EXPECT_EQ(xy(r.c.rects[0].points), (XY{{50, Y(4)}, {150, Y(0)}}));
    EXPECT_EQ(xy(r.c.rects[1].points), (XY{{50, Y(7)}, {150, Y(4)}}));
    EXPECT_EQ(xy(r.c.rects[2].points), (XY{{50, Y(10)}, {150, Y(7)}}));
    EXPECT_EQ(r.c.rotated, (std::vector<std::string>{"Danian", "Selandian", "Danian"}));
}

// What a Zones panel's labels must be, whatever their zones: each name
// whole, inside the panel and the level band, no two over each other; a
// label that fits its zone at its middle, and one that does not on a white
// box with a line to its zone's middle at the panel's right edge.
void expectzonelabels(const Trecordingcanvas &c, const Tchartsetup &s, const std::vector<std::string> &names,
                      const std::vector<std::pair<double, double>> &zones) {
    const Tchartpanel &p = s.panels[0];
    const double left = s.leftmargin, right = s.leftmargin + p.graphwidth - 20;
    const double top = s.topmargin, bottom = s.chartheight - s.botmargin;
    ASSERT_EQ(c.rotated.size(), names.size());
    struct Box {
        double l, t, r, b;
    };
    std::vector<Box> boxes;
    for (std::size_t k = 0; k < c.rotated.size(); ++k) {
        // The rotated text runs upwards from its point by its width, its
        // line height to the right.
        const Tchartpoint at = c.rotatedat[k];
        boxes.push_back({at.x, at.y - 6.0 * static_cast<double>(c.rotated[k].size()), at.x + 12, at.y});
    }
    for (std::size_t z = 0; z < names.size(); ++z) {
        SCOPED_TRACE(names[z]);
        const auto found = std::find(c.rotated.begin(), c.rotated.end(), names[z]);
        ASSERT_NE(found, c.rotated.end()) << "the whole name";
        const Box &b = boxes[static_cast<std::size_t>(found - c.rotated.begin())];
        EXPECT_GE(b.l, left);
        EXPECT_LE(b.r, right);
        EXPECT_GE(b.t, top);
        EXPECT_LE(b.b, bottom);
        const double ztop = std::max(std::min(zones[z].first, zones[z].second), top);
        const double zbottom = std::min(std::max(zones[z].first, zones[z].second), bottom);
        const double middle = (ztop + zbottom) / 2;
        if (b.b - b.t <= zbottom - ztop - 2) {
            EXPECT_DOUBLE_EQ((b.t + b.b) / 2, middle) << "at its zone's middle";
            EXPECT_DOUBLE_EQ(b.l, left + (right - left - 12) / 2) << "in the middle of the panel";
            continue;
        }
        bool boxed = false, led = false;
        for (const auto &r : c.rects)
            boxed = boxed || (r.fill == 0xFFFFFFFFu && r.points[0].x <= b.l && r.points[0].y <= b.t &&
                              r.points[1].x >= b.r && r.points[1].y >= b.b);
        // The line is dotted: its first dot starts at the box, its dots run
        // level with the zone's middle, and the last reaches the panel's edge
        // within a gap.
        bool starts = false;
        double reach = -1;
        for (const auto &l : c.lines)
            if (std::fabs(l.y1 - middle) < 1e-9 && std::fabs(l.y2 - middle) < 1e-9 && l.x1 >= b.r - 1e-9 &&
                l.x2 <= right + 1e-9) {
                starts = starts || l.x1 <= b.r + 1;
                reach = std::max(reach, l.x2);
            }
        led = starts && reach >= right - 2;
        EXPECT_TRUE(boxed) << "on a white box";
        EXPECT_TRUE(led) << "a line to its zone";
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &u = boxes[i], &v = boxes[j];
            EXPECT_TRUE(u.r <= v.l || v.r <= u.l || u.b <= v.t || v.b <= u.t)
                << c.rotated[i] << " over " << c.rotated[j];
        }
}

// A label longer than its zone stands whole beside the others, not cut to
// its zone; in a zone too short for one character it is still drawn. Before,
// "Maastrichtian" came out as "Maas" and "Campanian" not at all.
TEST(StratchartStyles, ALabelLongerThanItsZoneStandsWhole) {
    // Level 1 is 29.5 pixels: Maastrichtian needs 78, Campanian (2.95
    // pixels) 54; Santonian fits.
    StyleRun r(makecolumns({{"L", {0, 1, 1.1, 10}},
                            {"T", {0, 0, 0, 0}, true, {"Maastrichtian", "Campanian", "Santonian", "x"}}}),
               Tpaneltype::zones);
    ASSERT_EQ(r.c.rects.size(), 3u + 2u) << "three zones and two boxes";
    EXPECT_EQ(r.c.rotated, (std::vector<std::string>{"Santonian", "Maastrichtian", "Campanian"}));
    expectzonelabels(r.c, r.s, {"Maastrichtian", "Campanian", "Santonian"},
                     {{Y(0), Y(1)}, {Y(1), Y(1.1)}, {Y(1.1), Y(10)}});
    // A zone without a name is drawn without a label.
    StyleRun e(makecolumns({{"L", {0, 1, 10}}, {"T", {0, 0, 0}, true, {"", "Santonian", "x"}}}), Tpaneltype::zones);
    EXPECT_EQ(e.c.rects.size(), 2u);
    EXPECT_EQ(e.c.rotated, std::vector<std::string>{"Santonian"});
}

// The Quaternary and the Pliocene on a core of 5.333 million years as
// depths (ages growing downwards), boundaries from the international
// chronostratigraphic chart: the Holocene (11.7 thousand years, under a
// pixel) and the Upper Pleistocene (under ten pixels) are named whole, like
// those their zones hold. Before, "Upper Pleistocene" was cut and the
// Holocene had no label.
TEST(StratchartStyles, TheStagesOfACoreAreNamedWhole) {
    const std::vector<double> ages = {0, 0.0117, 0.129, 0.774, 1.80, 2.58, 3.60, 5.333};
    const std::vector<std::string> names = {"Holocene", "Upper Pleistocene", "Ionian",  "Calabrian",
                                            "Gelasian", "Piacenzian",        "Zanclean"};
    std::vector<std::string> texts = names;
    texts.push_back("base");
    const Tcolumns cols = makecolumns({{"Age", ages}, {"Stage", std::vector<double>(ages.size(), 0), true, texts}});
    for (const int height : {375, 200}) {
        SCOPED_TRACE(height);
        Trecordingcanvas c;
        Tchartsetup s;
        s.chartheight = height;
        s.depth = true;
        s.bottomlevel = 5.333;
        s.toplevel = 0;
        Tchartpanel p = panel(0, 1, 1, false, "");
        p.typeindex = static_cast<int>(Tpaneltype::zones);
        s.panels = {p};
        Tchartticks t;
        redrawchart(s, t, &cols, c, true);
        ASSERT_TRUE(c.allfinite);
        std::vector<std::pair<double, double>> zones;
        for (std::size_t k = 0; k + 1 < ages.size(); ++k)
            zones.emplace_back(dconvert(s, ages[k]), dconvert(s, ages[k + 1]));
        expectzonelabels(c, s, names, zones);
    }
}

// Bars start from 0: an axis from the data takes 0 in, so the smallest
// value has a bar; values below 0 reach to the left of it; where the X
// range set leaves 0 out, the bars start at the end of the axis nearest 0.
TEST(StratchartStyles, BarsFromZero) {
    const auto bars = [](const Tcolumns &cols, const char *xstart, const char *xend, bool reset) {
        Trecordingcanvas c;
        Tchartsetup s;
        s.toplevel = 10;
        Tchartpanel p = panel(0, 1, 1, false, "");
        p.graphwidth = 120;
        p.typeindex = static_cast<int>(Tpaneltype::bars);
        p.xstarttext = xstart;
        p.xendtext = xend;
        s.panels = {p};
        Tchartticks t;
        redrawchart(s, t, &cols, c, reset);
        EXPECT_TRUE(c.allfinite);
        return std::pair{c.rects, s.panels[0]};
    };
    {
        SCOPED_TRACE("from the data: 0 to 50");
        const auto [rects, p] = bars(makecolumns({{"L", {0, 10}}, {"V", {25, 50}}}), "", "", true);
        EXPECT_EQ(p.xstart, 0);
        EXPECT_EQ(p.xend, 50);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(xy(rects[0].points), (XY{{50, Y(0) - 2}, {100, Y(0) + 2}}));
    }
    {
        SCOPED_TRACE("values below 0: from -50 to 50, bars both ways from the middle");
        const auto [rects, p] = bars(makecolumns({{"L", {0, 10}}, {"V", {-50, 50}}}), "", "", true);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(xy(rects[0].points), (XY{{50, Y(0) - 2}, {100, Y(0) + 2}}));
        EXPECT_EQ(xy(rects[1].points), (XY{{100, Y(10) - 2}, {150, Y(10) + 2}}));
    }
    {
        SCOPED_TRACE("an X range set from 20 to 70: from its left edge");
        const auto [rects, p] = bars(makecolumns({{"L", {0, 10}}, {"V", {45, 70}}}), "20", "70", false);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(xy(rects[0].points), (XY{{50, Y(0) - 2}, {100, Y(0) + 2}}));
    }
}

// A constant column's X range from its data has no width, and no mark had a
// place in it. It is widened about the value by one unit of its decimal
// magnitude, as the graph engine widens an axis (by hand: 7 - 1 .. 7 + 1,
// 0.35 -/+ 0.1, -350 -/+ 100, and 0 to -1..1), so every curve style draws the
// column in the middle of the panel: x = 50 + 100/2 for the 100 plotting
// pixels of a panel 120 wide.
TEST(StratchartStyles, AConstantColumnIsDrawnInTheMiddleOfAWidenedRange) {
    struct Case {
        double value;
        const char *xstart, *xend;
    };
    const Case cases[] = {{7, "6", "8"}, {0.35, "0.25", "0.45"}, {-350, "-450", "-250"}, {0, "-1", "1"}};
    for (const Case &k : cases)
        for (Tpaneltype type : {Tpaneltype::line, Tpaneltype::dots, Tpaneltype::linedots, Tpaneltype::silhouette}) {
            SCOPED_TRACE(std::to_string(k.value) + " " + paneltypenames[static_cast<int>(type)]);
            const Tcolumns cols = makecolumns({{"L", {0, 5, 10}}, {"V", {k.value, k.value, k.value}}});
            Trecordingcanvas c;
            Tchartsetup s;
            s.toplevel = 10;
            Tchartpanel p = panel(0, 1, 1, false, "");
            p.graphwidth = 120;
            p.typeindex = static_cast<int>(type);
            s.panels = {p};
            Tchartticks t;
            redrawchart(s, t, &cols, c, true);
            EXPECT_TRUE(c.allfinite);
            EXPECT_EQ(s.panels[0].xstarttext, k.xstart);
            EXPECT_EQ(s.panels[0].xendtext, k.xend);
            std::vector<Tchartpoint> marks;
            for (const auto *shapes : {&c.polylines, &c.circles, &c.polygons})
                for (const auto &shape : *shapes)
                    for (const Tchartpoint &q : shape.points)
                        if (q.x != 50) // a silhouette's corners on the left edge
                            marks.push_back(q);
            const std::size_t expected = type == Tpaneltype::linedots ? 6u : 3u;
            ASSERT_EQ(marks.size(), expected);
            for (const Tchartpoint &q : marks)
                EXPECT_NEAR(q.x, 100, 1e-9);
        }
}

TEST(StratchartStyles, UnsortedLevelsGiveTheMarksOfTheSortedSheet) {
    for (Tpaneltype type : {Tpaneltype::stacked, Tpaneltype::spindle, Tpaneltype::zones}) {
        SCOPED_TRACE(static_cast<int>(type));
        StyleRun sorted(makecolumns({{"L", {0, 5, 10}},
                                     {"A", {1, 3, 2}},
                                     {"T", {0, 0, 0}, true, {"Danian", "Selandian", "Thanetian"}}}),
                        type, 2);
        StyleRun unsorted(makecolumns({{"L", {10, 0, 5}},
                                       {"A", {2, 1, 3}},
                                       {"T", {0, 0, 0}, true, {"Thanetian", "Danian", "Selandian"}}}),
                          type, 2);
        ASSERT_EQ(sorted.c.polygons.size(), unsorted.c.polygons.size());
        for (std::size_t i = 0; i < sorted.c.polygons.size(); ++i)
            EXPECT_EQ(xy(sorted.c.polygons[i].points), xy(unsorted.c.polygons[i].points));
        ASSERT_EQ(sorted.c.rects.size(), unsorted.c.rects.size());
        for (std::size_t i = 0; i < sorted.c.rects.size(); ++i) {
            EXPECT_EQ(xy(sorted.c.rects[i].points), xy(unsorted.c.rects[i].points));
            EXPECT_EQ(sorted.c.rects[i].fill, unsorted.c.rects[i].fill);
        }
        EXPECT_FALSE(sorted.c.polygons.empty() && sorted.c.rects.empty());
    }
}

// ---- the SVG and PDF writers ----

std::string written(Tchartformat f, Tchartsetup &s, const Tcolumns *cols) {
    Trecordingcanvas measure;
    Tchartwriter w(f, measure);
    Tchartticks t;
    redrawchart(s, t, cols, w, false);
    return w.document();
}

int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Runs a checking tool on the document; skipped where the tool is missing.
int tool(const std::string &command, const std::string &doc, const char *suffix, std::string *output = nullptr) {
    const std::string path = ::testing::TempDir() + "stratchart_doc" + suffix;
    std::ofstream(path, std::ios::binary) << doc;
    const std::string out = path + ".out";
    const int rc = std::system((command + " '" + path + "' > '" + out + "' 2>&1").c_str());
    if (output) {
        std::ifstream in(out, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        *output = ss.str();
    }
    return rc;
}
bool have(const char *program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

TEST(StratchartWriters, AChartWithoutPanels) {
    Tchartsetup s;
    EXPECT_EQ(written(Tchartformat::svg, s, nullptr),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "viewBox=\"0 0 60 375\" width=\"100%\" height=\"100%\">\r\n</svg>\r\n");
    const std::string pdf = written(Tchartformat::pdf, s, nullptr);
    EXPECT_EQ(pdf.rfind("%PDF-1.4\r\n1 0 obj", 0), 0u);
    EXPECT_NE(pdf.find("<< /Length 0>>\r\nstream\r\n\r\nendstream"), std::string::npos);
    EXPECT_NE(pdf.find("0000000000 65535 f\r\n0000000010 00000 n\r\n"), std::string::npos);
    if (have("qpdf")) {
        EXPECT_EQ(tool("qpdf --check", pdf, ".pdf"), 0);
    }
}

// Path coordinates are the single-precision values in "%.15g" form; the
// expected texts are Python's '%.15g' % struct-rounded float, which rounds
// exact halves to even as C's printf does (1 + 2^-15 is such a half).
TEST(StratchartWriters, PathCoordinatesInSinglePrecision) {
    Trecordingcanvas measure;
    Tchartwriter w(Tchartformat::svg, measure);
    w.begin(100, 100, "", 9);
    const std::vector<Tchartpoint> p = {
        {100.1, 0.3}, {-2.5, 1234567.89}, {3.14159, 1.000030517578125}, {16777215, -12345.678}, {1048575.9, 0.000123}};
    w.polyline(p);
    w.end();
    EXPECT_NE(w.document().find("<path d=\"M 100.099998474121 0.300000011920929 L -2.5 1234567.875 3.1415901184082 "
                                "1.00003051757812 16777215 -12345.677734375 1048575.875 0.00012300000526011\""),
              std::string::npos)
        << w.document();
    // Other numbers keep double precision (Python's '%.15g' % x).
    Tchartwriter d(Tchartformat::svg, measure);
    d.begin(100, 100, "", 9);
    d.line(1.1, 2.0 / 3 * 1000, 123456789012345.5, 1 + 0x1p-52);
    d.end();
    EXPECT_NE(d.document().find("<line x1=\"1.1\" y1=\"666.666666666667\" x2=\"123456789012346\" y2=\"1\""),
              std::string::npos)
        << d.document();
}

TEST(StratchartWriters, LongLinesSplitFilledAreasWhole) {
    std::vector<double> levels, values;
    for (int i = 0; i < 30002; ++i) {
        levels.push_back(i);
        values.push_back(i % 7);
    }
    const Tcolumns cols = makecolumns({{"L", levels}, {"V", values}});
    Tchartsetup s;
    s.toplevel = 30001;
    Tchartpanel p = panel(0, 1, 1, false, "");
    p.xstarttext = "0";
    p.xendtext = "6";
    s.panels = {p};
    const std::string svg = written(Tchartformat::svg, s, &cols);
    ASSERT_EQ(count(svg, "<path "), 2);
    // The second element moves to the first one's last point (index 30000).
    const std::size_t second = svg.find("<path d=\"M ", svg.find("<path ") + 1);
    const std::size_t firstend = svg.rfind(" ", svg.find("\" stroke=", svg.find("<path ")));
    const std::string lastpoint = svg.substr(svg.rfind(" ", firstend - 1) + 1,
                                             svg.find("\" stroke=", svg.find("<path ")) - svg.rfind(" ", firstend - 1) - 1);
    EXPECT_EQ(svg.substr(second + 11, svg.find(' ', second + 11) - second - 11),
              lastpoint.substr(0, lastpoint.find(' ')));
    s.panels[0].typeindex = static_cast<int>(Tpaneltype::silhouette);
    EXPECT_EQ(count(written(Tchartformat::svg, s, &cols), "<path "), 1);
    const std::string pdf = written(Tchartformat::pdf, s, &cols);
    EXPECT_EQ(count(pdf, "f Q "), 1);
    EXPECT_EQ(count(pdf, " m \r\n"), 1);
}

TEST(StratchartWriters, TextsEscapedAndEveryStyleWellFormed) {
    const Tcolumns cols = makecolumns({{"L", {0, 2.5, 5, 7.5, 10}},
                                       {"A", {1, 3, 2, MISSING, 4}},
                                       {"B", {4, 1, 2, 3, 5}},
                                       {"T", {0, 0, 0, 0, 0}, true, {"Danian", "Selandian", "<&\"()\\ \xC3\x9C", "Ypresian", "x"}}});
    Tchartsetup s;
    s.toplevel = 10;
    for (int type = 0; type < paneltypecount; ++type) {
        Tchartpanel p = panel(0, 1, type == static_cast<int>(Tpaneltype::zones) ? 3 : 2, true,
                              type == 0 ? "<&\"()\\ \xC3\x9C" : paneltypenames[type]);
        p.levelsright = true;
        p.typeindex = type;
        p.xstarttext = type >= 5 ? "0" : "1";
        p.xendtext = type >= 5 ? "100" : "5";
        s.panels.push_back(p);
    }
    const std::string svg = written(Tchartformat::svg, s, &cols);
    EXPECT_NE(svg.find(">&lt;&amp;&quot;()\\ \xC3\x9C</text>"), std::string::npos);
    // Bars: 4 of A (one missing) and 5 of B; spindle: 3 and 4 (the last level
    // none); zones: 4 (the last text none).
    EXPECT_EQ(count(svg, "<rect "), 9 + 7 + 4);
    const std::string pdf = written(Tchartformat::pdf, s, &cols);
    EXPECT_NE(pdf.find("(<&\"\\(\\)\\\\ \xDC)Tj"), std::string::npos);
    if (have("xmllint")) {
        std::string out;
        EXPECT_EQ(tool("xmllint --noout", svg, ".svg", &out), 0) << out;
    }
    if (have("qpdf")) {
        std::string out;
        EXPECT_EQ(tool("qpdf --check", pdf, ".pdf", &out), 0) << out;
    }
    if (have("pdftotext")) {
        std::string out;
        tool("pdftotext -enc UTF-8", pdf, ".pdf");
        std::ifstream in(::testing::TempDir() + "stratchart_doc.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_NE(ss.str().find("<&\"()\\ \xC3\x9C"), std::string::npos) << ss.str();
    }
}

// The file of each style on a small chart, compared byte for byte with its
// golden file in tests/stratigraphy/golden; ZORV_UPDATE_GOLDEN=1 rewrites
// them (to be reviewed like code).
TEST(StratchartWriters, GoldenFilesOfEachStyle) {
    const Tcolumns cols = makecolumns({{"Level", {0, 2.5, 5, 7.5, 10}},
                                       {"A", {1, 3, 2, MISSING, 4}},
                                       {"B", {4, 1, 2, 3, 5}},
                                       {"Zone", {0, 0, 0, 0, 0}, true, {"Danian", "Selandian", "Thanetian", "Ypresian", "x"}}});
    const char *names[] = {"line", "dots", "linedots", "silhouette", "bars", "stacked", "spindle", "zones"};
    const bool update = std::getenv("ZORV_UPDATE_GOLDEN") && std::string(std::getenv("ZORV_UPDATE_GOLDEN")) == "1";
    for (int type = 0; type < paneltypecount; ++type)
        for (Tchartformat f : {Tchartformat::svg, Tchartformat::pdf}) {
            Tchartsetup s;
            s.toplevel = 10;
            s.leveltick = 5;
            s.chartheight = 200;
            Tchartpanel p = panel(0, 1, type == static_cast<int>(Tpaneltype::zones) ? 3 : 2, true, paneltypenames[type]);
            p.typeindex = type;
            p.levelsright = true;
            s.panels = {p};
            Trecordingcanvas measure;
            Tchartwriter w(f, measure);
            Tchartticks t;
            redrawchart(s, t, &cols, w, true);
            const std::string name = std::string(ZORV_STRATCHART_GOLDEN_DIR "/") + names[type] +
                                     (f == Tchartformat::svg ? ".svg" : ".pdf");
            SCOPED_TRACE(name);
            if (update)
                std::ofstream(name, std::ios::binary) << w.document();
            std::ifstream in(name, std::ios::binary);
            std::stringstream golden;
            golden << in.rdbuf();
            ASSERT_FALSE(golden.str().empty()) << "missing golden file";
            EXPECT_TRUE(golden.str() == w.document());
        }
}

} // namespace
