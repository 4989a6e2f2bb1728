// Every Plot window that names its series in a legend, given twelve series
// of long names: every entry is drawn, in the SVG and the PDF as on the
// screen, none over another or over the plot, at the window's size and
// maximised; in a window too small for them all, those left out are
// counted in the note.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svglabels.h"
#include "support/svgmarks.h"
#include "support/testlocale.h"

namespace {

const char *const seriesnames[12] = {
    "Station Aberdeen harbour", "Station Brest roads",      "Station Cuxhaven",  "Station Den Helder",
    "Station Esbjerg",          "Station Felixstowe",       "Station Gothenburg", "Station Hoek van Holland",
    "Station Immingham",        "Station Jersey",           "Station Kiel fjord", "Station Lerwick"};

// One legend entry as the SVG draws it: its name and the box of its swatch
// and text, a row high (a name's glyphs fill less than its measured line,
// and rows are 12 pixels apart for the usual font).
struct Tlegendbox {
    std::string name;
    double l, t, r, b;
};

std::vector<Tlegendbox> legendboxes(const grcontext &g, const std::string &svg) {
    std::vector<Tlegendbox> out;
    const std::size_t plotend = svg.find("</g>");
    for (std::size_t p = svg.find("<line ", plotend); p != std::string::npos; p = svg.find("<line ", p + 1)) {
        if (svgattribute(svg.substr(p, svg.find('>', p) - p), "stroke-width") != "5")
            continue;
        const std::size_t t = svg.find("<text ", p);
        const std::size_t close = svg.find('>', t);
        const std::string e = svg.substr(t, close - t);
        const std::string name = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        const double x = svgnumber(svgattribute(e, "x")), y = svgnumber(svgattribute(e, "y"));
        const Ttextsize ts = textmeasure().measure(name, g.font, g.fontsize);
        out.push_back({name, x - 15, y - 10, x + ts.width, y - 10 + std::min(ts.height, 12.0)});
    }
    return out;
}

// The SVG with each elliptical arc of a path ("A rx ry turn large sweep x
// y") read as a straight line to its end ("L x y"): the marks' reader takes
// a path's numbers pairwise as points, and an arc's radii and flags are no
// points. A pie's slice is then its centre, its two ends and its chord.
std::string arcsaschords(std::string svg) {
    for (std::size_t a = svg.find(" A "); a != std::string::npos; a = svg.find(" A ", a + 1)) {
        std::size_t p = a + 3;
        for (int skip = 0; skip < 5; ++skip)
            p = svg.find(' ', p) + 1;
        svg.replace(a, p - a, " L ");
    }
    return svg;
}

// "" when the legend's entries stand apart from each other, from every
// other text and from the marks of the plot, inside the picture and above
// the plot area; otherwise the first fault.
std::string legendfault(grcontext &g) {
    const std::string svg = rendersvg(g);
    const std::vector<Tlegendbox> legend = legendboxes(g, svg);
    const double W = graphwidth(g), slack = 0.5;
    auto meet = [&](const Tlegendbox &a, double l, double t, double r, double b) {
        return a.l + slack < r && l < a.r - slack && a.t + slack < b && t < a.b - slack;
    };
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const Tlegendbox &a = legend[i];
        if (a.l < 0 || a.t < 0 || a.r > W + slack)
            return "\"" + a.name + "\" reaches out of the picture";
        if (a.b > g.topmargin)
            return "\"" + a.name + "\" reaches into the plot area, whose top is at " + floattostr(g.topmargin);
        for (std::size_t j = i + 1; j < legend.size(); ++j)
            if (meet(a, legend[j].l, legend[j].t, legend[j].r, legend[j].b))
                return "\"" + a.name + "\" over \"" + legend[j].name + "\"";
        for (const Tsvgtextbox &o : svgtextboxes(g)) {
            const bool itself = o.text == a.name && std::abs(o.l - (a.l + 15)) < 0.5 && std::abs(o.t - a.t) < 0.5;
            if (!itself && meet(a, o.l, o.t, o.r, o.b))
                return "\"" + o.text + "\" over the legend's \"" + a.name + "\"";
        }
        for (const Tsvgmark &m : svgplotmarks(arcsaschords(svg))) {
            double x1 = m.x1, y1 = m.y1, x2 = m.x2, y2 = m.y2;
            if (m.box ? meet(a, m.x1, m.y1, m.x2, m.y2)
                      : clipline(x1, y1, x2, y2, a.l + slack, a.r - slack, a.t + slack, a.b - slack))
                return "a mark of the plot runs through the legend's \"" + a.name + "\"";
        }
    }
    return "";
}

