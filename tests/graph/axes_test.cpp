// Axes, grid and legend: tick positions and label texts in every style, the
// fixed labels, the legend's columns and rows and the grid lines.
//
// Bitmap 520 x 340 (plot area 60..460 x 70..270), font size 11 and the fixed
// text measure: a character is 5.5 pixels wide and a line 13.75 high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "graph/graphaxes.h"
#include "graph/graphlines.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "graphtestutil.h"
#include "passparts.h"
#include "platform/numformat.h"
#include "support/testlocale.h"

namespace {

struct Svgelement {
    std::map<std::string, std::string> a; // attributes
    std::string content;
};

// The elements <tag .../> (or <text ...>content</text>) of an SVG text, one
// per line as the writers put them.
std::vector<Svgelement> elements(const std::string &svg, const std::string &tag) {
    std::vector<Svgelement> out;
    const std::string open = "<" + tag + " ";
    for (std::size_t p = svg.find(open); p != std::string::npos; p = svg.find(open, p + 1)) {
        const std::size_t end = svg.find('>', p);
        Svgelement el;
        // Attributes: name="value" pairs up to the end of the start tag.
        for (std::size_t q = p + open.size(); q < end;) {
            const std::size_t eq = svg.find("=\"", q);
            if (eq == std::string::npos || eq > end)
                break;
            const std::size_t close = svg.find('"', eq + 2);
            std::string name = svg.substr(q, eq - q);
            name.erase(0, name.find_first_not_of(' '));
            el.a[name] = svg.substr(eq + 2, close - eq - 2);
            q = close + 1;
        }
        if (tag == "text")
            el.content = svg.substr(end + 1, svg.find("</text>", end) - end - 1);
        out.push_back(el);
    }
    return out;
}

// Texts whose attribute `key` is `value`, in order.
std::vector<std::string> texts(const std::string &svg, const std::string &key, const std::string &value) {
    std::vector<std::string> out;
    for (const Svgelement &t : elements(svg, "text"))
        if (t.a.count(key) && t.a.at(key) == value)
            out.push_back(t.content);
    return out;
}

// Horizontal tick labels stand at y = H - 54, vertical ones end at x = 52.
std::vector<std::string> xticklabels(const std::string &svg) { return texts(svg, "y", "286"); }
std::vector<std::string> yticklabels(const std::string &svg) { return texts(svg, "x", "52"); }

using Strings = std::vector<std::string>;

struct Tickcase {
    const char *name;
    double xs, xe, ys, ye;
    int mintick, mintick2;
    std::function<void(grcontext &)> options;
    Strings x, y;
};

class Ticklabels : public ::testing::TestWithParam<Tickcase> {};

// The labels are the same in a locale whose decimal mark is a comma: the
// pass writes its numbers with a point, and a label's value must not lose
// its fraction on the way (7.5 read back as 7 by the C library there).
TEST_P(Ticklabels, PositionsAndTexts) {
    const Tickcase &c = GetParam();
    for (const char *locale : testlocales) {
        SCOPED_TRACE(locale);
        const Testlocale guard(locale);
        Tfixedtextmeasure fixed;
        Ttextmeasurescope scope(fixed);
        Tgraphfixture f(520, 340, c.xs, c.xe, c.ys, c.ye);
        f.grc->mintick = c.mintick;
        f.grc->mintick2 = c.mintick2;
        if (c.options)
            c.options(*f.grc);
        const Tpassparts r = renderparts(f);
        EXPECT_EQ(xticklabels(r.svgafter), c.x);
        EXPECT_EQ(yticklabels(r.svgafter), c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ticklabels,
    ::testing::Values(
        // An axis that ends on a tick has it labelled: 0..50 in steps of 5
        // ends at 50, 0..1 in steps of 0.1 at 1.0 (by hand).
        Tickcase{"plain", 0, 50, 0, 1, 11, 11, nullptr,
                 {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"},
                 {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        // 6..8 in steps of 0.2: the sum of ten steps is 8.000000000000002,
        // a hair beyond the axis, and still the last tick. 1..10 in steps
        // of 1 (niceticks: (10 - 1)/10 = 0.9, rounded up to 1).
        Tickcase{"ends_on_a_tick", 1, 10, 6, 8, 11, 11, nullptr,
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                 {"6.0", "6.2", "6.4", "6.6", "6.8", "7.0", "7.2", "7.4", "7.6", "7.8", "8.0"}},
        // Logarithmic axes tick at the powers of ten, with 2 and 5 between
        // where a decade is wide: 1..100 over 400 pixels (200 a decade) and
        // 1..10 over 200 pixels; log10(2) of a decade, 60 pixels, holds a
        // label. Each label has the digits it needs.
        Tickcase{"log", 0, 2, 0, 1, 3, 11,
                 [](grcontext &g) {
                     g.logx = true;
                     g.logy = true;
                 },
                 {"1", "2", "5", "10", "20", "50", "100"},
                 {"1", "2", "5", "10"}},
        // 100..2000 (the range of meuse's zinc, 113..1839 in R's
        // range(meuse$zinc), rounded out) over 200 pixels, 154 a decade.
        Tickcase{"log_zinc", 0, 1, 2, 3.3010299956639812, 1, 11, [](grcontext &g) { g.logy = true; }, {},
                 {"100", "200", "500", "1000", "2000"}},
        // Narrow decades: 1E-06..100 over 200 pixels is 25 a decade, every
        // power labelled; 1E-10..1E10 over 400 pixels is 20 a decade, too
        // close for labels 44 pixels apart, so every third power (by hand).
        Tickcase{"log_narrow_decades", -10, 10, -6, 2, 3, 11,
                 [](grcontext &g) {
                     g.logx = true;
                     g.logy = true;
                 },
                 {"1E-09", "1E-06", "0.001", "1", "1000", "1000000", "1E09"},
                 {"1E-06", "0.00001", "0.0001", "0.001", "0.01", "0.1", "1", "10", "100"}},
        // Less than one 1-2-5 step: 2..4 has the whole digits between.
        Tickcase{"log_short", 0, 1, 0.30102999566398120, 0.60205999132796240, 1, 11,
                 [](grcontext &g) { g.logy = true; }, {}, {"2", "3", "4"}},
        Tickcase{"two_to_the", 0, 1, 0, 4, 1, 5,
                 [](grcontext &g) {
                     g.logy = true;
                     g.linearizey = true; // wins over logy
                 },
                 {},
                 {"1", "2", "4", "8", "16"}},
        Tickcase{"negated", 0, 1, -10, 10, 1, 5, [](grcontext &g) { g.negativey = true; }, {},
                 {"10", "5", "0", "-5", "-10"}},
        Tickcase{"absolute", 0, 1, -10, 10, 1, 5, [](grcontext &g) { g.absolutey = true; }, {},
                 {"10", "5", "0", "5", "10"}},
        Tickcase{"negated_absolute", 0, 1, -10, 10, 1, 5,
                 [](grcontext &g) {
                     g.negativey = true;
                     g.absolutey = true;
                 },
                 {},
                 {"10", "5", "0", "5", "10"}},
        // Turned axes show the horizontal values absolute too.
        Tickcase{"flipped_absolute", -10, 10, 0, 1, 5, 1,
                 [](grcontext &g) {
                     g.flipaxes = true;
                     g.absolutey = true;
                 },
                 {"10", "5", "0", "5", "10"},
                 {}},
        // -5.25 plus seven steps of 0.75 leave 6.7e-16 instead of 0; the
        // ticks past 0 must count from 0, or the sums overshoot and 2.25
        // falls at the end. On both axes.
        Tickcase{"across_zero", -5, 2.4, -5, 2.4, 11, 11, nullptr,
                 {"-4.50", "-3.75", "-3.00", "-2.25", "-1.50", "-0.75", "0.00", "0.75", "1.50", "2.25"},
                 {"-4.50", "-3.75", "-3.00", "-2.25", "-1.50", "-0.75", "0.00", "0.75", "1.50", "2.25"}},
        Tickcase{"across_zero_nines", -5, 9, -4, 3.1, 11, 11, nullptr,
                 {"-4.5", "-3.0", "-1.5", "0.0", "1.5", "3.0", "4.5", "6.0", "7.5", "9.0"},
                 {"-3.75", "-3.00", "-2.25", "-1.50", "-0.75", "0.00", "0.75", "1.50", "2.25", "3.00"}},
        // Fractional steps: 0..67.5 in steps of 7.5 and 0..0.25 in steps
        // of 0.05 (by hand).
        Tickcase{"seven_and_a_half", 0, 67.5, 0, 0.25, 10, 6, nullptr,
                 {"0.0", "7.5", "15.0", "22.5", "30.0", "37.5", "45.0", "52.5", "60.0", "67.5"},
                 {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25"}},
        // Steps of 1.5E-6: one decimal in exponent form.
        Tickcase{"exponent", 0, 1, 0, 5.5e-6, 1, 6, nullptr, {}, {"0.0E00", "1.5E-06", "3.0E-06", "4.5E-06"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Tick positions (bitmap pixels) of each axis: horizontal ticks hang from
// the bottom edge (rows 270..275), vertical ones stand left of it (55..60).
Strings xtickcolumns(const std::string &svg) {
    Strings out;
    for (const Svgelement &l : elements(svg, "line"))
        if (l.a.at("x1") == l.a.at("x2") && l.a.at("y1") == "270" && l.a.at("y2") == "275")
            out.push_back(l.a.at("x1"));
    return out;
}
Strings ytickrows(const std::string &svg) {
    Strings out;
    for (const Svgelement &l : elements(svg, "line"))
        if (l.a.at("x1") == "55" && l.a.at("x2") == "60")
            out.push_back(l.a.at("y1"));
    return out;
}
std::vector<double> numbers(const Strings &texts) {
    std::vector<double> out;
    for (const std::string &t : texts)
        out.push_back(std::stod(t));
    return out;
}

// A view across zero at any scale: the ticks stand a whole step apart, one
// of them exactly at 0. (A snap to zero by an absolute bound took every tick
// of a view far below it for 0.)
TEST(Axes, TicksAcrossZeroAreWholeStepsAtAnyScale) {
    for (double scale : {1.0, 1e-5, 1e-12, 1e-30, 1e-300, 1e5, 1e12}) {
        Tgraphfixture f(520, 340, -5 * scale, 2.4 * scale, -5 * scale, 2.4 * scale);
        const Tpassparts r = renderparts(f);
        // 400 pixels for 7.4 units: a step of 0.75 is 40.54 pixels, 0 lies
        // at column 60 + 5 x 400/7.4 and row 270 - 5 x 200/7.4.
        struct Axis {
            std::vector<double> at;
            double zero, step;
        };
        const Axis axes[] = {{numbers(xtickcolumns(r.svgafter)), 60 + 5 * 400 / 7.4, 0.75 * 400 / 7.4},
                             {numbers(ytickrows(r.svgafter)), 270 - 5 * 200 / 7.4, -0.75 * 200 / 7.4}};
        // Where the labels of a step of 0.75 would run together ("-4.50E-05"
        // is wider than its step), the axis takes a larger step of the
        // table: still whole steps, one of them at 0.
        for (const Axis &a : axes) {
            ASSERT_GE(a.at.size(), 5u) << scale;
            const double step = a.at[1] - a.at[0];
            if (scale == 1.0) {
                EXPECT_NEAR(step, a.step, 1e-6);
            }
            EXPECT_GE(std::fabs(step), std::fabs(a.step) - 1e-6) << scale;
            int zeros = 0;
            for (double p : a.at)
                zeros += std::fabs(p - a.zero) < 1e-6;
            EXPECT_EQ(zeros, 1) << scale;
            const double k = (a.zero - a.at[0]) / step;
            EXPECT_NEAR(k, std::round(k), 1e-6) << scale;
            for (std::size_t i = 1; i < a.at.size(); ++i)
                EXPECT_NEAR(a.at[i] - a.at[i - 1], step, 1e-6) << scale << " tick " << i;
        }
    }
}

TEST(Axes, CentredAxesCrossAtTheOriginWithoutZeroTicks) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, -2, 2, -2, 2);
    f.grc->mintick = f.grc->mintick2 = 5;
    f.grc->centerAx = true;
    const Tpassparts r = renderparts(f);
    // The origin is the pixel (260, 170); labels hang 16 pixels below the
    // horizontal line (y = 340 - 100 - 54) and end 8 left of the vertical one.
    EXPECT_EQ(texts(r.svgafter, "y", "186"), (Strings{"-2", "-1", "1", "2"}));
    EXPECT_EQ(texts(r.svgafter, "x", "252"), (Strings{"-2", "-1", "1", "2"}));
    const auto lines = elements(r.svgafter, "line");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].a.at("x1") + " " + lines[0].a.at("y1") + " " + lines[0].a.at("x2") + " " + lines[0].a.at("y2"),
              "260 70 260 270");
    EXPECT_EQ(lines[1].a.at("x1") + " " + lines[1].a.at("y1") + " " + lines[1].a.at("x2") + " " + lines[1].a.at("y2"),
              "60 170 460 170");
    EXPECT_TRUE(r.pdfafter.starts_with("0 0 0 RG 1 w 260 270 m 260 70 l 60 170 m 460 170 l S \r\n")) << r.pdfafter;
    // The tick at -1 (column 160) hangs from the line: rows 170..175, PDF heights 170..165.
    EXPECT_NE(r.pdfafter.find("0 0 0 RG 1 w 160 170 m 160 165 l S "), std::string::npos);
}

// An origin outside the plotted range would put the centred axis, with its
// scale, beyond the picture: that axis runs along the left or bottom edge.
TEST(Axes, CentredAxesKeepToTheEdgeWhenTheOriginIsOutOfRange) {
    struct Case {
        double x1, x2, y1, y2;
        const char *vertical, *horizontal; // x1 y1 x2 y2 of the two axis lines
        const char *xlabelrow, *ylabelcolumn;
    };
    const Case cases[] = {
        {-2, 2, -4, -1, "260 70 260 270", "60 270 460 270", "286", "252"}, // all y negative: x axis at the bottom
        {1, 5, -2, 2, "60 70 60 270", "60 170 460 170", "186", "52"},      // all x positive: y axis on the left
        {-5, -1, 1, 3, "60 70 60 270", "60 270 460 270", "286", "52"},     // origin off both ranges
    };
    for (const Case &c : cases) {
        Tfixedtextmeasure fixed;
        Ttextmeasurescope scope(fixed);
        Tgraphfixture f(520, 340, c.x1, c.x2, c.y1, c.y2);
        f.grc->mintick = f.grc->mintick2 = 5;
        f.grc->centerAx = true;
        const Tpassparts r = renderparts(f);
        const auto lines = elements(r.svgafter, "line");
        ASSERT_GE(lines.size(), 2u);
        auto coords = [](const Svgelement &l) {
            return l.a.at("x1") + " " + l.a.at("y1") + " " + l.a.at("x2") + " " + l.a.at("y2");
        };
        EXPECT_EQ(coords(lines[0]), c.vertical) << c.x1 << ".." << c.x2 << ", " << c.y1 << ".." << c.y2;
        EXPECT_EQ(coords(lines[1]), c.horizontal) << c.x1 << ".." << c.x2 << ", " << c.y1 << ".." << c.y2;
        // Every tick label stays with its axis, inside the picture.
        EXPECT_FALSE(texts(r.svgafter, "y", c.xlabelrow).empty());
        EXPECT_FALSE(texts(r.svgafter, "x", c.ylabelcolumn).empty());
    }
}

TEST(Axes, TicksAndLabelsInThePdf) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 50, 0, 1);
    f.grc->xlabeltext = "Time (s)";
    const Tpassparts r = renderparts(f);
    // The tick at x = 0 and its label "0" (5.5 wide) centred under it.
    EXPECT_NE(r.pdfafter.find("0 0 0 RG 1 w 60 70 m 60 65 l S \r\n0 0 0 rg BT /F1 11 Tf 57.25 54 Td (0)Tj ET \r\n"),
              std::string::npos)
        << r.pdfafter;
    // The tick at y = 0 and "0.0" (16.5 wide) ending at x = 53.
    EXPECT_NE(r.pdfafter.find("0 0 0 RG 1 w 55 70 m 60 70 l S \r\n0 0 0 rg BT /F1 11 Tf 36.5 66 Td (0.0)Tj ET \r\n"),
              std::string::npos);
    // The title, 8 characters = 44 pixels, centred at 35 above the bottom.
    EXPECT_NE(r.pdfafter.find("BT /F1 11 Tf 238 35 Td (Time \\(s\\))Tj ET "), std::string::npos);
    EXPECT_EQ(texts(r.svgafter, "y", "305"), (Strings{"Time (s)"}));
    // With the frame standing for the axes, every line drawn is a tick.
    for (const Svgelement &l : elements(r.svgafter, "line"))
        EXPECT_LE(std::abs(std::stod(l.a.at("x2")) - std::stod(l.a.at("x1"))) +
                      std::abs(std::stod(l.a.at("y2")) - std::stod(l.a.at("y1"))),
                  5);
}

// A point at 2.5 stands at the ticks labelled "2.5" of both axes, in the
// SVG and the PDF, in the C locale as in a comma locale.
class Axesinlocale : public ::testing::TestWithParam<const char *> {};

TEST_P(Axesinlocale, APointStandsAtTheTicksOfItsValue) {
    const Testlocale guard(GetParam());
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 5, 0, 5);
    f.grc->mintick = 11;
    f.grc->mintick2 = 11;
    addcircle(*f.grc, 2.5, 2.5, 1, 0xFF000000u);
    const Tpassparts r = renderparts(f);
    EXPECT_EQ(xticklabels(r.svgafter),
              (Strings{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"}));
    const std::vector<Svgelement> circles = elements(r.svg, "circle");
    ASSERT_EQ(circles.size(), 1u);
    // The horizontal label is centred on its tick's column; the vertical
    // one stands 4 pixels below its tick's row (y = H - dy - 66).
    Strings columns, rows;
    for (const Svgelement &t : elements(r.svgafter, "text")) {
        if (t.content != "2.5")
            continue;
        if (t.a.at("y") == "286")
            columns.push_back(t.a.at("x"));
        if (t.a.at("x") == "52")
            rows.push_back(t.a.at("y"));
    }
    EXPECT_EQ(columns, Strings{circles[0].a.at("cx")});
    double cy = 0, labely = 0;
    ASSERT_TRUE(trystrtofloat(circles[0].a.at("cy"), cy));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(trystrtofloat(rows[0], labely));
    EXPECT_EQ(labely, cy + 4);
    EXPECT_EQ(countof(r.pdfafter, " Td (2.5)Tj ET "), 2) << r.pdfafter;
}

INSTANTIATE_TEST_SUITE_P(Locales, Axesinlocale, ::testing::ValuesIn(testlocales), testlocalename);

TEST(Axes, LinesWithoutFrameAndTheMissingHorizontalAxis) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 50, 0, 1);
    f.grc->frame = false;
    f.grc->xlabeltext = "Time";
    Tpassparts r = renderparts(f);
    auto long_lines = [](const std::string &svg) {
        Strings out;
        for (const Svgelement &l : elements(svg, "line"))
            if (l.a.at("x1") != l.a.at("x2") ? l.a.at("x2") == "460" : l.a.at("y2") == "270")
                out.push_back(l.a.at("x1") + " " + l.a.at("y1") + " " + l.a.at("x2") + " " + l.a.at("y2"));
        return out;
    };
    EXPECT_EQ(long_lines(r.svgafter), (Strings{"60 70 60 270", "60 270 460 270"}));
    EXPECT_TRUE(r.pdfafter.starts_with("0 0 0 RG 1 w 60 270 m 60 70 l S \r\n0 0 0 RG 1 w 60 70 m 460 70 l S \r\n"));
    EXPECT_EQ(texts(r.svgafter, "y", "305"), (Strings{"Time"}));

    f.grc->nohorizaxis = true;
    r = renderparts(f);
    EXPECT_EQ(long_lines(r.svgafter), (Strings{"60 70 60 270"}));
    EXPECT_TRUE(xticklabels(r.svgafter).empty());
    EXPECT_TRUE(texts(r.svgafter, "y", "305").empty());
    EXPECT_EQ(yticklabels(r.svgafter).size(), 11u);
}

TEST(Axes, ATickCountOfOneLeavesOnlyTheTitle) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 50, 0, 1);
    f.grc->mintick = 1;
    f.grc->xlabeltext = "Time";
    const Tpassparts r = renderparts(f);
    EXPECT_TRUE(xticklabels(r.svgafter).empty());
    EXPECT_EQ(texts(r.svgafter, "y", "305"), (Strings{"Time"}));
    EXPECT_EQ(yticklabels(r.svgafter).size(), 11u);
}

// The vertical title reads upwards from its left edge x, one line (13.75
// pixels) wide; tick labels end at x = 53. Labels of 6 characters ("1.0E06"
// .. "3.0E06", 33 pixels) begin at 20, so the title moves from x = 10 to
// 53 - 33 - 3 - 13.75 = 3.25, 3 pixels clear of them; labels of up to 2
// characters leave it at 10 (by hand from the fixed measure).
TEST(Axes, TheVerticalTitleKeepsClearOfTheTickLabels) {
    struct Case {
        double ys, ye;
        double left;
    } const cases[] = {{1000000, 3000000, 3.25}, {0, 50, 10}};
    for (const Case &c : cases) {
        Tfixedtextmeasure fixed;
        Ttextmeasurescope scope(fixed);
        Tgraphfixture f(520, 340, 0, 1, c.ys, c.ye);
        f.grc->mintick2 = 5;
        f.grc->ylabeltext = "zinc";
        const Tpassparts r = renderparts(f);
        double widest = 0;
        for (const std::string &t : yticklabels(r.svgafter))
            widest = std::max(widest, 5.5 * static_cast<double>(t.size()));
        const std::string svg = r.svgafter;
        const std::size_t at = svg.find("<text transform=\"translate(");
        ASSERT_NE(at, std::string::npos) << c.ye;
        // paintrotatedtext writes its start corner's x plus 10
        const double left = std::stod(svg.substr(at + 27)) - 10;
        EXPECT_DOUBLE_EQ(left, c.left) << c.ye;
        EXPECT_LE(left + 13.75, 53 - widest) << c.ye;
    }
}

// A name longer than the margin under the axis (65 pixels down to the
// picture's edge) ran past the picture and lost its first letters; it is
// broken into lines at a space or after a dash, each line whole.
TEST(Axes, FixedLabelsUnderTheAxisTurnedAndBrokenIntoLines) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 4, 0, 4);
    f.grc->xlabels = true;
    f.grc->M = 2;
    f.grc->xlabelstringlist = Strings{"Alpha", "A label of twenty-five ch"};
    f.grc->xlabeltext = "Groups";
    const Tpassparts r = renderparts(f);
    // No numeric ticks and no title on the horizontal axis; the vertical one
    // keeps its own.
    EXPECT_TRUE(xticklabels(r.svgafter).empty());
    EXPECT_TRUE(texts(r.svgafter, "y", "305").empty());
    EXPECT_FALSE(yticklabels(r.svgafter).empty());
    // Turned by 90 degrees, reading upwards from 3 pixels below the axis:
    // "Alpha" (27.5 wide) at column 60 + 100, start corner (152, 300.5).
    EXPECT_NE(r.svgafter.find("translate(162,300.5),rotate(-90)"), std::string::npos) << r.svgafter;
    // "A label of twenty-fi" (110 wide) in two lines side by side about its
    // column at 260: "A label of" (55) and "twenty-fi" (49.5), 13.75 apart.
    auto turned = [&](const char *place) {
        const std::size_t at = r.svgafter.find(std::string("translate(") + place + "),rotate(-90)");
        if (at == std::string::npos)
            return std::string("nothing");
        const std::size_t a = r.svgafter.find('>', at) + 1;
        return r.svgafter.substr(a, r.svgafter.find("</text>", a) - a);
    };
    EXPECT_EQ(turned("255.125,328"), "A label of") << r.svgafter;
    EXPECT_EQ(turned("268.875,322.5"), "twenty-fi");
    EXPECT_EQ(r.svgafter.find("twenty-fiv"), std::string::npos);
}

TEST(Axes, FixedLabelsOnTheLeftWhenTurned) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 4, 0, 4);
    f.grc->xlabels = true;
    f.grc->flipaxes = true;
    f.grc->M = 2;
    f.grc->xlabelstringlist = Strings{"Alpha", "A label of twenty-five ch"};
    const Tpassparts r = renderparts(f);
    // Rows 270 - 50i, ending at x = 57. The long name, wider than the 55
    // pixels left of the axis, in two lines about its row. The screen puts a
    // name's top 7 pixels above its row; the SVG text, whose glyphs reach 10
    // above its baseline, has its baseline 3 below the row, as the vertical
    // axis's names do, so the export shows the names where the screen does.
    EXPECT_EQ(texts(r.svgafter, "x", "57"), (Strings{"Alpha", "A label of", "twenty-fi"}));
    EXPECT_EQ(texts(r.svgafter, "y", "223"), (Strings{"Alpha"}));
    EXPECT_EQ(texts(r.svgafter, "y", "166.125"), (Strings{"A label of"}));
    EXPECT_EQ(texts(r.svgafter, "y", "179.875"), (Strings{"twenty-fi"}));
    // PDF: x = 57 - 27.5, y = 340 - 220 - 13.75 + 9, as the vertical names.
    EXPECT_NE(r.pdfafter.find("BT /F1 11 Tf 29.5 115.25 Td (Alpha)Tj ET "), std::string::npos) << r.pdfafter;
    // The horizontal axis has numeric ticks, the vertical one none.
    EXPECT_EQ(xticklabels(r.svgafter), (Strings{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"}));
    EXPECT_TRUE(yticklabels(r.svgafter).empty());
}

TEST(Axes, FixedVerticalLabelsDownFromZero) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 4, -2, 2);
    f.grc->ylabels = true;
    f.grc->N = 3;
    f.grc->ylabelstringlist = Strings{"first", "second", "third of twenty-five chars"};
    const Tpassparts r = renderparts(f);
    // Data heights 0, -1, -2: rows 170, 220, 270, SVG y 3 below.
    EXPECT_EQ(texts(r.svgafter, "y", "173"), (Strings{"first"}));
    EXPECT_EQ(texts(r.svgafter, "y", "223"), (Strings{"second"}));
    EXPECT_EQ(texts(r.svgafter, "y", "273"), (Strings{"third of twenty-five"}));
    EXPECT_TRUE(yticklabels(r.svgafter).empty());
    // A list shorter than N is not read beyond its end.
    f.grc->N = 5;
    EXPECT_NO_FATAL_FAILURE(renderparts(f));
}

TEST(Axes, ColourBarAndItsLabels) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 1, 0, 1);
    f.grc->colorscale = true;
    f.grc->colorscalemin = 0;
    f.grc->colorscalemax = 30000;
    const Tpassparts r = renderparts(f);
    // b = 200/3 pixels: 66 lines; labels at thirds, exponents of two digits.
    int bars = 0;
    for (const Svgelement &l : elements(r.svgafter, "line"))
        bars += l.a.at("stroke-width") == "2.2";
    EXPECT_EQ(bars, 66);
    EXPECT_EQ(texts(r.svgafter, "text-anchor", "leading"), (Strings{"0", "1E04", "2E04", "3E04"}));
    EXPECT_EQ(countof(r.pdfafter, " RG 2.0 w 465 "), 66);
}

