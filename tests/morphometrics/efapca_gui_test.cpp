// Geometry > Elliptic Fourier (2D outlines) > "EFA PCA" from the menu: the
// refusals of a selection, nothing computed before "Compute", the summary,
// score and loadings tables, the component lists, the outline along a
// component, the bootstrap with its busy window, the refusals of a run with
// the earlier results kept, and Copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/efapcaUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Six outlines of ten points (x1 y1 ... x10 y10), wobbly ellipses; the first
// three are the group "A", the others "B". The reference values below are
// from tests/morphometrics/gen_efapca_reference.R (R 4.x): the elliptic
// Fourier coefficients of 20 harmonics by the formulas of Kuhl & Giardina
// written out there, divided by the first harmonic's semi-major axis, then
// prcomp with each component's sign making its loadings sum to 0 or more.
const Table outlines = {
    {4.36, -1, 4.26, 0.26, 1.72, 0.17, 0.31, 0.14, -2.1, 0.2, -2.12, -1, -0.72, -1.66, -0.02, -2.67, 2.04, -2.71,
     2.87, -1.73},
    {5.72, -2, 5.28, -0.73, 2.69, -0.86, 1.35, -0.94, -0.97, -0.85, -1.24, -2, 0.19, -2.7, 1.08, -3.51, 2.97, -3.59,
     4.13, -2.82},
    {6.78, -3, 6.11, -1.8, 3.64, -1.94, 2.37, -1.96, -0.03, -1.83, -0.66, -3, 0.89, -3.82, 2.15, -4.4, 3.86, -4.41,
     5.18, -3.85},
    {7.04, -4, 6.3, -2.79, 4.46, -2.98, 3.57, -3.03, 1.88, -2.88, 1.23, -4, 2.38, -4.85, 3.45, -5.23, 4.58, -5.29,
     5.79, -4.94},
    {8.08, -5, 7.17, -3.85, 5.42, -4.06, 4.58, -4.06, 2.83, -3.85, 1.92, -5, 3.17, -5.97, 4.5, -6.12, 5.5, -6.12,
     6.83, -5.97},
    {9.34, -6, 8.19, -4.84, 6.4, -5.1, 5.61, -5.13, 3.93, -4.91, 2.83, -6, 4.1, -7, 5.57, -6.96, 6.44, -6.99, 8.02,
     -7.07}};
// p$sdev[1:5]^2 and 100 * ev / sum(ev).
const std::vector<double> eigenvalues = {4.8251619114992299e-03, 8.8510711160640272e-04, 2.0618805632451493e-04,
                                         3.3176788845818862e-05, 1.0152468439092309e-05};
const std::vector<double> percents = {80.96199492545540011, 14.85132287635432213, 3.45965517344641249,
                                      0.55667748760445313, 0.17034953713941683};
// Scores of the six outlines on PC 1 and PC 2.
const Table scores12 = {{0.1025876711192733881, 0.0049499398438238697},  {0.0454824686866789688, -0.0193200678199698869},
                        {-0.0108821851837271541, -0.0419698935393563108}, {0.0062861083601278836, 0.0434982214949088328},
                        {-0.0484713502528706236, 0.0184986788250621689}, {-0.0950027127294823109, -0.0056568788044685341}};
// Loadings of PC 1 for "cosx 1", "sinx 1", "cosy 1", "siny 1" and "siny 20".
const std::vector<double> loadings1 = {-0.025450813029508645, 0.385190800665779598, -0.169590256494485114,
                                       0.401910169559337671, -0.002738776898919396};
// The first point (t = 0) of the drawn outline, with the offsets of the last
// outline: the mean outline, score 1 along PC 1, and score -2 along PC 2
// with "Eigenvalue scale".
const double meanfirst[2] = {1.1400073431309045713, -0.0094108579749366539};
const double pc1first[2] = {0.865705352392400651, -0.081487098421256066};
const double pc2scaledfirst[2] = {1.1476765131518504859, -0.0074741586781956817};

class EfapcaWindowTest : public AnalysisWindowFixture<TefapcaForm> {
  protected:
    EfapcaWindowTest() : AnalysisWindowFixture("MenuItemEFAPCA") {}

