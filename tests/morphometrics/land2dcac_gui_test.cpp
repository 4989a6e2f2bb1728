// Geometry > Landmarks (2D) > "Common Allometric Component" from the menu:
// the eigenvalue table and the "CAC R2:" figure, the component lists, the
// scatter of the scores with its overlays, the scores and loadings, the mean
// shape deformed along the CAC or a residual component, the scree plot of the
// residual components, the refusals, Copy and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "morphometrics/land2dCACUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Twelve specimens, a size and five landmarks (x1 y1 ... x5 y5) changing
// with the size, in two groups of six ("A", "B", the second shifted).
// Reference: tests/morphometrics/gen_land2dcac_reference.R (R 4.x), the
// published construction written out: coordinates centred within the
// groups, a = X's normalised with s = log(size), prcomp of X - X a a',
// eigenvector signs by colSums, scores of the grand-centred coordinates,
// R2 the share of the group-centred variation fitted by lm(X ~ sw), sw the
// size centred within the groups alike.
const Table specimens = {
    {41.7, 15.73, 0.54, 0.82, 16.57, -5.90, 1.92, -8.57, -2.56, -0.49, -15.90},
    {27.5, 14.91, 1.39, -0.06, 15.45, -5.73, 1.65, -9.15, -2.77, 0.35, -15.56},
    {20.8, 14.31, 1.57, -0.51, 14.59, -5.70, 2.00, -9.88, -2.63, 0.60, -15.57},
    {19.7, 14.72, 0.54, 0.69, 14.79, -6.56, 2.33, -8.54, -3.25, 0.31, -14.54},
    {23.8, 14.70, 1.22, 0.24, 15.21, -5.97, 1.81, -9.21, -2.92, 0.22, -15.35},
    {37.0, 15.53, 1.06, 0.06, 16.23, -5.91, 1.77, -8.87, -2.61, -0.15, -16.04},
    {26.2, 15.05, 1.23, -0.65, 15.30, -5.85, 1.85, -9.41, -2.66, 0.41, -15.64},
    {41.3, 15.78, 1.38, -0.69, 16.29, -5.90, 1.44, -9.49, -2.49, 0.00, -16.30},
    {22.0, 15.12, 0.42, 0.93, 15.64, -6.78, 2.44, -8.46, -3.47, -0.20, -14.41},
    {29.0, 15.28, 2.45, -1.41, 15.24, -5.18, 1.61, -10.50, -2.14, 0.58, -16.19},
    {22.1, 14.96, 2.07, -0.88, 14.64, -5.26, 2.04, -10.25, -2.51, 1.04, -15.64},
    {23.6, 14.93, 1.07, 0.20, 15.63, -6.09, 2.17, -9.05, -3.18, 0.31, -14.93}};
const std::vector<double> eigenvalues = {1.71118092935108,   0.0441762619463704, 0.0280374015140552,
                                        0.0182375995913584, 0.0155261457701197, 0.0058667175855558};
const std::vector<double> percents = {93.8649155668943,  2.42323942870819,  1.53796029437397,
                                      1.00040312302619,  0.851669356988593, 0.321812230008803};
const double r2 = 0.314754058535186;
const double r2unlogged = 0.308634667519168;
const double eigenvalue1unlogged = 1.71761977098421;
const std::vector<double> cac = {0.432474072762935,  -0.00889658985028948, -0.0755399897286516, 0.618607710110434,
                                 0.113341628028348,  -0.217244177834334,   0.0540855516392917,  0.221054589070546,
                                 -0.263632374617417, -0.493124196711001};
const std::vector<double> rsc1 = {0.0915567354727119, -0.427155776156563, 0.48527068697235,   0.250593883878982,
                                  -0.310423134955921, 0.124993368834408,  0.462725402852037,  -0.221947164131564,
                                  -0.238519971265826, 0.280387925991446};
