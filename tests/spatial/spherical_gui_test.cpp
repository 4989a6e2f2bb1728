// Geometry > Directional analysis > "Spherical, one sample" as the user
// reaches it: the net with the rows' symbols, labels and colours, the mean
// and the Bingham test (values from numpy and scipy, see
// gen_spherical_reference.py), every option's redraw, the refusals that keep
// the earlier net, the data without a mean direction, Copy and Help.
// With ZORV_SCREENSHOTS set to a folder, an equal-area net with poles, mean,
// density map and contours, and great circles with a vertical plane, are
// saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "spatial/sphericalUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

#include "spherical_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::vector<std::string> texts(const std::vector<double> &v) {
    std::vector<std::string> s;
    for (double x : v)
        s.push_back(floattostr(x));
    return s;
}

class SphericalWindowTest : public AnalysisWindowFixture<TsphericalForm> {
  protected:
    SphericalWindowTest() : AnalysisWindowFixture("MenuItemSpherical") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Two columns of the given values, rows named r1, r2, ..; selected.
    TsphericalForm *open(const std::vector<double> &a, const std::vector<double> &b) {
        const std::vector<std::string> ta = texts(a), tb = texts(b);
        std::vector<const char *> ca, cb;
        for (std::size_t i = 0; i < ta.size(); ++i) {
            ca.push_back(ta[i].c_str());
            cb.push_back(tb[i].c_str());
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), "r" + std::to_string(i + 1));
        }
        column(firstdatacol, "azimuth", ca);
        column(firstdatacol + 1, "dip", cb);
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(a.size()) - 1);
        return runidle();
    }
    static int count(const grcontext &g, otype kind, int layer) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind && o.tag == layer;
        return n;
    }
    static int coloured(const grcontext &g, otype kind, TAlphaColor colour, int layer) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind && o.Color == colour && o.tag == layer;
        return n;
    }
};

TEST_F(SphericalWindowTest, TheRoadToTheStatistics) {
    Tdialogrecorder rec;
    TsphericalForm *w = open(spread_trend, spread_plunge);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Spherical data / stereoplot");
    // numpy: mean trend 320.242, plunge 86.266; S 1.21725, S* 1.15903,
    // p = chi2.sf(S*, 5) 0.948747.
    EXPECT_EQ(w->meanLabel->text(), "320.24; 86.27");
    EXPECT_EQ(w->sLabel->text(), "1.217");
    EXPECT_EQ(w->ssLabel->text(), "1.159");
    EXPECT_EQ(w->pLabel->text(), "0.9487");
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(g.title, "Stereoplot");
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    EXPECT_TRUE(g.polargrid);
    EXPECT_DOUBLE_EQ(g.xscalestart, -112.5);
    EXPECT_DOUBLE_EQ(g.yscaleend, 112.5);
    // The primitive and its four ticks; a symbol and a hidden label per row.
    EXPECT_EQ(count(g, otype::Ellipse, 1), 1);
    EXPECT_EQ(count(g, otype::Line, 1), 4);
    EXPECT_EQ(count(g, otype::Txt, 2), 12);
    int visible = 0;
    for (const auto &o : g.grobjects)
        visible += o.otyp == otype::Txt && o.visible;
    EXPECT_EQ(visible, 0);
    // Copy puts the net's bitmap on the clipboard; Help opens its page.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    expecthelp(*w, "spherical.html");
}

TEST_F(SphericalWindowTest, ClusteredDataHideSStar) {
    // numpy: S 56.8759 > 30: S* "N/A", p = chi2.sf(S, 5) 5.36364e-11.
    TsphericalForm *w = open(clustered_trend, clustered_plunge);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sLabel->text(), "56.88");
    EXPECT_EQ(w->ssLabel->text(), "N/A");
    EXPECT_EQ(w->pLabel->text(), "5.364E-11");
    // numpy: trend 37.6243, plunge 45.2043.
    EXPECT_EQ(w->meanLabel->text(), "37.62; 45.20");
}

