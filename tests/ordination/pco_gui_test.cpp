// Multivariate > Ordination > "Principal coordinates (PCoA)" as the user
// reaches it: cells in the sheet, the selection, the menu command, the three
// tabs, Recompute with another measure and exponent, the plot's objects, and
// the runs the window refuses. Expected numbers come from R's cmdscale
// (tests/ordination/gen_pco_reference.R).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frames/mixeddistUnit.h"
#include "ordination/pcoUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/windowhelpers.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

using Rows = std::vector<std::vector<double>>;

struct Tpcocase {
    int measure;
    int exponentindex;
    Rows x;
    std::vector<double> eig;
    Rows points; // unscaled: $points / sqrt(eig)
};

#include "pco_reference.inc"

double pcoguinumber(const std::string &cell) {
    bool ok = false;
    const double v = QString::fromStdString(cell).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << "'" << cell << "'";
    return v;
}

// A cell written with 5 significant digits against the exact value.
void pcoguiexpectcell(const Tresultgrid &g, int col, int row, double exact, double scale) {
    EXPECT_NEAR(pcoguinumber(g.cells(col, row)), exact, 5e-5 * std::fabs(exact) + 1e-12 * scale)
        << "cell (" << col << ", " << row << ")";
}

const char *const kSites[] = {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10"};

class PcoWindowTest : public AnalysisWindowFixture<TpcoForm> {
  protected:
    PcoWindowTest() : AnalysisWindowFixture("MenuItemPCoA") {}

    // Group column 4 ("Site", two groups), rows named, data from column 5,
    // all selected.
    void filldata(const Rows &x) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, i < 10 ? kSites[i] : "r");
            draftof(*form)->setcell(colorcol, row, 2 * i < x.size() ? "Red" : "Blue");
            draftof(*form)->setcell(4, row, 2 * i < x.size() ? "wet" : "dry");
            for (std::size_t j = 0; j < x[i].size(); ++j) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", x[i][j]);
                draftof(*form)->setcell(5 + static_cast<int>(j), row, buf);
            }
        }
        draftof(*form)->setcell(4, typerow, "Group");
        draftof(*form)->setcell(4, colnamerow, "Site");
        for (std::size_t j = 0; j < x[0].size(); ++j)
            draftof(*form)->setcell(5 + static_cast<int>(j), colnamerow, "v" + std::to_string(j + 1));
        selectcells(4, firstdatarow, 4 + static_cast<int>(x[0].size()), firstdatarow + static_cast<int>(x.size()) - 1);
    }

    // The summary grid and the first k coordinates (up to sign) against a case.
    static void expectcase(const TpcoForm &w, const Tpcocase &c, bool scaled) {
        const int M = static_cast<int>(c.x.size());
        double sumabs = 0.0;
        for (double e : c.eig)
            sumabs += std::fabs(e);
        const Tresultgrid &s = *w.summaryGrid;
        const int listed = std::min(M, static_cast<int>(c.x[0].size()));
        ASSERT_EQ(s.rowcount(), listed + 1);
        ASSERT_EQ(s.colcount(), 3);
        for (int i = 1; i <= listed; ++i) {
            EXPECT_EQ(s.cells(0, i), std::to_string(i));
            pcoguiexpectcell(s, 1, i, c.eig[static_cast<std::size_t>(i - 1)], c.eig[0]);
            pcoguiexpectcell(s, 2, i, 100.0 * c.eig[static_cast<std::size_t>(i - 1)] / sumabs, 100.0);
        }
        const Tresultgrid &g = *w.TMSFMXGrid1;
        ASSERT_EQ(g.rowcount(), M + 1);
        ASSERT_EQ(g.colcount(), w.pc2Combo->count() + 1);
        const int k = static_cast<int>(c.points[0].size());
        for (int j = 1; j <= k; ++j) {
            const double f = scaled ? std::sqrt(c.eig[static_cast<std::size_t>(j - 1)]) : 1.0;
            const double sign =
                pcoguinumber(g.cells(j, 1)) * c.points[0][static_cast<std::size_t>(j - 1)] < 0 ? -1.0 : 1.0;
            for (int i = 1; i <= M; ++i)
                pcoguiexpectcell(
                    g, j, i, sign * f * c.points[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], f);
        }
    }
};

