// Geometry > Landmarks (3D) > "Common Allometric Component" from the menu:
// the tables and plots of the common allometric component of 3D
// configurations, the mean shape moved along the CAC or a residual component
// in the 3D view, the refusals, Copy and Help, and what the view does while a
// computation runs and after the next one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "graph/scene3d.h"
#include "morphometrics/landmark3dCACUnit.h"
#include "morphometrics/landview3d.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Ten specimens: a size, then three 3D landmarks (x1 y1 z1 x2 y2 z2 x3 y3
// z3) that change with the size.
// Reference (gen_land3dcac_reference.R), R 4.x: the common allometric
// component written out from its definition (Mitteroecker et al. 2004), one
// group, logged sizes; D the matrix below (byrow):
//   s <- log(D[, 1]); Y <- D[, -1]; X <- scale(Y, scale = FALSE)
//   a <- drop(t(X) %*% s) / sum(s^2); a <- a / sqrt(sum(a^2))
//   R <- scale(X - (X %*% a) %*% t(a), scale = FALSE); sv <- svd(R)
//   d <- sv$d^2 / (nrow(Y) - 1); V <- sweep(sv$v, 2, ifelse(colSums(sv$v) < 0, -1, 1), "*")
//   a; colMeans(Y); d[1:3]; 100 * d[1:3] / sum(d[1:3]); V[, 1]; X %*% a; X %*% V[, 1]
const Table specimens = {
    {14.890, 0.269, -0.126, 0.443, 0.707, 0.289, 0.360, 0.582, 0.994, -0.186},
    {8.980, 0.236, -0.076, 0.243, 0.811, 0.135, 0.319, 0.525, 0.976, 0.080},
    {6.160, 0.082, -0.023, 0.190, 0.899, 0.110, 0.232, 0.492, 0.943, 0.175},
    {5.700, 0.117, -0.059, 0.158, 0.869, 0.115, 0.224, 0.496, 0.981, 0.209},
    {7.440, 0.128, -0.083, 0.184, 0.839, 0.100, 0.315, 0.518, 0.966, 0.130},
    {12.920, 0.251, -0.129, 0.399, 0.793, 0.216, 0.344, 0.453, 0.945, -0.112},
    {8.400, 0.141, -0.082, 0.257, 0.848, 0.147, 0.294, 0.533, 0.981, 0.099},
    {14.720, 0.332, -0.126, 0.455, 0.678, 0.202, 0.321, 0.451, 0.887, -0.215},
    {6.660, 0.116, -0.068, 0.272, 0.877, 0.100, 0.267, 0.488, 0.943, 0.124},
    {9.590, 0.181, -0.105, 0.234, 0.826, 0.193, 0.277, 0.519, 0.959, 0.042}};
const std::vector<double> cac = {0.3493676735340341954,  -0.1424684410364356335, 0.4608689312983657027,
                                 -0.3035789142784895422, 0.2558873672514250797,  0.1769876036201257219,
                                 0.0057255613624319192,  -0.0357935343273722562, -0.6745129555915437836};
const std::vector<double> meanshape = {0.1853, -0.0877, 0.2835, 0.8147, 0.1607, 0.2953, 0.5057, 0.9575, 0.0346};
const std::vector<double> eigenvalues = {0.00294155501243275989, 0.00147880797974009846, 0.00076163242829305579};
const std::vector<double> percents = {56.764909533020862, 28.537423516424852, 14.697666950554297};
const std::vector<double> rsc1 = {-0.079367553586948511, -0.073909663514834800, -0.187208660607990851,
                                  -0.058028478419713300, 0.407843179558372126,  0.240242429372692773,
                                  0.684376664159115466,  0.502548154437457928,  0.069607587267280002};
const std::vector<double> cacscores = {0.333112060681455824,  -0.035052153813886391, -0.232428194097969387,
                                       -0.245119056561966309, -0.150549859648829165, 0.210454575861111520,
                                       -0.086470477963990780, 0.362932457658402652,  -0.131655673926670713,
                                       -0.025223678187657455};
const std::vector<double> rsc1scores = {0.0956530401151172160,  0.0237859488935757528,  -0.0267460761767106120,
                                        0.0051866097814850728,  0.0207243060735313352,  -0.0408248017710238081,
                                        0.0351997051793052837,  -0.1002072207415013322, -0.0421505621599280733,
                                        0.0293790508061487106};