    // A group column "Group" (the first half of the rows "A", the rest "B")
    // and the coordinates after it, rows named o1, o2, ...; selected with
    // the group column when grouped.
    void lay(const Table &x, bool grouped = true) {
        const int N = static_cast<int>(x[0].size());
        draftof(*form)->setcell(firstdatacol, typerow, "Group");
        draftof(*form)->setcell(firstdatacol, colnamerow, "Group");
        for (int j = 0; j < N; ++j)
            draftof(*form)->setcell(firstdatacol + 1 + j, colnamerow,
                                (j % 2 == 0 ? "x" : "y") + std::to_string(j / 2 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            const bool a = 2 * i < x.size();
            draftof(*form)->setcell(namecol, row, "o" + std::to_string(i + 1));
            draftof(*form)->setcell(colorcol, row, a ? "Red" : "Blue");
            draftof(*form)->setcell(symbolcol, row, a ? "Square" : "O");
            draftof(*form)->setcell(firstdatacol, row, a ? "A" : "B");
            for (int j = 0; j < N; ++j) {
                const double v = x[i][static_cast<std::size_t>(j)];
                draftof(*form)->setcell(firstdatacol + 1 + j, row, std::isnan(v) ? "?" : floattostrg(v, 17));
            }
        }
        selectcells(grouped ? firstdatacol : firstdatacol + 1, firstdatarow, firstdatacol + N,
                    firstdatarow + static_cast<int>(x.size()) - 1);
    }

    TefapcaForm *open(const Table &x, bool grouped = true) {
        lay(x, grouped);
        return runidle();
    }

    // The window opened on the outlines and computed with its options as
    // they stand.
    TefapcaForm *computed(const Table &x = outlines) {
        TefapcaForm *w = open(x);
        if (w)
            clickidle(*w, *w->recomputeButton);
        return w;
    }

    static std::vector<const grobject *> objects(const grcontext &g, otype kind) {
        std::vector<const grobject *> found;
        for (const grobject &o : g.grobjects)
            if (o.otyp == kind)
                found.push_back(&o);
        return found;
    }
};

// A grid cell written with `digits` significant digits against the exact value.
void expectcell(const Tresultgrid &g, int col, int row, double exact, int digits) {
    std::string s = g.cells(col, row);
    for (char &c : s)
        if (c == ',')
            c = '.';
    EXPECT_NEAR(std::stod(s), exact, 0.5 * std::pow(10.0, 1 - digits) * std::fabs(exact) + 1e-300)
        << "cell (" << col << ", " << row << ") " << g.cells(col, row);
}

Table cut(const Table &x, std::size_t rows, std::size_t columns) {
    Table out;
    for (std::size_t i = 0; i < rows; ++i)
        out.emplace_back(x[i].begin(), x[i].begin() + static_cast<std::ptrdiff_t>(columns));
    return out;
}

// Selections the window refuses, with its messages; it stays hidden.
struct RefusalCase {
    const char *name;
    Table x;
    const char *message;
};

class EfapcaRefusals : public EfapcaWindowTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(EfapcaRefusals, KeepTheWindowHidden) {
    Tdialogrecorder rec;
    TefapcaForm *w = open(GetParam().x);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{GetParam().message}));
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Selections, EfapcaRefusals,
                         testing::Values(RefusalCase{"columns19", cut(outlines, 6, 19),
                                                     "At least 20 columns required (10 x,y pairs)"},
                                         RefusalCase{"columns21",
                                                     [] {
                                                         Table x = outlines;
                                                         for (auto &r : x)
                                                             r.push_back(1.0);
                                                         return x;
                                                     }(),
                                                     "Even number of columns required (x/y)"},
                                         RefusalCase{"onerow", cut(outlines, 1, 20), "At least two rows required"}),
                         [](const testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

TEST_F(EfapcaWindowTest, TheMenuOpensTheWindowWithNothingComputed) {
    Tdialogrecorder rec;
    TefapcaForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "EFA PCA");
    expecthelp(*w, "efapca.html");
    const QStringList tabs = {"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);
    EXPECT_EQ(w->modesSpin->minimum(), 4);
    EXPECT_EQ(w->modesSpin->maximum(), 40);
    EXPECT_EQ(w->modesSpin->value(), 20);
    EXPECT_EQ(w->rotCheck->text(), "Invariant to rotation+start");
    EXPECT_FALSE(w->rotCheck->isChecked());
    ASSERT_EQ(w->groupsCombo->count(), 3);
    EXPECT_EQ(w->groupsCombo->itemText(1), "Within-group");
    EXPECT_TRUE(w->groupsCombo->isEnabled()) << "two groups";
    EXPECT_EQ(w->bootEdit->text(), "0");
    EXPECT_EQ(w->recomputeButton->text(), "Compute");
    EXPECT_DOUBLE_EQ(w->scoreSpin->minimum(), -10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->maximum(), 10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), 0.1);

    // Nothing computed: no tables, no lists, no graphs; the drawing options
    // and "Graph settings" do nothing.
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 0);
    EXPECT_EQ(w->pc1Combo->count(), 0);
    EXPECT_EQ(w->shapeCombo->count(), 0);
    w->convexCheck->setChecked(true);
    w->eigenvalCheck->setChecked(true);
    w->brstickCheck->setChecked(true);
    w->scoreSpin->setValue(1.0);
    for (QPushButton *b : {w->graphsetButton, w->graphsetbutton2, w->graphsetButton3})
        b->click();
    for (const Tplotpage *p : {&w->plot1, &w->plot2, &w->plot3})
        EXPECT_EQ(p->grc, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Without a group column "Groups" is off.
    ASSERT_EQ(open(outlines, false), w);
    EXPECT_FALSE(w->groupsCombo->isEnabled());
}

