// Geometry > Landmarks (3D) > "PCA (relative warps)" from the menu: the
// tables and plots of the landmark PCA on 3D configurations, the mean shape
// moved along a component in the 3D view, the size refusals, Copy and Help,
// and what the view does while a computation runs and after the next one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "morphometrics/landpca3dUnit.h"
#include "graph/scene3d.h"
#include "morphometrics/landview3d.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "platform/rtlrandom.h"
#include "sheet/sheetservice.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Eight specimens of two 3D landmarks (x1 y1 z1 x2 y2 z2) and a seventh
// column past the last whole landmark.
// Reference, R 4.x, with X the matrix below (byrow):
//   p <- prcomp(X); s <- ifelse(colSums(p$rotation) < 0, -1, 1)
//   p$sdev^2; sweep(p$rotation, 2, s, "*")[, 1]; sweep(p$x, 2, s, "*")[, 1]
//   colMeans(X)
const Table shapes = {{1.00, 0.10, 2.00, 3.10, 0.20, 1.90, 0.50}, {1.20, 0.05, 2.10, 3.30, 0.10, 2.20, 0.40},
                      {0.90, 0.20, 1.80, 2.90, 0.35, 1.70, 0.65}, {1.10, 0.00, 2.30, 3.20, 0.15, 2.05, 0.30},
                      {1.30, 0.15, 1.95, 3.45, 0.05, 2.35, 0.55}, {0.80, 0.25, 2.15, 2.85, 0.40, 1.60, 0.45},
                      {1.05, 0.12, 2.05, 3.05, 0.22, 1.95, 0.70}, {1.15, 0.08, 1.90, 3.25, 0.12, 2.10, 0.35}};
const std::vector<double> eigenvalues = {1.4808831490428712e-01, 3.4226665470405142e-02, 9.4963916454598608e-03,
                                         2.8554849614127798e-03, 3.1840860356882670e-04, 6.5396773513194654e-05,
                                         6.4804984962182657e-06};
const std::vector<double> loadings1 = {0.416668866531164250,  -0.140141132998725992, 0.031534237531367679,
                                       0.524795190593989491,  -0.314201023349081399, 0.644538165926269557,
                                       -0.127245384548884927};
const std::vector<double> scores1 = {-0.098431467052158397, 0.337527915343622975,  -0.460502947000167751,
                                     0.157029176185811387,  0.532473800030321964,  -0.579094457547245089,
                                     -0.104570083119151017, 0.215568063158965623};
const std::vector<double> meanshape = {1.0625, 0.11875, 2.03125, 3.1375, 0.19875, 1.98125, 0.4875};

class Landpca3dWindow : public AnalysisWindowFixture<Tlandpca3dForm> {
  protected:
    Landpca3dWindow() : AnalysisWindowFixture("MenuItemLandPCA3D") {}

    void TearDown() override {
        if (Tsheetservice *s = sheetservice())
            s->setlandmarklinks({});
        AnalysisWindowFixture::TearDown();
    }

    // The coordinates in columns x1 y1 z1 x2 ..., rows s1, s2, ...; all of
    // it selected.
    void lay(const Table &x) {
        const int N = static_cast<int>(x[0].size());
        for (int j = 0; j < N; ++j)
            draftof(*form)->setcell(firstdatacol + j, colnamerow,
                                std::string(1, "xyz"[j % 3]) + std::to_string(j / 3 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "s" + std::to_string(i + 1));
            for (int j = 0; j < N; ++j)
                draftof(*form)->setcell(firstdatacol + j, row, floattostrg(x[i][static_cast<std::size_t>(j)], 15));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + N - 1, firstdatarow + static_cast<int>(x.size()) - 1);
    }

    Tlandpca3dForm *open(const Table &x) {
        lay(x);
        Tlandpca3dForm *w = runidle();
        return w && w->isVisible() ? w : nullptr;
    }

