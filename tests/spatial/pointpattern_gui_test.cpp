// Geometry > Point pattern analysis (2D) as the user reaches it: Ripley's K,
// correlation length, minimal spanning tree and kernel density on a pattern
// of 12 points (reference values from R, see gen_pointpattern_reference.R),
// the refusals, the options read at "Compute", and the busy state while the
// simulations run. With ZORV_SCREENSHOTS set to a folder, L(d) - d with its
// envelope and a density map with contours, hulls and points are saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/graphrender.h"
#include "numlib/matrixutil.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "spatial/corrlengthUnit.h"
#include "spatial/kerneldens2dUnit.h"
#include "spatial/mstUnit.h"
#include "spatial/ripleyUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

const std::vector<const char *> X{"0.31", "2.47", "1.13", "3.92", "4.05", "0.88",
                                  "2.71", "3.35", "1.64", "4.48", "0.12", "2.02"};
const std::vector<const char *> Y{"1.27", "0.44", "3.81", "2.66", "0.93", "2.14",
                                  "3.07", "1.58", "0.21", "3.49", "3.96", "2.31"};

template <class W> class PointWindowTest : public AnalysisWindowFixture<W> {
  protected:
    using Base = AnalysisWindowFixture<W>;
    explicit PointWindowTest(const char *item) : Base(item) {}
    void SetUp() override {
        Base::SetUp();
        setdecimalseparator('.');
    }
    // Opens the window on columns x and y; does not wait for the task.
    W *open(const std::vector<const char *> &x, const std::vector<const char *> &y, int columns = 2) {
        this->column(firstdatacol, "x", x);
        this->column(firstdatacol + 1, "y", y);
        this->selectcells(firstdatacol, firstdatarow, firstdatacol + columns - 1,
                          firstdatarow + static_cast<int>(x.size()) - 1);
        return this->run();
    }
};

class RipleyWindowTest : public PointWindowTest<TripleyForm> {
  protected:
    RipleyWindowTest() : PointWindowTest("MenuItemRipley") {}
};
class CorrlengthWindowTest : public PointWindowTest<TcorrlengthForm> {
  protected:
    CorrlengthWindowTest() : PointWindowTest("MenuItemCorrlength") {}
};
class MstWindowTest : public PointWindowTest<TmstForm> {
  protected:
    MstWindowTest() : PointWindowTest("MenuItemMST") {}
};
class KernelWindowTest : public PointWindowTest<Tkerneldens2dForm> {
  protected:
    KernelWindowTest() : PointWindowTest("MenuItemKerneldens") {}
};

} // namespace

// Kest(..., correction = "isotropic")$iso x (n - 1)/n at d_50 and d_100 of
// 100 (the script's d_5 and d_10 of 10): 0.42111400920693171 and
// 8.17131034281356783, with the area shown to 6 digits (a relative change
// below 5e-7, invisible at 5 digits). A typed area rescales K.
TEST_F(RipleyWindowTest, TheRoadToLMinusDWithItsEnvelope) {
    Tdialogrecorder rec;
    TripleyForm *w = open(X, Y);
    ASSERT_NE(w, nullptr);
    // Compute is disabled while the simulations run; Close stays at hand.
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Ripley's K");
    EXPECT_EQ(w->TabControl1->tabText(0), "Plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Numbers");
    EXPECT_EQ(w->curveCombo->currentText(), "L(d) - d");
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 101);
    EXPECT_EQ(g.cells(1, 0), "K(d)");
    EXPECT_EQ(g.cells(7, 0), "L(d) 97.5%");
    EXPECT_EQ(g.cells(1, 50), "0.42111");
    EXPECT_EQ(g.cells(1, 100), "8.1713");
    // The envelope brackets a mean K between its limits everywhere.
    for (int k = 1; k <= 100; ++k)
        EXPECT_LE(w->shown.Klo[static_cast<std::size_t>(k - 1)], w->shown.Khi[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(w->plot1.grc->ylabeltext, "L(d)-d");
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Polyline), 3);
    keep(*w, "ripley_lminusd.png");

    // Text, zero or a negative area keeps the area; a typed one rescales.
    const double A = w->A;
    for (const char *typed : {"x", "0", "-5"}) {
        w->areaEdit->setText(typed);
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->A, A) << typed;
        EXPECT_EQ(g.cells(1, 100), "8.1713") << typed;
    }
    w->areaEdit->setText(QString::fromStdString(floattostrg(2 * A, 15)));
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.cells(1, 100), "16.343");
    w->confCheck->setChecked(false);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Polyline), 1);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "ripley.html");
}

