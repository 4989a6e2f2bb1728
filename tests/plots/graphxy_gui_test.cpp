// Plot > "XY graph" and Plot > "XY with error bars", driven from the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "plots/graphXYerrorUnit.h"
#include "plots/graphformUnit.h"
#include "plots/graphxyUnit.h"
#include "plots/plotcolumns.h"
#include "plotcommandfixture.h"
#include "support/framedsymbols.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"

namespace {

class XYWindow : public PlotWindow {
  protected:
    // Two pairs: (Height, Weight) and (Age, Score), five rows.
    void SetUp() override {
        PlotWindow::SetUp();
        column(4, "Height", {"1", "4", "2", "5", "3"});
        column(5, "Weight", {"10", "20", "15", "40", "50"});
        column(6, "Age", {"3", "1", "4", "1", "5"});
        column(7, "Score", {"9", "2", "6", "5", "3"});
    }
};

TEST_F(XYWindow, TwoColumnsAreOnePairWithTheirNamesAsAxisTitles) {
    selectcolumns(4, 5, 5);
    Tdialogrecorder rec;
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "XY graph");
    EXPECT_FALSE(w->columnCheck->isEnabled());
    const grcontext &g = *w->grc;
    EXPECT_EQ(g.xlabeltext, "Height");
    EXPECT_EQ(g.ylabeltext, "Weight");
    EXPECT_FALSE(g.legend);
    EXPECT_TRUE(g.axes);
    ASSERT_EQ(count(g, otype::Dot), 5);
    EXPECT_EQ(objects(g, otype::Dot)[3]->x1, 5);
    EXPECT_EQ(objects(g, otype::Dot)[3]->y1, 40);
    // the row labels exist and stay hidden until "Labels"
    ASSERT_EQ(count(g, otype::Txt), 5);
    EXPECT_FALSE(objects(g, otype::Txt)[0]->visible);
    w->labelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(objects(*w->grc, otype::Txt)[0]->visible);
}

// Height 1..5 against Weight 10..50: the x axis is the data's extent and
// the rounded y axis 10..60 starts on a point, so points lay on the frame,
// cut in half. Every symbol (4 x symbolsize pixels across, 2 x symbolsize
// to each side of its point) must lie whole inside the plot area, which
// runs from 60 to W - 60 and 70 to H - 70, at any size of the window.
TEST_F(XYWindow, PointsAtTheEndsOfTheAxesAreDrawnWhole) {
    selectcolumns(4, 5, 5);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(0, 0), QSize(900, 700)}) {
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        const double W = graphwidth(g), H = graphheight(g), half = 2 * g.symbolsize;
        ASSERT_EQ(count(g, otype::Dot), 5);
        for (const grobject *o : objects(g, otype::Dot)) {
            double x = o->x1, y = o->y1;
            toscreen(g, x, y);
            EXPECT_GE(x - half, 60) << W << " " << o->x1;
            EXPECT_LE(x + half, W - 60) << W << " " << o->x1;
            EXPECT_GE(y - half, 70) << H << " " << o->y1;
            EXPECT_LE(y + half, H - 70) << H << " " << o->y1;
        }
        keepscreenshot(*w, size.isEmpty() ? "xy-points-whole.png" : "xy-points-whole-large.png");
    }
}