// Labels wider than the 39 pixels right of the bar ("2.29E-06", eight
// characters of 5.5 pixels) once moved the bar and its labels left into the
// plot area, over the map it explains; before that they ran past the
// graph's edge and were cut ("6.86E-06" read "6.86E-0"). The bar stays in
// the margin and labels round numbers inside the scale, whose labels fit:
// with 66.7 pixels of bar at most 5 labels 1.2 lines (16.5 pixels) apart;
// 0..6.86E-06 in 5 ticks steps by 1.715E-06 rounded up to 2E-06, the ticks
// inside being 0, 2E-06, 4E-06 and 6E-06; -1.16..-1.4E-05 in 5 ticks steps
// by 0.29 rounded up to 0.5, inside -1 and -0.5 (by hand). Narrow labels
// keep their place (the case above).
TEST(Axes, ColourBarLabelsEndInsideTheGraph) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    struct Tcase {
        double lo, hi;
        Strings labels;
    } cases[] = {
        {0, 6.86e-6, {"0", "2E-06", "4E-06", "6E-06"}},
        {-1.16, -1.4e-5, {"-1", "-0.5"}},
    };
    for (const Tcase &c : cases) {
        Tgraphfixture f(520, 340, 0, 1, 0, 1);
        f.grc->colorscale = true;
        f.grc->colorscalemin = c.lo;
        f.grc->colorscalemax = c.hi;
        const Tpassparts r = renderparts(f);
        const std::vector<Svgelement> t = elements(r.svgafter, "text");
        Strings got;
        for (const Svgelement &e : t)
            if (e.a.count("text-anchor") && e.a.at("text-anchor") == "leading") {
                got.push_back(e.content);
                // 5.5 pixels a character at font size 11.
                EXPECT_LE(std::stod(e.a.at("x")) + 5.5 * static_cast<double>(e.content.size()), 520.0) << e.content;
            }
        EXPECT_EQ(got, c.labels);
        // The bar beside the plot area, which ends at x = 460.
        for (const Svgelement &l : elements(r.svgafter, "line"))
            if (l.a.at("stroke-width") == "2.2") {
                EXPECT_GT(std::stod(l.a.at("x1")), 460.0) << c.lo;
            }
    }
}

