// Univariate > "Correlation" as the user reaches it: columns selected, the
// menu command, every statistic, table format and plot option, Copy on both
// tabs, Help, the permutation p computed only when needed, and the selections
// the window refuses; and the plot's objects for each case of the matrix plot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/graphcolors.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/textmeasure.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"
#include "univariate/correlationUnit.h"
#include "univariate/correlationplot.h"

namespace {

// ---- The plot's objects -------------------------------------------------

int countof(const grcontext &g, otype t, int layer = -1) {
    int n = 0;
    for (const grobject &o : g.grobjects)
        n += o.otyp == t && (layer < 0 || o.tag == layer);
    return n;
}

struct Tplotfixture {
    QImage bitmap{200, 200, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    TarrayDD r, p;
    int N;
    // N columns, every pair with value v and p value q.
    Tplotfixture(int n, double v, double q) : r(n + 1, n + 1), p(n + 1, n + 1), N(n) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (i != j) {
                    r[i][j] = v;
                    p[i][j] = q;
                }
    }
    grcontext &draw(const Tcorrplotoptions &o) {
        cleargraph(*grc);
        correlationplot(*grc, r, p, N, {"A", "B", "C", "D"}, o);
        return *grc;
    }
};

TEST(CorrelationPlot, CellsForEachOption) {
    struct Tcase {
        const char *name;
        Tcorrplotoptions o;
        double q; // p of every pair
        int circles, boxes, lines;
    };
    using S = Tcorrsignificance;
    // Three columns: 3 diagonal cells, 3 above, 3 below.
    const Tcase cases[] = {
        {"defaults", {}, 0.5, 9, 0, 0},
        {"boxed: only the diagonal's p of 0", {S::boxed}, 0.5, 9, 3, 0},
        {"boxed: every cell", {S::boxed}, 0.01, 9, 9, 0},
        {"crossed: off the diagonal", {S::crossed}, 0.5, 9, 0, 12},
        {"blank: only the diagonal", {S::blank}, 0.5, 3, 0, 0},
        {"no lower triangle", {S::none, true, false}, 0.5, 6, 0, 0},
        {"only the upper triangle", {S::none, false, false}, 0.5, 3, 0, 0},
        // 0.02 times 3 pairs is 0.06: not significant any more.
        {"Bonferroni", {S::boxed, true, true, false, true}, 0.02, 9, 3, 0},
        {"without Bonferroni", {S::boxed}, 0.02, 9, 9, 0},
    };
    for (const Tcase &c : cases) {
        Tplotfixture f(3, 0.3, c.q);
        grcontext &g = f.draw(c.o);
        EXPECT_EQ(countof(g, otype::Colcircle), c.circles) << c.name;
        EXPECT_EQ(countof(g, otype::Rec, 1), c.boxes) << c.name;
        EXPECT_EQ(countof(g, otype::Line, 3), c.lines) << c.name;
        EXPECT_EQ(countof(g, otype::Toplabel, 10), 3) << c.name;
        EXPECT_EQ(g.colorscheme, 4);
        EXPECT_EQ(g.colorscalemin, -1);
        EXPECT_EQ(g.colorscalemax, 1);
        EXPECT_EQ(g.xscaleend, 3);
        EXPECT_EQ(g.yscaleend, 3);
        ASSERT_TRUE(g.ylabelstringlist.has_value());
        EXPECT_EQ(*g.ylabelstringlist, (std::vector<std::string>{"A", "B", "C"}));
    }
}

TEST(CorrelationPlot, DiagonalCirclesAndTheirPlaces) {
    Tplotfixture f(2, -0.5, 0.5);
    grcontext &g = f.draw({});
    // Column i, row k: centre (i - 0.5, N - k + 0.5), in the order i, then k.
    const double expected[4][4] = {{0.5, 1.5, 0.45, 1}, {0.5, 0.5, 0.225, -0.5},
                                   {1.5, 1.5, 0.225, -0.5}, {1.5, 0.5, 0.45, 1}};
    int c = 0;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Colcircle) {
            ASSERT_LT(c, 4);
            EXPECT_DOUBLE_EQ(o.x1, expected[c][0]);
            EXPECT_DOUBLE_EQ(o.y1, expected[c][1]);
            EXPECT_DOUBLE_EQ(o.r, expected[c][2]);
            EXPECT_DOUBLE_EQ(o.more().fillValue, expected[c][3]);
            EXPECT_EQ(o.tag, 2);
            ++c;
        }
    EXPECT_EQ(c, 4);
}

