// Geometry > Landmarks (3D) > "Linear regression, 1 indep." from the menu:
// the regression of 3D landmark coordinates on one variable with its
// report, plot and tables, the predicted configuration in the 3D view, the
// shape refusals, the landmarks a selection with columns past the last
// whole landmark shows, and what the view does while a computation runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "morphometrics/landlinreg3dUnit.h"
#include "graph/scene3d.h"
#include "morphometrics/landview3d.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "sheet/sheetservice.h"
#include "morphometrics/landlinregreference.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"

namespace {

using namespace landlinregtest;

// Ten specimens: the variable, then two 3D landmarks (x1 y1 z1 x2 y2 z2).
// Reference, R 4.x, with X the matrix below, x <- X[, 1], Y <- X[, -1]:
//   f <- lm(Y ~ x); coef(f)
//   summary(manova(Y ~ x), test = "Wilks")$stats
//   predict(f, data.frame(x = 18.9)); predict(f, data.frame(x = (10.2 + 18.9) / 2))
// and for the first five coordinates alone (Y5 <- Y[, 1:5]) the same.
const Rows tentwo{{"10.2", "0.11", "0.05", "1.02", "4.02", "0.13", "2.10"},
                  {"11.5", "0.02", "-0.07", "1.21", "4.31", "0.02", "2.21"},
                  {"12.1", "-0.08", "0.12", "1.18", "4.45", "-0.06", "2.19"},
                  {"13.0", "0.05", "0.01", "1.35", "4.70", "0.09", "2.42"},
                  {"13.9", "0.14", "-0.02", "1.40", "4.88", "0.11", "2.35"},
                  {"14.6", "-0.03", "0.08", "1.52", "5.10", "-0.04", "2.61"},
                  {"15.3", "0.07", "-0.10", "1.49", "5.31", "0.06", "2.58"},
                  {"16.8", "-0.12", "0.04", "1.71", "5.62", "0.01", "2.83"},
                  {"17.2", "0.01", "0.09", "1.69", "5.71", "-0.09", "2.88"},
                  {"18.9", "0.09", "-0.05", "1.93", "6.15", "0.05", "3.04"}};
const std::vector<double> slopes = {-0.0038255771344814921, -0.0033785269329424730, 0.0995822645657750000,
                                    0.2466031513374862538,  -0.0086478563576401612, 0.1144961524367899969};
const std::vector<double> attop = {0.00859362403810921827, -0.00037229754488825317, 1.90309930377427627413,
                                   6.14704433858556242853, -0.01134774642726268934, 3.04195749358739453427};
const std::vector<double> atmiddle = {0.025234884573103709, 0.014324294613411510, 1.469916452913155203,
                                      5.074320630267497023, 0.026270428728471990, 2.543899230487358221};
// Wilks' lambda: 4.9857084402377756e-04 (6 coordinates), 8.5436118871104602e-04 (5).

// The first n columns of rows.
Rows firstcolumns(const Rows &rows, std::size_t n) {
    Rows out;
    for (const auto &r : rows)
        out.emplace_back(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

class Landlinreg3dWindow : public AnalysisWindowFixture<Tlandlinreg3dForm> {
  protected:
    Landlinreg3dWindow() : AnalysisWindowFixture("MenuItemLandlinreg3D") {}

    void TearDown() override {
        if (Tsheetservice *s = sheetservice())
            s->setlandmarklinks({});
        AnalysisWindowFixture::TearDown();
    }

    Tlandlinreg3dForm *open(const Rows &rows) {
        table(rows);
        Tlandlinreg3dForm *w = runidle();
        return w && w->isVisible() ? w : nullptr;
    }

    static void expectsphere(const Tlandlinreg3dForm &w, int i, const double *p) {
        const long at = w.view->landscene.find(Tlandpart::sphere, i);
        ASSERT_GE(at, 0) << "landmark " << i;
        const Tvec3 got = w.view->scene().objects[static_cast<std::size_t>(at)].position;
        const Tvec3 want = w.view->landscene.position(p[0], p[1], p[2]);
        EXPECT_NEAR(got.x, want.x, 1e-9) << "landmark " << i;
        EXPECT_NEAR(got.y, want.y, 1e-9) << "landmark " << i;
        EXPECT_NEAR(got.z, want.z, 1e-9) << "landmark " << i;
    }
    static void expectoneset(const Tlandlinreg3dForm &w, int k, int links) {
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
    static std::string report(const Tlandlinreg3dForm &w) { return w.stat_HTMLText->text(); }
};

TEST_F(Landlinreg3dWindow, RoadFromTheMenuWithCopyOnEveryPage) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}});
    Tlandlinreg3dForm *w = open(tentwo);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle().toStdString(), "Landmarks linear regression");
    ASSERT_EQ(w->TabControl1->count(), 4);
    EXPECT_EQ(w->TabControl1->tabText(3).toStdString(), "Deformations");

    // Plot: the first coordinate and its bitmap.
    EXPECT_EQ(w->varCombo->count(), 6);
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image(), w->plot1.bitmap.convertToFormat(QApplication::clipboard()->image().format()));

    // Statistics: df1 = 3k, df2 = n - 3k - 1; lambda to 4 digits.
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->stat_HTMLText->plaintext());
    EXPECT_NE(report(*w).find("<b>df1:</b><ind x=\"100\">6<br><b>df2:</b><ind x=\"100\">3<br>"), std::string::npos)
        << report(*w);
    EXPECT_NEAR(w->result.lambda, 4.9857084402377756e-04, 1e-12);

    // Numbers: the slopes, and Copy.
    w->TabControl1->setCurrentIndex(2);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 7);
    for (int c = 1; c <= 6; ++c)
        EXPECT_NEAR(cellnumber(g, 1, c), slopes[static_cast<std::size_t>(c - 1)],
                    5e-5 * std::fabs(slopes[static_cast<std::size_t>(c - 1)]));
    expectcopyandhelp(*w, g, "landlinreg3d.html");

    // Deformations: the variable's name over the score box at the middle of
    // the range, where the spheres (blue) stand on the reference.
    w->TabControl1->setCurrentIndex(3);
    EXPECT_EQ(w->indvarLabel->text().toStdString(), "c1");
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), (10.2 + 18.9) / 2);
    expectoneset(*w, 2, 1);
    expectsphere(*w, 1, &atmiddle[0]);
    expectsphere(*w, 2, &atmiddle[3]);
    const long bar = w->view->landscene.find(Tlandpart::vectorbar, 2);
    ASSERT_GE(bar, 0);
    const Tobject3d &vector = w->view->scene().objects[static_cast<std::size_t>(bar)];
    EXPECT_LT(vector.size.y, 1e-12) << "a vector of length 0";
    const long one = w->view->landscene.find(Tlandpart::sphere, 1);
    EXPECT_EQ(w->view->scene().materials[static_cast<std::size_t>(w->view->scene().objects[static_cast<std::size_t>(one)].material)].colour,
              vectordiffuse);
    w->scoreSpin->setValue(18.9);
    expectsphere(*w, 1, &attop[0]);
    expectsphere(*w, 2, &attop[3]);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage view = w->view->viewportimage();
    EXPECT_EQ(QApplication::clipboard()->image().isNull(), view.isNull()) << "the viewport's picture, if any";

    // The numbers are those of the one regression engine, whose 2D shape
    // holds the same predictions.
    const Tlandlinregresult again = landlinregcompute(*w->orgarr, {}, 3);
    const TarrayE three = landlinregshape(again, 18.9, 3), two = landlinregshape(again, 18.9, 2);
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(again.slopes[j], w->result.slopes[j]);
        EXPECT_EQ(three[j], two[j]);
    }
}