TEST_F(RipleyWindowTest, RefusalsKeepTheWindowHidden) {
    struct Tcase {
        std::vector<const char *> x, y;
        int columns;
        const char *message;
    };
    const std::vector<Tcase> cases{
        {X, Y, 1, "Two columns must be selected"},
        {{"1", "2", "3"}, {"4", "5"}, 2, "Equal number of values in the two columns required"},
        {{"1"}, {"4"}, 2, "More than one value pair must be given"},
        {{"1", "1", "1"}, {"4", "5", "6"}, 2, "Zero area"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        draftof(*this->form)->setcell(firstdatacol + 1, firstdatarow + 2, ""); // no leftovers of a longer case
        TripleyForm *w = open(c.x, c.y, c.columns);
        if (w) {
            EXPECT_FALSE(w->isVisible()) << c.message;
        }
        ASSERT_EQ(rec.shown().size(), 1u) << c.message;
        EXPECT_EQ(rec.shown()[0].text, c.message);
    }
}

// table(cut(dist(xy), seq(0, D, length = 11), right = FALSE)) and
// mean(dist(xy)) = 2.5802321741275325; "Bins:" 0 and text are ignored.
TEST_F(CorrlengthWindowTest, TheRoadToTheClassCounts) {
    Tdialogrecorder rec;
    TcorrlengthForm *w = open(X, Y);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->windowTitle(), "Correlation length analysis");
    EXPECT_EQ(w->BINS, 100);
    EXPECT_EQ(w->distLabel->text(), "2.58");
    EXPECT_NE(w->pLabel->text(), "-");
    for (const char *bins : {"10", "0", "x"}) {
        w->binsEdit->setText(bins);
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->BINS, 10) << bins;
        const Tresultgrid &g = *w->TMSFMXGrid1;
        ASSERT_EQ(g.rowcount(), 11);
        EXPECT_EQ(g.cells(1, 0), "f(d)");
        const char *counts[] = {"0", "0", "1", "5", "3", "6", "8", "5", "7", "7"};
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(g.cells(1, k), counts[k - 1]) << bins << " " << k;
    }
    w->meanCheck->setChecked(true);
    w->residCheck->setChecked(true);
    // Observed and envelope polylines, and the zero line in place of the mean.
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Polyline), 3);
    EXPECT_EQ(objectcount(*w->plot1.grc, otype::Line), 1);
    EXPECT_TRUE(rec.shown().empty());
}

// vegan::spantree(dist(xy))$dist has mean 1.1532332918253221.
TEST_F(MstWindowTest, TheRoadToTheTreeLengths) {
    Tdialogrecorder rec;
    TmstForm *w = open(X, Y);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->windowTitle(), "Minimal Spanning Tree analysis");
    EXPECT_EQ(w->binsEdit->text(), "10");
    EXPECT_EQ(w->distLabel->text(), "1.153");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 0), "m(d)");
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 11);
    EXPECT_TRUE(rec.shown().empty());
    // A legend names the observed curve and its envelope, and the expected
    // mean when it is shown.
    std::vector<std::string> texts = drawntexts(*w->plot1.grc);
    auto has = [&](const char *t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Observed"));
    EXPECT_TRUE(has("95% envelope"));
    EXPECT_FALSE(has("Expected mean"));
    w->meanCheck->setChecked(true);
    texts = drawntexts(*w->plot1.grc);
    EXPECT_TRUE(has("Expected mean"));
    keep(*w, "mst_legend.png");
    w->confCheck->setChecked(false);
    texts = drawntexts(*w->plot1.grc);
    EXPECT_FALSE(has("95% envelope"));
    EXPECT_TRUE(has("Observed"));
}