// "Log y" (and "Log x") of the graph settings puts a logarithmic axis on the
// positive values, rounded out to 1, 2 or 5 times a power of ten, which
// 1..1000 and 0.5 end on: the points there were drawn as half symbols on
// the frame, and a zero (which a log axis leaves out) beside 0.5 took the
// 0.5 below the axis. Every positive point is drawn whole, the settings'
// check boxes ticked as the user ticks them, and again after a re-plot.
TEST_F(XYWindow, PointsAtTheEndsOfLogAxesAreDrawnWhole) {
    struct Tcase {
        const char *name;
        std::vector<const char *> x, y;
        bool logx;
    };
    const Tcase cases[] = {
        {"decades", {"1", "2", "3", "4"}, {"1", "10", "100", "1000"}, false},
        {"with zero", {"1", "2", "3", "4", "5"}, {"0", "0.5", "10", "100", "1000"}, false},
        {"both axes", {"1", "10", "100", "1000"}, {"2", "20", "200", "5000"}, true},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        column(8, "X", c.x);
        column(9, "Y", c.y);
        selectcolumns(8, 9, static_cast<int>(c.y.size()));
        TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
        ASSERT_NE(w, nullptr);
        TgraphprefForm *pref = prefwindow(*w->grc);
        ASSERT_NE(pref, nullptr);
        pref->init();
        pref->logyCheck->setChecked(true);
        if (c.logx)
            pref->logxCheck->setChecked(true);
        QApplication::processEvents();
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "");
        const std::string shot = std::string("xy-log-") + (c.logx ? "both" : c.y.size() == 4 ? "decades" : "zero");
        keepscreenshot(*w, (shot + ".png").c_str());
        w->labelsCheck->setChecked(true); // a re-plot
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "");
        pref->logyCheck->setChecked(false);
        pref->logxCheck->setChecked(false);
        w->labelsCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
    }
}

// 0, 0.5 and 1..1000 against their row: the value axis, rounded to whole
// units of its magnitude, ran to 2000 and left half the plot empty. It
// ends at the tick at or beyond 1000 (with room for the symbols there), on
// a flipped plot too; and "Log y" of the graph settings leaves room for the
// points at 0.5 and 1000 at the window's size, larger, and after a re-plot.
TEST_F(XYWindow, TheValueAxisEndsNearTheLastValueAndLogLeavesRoom) {
    std::vector<std::string> xs, ys = {"0", "0.5"};
    for (int v = 1; v <= 1000; ++v)
        ys.push_back(std::to_string(v));
    for (std::size_t i = 1; i <= ys.size(); ++i)
        xs.push_back(std::to_string(i));
    std::vector<const char *> x, y;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        x.push_back(xs[i].c_str());
        y.push_back(ys[i].c_str());
    }
    draftof(*form)->setrowcount(std::max(form->sheet.rowcount(), firstdatarow + static_cast<int>(y.size()) + 1));
    column(8, "Row", x);
    column(9, "Value", y);
    selectcolumns(8, 9, static_cast<int>(y.size()));
    Tdialogrecorder rec;
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_NE(w->grc, nullptr);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "plain");
        w->flipCheck->setChecked(flip);
        QApplication::processEvents();
        EXPECT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        const double start = flip ? g.xscalestart : g.yscalestart, end = flip ? g.xscaleend : g.yscaleend;
        EXPECT_LE(end, 1100);
        EXPECT_GE(start, -100);
        EXPECT_GE(1000 / (end - start), 0.85);
        EXPECT_EQ(symbolframefault(g), "");
    }
    w->flipCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    pref->init();
    pref->logyCheck->setChecked(true);
    for (const QSize size : {QSize(0, 0), QSize(900, 700), QSize(500, 420)}) {
        SCOPED_TRACE(size.isEmpty() ? "log y at the window's size" : "log y resized");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(waitidle(*w));
        EXPECT_EQ(symbolframefault(*w->grc), "");
    }
    w->labelsCheck->setChecked(true); // a re-plot
    QApplication::processEvents();
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(symbolframefault(*w->grc), "");
    keepscreenshot(*w, "xy-log-thousand.png");
}