// A graph without axes still shows the scale of its colours (a deformation
// grid coloured by its expansion factors): the bar and its labels; and a
// label with a fill colour stands on a box of it.
TEST(Axes, ColourBarWithoutAxesAndLabelsOnABox) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 1, 0, 1);
    f.grc->axes = false;
    f.grc->colorscale = true;
    f.grc->colorscalemin = 0.5;
    f.grc->colorscalemax = 2;
    addtext(*f.grc, 0.5, 0.5, 3, 0xFF800000u, "1.25", true);
    f.grc->grobjects.back().fillColor = claWhite;
    const Tpassparts r = renderparts(f);
    int bars = 0;
    for (const Svgelement &l : elements(r.svgafter, "line"))
        bars += l.a.at("stroke-width") == "2.2";
    EXPECT_EQ(bars, 66);
    EXPECT_EQ(texts(r.svgafter, "text-anchor", "leading"), (Strings{"0.5", "1", "1.5", "2"}));
    const std::vector<Svgelement> boxes = elements(r.svg, "rect");
    ASSERT_FALSE(boxes.empty());
    // The box of "1.25" (4 characters: 22 x 13.75 pixels) at the text's anchor.
    bool found = false;
    for (const Svgelement &b : boxes)
        found = found || (b.a.count("width") && b.a.at("width") == "22" && b.a.at("fill") == "rgb(255,255,255)");
    EXPECT_TRUE(found) << r.svg;
}

