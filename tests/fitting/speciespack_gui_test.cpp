// Model > "Species packing (Gaussian)" as the user reaches it: the gradient
// and the taxa selected, the menu command, the table against leastsq
// (gen_speciespack_reference.py), "Show taxa" All and one taxon, "Flip
// axes", Copy of graph and table, and the refusal of a single column. With
// ZORV_SCREENSHOTS set to a folder, the "All" view is kept there (run under
// Xvfb to see it as the desktop draws it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fitting/speciespackUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

struct Ttaxon {
    const char *name;
    std::vector<double> abundance;
    double maximum, optimum, tolerance;
};

#include "speciespack_reference.inc"

std::string number(double v) {
    if (v == MISSING)
        return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

class SpeciespackWindowTest : public AnalysisWindowFixture<TspeciespackForm> {
  protected:
    SpeciespackWindowTest() : AnalysisWindowFixture("MenuItemSpeciespack") {}

    // "Depth", the reference taxa, then a taxon that is never present.
    int filldata() {
        const int rows = static_cast<int>(kGradient.size());
        draftof(*form)->setcell(firstdatacol, colnamerow, "Depth");
        int col = firstdatacol + 1;
        for (const Ttaxon &t : kTaxa)
            draftof(*form)->setcell(col++, colnamerow, t.name);
        draftof(*form)->setcell(col, colnamerow, "absent");
        for (int i = 0; i < rows; ++i) {
            const int row = firstdatarow + i;
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
            draftof(*form)->setcell(firstdatacol, row, number(kGradient[static_cast<std::size_t>(i)]));
            int c = firstdatacol + 1;
            for (const Ttaxon &t : kTaxa)
                draftof(*form)->setcell(c++, row, number(t.abundance[static_cast<std::size_t>(i)]));
            draftof(*form)->setcell(c, row, "0");
        }
        selectcells(firstdatacol, firstdatarow, col, firstdatarow + rows - 1);
        return static_cast<int>(std::size(kTaxa)) + 1;
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

TEST_F(SpeciespackWindowTest, TheRoadThroughBothTabs) {
    Tdialogrecorder rec;
    const int N = filldata();
    TspeciespackForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Species packing (Gaussian)");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // The table: names above, the three parameters in G5.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 4);
    ASSERT_EQ(t.colcount(), N + 1);
    EXPECT_EQ(t.cells(0, 1), "Optimum");
    EXPECT_EQ(t.cells(0, 2), "Tolerance");
    EXPECT_EQ(t.cells(0, 3), "Maximum");
    for (int k = 1; k < N; ++k) {
        const Ttaxon &tx = kTaxa[k - 1];
        EXPECT_EQ(t.cells(k, 0), tx.name);
        EXPECT_NEAR(cellnumber(t, k, 1), tx.optimum, 5e-5 * tx.optimum) << tx.name;
        EXPECT_NEAR(cellnumber(t, k, 2), tx.tolerance, 5e-5 * tx.tolerance) << tx.name;
        EXPECT_NEAR(cellnumber(t, k, 3), tx.maximum, 5e-5 * tx.maximum) << tx.name;
    }
    EXPECT_EQ(t.cells(N, 0), "absent");
    EXPECT_EQ(t.cells(N, 1), "1");
    EXPECT_EQ(t.cells(N, 2), "1");
    EXPECT_EQ(t.cells(N, 3), "0");

    // "All": one curve per taxon and the legend.
    const grcontext &g = *w->plot.grc;
    ASSERT_EQ(w->taxaCombo->count(), N + 1);
    EXPECT_EQ(w->taxaCombo->itemText(0), "All");
    EXPECT_EQ(w->taxaCombo->itemText(2), kTaxa[1].name);
    EXPECT_EQ(g.xlabeltext, "Depth");
    EXPECT_EQ(g.ylabeltext, "Abundance");
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist.has_value());
    EXPECT_EQ(g.legendstringlist->size(), static_cast<std::size_t>(N));
    EXPECT_EQ(objectcount(g, otype::Polyline), N);
    EXPECT_TRUE(g.title.empty());
    keepscreenshot(*w, "speciespack_all.png");

    // One taxon: the red curve and its data (the row without depth and the
    // missing abundances get no symbol), its name as the title.
    w->taxaCombo->setCurrentIndex(4); // "holes"
    EXPECT_EQ(g.title, "holes");
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(objectcount(g, otype::Polyline), 1);
    std::size_t symbols = 0;
    for (const auto &o : g.grobjects)
        if (o.otyp != otype::Polyline)
            ++symbols;
    EXPECT_EQ(symbols, kGradient.size() - 3);
    for (const auto &o : g.grobjects) {
        if (o.otyp == otype::Polyline) {
            EXPECT_EQ(o.Color, 0xFFFF0000u);
        }
    }
    auto curve = [&g]() -> const grobject & {
        for (const auto &o : g.grobjects)
            if (o.otyp == otype::Polyline)
                return o;
        return g.grobjects.front();
    };
    // The curve spans the gradient of all rows, whatever the taxon's range.
    ASSERT_EQ(curve().pointlistx.size(), 200u);
    EXPECT_EQ(curve().pointlistx.front(), 1.0);
    EXPECT_EQ(curve().pointlistx.back(), 20.0);

    // Flip axes: the gradient goes to the y axis.
    w->flipCheck->setChecked(true);
    EXPECT_TRUE(g.flipaxes);
    EXPECT_EQ(curve().pointlisty.front(), 1.0);
    EXPECT_EQ(curve().pointlisty.back(), 20.0);
    w->flipCheck->setChecked(false);

    // Back to "All": the title of the single taxon goes.
    w->taxaCombo->setCurrentIndex(0);
    EXPECT_TRUE(g.title.empty());
    EXPECT_TRUE(g.legend);

    // Copy: the picture on "Plot", the table's text on "Numbers".
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(t));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A taxon with no pair of values shows "NA" and gets no curve.
TEST_F(SpeciespackWindowTest, ATaxonWithoutAnyPairShowsNA) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "2", "?", "4"});
    column(firstdatacol + 1, "a", {"1", "3", "2", "1"});
    column(firstdatacol + 2, "b", {"", "", "5", ""});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 3);
    TspeciespackForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(w->TMSFMXGrid1->cells(2, r), "NA") << r;
    EXPECT_EQ(objectcount(*w->plot.grc, otype::Polyline), 2); // added even when empty
    w->taxaCombo->setCurrentIndex(2);
    for (const auto &o : w->plot.grc->grobjects) {
        if (o.otyp == otype::Polyline) {
            EXPECT_TRUE(o.pointlistx.empty());
        }
    }
}