// The highest value 1000 over 0..1000 in steps of 100: the axis, fitted to
// its ticks at 0..1000 and then widened for the symbols to 1023.8, took
// steps of 150 and ended with 900 as its last labelled tick, none at or
// beyond the point at 1000. The value axis's outermost labels, as the SVG
// writes them, reach past the outermost values at both ends, plain and
// flipped, at the window's size and larger.
TEST_F(XYWindow, TheValueAxisIsLabelledAtOrBeyondItsOutermostValues) {
    column(8, "Row", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    column(9, "Value", {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"});
    selectcolumns(8, 9, 11);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(0, 0), QSize(900, 700)}) {
        if (!size.isEmpty())
            w->resize(size);
        for (const bool flip : {false, true}) {
            SCOPED_TRACE(std::string(flip ? "flipped" : "plain") + (size.isEmpty() ? "" : ", larger"));
            w->flipCheck->setChecked(flip);
            QApplication::processEvents();
            EXPECT_TRUE(waitidle(*w));
            grcontext &g = *w->grc;
            const std::vector<Tsvgticklabel> labels = svgticklabels(g, flip);
            ASSERT_GE(labels.size(), 2u);
            std::vector<double> values;
            for (const Tsvgticklabel &l : labels)
                values.push_back(std::stod(l.text));
            EXPECT_GE(*std::max_element(values.begin(), values.end()), 1000);
            EXPECT_LE(*std::min_element(values.begin(), values.end()), 0);
            EXPECT_EQ(symbolframefault(g), "");
            EXPECT_EQ(ticklabeloverlapfault(g), "");
        }
        w->flipCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
    }
    keepscreenshot(*w, "xy-last-tick.png");
}

// x of 1..12 against positive y: ticking "Log y" in the graph settings
// rescaled both axes and put the x axis at 0..20. Each log box rescales
// its own axis only, on and off.
TEST_F(XYWindow, ALogAxisOfTheGraphSettingsLeavesTheOtherAxisAlone) {
    column(8, "X", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    column(9, "Y", {"3", "5", "8", "13", "21", "34", "55", "89", "144", "233", "377", "610"});
    selectcolumns(8, 9, 12);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    pref->init();
    const grcontext &g = *w->grc;
    const std::array<double, 2> x = {g.xscalestart, g.xscaleend};
    EXPECT_LT(x[0], 1);
    EXPECT_GT(x[0], 0.5);
    pref->logyCheck->setChecked(true);
    EXPECT_EQ((std::array<double, 2>{g.xscalestart, g.xscaleend}), x) << "Log y";
    EXPECT_LE(g.yscalestart, std::log10(3.0));
    EXPECT_GE(g.yscaleend, std::log10(610.0));
    pref->logyCheck->setChecked(false);
    EXPECT_EQ((std::array<double, 2>{g.xscalestart, g.xscaleend}), x) << "Log y off";
    const std::array<double, 2> y = {g.yscalestart, g.yscaleend};
    EXPECT_LE(y[0], 3);
    EXPECT_GE(y[1], 610);
    pref->logxCheck->setChecked(true);
    EXPECT_EQ((std::array<double, 2>{g.yscalestart, g.yscaleend}), y) << "Log x";
    pref->logxCheck->setChecked(false);
    EXPECT_EQ((std::array<double, 2>{g.yscalestart, g.yscaleend}), y) << "Log x off";
    EXPECT_EQ(symbolframefault(*w->grc), "");
}

TEST_F(XYWindow, GroupByColumnsGivesEachPairItsColourSymbolAndLegendEntry) {
    selectcolumns(4, 7, 5);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->columnCheck->isEnabled());
    w->columnCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->convexCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->ellipseCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    std::array<TAlphaColor, 2> colours{};
    makelinecolors(colours, 2, g);
    ASSERT_EQ(count(g, otype::Dot), 5);
    ASSERT_EQ(count(g, otype::Cross), 5); // "Plus"
    EXPECT_EQ(objects(g, otype::Dot)[0]->Color, colours[0]);
    EXPECT_EQ(objects(g, otype::Cross)[0]->Color, colours[1]);
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"Height", "Age"}));
    EXPECT_EQ(g.legendcolors[2], colours[1]);
    // one hull and one ellipse per pair, in the pair's colour
    const auto hulls = objects(g, otype::Polygon);
    ASSERT_EQ(hulls.size(), 2u);
    EXPECT_EQ(hulls[0]->Color, colours[0]);
    EXPECT_EQ(hulls[1]->Color, colours[1]);
    EXPECT_EQ(count(g, otype::Ellipse), 2);
}

