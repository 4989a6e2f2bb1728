// Multivariate > Ordination > "Correspondence (CA)" as the user reaches it: a
// table of counts selected, the menu command, the eigenvalue table, the axis
// lists, both score tables in both scalings, Copy on every page, Help, and
// the refusals of a table. Numbers: tests/ordination/gen_correspond_reference.R
// (vegan::cca), up to the sign of an axis.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "graph/graphrender.h"
#include "graph/textmeasure.h"
#include "ordination/correspondUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

using Cells = std::vector<std::vector<const char *>>;

std::string clipboardtext() { return QApplication::clipboard()->text().toStdString(); }

// The magnitude of a grid cell, whatever the sign the axis came with.
double magnitude(const Tresultgrid &g, int col, int row) {
    return std::fabs(QString::fromStdString(g.cells(col, row)).replace(',', '.').toDouble());
}

class CorrespondWindowTest : public AnalysisWindowFixture<TcorrespondForm> {
  protected:
    CorrespondWindowTest() : AnalysisWindowFixture("MenuItemCA") {}

    // Rows named r1.., columns c1.. from the first data column, all selected.
    void table(const Cells &rows) {
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
            std::vector<const char *> cells;
            for (const auto &r : rows)
                cells.push_back(r[j]);
            column(firstdatacol + static_cast<int>(j), ("c" + std::to_string(j + 1)).c_str(), cells);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), ("r" + std::to_string(i + 1)).c_str());
        selectcells(firstdatacol, firstdatarow, firstdatacol - 1 + static_cast<int>(rows[0].size()),
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    void X() { table({{"10", "4", "2", "0"}, {"3", "8", "5", "1"}, {"1", "6", "9", "4"}, {"0", "2", "7", "12"}, {"5", "5", "3", "2"}}); }
};