TEST_F(EfapcaWindowTest, ComputeFillsTheTablesListsAndGraphs) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(w->processing);

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 3);
    ASSERT_EQ(summary.rowcount(), 6) << "M - 1 components";
    EXPECT_EQ(summary.cells(0, 0), "PC");
    EXPECT_EQ(summary.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(summary.cells(2, 0), "% variance");
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(summary.cells(0, c), std::to_string(c));
        expectcell(summary, 1, c, eigenvalues[static_cast<std::size_t>(c - 1)], 6);
        expectcell(summary, 2, c, percents[static_cast<std::size_t>(c - 1)], 5);
    }

    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->shapeCombo}) {
        ASSERT_EQ(c->count(), 5);
        EXPECT_EQ(c->itemText(0), "PC 1");
        EXPECT_EQ(c->itemText(4), "PC 5");
    }
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->shapeCombo->currentIndex(), 0);

    const Tresultgrid &scores = *w->TMSFMXGrid1;
    ASSERT_EQ(scores.rowcount(), 7);
    ASSERT_EQ(scores.colcount(), 6);
    EXPECT_EQ(scores.cells(1, 0), "PC 1");
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(scores.cells(0, i), "o" + std::to_string(i));
        for (int c = 1; c <= 2; ++c)
            expectcell(scores, c, i, scores12[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)], 5);
    }

    const Tresultgrid &loads = *w->TMSFMXGrid2;
    ASSERT_EQ(loads.rowcount(), 81);
    ASSERT_EQ(loads.colcount(), 6);
    EXPECT_EQ(loads.cells(0, 1), "cosx 1");
    EXPECT_EQ(loads.cells(0, 2), "sinx 1");
    EXPECT_EQ(loads.cells(0, 3), "cosy 1");
    EXPECT_EQ(loads.cells(0, 4), "siny 1");
    EXPECT_EQ(loads.cells(0, 80), "siny 20");
    EXPECT_EQ(loads.cells(5, 0), "PC 5");
    for (int j = 1; j <= 4; ++j)
        expectcell(loads, 1, j, loadings1[static_cast<std::size_t>(j - 1)], 5);
    expectcell(loads, 1, 80, loadings1[4], 5);

    // The scatter: a symbol per outline at its scores; "Eigenvalue scale"
    // divides them by the root of the eigenvalue in the plot, while the
    // table keeps the scale of its computation.
    const grcontext &g1 = *w->plot1.grc;
    EXPECT_EQ(g1.xlabeltext, "Component 1");
    EXPECT_EQ(g1.ylabeltext, "Component 2");
    ASSERT_EQ(objects(g1, otype::Square).size(), 3u);
    EXPECT_NEAR(objects(g1, otype::Square)[0]->x1, scores12[0][0], 1e-9);
    w->scaleCheck->setChecked(true);
    EXPECT_NEAR(objects(*w->plot1.grc, otype::Square)[0]->y1, scores12[0][1] / std::sqrt(eigenvalues[1]), 1e-9);
    expectcell(scores, 2, 1, scores12[0][1], 5);
    w->convexCheck->setChecked(true);
    EXPECT_EQ(objects(*w->plot1.grc, otype::Polygon).size(), 2u) << "a hull per group";

    // The outline along a component: 100 points in blue, the first at t = 0.
    const auto outline = [&] {
        const auto p = objects(*w->plot2.grc, otype::Polygon);
        EXPECT_EQ(p.size(), 1u);
        return p.empty() ? nullptr : p[0];
    };
    ASSERT_NE(outline(), nullptr);
    EXPECT_EQ(outline()->pointlistx.size(), 100u);
    EXPECT_EQ(outline()->Color, 0xFF0000FFu);
    EXPECT_FALSE(w->plot2.grc->axes);
    w->TabControl1->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(shapeviewfault(*w->plot2.grc), "") << "the outline in its own proportions";
    struct Tpoint {
        int component;
        double score;
        bool eigenscale;
        const double *first;
    };
    for (const Tpoint &p : {Tpoint{0, 0.0, false, meanfirst}, Tpoint{0, 1.0, false, pc1first},
                            Tpoint{1, -2.0, true, pc2scaledfirst}}) {
        SCOPED_TRACE(p.score);
        w->shapeCombo->setCurrentIndex(p.component);
        w->eigenvalCheck->setChecked(p.eigenscale);
        w->scoreSpin->setValue(p.score);
        ASSERT_NE(outline(), nullptr);
        EXPECT_NEAR(outline()->pointlistx[0], p.first[0], 1e-9);
        EXPECT_NEAR(outline()->pointlisty[0], p.first[1], 1e-9);
    }

    // The scree plot: the percentages at 1..5, x from 0 to 6.
    const grcontext &g3 = *w->plot3.grc;
    EXPECT_EQ(g3.xlabeltext, "Component");
    EXPECT_EQ(g3.ylabeltext, "Eigenvalue %");
    EXPECT_EQ(g3.xscaleend, 6);
    const auto dots = objects(g3, otype::Dot);
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_NEAR(dots[4]->y1, percents[4], 1e-9);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Other modes: 4 harmonics give 16 coefficients; 40 give 160.
    for (int modes : {4, 40}) {
        w->modesSpin->setValue(modes);
        clickidle(*w, *w->recomputeButton);
        ASSERT_EQ(loads.rowcount(), 4 * modes + 1);
        EXPECT_EQ(loads.cells(0, 4 * modes), "siny " + std::to_string(modes));
        ASSERT_NE(outline(), nullptr);
        EXPECT_EQ(outline()->pointlistx.size(), 100u);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Two outlines: one component, which both axes show. Twelve: eleven
// components, of which the deformation list offers ten.
TEST_F(EfapcaWindowTest, TheComponentLists) {
    Table twelve;
    for (std::size_t i = 0; i < 12; ++i) {
        twelve.push_back(outlines[i % 6]);
        for (std::size_t j = 0; j < 20; ++j)
            twelve.back()[j] += 0.05 * std::sin(1.0 + 0.7 * static_cast<double>(i * (j + 1)) + static_cast<double>(j));
    }
    struct Tcase {
        Table x;
        int listed, deformed;
    };
    for (const Tcase &c : {Tcase{cut(outlines, 2, 20), 1, 1}, Tcase{twelve, 11, 10}}) {
        SCOPED_TRACE(c.listed);
        Tdialogrecorder rec;
        TefapcaForm *w = computed(c.x);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(w->summaryGrid->rowcount(), c.listed + 1);
        EXPECT_EQ(w->pc1Combo->count(), c.listed);
        EXPECT_EQ(w->pc2Combo->count(), c.listed);
        EXPECT_EQ(w->shapeCombo->count(), c.deformed);
        EXPECT_EQ(w->shapeCombo->itemText(c.deformed - 1).toStdString(), "PC " + std::to_string(c.deformed));
        EXPECT_EQ(w->pc2Combo->currentIndex(), c.listed > 1 ? 1 : 0);
        EXPECT_EQ(w->plot1.grc->ylabeltext, c.listed > 1 ? "Component 2" : "Component 1");
    }
}

// A new selection with an outline whose two consecutive points coincide
// fails at Compute with the extraction's message and "Error in EFA"; the
// earlier results stay whole, and the drawing options still draw them (six
// outlines, although the new selection holds three).
TEST_F(EfapcaWindowTest, AFailedExtractionKeepsTheEarlierResults) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string summary = gridtotext(*w->summaryGrid), scores = gridtotext(*w->TMSFMXGrid1);

    Table bad = cut(outlines, 3, 20);
    bad[1][2] = bad[1][0];
    bad[1][3] = bad[1][1];
    ASSERT_EQ(open(bad), w);
    EXPECT_TRUE(rec.shown().empty()) << "the selection's checks pass";
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary) << "nothing computed yet";
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Consecutive points identical - can not compute", "Error in EFA"}));
    EXPECT_EQ(w->err, PCA_FAILED);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
    EXPECT_EQ(w->pc1Combo->count(), 5);

    w->labelsCheck->setChecked(true);
    w->scaleCheck->setChecked(true);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(objects(g, otype::Square).size() + objects(g, otype::Circle).size(), 6u);
    EXPECT_EQ(objects(g, otype::Txt).size(), 6u);
    w->scoreSpin->setValue(1.0);
    ASSERT_EQ(objects(*w->plot2.grc, otype::Polygon).size(), 1u);
    EXPECT_NEAR(objects(*w->plot2.grc, otype::Polygon)[0]->pointlistx[0], pc1first[0], 1e-9)
        << "the earlier run's outline with its own offsets";
    EXPECT_EQ(rec.errors().size(), 2u) << rec.lasttext();
}