// The colour bar explains the cells: its top row has the colour of r = 1
// and its bottom row that of r = -1, exactly as the cells of those values
// ("Correlation" gradient: (0, 0, 127) at the top, (127, 0, 0) at the
// bottom, by the gradient's table), where it showed a paler scale (64, 64,
// 169); and its labels are round numbers, not thirds (-0.333, 0.333).
TEST(CorrelationPlot, ColourBarOfTheCellsColoursWithRoundLabels) {
    Tfixedtextmeasure fixed; // lines 13.75 pixels high: five labels on 73 pixels of bar
    Ttextmeasurescope scope(fixed);
    QImage bitmap(520, 360, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    TarrayDD r(4, 4), p(4, 4);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            r[i][j] = 0.3;
            p[i][j] = 0.5;
        }
    correlationplot(*grc, r, p, 3, {"A", "B", "C"}, {});
    setscale(*grc);
    drawgraph(*grc);
    EXPECT_EQ(valuetocolor(*grc, 1), 0xFF00007Fu);
    EXPECT_EQ(valuetocolor(*grc, -1), 0xFF7F0000u);
    // b = 220/3 rows of the bar: 73, the lowest at pixel row 215, the top at
    // 143 (floor(y0 - i), y0 = (b + 360)/2).
    auto rowhas = [&](int y, QRgb want) {
        for (int x = 520 - 80; x < 520 - 44; ++x)
            if (bitmap.pixel(x, y) == want)
                return true;
        return false;
    };
    EXPECT_TRUE(rowhas(143, qRgb(0, 0, 127))) << std::hex << bitmap.pixel(470, 143);
    EXPECT_TRUE(rowhas(215, qRgb(127, 0, 0))) << std::hex << bitmap.pixel(470, 215);
    // The right margin's texts: the bar's labels only.
    std::vector<std::string> labels;
    grc->svg = true;
    drawgraph(*grc);
    grc->svg = false;
    const std::string &svg = grc->svgfile;
    for (std::size_t at = svg.find("text-anchor=\"leading\""); at != std::string::npos;
         at = svg.find("text-anchor=\"leading\"", at + 1)) {
        const std::size_t a = svg.find('>', at) + 1;
        labels.push_back(svg.substr(a, svg.find("</text>", a) - a));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"-1", "-0.5", "0", "0.5", "1"}));
}