// vegan: cca(X)$CA$eig = 0.4190119737799764 0.1092556440426547 0.0106731503874869.
TEST_F(CorrespondWindowTest, FromTheMenuThroughEveryPage) {
    Tdialogrecorder rec;
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->windowTitle(), "Correspondence analysis");
    ASSERT_EQ(w->TabControl1->count(), 4);
    EXPECT_EQ(w->TabControl1->tabText(0), "Summary");
    EXPECT_EQ(w->TabControl1->tabText(1), "Scatter plot");
    EXPECT_EQ(w->TabControl1->tabText(2), "Row scores");
    EXPECT_EQ(w->TabControl1->tabText(3), "Column scores");
    EXPECT_EQ(w->TabControl1->currentIndex(), 1);

    const Tresultgrid &s = *w->summaryGrid;
    ASSERT_EQ(s.rowcount(), 4);
    ASSERT_EQ(s.colcount(), 4);
    EXPECT_EQ(s.cells(0, 0), "Axis");
    EXPECT_EQ(s.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(s.cells(2, 0), "% of total");
    EXPECT_EQ(s.cells(3, 0), "Cumulative");
    const double eig[] = {0.4190119737799764, 0.1092556440426547, 0.0106731503874869};
    const double total = eig[0] + eig[1] + eig[2];
    double cumulative = 0;
    for (int k = 1; k <= 3; ++k) {
        cumulative += 100 * eig[k - 1] / total;
        EXPECT_EQ(s.cells(0, k), std::to_string(k));
        EXPECT_EQ(s.cells(1, k), resulttext(eig[k - 1], 6));
        EXPECT_EQ(s.cells(2, k), resulttext(100 * eig[k - 1] / total, 5));
        EXPECT_EQ(s.cells(3, k), resulttext(cumulative, 5));
    }
    EXPECT_EQ(s.cells(3, 3), "100");

    ASSERT_EQ(w->pc1Combo->count(), 3);
    EXPECT_EQ(w->pc1Combo->itemText(2), "Axis 3");
    EXPECT_EQ(w->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->scaleCombo->currentText(), "Row principal");

    // Row principal: scores(m, scaling = 1); rows principal, columns standard.
    const Tresultgrid &g1 = *w->TMSFMXGrid1, &g2 = *w->TMSFMXGrid2;
    ASSERT_EQ(g1.rowcount(), 6);
    ASSERT_EQ(g1.colcount(), 4);
    ASSERT_EQ(g2.rowcount(), 5);
    EXPECT_EQ(g1.cells(1, 0), "Axis 1");
    EXPECT_EQ(g1.cells(0, 4), "r4");
    EXPECT_EQ(g2.cells(0, 2), "c2");
    EXPECT_NEAR(magnitude(g1, 1, 1), 0.980215155548455, 5e-6);
    EXPECT_NEAR(magnitude(g1, 2, 2), 0.4220617434666438, 5e-7);
    EXPECT_NEAR(magnitude(g2, 1, 4), 1.401646729886532, 5e-6);
    // Column principal, scaling = 2: both grids refilled.
    w->scaleCombo->setCurrentIndex(1);
    EXPECT_NEAR(magnitude(g1, 1, 1), 1.514287007811666, 5e-6);
    EXPECT_NEAR(magnitude(g2, 1, 4), 0.907301826055544, 5e-7);
    EXPECT_NEAR(magnitude(g2, 3, 3), 0.1392245423958269, 5e-7);

    // Copy takes what each page shows.
    for (int page : {0, 2, 3}) {
        w->TabControl1->setCurrentIndex(page);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_EQ(clipboardtext(), gridtotext(page == 0 ? s : page == 2 ? g1 : g2)) << page;
    }
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    // The plot controls only redraw.
    for (QCheckBox *c : {w->rowsCheck, w->columnsCheck, w->labelsCheck, w->grouplabelsCheck, w->convexCheck,
                         w->ellipseCheck})
        c->toggle();
    w->pc1Combo->setCurrentIndex(2);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The scatter plot at its defaults is readable: the axes run along the
// frame, their tick labels outside the cloud of scores (crossing at the
// origin they stood among the points and the names), and no two names
// overprint (two in one row): fourteen columns of one profile share one
// point, and the names that find no free place there are left out.
TEST_F(CorrespondWindowTest, ScatterPlotTicksOutsideAndNamesApart) {
    Tfixedtextmeasure fixed; // 5.5 by 13.75 pixels a character at size 11
    Ttextmeasurescope scope(fixed);
    Cells rows = {{"10", "0", "1"}, {"0", "9", "1"}, {"1", "1", "12"}, {"0", "6", "2"}, {"5", "0", "0"}};
    for (auto &r : rows)
        for (int j = 0; j < 14; ++j)
            r.insert(r.begin(), "3");
    table(rows);
    Tdialogrecorder rec;
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(1);
    w->labelsCheck->setChecked(true);
    QApplication::processEvents();
    grcontext &g = *w->plot1.grc;
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    const std::string &svg = g.svgfile;
    const double H = g.bitmap->height();
    struct Tbox {
        std::string text;
        double l, t, r, b;
    };
    std::vector<Tbox> names;
    auto attr = [](const std::string &e, const char *name) {
        const std::string key = std::string(" ") + name + "=\"";
        const std::size_t a = e.find(key);
        return a == std::string::npos ? std::string() : e.substr(a + key.size(), e.find('"', a + key.size()) - a - key.size());
    };
    int ticks = 0;
    std::vector<std::pair<double, double>> across; // the horizontal tick labels' extents
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t close = svg.find('>', p);
        const std::string e = svg.substr(p, close - p);
        const std::string content = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        if (e.find("transform") != std::string::npos)
            continue; // the rotated axis title
        if (content.ends_with("left out: no free place"))
            continue; // the count of the names left out, in the corner
        const double x = std::stod(attr(e, "x")), y = std::stod(attr(e, "y"));
        const std::string anchor = attr(e, "text-anchor");
        if (anchor == "middle") {
            EXPECT_GE(y, H - 70) << "a horizontal tick label inside the plot: " << content;
            const double half = 5.5 * static_cast<double>(content.size()) / 2;
            across.push_back({x - half, x + half});
            ++ticks;
        } else if (anchor == "end") {
            EXPECT_LE(x, 60) << "a vertical tick label inside the plot: " << content;
            ++ticks;
        } else if (anchor.empty()) {
            // A point label: its top-left corner 10 pixels above the SVG y.
            const double wdt = 5.5 * static_cast<double>(content.size());
            names.push_back({content, x, y - 10, x + wdt, y - 10 + 13.75});
        }
    }
    EXPECT_GT(ticks, 4);
    std::sort(across.begin(), across.end());
    for (std::size_t i = 1; i < across.size(); ++i)
        EXPECT_LT(across[i - 1].second, across[i].first) << "tick labels " << i << " and " << i + 1 << " run together";
    EXPECT_GE(names.size(), 5u); // the row names at least
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            const Tbox &a = names[i], &b = names[j];
            // Overprinted: in the same row (less than half a line apart, the
            // placement's own test) with crossing extents.
            const bool overlap = a.l < b.r && b.l < a.r && std::fabs(a.t - b.t) < 13.75 / 2;
            EXPECT_FALSE(overlap) << a.text << " over " << b.text;
        }
    keepscreenshot(*w, "correspond_scatter.png");
}