const std::vector<double> cacscores = {1.37202019716788,  -0.0055165886688325, -0.906758929131943, -1.35241563619571,
                                       -0.433599824267882, 1.11156012226854,   -0.014933402981524, 1.46508812520026,
                                       -0.69346227795945,  0.504449156718926,  -0.605003000316922, -0.44142794183334};
const std::vector<double> rsc1scores = {1.43451843871154,   -0.124660701329843, -1.08722636568855, 1.44656729123817,
                                        0.204085642702552,  0.476362308903928,  -0.486612197263821, -0.452910046771133,
                                        2.18990282906019,   -2.42305242795617,  -1.86231728125002, 0.685342509643152};
const std::vector<double> meanshape = {15.085, 1.245, -0.105, 15.465, -5.9025, 1.91916666666667, -9.28166666666667,
                                       -2.76583333333333, 0.248333333333333, -15.5058333333333};
const std::vector<double> alongcac = {15.5174740727629,  1.23610341014971,  -0.180539989728652, 16.0836077101104,
                                      -5.78915837197165, 1.70192248883233,  -9.22758111502737,  -2.54477874426279,
                                      -0.0152990412840837, -15.9989575300443};

class Land2dcacWindow : public AnalysisWindowFixture<Tland2dCACForm> {
  protected:
    Land2dcacWindow() : AnalysisWindowFixture("MenuItemLm2dCAC") {}

    void TearDown() override {
        if (Tsheetservice *s = sheetservice())
            s->setlandmarklinks({});
        AnalysisWindowFixture::TearDown();
    }

    // A group column "Group" (the first half of the rows "A", the rest "B"),
    // then the size and the coordinates x1 y1 x2 ...; rows s1, s2, ...; all
    // of it selected. NaN is written as an empty cell.
    void lay(const Table &x, int rows = -1) {
        // One change of the sheet for the whole set-up, as a paste makes it.
        auto draft = draftof(*form);
        const int N = static_cast<int>(x[0].size());
        const int M = rows < 0 ? static_cast<int>(x.size()) : rows;
        if (form->sheet.colcount() < firstdatacol + N + 1)
            draft->setcolcount(firstdatacol + N + 1);
        draft->setcell(firstdatacol, typerow, "Group");
        draft->setcell(firstdatacol, colnamerow, "Group");
        for (int j = 0; j < N; ++j)
            draft->setcell(firstdatacol + 1 + j, colnamerow,
                       j == 0 ? std::string("size")
                              : (j % 2 == 1 ? "x" : "y") + std::to_string((j + 1) / 2));
        for (int i = 0; i < M; ++i) {
            const auto &r = x[static_cast<std::size_t>(i)];
            const int row = firstdatarow + i;
            const bool a = 2 * i < M;
            draft->setcell(namecol, row, "s" + std::to_string(i + 1));
            draft->setcell(colorcol, row, a ? "Red" : "Blue");
            draft->setcell(symbolcol, row, a ? "Square" : "O");
            draft->setcell(firstdatacol, row, a ? "A" : "B");
            for (int j = 0; j < N; ++j) {
                const double v = r[static_cast<std::size_t>(j)];
                draft->setcell(firstdatacol + 1 + j, row, std::isnan(v) ? "" : floattostrg(v, 15));
            }
        }
        draft.commit();
        selectcells(firstdatacol, firstdatarow, firstdatacol + N, firstdatarow + M - 1);
    }

    // The window the menu shows for the data, or nullptr.
    Tland2dCACForm *open(const Table &x, int rows = -1) {
        lay(x, rows);
        Tland2dCACForm *w = runidle();
        return w && w->isVisible() ? w : nullptr;
    }

    // The window before its first run, so its options can be set.
    Tland2dCACForm *fresh() { return openform<Tland2dCACForm>(form.get()); }

    static void closeall() {
        deletewindows([](QWidget *x) { return dynamic_cast<Tland2dCACForm *>(x) != nullptr; });
    }

    static std::vector<const grobject *> objects(const grcontext &g, otype kind, int width = 0) {
        std::vector<const grobject *> found;
        for (const grobject &o : g.grobjects)
            if (o.otyp == kind && (width == 0 || o.width == width))
                found.push_back(&o);
        return found;
    }

