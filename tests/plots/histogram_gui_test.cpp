// Plot > "Histogram", driven from the menu: the bins, the numbers table with
// its intervals, the bihistogram and the options.
#include <gtest/gtest.h>

#include <QLabel>

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <set>
#include <string>
#include <vector>

#include "graph/graphrender.h"
#include "graph/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "plots/histogramUnit.h"
#include "plotcommandfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"

namespace {

// Fifteen values; the counts of their bins are numpy.histogram's and the
// limits R's binom.test(k, 15)$conf.int * 15 (tests/plots/gen_plots_reference.py
// and .R).
const std::vector<const char *> values15 = {"4.2", "5.1", "3.9", "6.3", "5.5", "4.8", "7.2", "5",
                                            "4.4", "6.1", "5.9", "3.5", "5.3", "4.9", "6.8"};

struct Interval {
    long long k;
    double lower, upper;
};
const Interval binom[] = {{4, 1.1680731943656542, 8.2650486155545639},
                          {5, 1.7736165505032129, 9.2429440118826882},
                          {3, 0.64968007658754956, 7.21336700710279466},
                          {2, 0.24863870160125456, 6.06904044905058182}};

double limit(long long k, bool upper) {
    for (const Interval &i : binom)
        if (i.k == k)
            return upper ? i.upper : i.lower;
    ADD_FAILURE() << "no reference for " << k;
    return 0;
}

class HistogramWindow : public PlotWindow {
  protected:
    void SetUp() override {
        PlotWindow::SetUp();
        column(4, "H", values15);
        column(5, "Small", {"0", "1", "2", "3", "4"});
        column(6, "Other", {"1", "2", "2", "3", "5"});
    }
    ThistogramForm *open(int c0, int c1, int rows) {
        selectcolumns(c0, c1, rows);
        return run<ThistogramForm>("Histogram");
    }
    static std::vector<long long> counts(const ThistogramForm &w, int c = 1) {
        std::vector<long long> out;
        for (int i = 1; i < w.TMSFMXGrid1->rowcount(); ++i)
            out.push_back(std::stoll(w.TMSFMXGrid1->cells(3 * c - 1, i)));
        return out;
    }
};

TEST(HistogramTable, CountsAndLimitsAgainstNumpyAndR) {
    TarrayE v(16);
    for (int i = 1; i <= 15; ++i)
        v[i] = std::stod(values15[static_cast<std::size_t>(i - 1)]);
    struct Case {
        double start, end;
        std::vector<long long> counts; // numpy.histogram(H, bins=4, range=(start, end))
    };
    // The second case types a start and end inside the data: the values
    // outside are not counted, as the graph does not draw them.
    const Case cases[] = {{3.5, 7.2, {4, 5, 3, 3}}, {4, 6, {2, 2, 3, 2}}};
    for (const Case &c : cases) {
        const std::vector<Thistrow> rows = histtable({v}, 4, c.start, c.end);
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i].counts[0], c.counts[i]) << c.start << " bin " << i;
            EXPECT_NEAR(rows[i].lower[0], limit(c.counts[i], false), 1e-7);
            EXPECT_NEAR(rows[i].upper[0], limit(c.counts[i], true), 1e-7);
        }
        EXPECT_DOUBLE_EQ(rows[1].from, c.start + (c.end - c.start) / 4);
    }
}

