// Plot > Radar chart driven from the menu: axes and their labels, the
// polygons of rows or of one column, points, the rings of both grid types and
// densities, the refusals and the frame's buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "plots/radarUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svglabels.h"
#include "support/svgmarks.h"

namespace {

// Texts come back in the order objects() lists them. The tests compare them with exact vectors, so
// label order is checked along with content. The radar marks axes and their labels with tag 1 and
// the rings' straight sides with tag 0.
std::vector<std::string> radarguitexts(const grcontext &g, otype kind, int layer) {
    std::vector<std::string> out;
    for (const grobject *o : objects(g, kind))
        if (o->tag == layer)
            out.push_back(o->text);
    return out;
}

// The pointers are borrowed from g, so callers fetch them again after each redraw instead of
// keeping them.
std::vector<const grobject *> inlayer(const grcontext &g, otype kind, int layer) {
    std::vector<const grobject *> out;
    for (const grobject *o : objects(g, kind))
        if (o->tag == layer)
            out.push_back(o);
    return out;
}

class RadarWindow : public PlotWindowTest {
  protected:
    // The selection has to be made before the menu item fires, because the chart is built from it.
    // Columns count from 1, and count is the number of rows taken.
    TradarForm *run(int first, int last, int count) {
        select(first, last, count);
        return open<TradarForm>("MenuItemRadar");
    }
};

// With a single column, each row gets an axis of its own, so six rows stand 60 degrees apart. The
// largest value, 10, is the D that the expected axis lengths and frame limits are multiples of.
TEST_F(RadarWindow, OneColumnIsOnePolygonOnAnAxisPerRow) {
    column(1, "Only", {"1", "2", "3", "4", "5", "10"});
    rows(namecol, {"a", "b", "c", "d", "e", "f"});
    // Only the first row differs in its symbol. This shows later which row's symbol the one
    // polygon takes.
    rows(symbolcol, {"Square", "X", "X", "X", "X", "X"});
    Tdialogrecorder rec;
    auto *w = run(1, 1, 6);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Radar chart");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.legend);
    EXPECT_TRUE(g.filledpoly);
    EXPECT_EQ(inlayer(g, otype::Line, 1).size(), 6u);
    // labels: axes at 0 and 60 degrees left-aligned, 120..240 right-aligned,
    // 300 left-aligned
    EXPECT_EQ(radarguitexts(g, otype::Txt, 1), (std::vector<std::string>{"a", "b", "f"}));
    EXPECT_EQ(radarguitexts(g, otype::TxtRight, 1), (std::vector<std::string>{"c", "d", "e"}));
    const auto polys = objects(g, otype::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    // One polygon has to stand for six rows, and it takes the colour of the first.
    EXPECT_EQ(polys[0]->Color, w->arr->rowcolors[1]);
    ASSERT_EQ(polys[0]->pointlistx.size(), 6u);
    // The fourth value, 4, lies on the axis at 3 x 60 = 180 degrees, so its point is (4 cos 180, 4
    // sin 180) = (-4, 0).
    EXPECT_NEAR(polys[0]->pointlistx[3], -4, 1e-12);
    EXPECT_NEAR(polys[0]->pointlisty[3], 0, 1e-12);
    const auto axes = inlayer(g, otype::Line, 1);
    EXPECT_NEAR(axes[0]->x2, 12, 1e-12); // 1.2 D along the first axis
    // With D = 10 the frame starts at -1.4 D on the left and ends at 1.3 D at the top. Both lie
    // beyond the axis ends at 1.2 D, which leaves room for the labels.
    EXPECT_EQ(g.xscalestart, -14);
    EXPECT_EQ(g.yscaleend, 13);

    w->pointsCheck->setChecked(true);
    // Ticking the box starts a redraw, so the test waits for it and then reads w->grc anew instead
    // of using the earlier g.
    ASSERT_TRUE(waitidle(*w));
    const auto squares = objects(*w->grc, otype::Square);
    // All six points are squares although five rows ask for X: the symbol of the first row serves
    // the whole polygon.
    EXPECT_EQ(squares.size(), 6u);
    EXPECT_TRUE(objects(*w->grc, otype::Crossx).empty());
    // the point symbols come before their polygon
    const auto &all = w->grc->grobjects;
    const auto poly = std::find_if(all.begin(), all.end(), [](const grobject &o) { return o.otyp == otype::Polygon; });
    const auto square = std::find_if(all.rbegin(), all.rend(), [](const grobject &o) { return o.otyp == otype::Square; });
    // The base of a reverse iterator is one past its element, hence the + 1 on the other side.
    // With the last square at index 5 and the polygon at 6, this compares 6 < 7.
    EXPECT_LT(std::distance(all.begin(), square.base()), std::distance(all.begin(), poly) + 1);
}

TEST_F(RadarWindow, RowsArePolygonsWithALegend) {
    column(1, "P", {"1", "2"});
    column(2, "Q", {"3", "?"});
    column(3, "R", {"4", "1"});
    rows(namecol, {"first", "second"});
    auto *w = run(1, 3, 1);
    ASSERT_NE(w, nullptr);
    // A single row gets no legend even though it has a name. The legend appears once a second row
    // is selected below.
    EXPECT_FALSE(w->grc->legend);
    ASSERT_EQ(objects(*w->grc, otype::Polygon).size(), 1u);
    EXPECT_EQ(objects(*w->grc, otype::Polygon)[0]->pointlistx.size(), 3u);
    EXPECT_EQ(radarguitexts(*w->grc, otype::Txt, 1)[0], "P");

    // Running execute() on the open window draws the new selection in place, without going through
    // the menu again.
    select(1, 3, 2);
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"first", "second"}));
    const auto polys = objects(g, otype::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    // the missing value of the second row sits at the centre
    EXPECT_EQ(polys[1]->pointlistx[1], 0);
    EXPECT_EQ(polys[1]->pointlisty[1], 0);
}