    // A shown number with `digits` significant digits against the exact value.
    static void expectshown(const std::string &text, double exact, int digits) {
        std::string s = text;
        for (char &c : s)
            if (c == ',')
                c = '.';
        EXPECT_NEAR(std::stod(s), exact, 0.5 * std::pow(10.0, 1 - digits) * std::fabs(exact)) << text;
    }
    static void expectcell(const Tresultgrid &g, int col, int row, double exact, int digits) {
        SCOPED_TRACE("cell (" + std::to_string(col) + ", " + std::to_string(row) + ")");
        expectshown(g.cells(col, row), exact, digits);
    }
};

TEST_F(Land2dcacWindow, FromTheMenuToTheTablesListsAndFigure) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = fresh();
    EXPECT_EQ(w->R2Label->text(), "-") << "before the first computation";
    EXPECT_TRUE(w->logCheck->isChecked());
    EXPECT_EQ(w->logCheck->text(), "Log transform sizes");
    ASSERT_EQ(open(specimens), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Landmark Common Allometric Component");
    const QStringList tabs = {"Summary", "Scatter", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);

    // Six residual components (10 coordinates less 3, less the CAC).
    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 3);
    ASSERT_EQ(summary.rowcount(), 7);
    EXPECT_EQ(summary.cells(0, 0), "RSC");
    EXPECT_EQ(summary.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(summary.cells(2, 0), "% variance");
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(summary.cells(0, k), std::to_string(k));
        expectcell(summary, 1, k, eigenvalues[static_cast<std::size_t>(k - 1)], 6);
        expectcell(summary, 2, k, percents[static_cast<std::size_t>(k - 1)], 5);
    }
    // Six significant digits, the locale's separator.
    EXPECT_EQ(w->R2Label->text().toStdString(), floattostrg(0.314754, 6, 2));
    expectshown(w->R2Label->text().toStdString(), r2, 6);

    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->compoCombo}) {
        ASSERT_EQ(c->count(), 7);
        EXPECT_EQ(c->itemText(0), "CAC");
        EXPECT_EQ(c->itemText(1), "RSC 1");
        EXPECT_EQ(c->itemText(6), "RSC 6");
    }
    EXPECT_EQ(w->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);

    const Tresultgrid &scores = *w->scoreGrid;
    ASSERT_EQ(scores.rowcount(), 13);
    ASSERT_EQ(scores.colcount(), 8);
    EXPECT_EQ(scores.cells(1, 0), "CAC");
    EXPECT_EQ(scores.cells(2, 0), "RSC 1");
    EXPECT_EQ(scores.cells(7, 0), "RSC 6");
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(scores.cells(0, i), "s" + std::to_string(i));
        expectcell(scores, 1, i, cacscores[static_cast<std::size_t>(i - 1)], 5);
        expectcell(scores, 2, i, rsc1scores[static_cast<std::size_t>(i - 1)], 5);
    }
    const Tresultgrid &loads = *w->loadGrid;
    ASSERT_EQ(loads.rowcount(), 11);
    ASSERT_EQ(loads.colcount(), 8);
    EXPECT_EQ(loads.cells(1, 0), "CAC");
    EXPECT_EQ(loads.cells(2, 0), "RSC 1");
    EXPECT_EQ(loads.cells(0, 1), "x1") << "the size column is no coordinate";
    EXPECT_EQ(loads.cells(0, 10), "y5");
    for (int j = 1; j <= 10; ++j) {
        expectcell(loads, 1, j, cac[static_cast<std::size_t>(j - 1)], 5);
        expectcell(loads, 2, j, rsc1[static_cast<std::size_t>(j - 1)], 5);
    }

    // The scatter: CAC against RSC 1, the group-centred CAC shown on
    // grand-centred coordinates.
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(g.xlabeltext, "Commmon Allometric Component");
    EXPECT_EQ(g.ylabeltext, "Residual Shape Component 1");
    const auto squares = [&] { return objects(*w->plot1.grc, otype::Square); };
    ASSERT_EQ(squares().size(), 6u);
    EXPECT_NEAR(squares()[0]->x1, cacscores[0], 1e-9);
    EXPECT_NEAR(squares()[0]->y1, rsc1scores[0], 1e-9);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// "Eigenvalue scale" on the scatter divides the residual scores by the root