// Two points make one length, nothing for the test to compare: refused with
// a message (it reported p 0.001 and an empty plot), as for correlation length.
TEST_F(MstWindowTest, TwoPointsAreRefused) {
    Tdialogrecorder rec;
    TmstForm *w = open({"0", "50"}, {"0", "50"});
    if (w) {
        EXPECT_FALSE(w->isVisible());
    }
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "At least 3 points required");
}

// The kernel, radius and grid are read at "Compute": changing the kernel
// while the task runs leaves the map the Gaussian's. A radius of 0 or text
// is refused; a cropped map is coloured by the nodes it shows.
// The colour bar's lines and labels in the SVG right of the plot area.
static void expectbarbesidemap(grcontext &g) {
    const double W = g.bitmap->width();
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    int bars = 0;
    for (std::size_t p = g.svgfile.find("stroke-width=\"2.2\""); p != std::string::npos;
         p = g.svgfile.find("stroke-width=\"2.2\"", p + 1)) {
        const std::size_t line = g.svgfile.rfind("<line x1=\"", p);
        ASSERT_NE(line, std::string::npos);
        EXPECT_GT(std::stod(g.svgfile.substr(line + 10)), W - 60);
        ++bars;
    }
    EXPECT_GT(bars, 0);
    for (std::size_t p = g.svgfile.find("text-anchor=\"leading\""); p != std::string::npos;
         p = g.svgfile.find("text-anchor=\"leading\"", p + 1)) {
        const std::size_t text = g.svgfile.rfind("<text x=\"", p);
        ASSERT_NE(text, std::string::npos);
        EXPECT_GT(std::stod(g.svgfile.substr(text + 9)), W - 60);
    }
}