TEST(XYSymbols, SeventeenPairsStartOverAtDot) {
    EXPECT_STREQ(pairsymbols[(17 - 1) % 16], "Dot");
    EXPECT_STREQ(pairsymbols[15], "Fill diamond");
}

TEST_F(XYWindow, SeventeenPairsRepeatTheSymbols) {
    draftof(*form)->setcolcount(4 + 34 + 1);
    for (int c = 0; c < 34; ++c) {
        const std::string name = "C" + std::to_string(c);
        column(4 + c, name.c_str(), {"1", "2", "3"});
    }
    selectcolumns(4, 4 + 33, 3);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    w->columnCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    // pairs 1 and 17 draw dots, the others each their own symbol
    EXPECT_EQ(count(*w->grc, otype::Dot), 6);
    EXPECT_EQ(count(*w->grc, otype::Cross), 3); // pair 2 only
}

TEST_F(XYWindow, LogYAndTheRunningAverage) {
    column(8, "X", {"1", "2", "3", "4", "5"});
    column(9, "Y", {"-1", "0", "100", "10", "1"});
    column(10, "X2", {"1", "2", "3", "4", "5"});
    column(11, "Z", {"1", "2", "?", "4", "8"});
    selectcolumns(8, 9, 5);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    w->logCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    std::vector<double> ys;
    for (const grobject *o : objects(*w->grc, otype::Dot))
        ys.push_back(o->y1);
    // y <= 0 is drawn at 0, not dropped
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 2, 1, 0}));
    w->logCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));

    // the average at the ends and beside a missing value: worked by hand from
    // (c[a] + c[i] + c[b]) / 3 with a missing or absent neighbour taken as c[i]
    selectcolumns(10, 11, 5);
    w = run<TgraphxyForm>("XYGraph");
    w->avgCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    ys.clear();
    for (const grobject *o : objects(*w->grc, otype::Dot))
        ys.push_back(o->y1);
    const std::vector<double> expected{4.0 / 3, 5.0 / 3, 16.0 / 3, 20.0 / 3};
    ASSERT_EQ(ys.size(), expected.size());
    for (std::size_t i = 0; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i], expected[i], 1e-12) << i;
}

TEST_F(XYWindow, VanKrevelenCurvesStartBothAxesAtZero) {
    selectcolumns(4, 5, 5);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    w->vankrevelenCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    // Points 1, 10 and the last of curves III, II and I, from the formulas
    // with numpy (tests/plots/gen_plots_reference.py).
    struct Point {
        int index;
        double x, y;
    };
    const std::vector<Point> curves[3] = {
        {{1, 22.8, 5.880000000000002}, {10, 48.0, 48.0}, {50, 160.0, 0.0}},
        {{1, 5.049426666666666, 18.400000000000006}, {10, 9.944988035144087, 158.8},
         {40, 57.43825703020565, 626.8000000000001}},
        {{1, -2.947347259521484, 45.0}, {10, 7.657895398139954, 247.5}, {40, 31.661531043052673, 922.5}}};
    for (bool flip : {false, true}) {
        w->flipCheck->setChecked(flip);
        EXPECT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        const auto lines = objects(g, otype::Polyline);
        ASSERT_EQ(lines.size(), 3u);
        for (int c = 0; c < 3; ++c)
            for (const Point &p : curves[c]) {
                const auto k = static_cast<std::size_t>(p.index - 1);
                const double x = flip ? lines[c]->pointlisty[k] : lines[c]->pointlistx[k];
                const double y = flip ? lines[c]->pointlistx[k] : lines[c]->pointlisty[k];
                EXPECT_NEAR(x, p.x, 1e-12) << c << " " << p.index;
                EXPECT_NEAR(y, p.y, 1e-12) << c << " " << p.index;
            }
        const auto labels = objects(g, otype::Txt);
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels[0]->text, "III");
        EXPECT_EQ(labels[0]->Color, 0xFFFF0000u);
        EXPECT_EQ(g.xscalestart, 0);
        EXPECT_EQ(g.yscalestart, 0);
    }
}