TEST_F(SphericalWindowTest, EveryOptionRedraws) {
    TsphericalForm *w = open(clustered_trend, clustered_plunge);
    ASSERT_NE(w, nullptr);
    // Row colours and symbols follow the rows.
    draftof(*form)->setcell(colorcol, firstdatarow, "Red");
    draftof(*form)->setcell(symbolcol, firstdatarow, "Square");
    runidle();
    auto g = [w]() -> const grcontext & { return *w->plot1.grc; };
    EXPECT_EQ(coloured(g(), otype::Square, 0xFFFF0000u, 2), 1);
    // Labels shown.
    w->labelsCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    int visible = 0;
    for (const auto &o : g().grobjects)
        visible += o.otyp == otype::Txt && o.visible && o.Color == 0xFF0000FFu;
    EXPECT_EQ(visible, 12);
    // Mean: a black cross of two lines of length 10 at the projected mean.
    w->meanCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(coloured(g(), otype::Line, 0xFF000000u, 2), 2);
    // Density map: one matrix in layer 0 clipped to the circle over the
    // square round the net, the colour scale from the grid's extremes and
    // shown beside the net (before, the map's colours had no scale).
    EXPECT_FALSE(g().colorscale);
    w->densityCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(g().colorscale);
    ASSERT_EQ(count(g(), otype::Matrix, 0), 1);
    EXPECT_NEAR(g().colorscalemax, kamb70_p1_s1[1], 1e-9);
    EXPECT_NEAR(g().colorscalemin, kamb70_p1_s1[0], 1e-9);
    for (const auto &o : g().grobjects)
        if (o.otyp == otype::Matrix) {
            EXPECT_EQ(o.more().matrix.length(), TsphericalForm::nGrid + 1);
            EXPECT_DOUBLE_EQ(o.x1, -90);
            EXPECT_DOUBLE_EQ(o.y2, 90);
        }
    // Contours: lines in layer 1 beyond the net's frame, all within the net.
    w->contoursCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const int frame = 4;
    const int lines = count(g(), otype::Line, 1) - frame;
    EXPECT_GT(lines, 20);
    for (const auto &o : g().grobjects)
        if (o.otyp == otype::Line && o.tag == 1 && std::hypot(o.x2, o.y2) != 93) { // not a tick
            EXPECT_LE(std::hypot(o.x1, o.y1), 90 + 1e-9);
            EXPECT_LE(std::hypot(o.x2, o.y2), 90 + 1e-9);
        }
    // The smoothings and the projection change the grid.
    const double inversearea = w->grid.zmax;
    w->smoothingCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->grid.zmax, kamb70_p1_s2[1], 1e-9);
    w->smoothingCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->grid.zmax, kamb70_p1_s3[1], 1e-9);
    w->projectionCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->grid.zmax, kamb70_p2_s3[1], 1e-9);
    EXPECT_NE(w->grid.zmax, inversearea);
    // Grayscale: the mean red, the contours blue.
    w->plot1.grc->colorscheme = 1;
    w->labelsCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(coloured(g(), otype::Line, 0xFFFF0000u, 2), 2);
    EXPECT_GT(coloured(g(), otype::Line, 0xFF0000FFu, 1), 20);
    // Planes: a great circle per datum in place of the symbols.
    w->planesCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(g(), otype::Polyline, 1), 12);
    EXPECT_EQ(count(g(), otype::Txt, 2), 0);
    // Formats: the mean label gives the mean plane. numpy, the columns as
    // dip azimuth a and dip d: the mean of the upward normals
    // (sin d sin a, sin d cos a, cos d) has azimuth 37.707 and lies 43.492
    // from the vertical; as right-hand strikes the same columns give dip
    // directions 90 more, so the mean strike is again 37.707.
    w->formatCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->meanLabel->text(), "37.71; 43.49");
    w->formatCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->meanLabel->text(), "37.71; 43.49");
    // A new selection starts a new graph with the default settings.
    runidle();
    EXPECT_EQ(w->plot1.grc->colorscheme, 0);
}

