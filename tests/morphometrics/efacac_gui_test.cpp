// Geometry > Elliptic Fourier (2D outlines) > "EFA Common Allom. Component"
// from the menu: the refusals of a selection, nothing computed before
// "Compute", the eigenvalue table of the residual components, the component
// lists, the scores and loadings, the scatter, the outline along the CAC or a
// residual component, the scree plot, the refusals of a run with the earlier
// results kept, the busy window, and Copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/efacacUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Eight outlines of ten points (x1 y1 ... x10 y10), ellipses whose second
// and third harmonics grow with the log of their size; the first four are
// the group "A", the others "B". The reference values below are from
// tests/morphometrics/gen_efacac_reference.R (R 4.x): the coefficients of 20
// harmonics by the formulas of Kuhl & Giardina written out in base R there
// (not by our extraction), divided by the first harmonic's semi-major axis E;
// then the common allometric component written out in base R: coefficients
// centred within the groups, a the unit vector of X's with s = log(E), svd
// of X - X a a' centred, eigenvalues d^2 / (M - 1), each eigenvector signed
// to a non-negative sum, scores of the grand-centred coefficients.
const Table outlines = {
    {4.14, -0.50, 3.51, 0.54, 1.93, 1.13, 0.08, 1.10, -1.42, 0.49, -1.98, -0.50, -1.37, -1.48, 0.11, -2.05, 1.90, -2.08,
     3.47, -1.52},
    {7.67, -1.00, 6.29, 0.77, 3.39, 1.43, 0.53, 1.56, -2.44, 0.83, -3.46, -1.00, -2.09, -2.69, 0.50, -3.62, 3.48, -3.57,
     6.14, -2.70},
    {11.88, -1.50, 9.79, 1.30, 5.15, 2.26, 0.86, 2.23, -3.61, 1.22, -5.51, -1.50, -3.27, -4.08, 0.78, -5.37, 5.23,
     -5.39, 9.46, -4.16},
    {17.58, -2.00, 14.80, 2.45, 6.95, 3.14, 1.19, 2.91, -7.02, 2.54, -9.58, -2.00, -5.33, -5.84, 0.71, -7.75, 7.16,
     -7.51, 13.55, -5.93},
    {9.52, -2.50, 8.74, -1.14, 6.26, -0.57, 3.62, -0.38, 1.42, -1.20, 0.40, -2.50, 1.52, -3.76, 3.59, -4.66, 6.28,
     -4.47, 8.64, -3.82},
    {13.86, -3.00, 12.21, -0.74, 8.06, 0.17, 4.09, -0.06, -0.22, -0.74, -1.57, -3.00, 0.46, -5.01, 3.85, -6.30, 8.05,
     -6.16, 11.92, -5.15},
    {18.95, -3.50, 15.93, -0.26, 9.63, 0.55, 4.27, 0.71, -2.03, -0.22, -4.55, -3.50, -1.35, -6.53, 4.10, -7.96, 9.79,
     -7.80, 15.25, -6.50},
    {26.36, -4.00, 21.88, 1.04, 11.54, 1.45, 4.33, 1.64, -5.93, 1.06, -9.76, -4.00, -3.98, -8.35, 3.82, -10.42, 12.00,
     -10.16, 19.73, -8.26}};
// With the two groups the residuals have rank M - 2 - 1 = 5: the sixth of
// the M - 2 residual components is rounding noise (R: 2.7e-34), listed in
// the table but not offered in the component lists.
const std::vector<double> eigenvalues = {1.0516893971036452e-04, 3.4142377330281752e-05, 2.7023018687340282e-05,
                                         1.3928288691338787e-05, 2.8389556482383075e-06};
const std::vector<double> percents = {5.7437483429448108e+01, 1.8646686346280230e+01, 1.4758484704156519e+01,
                                      7.6068642805809281e+00, 1.5504812395342225e+00};
// Loadings of the CAC and RSC 1 of "cosx 1", "sinx 1", "cosy 1", "siny 1"
// and "siny 20".
const std::vector<double> cacload = {-0.0032290283119251512, 0.1633005174412903993, -0.0636248943182401022,
                                     -0.9374405515718706727, -0.0086188786546801711};