TEST_F(PcoWindowTest, MenuTablesRecomputeCopyAndHelp) {
    filldata(kEuclid2.x);
    Tdialogrecorder rec;
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Principal coordinates analysis");
    EXPECT_EQ(w->corrCombo->count(), 25);
    EXPECT_EQ(w->corrCombo->currentText(), "Euclidean");
    EXPECT_EQ(w->corrCombo->itemText(24), "User-supplied distance");
    EXPECT_EQ(w->exponentCombo->currentText(), "c=2");
    const Tresultgrid &s = *w->summaryGrid;
    EXPECT_EQ(s.cells(0, 0), "Axis");
    EXPECT_EQ(s.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(s.cells(2, 0), "Percent");
    // What the percentages are of, said beside the table.
    const auto *note = w->findChild<QLabel *>("percentNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(w));
    EXPECT_EQ(note->text().toStdString(), "Percent: 100 x eigenvalue / sum of |eigenvalue| over all axes");
    keepscreenshot(*w, "pco_summary.png");
    // 10 rows, 6 columns: six listed, percentages of all ten.
    expectcase(*w, kEuclid2, false);
    EXPECT_EQ(w->pc1Combo->itemText(0), "Coord 1");
    EXPECT_EQ(w->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 0), "Coord 1");
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 10), "s10");

    // "Eigenvalue scale": $points itself.
    w->scaleCheck->setChecked(true);
    expectcase(*w, kEuclid2, true);
    w->scaleCheck->setChecked(false);

    // Another measure and exponent take effect at Recompute only.
    w->corrCombo->setCurrentIndex(4); // Bray-Curtis
    w->exponentCombo->setCurrentIndex(2); // c=4
    expectcase(*w, kEuclid2, false);
    w->exponentCombo->setCurrentIndex(1);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    expectcase(*w, kBray2, false);
    EXPECT_EQ(w->pc1Combo->count(), 6);
    w->corrCombo->setCurrentIndex(0);
    w->exponentCombo->setCurrentIndex(3); // c=6
    clickidle(*w, *w->recomputeButton);
    expectcase(*w, kEuclid6, false);
    // A negative eigenvalue among the six listed: a negative percentage, no
    // axis and no Scores column.
    EXPECT_LT(pcoguinumber(s.cells(1, 6)), 0.0);
    EXPECT_LT(pcoguinumber(s.cells(2, 6)), 0.0);
    EXPECT_LE(w->pc1Combo->count(), 5);
    EXPECT_LE(w->TMSFMXGrid1->colcount(), 6);

    // Copy takes the tab on show.
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    for (int tab : {0, 1, 2}) {
        clipboard->clear();
        w->PageControl1->setCurrentIndex(tab);
        w->copyButton->click();
        if (tab == 0)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*w->summaryGrid));
        else if (tab == 2)
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*w->TMSFMXGrid1));
        else
            EXPECT_EQ(clipboard->image().size(), w->plot1.bitmap.size());
    }

    Tmanualfolder manual({"pco.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("pco.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The objects in the window's order: symbols, row labels, ellipses, hulls,
// group labels, spanning tree; axes through the origin, no frame.
// At the window's first size the eigenvalue table stood beside a note as
// wide as the page, and its Percent column was cut off at the right. Every
// column of the table is on show, each number whole; and on the axes through
// the origin no point lies over a tick label (they stood among the points).
TEST_F(PcoWindowTest, TheTableWholeAndTheTickLabelsClearOfThePoints) {
    filldata(kEuclid2.x);
    Tdialogrecorder rec;
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(0);
    QApplication::processEvents();
    const Tresultgrid &t = *w->summaryGrid;
    ASSERT_EQ(t.cells(2, 0), "Percent");
    int columns = 0;
    for (int c = 0; c < t.colcount(); ++c)
        columns += t.columnWidth(c);
    EXPECT_LE(columns, t.viewport()->width()) << "the columns need " << columns << " pixels of " << t.viewport()->width();
    for (int r = 0; r < t.rowcount(); ++r)
        for (int c = 0; c < t.colcount(); ++c)
            EXPECT_EQ(t.shown(c, r), t.cells(c, r)) << c << " " << r;
    w->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(ticklabelcoverfault(*w->plot1.grc), "");
    EXPECT_TRUE(w->plot1.grc->centerAx);
    keepscreenshot(*w, "pco-scatter-ticks.png");
}

TEST_F(PcoWindowTest, ScatterPlotObjectsInTheirOrder) {
    filldata(kEuclid2.x);
    Tdialogrecorder rec;
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    for (QCheckBox *c : {w->ellipseCheck, w->convexCheck, w->mstCheck, w->labelsCheck, w->grouplabelsCheck})
        c->setChecked(true);
    w->pc2Combo->setCurrentIndex(2);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(g.xlabeltext, "Coordinate 1");
    EXPECT_EQ(g.ylabeltext, "Coordinate 3");
    EXPECT_TRUE(g.axes);
    EXPECT_TRUE(g.centerAx);
    EXPECT_FALSE(g.frame);
    ASSERT_EQ(g.grobjects.size(), 10u + 10u + 2u + 2u + 2u + 9u);
    const Tresultgrid &scores = *w->TMSFMXGrid1;
    for (int i = 1; i <= 10; ++i) {
        const grobject &o = g.grobjects[static_cast<std::size_t>(i - 1)];
        EXPECT_NEAR(o.x1, pcoguinumber(scores.cells(1, i)), 1e-4 * std::fabs(o.x1) + 1e-9) << i;
        EXPECT_NEAR(o.y1, pcoguinumber(scores.cells(3, i)), 1e-4 * std::fabs(o.y1) + 1e-9) << i;
        EXPECT_EQ(o.Color, i <= 5 ? 0xFFFF0000u : 0xFF0000FFu);
    }
    const grobject &label = g.grobjects[10];
    EXPECT_EQ(label.otyp, otype::Txt);
    EXPECT_EQ(label.text, "s1");
    EXPECT_EQ(label.Color, 0xFF0000FFu);
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(g.grobjects[20].otyp, otype::Ellipse);
    EXPECT_EQ(g.grobjects[21].otyp, otype::Ellipse);
    EXPECT_EQ(g.grobjects[22].otyp, otype::Polygon);
    EXPECT_EQ(g.grobjects[23].otyp, otype::Polygon);
    EXPECT_EQ(g.grobjects[24].text, "wet");
    EXPECT_EQ(g.grobjects[25].text, "dry");
    EXPECT_EQ(g.grobjects[26].otyp, otype::Line);
    EXPECT_EQ(g.grobjects.back().otyp, otype::Line);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Runs that end without results: an open window keeps its selection and
// results when a new selection is refused, and shows none after a refused
// Recompute under another measure; a first run's message stands alone, with
// no empty window behind.
TEST_F(PcoWindowTest, RefusedRunsKeepWhatIsOnShow) {
    Tdialogrecorder rec;
    // Six identical rows on a first run.
    filldata({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    TpcoForm *w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All distances between rows are zero: nothing to ordinate"});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->processing);

    // A good run, then identical rows on the open window: the earlier
    // selection and results stay.
    rec.clear();
    filldata(kEuclid2.x);
    runidle();
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string before = gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1);
    filldata({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All distances between rows are zero: nothing to ordinate"});
    EXPECT_EQ(gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1), before);
    EXPECT_EQ(w->M, 10);
    ASSERT_NE(w->arr, nullptr);
    EXPECT_EQ(w->arr->numrows, 10);

    // A distance failure (rows without a common known value) keeps them too.
    rec.clear();
    filldata({{1, 2}, {3, 4}, {5, 6}});
    draftof(*form)->setcell(5, firstdatarow, "?");
    draftof(*form)->setcell(6, firstdatarow + 1, "?");
    draftof(*form)->setcell(5, firstdatarow + 2, "?");
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains pairs of rows with no common known values"});
    EXPECT_EQ(gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1), before);

    // Too small a selection.
    rec.clear();
    filldata({{1, 2, 3}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows and 2 columns required"});
    EXPECT_EQ(w->arr->numrows, 10);
    EXPECT_EQ(gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1), before);

    // "User-supplied distance" on the kept 10 x 6 selection: not square. The
    // figures on show are the Euclidean ones, which would now stand beside
    // the new measure: none is left (they were kept). The selection stays,
    // and Recompute under the earlier measure brings them back.
    rec.clear();
    w->corrCombo->setCurrentIndex(24);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 0);
    EXPECT_EQ(w->pc1Combo->count(), 0);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->arr->numrows, 10);
    rec.clear();
    w->corrCombo->setCurrentIndex(0);
    clickidle(*w, *w->recomputeButton);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(gridtotext(*w->summaryGrid) + gridtotext(*w->TMSFMXGrid1), before);
}

// "User-supplied distance" on a 3 x 2 selection on a first run is refused with
// the library's message; the window shows empty tables.
TEST_F(PcoWindowTest, UserDistanceOnThreeByTwo) {
    Tdialogrecorder rec;
    TpcoForm *w = openform<TpcoForm>(form.get());
    w->corrCombo->setCurrentIndex(24);
    filldata({{0, 1}, {1, 0}, {2, 2}});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
}

// Two rows: the second eigenvalue is rounding noise of 0, so one axis, which
// both combos select.
TEST_F(PcoWindowTest, TwoRows) {
    Tdialogrecorder rec;
    filldata({{0, 0}, {3, 4}});
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_EQ(w->summaryGrid->rowcount(), 3);
    EXPECT_NEAR(pcoguinumber(w->summaryGrid->cells(1, 1)), 12.5, 1e-9);
    EXPECT_NEAR(pcoguinumber(w->summaryGrid->cells(2, 1)), 100.0, 1e-9);
    EXPECT_EQ(w->pc1Combo->count(), 1);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 0);
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 2);
}

// "Mixed" shows its dialog on every computation, while the window is busy:
// Recompute and Close disabled, processing set; idle again afterwards.
TEST_F(PcoWindowTest, MixedAsksOnEveryComputationWhileBusy) {
    filldata(kEuclid2.x);
    Tdialogrecorder rec;
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->corrCombo->setCurrentIndex(22);
    ASSERT_EQ(w->corrCombo->currentText(), "Mixed");
    int asked = 0;
    // Answers the dialog once it is up (the window processes events once
    // before the computation starts, so the first look may be too early).
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<TmixeddistForm *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++asked;
        EXPECT_TRUE(w->processing);
        EXPECT_FALSE(w->recomputeButton->isEnabled());
        EXPECT_TRUE(w->closeButton->isEnabled());
        dialog->closeButton->click();
    };
    for (int run = 0; run < 2; ++run) {
        QTimer::singleShot(0, answer);
        clickidle(*w, *w->recomputeButton);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // The continuous columns by the dialog's first choice, Gower.
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->summaryGrid->rowcount(), 7);
}