    // Where the sphere of landmark i stands, and where it should stand for
    // data coordinates p.
    static Tvec3 sphere(const Tlandpca3dForm &w, int i) {
        const long at = w.view->landscene.find(Tlandpart::sphere, i);
        EXPECT_GE(at, 0) << "landmark " << i;
        return at < 0 ? Tvec3{} : w.view->scene().objects[static_cast<std::size_t>(at)].position;
    }
    static void expectsphere(const Tlandpca3dForm &w, int i, const double *p) {
        const Tvec3 want = w.view->landscene.position(p[0], p[1], p[2]), got = sphere(w, i);
        EXPECT_NEAR(got.x, want.x, 1e-9) << "landmark " << i;
        EXPECT_NEAR(got.y, want.y, 1e-9) << "landmark " << i;
        EXPECT_NEAR(got.z, want.z, 1e-9) << "landmark " << i;
    }
    // The mean shape plus s times the first component's loadings (times
    // f, the root of its eigenvalue under "Eigenvalue scale").
    static std::vector<double> alongpc1(double s, double f = 1) {
        std::vector<double> p(6);
        for (std::size_t j = 0; j < 6; ++j)
            p[j] = meanshape[j] + s * f * loadings1[j];
        return p;
    }
    // The scene holds one set of objects, all of landmarks 1..k.
    static void expectoneset(const Tlandpca3dForm &w, int k, int links) {
        const Tlandscene3d &l = w.view->landscene;
        EXPECT_EQ(l.landmarks(), k);
        EXPECT_EQ(w.view->scene().objects.size(), l.entries().size());
        EXPECT_EQ(static_cast<int>(l.entries().size()), 3 * k + links + 3);
        for (const Tlandentry &e : l.entries())
            if (e.part != Tlandpart::framebar) {
                EXPECT_LE(e.a, k);
                EXPECT_LE(e.b, k);
            }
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

// Seven columns: seven variables in the analysis, two landmarks in the view
// at the mean shape moved by the score the box shows (0.1, not reset).
TEST_F(Landpca3dWindow, FromTheMenuToTheTablesAndTheScene) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}});
    Tlandpca3dForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "3D landmarks PCA");
    const QStringList tabs = {"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"};
    ASSERT_EQ(w->PageControl1->count(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        EXPECT_EQ(w->PageControl1->tabText(t), tabs[t]);

    const Tresultgrid &summary = *w->summaryGrid;
    ASSERT_EQ(summary.rowcount(), 8) << "seven components";
    for (int c = 1; c <= 7; ++c)
        expectcell(summary, 1, c, eigenvalues[static_cast<std::size_t>(c - 1)], 6);
    ASSERT_EQ(w->loadGrid->rowcount(), 8);
    EXPECT_EQ(w->loadGrid->cells(0, 7), "x3");
    for (int j = 1; j <= 7; ++j)
        expectcell(*w->loadGrid, 1, j, loadings1[static_cast<std::size_t>(j - 1)], 5);
    for (int i = 1; i <= 8; ++i)
        expectcell(*w->scoreGrid, 1, i, scores1[static_cast<std::size_t>(i - 1)], 5);
    EXPECT_EQ(w->compoCombo->count(), 7);
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);

    // The numbers are the 2D engine's on the same matrix.
    Tlandpcaoptions flat;
    flat.dim = 2;
    const Tlandpcaresult two = landpcacompute(*w->orgarr, flat);
    ASSERT_TRUE(two.ok);
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(two.pca.d[c], w->result.pca.d[c]);
        for (int j = 1; j <= 7; ++j)
            EXPECT_EQ(two.pca.V[j][c], w->result.pca.V[j][c]);
    }

    // Two landmarks, a link, three frame bars; the spheres at score 0.1.
    EXPECT_DOUBLE_EQ(w->view->scoreSpin->value(), 0.1);
    expectoneset(*w, 2, 1);
    const std::vector<double> at = alongpc1(0.1);
    expectsphere(*w, 1, &at[0]);
    expectsphere(*w, 2, &at[3]);
    const Tobject3d &first = w->view->scene().objects[static_cast<std::size_t>(w->view->landscene.find(Tlandpart::sphere, 1))];
    EXPECT_EQ(w->view->scene().materials[static_cast<std::size_t>(first.material)].colour, landmarkdiffuse);
}

