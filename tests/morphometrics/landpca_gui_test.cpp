// Geometry > Landmarks (2D) > "PCA (relative warps)" from the menu: the
// summary, score and loadings tables, the component lists, the scatter plot
// with its overlays, the deformation along a component over the mean shape,
// the scree plot, Copy, Help, the bootstrap and the refusals.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "morphometrics/landpcaUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Twelve specimens of five landmarks (x1 y1 ... x5 y5), a pentagon with two
// shape factors and noise, the last six specimens (group "B") moved along the
// second factor; rounded to two decimals.
// Reference, R 4.x, with X the matrix below (byrow):
//   p <- prcomp(X); s <- ifelse(colSums(p$rotation) < 0, -1, 1)
//   p$sdev^2; 100 * p$sdev^2 / sum(p$sdev^2)
//   sweep(p$rotation, 2, s, "*")[, 1:2]; sweep(p$x, 2, s, "*")[, 1:2]
//   colMeans(X); colMeans(X) + sweep(p$rotation, 2, s, "*")[, 1]
const Table shapes = {{10.32, 0.06, 4.15, 10.44, -8.92, 6.36, -9.04, -6.51, 2.91, -9.01},
                      {10.08, 0.39, 3.24, 9.1, -6.51, 5.16, -7.34, -6.15, 3.7, -9.85},
                      {9.18, 0.26, 2.15, 8.39, -6.69, 5, -7.04, -5.37, 3.18, -10.18},
                      {10.21, -0.07, 2.82, 10.14, -8.55, 5.64, -8.24, -5.44, 2.81, -9.71},
                      {10.14, -0.17, 3.28, 10.29, -9.02, 6.48, -9.12, -5.83, 2.68, -9.07},
                      {9.79, -0.24, 3.4, 9.44, -8.61, 6.04, -8.38, -6.08, 3.24, -9.75},
                      {9.11, -0.23, 1.12, 7.87, -7.31, 4.89, -7.05, -4.77, 2.85, -10.82},
                      {10.42, -0.64, 4.8, 12.28, -11.62, 8.15, -10.98, -6.66, 2.52, -8.25},
                      {9.45, -0.32, 2.75, 9.71, -9.44, 6.42, -8.9, -5.01, 2.8, -9.6},
                      {8.92, -0.33, 0.66, 7.46, -7.1, 4.67, -6.55, -5.21, 2.76, -10.98},
                      {9.72, -0.47, 3.78, 11.41, -11.08, 7.75, -10.45, -5.82, 2.21, -8.52},
                      {8.6, -0.22, 1.02, 8.96, -9.06, 5.44, -7.78, -4.71, 2.51, -10.67}};
const std::vector<double> eigenvalues = {9.514400819314474,    1.341347056035101,    0.097953217879297644,
                                         0.068454916739817920, 0.044154785427356333, 0.036365343293872997,
                                         0.010341496598205628, 0.002721666070981044, 0.001235635941800329,
                                         0.000111426335466296};
const std::vector<double> percents = {85.58358285706737,   12.06563493491067,   0.88110512660672868,
                                      0.61576311005131457, 0.39717947655588248, 0.32711217763696476,
                                      0.09302344391271733, 0.02448182897889077, 0.01111474626878904,
                                      0.00100229801066193};
const Table loadings12 = {{0.1347081585027034, 0.333831546825104},   {-0.0485249668216385, 0.177501464822044},
                          {0.3672634350730277, 0.538050935474371},   {0.4487028254261407, 0.077584528000981},
                          {-0.4760467375339349, 0.551231455869639},  {0.3520650676106077, -0.109745020417248},
                          {-0.4414460991560363, 0.113827985151951},  {-0.1398846389689842, -0.363125763616831},
                          {-0.0606052741456333, 0.264960677757465},  {0.2731239741555682, 0.174957656506103}};
const Table scores12 = {{1.7916538667273902, 1.270158866122736},   {-1.8400307044012185, 2.240323796439050},
                        {-2.9446579667688138, 0.748971941375615},  {0.0424891596207675, 0.308002550057619},
                        {1.4193409181428265, 0.293739136339079},   {0.1768140192227967, 0.641805884795663},
                        {-3.5198112170156759, -0.704023615002823}, {5.9275476587820730, -0.149713154417971},
                        {0.6937376152021357, -0.851981629025460},  {-4.2683059083872443, -0.759762689427758},
                        {4.2557059089392011, -1.002040674053070},  {-1.7344833500642400, -2.035480413202686}};