TEST(Axes, TernaryCornerLabelsInsteadOfAxes) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 1, 0, 1);
    f.grc->ternary = true;
    f.grc->ternarylabel1 = "Sand";
    f.grc->ternarylabel2 = "Silt";
    f.grc->ternarylabel3 = "Clay & co";
    const Tpassparts r = renderparts(f);
    const auto t = elements(r.svgafter, "text");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].content, "Sand");
    EXPECT_EQ(t[0].a.at("x"), "260");
    EXPECT_EQ(t[0].a.at("y"), "94"); // 74 + 0.1 * 200
    EXPECT_EQ(t[0].a.at("text-anchor"), "middle");
    EXPECT_EQ(t[1].a.at("x") + " " + t[1].a.at("y") + " " + t[1].a.at("text-anchor"), "60 273 end");
    EXPECT_EQ(t[2].a.at("x") + " " + t[2].a.at("y"), "460 273");
    EXPECT_EQ(t[2].a.count("text-anchor"), 0u);
    EXPECT_EQ(t[2].content, "Clay &#38; co");
    EXPECT_TRUE(elements(r.svgafter, "line").empty());
}

// With equal scales the triangle stands centred in a wider plot area: the
// names follow its corners (they stood at the plot area's corners, far from
// the triangle). Viewport -0.5..1.5 by 0..1 on 400 x 200 pixels: the
// corners (0, 0) and (1, 0) at x 160 and 360 on the base y 270, the foot of
// the first name 4 pixels below the height 0.9, at y 94.
TEST(Axes, TernaryCornerLabelsFollowTheTriangle) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, -0.5, 1.5, 0, 1);
    f.grc->ternary = true;
    f.grc->ternarylabel1 = "Sand";
    f.grc->ternarylabel2 = "Silt";
    f.grc->ternarylabel3 = "Clay";
    const Tpassparts r = renderparts(f);
    const auto t = elements(r.svgafter, "text");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].a.at("x") + " " + t[0].a.at("y"), "260 94");
    EXPECT_EQ(t[1].a.at("x") + " " + t[1].a.at("y"), "160 273");
    EXPECT_EQ(t[2].a.at("x") + " " + t[2].a.at("y"), "360 273");
}