// The outline colours of the polygons an SVG pass draws, in order.
std::vector<std::string> svgpolygoncolours(grcontext &g) {
    const std::string svg = rendersvg(g);
    std::vector<std::string> out;
    // Only paths before the first closing group tag are counted, so shapes drawn after it stay out
    // of the list.
    const std::size_t end = svg.find("</g>");
    // When no path is left, find returns npos, the largest value of its type. That is never below
    // end, so the loop stops even if the closing tag is absent.
    for (std::size_t p = svg.find("<path d=\"M "); p < end; p = svg.find("<path d=\"M ", p + 1))
        out.push_back(svgattribute(svg.substr(p, svg.find('>', p) - p), "stroke"));
    return out;
}

// Twelve rows in the sheet's one starting colour were twelve black
// outlines under a legend of black swatches: each series now has a colour
// of its own, and the legend names each in the colour of its outline. Rows
// the user coloured keep their colours.
TEST_F(RadarWindow, EverySeriesInAColourOfItsOwnWithItsLegendEntry) {
    const char *values[12][3] = {{"1", "2", "3"}, {"2", "3", "1"}, {"3", "1", "2"}, {"4", "2", "2"},
                                 {"2", "4", "3"}, {"3", "3", "4"}, {"1", "4", "1"}, {"4", "1", "4"},
                                 {"2", "2", "4"}, {"3", "4", "2"}, {"4", "3", "1"}, {"1", "1", "3"}};
    const std::vector<const char *> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    {
        Ttestdraft d(*form);
        // The sheet is only ever enlarged here: std::max keeps a row count that is already high
        // enough for the twelve data rows.
        d->setrowcount(std::max(d->rowcount(), firstdatarow + 13));
        for (int j = 0; j < 3; ++j) {
            d->setcell(firstdatacol + j, colnamerow, j == 0 ? "P" : j == 1 ? "Q" : "R");
            for (int i = 0; i < 12; ++i)
                d->setcell(firstdatacol + j, firstdatarow + i, values[i][j]);
        }
        for (int i = 0; i < 12; ++i)
            d->setcell(namecol, firstdatarow + i, names[static_cast<std::size_t>(i)]);
    }
    Tdialogrecorder rec;
    auto *w = run(1, 3, 12);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    grcontext &g = *w->grc;
    const std::vector<std::string> outlines = svgpolygoncolours(g);
    ASSERT_EQ(outlines.size(), 12u);
    // A set drops duplicates, so twelve elements mean that no two outlines share a colour.
    EXPECT_EQ(std::set<std::string>(outlines.begin(), outlines.end()).size(), 12u) << "series share a colour";
    const std::vector<Tsvglegendentry> legend = svglegend(rendersvg(g));
    // This must stop the test on failure, since the loop below indexes the legend by series.
    ASSERT_EQ(legend.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(legend[i].name, names[i]);
        EXPECT_EQ(legend[i].colour, outlines[i]) << names[i];
    }
    keepscreenshot(*w, "radar-twelve-series.png");
    keepsvg(g, "radar-twelve-series.svg");

    // Two rows now carry a colour set by the user. Both outline and legend must show exactly these
    // instead of automatic ones.
    rows(colorcol, {"Red", "Blue"});
    select(1, 3, 2);
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(svgpolygoncolours(*w->grc), (std::vector<std::string>{"rgb(255,0,0)", "rgb(0,0,255)"}));
    const std::vector<Tsvglegendentry> two = svglegend(rendersvg(*w->grc));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].colour, "rgb(255,0,0)");
    EXPECT_EQ(two[1].colour, "rgb(0,0,255)");
}