// The PDF an export writes: whether it holds the text.
bool pdfholds(grcontext &g, const std::string &text) {
    g.pdf = true;
    drawgraph(g);
    g.pdf = false;
    return g.pdffile.find("(" + text + ")Tj") != std::string::npos;
}

struct Legendwindow {
    const char *name, *menuitem;
    int columns; // selected, of the twelve rows
    // Whether the graph at the window's first size has room for all twelve
    // (the histogram's is 309 x 277 pixels beside its controls: half its
    // height holds nine rows of one column, the rest are counted).
    bool roomydefault;
};

class LegendWindows : public PlotWindowTest, public ::testing::WithParamInterface<Legendwindow> {};

TEST_P(LegendWindows, TwelveLongNamesAllDrawnApart) {
    const Legendwindow &c = GetParam();
    {
        Ttestdraft d(*form);
        for (int j = 0; j < 12; ++j) {
            d->setcell(firstdatacol + j, colnamerow, seriesnames[j]);
            d->setcell(namecol, firstdatarow + j, seriesnames[j]);
            for (int i = 0; i < 12; ++i)
                d->setcell(firstdatacol + j, firstdatarow + i, floattostr(1 + (i * 7 + j * 3) % 11));
        }
    }
    select(1, c.columns, 12);
    Tdialogrecorder rec;
    Tplotframe *w = open<Tplotframe>(c.menuitem);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grc) << w->windowTitle().toStdString() << ": " << rec.lasttext();
    grcontext &g = *w->grc;
    ASSERT_TRUE(g.legend && g.legendstringlist) << rec.lasttext();
    const std::vector<std::string> entries = *g.legendstringlist;
    ASSERT_GE(entries.size(), 2u);

    const struct {
        const char *size;
        int width, height;
    } sizes[] = {{"default", 0, 0}, {"maximised", 1600, 1000}, {"small", 330, 300}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.size);
        if (s.width > 0) {
            w->resize(s.width, s.height);
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitidle(*w)); // a window that draws on a task's thread
        }
        SCOPED_TRACE(std::to_string(graphwidth(g)) + " x " + std::to_string(graphheight(g)));
        // Read back from the file in a comma locale too: the SVG's numbers
        // are the program's own, with a point whatever the locale.
        for (const char *locale : testlocales) {
            Testlocale l(locale);
            EXPECT_EQ(legendfault(g), "") << locale;
        }
        const std::string svg = g.svgfile;
        std::vector<std::string> drawn;
        for (const Tsvglegendentry &e : svglegend(svg))
            drawn.push_back(e.name);
        // Room enough: every entry, in order; otherwise each left out
        // counted. The PDF holds what the SVG holds.
        if (s.width > 1000 || (s.width == 0 && c.roomydefault))
            EXPECT_EQ(drawn, entries);
        ASSERT_LE(drawn.size(), entries.size());
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), entries.begin()));
        EXPECT_GE(svgdroppedcount(svg), static_cast<int>(entries.size() - drawn.size()));
        for (const std::string &e : drawn)
            EXPECT_TRUE(pdfholds(g, e)) << e;
        keepscreenshot(*w, (std::string("legend-") + c.name + "-" + s.size + ".png").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, LegendWindows,
                         ::testing::Values(Legendwindow{"radar", "MenuItemRadar", 5, true},
                                           Legendwindow{"histogram", "Histogram", 12, false},
                                           Legendwindow{"stacked", "Stackedchart", 12, true},
                                           Legendwindow{"pie", "MenuItemPiechart", 1, true},
                                           Legendwindow{"percentiles", "Percentiles", 12, true},
                                           Legendwindow{"normprob", "Normalprob", 12, true},
                                           Legendwindow{"graph", "Graph", 12, true},
                                           Legendwindow{"mosaic", "MenuItemMosaic", 2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
