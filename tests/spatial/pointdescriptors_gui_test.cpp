// Geometry > Point pattern analysis (2D) > "Nearest neighbours", "Quadrat
// counts", "Point alignments" and Points with z values (2D+z) > "Spatial
// autocorrelation" as the user reaches them: the results of small patterns
// (values from R in gen_pointdescriptors_reference.R), the refusals that keep the
// earlier results, the controls that recompute or redraw, Copy and Help.
// With ZORV_SCREENSHOTS set to a folder, the histogram with its expected
// curve, the Moran correlogram with its critical values and an alignment map
// are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "spatial/neighbourUnit.h"
#include "spatial/pointalignUnit.h"
#include "spatial/quadratcountUnit.h"
#include "spatial/spatautocorrUnit.h"
#include "support/analysiswindowfixture.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

int count(const grcontext &g, otype kind) {
    int n = 0;
    for (const auto &o : g.grobjects)
        n += o.otyp == kind;
    return n;
}

// Copy on the first page, the graph: its bitmap.
void expectbitmapcopy(Tanalysisframe &w) {
    w.TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w.copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// The ten points of the computation tests.
const std::vector<std::vector<const char *>> tenpoints = {
    {"0.3", "0.5"}, {"1.7", "0.2"}, {"2.2", "1.9"}, {"3.9", "0.7"}, {"4.1", "3.6"},
    {"0.8", "2.8"}, {"2.9", "4.4"}, {"3.3", "2.5"}, {"1.1", "4.0"}, {"4.8", "1.8"}};

class NeighbourWindowTest : public AnalysisWindowFixture<TneighbourForm> {
  protected:
    NeighbourWindowTest() : AnalysisWindowFixture("MenuItemNeighbour") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(NeighbourWindowTest, TheRoadToTheHistogram) {
    Tdialogrecorder rec;
    table(tenpoints);
    TneighbourForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Nearest neighbours analysis");
    EXPECT_EQ(w->TabControl1->tabText(0), "Plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Statistics");
    EXPECT_EQ(w->TabControl1->tabText(2), "Distances/directions");
    // Defaults: convex hull (area 13.49, spatstat) and wrap-around (mean
    // 1.0450064666162719 from pairdist(periodic = TRUE)).
    const std::string &t = w->neighbour_HTMLText->text();
    for (const char *piece : {"<b>Number of points:</b><ind x=\"130\">10<br>", "<b>Area:</b><ind x=\"130\">13.49<br>",
                              "<b>Nearest neighbours analysis with wrap-around edge correction</b><br>",
                              "<b>Mean distance:</b><ind x=\"130\">1.045<br>",
                              "There is statistically significant overdispersion<br>"})
        EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "0.72111");
    // The histogram and the expected curve.
    EXPECT_GT(count(*w->plot1.grc, otype::Rec), 0);
    EXPECT_EQ(count(*w->plot1.grc, otype::Polyline), 1);
    keep(*w, "neighbour-histogram.png");
    // Rectangle and no correction: R 1.9622621199500920 (clarkevans).
    w->areaCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    w->edgeCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->shown.R, 1.9622621199500920, 1e-12);
    EXPECT_NE(w->neighbour_HTMLText->text().find("<b><i>R</i> :</b><ind x=\"130\">1.9623<br>"), std::string::npos);
    // Bins only redraw; the bins start at 0, so with 3 of them every
    // distance (1.2369 to 1.4422) is in the last.
    w->binsSpin->setValue(3);
    EXPECT_EQ(count(*w->plot1.grc, otype::Rec), 1);
    EXPECT_NEAR(w->shown.R, 1.9622621199500920, 1e-12);
    expectbitmapcopy(*w);
    w->TabControl1->setCurrentIndex(2);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "neighbour.html");
}

TEST_F(NeighbourWindowTest, RefusalsAndZeroArea) {
    table(tenpoints);
    TneighbourForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = w->neighbour_HTMLText->text();
    Tdialogrecorder rec;
    table({{"1"}, {"2"}, {"3"}});
    runidle();
    table({{"1", "1"}, {"2", "?"}});
    runidle();
    // Points on one horizontal line: no area; the window keeps its report.
    table({{"0", "2"}, {"1", "2"}, {"5", "2"}});
    runidle();
    ASSERT_EQ(rec.shown().size(), 3u);
    EXPECT_EQ(rec.shown()[0].text, "Two columns must be selected");
    EXPECT_EQ(rec.shown()[1].text, "More than one value pair must be given");
    EXPECT_EQ(rec.shown()[2].text, "Zero area");
    EXPECT_EQ(w->neighbour_HTMLText->text(), before);
}

class QuadratWindowTest : public AnalysisWindowFixture<TquadratcountForm> {
  protected:
    QuadratWindowTest() : AnalysisWindowFixture("MenuItemQuadratcounts") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(QuadratWindowTest, TheRoadToTheReport) {
    Tdialogrecorder rec;
    table({{"0"}, {"3"}, {"1"}, {"7"}, {"2"}, {"0"}, {"5"}, {"1"}, {"4"}, {"2"}});
    TquadratcountForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Quadrat counts");
    // vegan::dispindmorisita: imor 1.4; F 2.06667, p 0.0576551 (pf, 99999 df).
    const std::string &t = w->quadcount_HTMLText->text();
    for (const char *piece : {"<b>Morisita index:</b><ind x=\"150\">1.4<br>", "<b><i>F</i>:</b><ind x=\"150\">2.06667<br>",
                              "<b><i>p</i> (random):</b><ind x=\"150\">0.0576551<br>", "<b><i>p</i> (permut):</b>",
                              "<b>Standardized Morisita:</b>"})
        EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->quadcount_HTMLText->plaintext());
    expecthelp(*w, "quadracount.html");
    // Refusals keep the report.
    const std::string before = t;
    table({{"1"}, {"0"}, {"0"}});
    run();
    table({{"1", "2"}, {"2", "3"}, {"3", "4"}});
    run();
    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].text, "Total count must be greater than 1");
    EXPECT_EQ(rec.shown()[1].text, "One column must be selected");
    EXPECT_EQ(w->quadcount_HTMLText->text(), before);
}