TEST_F(KernelWindowTest, TheRoadToAMapWithContoursHullsAndPoints) {
    Tdialogrecorder rec;
    for (int i = 0; i < 12; ++i)
        draftof(*this->form)->setcell(namecol, firstdatarow + i, "p" + std::to_string(i + 1));
    Tkerneldens2dForm *w = open(X, Y);
    ASSERT_NE(w, nullptr);
    // The menu command returns at once: the points' square, radius and hull
    // are the window's task, not the user-interface thread's.
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->computeButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Kernel density map");
    EXPECT_EQ(w->radiusEdit->text(), "0.218"); // (4.48 - 0.12)/20
    w->graphsetButton->click();                // nothing before the first map
    for (const char *r : {"0", "-1", "x"}) {
        w->radiusEdit->setText(r);
        w->computeButton->click();
        EXPECT_FALSE(w->processing) << r;
        ASSERT_EQ(rec.shown().size(), 1u) << r;
        EXPECT_EQ(rec.shown()[0].text, "Invalid value for radius");
        rec.clear();
    }
    w->radiusEdit->setText("0.9");
    w->rowNumberBox->setValue(60);
    w->columnNumberBox->setValue(50);
    w->computeButton->click();
    // The map shows its per cent done and offers Stop.
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    EXPECT_EQ(w->AniIndicator1->maximum(), 100);
    EXPECT_TRUE(w->taskstopButton->isVisible());
    w->functionCombo->setCurrentIndex(3); // Uniform, too late for this run
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    ASSERT_EQ(w->shown.rows, 60);
    ASSERT_EQ(w->shown.columns, 50);
    // The Gaussian has no zero node; the uniform would have many.
    for (double v : w->shown.z)
        EXPECT_GT(v, 0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 60);
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 50);
    // Uncropped the colours span every node; cropped, the nodes whose cell
    // centre lies inside the points' hull, which the map shows. Before, a
    // cropped map kept the whole grid's scale, low corners included.
    double lo = 1e300, hi = -1e300, insidelo = 1e300, insidehi = -1e300;
    TarrayE px(X.size() + 1), py(Y.size() + 1), hx, hy;
    for (std::size_t i = 0; i < X.size(); ++i) {
        px[static_cast<int>(i) + 1] = std::stod(X[i]);
        py[static_cast<int>(i) + 1] = std::stod(Y[i]);
    }
    convexhull(px, py, hx, hy);
    const int M = w->shown.rows, N = w->shown.columns;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            const double v = w->shown.at(i, j);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            const double cx = w->minx + (j - 0.5) * (w->maxx - w->minx) / N;
            const double cy = w->miny + (M - i + 0.5) * (w->maxy - w->miny) / M;
            if (insideconvex(cx, cy, hx, hy)) {
                insidelo = std::min(insidelo, v);
                insidehi = std::max(insidehi, v);
            }
        }
    EXPECT_EQ(w->plot1.grc->colorscalemin, lo);
    EXPECT_EQ(w->plot1.grc->colorscalemax, hi);
    ASSERT_GT(insidelo, lo);
    w->cropCheck->setChecked(true);
    EXPECT_EQ(w->plot1.grc->colorscalemin, insidelo);
    EXPECT_EQ(w->plot1.grc->colorscalemax, insidehi);
    w->cropCheck->setChecked(false);
    w->dataCheck->setChecked(true);
    w->contourCheck->setChecked(true);
    w->convexhullCheck->setChecked(true);
    w->labelsCheck->setChecked(true);
    EXPECT_GT(objectcount(*w->plot1.grc, otype::Polyline), 0);
    keep(*w, "kerneldens_map.png");
    expectbarbesidemap(*w->plot1.grc);

    // While a new selection (the points without the first) waits for its
    // square and hull, an option that only redraws draws the earlier map
    // with the earlier points' names, not the new selection's names on the
    // earlier points.
    std::vector<std::string> names;
    for (const auto &o : w->plot1.grc->grobjects)
        if (o.otyp == otype::Txt)
            names.push_back(o.text);
    ASSERT_FALSE(names.empty());
    selectcells(firstdatacol, firstdatarow + 1, firstdatacol + 1, firstdatarow + 11);
    ASSERT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->contourCheck->setChecked(false);
    std::vector<std::string> redrawn;
    for (const auto &o : w->plot1.grc->grobjects)
        if (o.otyp == otype::Txt)
            redrawn.push_back(o.text);
    EXPECT_EQ(redrawn, names);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->radiusEdit->text(), "0.218"); // the same x extent
}

// The colour bar and its labels stand beside the map, right of the plot area
// (which ends 60 pixels from the edge), in the picture and in the SVG alike:
// the wide labels of small densities ("1.82E-07", coordinates in metres over
// kilometres) once moved the bar over the map's right edge.
TEST_F(KernelWindowTest, TheColourBarStandsBesideTheMap) {
    std::vector<std::string> xs, ys;
    for (std::size_t i = 0; i < X.size(); ++i) {
        xs.push_back(floattostrg(std::stod(X[i]) * 1000, 15));
        ys.push_back(floattostrg(std::stod(Y[i]) * 1000, 15));
    }
    std::vector<const char *> x, y;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x.push_back(xs[i].c_str());
        y.push_back(ys[i].c_str());
    }
    Tkerneldens2dForm *w = open(x, y);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_LT(w->plot1.grc->colorscalemax, 1e-3); // labels in exponent form
    expectbarbesidemap(*w->plot1.grc);
    keep(*w, "kerneldens_small.png");
}