TEST(CorrelationPlot, EllipsesAndLinesOfPerfectCorrelation) {
    struct Tcase {
        double r;
        otype kind;
        double a, b, angle; // ellipse semi-axes and angle, or the line's ends in the cell
    };
    const double pi4 = std::numbers::pi / 4;
    const Tcase cases[] = {
        {0.6, otype::Ellipse, 0.45, 0.225, pi4},
        {-0.6, otype::Ellipse, 0.45, 0.225, -pi4},
        {0, otype::Ellipse, 0.45, 0.45, pi4},
        {1, otype::Line, 0.2, 0.8, 0},   // rising
        {-1, otype::Line, 0.8, 0.2, 0},  // falling
    };
    for (const Tcase &c : cases) {
        Tplotfixture f(2, c.r, 0.5);
        Tcorrplotoptions o;
        o.ellipses = true;
        o.diagonal = false;
        o.lower = false;
        grcontext &g = f.draw(o);
        // Only the cell of column 2, row 1: [1, 2] x [1, 2].
        std::vector<const grobject *> shapes;
        for (const grobject &ob : g.grobjects)
            if (ob.otyp != otype::Toplabel)
                shapes.push_back(&ob);
        ASSERT_EQ(shapes.size(), 1u) << c.r;
        const grobject &s = *shapes[0];
        ASSERT_EQ(s.otyp, c.kind) << c.r;
        if (c.kind == otype::Ellipse) {
            EXPECT_DOUBLE_EQ(s.x1, 1.5);
            EXPECT_DOUBLE_EQ(s.y1, 1.5);
            EXPECT_NEAR(s.x2, c.a, 1e-15);
            EXPECT_NEAR(s.y2, c.b, 1e-15);
            EXPECT_DOUBLE_EQ(s.r, c.angle);
            EXPECT_EQ(s.tag, 1);
            EXPECT_EQ(s.Color, valuetocolor(g, c.r));
        } else {
            EXPECT_EQ(s.tag, 2);
            EXPECT_EQ(s.width, 2);
            EXPECT_DOUBLE_EQ(s.x1, 1.2);
            EXPECT_DOUBLE_EQ(s.y1, 1 + c.a);
            EXPECT_DOUBLE_EQ(s.x2, 1.8);
            EXPECT_DOUBLE_EQ(s.y2, 1 + c.b);
            EXPECT_EQ(s.Color, valuetocolor(g, c.r));
        }
    }
}

TEST(CorrelationPlot, MissingCellsStayEmpty) {
    Tplotfixture f(3, 0.4, 0.5);
    f.r[2][1] = f.r[1][2] = MISSING;
    grcontext &g = f.draw({Tcorrsignificance::crossed});
    EXPECT_EQ(countof(g, otype::Colcircle), 7);
    EXPECT_EQ(countof(g, otype::Line, 3), 8);
}

// ---- The window ----------------------------------------------------------

class CorrelationWindowTest : public AnalysisWindowFixture<TcorrelationForm> {
  protected:
    CorrelationWindowTest() : AnalysisWindowFixture("MenuItemCorr") {}

    // Columns A, B, C (positive values, C a set of codes), all selected.
    TcorrelationForm *three() {
        column(4, "A", {"2.1", "3.4", "1.9", "5.6", "4.4", "6.1", "3.3", "7.2", "5.0", "2.8"});
        column(5, "B", {"1.2", "2.9", "2.2", "4.1", "4.9", "5.5", "2.0", "6.8", "3.9", "3.1"});
        column(6, "C", {"3.0", "1.0", "4.0", "1.5", "5.0", "9.0", "2.6", "5.3", "5.8", "9.7"});
        selectcells(4, firstdatarow, 6, firstdatarow + 9);
        return runidle();
    }
    // An option that computes again, and the computation handed back.
    static void choose(TcorrelationForm &w, QRadioButton &r) {
        r.setChecked(true);
        EXPECT_TRUE(waitidle(w));
    }
};

TEST_F(CorrelationWindowTest, FromTheMenuToTableAndPlot) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Correlation");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Table");
    EXPECT_EQ(w->TabControl1->tabText(1), "Plot");
    const Tresultgrid &g = *w->corrGrid;
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), 4);
    EXPECT_EQ(g.cells(1, 0), "A");
    EXPECT_EQ(g.cells(0, 3), "C");
    EXPECT_EQ(g.cells(2, 2), "");
    // Below the diagonal r of A and B (R: cor.test, r 0.91964, p 0.00016543),
    // above it the p.
    EXPECT_EQ(g.cells(1, 2), "0.91964");
    EXPECT_EQ(g.cells(2, 1), "0.00016543");
    ASSERT_TRUE(w->plot.grc);
    EXPECT_EQ(countof(*w->plot.grc, otype::Colcircle), 9);

    // Copy on each tab; Help.
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    w->TabControl1->setCurrentIndex(1);
    keepscreenshot(*w, "correlation_plot.png");
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->plot.bitmap.size());
    Tmanualfolder manual({"correlation.html"});
    w->helpButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(),
              ThelpForm::pagepath("correlation.html"));
}