#include "support/displaydata.inc"

// vegan's BCI, 50 plots by 225 species, on the sheet (the plots named 1 to
// 50); its columns and rows.
std::pair<int, int> bci(TmainForm &form) {
    Ttestdraft shdraft(form);
    Tsheet &sh = *shdraft;
    const int n = static_cast<int>(bci_species.size()), m = static_cast<int>(bci_counts.size());
    sh.setcolcount(std::max(sh.colcount(), firstdatacol + n + 1));
    sh.setrowcount(std::max(sh.rowcount(), firstdatarow + m + 1));
    for (int j = 0; j < n; ++j)
        sh.setcell(firstdatacol + j, colnamerow, bci_species[static_cast<std::size_t>(j)]);
    for (int i = 0; i < m; ++i) {
        sh.setcell(namecol, firstdatarow + i, std::to_string(i + 1));
        for (int j = 0; j < n; ++j)
            sh.setcell(firstdatacol + j, firstdatarow + i,
                       std::to_string(static_cast<int>(bci_counts[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])));
    }
    shdraft.commit();
    return {n, m};
}

// vegan's BCI, 50 plots by 225 species: 275 names, more than the placement
// passes take, were all drawn where they stood, dozens over each other in
// the cloud, and names and points at the right end ran into the frame.
// Every name drawn stands clear of every other name and every point, inside
// the frame; every point is drawn whole; at the window's size and larger.
TEST_F(CorrespondWindowTest, BciNamesApartAndInsideTheFrame) {
    const auto [n, m] = bci(*form);
    selectcells(firstdatacol, firstdatarow, firstdatacol + n - 1, firstdatarow + m - 1);
    Tdialogrecorder rec;
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(1);
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        const grcontext &g = *w->plot1.grc;
        EXPECT_EQ(labelcoverfault(g), "");
        EXPECT_EQ(labelframefault(g), "");
        EXPECT_EQ(symbolframefault(g), "");
        // The names of the outer points at least: a dozen at the first size,
        // dozens more with room.
        EXPECT_GE(drawnlabels(g).size(), size.isEmpty() ? 10u : 40u);
        keepscreenshot(*w, size.isEmpty() ? "correspond-bci.png" : "correspond-bci-large.png");
    }
}

// The task draws the plot at the size on show, 275 names placed, and the
// hand-back shows that drawing rather than drawing again here: the same
// names at the same places, the same count left out and the same pixels as
// the plot placed and drawn on this thread, at the window's size and larger.
TEST_F(CorrespondWindowTest, TheTasksDrawingIsTheOneDrawnHere) {
    const auto [n, m] = bci(*form);
    selectcells(firstdatacol, firstdatarow, firstdatacol + n - 1, firstdatarow + m - 1);
    Tdialogrecorder rec;
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(1);
    struct Tplaced {
        double x, y;
        bool unplaced;
        bool operator==(const Tplaced &) const = default;
    };
    auto placed = [](const grcontext &g) {
        std::vector<Tplaced> v;
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::Txt)
                v.push_back({o.x1, o.y1, o.unplaced});
        return v;
    };
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        const long adopted = w->plot1.drawingsadopted();
        EXPECT_EQ(runidle(), w); // computes again, the window on show
        ASSERT_EQ(w->plot1.drawingsadopted(), adopted + 1);
        const grcontext &g = *w->plot1.grc;
        EXPECT_EQ(w->plot1.bitmap.size(), w->plot1.paintbox->size());
        const std::vector<Tplaced> fromtask = placed(g);
        const int dropped = g.droppedlabels;
        const QImage picture = w->plot1.bitmap.copy();
        EXPECT_GE(drawnlabels(g).size(), 10u);
        EXPECT_GT(dropped, 0);
        // Placed anew here: the kept placement forgotten.
        w->plot1.grc->labelmemo.valid = false;
        w->columnsplot();
        EXPECT_EQ(w->plot1.drawingsadopted(), adopted + 1);
        EXPECT_TRUE(placed(g) == fromtask);
        EXPECT_EQ(g.droppedlabels, dropped);
        EXPECT_TRUE(w->plot1.bitmap == picture);
    }
}

// Graph settings changed while the window computes (the settings window
// renders the page with them) are the plot's: the hand-back draws with
// them, rather than show the drawing the task made with the settings it
// started with.
TEST_F(CorrespondWindowTest, GraphSettingsChangedDuringARunAreKept) {
    Tdialogrecorder rec;
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    const long adopted = w->plot1.drawingsadopted();
    const float before = w->plot1.grc->fontsize;
    QTimer::singleShot(0, w, [&] {
        grcontext &g = *w->plot1.grc;
        g.fontsize = before + 4;
        drawgraph(g);
    });
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(w->plot1.drawingsadopted(), adopted);
    EXPECT_EQ(w->plot1.grc->fontsize, before + 4);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(CorrespondWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"correspondance.html"});
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("correspondance.html"));
}

