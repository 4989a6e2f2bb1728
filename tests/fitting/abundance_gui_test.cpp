// Model > "Abundance distribution" as the user reaches it: one column with
// zero and missing cells, the four models with and without "Log
// scale plot", the refusals, the axis ranges and ticks, the row symbols of
// the ranks, Copy and Help. With ZORV_SCREENSHOTS set to a folder, the
// log-normal bars and curve are kept there (run under Xvfb to see them as
// the desktop draws them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "fitting/abundanceUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

int count(const grcontext &g, otype kind) {
    int n = 0;
    for (const auto &o : g.grobjects)
        n += o.otyp == kind;
    return n;
}

std::string text(const QLabel *l) { return l->text().toStdString(); }

class AbundanceWindowTest : public AnalysisWindowFixture<TabundanceForm> {
  protected:
    AbundanceWindowTest() : AnalysisWindowFixture("MenuItemAbundance") {}

    // The cells of one column from the first data row, selected; row r's
    // symbol in the symbol column.
    void abundances(const std::vector<const char *> &cells, const std::vector<const char *> &symbols = {}) {
        column(firstdatacol, "a", cells);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            draftof(*form)->setcell(symbolcol, firstdatarow + static_cast<int>(i), symbols[i]);
        selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + static_cast<int>(cells.size()) - 1);
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

// The 17 abundances of the model tests (geometric: k = 0.2586 by lm), with
// two zeros and a missing cell among them.
const std::vector<const char *> kCells = {"120", "0",  "80", "45", "0",  "30", "22", "15", "10", "?",
                                          "8",   "6",  "5",  "4",  "3",  "2",  "2",  "1",  "1",  "1"};

TEST_F(AbundanceWindowTest, TheRoadThroughTheFourModels) {
    Tdialogrecorder rec;
    abundances(kCells, {"Square", "Diamond"});
    TabundanceForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Abundance distribution models");
    EXPECT_EQ(w->ranks.n, 17);
    const grcontext &g = *w->plot.grc;
    const Tresultgrid &t = *w->abundGrid;

    // Geometric: k, 16 red segments, 17 points, ranks 0..18, 17 + 2 = 19 halved to 9 ticks.
    EXPECT_EQ(w->modelCombo->currentText(), "Geometric");
    EXPECT_EQ(text(w->Label5), "k: 0.2586");
    EXPECT_EQ(text(w->Label6), "");
    EXPECT_EQ(text(w->Label7).rfind("chi^2: ", 0), 0u);
    EXPECT_EQ(text(w->Label8).rfind("p(same): ", 0), 0u);
    EXPECT_EQ(count(g, otype::Line), 16);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 18);
    EXPECT_EQ(g.mintick, 9);
    EXPECT_EQ(g.xlabeltext, "Rank");
    EXPECT_EQ(g.ylabeltext, "Abundance");
    ASSERT_EQ(t.rowcount(), 18);
    EXPECT_EQ(t.cells(0, 0), "Rank");
    EXPECT_EQ(t.cells(1, 0), "Abundance");
    EXPECT_EQ(t.cells(2, 0), "Model");
    EXPECT_EQ(t.cells(1, 1), "120");
    EXPECT_EQ(t.cells(1, 17), "1");
    // Rank 1 takes the first row's symbol, rank 2 the second's, whatever their taxa.
    std::vector<otype> symbols;
    for (const auto &o : g.grobjects)
        if (o.otyp != otype::Line)
            symbols.push_back(o.otyp);
    ASSERT_EQ(symbols.size(), 17u);
    EXPECT_EQ(symbols[0], otype::Square);
    EXPECT_EQ(symbols[1], otype::Diamond);