// Four axes at 0, 90, 180 and 270 degrees: only the one at 180 points left.
TEST_F(RadarWindow, LabelAtNinetyDegreesIsLeftAligned) {
    column(1, "E", {"1"});
    column(2, "N", {"2"});
    column(3, "W", {"3"});
    column(4, "S", {"10"});
    auto *w = run(1, 4, 1);
    ASSERT_NE(w, nullptr);
    // S is the delicate one: the cosine of 2 pi x 3/4 comes out near -1.8e-16 in floating point,
    // so a bare sign test would right-align it along with W.
    EXPECT_EQ(radarguitexts(*w->grc, otype::Txt, 1), (std::vector<std::string>{"E", "N", "S"}));
    EXPECT_EQ(radarguitexts(*w->grc, otype::TxtRight, 1), (std::vector<std::string>{"W"}));

    // D = 10, coarse: niceticks(0, 10, 5) steps 2.5 from 0, so rings at 2.5,
    // 5, 7.5 and 10 (below 11.5), none at 0.
    EXPECT_EQ(radarguitexts(*w->grc, otype::TxtCenter, 1), (std::vector<std::string>{"2.5", "5", "7.5", "10"}));
    // A ring of this grid type is made of straight sides from axis to axis, so four rings over
    // four axes give 16 lines.
    EXPECT_EQ(inlayer(*w->grc, otype::Line, 0).size(), 4u * 4u);
    const grobject *ring = inlayer(*w->grc, otype::Line, 0)[0];
    EXPECT_EQ(ring->Color, 0xFF808080u);
    // The first line is a side of the innermost ring. It runs from (2.5, 0) on the E axis to (0,
    // 2.5) on the N axis.
    EXPECT_NEAR(ring->x1, 2.5, 1e-12);
    EXPECT_NEAR(ring->y2, 2.5, 1e-12);

    w->typePolarbutton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(inlayer(*w->grc, otype::Line, 0).empty());
    const auto circles = objects(*w->grc, otype::Ellipse);
    ASSERT_EQ(circles.size(), 4u);
    // The circles are listed from the inside out and x2 holds the radius, so the last one lies at
    // D itself.
    EXPECT_EQ(circles[3]->x2, 10);
    EXPECT_TRUE(circles[0]->transparent);

    // Fine: more rings, each one step apart, all above 0 and below 1.15 D.
    w->densityFinebutton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const auto fine = objects(*w->grc, otype::Ellipse);
    ASSERT_GT(fine.size(), 4u);
    const double step = fine[1]->x2 - fine[0]->x2;
    EXPECT_GT(fine[0]->x2, 0);
    // The first radius equals the spacing, which shows that the rings count from 0 while the
    // centre gets none.
    EXPECT_NEAR(fine[0]->x2, step, 1e-12);
    EXPECT_LT(fine.back()->x2, 11.5);
    // One more step would reach 1.15 D, so no ring is missing at the outer end.
    EXPECT_GE(fine.back()->x2 + step, 11.5);

    w->typeNonebutton->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(objects(*w->grc, otype::Ellipse).empty());
    // The ring values go together with the rings.
    EXPECT_TRUE(objects(*w->grc, otype::TxtCenter).empty());

    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    w->graphsetButton->click();
    EXPECT_NE(prefwindow(*w->grc), nullptr);
}

struct RadarguiRefusal {
    const char *what;
    // Cells of up to three columns, from the top row down. A column the case doesn't need stays
    // empty.
    std::vector<const char *> first, second, third;
    int columns;
    const char *message;
};

class RadarRefusal : public RadarWindow, public ::testing::WithParamInterface<RadarguiRefusal> {};