const std::vector<double> meanshape = {9.66166666666667,  -0.165,           2.76416666666667, 9.62416666666667,
                                       -8.65916666666667, 6.0,              -8.40583333333333, -5.63,
                                       2.8475,            -9.70083333333333};
const std::vector<double> alongpc1 = {9.796374825169371,  -0.213524966821639, 3.131430101739694, 10.072869492092808,
                                      -9.135213404200600, 6.352065067610607,  -8.847279432489371, -5.769884638968984,
                                      2.786894725854367,  -9.427709359177765};

class LandpcaWindowTest : public AnalysisWindowFixture<TlandpcaForm> {
  protected:
    LandpcaWindowTest() : AnalysisWindowFixture("MenuItemLm2dPCA") {}

    void TearDown() override {
        if (Tsheetservice *s = sheetservice())
            s->setlandmarklinks({});
        AnalysisWindowFixture::TearDown();
    }

    // A group column "Group" (the first half of the rows "A", the rest "B")
    // and the coordinates x1 y1 x2 y2 ... after it, rows named s1, s2, ...;
    // all of it selected.
    void lay(const Table &x) {
        const int N = static_cast<int>(x[0].size());
        draftof(*form)->setcell(firstdatacol, typerow, "Group");
        draftof(*form)->setcell(firstdatacol, colnamerow, "Group");
        for (int j = 0; j < N; ++j)
            draftof(*form)->setcell(firstdatacol + 1 + j, colnamerow,
                                (j % 2 == 0 ? "x" : "y") + std::to_string(j / 2 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            const bool a = 2 * i < x.size();
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
            draftof(*form)->setcell(colorcol, row, a ? "Red" : "Blue");
            draftof(*form)->setcell(symbolcol, row, a ? "Square" : "O");
            draftof(*form)->setcell(firstdatacol, row, a ? "A" : "B");
            for (int j = 0; j < N; ++j) {
                const double v = x[i][static_cast<std::size_t>(j)];
                draftof(*form)->setcell(firstdatacol + 1 + j, row, std::isnan(v) ? "?" : floattostrg(v, 15));
            }
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + N, firstdatarow + static_cast<int>(x.size()) - 1);
    }

    TlandpcaForm *open(const Table &x) {
        lay(x);
        return runidle();
    }

    // The window before its first run, so its options can be set.
    TlandpcaForm *fresh() { return openform<TlandpcaForm>(form.get()); }

    static std::vector<const grobject *> objects(const grcontext &g, otype kind, int width = 0) {
        std::vector<const grobject *> found;
        for (const grobject &o : g.grobjects)
            if (o.otyp == kind && (width == 0 || o.width == width))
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

TEST_F(LandpcaWindowTest, FromTheMenuToTheTablesAndLists) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Landmarks PCA");
    const QStringList tabs = {"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);
    EXPECT_FALSE(w->missingCombo->isEnabled()) << "nothing missing";
    ASSERT_EQ(w->missingCombo->count(), 3);
    EXPECT_EQ(w->missingCombo->itemText(2), "Pairwise deletion");
    ASSERT_EQ(w->groupsCombo->count(), 3);
    EXPECT_EQ(w->groupsCombo->itemText(2), "Between-group");
    EXPECT_TRUE(w->groupsCombo->isEnabled()) << "two groups";

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 3);
    ASSERT_EQ(summary.rowcount(), 11) << "numcomp + 1";
    EXPECT_EQ(summary.cells(0, 0), "PC");
    EXPECT_EQ(summary.cells(1, 0), "Eigenvalue");
    EXPECT_EQ(summary.cells(2, 0), "% variance");
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(summary.cells(0, c), std::to_string(c));
        expectcell(summary, 1, c, eigenvalues[static_cast<std::size_t>(c - 1)], 6);
        expectcell(summary, 2, c, percents[static_cast<std::size_t>(c - 1)], 5);
    }

    const Tresultgrid &scores = *w->scoreGrid;
    ASSERT_EQ(scores.rowcount(), 13);
    ASSERT_EQ(scores.colcount(), 11);
    EXPECT_EQ(scores.cells(1, 0), "PC 1");
    EXPECT_EQ(scores.cells(10, 0), "PC 10");
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(scores.cells(0, i), "s" + std::to_string(i));
        for (int c = 1; c <= 2; ++c)
            expectcell(scores, c, i, scores12[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)], 5);
    }
    const Tresultgrid &loads = *w->loadGrid;
    ASSERT_EQ(loads.rowcount(), 11);
    ASSERT_EQ(loads.colcount(), 11);
    EXPECT_EQ(loads.cells(0, 1), "x1");
    EXPECT_EQ(loads.cells(0, 10), "y5");
    EXPECT_EQ(loads.cells(2, 0), "PC 2");
    for (int j = 1; j <= 10; ++j)
        for (int c = 1; c <= 2; ++c)
            expectcell(loads, c, j, loadings12[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c - 1)], 5);

    // "Eigenvalue scale" on the scatter tab divides the scores by the root
    // of their eigenvalue, in the plot and the table.
    w->scaleCheck->setChecked(true);
    expectcell(scores, 2, 1, scores12[0][1] / std::sqrt(eigenvalues[1]), 5);
    const auto symbols = objects(*w->plot1.grc, otype::Square);
    ASSERT_EQ(symbols.size(), 6u);
    EXPECT_NEAR(symbols[0]->x1, scores12[0][0] / std::sqrt(eigenvalues[0]), 1e-9);

    // The lists: "PC 1" ... "PC 10"; the Y axis on the second.
    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->compoCombo}) {
        ASSERT_EQ(c->count(), 10);
        EXPECT_EQ(c->itemText(0), "PC 1");
        EXPECT_EQ(c->itemText(9), "PC 10");
    }
    EXPECT_EQ(w->pc1Combo->currentIndex(), 0);
    EXPECT_EQ(w->pc2Combo->currentIndex(), 1);
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);
    EXPECT_EQ(w->plot1.grc->xlabeltext, "Component 1");
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Component 2");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Each drawing option redraws its graph at once, with the objects it adds.
struct RedrawCase {
    const char *name;
    int tab;                                  // the graph's tab: 1 scatter, 3 deformations
    std::function<void(TlandpcaForm &)> flip; // the option changed
    otype kind;
    int width;   // of Line objects, 0: any
    int before;  // objects of that kind before
    int after;   // and after
};

