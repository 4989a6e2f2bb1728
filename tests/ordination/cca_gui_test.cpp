// Multivariate > Ordination > "Canonical correspondence (CCA)" as the user
// reaches it: the prompt for the number of environmental variables and its
// refusals, the four pages with Copy, the scaling switch, the triplot
// controls and the permutation test. Numbers: tests/ordination/gen_cca_reference.R
// (vegan::cca(Y ~ ., env)), up to the sign of an axis.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "ordination/ccaUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/numformat.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"
#include "support/framedsymbols.h"
#include "triplotreach.h"
#include "support/screenshot.h"

namespace {

using Cells = std::vector<std::vector<const char *>>;

std::string ccaguiclipboardtext() { return QApplication::clipboard()->text().toStdString(); }

double ccaguimagnitude(const Tresultgrid &g, int col, int row) {
    return std::fabs(QString::fromStdString(g.cells(col, row)).replace(',', '.').toDouble());
}

// Environmental a, b, c, species s1..s6; ten sites and two mystery rows.
const Cells data = {{"2.1", "10", "0.5", "5", "0", "3", "8", "1", "2"}, {"3.5", "14", "0.2", "2", "4", "1", "6", "0", "7"},
                    {"1.2", "9", "0.9", "9", "1", "6", "2", "3", "0"},  {"4.8", "20", "0.1", "0", "7", "2", "1", "8", "5"},
                    {"5.5", "18", "0.3", "1", "6", "0", "3", "9", "4"}, {"2.9", "11", "0.7", "6", "2", "5", "4", "1", "1"},
                    {"6.1", "25", "0.2", "0", "9", "1", "0", "7", "8"}, {"3.3", "13", "0.6", "4", "3", "4", "5", "2", "3"},
                    {"4.0", "16", "0.4", "2", "5", "2", "3", "6", "6"}, {"1.8", "8", "0.8", "8", "0", "7", "6", "2", "1"},
                    {"?", "?", "?", "3", "2", "1", "4", "0", "5"},      {"?", "?", "?", "0", "6", "2", "1", "3", "2"}};
const char *names[] = {"a", "b", "c", "s1", "s2", "s3", "s4", "s5", "s6"};

class CcaWindowTest : public AnalysisWindowFixture<TccaForm> {
  protected:
    CcaWindowTest() : AnalysisWindowFixture("MenuItemCCA") {}

    void table(const Cells &rows, int columns = 9) {
        for (int j = 0; j < columns; ++j) {
            std::vector<const char *> cells;
            for (const auto &r : rows)
                cells.push_back(r[static_cast<std::size_t>(j)]);
            column(firstdatacol + j, names[j], cells);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), ("r" + std::to_string(i + 1)).c_str());
        selectcells(firstdatacol, firstdatarow, firstdatacol + columns - 1,
                    firstdatarow + static_cast<int>(rows.size()) - 1);
    }
};