// of their eigenvalue and never touches the CAC axis, on either axis; the
// score table keeps the state of the computation.
TEST_F(Land2dcacWindow, TheEigenvalueScaleLeavesTheCacAxisAlone) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const auto first = [&] { return objects(*w->plot1.grc, otype::Square)[0]; };
    w->scaleCheck->setChecked(true);
    EXPECT_NEAR(first()->x1, cacscores[0], 1e-9);
    EXPECT_NEAR(first()->y1, rsc1scores[0] / std::sqrt(eigenvalues[0]), 1e-9);
    w->pc1Combo->setCurrentIndex(1);
    w->pc2Combo->setCurrentIndex(0);
    EXPECT_EQ(w->plot1.grc->xlabeltext, "Residual Shape Component 1");
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Commmon Allometric Component");
    EXPECT_NEAR(first()->x1, rsc1scores[0] / std::sqrt(eigenvalues[0]), 1e-9);
    EXPECT_NEAR(first()->y1, cacscores[0], 1e-9);
    expectcell(*w->scoreGrid, 2, 1, rsc1scores[0], 5);

    // The next computation's table takes the scale.
    clickidle(*w, *w->recomputeButton);
    expectcell(*w->scoreGrid, 1, 1, cacscores[0], 5);
    expectcell(*w->scoreGrid, 2, 1, rsc1scores[0] / std::sqrt(eigenvalues[0]), 5);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// "Log transform sizes" is read by the next computation only.
TEST_F(Land2dcacWindow, TheSizesAreLoggedAtTheNextComputation) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    w->logCheck->setChecked(false);
    expectshown(w->R2Label->text().toStdString(), r2, 6);
    clickidle(*w, *w->recomputeButton);
    expectshown(w->R2Label->text().toStdString(), r2unlogged, 6);
    expectcell(*w->summaryGrid, 1, 1, eigenvalue1unlogged, 6);
    w->logCheck->setChecked(true);
    clickidle(*w, *w->recomputeButton);
    expectshown(w->R2Label->text().toStdString(), r2, 6);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Sizes and coordinates multiplied by 2^600 or 2^-600 give the same
// direction, the same percentages, the same listed components and the same
// R2, logged or not; the scores carry the power of the scale, and the
// eigenvalues, which would carry its square, show "NA".
TEST_F(Land2dcacWindow, HugeAndTinyDataGiveTheSameShares) {
    for (const int power : {600, -600}) {
        for (const bool logged : {true, false}) {
            SCOPED_TRACE(std::to_string(power) + (logged ? " logged" : " not logged"));
            Table scaled = specimens;
            for (auto &r : scaled)
                for (double &v : r)
                    v = std::ldexp(v, power);
            closeall();
            draftof(*form)->clearcells(0, 0);
            Tland2dCACForm *w = fresh();
            w->logCheck->setChecked(logged);
            Tdialogrecorder rec;
            ASSERT_EQ(open(scaled), w);
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
            expectshown(w->R2Label->text().toStdString(), logged ? r2 : r2unlogged, 6);
            for (int k = 1; k <= 6 && logged; ++k)
                expectcell(*w->summaryGrid, 2, k, percents[static_cast<std::size_t>(k - 1)], 5);
            for (int j = 1; j <= 10 && logged; ++j)
                expectcell(*w->loadGrid, 1, j, cac[static_cast<std::size_t>(j - 1)], 5);
            if (logged) {
                expectcell(*w->scoreGrid, 1, 1, std::ldexp(cacscores[0], power), 5);
                // 2^1200 and 2^-1200 times an eigenvalue are no doubles: "NA",
                // never "0".
                EXPECT_EQ(w->summaryGrid->cells(1, 1), "NA");
            }
            // The same residual components offered, "CAC" and six.
            EXPECT_EQ(w->pc1Combo->count(), 7);
        }
    }
}