class LandpcaRedraws : public LandpcaWindowTest, public testing::WithParamInterface<RedrawCase> {};

TEST_P(LandpcaRedraws, AddTheirObjects) {
    const RedrawCase &c = GetParam();
    Tdialogrecorder rec;
    // A line, a triangle, and three links the five landmarks cannot draw: one
    // naming landmark 6, one of a single landmark, one empty.
    sheetservice()->setlandmarklinks({{1, 2}, {2, 3, 4}, {4, 6}, {5}, {}});
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    w->PageControl1->setCurrentIndex(c.tab);
    const auto count = [&] {
        const grcontext &g = *(c.tab == 1 ? w->plot1 : w->plot2).grc;
        return static_cast<int>(objects(g, c.kind, c.width).size());
    };
    EXPECT_EQ(count(), c.before);
    c.flip(*w);
    EXPECT_EQ(count(), c.after);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

INSTANTIATE_TEST_SUITE_P(
    Options, LandpcaRedraws,
    testing::Values(
        // Two groups: a hull and an ellipse each; a tree of 11 edges; a name each.
        RedrawCase{"hulls", 1, [](TlandpcaForm &w) { w.convexCheck->setChecked(true); }, otype::Polygon, 0, 0, 2},
        RedrawCase{"ellipses", 1, [](TlandpcaForm &w) { w.ellipseCheck->setChecked(true); }, otype::Ellipse, 0, 0,
                   2},
        RedrawCase{"tree", 1, [](TlandpcaForm &w) { w.mstCheck->setChecked(true); }, otype::Line, 0, 0, 11},
        RedrawCase{"grouplabels", 1, [](TlandpcaForm &w) { w.grouplabelsCheck->setChecked(true); },
                   otype::TxtCenter, 0, 0, 2},
        // A line from the origin per coordinate; row labels are there either way.
        RedrawCase{"biplot", 1, [](TlandpcaForm &w) { w.biplotCheck->setChecked(true); }, otype::Line, 0, 0, 10},
        RedrawCase{"biplotnames", 1, [](TlandpcaForm &w) { w.biplotCheck->setChecked(true); }, otype::Txt, 0, 12,
                   22},
        // Deformations: a vector of width 3 per landmark; (20 - 1)^2 grid cells
        // and the triangle of the links; the link line of the context's width.
        RedrawCase{"vectors", 3, [](TlandpcaForm &w) { w.vectorCheck->setChecked(false); }, otype::Line, 3, 5, 0},
        RedrawCase{"grid", 3, [](TlandpcaForm &w) { w.splineCheck->setChecked(false); }, otype::Polygon, 0,
                   19 * 19 + 1, 1},
        RedrawCase{"gridlines", 3, [](TlandpcaForm &w) { w.gridlinesSpin->setValue(10); }, otype::Polygon, 0,
                   19 * 19 + 1, 9 * 9 + 1},
        RedrawCase{"linkpolygon", 3, [](TlandpcaForm &w) { w.linkCheck->setChecked(false); }, otype::Polygon, 0,
                   19 * 19 + 1, 19 * 19},
        RedrawCase{"linkline", 3, [](TlandpcaForm &w) { w.linkCheck->setChecked(false); }, otype::Line, -1, 1, 0}),
    [](const testing::TestParamInfo<RedrawCase> &i) { return std::string(i.param.name); });

TEST_F(LandpcaWindowTest, TheLinksAreALineAndAClosedUnfilledBlackPolygon) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}, {2, 3, 4}, {7, 1}});
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->plot2.grc;
    const auto lines = objects(g, otype::Line, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->tag, 1);
    EXPECT_EQ(lines[0]->Color, 0xFF000000u);
    EXPECT_NEAR(lines[0]->x1, meanshape[0], 1e-9);
    EXPECT_NEAR(lines[0]->y2, meanshape[3], 1e-9);
    std::vector<const grobject *> links;
    for (const grobject *o : objects(g, otype::Polygon))
        if (o->tag == 1)
            links.push_back(o);
    ASSERT_EQ(links.size(), 1u);
    const grobject &t = *links[0];
    EXPECT_EQ(t.Color, 0xFF000000u);
    EXPECT_EQ(t.fillColor, 0u);
    EXPECT_TRUE(t.force_nofill);
    EXPECT_FALSE(t.colormapped);
    ASSERT_EQ(t.pointlistx.size(), 3u);
    for (std::size_t v = 0; v < 3; ++v) {
        EXPECT_NEAR(t.pointlistx[v], meanshape[2 * v + 2], 1e-9);
        EXPECT_NEAR(t.pointlisty[v], meanshape[2 * v + 3], 1e-9);
    }
}