const std::vector<double> rsc1load = {-0.0096292854248845264, 0.4816429230170174991, -0.2285823425548362542,
                                      0.2263036058804849260, -0.0262717071877429376};
const std::vector<double> cacscores = {-0.104425191493069267, -0.040503643507611292, -0.022751077370782909,
                                       0.035021888480283224,  -0.035801833723963263, 0.011740820714792903,
                                       0.056429144424156266,  0.100289892476194409};
const std::vector<double> rsc1scores = {0.0113348444574980292,  -0.0026428936420678346, -0.0011196944379181558,
                                        0.0240716090612394379,  -0.0040264499925577032, 0.0021829992002322350,
                                        -0.0201765641257239461, -0.0096238505207021166};
// The first point (t = 0) of the drawn outline, with the offsets of the last
// outline: the mean outline, score 2 along the CAC (with "Eigenvalue scale",
// which the CAC never takes), and score -1.5 along RSC 2 with "Eigenvalue
// scale".
const double meanfirst[2] = {1.136709519096712917, 0.004834204230643257};
const double cacfirst[2] = {1.614993034287234286, -0.056093427477799968};
const double rsc2scaledfirst[2] = {1.1404413214207038685, 0.0042190611294345894};
// Without the group column: all eight outlines in one group.
const std::vector<double> onegroupeigenvalues = {1.8743058049727410e-04, 4.5353598009205419e-05,
                                                 3.0874686724162252e-05, 2.7000126846951504e-05,
                                                 5.5648272655890925e-06, 2.7868728290088845e-06};
const std::vector<double> onegroupcac = {-0.0026449330980709471, 0.1396368139403136310, -0.0451047148648069732,
                                         -0.9524969636432382147};

class EfacacWindowTest : public AnalysisWindowFixture<TefacacForm> {
  protected:
    EfacacWindowTest() : AnalysisWindowFixture("MenuItemCAC") {}

    // A group column "Group" (the first half of the rows "A", the rest "B")
    // and the coordinates after it, rows named o1, o2, ...; selected with the
    // group column when grouped. NaN is written as "?".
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

    TefacacForm *open(const Table &x, bool grouped = true) {
        lay(x, grouped);
        return runidle();
    }