// The component, "Eigenvalue scale" and the score move the spheres; the
// scatter tab's "Eigenvalue scale" redraws the plot and leaves the scores
// table until the next computation.
TEST_F(Landpca3dWindow, ControlsMoveTheSceneAndScaleThePlot) {
    Tdialogrecorder rec;
    Tlandpca3dForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    w->view->scoreSpin->setValue(-2.0);
    std::vector<double> at = alongpc1(-2.0);
    expectsphere(*w, 2, &at[3]);
    w->eigenvalCheck->setChecked(true);
    at = alongpc1(-2.0, std::sqrt(eigenvalues[0]));
    expectsphere(*w, 1, &at[0]);
    w->compoCombo->setCurrentIndex(1);
    EXPECT_GT(std::fabs(sphere(*w, 1).x - w->view->landscene.position(at[0], at[1], at[2]).x), 1e-6)
        << "the second component moves the landmark elsewhere";

    const std::string table = gridtotext(*w->scoreGrid);
    const auto plotted = [&](double x) {
        for (const grobject &o : w->plot1.grc->grobjects)
            if (std::fabs(o.x1 - x) < 1e-9)
                return true;
        return false;
    };
    EXPECT_TRUE(plotted(scores1[0]));
    w->scaleCheck->setChecked(true);
    EXPECT_EQ(gridtotext(*w->scoreGrid), table);
    EXPECT_TRUE(plotted(scores1[0] / std::sqrt(eigenvalues[0])))
        << "the scores divided by the root of their eigenvalue";
    clickidle(*w, *w->recomputeButton);
    expectcell(*w->scoreGrid, 1, 1, scores1[0] / std::sqrt(eigenvalues[0]), 5);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The size check: 2 rows and 3 columns (one landmark) accepted, 2 columns
// refused.
TEST_F(Landpca3dWindow, OneWholeLandmarkIsTheLeast) {
    struct Tcase {
        Table data;
        const char *message; // nullptr: accepted
    };
    const Tcase cases[] = {{{{0, 0, 1}, {1, 0.5, 2}}, nullptr},
                           {{{0, 0}, {1, 0.5}}, "At least 2 rows and 3 columns required"},
                           {{{0, 0, 1, 2}}, "At least 2 rows and 3 columns required"}};
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.data[0].size());
        deletewindows([](QWidget *x) { return dynamic_cast<Tlandpca3dForm *>(x) != nullptr; });
        Tdialogrecorder rec;
        Tlandpca3dForm *w = open(c.data);
        if (c.message) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        } else {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
            EXPECT_EQ(w->view->landscene.landmarks(), 1);
        }
    }
}