struct Refusal {
    const char *menu;
    int firstcol, lastcol, rows;
    const char *message;
};

class XYRefusals : public XYWindow, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XYRefusals, RefuseAndStayHidden) {
    // column 8 has one row more than column 9; column 10 holds text
    column(8, "Long", {"1", "2", "3", "4"});
    column(9, "Short", {"1", "2", "3"});
    column(10, "Text", {"a", "b", "c"});
    draftof(*form)->setcell(10, typerow, "String");
    column(11, "Site", {"x", "y", "x"});
    draftof(*form)->setcell(11, typerow, "Group");
    const Refusal &r = GetParam();
    selectcolumns(r.firstcol, r.lastcol, r.rows);
    Tdialogrecorder rec;
    Tplotframe *w = run<Tplotframe>(r.menu);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], r.message);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->grc);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, XYRefusals,
    ::testing::Values(Refusal{"XYGraph", 4, 6, 5, "Even number of columns required"},
                      Refusal{"XYGraph", 8, 9, 4, "Unequal number of points in x/y columns"},
                      Refusal{"XYGraph", 9, 10, 3, "Column \"Text\" holds text and cannot be plotted"},
                      Refusal{"XYGraph", 11, 11, 3, "No data selected"},
                      Refusal{"XYGraphError", 4, 8, 4, "Multiple of four columns required (x, y, x err, y err)"},
                      Refusal{"XYGraphError", 6, 9, 4, "Unequal number of points in x/y/xerr/yerr columns"},
                      Refusal{"XYGraphError", 11, 11, 3, "No data selected"}));

// An x column without its last value beside a y column without its first:
// the values pair by sheet row, and the rows where either is missing show
// no point.
TEST_F(XYWindow, ColumnsStartingOnOtherRowsPairByRow) {
    column(8, "x", {"1", "2", "3", ""});
    column(9, "y", {"", "20", "30", "40"});
    column(10, "ex", {"", "0.5", "0.5", "0.5"});
    column(11, "ey", {"", "1", "2", "3"});
    struct Tcase {
        const char *menu;
        int lastcol;
    };
    for (const Tcase &c : {Tcase{"XYGraph", 9}, Tcase{"XYGraphError", 11}}) {
        SCOPED_TRACE(c.menu);
        selectcolumns(8, c.lastcol, 4);
        Tdialogrecorder rec;
        const grcontext *g = nullptr;
        if (c.lastcol == 9) {
            TgraphxyForm *w = run<TgraphxyForm>(c.menu);
            ASSERT_NE(w, nullptr);
            g = w->grc.get();
        } else {
            TgraphXYerrorForm *w = run<TgraphXYerrorForm>(c.menu);
            ASSERT_NE(w, nullptr);
            g = w->grc.get();
        }
        EXPECT_TRUE(rec.errors().empty());
        const auto dots = objects(*g, otype::Dot);
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(std::vector<double>({dots[0]->x1, dots[0]->y1, dots[1]->x1, dots[1]->y1}),
                  std::vector<double>({2, 20, 3, 30}));
        if (c.lastcol == 11) {
            const auto vert = objects(*g, otype::Vertbarline);
            ASSERT_EQ(vert.size(), 2u);
            EXPECT_EQ(std::vector<double>({vert[0]->y1, vert[0]->y2}), std::vector<double>({19, 21}));
        }
    }
}