// Every run shows the mean shape first (score 0, vectors of zero length)
// and keeps the grid's extent from it while the score moves, until the next
// Recompute.
TEST_F(LandpcaWindowTest, TheDeformationStartsAtTheMeanShapeAndKeepsItsGrid) {
    Tdialogrecorder rec;
    TlandpcaForm *w = fresh();
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), 0.1);
    EXPECT_TRUE(w->vectorCheck->isChecked());
    EXPECT_TRUE(w->splineCheck->isChecked());
    EXPECT_FALSE(w->jacobiCheck->isChecked());
    EXPECT_TRUE(w->linkCheck->isChecked());
    EXPECT_EQ(w->gridlinesSpin->value(), 20);
    EXPECT_EQ(w->gridlinesSpin->minimum(), 4);
    EXPECT_EQ(w->gridlinesSpin->maximum(), 50);
    EXPECT_DOUBLE_EQ(w->scoreSpin->minimum(), -10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->maximum(), 10);
    EXPECT_DOUBLE_EQ(w->scoreSpin->singleStep(), 0.1);
    w->jacobiCheck->setChecked(true);
    ASSERT_EQ(open(shapes), w);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->scoreSpin->value(), 0.0);

    const grcontext &g = *w->plot2.grc;
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    const auto dots = [&] { return objects(*w->plot2.grc, otype::Dot); };
    ASSERT_EQ(dots().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(dots()[i]->x1, meanshape[2 * i], 1e-9);
        EXPECT_NEAR(dots()[i]->y1, meanshape[2 * i + 1], 1e-9);
    }
    const auto vectors = objects(g, otype::Line, 3);
    ASSERT_EQ(vectors.size(), 5u);
    for (const grobject *v : vectors) {
        EXPECT_EQ(v->x1, v->x2);
        EXPECT_EQ(v->y1, v->y2);
    }
    EXPECT_FALSE(g.colorscale) << "no expansion factors at score 0";
    const double x0 = w->xstart, x1 = w->xend, y0 = w->ystart, y1 = w->yend;
    EXPECT_LT(x0, -8.65);
    EXPECT_GT(x1, 9.66);
    EXPECT_LT(y0, -9.70);
    EXPECT_GT(y1, 9.62);

    // Score 1 along PC 1: the mean shape plus the loadings.
    w->scoreSpin->setValue(1.0);
    ASSERT_EQ(dots().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(dots()[i]->x1, alongpc1[2 * i], 1e-9);
        EXPECT_NEAR(dots()[i]->y1, alongpc1[2 * i + 1], 1e-9);
    }
    EXPECT_TRUE(w->plot2.grc->colorscale) << "expansion factors away from the mean";
    EXPECT_EQ(objects(*w->plot2.grc, otype::Polygon).size(), 19u * 19u);
    w->TabControl1->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(shapeviewfault(*w->plot2.grc), "") << "the configuration in its own proportions";
    EXPECT_EQ(w->xstart, x0);
    EXPECT_EQ(w->yend, y1);
    // "Eigenvalue scale" (deformations): the loadings times sqrt(d1).
    w->eigenvalCheck->setChecked(true);
    EXPECT_NEAR(dots()[0]->x1, meanshape[0] + std::sqrt(eigenvalues[0]) * loadings12[0][0], 1e-9);
    w->compoCombo->setCurrentIndex(1);
    EXPECT_NEAR(dots()[0]->y1, meanshape[1] + std::sqrt(eigenvalues[1]) * loadings12[1][1], 1e-9);
    EXPECT_EQ(w->xend, x1);
    EXPECT_EQ(w->ystart, y0);

    // Without the grid its options are off.
    w->splineCheck->setChecked(false);
    EXPECT_FALSE(w->jacobiCheck->isEnabled());
    EXPECT_FALSE(w->gridlinesSpin->isEnabled());
    w->splineCheck->setChecked(true);
    EXPECT_TRUE(w->jacobiCheck->isEnabled());

    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(w->scoreSpin->value(), 0.0);
    EXPECT_FALSE(w->plot2.grc->colorscale);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Two runs in one program run, the window closed between them: the second,