class Land3dcacWindow : public AnalysisWindowFixture<Tlandmark3dCACForm> {
  protected:
    Land3dcacWindow() : AnalysisWindowFixture("MenuItemLm3dCAC") {}

    void TearDown() override {
        if (Tsheetservice *s = sheetservice())
            s->setlandmarklinks({});
        AnalysisWindowFixture::TearDown();
    }

    // The size in column "size", the coordinates in columns x1 y1 z1 x2 ...,
    // rows s1, s2, ...; all of it selected. NaN is written as an empty cell.
    void lay(const Table &x) {
        // One change of the sheet for the whole set-up, as a paste makes it.
        auto draft = draftof(*form);
        const int N = static_cast<int>(x[0].size());
        if (form->sheet.colcount() <= firstdatacol + N)
            draft->setcolcount(firstdatacol + N + 1);
        for (int j = 0; j < N; ++j)
            draft->setcell(firstdatacol + j, colnamerow,
                       j == 0 ? std::string("size")
                              : std::string(1, "xyz"[(j - 1) % 3]) + std::to_string((j - 1) / 3 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draft->setcell(namecol, row, "s" + std::to_string(i + 1));
            for (int j = 0; j < N; ++j) {
                const double v = x[i][static_cast<std::size_t>(j)];
                draft->setcell(firstdatacol + j, row, std::isnan(v) ? "" : floattostrg(v, 15));
            }
        }
        draft.commit();
        selectcells(firstdatacol, firstdatarow, firstdatacol + N - 1, firstdatarow + static_cast<int>(x.size()) - 1);
    }

    // The window the menu shows for the data, or nullptr.
    Tlandmark3dCACForm *open(const Table &x) {
        lay(x);
        Tlandmark3dCACForm *w = runidle();
        return w && w->isVisible() ? w : nullptr;
    }

    static void closeall() {
        deletewindows([](QWidget *x) { return dynamic_cast<Tlandmark3dCACForm *>(x) != nullptr; });
    }

    // Where the sphere of landmark i stands, and where it should stand for
    // data coordinates p.
    static Tvec3 sphere(const Tlandmark3dCACForm &w, int i) {
        const long at = w.view->landscene.find(Tlandpart::sphere, i);
        EXPECT_GE(at, 0) << "landmark " << i;
        return at < 0 ? Tvec3{} : w.view->scene().objects[static_cast<std::size_t>(at)].position;
    }
    static void expectspheres(const Tlandmark3dCACForm &w, const std::vector<double> &p) {
        for (int i = 1; i <= 3; ++i) {
            const std::size_t at = static_cast<std::size_t>(3 * i - 3);
            const Tvec3 want = w.view->landscene.position(p[at], p[at + 1], p[at + 2]), got = sphere(w, i);
            EXPECT_NEAR(got.x, want.x, 1e-9) << "landmark " << i;
            EXPECT_NEAR(got.y, want.y, 1e-9) << "landmark " << i;
            EXPECT_NEAR(got.z, want.z, 1e-9) << "landmark " << i;
        }
    }
    // The mean shape plus s times f times a direction.
    static std::vector<double> along(const std::vector<double> &direction, double s, double f = 1) {
        std::vector<double> p(9);
        for (std::size_t j = 0; j < 9; ++j)
            p[j] = meanshape[j] + s * f * direction[j];
        return p;
    }
    // Every object of the scene where it stands and whether it shows.
    static std::vector<std::vector<double>> objects(const Tlandmark3dCACForm &w) {
        std::vector<std::vector<double>> out;
        for (const Tobject3d &o : w.view->scene().objects)
            out.push_back({o.position.x, o.position.y, o.position.z, o.visible ? 1.0 : 0.0});
        return out;
    }
};

void expectcell(const Tresultgrid &g, int col, int row, double exact, int digits) {
    std::string s = g.cells(col, row);
    for (char &c : s)
        if (c == ',')
            c = '.';
    EXPECT_NEAR(std::stod(s), exact, 0.5 * std::pow(10.0, 1 - digits) * std::fabs(exact) + 1e-300)
        << "cell (" << col << ", " << row << ") " << g.cells(col, row);
}

// Ten columns and ten specimens: the CAC and three residual components
// (nine coordinates less five), in the tables, the lists and the scene at
// the mean shape moved by the score the box shows (0.1).
TEST_F(Land3dcacWindow, FromTheMenuToTheTablesAndTheScene) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2, 3}});
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Landmark Common Allometric Component");
    const QStringList tabs = {"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);
    EXPECT_TRUE(w->logCheck->isChecked());
    EXPECT_EQ(w->logCheck->text(), "Log transform sizes");
    EXPECT_NE(w->R2Label->text(), "-");

    const std::vector<std::string> listed = {"CAC", "RSC 1", "RSC 2", "RSC 3"};
    for (QComboBox *c : {w->pc1Combo, w->pc2Combo, w->compoCombo}) {
        ASSERT_EQ(c->count(), 4) << c->objectName().toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c->itemText(i).toStdString(), listed[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.rowcount(), 4);
    for (int k = 1; k <= 3; ++k) {
        expectcell(summary, 1, k, eigenvalues[static_cast<std::size_t>(k - 1)], 6);
        expectcell(summary, 2, k, percents[static_cast<std::size_t>(k - 1)], 5);
    }
    ASSERT_EQ(w->loadGrid->rowcount(), 10);
    EXPECT_EQ(w->loadGrid->cells(0, 9), "z3");
    for (int j = 1; j <= 9; ++j) {
        expectcell(*w->loadGrid, 1, j, cac[static_cast<std::size_t>(j - 1)], 5);
        expectcell(*w->loadGrid, 2, j, rsc1[static_cast<std::size_t>(j - 1)], 5);
    }
    ASSERT_EQ(w->scoreGrid->rowcount(), 11);
    for (int i = 1; i <= 10; ++i) {
        expectcell(*w->scoreGrid, 1, i, cacscores[static_cast<std::size_t>(i - 1)], 5);
        expectcell(*w->scoreGrid, 2, i, rsc1scores[static_cast<std::size_t>(i - 1)], 5);
    }

    // Three grey spheres, three link bars round the triangle, the vectors
    // and the frame; the spheres at score 0.1 along the CAC.
    EXPECT_DOUBLE_EQ(w->view->scoreSpin->value(), 0.1);
    EXPECT_EQ(w->view->landscene.landmarks(), 3);
    EXPECT_EQ(w->view->landscene.entries().size(), 3u * 3u + 3u + 3u);
    expectspheres(*w, along(cac, 0.1));
    const Tobject3d &first =
        w->view->scene().objects[static_cast<std::size_t>(w->view->landscene.find(Tlandpart::sphere, 1))];
    EXPECT_EQ(w->view->scene().materials[static_cast<std::size_t>(first.material)].colour, landmarkdiffuse);
}

// The checks of a selection, in their order, each refusing the window.
TEST_F(Land3dcacWindow, RefusalsInTheirOrder) {
    const auto columns = [](int n) {
        Table t;
        for (const auto &r : specimens)
            t.emplace_back(r.begin(), r.begin() + n);
        return t;
    };
    Table zerosize = specimens, negativesize = specimens, missing = specimens, missingsize = specimens;
    zerosize[3][0] = 0;
    negativesize[0][0] = -2;
    missing[2][5] = std::nan("");
    missingsize[6][0] = std::nan("");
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
        {"six columns", columns(6), true, "At least 2 rows and 7 columns required"},
        {"one row", Table(1, specimens[0]), true, "At least 2 rows and 7 columns required"},
        {"eight columns", columns(8), true, "Incorrect number of columns (require size plus x-y-z landmarks)"},
        {"10,002 coordinates", wide, true, "PCA handles maximum 10,000 columns"},
        {"a size of 0", zerosize, true, "Size values (column 1) must be non-zero, positive"},
        {"a negative size, not logged", negativesize, false, "Size values (column 1) must be non-zero, positive"},
        // A missing cell is refused with its row's name, never taken as a
        // number: a coordinate, and a size too.
        {"a missing coordinate", missing, true, "Missing values not allowed (row s3)"},
        {"a missing size", missingsize, false, "Missing values not allowed (row s7)"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        closeall();
        draftof(*form)->clearcells(0, 0);
        openform<Tlandmark3dCACForm>(form.get())->logCheck->setChecked(c.logged);
        Tdialogrecorder rec;
        EXPECT_EQ(open(c.data), nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
}

// Two landmarks leave one list position, the CAC, and no residual variance:
// with seven specimens as with two. An open window given such a selection
// keeps its results and is idle again.
TEST_F(Land3dcacWindow, TwoLandmarksHaveNoResidualVariance) {
    Table two;
    for (const auto &r : specimens)
        two.emplace_back(r.begin(), r.begin() + 7);
    for (const std::size_t rows : {std::size_t{7}, std::size_t{2}}) {
        SCOPED_TRACE(rows);
        closeall();
        draftof(*form)->clearcells(0, 0);
        Tdialogrecorder rec;
        EXPECT_EQ(open(Table(two.begin(), two.begin() + static_cast<long>(rows))), nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
    }

    closeall();
    draftof(*form)->clearcells(0, 0);
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const std::string summary = gridtotext(*w->summaryGrid);
    const std::vector<std::vector<double>> scene = objects(*w);
    draftof(*form)->clearcells(0, 0);
    EXPECT_EQ(open(two), w) << "the open window stays on show";
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Total variance is zero"});
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->computing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->recomputeButton->isEnabled());
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    EXPECT_EQ(objects(*w), scene);
    EXPECT_EQ(w->compoCombo->count(), 4);
    clickidle(*w, *w->recomputeButton);
    EXPECT_EQ(w->orgarr->numcolumns, 10) << "Recompute works on the earlier selection";
    EXPECT_EQ(gridtotext(*w->summaryGrid), summary);
    EXPECT_EQ(rec.errors().size(), 1u);
}

// "Eigenvalue scale" leaves the CAC's scene as it is and multiplies a
// residual component's displacements by the root of its eigenvalue.
TEST_F(Land3dcacWindow, EigenvalueScaleOnlyScalesResidualComponents) {
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    w->view->scoreSpin->setValue(2.0);
    const std::vector<std::vector<double>> unscaled = objects(*w);
    w->eigenvalCheck->setChecked(true);
    EXPECT_EQ(objects(*w), unscaled);
    expectspheres(*w, along(cac, 2.0));

    w->compoCombo->setCurrentIndex(1);
    expectspheres(*w, along(rsc1, 2.0, std::sqrt(eigenvalues[0])));
    w->eigenvalCheck->setChecked(false);
    expectspheres(*w, along(rsc1, 2.0));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The score moves the spheres, vectors and links without a computation:
// the scatter plot and the tables stay; a computation keeps the score.
TEST_F(Land3dcacWindow, TheScoreMovesTheSceneAndIsKept) {
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const std::string scores = gridtotext(*w->scoreGrid), loadings = gridtotext(*w->loadGrid);
    const QImage scatter = w->plot1.bitmap;
    const std::size_t built = w->view->scene().objects.size();
    const std::vector<std::vector<double>> before = objects(*w);

    w->view->scoreSpin->setValue(-3.0);
    expectspheres(*w, along(cac, -3.0));
    EXPECT_NE(objects(*w), before);
    EXPECT_EQ(w->view->scene().objects.size(), built);
    EXPECT_EQ(gridtotext(*w->scoreGrid), scores);
    EXPECT_EQ(gridtotext(*w->loadGrid), loadings);
    EXPECT_EQ(w->plot1.bitmap, scatter);

    w->compoCombo->setCurrentIndex(2);
    clickidle(*w, *w->recomputeButton);
    EXPECT_DOUBLE_EQ(w->view->scoreSpin->value(), -3.0);
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);
    expectspheres(*w, along(cac, -3.0));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// While the decomposition lets events through (it does for a matrix no
// taller than wide: nine specimens of nine coordinates), a change of
// component, score or "Vectors" leaves the scene as it stands; the new scene
// shows the CAC at the score the box then holds.
TEST_F(Land3dcacWindow, ChangesWhileComputingLeaveTheSceneAlone) {
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(Table(specimens.begin(), specimens.begin() + 9));
    ASSERT_NE(w, nullptr);
    w->compoCombo->setCurrentIndex(2);
    const std::vector<std::vector<double>> before = objects(*w);
    struct {
        bool ran = false, computing = false, busy = false, unchanged = false;
    } seen;
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.computing = w->computing;
        seen.busy = w->processing && w->closeButton->isEnabled() && !w->recomputeButton->isEnabled();
        w->compoCombo->setCurrentIndex(1);
        w->eigenvalCheck->setChecked(true);
        w->view->scoreSpin->setValue(2.0);
        w->view->vectorCheck->setChecked(false);
        seen.unchanged = objects(*w) == before;
    });
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.computing);
    EXPECT_TRUE(seen.busy);
    EXPECT_TRUE(seen.unchanged);
    EXPECT_FALSE(w->computing);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);
    std::vector<double> at(9);
    for (std::size_t j = 0; j < 9; ++j)
        at[j] = w->result.meanshape[static_cast<int>(j) + 1] + 2.0 * w->result.a[static_cast<int>(j) + 1];
    expectspheres(*w, at);
    const long bar = w->view->landscene.find(Tlandpart::vectorbar, 1);
    ASSERT_GE(bar, 0);
    EXPECT_FALSE(w->view->scene().objects[static_cast<std::size_t>(bar)].visible);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Sizes and coordinates multiplied by 2^600 or 2^-600 give the same
// percentages, directions and "CAC R2:" figure, and scores multiplied alike.
TEST_F(Land3dcacWindow, HugeAndTinyDataGiveTheSameResults) {
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    const std::string r2 = w->R2Label->text().toStdString();
    std::vector<std::string> percent, loadings;
    for (int k = 1; k <= 3; ++k)
        percent.push_back(w->summaryGrid->cells(2, k));
    for (int j = 1; j <= 9; ++j)
        for (int p = 1; p <= 4; ++p)
            loadings.push_back(w->loadGrid->cells(p, j));
    for (const int e : {600, -600}) {
        SCOPED_TRACE(e);
        Table scaled = specimens;
        for (auto &r : scaled)
            for (double &v : r)
                v = std::ldexp(v, e);
        ASSERT_EQ(open(scaled), w);
        EXPECT_EQ(w->R2Label->text().toStdString(), r2);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(w->summaryGrid->cells(2, k), percent[static_cast<std::size_t>(k - 1)]);
        for (int j = 1; j <= 9; ++j)
            for (int p = 1; p <= 4; ++p)
                EXPECT_EQ(w->loadGrid->cells(p, j), loadings[static_cast<std::size_t>(4 * (j - 1) + p - 1)]);
        for (int i = 1; i <= 10; ++i)
            EXPECT_NEAR(std::ldexp(cellnumber(*w->scoreGrid, 1, i), -e), cacscores[static_cast<std::size_t>(i - 1)],
                        5e-5 * std::fabs(cacscores[static_cast<std::size_t>(i - 1)]));
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(Land3dcacWindow, CopyTakesTheTabOnShowAndHelpItsPage) {
    Tdialogrecorder rec;
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    struct Tcase {
        int tab;
        const Tresultgrid *grid;
        const Tplotpage *plot;
    };
    const Tcase cases[] = {{0, w->summaryGrid, nullptr}, {1, nullptr, &w->plot1}, {2, w->scoreGrid, nullptr},
                           {3, nullptr, nullptr},         {4, w->loadGrid, nullptr}, {5, nullptr, &w->plot3}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.tab);
        clipboard->clear();
        w->PageControl1->setCurrentIndex(c.tab);
        w->copyButton->click();
        if (c.grid) {
            EXPECT_EQ(clipboard->text().toStdString(), gridtotext(*c.grid));
        } else if (c.plot) {
            const QImage got = clipboard->image();
            ASSERT_FALSE(got.isNull());
            EXPECT_EQ(got, c.plot->bitmap.convertToFormat(got.format()));
        } else {
            // The viewport's picture where there is OpenGL (xcb), else
            // nothing (offscreen).
            const QImage view = w->view->viewportimage();
            const QImage got = clipboard->image();
            EXPECT_EQ(got.isNull(), view.isNull());
            if (!view.isNull()) {
                EXPECT_EQ(got.size(), view.size());
            }
        }
    }
    expecthelp(*w, "land3dcac.html");
}

// The Deformations tab for a person to look at (under Xvfb): the mean
// shape moved along the CAC, larger landmarks where size grows.
TEST_F(Land3dcacWindow, DeformationsPicture) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2, 3}});
    Tlandmark3dCACForm *w = open(specimens);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(3);
    w->view->scoreSpin->setValue(0.4);
    QApplication::processEvents();
    keepscreenshot(*w, "land3dcac_deformations.png");
    EXPECT_EQ(w->view->landscene.landmarks(), 3);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