class SpatautocorrWindowTest : public AnalysisWindowFixture<TspatautocorrForm> {
  protected:
    SpatautocorrWindowTest() : AnalysisWindowFixture("MenuItemSpatautocorr") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

const std::vector<std::vector<const char *>> twelvepoints = {
    {"0.0", "0.0", "1.0"}, {"1.0", "0.1", "2.0"}, {"2.0", "0.0", "2.5"}, {"3.0", "0.2", "4.0"},
    {"0.5", "1.0", "1.5"}, {"1.5", "1.1", "2.2"}, {"2.5", "0.9", "3.1"}, {"3.5", "1.0", "4.4"},
    {"0.2", "2.0", "0.7"}, {"1.2", "2.1", "1.9"}, {"2.2", "1.9", "3.3"}, {"3.2", "2.2", "5.0"}};

TEST_F(SpatautocorrWindowTest, TheRoadToTheCorrelogram) {
    Tdialogrecorder rec;
    table(twelvepoints);
    TspatautocorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Spatial autocorrelation");
    // Five classes: spdep moran.test 0.40627456460600553 for class 2; class 1
    // has no pairs and shows 0.
    w->TMSFMXEdit1->setText("5");
    ASSERT_TRUE(waitidle(*w));
    Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.rowcount(), 6);
    EXPECT_EQ(g.cells(2, 0), "Moran I");
    EXPECT_EQ(g.cells(1, 1), "0");
    EXPECT_EQ(g.cells(2, 1), "0");
    EXPECT_EQ(g.cells(2, 2), "0.40627");
    // Text that is no whole number keeps the classes.
    w->TMSFMXEdit1->setText("x");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.rowcount(), 6);
    // A count typed while the classes are computed is taken after them.
    w->TMSFMXEdit1->setText("7");
    EXPECT_TRUE(w->processing);
    EXPECT_TRUE(w->TMSFMXEdit1->isEnabled());
    w->TMSFMXEdit1->setText("5");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.rowcount(), 6);
    w->critCheck->setChecked(true);
    EXPECT_EQ(count(*w->plot1.grc, otype::Polyline), 1);
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Moran I");
    keep(*w, "spatautocorr-correlogram.png");
    w->countsRadio->setChecked(true);
    EXPECT_EQ(w->plot1.grc->ylabeltext, "Number of point pairs");
    EXPECT_EQ(w->plot1.grc->yscalestart, 0);
    expectbitmapcopy(*w);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "spatautocorr.html");
}

TEST_F(SpatautocorrWindowTest, Refusals) {
    Tdialogrecorder rec;
    table({{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}});
    runidle();
    table({{"1", "2", "1"}, {"2", "3", "2"}, {"3", "4", "3"}});
    runidle();
    table({{"1", "2", "1"}, {"2", "3", "1"}, {"3", "4", "1"}, {"0", "0", "1"}});
    runidle();
    ASSERT_EQ(rec.shown().size(), 3u);
    EXPECT_EQ(rec.shown()[0].text, "Three columns must be selected");
    EXPECT_EQ(rec.shown()[1].text, "At least 4 rows must be selected");
    EXPECT_EQ(rec.shown()[2].text, "Zero variance in column");
}

class PointalignWindowTest : public AnalysisWindowFixture<TpointalignForm> {
  protected:
    PointalignWindowTest() : AnalysisWindowFixture("MenuItemPointalign") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(PointalignWindowTest, TheRoadToTheMap) {
    Tdialogrecorder rec;
    // A row of points along x at 1 apart in the middle of a 20 x 20 extent.
    table({{"0", "0"}, {"20", "20"}, {"8", "10"}, {"9", "10"}, {"10", "10"}, {"11", "10"}, {"12", "10"}});
    TpointalignForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Point alignments");
    // The proposed radius is a tenth of the x extent, 2; the points 9, 10
    // and 11 have two neighbours strictly within it, due east and west.
    EXPECT_EQ(w->radiusEdit->text(), "2");
    EXPECT_EQ(w->alphaEdit->text(), "0.1");
    Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 4);
    EXPECT_EQ(g.cells(0, 0), "x");
    EXPECT_EQ(g.cells(2, 0), "Angle");
    EXPECT_EQ(g.cells(0, 1), "9");
    EXPECT_EQ(g.cells(2, 1), "0");
    EXPECT_EQ(count(*w->plot1.grc, otype::Line), 3);
    keep(*w, "pointalign-map.png");
    // A radius that is no number keeps the alignments and still draws them.
    w->radiusEdit->setText("two");
    clickidle(*w, *w->computeButton);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Invalid value for radius");
    EXPECT_EQ(g.rowcount(), 4);
    EXPECT_EQ(count(*w->plot1.grc, otype::Line), 3);
    // A radius past half the extent tests no point.
    w->radiusEdit->setText("11");
    clickidle(*w, *w->computeButton);
    EXPECT_EQ(g.rowcount(), 1);
    expectbitmapcopy(*w);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "pointalign.html");
}

} // namespace