// on the same shapes 100 times larger and far away, draws its own mean shape
// in a view around it, not the first run's picture and view; a third, on the
// first shapes from the menu while the window is open, draws them again.
TEST_F(LandpcaWindowTest, EachRunDrawsItsOwnDeformationInItsOwnView) {
    Table far = shapes;
    for (auto &row : far)
        for (double &v : row)
            v = 1000 + 100 * v;
    Tdialogrecorder rec;
    const struct {
        double offset, scale;
        bool close;
    } runs[] = {{0, 1, true}, {1000, 100, false}, {0, 1, true}};
    for (const auto &[offset, scale, close] : runs) {
        TlandpcaForm *w = open(offset == 0 ? shapes : far);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        w->TabControl1->setCurrentIndex(3);
        QApplication::processEvents();
        const grcontext &g = *w->plot2.grc;
        const auto dots = objects(g, otype::Dot);
        ASSERT_EQ(dots.size(), 5u);
        double lo = 1e300, hi = -1e300;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(dots[i]->x1, offset + scale * meanshape[2 * i], 1e-9 * (offset + scale * 10)) << scale;
            EXPECT_NEAR(dots[i]->y1, offset + scale * meanshape[2 * i + 1], 1e-9 * (offset + scale * 10)) << scale;
            lo = std::min(lo, dots[i]->x1);
            hi = std::max(hi, dots[i]->x1);
        }
        EXPECT_LE(g.xscalestart, lo) << scale;
        EXPECT_GE(g.xscaleend, hi) << scale;
        EXPECT_LT(g.xscaleend - g.xscalestart, 4 * (hi - lo)) << scale << ": the view is this run's";
        EXPECT_LT(g.yscaleend - g.yscalestart, 4 * (hi - lo)) << scale;
        EXPECT_LT(w->xstart, lo);
        EXPECT_GT(w->xend, hi);
        EXPECT_GT(w->xstart, lo - (hi - lo)) << scale << ": the grid around this run's shapes";
        if (!close)
            continue;
        w->closeButton->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LandpcaWindowTest, CopyTakesTheTabOnShow) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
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
}

TEST_F(LandpcaWindowTest, HelpOpensTheLandmarkPcaPage) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    expecthelp(*w, "landpca.html");
}