// A refused selection leaves the open window its earlier selection and
// results, and Compute works on them.
TEST_F(EfapcaWindowTest, ARefusedSelectionKeepsTheEarlierOne) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid);
    ASSERT_EQ(open(cut(outlines, 6, 19)), w);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"At least 20 columns required (10 x,y pairs)"}));
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->orgarr, nullptr);
    EXPECT_EQ(w->orgarr->numcolumns, 20);
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
}

// The coefficients are divided by each outline's size, so outlines scaled
// by 2^600 or 2^-600 give the same tables, to the digit.
TEST_F(EfapcaWindowTest, ScaledOutlinesGiveTheSameTables) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid), scores = gridtotext(*w->TMSFMXGrid1),
                      loadings = gridtotext(*w->TMSFMXGrid2);
    for (int k : {600, -600}) {
        SCOPED_TRACE(k);
        Table x = outlines;
        for (auto &row : x)
            for (double &v : row)
                v = std::ldexp(v, k);
        ASSERT_EQ(computed(x), w);
        EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), loadings);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A missing cell is no coordinate: the run is refused with the row named,
// the window idle and without results.
TEST_F(EfapcaWindowTest, AMissingCellIsRefusedAtCompute) {
    Tdialogrecorder rec;
    Table x = outlines;
    x[2][5] = std::nan("");
    TefapcaForm *w = computed(x);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Missing values not allowed (row o3)"}));
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
    EXPECT_EQ(w->pc1Combo->count(), 0);
}