TEST_F(CorrespondWindowTest, ARankOneTableListsAxisOneOnBothLists) {
    Tdialogrecorder rec;
    table({{"6", "1", "1"}, {"1", "3", "2"}, {"1", "3", "2"}});
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->pc1Combo->count(), 1);
    EXPECT_EQ(w->pc1Combo->currentText(), "Axis 1");
    EXPECT_EQ(w->pc2Combo->currentText(), "Axis 1");
}

// Rows of one profile (six identical rows, all cells equal) have no inertia:
// one message saying why; a first run opens no window behind it, and an open
// window keeps its results and stays idle.
TEST_F(CorrespondWindowTest, RowsOfOneProfileAreRefusedWithAMessage) {
    const std::vector<std::string> refusal{"All rows have the same proportions: no variation to ordinate"};
    Tdialogrecorder rec;
    table({{"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}});
    const TcorrespondForm *first = runidle();
    EXPECT_EQ(rec.errors(), refusal);
    EXPECT_TRUE(first == nullptr || !first->isVisible());

    rec.clear();
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string before = gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1);
    table({{"2", "2", "2"}, {"2", "2", "2"}, {"2", "2", "2"}});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 2);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), refusal);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->computed);
    EXPECT_EQ(gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1), before);
}

// The decomposition serves events: a plot control used meanwhile must not
// draw the earlier result with the new, smaller selection's names.
TEST_F(CorrespondWindowTest, PlotControlsWaitForARunInProgress) {
    Tdialogrecorder rec;
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    for (int c = firstdatacol; c < firstdatacol + 4; ++c)
        for (int r = firstdatarow; r < firstdatarow + 5; ++r)
            draftof(*form)->setcell(c, r, "");
    table({{"12", "5", "7"}, {"8", "15", "4"}, {"6", "9", "14"}});
    bool fired = false;
    std::string fourthrow;
    QTimer::singleShot(0, w, [&] {
        fired = w->processing;
        w->labelsCheck->toggle();
        w->scaleCombo->setCurrentIndex(1);
        fourthrow = w->TMSFMXGrid1->cells(0, 4);
    });
    EXPECT_EQ(runidle(), w);
    EXPECT_TRUE(fired);
    EXPECT_EQ(fourthrow, "r4"); // the earlier table as it was, not its scores under the new names
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 4);
    // The plot follows the controls as they are at the hand-back, not as
    // the run found them: its names hidden.
    EXPECT_TRUE(drawnlabels(*w->plot1.grc).empty());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

struct Refused {
    const char *what;
    Cells cells;
    const char *message;
};

class CorrespondRefusal : public CorrespondWindowTest, public ::testing::WithParamInterface<Refused> {};

// A refused table changes nothing: a new window stays hidden, an open one
// keeps its selection and results.
TEST_P(CorrespondRefusal, KeepsTheEarlierResults) {
    Tdialogrecorder rec;
    table(GetParam().cells);
    const TcorrespondForm *fresh = runidle();
    EXPECT_TRUE(fresh == nullptr || !fresh->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{GetParam().message});

    rec.clear();
    X();
    TcorrespondForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = gridtotext(*w->summaryGrid);
    for (int c = firstdatacol; c < firstdatacol + 4; ++c)
        for (int r = firstdatarow; r < firstdatarow + 5; ++r)
            draftof(*form)->setcell(c, r, "");
    table(GetParam().cells);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(*w->summaryGrid), before);
    EXPECT_EQ(w->arr->numrows, 5);
    w->scaleCombo->setCurrentIndex(1);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorrespondRefusal,
    ::testing::Values(Refused{"TooSmall", {{"1", "2"}, {"3", "4"}, {"5", "6"}}, "At least 3 rows and 3 columns required"},
                      Refused{"Negative", {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "-8", "9"}},
                              "Negative values not allowed (row r3)"},
                      Refused{"AllZero", {{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}, "Matrix is all zero"},
                      Refused{"ZeroRow", {{"1", "2", "3"}, {"0", "0", "0"}, {"7", "8", "9"}},
                              "Matrix contains all-zero rows"},
                      Refused{"ZeroColumn", {{"1", "0", "3"}, {"4", "0", "6"}, {"7", "0", "9"}},
                              "Matrix contains all-zero columns"}),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.what); });

} // namespace