// The shapes of a selection: the least accepted, refusals, and a column
// past the last whole landmark, which takes part in the regressions only.
struct ShapeCase {
    const char *name;
    Rows rows;
    std::vector<std::string> errors;
    int landmarks;   // -1: the window is not shown
    int coordinates; // rows of the coefficient table less its header
    const char *manova; // a piece of the report
};

class Landlinreg3dShapes : public Landlinreg3dWindow, public testing::WithParamInterface<ShapeCase> {};

TEST_P(Landlinreg3dShapes, ShowTheirLandmarks) {
    const ShapeCase &c = GetParam();
    Tdialogrecorder rec;
    Tlandlinreg3dForm *w = open(c.rows);
    EXPECT_EQ(rec.errors(), c.errors);
    if (c.landmarks < 0) {
        EXPECT_EQ(w, nullptr);
        return;
    }
    ASSERT_NE(w, nullptr);
    expectoneset(*w, c.landmarks, 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), c.coordinates + 1);
    EXPECT_NE(report(*w).find(c.manova), std::string::npos) << report(*w);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, Landlinreg3dShapes,
    testing::Values(
        // One landmark, three specimens: the MANOVA needs n >= m + 2 = 5.
        ShapeCase{"onelandmark",
                  {{"1", "2.0", "5.5", "0.3"}, {"2", "2.9", "5.1", "0.1"}, {"4", "5.2", "4.6", "0.6"}},
                  {"Need two more cases than variables for MANOVA"},
                  1,
                  3,
                  "<b>FAILED</b>"},
        ShapeCase{"threecolumns",
                  {{"1", "2.0", "5.5"}, {"2", "2.9", "5.1"}, {"4", "5.2", "4.6"}},
                  {"At least 3 rows and 4 columns required"},
                  -1,
                  0,
                  ""},
        ShapeCase{"tworows",
                  {{"1", "2.0", "5.5", "0.3"}, {"2", "2.9", "5.1", "0.1"}},
                  {"At least 3 rows and 4 columns required"},
                  -1,
                  0,
                  ""},
        // Six columns: five coordinates in the regressions and the MANOVA
        // (df1 = 5, df2 = 10 - 5 - 1), one whole landmark in the view.
        ShapeCase{"fivecoordinates", firstcolumns(tentwo, 6), {}, 1, 5,
                  "<b>df1:</b><ind x=\"100\">5<br><b>df2:</b><ind x=\"100\">4<br>"},
        ShapeCase{"sevencoordinates", firstcolumns(tentwo, 7), {}, 2, 6,
                  "<b>df1:</b><ind x=\"100\">6<br><b>df2:</b><ind x=\"100\">3<br>"}),
    [](const testing::TestParamInfo<ShapeCase> &i) { return std::string(i.param.name); });