TEST_F(XYWindow, ErrorBarsOnlyForKnownPositiveErrors) {
    column(8, "x", {"1", "2", "3", "4", "?"});
    column(9, "y", {"5", "7", "6", "9", "9"});
    column(10, "ex", {"0.5", "0", "-1", "?", "1"});
    column(11, "ey", {"1", "2", "0", "3", "1"});
    selectcolumns(8, 11, 5);
    Tdialogrecorder rec;
    TgraphXYerrorForm *w = run<TgraphXYerrorForm>("XYGraphError");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "XY graph with error bars");
    const grcontext &g = *w->grc;
    EXPECT_EQ(g.xlabeltext, "x");
    EXPECT_EQ(g.ylabeltext, "y");
    // the fifth point has no x: no symbol, no bars
    EXPECT_EQ(count(g, otype::Dot), 4);
    const auto hori = objects(g, otype::Horibarline);
    ASSERT_EQ(hori.size(), 1u); // only the first point's x error is positive
    EXPECT_EQ(std::vector<double>({hori[0]->x1, hori[0]->x2, hori[0]->y1}), std::vector<double>({0.5, 1.5, 5}));
    const auto vert = objects(g, otype::Vertbarline);
    ASSERT_EQ(vert.size(), 3u); // points 1, 2 and 4
    EXPECT_EQ(std::vector<double>({vert[1]->y1, vert[1]->y2, vert[1]->x1}), std::vector<double>({5, 9, 2}));

    w->flipCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(count(*w->grc, otype::Vertbarline), 1);
    EXPECT_EQ(count(*w->grc, otype::Horibarline), 3);
    w->lineRadioButton->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(count(*w->grc, otype::Polyline), 1);
    EXPECT_EQ(count(*w->grc, otype::Dot), 0);
    for (QCheckBox *box : {w->ellipseCheck, w->convexCheck, w->mstCheck, w->labelsCheck, w->grouplabelsCheck}) {
        box->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
    }
    EXPECT_EQ(count(*w->grc, otype::Polygon), 1);
    EXPECT_EQ(count(*w->grc, otype::Ellipse), 1);

    // a refused re-run keeps the earlier graph on show
    selectcolumns(8, 10, 5);
    const std::size_t objectsbefore = w->grc->grobjects.size();
    EXPECT_EQ(run<TgraphXYerrorForm>("XYGraphError"), w);
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(w->grc);
    EXPECT_EQ(w->grc->grobjects.size(), objectsbefore);
}

// Error bars that reach the ends of the axes: the x axis ended at the
// outermost bar ends, so their caps stood on the frame, where its line hides
// them; a "Line" graph has no symbols and got no room at all. Every bar and
// cap, as the SVG writes them, lies inside the frame, with points or a line,
// plain or flipped, at the window's size and larger.
TEST_F(XYWindow, ErrorBarsAndTheirCapsLieInsideTheFrame) {
    column(8, "x", {"1", "2", "3", "4"});
    column(9, "y", {"10", "14", "12", "18"});
    column(10, "ex", {"0.5", "0.2", "0.3", "0.5"});
    column(11, "ey", {"2", "1", "3", "2"});
    selectcolumns(8, 11, 4);
    TgraphXYerrorForm *w = run<TgraphXYerrorForm>("XYGraphError");
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(0, 0), QSize(900, 700)}) {
        if (!size.isEmpty())
            w->resize(size);
        for (const bool line : {false, true})
            for (const bool flip : {false, true}) {
                SCOPED_TRACE(std::string(line ? "line" : "points") + (flip ? ", flipped" : "") +
                             (size.isEmpty() ? "" : ", larger"));
                (line ? w->lineRadioButton : w->pointsRadioButton)->setChecked(true);
                w->flipCheck->setChecked(flip);
                QApplication::processEvents();
                EXPECT_TRUE(waitidle(*w));
                ASSERT_EQ(count(*w->grc, otype::Horibarline) + count(*w->grc, otype::Vertbarline), 8);
                EXPECT_EQ(svgmarkframefault(*w->grc), "");
                EXPECT_EQ(symbolframefault(*w->grc), "");
            }
        w->flipCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
        w->pointsRadioButton->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
    }
    keepscreenshot(*w, "xy-error-bars.png");
}