// A refused selection leaves an open window showing its earlier chart.
TEST_P(RadarRefusal, KeepsTheEarlierChart) {
    const RadarguiRefusal &r = GetParam();
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "4"});
    column(3, "C", {"5", "6"});
    auto *w = run(1, 3, 2);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(objects(*w->grc, otype::Polygon).size(), 2u);
    auto fill = [this](int j, const std::vector<const char *> &cells) {
        // The offset of 4 puts this data in the fifth column onwards, so the cells behind the
        // earlier chart stay as they were.
        for (std::size_t i = 0; i < cells.size(); ++i)
            draftof(*form)->setcell(firstdatacol + 4 + j, firstdatarow + static_cast<int>(i), cells[i]);
        draftof(*form)->setcell(firstdatacol + 4 + j, colnamerow, "X");
    };
    fill(0, r.first);
    fill(1, r.second);
    fill(2, r.third);
    if (std::string(r.what) == "text")
        draftof(*form)->setcell(firstdatacol + 4, typerow, "String");
    Tdialogrecorder rec;
    // The range starts at column 5, so a case with two columns selects 5 to 6 and one with three
    // selects 5 to 7.
    select(5, 4 + r.columns, 2);
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    // Comparing the whole list also catches a second message for the same refusal.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{r.message});
    EXPECT_TRUE(w->isVisible());
    // N still counts the three axes of columns A to C. Together with the two polygons this shows
    // that the refused run replaced nothing.
    EXPECT_EQ(w->N, 3);
    EXPECT_EQ(objects(*w->grc, otype::Polygon).size(), 2u);
}

// The lambda turns what into the test's name, so each value must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Selections, RadarRefusal,
    ::testing::Values(
        RadarguiRefusal{
            "twocolumns", {"1", "2"}, {"3", "4"}, {}, 2, "Either one, or at least three, columns must be given"},
        RadarguiRefusal{"allzero", {"0", "0"}, {"0", "0"}, {"0", "0"}, 3, "No positive value to plot"},
        RadarguiRefusal{"allnegative", {"-1", "-2"}, {"0", "-4"}, {"-1", "0"}, 3, "No positive value to plot"},
        RadarguiRefusal{"allmissing", {"?", "?"}, {}, {}, 1, "No positive value to plot"},
        RadarguiRefusal{"text", {"x", "y"}, {}, {}, 1, "No positive value to plot"}),
    [](const auto &info) { return std::string(info.param.what); });


// Twelve series with long names: the legend's columns, a fixed width apart,
// ran into each other, and its rows, 12 pixels apart, into the rows below.
// Every text of the chart now stands apart, inside the picture, clear of
// the spokes and polygons, at the default size and a wider window.
TEST_F(RadarWindow, TwelveSeriesNamedInALegendThatStandsApart) {
    const char *names[] = {"Station Aberdeen harbour", "Station Brest roads", "Station Cuxhaven", "Station Den Helder",
                           "Station Esbjerg", "Station Felixstowe", "Station Gothenburg", "Station Hoek van Holland",
                           "Station Immingham", "Station Jersey", "Station Kiel fjord", "Station Lerwick"};
    {
        Ttestdraft d(*form);
        for (int i = 0; i < 12; ++i) {
            d->setcell(namecol, firstdatarow + i, names[i]);
            // The values run from 1 to 11 and are always positive, so there is something to plot.
            // For i = 2 and j = 1, 17 % 11 = 6 gives 7.
            for (int j = 0; j < 5; ++j)
                d->setcell(firstdatacol + j, firstdatarow + i, floattostr(1 + (i * 7 + j * 3) % 11));
        }
        for (int j = 0; j < 5; ++j)
            d->setcell(firstdatacol + j, colnamerow, std::string(1, static_cast<char>('P' + j)));
    }
    auto *w = run(1, 5, 12);
    ASSERT_NE(w, nullptr);
    // A width of 0 stands for the size the window opened with.
    for (const int width : {0, 1100}) {
        SCOPED_TRACE(width);
        if (width > 0) {
            w->resize(width, w->height());
            // Pending events are handled first, so that a redraw caused by the resize is under way
            // before waitidle looks.
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
        }
        grcontext &g = *w->grc;
        EXPECT_EQ(svglabelfault(g), "");
        // Every series is named, or its absence counted.
        const std::string svg = g.svgfile;
        // The angle brackets make only a complete text match, so a shortened name doesn't count as
        // named.
        int named = 0;
        for (const char *name : names)
            named += svg.find(std::string(">") + name + "<") != std::string::npos;
        EXPECT_GT(named, 0);
        // Names that aren't found must be covered by the count of dropped texts: with 9 found, it
        // has to be at least 3.
        EXPECT_GE(svgdroppedcount(svg), 12 - named);
        keepscreenshot(*w, width > 0 ? "radar-legend-wide.png" : "radar-legend.png");
    }
}

} // namespace