// ---- Legend ----

TEST(Legend, FourEntriesPerColumnSpreadOverTheWidth) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 1, 0, 1);
    f.grc->axes = false;
    f.grc->legend = true;
    Strings names;
    for (int i = 1; i <= 9; ++i)
        names.push_back("Series " + std::to_string(i));
    f.grc->legendstringlist = names;
    f.grc->legendcolors = TarrayCol(9); // entry 9 has no colour: drawn black
    for (int i = 1; i <= 8; ++i)
        f.grc->legendcolors[i] = 0xFF000000u | static_cast<TAlphaColor>(i);
    const Tpassparts r = renderparts(f);
    const auto l = elements(r.svgafter, "line");
    ASSERT_EQ(l.size(), 9u);
    // Columns (520 - 180)/2 = 170 apart; the third starts at W - 120.
    const std::pair<const char *, const char *> expected[9] = {{"60", "16"},  {"60", "28"},  {"60", "40"},
                                                               {"60", "52"},  {"230", "16"}, {"230", "28"},
                                                               {"230", "40"}, {"230", "52"}, {"400", "16"}};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(l[i].a.at("x1"), expected[i].first) << i;
        EXPECT_EQ(l[i].a.at("y1"), expected[i].second) << i;
        EXPECT_EQ(l[i].a.at("stroke-width"), "5");
    }
    EXPECT_EQ(l[2].a.at("stroke"), "rgb(0,0,3)");
    EXPECT_EQ(l[8].a.at("stroke"), "rgb(0,0,0)");
    const auto t = elements(r.svgafter, "text");
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[8].a.at("x") + " " + t[8].a.at("y"), "415 20");
    EXPECT_EQ(t[8].content, "Series 9");
    // PDF: the third column's line 340 - 16 from the bottom, its text 10 lower.
    EXPECT_NE(r.pdfafter.find("0 0 0 RG 5 w 400 324 m 410 324 l S \r\n0 0 0 rg BT /F1 11 Tf 415 320 Td (Series 9)Tj ET "),
              std::string::npos)
        << r.pdfafter;

    // Four entries or fewer stay in one column.
    f.grc->legendstringlist = Strings{"a", "b", "c", "d"};
    const auto one = elements(renderparts(f).svgafter, "line");
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[3].a.at("x1"), "60");
}