    // The window opened on the outlines and computed with its options as
    // they stand.
    TefacacForm *computed(const Table &x = outlines, bool grouped = true) {
        TefacacForm *w = open(x, grouped);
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

    // The one outline of the deformation graph.
    static const grobject *outline(const TefacacForm &w) {
        if (!w.plot2.grc)
            return nullptr;
        const auto p = objects(*w.plot2.grc, otype::Polygon);
        return p.size() == 1 ? p[0] : nullptr;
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

// Selections the window refuses when it takes them, with its messages; it
// stays hidden.
struct RefusalCase {
    const char *name;
    Table x;
    const char *message;
};

class EfacacRefusals : public EfacacWindowTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(EfacacRefusals, KeepTheWindowHidden) {
    Tdialogrecorder rec;
    TefacacForm *w = open(GetParam().x);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{GetParam().message}));
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Selections, EfacacRefusals,
                         testing::Values(RefusalCase{"columns19", cut(outlines, 8, 19),
                                                     "At least 20 columns required (10 x,y pairs)"},
                                         RefusalCase{"columns21",
                                                     [] {
                                                         Table x = outlines;
                                                         for (auto &r : x)
                                                             r.push_back(1.0);
                                                         return x;
                                                     }(),
                                                     "Even number of columns required (x/y)"}),
                         [](const testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

TEST_F(EfacacWindowTest, TheMenuOpensTheWindowWithNothingComputed) {
    Tdialogrecorder rec;
    TefacacForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "EFA Common Allometric Component");
    expecthelp(*w, "efacac.html");
    const QStringList tabs = {"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);
    EXPECT_EQ(w->modesSpin->minimum(), 4);
    EXPECT_EQ(w->modesSpin->maximum(), 40);
    EXPECT_EQ(w->modesSpin->value(), 20);
    EXPECT_EQ(w->rotCheck->text(), "Invariant to rotation+start");
    EXPECT_FALSE(w->rotCheck->isChecked());
    EXPECT_EQ(w->recomputeButton->text(), "Compute");
    // No bootstrap: its count is there, disabled, with its caption.
    EXPECT_EQ(w->bootEdit->text(), "0");
    EXPECT_FALSE(w->bootEdit->isEnabled());
    int bootcaptions = 0;
    for (const QLabel *l : w->findChildren<QLabel *>()) {
        if (l->text() == "Bootstrap N:") {
            ++bootcaptions;
            EXPECT_FALSE(l->isEnabled());
        }
        EXPECT_NE(l->text(), "CAC R2:") << "no R2 for outlines";
        EXPECT_NE(l->text(), "Groups") << "no group option";
    }
    EXPECT_EQ(bootcaptions, 1);
    EXPECT_EQ(w->grouplabelsCheck->text(), "Group labels");
    EXPECT_EQ(w->biplotCheck->text(), "Biplot");
    EXPECT_FALSE(w->biplotCheck->isEnabled());
    EXPECT_EQ(w->graphsetButton2->objectName(), "graphsetButton2");
    EXPECT_DOUBLE_EQ(w->scoreSpin->minimum(), -10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->maximum(), 10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), 0.1);

    // Nothing computed: no tables, no lists, no graphs; the drawing options
    // and "Graph settings" do nothing.
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 0);
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 0);
    EXPECT_EQ(w->pc1Combo->count(), 0);
    EXPECT_EQ(w->shapeCombo->count(), 0);
    w->convexCheck->setChecked(true);
    w->grouplabelsCheck->setChecked(true);
    w->eigenvalCheck->setChecked(true);
    w->brstickCheck->setChecked(true);
    w->scoreSpin->setValue(1.0);
    for (QPushButton *b : {w->graphsetButton, w->graphsetButton2, w->graphsetButton3})
        b->click();
    for (const Tplotpage *p : {&w->plot1, &w->plot2, &w->plot3})
        EXPECT_EQ(p->grc, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(EfacacWindowTest, ComputeGivesTheComponentsOfBaseR) {
    Tdialogrecorder rec;
    TefacacForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->computing);
    EXPECT_EQ(w->err, 0);

    // M - 1 = 7 list positions: the CAC and six residual components.
    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 3);
    ASSERT_EQ(summary.rowcount(), 7);
    EXPECT_EQ(summary.cells(0, 0), "RSC");
    EXPECT_EQ(summary.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(summary.cells(2, 0), "% variance");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(summary.cells(0, k), std::to_string(k));
        expectcell(summary, 1, k, eigenvalues[static_cast<std::size_t>(k - 1)], 6);
        expectcell(summary, 2, k, percents[static_cast<std::size_t>(k - 1)], 5);
    }
    EXPECT_EQ(summary.cells(0, 6), "6");

    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->shapeCombo}) {
        ASSERT_EQ(c->count(), 6) << "the noise component is not offered";
        EXPECT_EQ(c->itemText(0), "CAC");
        EXPECT_EQ(c->itemText(1), "RSC 1");
        EXPECT_EQ(c->itemText(5), "RSC 5");
    }
    EXPECT_EQ(w->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->shapeCombo->currentIndex(), 0);

    const Tresultgrid &scores = *w->TMSFMXGrid1;
    ASSERT_EQ(scores.rowcount(), 9);
    ASSERT_EQ(scores.colcount(), 8);
    EXPECT_EQ(scores.cells(1, 0), "CAC");
    EXPECT_EQ(scores.cells(2, 0), "RSC 1");
    EXPECT_EQ(scores.cells(7, 0), "RSC 6");
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(scores.cells(0, i), "o" + std::to_string(i));
        expectcell(scores, 1, i, cacscores[static_cast<std::size_t>(i - 1)], 5);
        expectcell(scores, 2, i, rsc1scores[static_cast<std::size_t>(i - 1)], 5);
    }

    // 20 columns at 20 harmonics: 80 coefficients, from "cosx 1" to "siny 20".
    const Tresultgrid &loads = *w->TMSFMXGrid2;
    ASSERT_EQ(loads.rowcount(), 81);
    ASSERT_EQ(loads.colcount(), 8);
    EXPECT_EQ(loads.cells(1, 0), "CAC");
    EXPECT_EQ(loads.cells(7, 0), "RSC 6");
    const char *const heads[] = {"cosx 1", "sinx 1", "cosy 1", "siny 1"};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(loads.cells(0, j), heads[j - 1]);
        expectcell(loads, 1, j, cacload[static_cast<std::size_t>(j - 1)], 5);
        expectcell(loads, 2, j, rsc1load[static_cast<std::size_t>(j - 1)], 5);
    }
    EXPECT_EQ(loads.cells(0, 77), "cosx 20");
    EXPECT_EQ(loads.cells(0, 80), "siny 20");
    expectcell(loads, 1, 80, cacload[4], 5);
    expectcell(loads, 2, 80, rsc1load[4], 5);

    // The scatter: the CAC against RSC 1, titled; "Eigenvalue scale" divides
    // the residual axis alone, in the plot, while the table keeps the scale
    // of its computation; the group names at their centroids.
    const grcontext &g1 = *w->plot1.grc;
    EXPECT_EQ(g1.xlabeltext, "Commmon Allometric Component");
    EXPECT_EQ(g1.ylabeltext, "Residual Shape Component 1");
    const auto squares = [&] { return objects(*w->plot1.grc, otype::Square); };
    ASSERT_EQ(squares().size(), 4u);
    EXPECT_NEAR(squares()[0]->x1, cacscores[0], 1e-9);
    EXPECT_NEAR(squares()[0]->y1, rsc1scores[0], 1e-9);
    w->scaleCheck->setChecked(true);
    EXPECT_NEAR(squares()[0]->x1, cacscores[0], 1e-9);
    EXPECT_NEAR(squares()[0]->y1, rsc1scores[0] / std::sqrt(eigenvalues[0]), 1e-9);
    expectcell(scores, 2, 1, rsc1scores[0], 5);
    EXPECT_TRUE(objects(*w->plot1.grc, otype::TxtCenter).empty());
    w->grouplabelsCheck->setChecked(true);
    const auto names = objects(*w->plot1.grc, otype::TxtCenter);
    ASSERT_EQ(names.size(), 2u) << "a name per group";
    EXPECT_EQ(names[0]->text, "A");
    EXPECT_EQ(names[1]->text, "B");
    w->convexCheck->setChecked(true);
    EXPECT_EQ(objects(*w->plot1.grc, otype::Polygon).size(), 2u) << "a hull per group";

    // The outline along a component: 100 points in blue, the first at t = 0,
    // the CAC never scaled by an eigenvalue.
    ASSERT_NE(outline(*w), nullptr);
    EXPECT_EQ(outline(*w)->pointlistx.size(), 100u);
    EXPECT_EQ(outline(*w)->Color, 0xFF0000FFu);
    EXPECT_FALSE(w->plot2.grc->axes);
    struct Tpoint {
        int component;
        double score;
        bool eigenscale;
        const double *first;
    };
    for (const Tpoint &p : {Tpoint{0, 0.0, false, meanfirst}, Tpoint{0, 2.0, false, cacfirst},
                            Tpoint{0, 2.0, true, cacfirst}, Tpoint{2, -1.5, true, rsc2scaledfirst}}) {
        SCOPED_TRACE(p.component);
        w->shapeCombo->setCurrentIndex(p.component);
        w->eigenvalCheck->setChecked(p.eigenscale);
        w->scoreSpin->setValue(p.score);
        ASSERT_NE(outline(*w), nullptr);
        EXPECT_NEAR(outline(*w)->pointlistx[0], p.first[0], 1e-9);
        EXPECT_NEAR(outline(*w)->pointlisty[0], p.first[1], 1e-9);
    }

    // The scree plot of the six residual components, x from 0 to 7.
    const grcontext &g3 = *w->plot3.grc;
    EXPECT_EQ(g3.xlabeltext, "Component");
    EXPECT_EQ(g3.ylabeltext, "Eigenvalue %");
    EXPECT_EQ(g3.xscalestart, 0);
    EXPECT_EQ(g3.xscaleend, 7);
    const auto dots = objects(g3, otype::Dot);
    ASSERT_EQ(dots.size(), 6u);
    EXPECT_NEAR(dots[0]->y1, percents[0], 1e-9);
    EXPECT_NEAR(dots[4]->y1, percents[4], 1e-9);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Other modes: 4 harmonics give 16 coefficients, 40 give 160; the outline
    // is drawn from all of them.
    for (int modes : {4, 40}) {
        w->modesSpin->setValue(modes);
        clickidle(*w, *w->recomputeButton);
        ASSERT_EQ(loads.rowcount(), 4 * modes + 1);
        EXPECT_EQ(loads.cells(0, 4 * modes), "siny " + std::to_string(modes));
        ASSERT_NE(outline(*w), nullptr);
        EXPECT_EQ(outline(*w)->pointlistx.size(), 100u);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Without a group column all outlines form one group: the CAC is the
// regression of the coefficients centred on their overall means.
TEST_F(EfacacWindowTest, WithoutAGroupColumnTheOutlinesAreOneGroup) {
    Tdialogrecorder rec;
    TefacacForm *w = computed(outlines, false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_EQ(w->summaryGrid->rowcount(), 7);
    for (int k = 1; k <= 6; ++k)
        expectcell(*w->summaryGrid, 1, k, onegroupeigenvalues[static_cast<std::size_t>(k - 1)], 6);
    EXPECT_EQ(w->pc1Combo->count(), 7);
    for (int j = 1; j <= 4; ++j)
        expectcell(*w->TMSFMXGrid2, 1, j, onegroupcac[static_cast<std::size_t>(j - 1)], 5);
}

// Runs the window refuses at Compute, with its messages; the window idle
// with the earlier results whole, and Compute on good data works again.
struct RunRefusalCase {
    const char *name;
    Table x;
    bool grouped;
    std::vector<std::string> messages;
};

class EfacacRunRefusals : public EfacacWindowTest, public testing::WithParamInterface<RunRefusalCase> {};

TEST_P(EfacacRunRefusals, LeaveTheEarlierResults) {
    Tdialogrecorder rec;
    TefacacForm *w = computed();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string summary = gridtotext(*w->summaryGrid), scores = gridtotext(*w->TMSFMXGrid1),
                      loadings = gridtotext(*w->TMSFMXGrid2);

    ASSERT_EQ(open(GetParam().x, GetParam().grouped), w);
    EXPECT_TRUE(rec.shown().empty()) << "the selection's checks pass: " << rec.lasttext();
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary) << "nothing computed yet";
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), GetParam().messages);
    EXPECT_EQ(w->err, 1);
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->computing);
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), loadings);
    EXPECT_EQ(w->pc1Combo->count(), 6);

    // The drawing options still draw the earlier run: eight outlines, its
    // outline with its own offsets.
    w->labelsCheck->setChecked(true);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(objects(g, otype::Square).size() + objects(g, otype::Circle).size(), 8u);
    w->shapeCombo->setCurrentIndex(0);
    w->eigenvalCheck->setChecked(false);
    w->scoreSpin->setValue(2.0);
    ASSERT_NE(outline(*w), nullptr);
    EXPECT_NEAR(outline(*w)->pointlistx[0], cacfirst[0], 1e-9);

    // Compute after the refusal works.
    const std::size_t said = rec.shown().size();
    ASSERT_EQ(computed(), w);
    EXPECT_EQ(rec.shown().size(), said) << rec.lasttext();
    EXPECT_EQ(w->err, 0);
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
}