// While the bootstrap lets events through, a change of component, score or
// "Vectors" leaves the scene as it stands; the new scene shows the first
// component at the score the box then holds.
TEST_F(Landpca3dWindow, ChangesWhileComputingLeaveTheSceneAlone) {
    Tdialogrecorder rec;
    Tlandpca3dForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    w->compoCombo->setCurrentIndex(2);
    const std::vector<Tobject3d> before = w->view->scene().objects;
    struct {
        bool ran = false, computing = false, unchanged = false;
    } seen;
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.computing = w->computing;
        w->compoCombo->setCurrentIndex(1);
        w->eigenvalCheck->setChecked(true);
        w->view->scoreSpin->setValue(2.0);
        w->view->vectorCheck->setChecked(false);
        const std::vector<Tobject3d> &now = w->view->scene().objects;
        seen.unchanged = now.size() == before.size();
        for (std::size_t i = 0; seen.unchanged && i < now.size(); ++i)
            seen.unchanged = now[i].position.x == before[i].position.x &&
                             now[i].position.y == before[i].position.y &&
                             now[i].position.z == before[i].position.z && now[i].visible == before[i].visible;
    });
    setrandseed(20261213);
    w->bootEdit->setText(QStringLiteral("600"));
    clickidle(*w, *w->recomputeButton);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.computing);
    EXPECT_TRUE(seen.unchanged);
    EXPECT_FALSE(w->computing);
    EXPECT_EQ(w->compoCombo->currentIndex(), 0);
    w->eigenvalCheck->setChecked(false);
    const std::vector<double> at = alongpc1(2.0);
    expectsphere(*w, 1, &at[0]);
    const long bar = w->view->landscene.find(Tlandpart::vectorbar, 1);
    ASSERT_GE(bar, 0);
    EXPECT_FALSE(w->view->scene().objects[static_cast<std::size_t>(bar)].visible);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Recompute, and the menu on data of fewer landmarks, leave one set of
// objects, none of a landmark beyond the new count.
TEST_F(Landpca3dWindow, EachComputationLeavesOneSetOfObjects) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}, {1, 2, 3}});
    Tlandpca3dForm *w = open(shapes);
    ASSERT_NE(w, nullptr);
    expectoneset(*w, 2, 1);
    clickidle(*w, *w->recomputeButton);
    expectoneset(*w, 2, 1);
    Table one;
    for (const auto &r : shapes)
        one.push_back({r[0], r[1], r[2], r[6]});
    ASSERT_EQ(open(one), w);
    expectoneset(*w, 1, 0);
    const std::vector<double> p = {meanshape[0], meanshape[1], meanshape[2]};
    w->view->scoreSpin->setValue(0.0);
    expectsphere(*w, 1, p.data());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(Landpca3dWindow, CopyTakesTheTabOnShowAndHelpItsPage) {
    Tdialogrecorder rec;
    Tlandpca3dForm *w = open(shapes);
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
            // The viewport's picture where there is OpenGL, else nothing.
            const QImage view = w->view->viewportimage();
            const QImage got = clipboard->image();
            EXPECT_EQ(got.isNull(), view.isNull());
            if (!view.isNull()) {
                EXPECT_EQ(got.size(), view.size());
            }
        }
    }
    expecthelp(*w, "landpca3d.html");
}

// The Deformations tab for a person to look at (under Xvfb).
TEST_F(Landpca3dWindow, DeformationsPicture) {
    Tdialogrecorder rec;
    Table x;
    for (const auto &r : shapes)
        x.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[0] + 0.5, r[4] + 1.2, r[2] - 0.8});
    sheetservice()->setlandmarklinks({{1, 2, 3}});
    Tlandpca3dForm *w = open(x);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->PageControl1->setCurrentIndex(3);
    w->view->scoreSpin->setValue(0.3);
    QApplication::processEvents();
    keepscreenshot(*w, "landpca3d_deformations.png");
    EXPECT_EQ(w->view->landscene.landmarks(), 3);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Print with the view on show: the page holds the window's picture, not
    // a black rectangle where the viewport is.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        return;
    QProcess::execute(pdftoppm, {"-png", "-r", "60", "-singlefile", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    if (const QByteArray kept = qgetenv("ZORV_SCREENSHOTS"); !kept.isEmpty())
        page.save(QString::fromLocal8Bit(kept) + "/landpca3d_print.png");
    // The window's picture sits from 20 % to 80 % of the page's width.
    const QImage picture = page.copy(int(0.2 * page.width()), int(0.2 * page.height()), int(0.6 * page.width()),
                                     int(0.6 * page.width() * w->Layout1->height() / w->Layout1->width()));
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += QColor(picture.pixel(x, y)).value() < 40;
    EXPECT_LT(dark, picture.width() * picture.height() / 5);
}

} // namespace