// While the decomposition lets events through the window is busy: Recompute
// disabled, Close at hand, the indicator shown; idle after.
TEST_F(Land2dcacWindow, BusyWhileTheDecompositionServesEvents) {
    Tdialogrecorder rec;
    // Fewer specimens than coordinates: the decomposition that reports.
    const Table six(specimens.begin(), specimens.begin() + 6);
    Tland2dCACForm *w = open(six);
    ASSERT_NE(w, nullptr);
    struct Tseen {
        bool fired = false, processing = false, close = false, recompute = true, indicator = false;
    } seen;
    QTimer::singleShot(0, w, [&] {
        seen.fired = true;
        seen.processing = w->processing;
        seen.close = w->closeButton->isEnabled();
        seen.recompute = w->recomputeButton->isEnabled();
        seen.indicator = w->AniIndicator1->isVisible();
    });
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.fired);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.close) << "Close stays at hand";
    EXPECT_FALSE(seen.recompute);
    EXPECT_TRUE(seen.indicator);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_FALSE(w->AniIndicator1->isVisible());
    // Six specimens in two groups: five list positions, of which the fourth
    // residual component has no variance but rounding (the lists stop
    // below 1e-30, the table shows every position).
    ASSERT_EQ(w->summaryGrid->rowcount(), 5);
    int listed = 0;
    while (listed < 4 && cellnumber(*w->summaryGrid, 1, listed + 1) >= 1e-30)
        ++listed;
    EXPECT_GE(listed, 3);
    EXPECT_EQ(w->pc1Combo->count(), 1 + listed);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The checks of a selection, in their order, each refusing a new window.