// Planes striking north-west and dipping north-east, as right-hand strikes
// and dips: the mean plane strikes 300.17 and dips 55.28 (numpy, the mean of
// the upward normals; gen_spherical_reference.py), shown so rather than as a
// strike of "-59.8" rounded to three digits.
TEST_F(SphericalWindowTest, MeanStrikeInOneTurnWithItsDigits) {
    TsphericalForm *w = open(planes_strike, planes_dip);
    ASSERT_NE(w, nullptr);
    w->formatCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->meanLabel->text().toStdString(),
              floattostrfixed(planes_expected[0], 2) + "; " + floattostrfixed(planes_expected[1], 2));
    EXPECT_EQ(w->meanLabel->text(), "300.17; 55.28");
    // Read as dip directions, the same numbers are the strikes' dip
    // directions turned back by 90: their mean 30.17 - 90, in one turn.
    w->formatCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->meanLabel->text().toStdString(),
              floattostrfixed(planes_expected[2] - 90 + 360, 2) + "; " + floattostrfixed(planes_expected[1], 2));
}

TEST_F(SphericalWindowTest, RefusalsKeepTheEarlierNet) {
    TsphericalForm *w = open(spread_trend, spread_plunge);
    ASSERT_NE(w, nullptr);
    const QString before = w->sLabel->text();
    struct Tcase {
        int c0, r0, c1, r1;
        const char *message;
    };
    // A third column; two columns of unequal length; a single pair.
    column(firstdatacol + 2, "more", {"1", "2"});
    column(firstdatacol + 3, "short", {"1"});
    column(firstdatacol + 4, "single", {"5", "?"});
    for (const Tcase &c : std::vector<Tcase>{
             {firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 11, "Two columns must be selected"},
             {firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 1,
              "Equal number of values in the two columns required"},
             {firstdatacol + 3, firstdatarow, firstdatacol + 4, firstdatarow, "More than one value pair must be given"},
         }) {
        Tdialogrecorder rec;
        selectcells(c.c0, c.r0, c.c1, c.r1);
        runidle();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(w->nData, 12);
        EXPECT_EQ(w->sLabel->text(), before);
    }
    // The options still redraw from the kept pairs.
    w->densityCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grid.ngrid, 70);
    EXPECT_EQ(w->sLabel->text(), before);
    // A text column is refused with the frame's message.
    column(firstdatacol + 5, "words", {"a", "b", "c"}, "String");
    Tdialogrecorder rec;
    selectcells(firstdatacol + 4, firstdatarow, firstdatacol + 5, firstdatarow + 2);
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(w->nData, 12);
}

TEST_F(SphericalWindowTest, ANewWindowWithARefusedSelectionStaysHidden) {
    Tdialogrecorder rec;
    TsphericalForm *w = open({10}, {20});
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "More than one value pair must be given");
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

TEST_F(SphericalWindowTest, NoMeanDirectionShowsNA) {
    // Two horizontal lines of opposite trend: a zero resultant. No cross, the
    // label "N/A"; scipy: S 10, S* 11.3927, p = chi2.sf(S*, 5) 0.0441270.
    TsphericalForm *w = open({0, 180}, {0, 0});
    ASSERT_NE(w, nullptr);
    w->meanCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->meanLabel->text(), "N/A");
    EXPECT_EQ(coloured(*w->plot1.grc, otype::Line, 0xFF000000u, 2), 0);
    EXPECT_EQ(w->sLabel->text(), "10");
    EXPECT_EQ(w->ssLabel->text(), "11.39");
    EXPECT_EQ(w->pLabel->text(), "0.04413");
    // Two data: a wide cone, A = 9/11.
    w->contoursCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->grid.A, 9.0 / 11, 1e-15);
}