TEST_F(CcaWindowTest, FromTheMenuThroughEveryPage) {
    Tdialogrecorder rec;
    rec.queueinput("3");
    table(data);
    TccaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "No. of environ. vars:");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->windowTitle(), "Canonical Correspondence");
    ASSERT_EQ(w->TabControl1->count(), 4);
    const char *tabs[] = {"Scatter plot", "Scores", "Eigenvalues", "Permutation"};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(w->TabControl1->tabText(t).toStdString(), tabs[t]);

    // m$CCA$eig; the percentages of the three tabulated axes.
    const double eig[] = {0.3869302704091293066, 0.0551959028970788954, 0.0063863457909126477};
    const Tresultgrid &e = *w->TMSFMXGrid2;
    ASSERT_EQ(e.rowcount(), 4);
    EXPECT_EQ(e.cells(0, 0), "Axis");
    EXPECT_EQ(e.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(e.cells(2, 0), "%");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(e.cells(1, k), resulttext(eig[k - 1], 5));
        EXPECT_EQ(e.cells(2, k), resulttext(100 * eig[k - 1] / (eig[0] + eig[1] + eig[2]), 4));
    }
    ASSERT_EQ(w->pc1Combo->count(), 3);
    EXPECT_EQ(w->pc2Combo->currentText(), "Axis 2");

    // Scores: 6 species, 10 sites, 2 mystery rows, 3 variables.
    const Tresultgrid &s = *w->TMSFMXGrid1;
    ASSERT_EQ(s.rowcount(), 22);
    ASSERT_EQ(s.colcount(), 4);
    EXPECT_EQ(s.cells(1, 0), "Axis 1");
    EXPECT_EQ(s.cells(0, 1), "s1");
    EXPECT_EQ(s.cells(0, 7), "r1");
    EXPECT_EQ(s.cells(0, 17), "r11");
    EXPECT_EQ(s.cells(0, 19), "a");
    // scores(m, scaling = 1): species col1, wa row1; the mystery row r11 by the
    // script's formulas; cor(env, wa) for a.
    EXPECT_NEAR(ccaguimagnitude(s, 1, 1), 1.34041513114869493, 5e-6);
    EXPECT_NEAR(ccaguimagnitude(s, 1, 7), 0.65207134105819753, 5e-6);
    EXPECT_NEAR(ccaguimagnitude(s, 2, 17), 0.47087625231983460, 5e-6);
    EXPECT_NEAR(ccaguimagnitude(s, 1, 19), 0.95407500541505175, 5e-6);
    const std::string envrow = s.cells(2, 20), eigcell = e.cells(1, 1);
    w->scalingCheck->setChecked(true);
    EXPECT_NEAR(ccaguimagnitude(s, 1, 1), 0.83378806664058513, 5e-6);
    EXPECT_NEAR(ccaguimagnitude(s, 1, 7), 1.04828352325123642, 5e-6);
    EXPECT_NEAR(ccaguimagnitude(s, 2, 17), 2.00425680706780263, 5e-6);
    EXPECT_EQ(s.cells(2, 20), envrow);
    EXPECT_EQ(e.cells(1, 1), eigcell);

    // The plot controls only redraw.
    for (QCheckBox *c : {w->rowCheck, w->rowlabelsCheck, w->grouplabelsCheck, w->ellipseCheck, w->convexCheck,
                         w->dotCheck, w->labelCheck, w->triplotCheck})
        c->toggle();
    w->triplotSpin->setValue(2.5);
    w->pc1Combo->setCurrentIndex(2);

    // The test: R = 2 runs; its p values are multiples of 1/3.
    w->TabControl1->setCurrentIndex(3);
    EXPECT_EQ(w->permEdit->text(), "999");
    EXPECT_EQ(w->traceLabel->text(), "-");
    w->permEdit->setText("2");
    clickidle(*w, *w->permButton);
    const Tresultgrid &p = *w->TMSFMXGrid3;
    ASSERT_EQ(p.rowcount(), 4);
    EXPECT_EQ(p.cells(1, 0), "Eigenval");
    EXPECT_EQ(p.cells(2, 0), "p");
    EXPECT_EQ(w->traceLabel->text().toStdString(), resulttext(eig[0] + eig[1] + eig[2], 4));
    EXPECT_NE(w->tracepLabel->text(), "-");
    EXPECT_TRUE(w->permButton->isEnabled());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();

    // Bad round counts change nothing.
    const std::string before = w->tracepLabel->text().toStdString();
    for (const char *bad : {"1", "100000", "x"}) {
        w->permEdit->setText(bad);
        clickidle(*w, *w->permButton);
    }
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Illegal permutation N value", "Illegal permutation N value",
                                                      "'x' is not a valid integer value"}));
    EXPECT_EQ(w->tracepLabel->text().toStdString(), before);

    // Copy takes what each page shows.
    for (int page : {1, 2, 3}) {
        w->TabControl1->setCurrentIndex(page);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_EQ(ccaguiclipboardtext(), gridtotext(page == 1 ? s : page == 2 ? e : p)) << page;
    }
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// The arrows of the triplot are stretched, as vegan's ordiArrowMul does
// (fill 0.75), so that they reach three quarters of the scores' extent on
// the side where they reach furthest, and "Triplot amp:" scales them from
// there; drawn at their own length (correlations, at most 1) they knotted
// at the origin among the names.
TEST_F(CcaWindowTest, TriplotArrowsReachThreeQuartersOfTheScores) {
    Tdialogrecorder rec;
    rec.queueinput("3");
    table(data);
    TccaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->triplotCheck->setChecked(true);
    ASSERT_EQ(w->triplotSpin->value(), 1.0);
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 4.0 / 3.0, 1e-9);
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "cca-triplot.png");
    w->triplotSpin->setValue(0.5);
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 8.0 / 3.0, 1e-9);
    w->scalingCheck->setChecked(true);
    EXPECT_NEAR(triplotreach(*w->plot1.grc, 0xFF008000u), 8.0 / 3.0, 1e-9);
}

#include "mite.inc"