// A bootstrap in a group mode is refused and its count set back to 0; the
// analysis itself goes on, with the two limit columns empty.
TEST_F(EfapcaWindowTest, NoBootstrapInAGroupMode) {
    Tdialogrecorder rec;
    TefapcaForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->groupsCombo->setCurrentIndex(1);
    w->bootEdit->setText(QStringLiteral("100"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Bootstrapping not yet supported for within- or between-group PCA"}));
    EXPECT_EQ(w->bootEdit->text(), "0");
    ASSERT_EQ(w->summaryGrid->colcount(), 5);
    EXPECT_EQ(w->summaryGrid->cells(3, 0), "");
    EXPECT_EQ(w->summaryGrid->cells(3, 1), "");
    EXPECT_TRUE(objects(*w->plot3.grc, otype::Vertbarline).empty());
    EXPECT_GT(w->pc1Combo->count(), 0);
    EXPECT_FALSE(w->processing);
}

// A count that is no whole number: its message, the window idle, the
// results as they were.
TEST_F(EfapcaWindowTest, ABootstrapCountThatIsNoWholeNumberStopsTheRun) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid);
    for (const char *text : {"1.5", ""}) {
        SCOPED_TRACE(text);
        w->bootEdit->setText(QString::fromLatin1(text));
        clickidle(*w, *w->recomputeButton);
        EXPECT_EQ(rec.lasttext(), "'" + std::string(text) + "' is not a valid integer value");
        EXPECT_FALSE(w->processing);
        EXPECT_TRUE(w->recomputeButton->isEnabled());
        EXPECT_TRUE(w->closeButton->isEnabled());
        EXPECT_FALSE(w->AniIndicator1->isVisible());
        EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    }
    EXPECT_EQ(rec.errors().size(), 2u);
}