Table mirrored(const Table &x) {
    Table out = x;
    for (auto &r : out)
        for (std::size_t j = 0; j < r.size(); j += 2)
            r[j] = -r[j];
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EfacacRunRefusals,
    testing::Values(
        // One list position (the CAC) and no residual variance.
        RunRefusalCase{"twooutlines", cut(outlines, 2, 20), false, {"Total variance is zero"}},
        // One outline in each group: nothing varies within a group.
        RunRefusalCase{"twogroupsoftwo", {outlines[0], outlines[4]}, true, {"Total variance is zero"}},
        // The same outlines scaled: the normalised coefficients coincide.
        RunRefusalCase{"onlyscaled",
                       [] {
                           Table x = {outlines[0], outlines[0], outlines[0]};
                           for (std::size_t i = 0; i < x.size(); ++i)
                               for (double &v : x[i])
                                   v *= static_cast<double>(i + 1);
                           return x;
                       }(),
                       false,
                       {"Total variance is zero"}},
        // An outline and its mirror image: two shapes of one size.
        RunRefusalCase{"onesize", {outlines[1], mirrored(outlines)[1]}, false, {"Size does not vary within groups"}},
        // One outline has nothing to relate to size.
        RunRefusalCase{"oneoutline", cut(outlines, 1, 20), false, {"At least two rows required"}},
        RunRefusalCase{"missingcell",
                       [] {
                           Table x = outlines;
                           x[2][5] = std::nan("");
                           return x;
                       }(),
                       true,
                       {"Missing values not allowed (row o3)"}},
        RunRefusalCase{"consecutivepoints",
                       [] {
                           Table x = cut(outlines, 3, 20);
                           x[1][2] = x[1][0];
                           x[1][3] = x[1][1];
                           return x;
                       }(),
                       false,
                       {"Consecutive points identical - can not compute", "Error in EFA"}}),
    [](const testing::TestParamInfo<RunRefusalCase> &i) { return std::string(i.param.name); });