TEST_F(XYWindow, EveryOptionSettingsAndCopy) {
    selectcolumns(4, 7, 5);
    TgraphxyForm *w = run<TgraphxyForm>("XYGraph");
    ASSERT_NE(w, nullptr);
    Tdialogrecorder rec;
    for (QCheckBox *box : {w->pointsCheck, w->lineCheck, w->silhouetteCheck, w->logCheck, w->avgCheck,
                           w->ellipseCheck, w->convexCheck, w->mstCheck, w->labelsCheck, w->grouplabelsCheck,
                           w->vankrevelenCheck, w->flipCheck, w->columnCheck}) {
        box->toggle();
        ASSERT_TRUE(w->grc);
        box->toggle();
    }
    EXPECT_TRUE(rec.errors().empty());
    w->graphsetButton->click();
    ASSERT_TRUE(w->grc->prefForm);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
}

// Four series on the default scheme: its last colour is viridis's pale
// yellow (253, 231, 37), 1.26:1 against white, which a thin line or a small
// mark on the white page hides. Every line and mark of a series, and its
// legend swatch, has at least the 3:1 contrast that lines and marks need
// (WCAG 2.1, non-text contrast); Graph's filled bars keep the scheme's own.
TEST_F(XYWindow, TheSeriesOfLinePlotsAreReadableOnWhite) {
    const struct {
        const char *item;
        int style; // Graph's type; -1 for the other windows
    } cases[] = {{"Graph", TgraphForm::styleline}, {"Graph", TgraphForm::stylepoints},
                 {"XYGraph", -1},                  {"Percentiles", -1},
                 {"Normalprob", -1}};
    column(8, "Length", {"2", "6", "3", "8", "4"});
    column(9, "Depth", {"7", "1", "5", "2", "9"});
    column(10, "Mass", {"4", "3", "8", "6", "1"});
    column(11, "Width", {"5", "8", "2", "9", "6"});
    for (const auto &c : cases) {
        selectcolumns(4, c.item == std::string("XYGraph") ? 11 : 7, 5);
        Tplotframe *w = run<Tplotframe>(c.item);
        ASSERT_NE(w, nullptr) << c.item;
        if (c.style >= 0)
            static_cast<TgraphForm *>(w)->typeComboBox->setCurrentIndex(c.style);
        if (auto *xy = dynamic_cast<TgraphxyForm *>(w))
            xy->columnCheck->setChecked(true); // the pairs told apart by colour
        ASSERT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        int marks = 0;
        for (const grobject &o : g.grobjects) {
            const bool mark = o.otyp == otype::Line || o.otyp == otype::Polyline || o.otyp == otype::Dot ||
                              o.otyp == otype::Cross || o.otyp == otype::Square || o.otyp == otype::Circle;
            if (!mark || o.Color == 0xFF000000u)
                continue; // black: axes, frames and fitted lines
            ++marks;
            EXPECT_GE(contrastonwhite(o.Color), 3) << c.item << " " << std::hex << o.Color;
        }
        // The XY graph draws its points in the rows' colours: its pairs'
        // colours, when they are told apart, are in its legend.
        if (g.legend) {
            for (int k = 1; k < g.legendcolors.length(); ++k, ++marks)
                EXPECT_GE(contrastonwhite(g.legendcolors[k]), 3) << c.item << " swatch " << k;
        }
        EXPECT_GT(marks, 0) << c.item;
        deletewindows([](QWidget *x) { return dynamic_cast<Tplotframe *>(x) != nullptr; });
    }
}

} // namespace