// The bootstrap: the window busy and open while it runs, the limits in two
// more columns and as bars on the scree plot.
TEST_F(LandpcaWindowTest, TheBootstrapAddsLimitsToTheSummaryAndBarsToTheScreePlot) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(objects(*w->plot3.grc, otype::Vertbarline).empty());
    w->bootEdit->setText(QStringLiteral("600"));
    struct {
        bool ran = false, processing = false, closeenabled = false, recomputeenabled = true, progress = false;
    } seen;
    // Runs from the bootstrap's message pump, at its 500th replicate.
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.processing = w->processing;
        seen.closeenabled = w->closeButton->isEnabled();
        seen.recomputeenabled = w->recomputeButton->isEnabled();
        seen.progress = w->TMSFMXProgressBar1->isVisible();
    });
    setrandseed(20261213);
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.closeenabled) << "Close stays at hand";
    EXPECT_FALSE(seen.recomputeenabled);
    EXPECT_TRUE(seen.progress);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_FALSE(w->TMSFMXProgressBar1->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.colcount(), 5);
    EXPECT_EQ(summary.cells(3, 0), "Eig 2.5%");
    EXPECT_EQ(summary.cells(4, 0), "Eig 97.5%");
    const auto bars = objects(*w->plot3.grc, otype::Vertbarline);
    ASSERT_EQ(bars.size(), 10u);
    for (int c = 1; c <= 10; ++c) {
        const grobject &b = *bars[static_cast<std::size_t>(c - 1)];
        EXPECT_EQ(b.x1, c);
        expectcell(summary, 3, c, std::min(b.y1, b.y2), 5);
        expectcell(summary, 4, c, std::max(b.y1, b.y2), 5);
    }
    // The first component's share lies within its limits.
    EXPECT_LE(std::min(bars[0]->y1, bars[0]->y2), percents[0]);
    EXPECT_GE(std::max(bars[0]->y1, bars[0]->y2), percents[0]);
}

// The scree plot: percentages in blue at 1..n, x from 0 to n + 1, the broken
// stick in red dash-dot; mintick n + 2 below 19 components.
TEST_F(LandpcaWindowTest, TheScreePlotAndItsBrokenStick) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->plot3.grc;
    EXPECT_EQ(g.xlabeltext, "Component");
    EXPECT_EQ(g.ylabeltext, "Eigenvalue %");
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 11);
    EXPECT_EQ(g.mintick, 12);
    const auto dots = objects(g, otype::Dot);
    ASSERT_EQ(dots.size(), 10u);
    for (std::size_t c = 0; c < 10; ++c)
        EXPECT_NEAR(dots[c]->y1, percents[c], 1e-9);
    const std::size_t plain = objects(g, otype::Line).size();
    w->brstickCheck->setChecked(true);
    std::vector<const grobject *> stick;
    for (const grobject *o : objects(*w->plot3.grc, otype::Line))
        if (o->style == TStrokeDash::DashDot)
            stick.push_back(o);
    // Broken stick of 10 components, 100/10 * sum_{i=k..10} 1/i: R 4.x
    // 100 / 10 * rev(cumsum(1 / (10:1))).
    ASSERT_EQ(stick.size(), 9u);
    EXPECT_EQ(objects(*w->plot3.grc, otype::Line).size(), plain + 9);
    EXPECT_EQ(stick[0]->Color, 0xFFFF0000u);
    EXPECT_NEAR(stick[0]->y1, 29.28968253968254, 1e-12);
    EXPECT_NEAR(stick[8]->y2, 1.0, 1e-12);
}

// Three specimens on one line in shape space: two components reported, the
// second one's eigenvalue rounding noise, so the lists hold "PC 1" alone
// and the Y axis takes it too.
TEST_F(LandpcaWindowTest, OneListedComponentServesBothAxes) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open({{0, 0, 1, 0, 0, 1}, {1, 1, 2, 1, 1, 2}, {2, 2, 3, 2, 2, 3}});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->summaryGrid->rowcount(), 3);
    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->compoCombo}) {
        ASSERT_EQ(c->count(), 1);
        EXPECT_EQ(c->currentIndex(), 0);
    }
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Component 1");
}