// The coefficients are divided by each outline's size and the log sizes
// enter only through their differences, so outlines scaled by 2^600 or
// 2^-600 give the same tables.
TEST_F(EfacacWindowTest, ScaledOutlinesGiveTheSameTables) {
    Tdialogrecorder rec;
    TefacacForm *w = computed(outlines, false);
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid), scores = gridtotext(*w->TMSFMXGrid1),
                      loadings = gridtotext(*w->TMSFMXGrid2);
    for (int k : {600, -600}) {
        SCOPED_TRACE(k);
        Table x = outlines;
        for (auto &row : x)
            for (double &v : row)
                v = std::ldexp(v, k);
        ASSERT_EQ(computed(x, false), w);
        EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), scores);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), loadings);
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The run keeps the window busy: Compute disabled, Close at hand, the
// indicator shown, a second Compute ignored.
TEST_F(EfacacWindowTest, TheWindowIsBusyWhileItComputes) {
    Tdialogrecorder rec;
    TefacacForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    struct {
        bool ran = false, processing = false, computing = false, closeenabled = false, computeenabled = true;
        bool indicator = false;
    } seen;
    // Runs from the computation's message loop.
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.processing = w->processing;
        seen.computing = w->computing;
        seen.closeenabled = w->closeButton->isEnabled();
        seen.computeenabled = w->recomputeButton->isEnabled();
        seen.indicator = w->AniIndicator1->isVisible();
        w->recompute();
    });
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.computing);
    EXPECT_TRUE(seen.closeenabled) << "Close stays at hand";
    EXPECT_FALSE(seen.computeenabled);
    EXPECT_TRUE(seen.indicator);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->computing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->summaryGrid->rowcount(), 7);
}

TEST_F(EfacacWindowTest, CopyTakesTheTabOnShow) {
    Tdialogrecorder rec;
    TefacacForm *w = computed();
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

// A picture for a person to look at (under Xvfb): the outline at score 0.1
// along the CAC, near the largest outline's score (0.100), flatter than the
// mean outline.
TEST_F(EfacacWindowTest, TheOutlineAlongTheCac) {
    Tdialogrecorder rec;
    TefacacForm *w = computed();
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(3);
    w->scoreSpin->setValue(0.1);
    QApplication::processEvents();
    ASSERT_NE(outline(*w), nullptr);
    keepscreenshot(*w, "efacac_deformation.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