// A taxon doubling at every step of the gradient has no Gaussian of least
// squares (speciespack_test.cpp): its column says that its minimisation did
// not converge, in a row of its own, while the peaked taxon's stays empty.
// The grid's Copy carries the row.
TEST_F(SpeciespackWindowTest, AFitThatDidNotConvergeSaysSo) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "2", "3", "4", "5", "6", "7", "8"});
    column(firstdatacol + 1, "peak", {"0", "1", "3", "7", "9", "6", "2", "1"});
    column(firstdatacol + 2, "doubling", {"1", "2", "4", "8", "16", "32", "64", "128"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 7);
    TspeciespackForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 5);
    EXPECT_EQ(g.cells(0, 4), "Fit");
    EXPECT_EQ(g.cells(1, 4), "");
    const std::string said = g.cells(2, 4);
    EXPECT_EQ(said.rfind("did not converge (stopped after ", 0), 0u) << said;
    EXPECT_EQ(said.substr(said.size() - 13), " evaluations)") << said;

    // Data whose taxa all converge keep the three rows.
    column(firstdatacol + 2, "doubling", {"1", "2", "5", "8", "9", "6", "3", "1"});
    runidle();
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 4);
}

// The axis title follows the gradient column of each new selection.
TEST_F(SpeciespackWindowTest, ANewSelectionNamesItsGradient) {
    Tdialogrecorder rec;
    column(firstdatacol, "Depth", {"1", "2", "3", "4"});
    column(firstdatacol + 1, "Altitude", {"10", "20", "30", "40"});
    column(firstdatacol + 2, "a", {"1", "3", "2", "1"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 3);
    TspeciespackForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Depth");
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 2, firstdatarow + 3);
    runidle();
    EXPECT_EQ(w->plot.grc->xlabeltext, "Altitude");
    EXPECT_EQ(w->taxaCombo->count(), 2);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// One column: the message, and an open window keeps what it shows.
TEST_F(SpeciespackWindowTest, OneColumnIsRefused) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "2", "3"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2);
    const TspeciespackForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two columns required"});

    rec.clear();
    filldata();
    TspeciespackForm *open = runidle();
    ASSERT_NE(open, nullptr);
    const std::string before = open->TMSFMXGrid1->cells(1, 1);
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two columns required"});
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->TMSFMXGrid1->cells(1, 1), before);
    EXPECT_EQ(open->taxaCombo->count(), static_cast<int>(std::size(kTaxa)) + 2);
}

// A gradient of one value (one row, or rows at one place) has no range to
// draw or fit along: the message alone, and an open window keeps its results.
TEST_F(SpeciespackWindowTest, OneGradientValueIsRefused) {
    struct Tcase {
        std::vector<const char *> x, a;
    };
    const Tcase cases[] = {
        {{"2"}, {"5"}},
        {{"3", "3", "?"}, {"1", "4", "2"}},
    };
    for (const bool opened : {false, true}) {
        for (const Tcase &c : cases) {
            Tdialogrecorder rec;
            TspeciespackForm *before = nullptr;
            std::string table;
            if (opened) {
                filldata();
                before = runidle();
                ASSERT_NE(before, nullptr);
                table = gridtotext(*before->TMSFMXGrid1);
                rec.clear();
            }
            for (int col = 0; col < 2; ++col)
                for (int r = 0; r < 12; ++r)
                    draftof(*form)->setcell(firstdatacol + col, firstdatarow + r, "");
            column(firstdatacol, "x", c.x);
            column(firstdatacol + 1, "a", c.a);
            const int rows = static_cast<int>(c.x.size());
            selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + rows - 1);
            TspeciespackForm *w = runidle();
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least two different gradient values required"})
                << rows;
            if (!opened) {
                EXPECT_TRUE(w == nullptr || !w->isVisible()) << rows;
            } else {
                ASSERT_EQ(w, before);
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
            }
        }
    }
}

// A negative abundance is refused with the count windows' one message; the
// gradient may be negative.
TEST_F(SpeciespackWindowTest, NegativeAbundanceIsRefusedNegativeGradientIsNot) {
    Tdialogrecorder rec;
    filldata();
    draftof(*form)->setcell(firstdatacol + 2, firstdatarow + 3, "-1");
    const TspeciespackForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row s4)"});

    rec.clear();
    filldata();
    draftof(*form)->setcell(firstdatacol, firstdatarow + 3, "-1");
    const TspeciespackForm *ok = runidle();
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(SpeciespackWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    filldata();
    TspeciespackForm *w = runidle();
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "speciespack.html");
}

} // namespace