// Nineteen specimens of nine landmarks: 18 components, mintick 20.
TEST_F(LandpcaWindowTest, EighteenComponentsTickTheScreePlotTwentyTimes) {
    Tdialogrecorder rec;
    Table x(19, std::vector<double>(18));
    for (std::size_t i = 0; i < 19; ++i)
        for (std::size_t j = 0; j < 18; ++j)
            x[i][j] = std::sin(1.0 + 0.7 * static_cast<double>(i) * static_cast<double>(j + 1) + static_cast<double>(j));
    TlandpcaForm *w = open(x);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->summaryGrid->rowcount(), 19);
    const grcontext &g = *w->plot3.grc;
    EXPECT_EQ(g.mintick, 20);
    EXPECT_EQ(g.xscaleend, 19);
}

// The shapes in units 1e-15, 2^600 and 2^-600 times theirs list the same
// ten components with the same percentages and draw the scatter and the
// deformation; the eigenvalues show in the new unit, or "NA" where no double
// holds them (2^1200 and 2^-1200 times R's). Before, units of 1e-15 and
// 2^-600 listed no component (eigenvalues below 1e-30), and nothing was drawn.
TEST_F(LandpcaWindowTest, ShapesInAnyUnitListTheSameComponents) {
    struct Unit {
        double factor;
        bool held;
    };
    for (const Unit u : {Unit{1e-15, true}, Unit{std::ldexp(1.0, 600), false}, Unit{std::ldexp(1.0, -600), false}}) {
        SCOPED_TRACE(u.factor);
        Table x = shapes;
        for (auto &r : x)
            for (double &v : r)
                v *= u.factor;
        deletewindows([](QWidget *w) { return dynamic_cast<TlandpcaForm *>(w) != nullptr; });
        Tdialogrecorder rec;
        TlandpcaForm *w = open(x);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        for (int c = 1; c <= 10; ++c) {
            expectcell(*w->summaryGrid, 2, c, percents[static_cast<std::size_t>(c - 1)], 5);
            if (u.held)
                expectcell(*w->summaryGrid, 1, c, u.factor * u.factor * eigenvalues[static_cast<std::size_t>(c - 1)], 6);
            else
                EXPECT_EQ(w->summaryGrid->cells(1, c), "NA") << c;
        }
        for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->compoCombo})
            EXPECT_EQ(c->count(), 10);
        ASSERT_NE(w->plot1.grc, nullptr);
        EXPECT_EQ(objects(*w->plot1.grc, otype::Square).size(), 6u);
        ASSERT_NE(w->plot2.grc, nullptr);
        EXPECT_FALSE(w->plot2.grc->grobjects.empty());
    }
}

// Specimens that are all one shape: "Total variance is zero", and a first
// run leaves the window hidden. Before, the rounding of their mean came out
// as a component of eigenvalue near 1e-32 with 100 % of the variance.
TEST_F(LandpcaWindowTest, SpecimensOfOneShapeHaveNoVariance) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(Table(7, shapes[0]));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

// A failed run (zero total variance of the between-group means) is followed
// by a working Recompute with "Disregard".
TEST_F(LandpcaWindowTest, RecomputeWorksAfterAFailedRun) {
    // Group A holds p and q, group B q and p: equal group means.
    const std::vector<double> p = {0, 0, 4, 0, 1, 3}, q = {0.5, 0.2, 4.2, -0.3, 1.4, 3.1};
    Tdialogrecorder rec;
    TlandpcaForm *w = open({p, q, q, p});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string shown = gridtotext(*w->summaryGrid);

    // A run that goes through sets the score back to 0.
    w->scoreSpin->setValue(2.0);
    w->groupsCombo->setCurrentIndex(2);
    clickidle(*w, *w->recomputeButton);
    ASSERT_EQ(rec.errors(), (std::vector<std::string>{"Total variance is zero"}));
    EXPECT_EQ(w->err, PCA_FAILED);
    EXPECT_EQ(gridtotext(*w->summaryGrid), shown) << "the tables stay as they were";
    EXPECT_EQ(w->scoreSpin->value(), 2.0);

    w->groupsCombo->setCurrentIndex(0);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    EXPECT_EQ(w->err, PCA_OK);
    EXPECT_EQ(w->scoreSpin->value(), 0.0) << "the run went through";
    EXPECT_EQ(gridtotext(*w->summaryGrid), shown);
}