TEST_F(SphericalWindowTest, HugeAndConstantValuesShowNumbers) {
    // Huge angles are still angles; identical rows have S = 5 n exactly
    // (one eigenvalue 1), here 20 and 30 > 30 in turn.
    for (const auto &[a, b] : std::vector<std::pair<std::vector<double>, std::vector<double>>>{
             {{1e300, -1e300, 2e300, 1e-300}, {-1e300, 1e300, 0, 5}}, {{5, 5, 5, 5}, {5, 5, 5, 5}},
             {{5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5}}}) {
        TsphericalForm *w = open(a, b);
        ASSERT_NE(w, nullptr);
        for (int format = 0; format < 3; ++format) {
            w->formatCombo->setCurrentIndex(format);
            ASSERT_TRUE(waitidle(*w));
            w->densityCheck->setChecked(true);
            w->contoursCheck->setChecked(true);
            ASSERT_TRUE(waitidle(*w));
            w->planesCheck->setChecked(format == 1);
            for (const QLabel *l : {w->meanLabel, w->sLabel, w->ssLabel, w->pLabel}) {
                const std::string t = l->text().toStdString();
                EXPECT_EQ(t.find("nan"), std::string::npos) << t;
                EXPECT_EQ(t.find("NAN"), std::string::npos) << t;
                EXPECT_EQ(t.find("INF"), std::string::npos) << t;
                EXPECT_NE(t, "NA");
            }
            EXPECT_TRUE(std::isfinite(w->grid.zmax));
        }
    }
    TsphericalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sLabel->text(), "35");
    EXPECT_EQ(w->ssLabel->text(), "N/A");
}

TEST_F(SphericalWindowTest, LowDensityDrawsTheMapButNoContour) {
    // Three perpendicular lines, exponential smoothing: zMax 1.74638
    // (gen_spherical_reference.py's kamb()), below the lowest level 2.
    TsphericalForm *w = open({0, 90, 0}, {0, 0, 90});
    ASSERT_NE(w, nullptr);
    w->smoothingCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    w->contoursCheck->setChecked(true);
    w->densityCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->grid.zmax, 1.7463771626271174, 1e-12);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line, 1), 4); // the ticks only
    EXPECT_EQ(count(*w->plot1.grc, otype::Matrix, 0), 1);
}

TEST_F(SphericalWindowTest, TheRoadToADensityNet) {
    TsphericalForm *w = open(clustered_trend, clustered_plunge);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 12; ++i)
        draftof(*form)->setcell(symbolcol, firstdatarow + i, i < 9 ? "Fill square" : "Triangle");
    runidle();
    w->meanCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->densityCheck->setChecked(true);
    w->contoursCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->labelsCheck->setChecked(true);
    w->resize(720, 620);
    QApplication::processEvents();
    EXPECT_EQ(w->plot1.paintbox->height(), w->plot1.paintbox->width() + 20);
    keep(*w, "spherical_density.png");
}

TEST_F(SphericalWindowTest, TheRoadToGreatCircles) {
    // Dip azimuths and dips, the last plane vertical (a diameter along its
    // strike, 30/210).
    TsphericalForm *w = open({120, 200, 300, 45, 120}, {30, 60, 15, 80, 90});
    ASSERT_NE(w, nullptr);
    draftof(*form)->setcell(colorcol, firstdatarow + 4, "Red");
    runidle();
    w->formatCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    w->projectionCombo->setCurrentIndex(1);
    w->planesCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->meanCheck->setChecked(true);
    const grcontext &g = *w->plot1.grc;
    EXPECT_EQ(count(g, otype::Polyline, 1), 5);
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Polyline && o.Color == 0xFFFF0000u) {
            ASSERT_EQ(o.pointlistx.size(), 61u);
            for (std::size_t k = 0; k < 61; ++k)
                EXPECT_NEAR(o.pointlistx[k] * std::cos(M_PI / 6) - o.pointlisty[k] * std::sin(M_PI / 6), 0, 1e-9);
        }
    w->resize(720, 620);
    QApplication::processEvents();
    keep(*w, "spherical_planes.png");
}

} // namespace