// A column of letter codes reads as 1 to 4 in plots too: the window says so
// over its graph, and not for numbers.
TEST_F(HistogramWindow, LettersReadAsNucleotidesAreSaid) {
    Tdialogrecorder rec;
    column(7, "Code", {"A", "C", "G", "T", "A"});
    ThistogramForm *w = open(7, 7, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->lettersLabel->isVisible());
    EXPECT_EQ(w->lettersLabel->text().toStdString(),
              "the letters A, C, G, T, U in column Code were read as 1\u2013" "4 (A 1, T and U 2, C 3, G 4)");
    EXPECT_EQ(open(5, 5, 5), w);
    EXPECT_FALSE(w->lettersLabel->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(HistogramWindow, FourBinsOverZeroToFour) {
    Tdialogrecorder rec;
    ThistogramForm *w = open(5, 5, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Histogram");
    EXPECT_EQ(w->startEdit->text(), "0");
    EXPECT_EQ(w->endEdit->text(), "4");
    w->binsSpin->setValue(4);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(counts(*w), (std::vector<long long>{1, 1, 1, 2}));
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 0), "Bin start");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 0), "Bin end");
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 0), "Small");
    EXPECT_EQ(w->TMSFMXGrid1->cells(3, 0), "95% CI lo");
    EXPECT_EQ(w->TMSFMXGrid1->cells(4, 0), "95% CI hi");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "2");
    EXPECT_EQ(count(*w->grc, otype::Rec), 4);
    EXPECT_EQ(w->grc->ylabeltext, "Frequency");

    // one bin holding all five values: its upper limit is 5
    w->binsSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(counts(*w), (std::vector<long long>{5}));
    EXPECT_EQ(w->TMSFMXGrid1->cells(4, 1), "5");

    // text that is no number changes nothing; a number inside the data drops
    // the values outside from the graph and the table
    w->binsSpin->setValue(4);
    ASSERT_TRUE(waitidle(*w));
    w->bitmap.setPixel(0, 0, 0xFFFF00FFu);
    w->startEdit->setText(QStringLiteral("abc"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(w->startbin, 0);
    w->startEdit->setText(QStringLiteral("1"));
    w->endEdit->setText(QStringLiteral("3"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(counts(*w), (std::vector<long long>{1, 0, 1, 1}));
    EXPECT_TRUE(rec.errors().empty());

    // the same selection again draws and fills both times
    EXPECT_EQ(open(5, 5, 5), w);
    EXPECT_EQ(w->binsSpin->value(), 2);
    EXPECT_EQ(counts(*w), (std::vector<long long>{2, 3}));
}

TEST_F(HistogramWindow, TableOfTheFifteenValues) {
    ThistogramForm *w = open(4, 4, 15);
    ASSERT_NE(w, nullptr);
    w->binsSpin->setValue(4);
    w->startEdit->setText(QStringLiteral("3.5"));
    w->endEdit->setText(QStringLiteral("7.2"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(counts(*w), (std::vector<long long>{4, 5, 3, 3}));
    // 5 significant digits of R's limits for 5 of 15
    EXPECT_EQ(w->TMSFMXGrid1->cells(3, 2), "1.7736");
    EXPECT_EQ(w->TMSFMXGrid1->cells(4, 2), "9.2429");
}

TEST_F(HistogramWindow, BihistogramOnlyForTwoColumns) {
    ThistogramForm *w = open(5, 6, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->bihistogramCheck->isEnabled());
    w->bihistogramCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.absolutey);
    // the second column's bars hang below the axis line
    bool below = false;
    for (const grobject *o : objects(g, otype::Rec))
        below = below || std::min(o->y1, o->y2) < 0;
    EXPECT_TRUE(below);
    const auto lines = objects(g, otype::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()->y1, 0);
    EXPECT_EQ(lines.back()->y2, 0);

    // three columns: unchecked and disabled
    column(7, "Third", {"2", "3", "4", "4", "1"});
    EXPECT_EQ(open(5, 7, 5), w);
    EXPECT_FALSE(w->bihistogramCheck->isEnabled());
    EXPECT_FALSE(w->bihistogramCheck->isChecked());
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 3 * 3 + 2);
}

// At the window's size the value axis' tick labels stand apart by a gap of
// a character at least (eleven of them touched), and the fitted normal
// curve ends at its own heights, without dropping to the axis.
TEST_F(HistogramWindow, TickLabelsApartAndTheCurveWithoutDrops) {
    Tfixedtextmeasure fixed; // 5.5 pixels a character at size 11
    Ttextmeasurescope scope(fixed);
    ThistogramForm *w = open(4, 4, 15);
    ASSERT_NE(w, nullptr);
    w->normalCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    grcontext &g = *w->grc;
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    const std::string &svg = g.svgfile;
    std::vector<std::pair<double, std::string>> labels; // x of the centre, text
    for (std::size_t p = svg.find("text-anchor=\"middle\""); p != std::string::npos;
         p = svg.find("text-anchor=\"middle\"", p + 1)) {
        const std::size_t e = svg.rfind("<text x=\"", p);
        const std::size_t a = svg.find('>', p) + 1;
        std::string text = svg.substr(a, svg.find("</text>", a) - a);
        if (!text.empty()) // the axis title, empty here, is centred too
            labels.emplace_back(std::stod(svg.substr(e + 9)), std::move(text));
    }
    ASSERT_GE(labels.size(), 3u);
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const double gap = (labels[i].first - 2.75 * static_cast<double>(labels[i].second.size())) -
                           (labels[i - 1].first + 2.75 * static_cast<double>(labels[i - 1].second.size()));
        EXPECT_GE(gap, 5.5) << labels[i - 1].second << " " << labels[i].second;
    }
    // The curve: an open line whose ends lie on the curve, above the axis.
    int curves = 0;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Polyline || o.otyp == otype::Polygon) {
            EXPECT_EQ(o.otyp, otype::Polyline);
            ASSERT_FALSE(o.pointlisty.empty());
            EXPECT_GT(o.pointlisty.front(), 0);
            EXPECT_GT(o.pointlisty.back(), 0);
            ++curves;
        }
    EXPECT_EQ(curves, 1);
    keepscreenshot(*w, "histogram_normal.png");
}

TEST_F(HistogramWindow, EveryOptionSettingsCopyAndHelp) {
    ThistogramForm *w = open(5, 6, 5);
    ASSERT_NE(w, nullptr);
    Tdialogrecorder rec;
    for (QCheckBox *box : {w->confidenceCheck, w->normalCheck, w->kernelCheck, w->flipCheck, w->bihistogramCheck})
        box->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_GT(count(*w->grc, otype::Vertbarline) + count(*w->grc, otype::Horibarline), 0);
    // A normal and a kernel curve per column (201 points each), and each
    // column's outline of its bars.
    int curves = 0, outlines = 0;
    for (const grobject &o : w->grc->grobjects)
        if (o.otyp == otype::Polyline)
            ++(o.pointlistx.size() == 201 ? curves : outlines);
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(outlines, 2);
    for (QCheckBox *box : {w->confidenceCheck, w->normalCheck, w->kernelCheck, w->flipCheck, w->bihistogramCheck})
        box->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty());
    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);

    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), gridtotext(*w->TMSFMXGrid1));
}