// A sheet of 10^5 series measured every name on each of the several
// layouts a paint makes, though a legend shows a few hundred: the radar
// chart and the mosaic of 10^5 rows spent seconds there. Only the names a
// legend of the picture's size could reach are measured; those past them
// are counted in the note, as before.
TEST(Legend, AHundredThousandEntriesMeasureWhatThePictureHolds) {
    struct Tcounting : Ttextmeasure {
        Tfixedtextmeasure fixed;
        mutable long long calls = 0;
        Ttextsize measure(std::string_view text, const std::string &family, double size) const override {
            ++calls;
            return fixed.measure(text, family, size);
        }
    } counting;
    Ttextmeasurescope scope(counting);
    Tgraphfixture f(520, 340, 0, 1, 0, 1);
    f.grc->axes = false;
    f.grc->legend = true;
    constexpr int n = 100000;
    Strings names;
    for (int i = 1; i <= n; ++i)
        names.push_back("S" + std::to_string(i));
    f.grc->legendstringlist = names;
    const Tlegendlayout L = legendlayout(*f.grc);
    EXPECT_LT(counting.calls, 2000);
    EXPECT_GT(L.shown, 0);
    EXPECT_LT(L.shown, n);
    EXPECT_EQ(static_cast<std::size_t>(L.shown), static_cast<std::size_t>(L.rows) * L.columnx.size());
    for (double x : L.columnx)
        EXPECT_LT(x, 520);
}