TEST_F(CorrelationWindowTest, TableFormatsAndBonferroni) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &g = *w->corrGrid;
    const std::string r = g.cells(1, 2), p = g.cells(2, 1);
    w->statisticRadio->setChecked(true);
    EXPECT_EQ(g.cells(1, 2), r);
    EXPECT_EQ(g.cells(2, 1), r);
    w->pRadio->setChecked(true);
    EXPECT_EQ(g.cells(1, 2), p);
    EXPECT_EQ(g.cells(2, 1), p);
    // Three pairs: every p times 3, at most 1.
    w->bonfCheck->setChecked(true);
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j) {
            const double expected = std::min(1.0, 3 * w->mats.pvals[i][j]);
            EXPECT_EQ(g.cells(j, i), resulttext(expected, 5));
        }
    EXPECT_EQ(g.cells(1, 2), resulttext(3 * 0.000165433217335856, 5));
    w->bonfCheck->setChecked(false);
    // Phi, partial and polyserial have no permutation p: "NA".
    choose(*w, *w->phiRadio);
    choose(*w, *w->permutRadio);
    EXPECT_FALSE(w->mats.haveperm);
    EXPECT_EQ(g.cells(1, 2), "NA");
    EXPECT_EQ(g.cells(2, 1), "NA");
    EXPECT_TRUE(rec.shown().empty());
}

// "Permutation p" computes the permutations once; another format and back
// keeps them; a new statistic draws new ones.
TEST_F(CorrelationWindowTest, PermutationsOnlyWhenNeeded) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    setrandomseed(-11);
    choose(*w, *w->permutRadio);
    ASSERT_TRUE(w->mats.haveperm);
    const double first = w->mats.ppvals[3][1];
    EXPECT_NE(first, MISSING);
    EXPECT_EQ(w->corrGrid->cells(1, 3), resulttext(first, 5));
    // Had they been drawn again, the generator's later numbers would give
    // another p.
    w->statisticRadio->setChecked(true);
    w->permutRadio->setChecked(true);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->mats.ppvals[3][1], first);
    choose(*w, *w->spearmanRSRadio);
    choose(*w, *w->pearsonRadio);
    EXPECT_TRUE(w->mats.haveperm);
    EXPECT_NE(w->mats.ppvals[3][1], first);
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(CorrelationWindowTest, EveryStatisticFormatAndPlotOption) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    for (QRadioButton *s : {w->spearmanDRadio, w->spearmanRSRadio, w->kendallRadio, w->polyserialRadio,
                            w->partialRadio, w->phiRadio, w->pearsonRadio}) {
        rec.clear();
        choose(*w, *s);
        if (s == w->polyserialRadio)
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"Polyserial correlation supported for two columns only"});
        else
            EXPECT_TRUE(rec.shown().empty()) << s->text().toStdString();
        for (QRadioButton *f : {w->statisticRadio, w->pRadio, w->stat_and_pRadio})
            f->setChecked(true);
        for (QRadioButton *p : {w->pcrossRadio, w->pblankRadio, w->ppinkRadio, w->pnoneRadio})
            p->setChecked(true);
        for (QCheckBox *c : {w->diagonalCheck, w->lowerCheck, w->ellipseCheck, w->bonfCheck}) {
            c->setChecked(!c->isChecked());
            c->setChecked(!c->isChecked());
        }
        for (int tab : {0, 1}) {
            w->TabControl1->setCurrentIndex(tab);
            w->copyButton->click();
        }
    }
    // The crossed ellipse plot.
    w->ellipseCheck->setChecked(true);
    w->pcrossRadio->setChecked(true);
    EXPECT_GT(countof(*w->plot.grc, otype::Ellipse), 0);
    w->graphsetButton->click();
}