TEST_F(Land2dcacWindow, RefusalsInTheirOrder) {
    const auto columns = [](int n) {
        Table t;
        for (const auto &r : specimens)
            t.emplace_back(r.begin(), r.begin() + n);
        return t;
    };
    Table zerosize = specimens, negativesize = specimens, missing = specimens, missingsize = specimens;
    zerosize[3][0] = 0;
    negativesize[0][0] = -2;
    missing[1][4] = std::nan("");
    missingsize[2][0] = std::nan("");
    Table wide(2, std::vector<double>(10003));
    for (std::size_t j = 0; j < wide[0].size(); ++j) {
        wide[0][j] = 1 + 0.001 * static_cast<double>(j % 7);
        wide[1][j] = 2 - 0.001 * static_cast<double>(j % 5);
    }
    struct Tcase {
        const char *what;
        Table data;
        bool logged;
        const char *message;
    };
    const Tcase cases[] = {
        {"four columns", columns(4), true, "At least 2 rows and 5 columns required"},
        {"one row", Table(1, specimens[0]), true, "At least 2 rows and 5 columns required"},
        {"six columns", columns(6), true, "Odd number of columns required (size plus x-y landmarks)"},
        {"10,002 coordinates", wide, true, "PCA handles maximum 10,000 columns"},
        {"a size of 0", zerosize, true, "Size values (column 1) must be non-zero, positive"},
        {"a size of 0, not logged", zerosize, false, "Size values (column 1) must be non-zero, positive"},
        {"a negative size, not logged", negativesize, false, "Size values (column 1) must be non-zero, positive"},
        {"a missing coordinate", missing, true, "Missing values not allowed (row s2)"},
        {"a missing size", missingsize, false, "Missing values not allowed (row s3)"},
        // Five columns pass the checks: two landmarks leave the CAC alone,
        // with no residual variance; and so do two specimens.
        {"five columns", columns(5), true, "Total variance is zero"},
        {"two specimens", Table(specimens.begin(), specimens.begin() + 2), true, "Total variance is zero"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        closeall();
        draftof(*form)->clearcells(0, 0);
        Tland2dCACForm *w = fresh();
        w->logCheck->setChecked(c.logged);
        Tdialogrecorder rec;
        EXPECT_EQ(open(c.data), nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

// A refused selection or computation leaves the earlier selection and
// results, and Recompute works on that selection.
TEST_F(Land2dcacWindow, ARefusalKeepsTheEarlierResults) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const std::string eigen1 = w->summaryGrid->cells(1, 1);
    const std::string r2text = w->R2Label->text().toStdString();
    struct Tcase {
        const char *what;
        int columns, rows;
        const char *message;
    };
    const Tcase cases[] = {{"six columns", 6, 12, "Odd number of columns required (size plus x-y landmarks)"},
                           {"two specimens", 11, 2, "Total variance is zero"}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        Tdialogrecorder refused;
        selectcells(firstdatacol, firstdatarow, firstdatacol + c.columns, firstdatarow + c.rows - 1);
        EXPECT_EQ(runidle(), w);
        EXPECT_EQ(refused.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->orgarr->numrows, 12);
        EXPECT_EQ(w->summaryGrid->rowcount(), 7);
        EXPECT_EQ(w->summaryGrid->cells(1, 1), eigen1);
        EXPECT_EQ(w->pc1Combo->count(), 7);
        EXPECT_EQ(w->R2Label->text().toStdString(), r2text);
        clickidle(*w, *w->recomputeButton);
        EXPECT_EQ(refused.errors().size(), 1u) << refused.lasttext();
        EXPECT_EQ(w->summaryGrid->cells(1, 1), eigen1);
    }
}

// The deformation starts each computation at the mean shape (score 0,
// vectors of zero length) and keeps the grid's extent from it; the CAC
// direction is never scaled, a residual one by the root of its eigenvalue.
TEST_F(Land2dcacWindow, TheDeformationStartsAtTheMeanShape) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}, {2, 3, 4}});
    Tland2dCACForm *w = fresh();
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), 0.1);
    ASSERT_EQ(open(specimens), w);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->scoreSpin->value(), 0.0);
    const auto dots = [&] { return objects(*w->plot2.grc, otype::Dot); };
    const auto expectdots = [&](const std::function<double(std::size_t)> &at) {
        const auto d = dots();
        ASSERT_EQ(d.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(d[i]->x1, at(2 * i), 1e-9) << "landmark " << i + 1;
            EXPECT_NEAR(d[i]->y1, at(2 * i + 1), 1e-9) << "landmark " << i + 1;
        }
    };
    expectdots([](std::size_t j) { return meanshape[j]; });
    const auto vectors = objects(*w->plot2.grc, otype::Line, 3);
    ASSERT_EQ(vectors.size(), 5u);
    for (const grobject *v : vectors) {
        EXPECT_EQ(v->x1, v->x2);
        EXPECT_EQ(v->y1, v->y2);
    }
    // The links: one line and one triangle; the grid's cells.
    EXPECT_EQ(objects(*w->plot2.grc, otype::Line, -1).size(), 1u);
    EXPECT_EQ(objects(*w->plot2.grc, otype::Polygon).size(), 19u * 19u + 1u);
    const double x0 = w->xstart, y1 = w->yend;

    w->scoreSpin->setValue(1.0);
    expectdots([](std::size_t j) { return alongcac[j]; });
    w->eigenvalCheck->setChecked(true);
    expectdots([](std::size_t j) { return alongcac[j]; });
    w->compoCombo->setCurrentIndex(1);
    expectdots([](std::size_t j) { return meanshape[j] + std::sqrt(eigenvalues[0]) * rsc1[j]; });
    w->eigenvalCheck->setChecked(false);
    expectdots([](std::size_t j) { return meanshape[j] + rsc1[j]; });
    EXPECT_EQ(w->xstart, x0);
    EXPECT_EQ(w->yend, y1);

    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(w->scoreSpin->value(), 0.0);
    expectdots([](std::size_t j) { return meanshape[j]; });
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// "Graph settings" of every graph tab opens that graph's preferences.
TEST_F(Land2dcacWindow, GraphSettingsOpenTheirGraphsPreferences) {
    Tdialogrecorder rec;
    // The contexts get their preferences windows as in the program.
    installgraphprefs();
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    struct Tcase {
        QPushButton *button;
        Tplotpage *plot;
    };
    for (const Tcase &c : {Tcase{w->graphsetButton, &w->plot1}, Tcase{w->graphsetButton2, &w->plot2},
                           Tcase{w->graphsetButton3, &w->plot3}}) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->text(), "Graph settings");
        ASSERT_NE(c.plot->grc, nullptr);
        c.button->click();
        TgraphprefForm *prefs = prefwindow(*c.plot->grc);
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->isVisible());
        prefs->close();
    }
}