// Five coordinates: the one landmark the view shows is predicted from the
// first three.
TEST_F(Landlinreg3dWindow, AColumnPastTheLastLandmarkEntersTheRegressionsOnly) {
    Tdialogrecorder rec;
    Tlandlinreg3dForm *w = open(firstcolumns(tentwo, 6));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->result.lambda, 8.5436118871104602e-04, 1e-12);
    w->scoreSpin->setValue(18.9);
    expectsphere(*w, 1, &attop[0]);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The menu run again on data of fewer landmarks: while it computes, the
// score and "Vectors" leave the earlier scene alone; afterwards the view
// holds one set of objects, of the new landmarks only.
TEST_F(Landlinreg3dWindow, ChangesWhileComputingLeaveTheSceneAlone) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}});
    Tlandlinreg3dForm *w = open(tentwo);
    ASSERT_NE(w, nullptr);
    const std::vector<Tobject3d> before = w->view->scene().objects;
    struct {
        bool ran = false, processing = false, unchanged = false;
    } seen;
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.processing = w->processing;
        w->scoreSpin->setValue(18.9);
        w->view->vectorCheck->setChecked(false);
        w->view->linkCheck->setChecked(false);
        const std::vector<Tobject3d> &now = w->view->scene().objects;
        seen.unchanged = now.size() == before.size();
        for (std::size_t i = 0; seen.unchanged && i < now.size(); ++i)
            seen.unchanged = now[i].position.x == before[i].position.x &&
                             now[i].position.y == before[i].position.y &&
                             now[i].position.z == before[i].position.z && now[i].visible == before[i].visible;
    });
    ASSERT_EQ(open(firstcolumns(tentwo, 4)), w);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.processing);
    EXPECT_TRUE(seen.unchanged);
    expectoneset(*w, 1, 0);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const long bar = w->view->landscene.find(Tlandpart::vectorbar, 1);
    ASSERT_GE(bar, 0);
    EXPECT_FALSE(w->view->scene().objects[static_cast<std::size_t>(bar)].visible) << "Vectors off since";
}

// The Deformations tab for a person to look at (under Xvfb).
TEST_F(Landlinreg3dWindow, DeformationsPicture) {
    Tdialogrecorder rec;
    sheetservice()->setlandmarklinks({{1, 2}});
    Tlandlinreg3dForm *w = open(tentwo);
    ASSERT_NE(w, nullptr);
    w->resize(760, 560);
    w->TabControl1->setCurrentIndex(3);
    w->scoreSpin->setValue(18.9); // the largest value of the variable
    QApplication::processEvents();
    keepscreenshot(*w, "landlinreg3d_deformations.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace

// 3D fits left on the curved shape space (6 landmarks, 19 specimens): the
// window tests the 3k - 7 = 11 shape dimensions, as R's manova on the first
// 11 principal components (the "curved3d" fixture), not 12.
TEST_F(Landlinreg3dWindow, SuperimposedFitsAreTestedOnTheirShapeDimensions) {
    const Tlinregreference &ref = fixture(linreg3dreferences, "curved3d");
    const Tfixturecells cells(ref);
    Tdialogrecorder rec;
    Tlandlinreg3dForm *w = open(cells.rows);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    expectmanova(w->stat_HTMLText->text(), ref);
}

// The same road in 3D: the macaque skulls' raw coordinates fitted by the
// program's own Procrustes window (3D, rotated to the major axis, a size
// column added), then the regression on Size..Z7: tested on the 3k - 7 = 14
// shape dimensions as R's manova on them (the fit done again in R,
// gen_landlinregfit_reference.R: lambda 0.01770, F 11.89 on 14 and 3 df).
TEST_F(Landlinreg3dWindow, AfterTheProgramsOwnProcrustesFitTheShapeDimensionsAreTested) {
    const Tfitroad &road = fitroad("macaques");
    const Troadcells cells(road);
    table(cells.rows);
    Tdialogrecorder rec;
    ASSERT_TRUE(procrustesfit(*form, true));
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_EQ(form->sheet.cell(firstdatacol, colnamerow), "Size");
    // Sizes that differ slightly (0.995 to 1.002), as a full fit leaves them: not
    // the equal sizes of a partial fit.
    const auto [smallest, largest] = fittedsizes(form->sheet, road.n, 7, 3);
    EXPECT_NEAR(smallest, 0.995, 5e-4);
    EXPECT_NEAR(largest, 1.002, 5e-4);
    selectcells(firstdatacol, firstdatarow, firstdatacol + road.N, firstdatarow + road.n - 1);
    Tlandlinreg3dForm *w = runidle();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    expectmanova(report(*w), road.wilks);
}