// A statistic the data refuse leaves the shown matrices whole, their
// permutation p included; a new selection that the statistic refuses shows
// its labelled table and nothing of the earlier selection's results.
TEST_F(CorrelationWindowTest, ARefusedStatisticKeepsOrClearsWhole) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    setrandomseed(-11);
    choose(*w, *w->permutRadio);
    ASSERT_TRUE(w->mats.haveperm);
    const double perm = w->mats.ppvals[3][1];
    const std::string shown = gridtotext(*w->corrGrid);
    choose(*w, *w->polyserialRadio);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Polyserial correlation supported for two columns only"});
    EXPECT_TRUE(w->mats.haveperm);
    EXPECT_EQ(w->mats.ppvals[3][1], perm);
    EXPECT_EQ(gridtotext(*w->corrGrid), shown);
    EXPECT_TRUE(w->computed);

    rec.clear();
    choose(*w, *w->pearsonRadio);
    column(7, "D", {"1", "2", "3"});
    column(8, "E", {"2", "", ""});
    selectcells(7, firstdatarow, 8, firstdatarow + 2);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Some pair of columns contains too may missing values"});
    EXPECT_EQ(w->corrGrid->colcount(), 3);
    EXPECT_EQ(w->corrGrid->cells(1, 0), "D");
    EXPECT_EQ(w->corrGrid->cells(1, 2), "");
    EXPECT_EQ(w->N, 2);
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(w->mats.rvals.length(), 0);
    // The options draw nothing of the earlier matrices.
    w->bonfCheck->setChecked(true);
    EXPECT_EQ(w->corrGrid->cells(1, 2), "");
}

// Stop, clicked as soon as a computation has started: the window is idle
// again and shows what it showed before, without a permutation p.
TEST_F(CorrelationWindowTest, StopKeepsTheShownMatrices) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    const std::string shown = gridtotext(*w->corrGrid);
    w->permutRadio->setChecked(true);
    ASSERT_TRUE(w->processing);
    ASSERT_TRUE(w->taskstopButton->isVisibleTo(w));
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->mats.haveperm);
    EXPECT_EQ(gridtotext(*w->corrGrid), shown);
    EXPECT_TRUE(rec.shown().empty());
    // The next computation runs whole.
    choose(*w, *w->kendallRadio);
    EXPECT_TRUE(w->mats.haveperm);
}

// A new selection whose run was stopped gives way to the earlier one, whose
// table a refused statistic then leaves as it was.
TEST_F(CorrelationWindowTest, AStoppedNewSelectionLeavesTheEarlierTable) {
    Tdialogrecorder rec;
    TcorrelationForm *w = three();
    ASSERT_NE(w, nullptr);
    const std::string shown = gridtotext(*w->corrGrid);
    selectcells(4, firstdatarow, 5, firstdatarow + 9);
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->arr->numcolumns, 3);
    EXPECT_EQ(gridtotext(*w->corrGrid), shown);
    choose(*w, *w->polyserialRadio);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Polyserial correlation supported for two columns only"});
    EXPECT_EQ(gridtotext(*w->corrGrid), shown);
    EXPECT_TRUE(w->computed);
}

TEST_F(CorrelationWindowTest, RefusedSelections) {
    Tdialogrecorder rec;
    column(4, "A", {"1", "2"});
    column(5, "B", {"2", "1"});
    selectcells(4, firstdatarow, 5, firstdatarow + 1);
    TcorrelationForm *w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 3 rows and 2 columns required"});
    EXPECT_TRUE(w == nullptr || !w->isVisible());

    // A refused statistic leaves the labelled table and shows the window.
    rec.clear();
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"2", "", ""});
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Some pair of columns contains too may missing values"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->corrGrid->cells(1, 0), "A");
    EXPECT_EQ(w->corrGrid->cells(1, 2), "");
    // No plot before a computation has succeeded, whatever option changes.
    w->bonfCheck->setChecked(true);
    w->ellipseCheck->setChecked(true);
    EXPECT_FALSE(w->plot.grc);
    w->graphsetButton->click();
}

} // namespace