// The scree plot of the residual components: x from 0 to one past the last,
// a tick each; the broken stick as a second line.
TEST_F(Land2dcacWindow, TheScreePlotShowsTheResidualComponents) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->plot3.grc;
    EXPECT_EQ(g.xlabeltext, "Component");
    EXPECT_EQ(g.ylabeltext, "Eigenvalue %");
    const auto dots = objects(g, otype::Dot);
    ASSERT_EQ(dots.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(dots[k]->x1, static_cast<double>(k + 1));
        EXPECT_NEAR(dots[k]->y1, percents[k], 1e-9);
    }
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 7);
    EXPECT_EQ(g.mintick, 8);
    const auto red = [&] {
        int n = 0;
        for (const grobject *o : objects(*w->plot3.grc, otype::Line))
            n += o->Color == 0xFFFF0000u;
        return n;
    };
    EXPECT_EQ(red(), 0);
    w->brstickCheck->setChecked(true);
    EXPECT_EQ(red(), 5) << "the broken stick joins six points";

    // Twelve specimens of seven landmarks: 11 list positions, ten residual
    // components.
    Table seven;
    for (int i = 0; i < 12; ++i) {
        std::vector<double> r = {10.0 + i};
        for (int j = 1; j <= 14; ++j)
            r.push_back(j + 0.3 * std::sin(1.7 * i * j + j) + 0.05 * i * (j % 3));
        seven.push_back(r);
    }
    closeall();
    draftof(*form)->clearcells(0, 0);
    w = open(seven);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(objects(*w->plot3.grc, otype::Dot).size(), 10u);
    EXPECT_EQ(w->plot3.grc->xscalestart, 0);
    EXPECT_EQ(w->plot3.grc->xscaleend, 11);
    EXPECT_EQ(w->plot3.grc->mintick, 12);
    EXPECT_EQ(w->summaryGrid->rowcount(), 11);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(Land2dcacWindow, CopyTakesTheTabOnShowAndHelpItsPage) {
    Tdialogrecorder rec;
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    struct Tcase {
        int tab;
        const Tresultgrid *grid;
        const Tplotpage *plot;
    };
    const Tcase cases[] = {{0, w->summaryGrid, nullptr}, {1, nullptr, &w->plot1}, {2, w->scoreGrid, nullptr},
                           {3, nullptr, &w->plot2},      {4, w->loadGrid, nullptr}, {5, nullptr, &w->plot3}};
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
    expecthelp(*w, "land2dcac.html");
}

// Pictures for a person to look at (under Xvfb).
TEST_F(Land2dcacWindow, TheRoadToThePictures) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2, 3, 4, 5}, {1, 3}});
    Tland2dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(1);
    w->convexCheck->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(objects(*w->plot1.grc, otype::Polygon).size(), 2u);
    keepscreenshot(*w, "land2dcac_scatter.png");

    w->PageControl1->setCurrentIndex(3);
    w->jacobiCheck->setChecked(true);
    w->scoreSpin->setValue(3.0);
    QApplication::processEvents();
    EXPECT_TRUE(w->plot2.grc->colorscale);
    keepscreenshot(*w, "land2dcac_deformation.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