// The run keeps the window busy and open; the bootstrap adds its limits to
// the summary and bars to the scree plot.
TEST_F(EfapcaWindowTest, TheWindowIsBusyWhileItComputes) {
    Tdialogrecorder rec;
    TefapcaForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->bootEdit->setText(QStringLiteral("200"));
    struct {
        bool ran = false, processing = false, closeenabled = false, computeenabled = true, indicator = false;
    } seen;
    // Runs from the computation's message loop.
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.processing = w->processing;
        seen.closeenabled = w->closeButton->isEnabled();
        seen.computeenabled = w->recomputeButton->isEnabled();
        seen.indicator = w->AniIndicator1->isVisible();
    });
    setrandseed(20261214);
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.closeenabled) << "Close stays at hand";
    EXPECT_FALSE(seen.computeenabled);
    EXPECT_TRUE(seen.indicator);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 5);
    EXPECT_EQ(summary.cells(3, 0), "Eig 2.5%");
    EXPECT_EQ(summary.cells(4, 0), "Eig 97.5%");
    const auto bars = objects(*w->plot3.grc, otype::Vertbarline);
    ASSERT_EQ(bars.size(), 5u);
    for (int c = 1; c <= 5; ++c) {
        const grobject &b = *bars[static_cast<std::size_t>(c - 1)];
        EXPECT_EQ(b.x1, c);
        expectcell(summary, 3, c, std::min(b.y1, b.y2), 5);
        expectcell(summary, 4, c, std::max(b.y1, b.y2), 5);
    }
}

TEST_F(EfapcaWindowTest, CopyTakesTheTabOnShow) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    struct Tcase {
        int tab;
        const Tresultgrid *grid;
        const Tplotpage *plot;
    };
    const Tcase cases[] = {{0, w->summaryGrid, nullptr}, {1, nullptr, &w->plot1}, {2, w->TMSFMXGrid1, nullptr},
                           {3, nullptr, &w->plot2},      {4, w->TMSFMXGrid2, nullptr}, {5, nullptr, &w->plot3}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.tab);
        clipboard->clear();
        w->PageControl1->setCurrentIndex(c.tab);
        w->copyButton->click();
        if (c.grid) {
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*c.grid));
        } else {
            const QImage got = clipboard->image();
            ASSERT_FALSE(got.isNull());
            EXPECT_EQ(got, c.plot->bitmap.convertToFormat(got.format()));
        }
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Pictures for a person to look at (under Xvfb): the scatter with its hulls,
// an outline along the first component, the scree plot with the bootstrap's
// bars.
TEST_F(EfapcaWindowTest, TheRoadToThePictures) {
    Tdialogrecorder rec;
    TefapcaForm *w = computed();
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(1);
    w->convexCheck->setChecked(true);
    w->labelsCheck->setChecked(true);
    QApplication::processEvents();
    keepscreenshot(*w, "efapca_scatter.png");

    w->PageControl1->setCurrentIndex(3);
    w->eigenvalCheck->setChecked(true);
    w->scoreSpin->setValue(3.0);
    QApplication::processEvents();
    keepscreenshot(*w, "efapca_deformation.png");

    setrandseed(7);
    w->bootEdit->setText(QStringLiteral("200"));
    clickidle(*w, *w->recomputeButton);
    w->PageControl1->setCurrentIndex(5);
    w->brstickCheck->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(objects(*w->plot3.grc, otype::Vertbarline).size(), 5u);
    keepscreenshot(*w, "efapca_scree.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