TEST_F(LandpcaWindowTest, ABootstrapCountThatIsNoWholeNumberStopsTheRun) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    const std::string shown = gridtotext(*w->summaryGrid);
    w->scoreSpin->setValue(2.0);
    w->bootEdit->setText(QStringLiteral("1.5"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"'1.5' is not a valid integer value"}));
    EXPECT_EQ(gridtotext(*w->summaryGrid), shown);
    EXPECT_EQ(w->scoreSpin->value(), 2.0) << "nothing drawn again";

    // A first run refused so still opens its window, without results.
    deletewindows([](QWidget *x) { return dynamic_cast<TlandpcaForm *>(x) != nullptr; });
    fresh()->bootEdit->setText(QStringLiteral("abc"));
    TlandpcaForm *second = runidle();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rec.errors().back(), "'abc' is not a valid integer value");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->summaryGrid->rowcount(), 0);
    EXPECT_EQ(second->pc1Combo->count(), 0);
}

// A bootstrap in a group mode is refused and its count set back to 0; the
// analysis itself goes on.
TEST_F(LandpcaWindowTest, NoBootstrapInAGroupMode) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    w->groupsCombo->setCurrentIndex(1);
    w->bootEdit->setText(QStringLiteral("100"));
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Bootstrapping not yet supported for within- or between-group PCA"}));
    EXPECT_EQ(w->bootEdit->text(), "0");
    ASSERT_EQ(w->summaryGrid->colcount(), 5);
    EXPECT_EQ(w->summaryGrid->cells(3, 0), "");
    EXPECT_TRUE(objects(*w->plot3.grc, otype::Vertbarline).empty());
    EXPECT_EQ(w->pc1Combo->count(), 10);
}

// A column without values: a first run opens the window empty; an open
// window keeps its selection and results.
TEST_F(LandpcaWindowTest, AColumnWithoutValuesKeepsTheEarlierResults) {
    Tdialogrecorder rec;
    const double NaN = std::nan("");
    Table empty = shapes;
    for (auto &row : empty)
        row[3] = NaN;
    TlandpcaForm *w = open(empty);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"No values for variable y2"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->summaryGrid->rowcount(), 0);

    ASSERT_EQ(open(shapes), w);
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    const std::string shown = gridtotext(*w->summaryGrid);
    ASSERT_EQ(open(empty), w);
    EXPECT_EQ(rec.errors().size(), 2u);
    EXPECT_EQ(gridtotext(*w->summaryGrid), shown);
    EXPECT_EQ(w->orgarr->numrows, 12);
    EXPECT_EQ(w->orgarr->arr[1][4], shapes[0][3]) << "the earlier selection is back";
}

// Two landmarks give no thin-plate spline: said once per run, the rest drawn.
TEST_F(LandpcaWindowTest, TwoLandmarksDrawNoGrid) {
    Tdialogrecorder rec;
    TlandpcaForm *w = open({{0, 0, 1, 0.1}, {0.2, 0, 1.1, 0.3}, {0.1, 0.1, 0.9, 0}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"No deformation grid: the mean shape needs three landmarks not on one line"}));
    EXPECT_TRUE(objects(*w->plot2.grc, otype::Polygon).empty());
    EXPECT_EQ(objects(*w->plot2.grc, otype::Dot).size(), 2u);
    w->scoreSpin->setValue(0.5);
    EXPECT_EQ(rec.errors().size(), 1u) << "not again within the run";
}

// Pictures for a person to look at (under Xvfb).
TEST_F(LandpcaWindowTest, TheRoadToThePictures) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2, 3, 4, 5}, {1, 3}});
    TlandpcaForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(1);
    w->convexCheck->setChecked(true);
    w->ellipseCheck->setChecked(true);
    w->biplotCheck->setChecked(true);
    QApplication::processEvents();
    keepscreenshot(*w, "landpca_scatter.png");

    w->PageControl1->setCurrentIndex(3);
    w->jacobiCheck->setChecked(true);
    w->scoreSpin->setValue(1.0);
    QApplication::processEvents();
    EXPECT_TRUE(w->plot2.grc->colorscale);
    keepscreenshot(*w, "landpca_deformation.png");

    setrandseed(7);
    w->bootEdit->setText(QStringLiteral("200"));
    clickidle(*w, *w->recomputeButton);
    w->PageControl1->setCurrentIndex(5);
    w->brstickCheck->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(objects(*w->plot3.grc, otype::Vertbarline).size(), 10u);
    keepscreenshot(*w, "landpca_scree.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