TEST_F(HistogramWindow, HelpOpensTheHistogramPage) {
    Tmanualfolder manual({"histogram.html"});
    ThistogramForm *w = open(5, 6, 5);
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("histogram.html"));
}

TEST_F(HistogramWindow, FlippedBihistogramDividesAlongTheValueAxis) {
    ThistogramForm *w = open(5, 6, 5);
    ASSERT_NE(w, nullptr);
    w->bihistogramCheck->setChecked(true);
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    // the bars lie, so the second sample hangs left of the vertical line x = 0
    const grobject *line = objects(g, otype::Line).back();
    EXPECT_EQ(line->x1, 0);
    EXPECT_EQ(line->x2, 0);
    EXPECT_EQ(line->y1, g.yscalestart);
    EXPECT_EQ(line->y2, g.yscaleend);
}

TEST_F(HistogramWindow, RefusedSelections) {
    column(7, "One", {"5"});
    struct Case {
        int c0, c1, rows;
        const char *message;
    };
    const Case cases[] = {{7, 7, 1, "Need more than one value for histogram"}};
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        ThistogramForm *w = open(c.c0, c.c1, c.rows);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_EQ(rec.errors()[0], c.message);
        EXPECT_FALSE(w->isVisible());
    }
}

// Three columns overlaid blended their translucent bars into colours none
// of them has, with nothing to say which was which: a legend names each
// column in a colour of its own, and each column's bars are outlined in that
// colour over every fill, so that each reads where the bars overlap.
TEST_F(HistogramWindow, OverlaidColumnsAreOutlinedAndNamedInTheirColours) {
    Tdialogrecorder rec;
    ThistogramForm *w = open(4, 6, 15);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    grcontext &g = *w->grc;
    const std::string svg = rendersvg(g);
    const std::vector<Tsvglegendentry> legend = svglegend(svg);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].name, "H");
    EXPECT_EQ(legend[1].name, "Small");
    EXPECT_EQ(legend[2].name, "Other");
    std::set<std::string> colours;
    for (const Tsvglegendentry &e : legend)
        colours.insert(e.colour);
    EXPECT_EQ(colours.size(), 3u) << "two columns share a colour";
    // The outlines: open paths in the legend's colours, after the last bar.
    const std::size_t end = svg.find("</g>");
    const std::size_t lastbar = svg.rfind("<rect ", end);
    std::vector<std::string> outlines;
    for (std::size_t p = svg.find("<path d=\"M "); p < end; p = svg.find("<path d=\"M ", p + 1)) {
        const std::string e = svg.substr(p, svg.find('>', p) - p);
        if (svgattribute(e, "fill") == "none") {
            outlines.push_back(svgattribute(e, "stroke"));
            EXPECT_GT(p, lastbar) << "an outline under a bar";
        }
    }
    ASSERT_EQ(outlines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(outlines[i], legend[i].colour) << legend[i].name;
    keepscreenshot(*w, "histogram-three-columns.png");
    keepsvg(g, "histogram-three-columns.svg");

    // One column needs no legend and keeps its plain bars.
    ThistogramForm *one = open(4, 4, 15);
    ASSERT_EQ(one, w);
    const std::string single = rendersvg(*w->grc);
    EXPECT_TRUE(svglegend(single).empty());
    EXPECT_EQ(single.find("fill=\"none\" stroke-width"), std::string::npos);
}

} // namespace