// A legend holds every entry: where four rows of its names do not fit side
// by side it takes more rows, the plot area's top edge moving down to make
// room, and its columns never overprint. Only where even half the picture's
// height is too little does it leave columns out, and the note counts them.
// Fixed measure: a name of c characters is 5.5 c pixels wide.
struct Legendcase {
    const char *name;
    int W, H, n;       // picture and entries
    int chars;         // characters of each name
    int rows;          // rows of the columns
    int shown;         // entries drawn; the rest are counted in the note
};

// A number of the SVG, read by the program's own parser.
double svgnum(const std::string &s) {
    double v = std::nan("");
    trystrtofloat(s, v);
    return v;
}

class Legendlayout : public ::testing::TestWithParam<Legendcase> {};

TEST_P(Legendlayout, EveryEntryDrawnApartAboveThePlotArea) {
    const Legendcase &c = GetParam();
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(c.W, c.H, 0, 1, 0, 1);
    grcontext &g = *f.grc;
    g.axes = false;
    g.frame = true;
    g.legend = true;
    Strings names;
    for (int i = 1; i <= c.n; ++i) {
        std::string s = "S" + std::to_string(i) + " ";
        names.push_back(s + std::string(static_cast<std::size_t>(std::max(0, c.chars - static_cast<int>(s.size()))), 'x'));
    }
    g.legendstringlist = names;
    g.legendcolors = TarrayCol(c.n + 1, 0xFF0000FFu);
    // A line along the viewport's top edge: the highest a mark can stand.
    addline(g, 0, 1, 1, 1, 1, 0xFF000000u, TStrokeDash::Solid, 1);
    const Tpassparts r = renderparts(f);

    const auto lines = elements(r.svgafter, "line");
    const auto texts = elements(r.svgafter, "text");
    std::vector<Svgelement> legend;
    for (const Svgelement &t : texts)
        if (t.a.at("text-anchor") == "leading")
            legend.push_back(t);
    ASSERT_EQ(static_cast<int>(legend.size()), c.shown);
    EXPECT_EQ(static_cast<int>(lines.size()), c.shown);
    EXPECT_EQ(legendlayout(g).rows, c.rows);
    for (int i = 0; i < c.shown; ++i) {
        EXPECT_EQ(legend[static_cast<std::size_t>(i)].content, names[static_cast<std::size_t>(i)]);
        // And the PDF writes each, black, where the SVG does.
        EXPECT_NE(r.pdfafter.find("(" + names[static_cast<std::size_t>(i)] + ")Tj"), std::string::npos) << i;
    }
    // Boxes as drawn: from x to x plus the name's width, the row's 12 pixels
    // (y - 10 to y + 2; a name's glyphs fill less than its measured line).
    struct Tbox { double l, t, r, b; };
    std::vector<Tbox> boxes;
    double lowest = 0;
    for (const Svgelement &t : legend) {
        const double x = svgnum(t.a.at("x")), y = svgnum(t.a.at("y"));
        boxes.push_back({x - 15, y - 10, x + fixed.measure(t.content, g.font, g.fontsize).width, y + 2});
        lowest = std::max(lowest, y - 4 + fixed.measure(t.content, g.font, g.fontsize).height / 2);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(boxes[i].r, c.W) << names[i] << " runs out of the picture";
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Tbox &a = boxes[i], &b = boxes[j];
            EXPECT_FALSE(a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b) << names[i] << " over " << names[j];
        }
    }
    // The plot area starts below the legend: its clip and its marks.
    EXPECT_GE(g.topmargin, lowest + 8);
    EXPECT_EQ(g.topmargin, legendmargin(g));
    EXPECT_NE(f.grc->svgfile.find("y=\"" + floattostrpoint(g.topmargin) + "\""), std::string::npos);
    const auto marks = elements(r.svg, "line");
    ASSERT_FALSE(marks.empty());
    EXPECT_GE(svgnum(marks[0].a.at("y1")), lowest + 8);
    EXPECT_EQ(g.height, c.H - 70 - g.topmargin);
    // What is left out is said.
    const std::string note = std::to_string(c.n - c.shown) + " names left out: no free place";
    EXPECT_EQ(f.grc->svgfile.find(note) != std::string::npos, c.shown < c.n) << note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Legendlayout,
    ::testing::Values(
        // Four rows, as ever, where the columns fit beside each other.
        Legendcase{"fourrowsfit", 520, 340, 9, 8, 4, 9},
        // Twelve names of 24 characters (147 pixels with swatch and gap):
        // three columns do not fit in 500 pixels, two columns of six do.
        Legendcase{"sixrowsoftwo", 500, 400, 12, 24, 6, 12},
        // The same maximised: three columns of four.
        Legendcase{"wide", 1600, 1000, 12, 24, 4, 12},
        // Thirty names of 30 characters (192 pixels a column) in 700
        // pixels: three columns of ten.
        Legendcase{"thirty", 700, 600, 30, 30, 10, 30},
        // A single column of twelve, the plot area keeping half its height.
        Legendcase{"onecolumn", 250, 400, 12, 30, 12, 12},
        // Too small for all: the rows half the height allows, one column,
        // and the rest counted.
        Legendcase{"tiny", 240, 160, 12, 24, 4, 4},
        // Not even one column inside the picture: no name cut at its edge,
        // every one counted.
        Legendcase{"toonarrow", 180, 160, 12, 24, 4, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Grid ----

struct Gridcase {
    const char *name;
    double xs, xe, ys, ye;
    int mintick, mintick2;
    Strings columns, rows; // pixel positions of the vertical and horizontal lines
};

class Gridlines : public ::testing::TestWithParam<Gridcase> {};

// Grid lines (x1 for vertical lines, y1 for horizontal ones) of an exported
// pass, checking the dash of each.
void gridlines(const std::string &svg, Strings &columns, Strings &rows) {
    for (const Svgelement &l : elements(svg, "line")) {
        EXPECT_EQ(l.a.at("stroke-dasharray"), "5,5");
        if (l.a.at("x1") == l.a.at("x2"))
            columns.push_back(l.a.at("x1"));
        else
            rows.push_back(l.a.at("y1"));
    }
}

TEST_P(Gridlines, LinesGoThroughTheTicks) {
    const Gridcase &c = GetParam();
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, c.xs, c.xe, c.ys, c.ye);
    f.grc->grid = true;
    f.grc->mintick = c.mintick;
    f.grc->mintick2 = c.mintick2;
    const Tpassparts r = renderparts(f);
    Strings columns, rows;
    gridlines(r.svg, columns, rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(countof(r.pdf, "[5] 0 d 0.75 w 0.5 0.5 0.5 RG "), static_cast<int>(c.columns.size() + c.rows.size()));
    // the same positions as the ticks the axes draw
    EXPECT_EQ(columns, xtickcolumns(r.svgafter));
    EXPECT_EQ(rows, ytickrows(r.svgafter));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gridlines,
    ::testing::Values(Gridcase{"fifty", 0, 50, 0, 50, 11, 6,
                               {"60", "100", "140", "180", "220", "260", "300", "340", "380", "420", "460"},
                               {"270", "230", "190", "150", "110", "70"}},
                      // Plot > Graph of two iris columns against the row
                      // number: ticks every 15 rows and every 0.75 cm, and
                      // the grid with them, not every 10 rows and 1 cm.
                      // Plot > Graph of iris's Sepal.Length and Petal.Length
                      // against the row number: rows 1..150, lengths rounded
                      // to 1..8 cm. Ticks every 15 rows and every 0.75 cm,
                      // and the grid with them (not every 10 rows and 1 cm).
                      // Columns 60 + (400/149)(15k - 1), rows 270 - (200/7)(0.75k - 1).
                      Gridcase{"iris", 1, 150, 1, 8, 11, 11,
                               {"97.5838926174497", "137.852348993289", "178.120805369128", "218.389261744966",
                                "258.657718120805", "298.926174496644", "339.194630872483", "379.463087248322",
                                "419.731543624161", "460"},
                               {"255.714285714286", "234.285714285714", "212.857142857143", "191.428571428571",
                                "170", "148.571428571429", "127.142857142857", "105.714285714286",
                                "84.2857142857143"}},
                      Gridcase{"negative", -3, 7, -30, 70, 11, 11,
                               {"60", "100", "140", "180", "220", "260", "300", "340", "380", "420", "460"},
                               {"270", "250", "230", "210", "190", "170", "150", "130", "110", "90", "70"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Where an axis has no numeric ticks the grid keeps whole units: through the
// fixed labels at whole positions, or as the only orientation left.
TEST(Grid, AnAxisWithoutNumericTicksKeepsWholeUnits) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 5, 0, 5);
    f.grc->grid = true;
    f.grc->xlabels = true; // fixed labels under the horizontal axis
    f.grc->M = 0;
    f.grc->mintick2 = 1;  // and no ticks on the vertical one
    Strings columns, rows;
    gridlines(renderparts(f).svg, columns, rows);
    EXPECT_EQ(columns, (Strings{"140", "220", "300", "380", "460"}));
    // the top line at 5 is dropped because 5 equals the viewport's end
    EXPECT_EQ(rows, (Strings{"230", "190", "150", "110"}));
}

TEST(Grid, PolarGridDrawsNone) {
    Tgraphfixture f(520, 340, 0, 50, 0, 50);
    f.grc->grid = true;
    f.grc->polargrid = true;
    const Tpassparts r = renderparts(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
}

TEST(Grid, PdfInItsOwnGraphicsState) {
    Tgraphfixture f(520, 340, 0, 5, 0, 5);
    f.grc->grid = true;
    f.grc->mintick = f.grc->mintick2 = 6; // ticks 0, 1, ..., 5
    const Tpassparts r = renderparts(f);
    EXPECT_TRUE(r.pdf.starts_with("q \r\n[5] 0 d 0.75 w 0.5 0.5 0.5 RG 60 270 m 60 70 l S \r\n")) << r.pdf;
    EXPECT_TRUE(r.pdf.ends_with("0.5 0.5 0.5 RG 60 270 m 460 270 l S \r\nQ \r\n")) << r.pdf;
}

} // namespace