// vegan's mite with SubsDens and WatrCont: species names printed over one
// another and over site numbers ("RARD" on "Galumna1", "SUCT" over
// "MPRO"); larger, an axis struck "SUCT" and "12" sat on a dot. Every name
// drawn stands clear of every other, of every point and of the axes,
// inside the frame, at the window's size and larger; the names left out
// are counted on the plot.
TEST_F(CcaWindowTest, MiteNamesApartAndInsideTheFrame) {
    const int p = static_cast<int>(mite_species.size()), n = static_cast<int>(mite_rows.size());
    {
        Ttestdraft d(*form);
        d->setcolcount(std::max(d->colcount(), firstdatacol + p + 3));
        d->setrowcount(std::max(d->rowcount(), firstdatarow + n + 1));
        d->setcell(firstdatacol, colnamerow, "SubsDens");
        d->setcell(firstdatacol + 1, colnamerow, "WatrCont");
        for (int j = 0; j < p; ++j)
            d->setcell(firstdatacol + 2 + j, colnamerow, mite_species[static_cast<std::size_t>(j)]);
        for (int i = 0; i < n; ++i) {
            d->setcell(namecol, firstdatarow + i, std::to_string(i + 1));
            for (int j = 0; j < p + 2; ++j)
                d->setcell(firstdatacol + j, firstdatarow + i,
                           floattostr(mite_rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
        }
    }
    selectcells(firstdatacol, firstdatarow, firstdatacol + p + 1, firstdatarow + n - 1);
    Tdialogrecorder rec;
    rec.queueinput("2");
    TccaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(0);
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        grcontext &g = *w->plot1.grc;
        EXPECT_EQ(labelcoverfault(g), "");
        EXPECT_EQ(labelframefault(g), "");
        EXPECT_EQ(symbolframefault(g), "");
        EXPECT_GE(drawnlabels(g).size(), 10u);
        const std::vector<std::string> texts = drawntexts(g);
        if (g.droppedlabels > 0) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), droppednote(g.droppedlabels)), texts.end());
        }
        keepscreenshot(*w, size.isEmpty() ? "cca-mite.png" : "cca-mite-large.png");
    }
}

// The task draws the triplot at the size on show and the hand-back shows
// that drawing rather than drawing again here: the same names at the same
// places and the same pixels as the triplot drawn on this thread.
TEST_F(CcaWindowTest, TheTasksDrawingIsTheOneDrawnHere) {
    Tdialogrecorder rec;
    table(data);
    rec.queueinput("3");
    TccaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(0);
    w->triplotCheck->setChecked(true);
    w->resize(900, 700);
    QApplication::processEvents();
    const long adopted = w->plot1.drawingsadopted();
    rec.queueinput("3");
    EXPECT_EQ(runidle(), w);
    ASSERT_EQ(w->plot1.drawingsadopted(), adopted + 1);
    const grcontext &g = *w->plot1.grc;
    std::vector<std::tuple<double, double, bool>> fromtask;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Txt)
            fromtask.emplace_back(o.x1, o.y1, o.unplaced);
    EXPECT_GE(drawnlabels(g).size(), 10u);
    const QImage picture = w->plot1.bitmap.copy();
    // Placed anew here: the kept placement forgotten.
    w->plot1.grc->labelmemo.valid = false;
    w->scatplot();
    std::vector<std::tuple<double, double, bool>> here;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Txt)
            here.emplace_back(o.x1, o.y1, o.unplaced);
    EXPECT_TRUE(here == fromtask);
    EXPECT_TRUE(w->plot1.bitmap == picture);
    EXPECT_EQ(rec.errors().size(), 0u) << rec.lasttext();
}

TEST_F(CcaWindowTest, PromptAnswersAndLayoutRefusals) {
    Cells midmyst = data;
    std::swap(midmyst[4], midmyst[10]);
    const struct {
        std::optional<std::string> answer;
        const Cells *cells;
        int columns;
        std::vector<std::string> errors;
    } cases[] = {
        {std::nullopt, &data, 9, {}},
        {"", &data, 9, {}},
        {"x", &data, 9, {"'x' is not a valid integer value"}},
        {"3", &midmyst, 9, {"Mystery rows (all ? for environmental variables) must be at the bottom of the matrix"}},
        {"3", &data, 3, {"At least 2 rows, 2 envir. and 2 count data columns required"}},
        {"12", &data, 9, {"At least 2 rows, 2 envir. and 2 count data columns required"}},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        rec.queueinput(c.answer);
        table(*c.cells, c.columns);
        TccaForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c.answer.value_or("(cancel)");
        EXPECT_EQ(rec.errors(), c.errors) << c.answer.value_or("(cancel)");
    }
}

} // namespace