// A distance that does not exist is refused by name, and no ordination is
// computed from a made-up value. The earlier measure's results, which stayed
// on show beside "Kimura" unmarked, are gone too.
TEST_F(PcoWindowTest, KimuraOnSaturatedSequencesIsRefused) {
    // Rows 1 and 3 differ at every site (P = 1, Q = 0 under Kimura's
    // transitions 1<->3, 2<->4): 1 - 2P - Q < 0, a pair Kimura's model gives
    // no distance (ape's dist.dna(model = "K80") gives NaN or Inf).
    table({{"1", "1", "1", "1", "3", "3", "2", "2"},
           {"1", "1", "1", "1", "3", "3", "2", "1"},
           {"4", "4", "4", "4", "3", "3", "2", "2"}});
    Tdialogrecorder rec;
    TpcoForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid), scores = gridtotext(*w->TMSFMXGrid1);
    w->corrCombo->setCurrentIndex(w->corrCombo->findText("Kimura"));
    clickidle(*w, *w->recomputeButton);
    // Once, the pair named by the rows' names.
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows r1 and r3"});
    EXPECT_NE(summary, "");
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 0);
    EXPECT_EQ(w->pc1Combo->count(), 0);
    EXPECT_EQ(w->pc2Combo->count(), 0);
    ASSERT_NE(w->plot1.grc, nullptr);
    EXPECT_TRUE(w->plot1.grc->grobjects.empty()) << "the plot shows nothing";
    EXPECT_NE(scores, gridtotext(*w->TMSFMXGrid1));
}

} // namespace