    // Log scale: one straight line, the table in logarithms.
    w->logCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(g, otype::Line), 1);
    EXPECT_EQ(g.ylabeltext, "log Abundance");
    EXPECT_EQ(t.cells(1, 0), "Log abund.");
    EXPECT_EQ(t.cells(1, 1), "2.0792");

    // Log series: alpha and x, p with three exponent digits where it has one.
    w->modelCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(text(w->Label5).rfind("alpha: 3.72", 0), 0u);
    EXPECT_EQ(text(w->Label6).rfind("x:     0.9896", 0), 0u);
    EXPECT_EQ(text(w->Label7).rfind("chi^2: ", 0), 0u);
    EXPECT_EQ(count(g, otype::Line), 16);
    EXPECT_EQ(g.xscaleend, 18);
    w->logCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(t.cells(1, 0), "Abundance");

    // Broken stick: no parameters; N = 355: rank 1 expects 71.826.
    w->modelCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(text(w->Label5), "");
    EXPECT_EQ(text(w->Label6), "");
    EXPECT_EQ(t.cells(2, 1), "71.826");
    w->logCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(g, otype::Line), 16);

    // Log-normal: octave bars and curve, 0..17, whatever the log check.
    w->modelCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.xlabeltext, "Octave");
    EXPECT_EQ(g.ylabeltext, "Species per octave");
    EXPECT_EQ(text(w->Label5).rfind("Mean:     ", 0), 0u);
    EXPECT_EQ(text(w->Label6).rfind("Variance: ", 0), 0u);
    EXPECT_EQ(count(g, otype::Polyline), 1);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 17);
    EXPECT_EQ(g.mintick, 18);
    ASSERT_EQ(t.rowcount(), 17);
    EXPECT_EQ(t.cells(0, 0), "Octave");
    EXPECT_EQ(t.cells(1, 1), "3"); // 1, 1, 1
    const int bars = static_cast<int>(g.grobjects.size()) - 1;
    EXPECT_EQ(bars, 17);
    for (const auto &o : g.grobjects)
        EXPECT_EQ(o.Color, o.otyp == otype::Polyline ? 0xFFFF0000u : 0xFF0000FFu);
    w->logCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(g, otype::Polyline), 1);
    keepscreenshot(*w, "abundance_lognormal.png");

    // Copy: the picture on "Plot", the table's text on "Numbers"; Help.
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "abundance-models.html");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(AbundanceWindowTest, TicksFollowTheNumberOfTaxa) {
    Tdialogrecorder rec;
    std::vector<std::string> values;
    for (int i = 1; i <= 15; ++i)
        values.push_back(std::to_string(i * i));
    std::vector<const char *> cells;
    for (const auto &v : values)
        cells.push_back(v.c_str());
    abundances(cells);
    TabundanceForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->plot.grc->mintick, 8);
    abundances(std::vector<const char *>(cells.begin(), cells.end() - 1));
    runidle();
    EXPECT_EQ(w->plot.grc->mintick, 16);
    EXPECT_EQ(w->plot.grc->xscaleend, 15);
}

// Model errors show their message and leave the window usable.
TEST_F(AbundanceWindowTest, ModelErrors) {
    Tdialogrecorder rec;
    abundances({"4", "4", "4"});
    TabundanceForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.lasttext(), "Zero variance on Y");
    EXPECT_EQ(text(w->Label5), "");
    rec.clear();
    w->modelCombo->setCurrentIndex(2); // the broken stick still fits
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->abundGrid->cells(2, 1), "7.3333"); // 12/3 (1 + 1/2 + 1/3)
    w->modelCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.lasttext(), "Log-normal needs at least two taxa of different abundance from 1 to 32767");
    EXPECT_EQ(text(w->Label5), "");
    EXPECT_EQ(w->abundGrid->rowcount(), 0);
}

// Refusals: an open window keeps its data, and later re-plots use it.
TEST_F(AbundanceWindowTest, RefusedSelectionsChangeNothing) {
    Tdialogrecorder rec;
    column(firstdatacol, "a", {"1", "2"});
    column(firstdatacol + 1, "b", {"1", "2"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 1);
    const TabundanceForm *none = runidle();
    EXPECT_TRUE(none == nullptr || !none->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"One column must be selected"});

    rec.clear();
    abundances(kCells);
    TabundanceForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = w->abundGrid->cells(1, 1);
    abundances({"5", "0", "?"});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"More than one positive value must be given"});
    EXPECT_EQ(w->ranks.n, 17);
    w->modelCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->abundGrid->rowcount(), 18);
    EXPECT_EQ(w->abundGrid->cells(1, 1), before);
}

// Abundances are counts: a negative one is refused by its row, before any
// model sees the column, while zeros are only left out (the road above).
TEST_F(AbundanceWindowTest, NegativeAbundanceIsRefusedByItsRow) {
    Tdialogrecorder rec;
    table({{"12"}, {"0"}, {"-3"}, {"7"}, {"5"}});
    const TabundanceForm *none = runidle();
    EXPECT_TRUE(none == nullptr || !none->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row r3)"});

    // An open window keeps its data.
    rec.clear();
    abundances(kCells);
    TabundanceForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    table({{"12"}, {"0"}, {"-3"}, {"7"}, {"5"}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row r3)"});
    EXPECT_EQ(w->ranks.n, 17);
    EXPECT_EQ(w->abundGrid->cells(1, 1), "120");
}

} // namespace
