// Geometry > Points with z values (2D+z) > "Gridding" as the user reaches it:
// the semivariogram of a fresh selection, a kriged grid with standard errors
// and leave-one-out estimates (values from gstat, gen_gridding_reference.R),
// the refusals and their messages (collinear points among them), "Optimize"
// against R's grid search and with too few classes, the map's controls, and
// Copy, Print and Help on every page. With ZORV_SCREENSHOTS set to a folder, a kriging map with
// contours and points, its standard errors, and the fitted semivariogram are
// saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numlib/matrixutil.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "spatial/griddingUnit.h"
#include "support/analysiswindowfixture.h"
#include "graph/textmeasure.h"
#include "support/drawntexts.h"
#include "support/svgmarks.h"

namespace {

#include "gridding_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

double number(const std::string &s) {
    double v = 0;
    EXPECT_TRUE(trystrtofloat(s, v)) << s;
    return v;
}

class GriddingWindowTest : public AnalysisWindowFixture<TgriddingForm> {
  protected:
    GriddingWindowTest() : AnalysisWindowFixture("MenuItemGridding") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // The eight reference points with a ninth row whose z is missing, in
    // third place, so the points after it keep their own row names.
    // kx, kz: the coordinates times 2^kx and the values times 2^kz; east and
    // north added to the coordinates then (a survey's false origin).
    TgriddingForm *open(int kx = 0, int kz = 0, double east = 0, double north = 0) {
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<const char *>> cells;
        for (int i = 0; i < 8; ++i) {
            rows.push_back({floattostr(std::ldexp(kX[i], kx) + east), floattostr(std::ldexp(kY[i], kx) + north),
                            floattostr(std::ldexp(kZ[i], kz))});
            if (i == 1)
                rows.push_back({"50", "50", "?"});
        }
        for (const auto &r : rows)
            cells.push_back({r[0].c_str(), r[1].c_str(), r[2].c_str()});
        table(cells);
        TgriddingForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
    void computewith(TgriddingForm &w, QRadioButton *method, bool crossval) {
        method->setChecked(true);
        w.rowEdit->setText(QString::number(kRows));
        w.columnEdit->setText(QString::number(kCols));
        w.crossvalCheck->setChecked(crossval);
        w.computeButton->click();
        ASSERT_TRUE(waitidle(w));
    }
    static void setparameter(QLineEdit *e, double v) {
        e->setText(QString::fromStdString(floattostr(v)));
        emit e->editingFinished();
    }
};

TEST_F(GriddingWindowTest, TheRoadToAKrigedMap) {
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Gridding (spatial interpolation)");
    const char *tabs[] = {"Settings", "Semivariogram", "Plot", "Numbers", "Cross validation"};
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(w->TabControl1->tabText(t).toStdString(), tabs[t]);
    EXPECT_EQ(w->TabControl1->currentIndex(), 1);
    EXPECT_EQ(w->arrM, 8);
    EXPECT_EQ(w->NNEdit->text(), "8");
    EXPECT_EQ(w->params.nugget, 0);
    EXPECT_FALSE(w->r2Label->text().isEmpty());

    w->modelCombo->setCurrentIndex(semispherical);
    setparameter(w->nuggetEdit, kNugget);
    setparameter(w->rangeEdit, kRange);
    setparameter(w->scaleEdit, kScale);
    w->splineRadio->setChecked(true);
    EXPECT_FALSE(w->NNEdit->isEnabled());
    computewith(*w, w->krigingRadio, true);
    EXPECT_TRUE(rec.shown().empty());
    ASSERT_TRUE(w->computed);

    // Numbers: cell centres in row 0 and column 0, then the estimates (gstat::krige + trend).
    Tresultgrid &g = *w->numbersGrid;
    ASSERT_EQ(g.rowcount(), kRows + 1);
    ASSERT_EQ(g.colcount(), kCols + 1);
    for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kCols; ++j)
            EXPECT_NEAR(number(g.cells(j, i)), kKrig0[(i - 1) * kCols + j - 1], 1e-10);
    w->stdRadio->setChecked(true);
    EXPECT_NEAR(number(g.cells(2, 3)), kKrigSe0[2 * kCols + 1], 1e-10);
    w->dataCheck->setChecked(true);
    w->contourCheck->setChecked(true);
    keep(*w->plot2.paintbox, "gridding_kriging_stderr.png");
    w->valuesRadio->setChecked(true);
    keep(*w->plot2.paintbox, "gridding_kriging_map.png");

    // Cross validation: the row names of the points kept (r3 is the missing z).
    Tresultgrid &c = *w->crossvalGrid;
    ASSERT_EQ(c.rowcount(), 9);
    EXPECT_EQ(c.cells(4, 0), "Cross val");
    EXPECT_EQ(c.cells(0, 2), "r2");
    EXPECT_EQ(c.cells(0, 3), "r4");
    double mse = 0;
    for (int p = 1; p <= 8; ++p) {
        EXPECT_NEAR(number(c.cells(4, p)), kKrigCv0[p - 1], 1e-10);
        mse += (kZ[p - 1] - kKrigCv0[p - 1]) * (kZ[p - 1] - kKrigCv0[p - 1]) / 8;
    }
    EXPECT_NEAR(number(w->mseLabel->text().toStdString()), mse, 1e-4 * mse);

    // Without cross-validation the tab shows its header and "N/A" only; a grid
    // by another method leaves no standard errors to choose.
    computewith(*w, w->inverseRadio, false);
    EXPECT_EQ(c.rowcount(), 1);
    EXPECT_EQ(w->mseLabel->text(), "N/A");
    EXPECT_FALSE(w->mapGroup->isEnabled());
    EXPECT_TRUE(w->valuesRadio->isChecked());
    w->krigingRadio->setChecked(true);
    w->columnsplot();
    EXPECT_FALSE(w->mapGroup->isEnabled());
}

TEST_F(GriddingWindowTest, RefusalsSayWhyAndKeepTheGrid) {
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    computewith(*w, w->inverseRadio, false);
    ASSERT_TRUE(w->computed);
    const std::string kept = w->numbersGrid->cells(1, 1);
    struct Case {
        const char *rows, *columns, *neighbourhood, *message;
    } cases[] = {
        {"1", "5", "4", "Invalid numerical value for rows"},
        {"x", "5", "4", "Invalid numerical value for rows"},
        {"4", "-2", "4", "Invalid numerical value for columns"},
        {"4", "1001", "4", "Grid size is limited to 1000 rows and 1000 columns"},
        {"4", "5", "0", "Invalid neighbourhood value"},
        {"4", "5", "9", "Invalid neighbourhood value"},
    };
    for (const Case &k : cases) {
        rec.clear();
        w->rowEdit->setText(k.rows);
        w->columnEdit->setText(k.columns);
        w->NNEdit->setText(k.neighbourhood);
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_EQ(w->numbersGrid->cells(1, 1), kept);
    }

    // Kriging with a negative nugget or scale typed in is refused: such a
    // model has semivariance falling with distance.
    w->rowEdit->setText("4");
    w->columnEdit->setText("5");
    for (const auto &[nugget, scale] : {std::pair{"1", "-2"}, std::pair{"-0.5", "2"}}) {
        rec.clear();
        w->modelCombo->setCurrentIndex(semigaussian);
        w->nuggetEdit->setText(nugget);
        emit w->nuggetEdit->editingFinished();
        w->scaleEdit->setText(scale);
        emit w->scaleEdit->editingFinished();
        w->krigingRadio->setChecked(true);
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(rec.shown().size(), 1u) << nugget << " " << scale;
        EXPECT_EQ(rec.shown()[0].text, "Kriging needs a semivariogram with nugget and scale of 0 or more");
        EXPECT_EQ(w->numbersGrid->cells(1, 1), kept);
    }
    w->inverseRadio->setChecked(true);

    // "Optimize" with two classes says so once and still fits.
    rec.clear();
    w->binsEdit->setText("2");
    w->optimButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Too few points to calculate F and p");

    // A selection of two columns is refused and the window keeps its points.
    rec.clear();
    table({{"1", "2"}, {"3", "1"}, {"2", "5"}, {"4", "4"}});
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Three columns required (x, y, z)");
    EXPECT_EQ(w->arrM, 8);
}

// Collinear points make the trend plane singular: the solver's message,
// and the window keeps its points and grid.
TEST_F(GriddingWindowTest, CollinearPointsAreRefusedAndTheWindowKeepsItsGrid) {
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    computewith(*w, w->inverseRadio, false);
    ASSERT_TRUE(w->computed);
    const std::string kept = w->numbersGrid->cells(2, 2);
    const double x0 = w->arrx[1];
    rec.clear();
    table({{"1", "2", "1"}, {"2", "4", "5"}, {"3", "6", "2"}, {"4", "8", "7"}});
    EXPECT_EQ(runidle(), w);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Gridding failed - the points lie on one line");
    EXPECT_EQ(w->arrM, 8);
    EXPECT_EQ(w->arrx[1], x0);
    EXPECT_TRUE(w->computed);
    EXPECT_EQ(w->numbersGrid->cells(2, 2), kept);
}

// A constant z is refused as such, where it drew a semivariogram of the
// residuals' rounding (scale 1.7E-29) and kriging then failed with "points
// at one place?" for points that are spread; the window keeps its grid.
TEST_F(GriddingWindowTest, ConstantZIsRefusedAsConstant) {
    Tdialogrecorder rec;
    table({{"1", "2", "7.3"}, {"5", "1", "7.3"}, {"3", "6", "7.3"}, {"8", "4", "7.3"}, {"6", "9", "7.3"}});
    TgriddingForm *fresh = run();
    EXPECT_TRUE(fresh == nullptr || !fresh->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"z is constant (all values equal): nothing to interpolate"});

    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    computewith(*w, w->inverseRadio, false);
    ASSERT_TRUE(w->computed);
    const std::string kept = w->numbersGrid->cells(2, 2);
    rec.clear();
    table({{"1", "2", "7.3"}, {"5", "1", "7.3"}, {"3", "6", "7.3"}, {"8", "4", "7.3"}, {"6", "9", "7.3"}});
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"z is constant (all values equal): nothing to interpolate"});
    EXPECT_EQ(w->arrM, 8);
    EXPECT_EQ(w->numbersGrid->cells(2, 2), kept);
}

// "Optimize" over the residuals' classes of the eight points: the model,
// range, nugget and scale of R's search (the class means fitted on each of
// the 4 shapes at the ranges maxx/2 + j maxx/1000 from the first class's
// mean distance up to j = 1000 with nugget >= 0 and scale >= 0 by lm or
// nls(algorithm = "port", lower = c(0, 0)), least squared error of those
// with a scale above 0; tests/spatial/gen_gridding_reference.R), shown with
// 6 digits and the squared error with 5; on 10 classes (two empty) and on 5
// typed in "Bins:". On 10 classes the fit without bounds took a negative
// nugget (-0.0915 at range 55.06); the bounded fit has its nugget at 0, and
// its range lies above half the largest distance, where the search found it
// before it tried shorter ranges. On 5 classes a shorter range fits better
// (spherical at 39.11, squared error 10.1366854 against the cubic's
// 10.1366856 at 46.05, the best from half the largest distance up). The
// PORT routines stop within 2e-8 of the exact minimum.
TEST_F(GriddingWindowTest, OptimizeShowsTheFitOfLeastSquaredError) {
    struct Case {
        const char *bins;
        int model;
        double range, nugget, scale, sse;
    } cases[] = {
        {"10", semicubic, 55.334312255597794, 0, 3.1070629426858392, 27.353997326626558},
        {"5", semispherical, 39.112526903793885, 2.1976704586513039e-06, 3.1781038697690511, 10.136685369232836},
    };
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    for (const Case &k : cases) {
        w->modelCombo->setCurrentIndex(semispherical);
        w->binsEdit->setText(k.bins);
        w->optimButton->click();
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(w->modelCombo->currentIndex(), k.model) << k.bins;
        EXPECT_NEAR(w->params.range, k.range, 1e-9 * k.range) << k.bins;
        // The window keeps nugget and scale for the values divided by 2^zexp.
        EXPECT_NEAR(std::ldexp(w->params.nugget, 2 * w->zexp), k.nugget, 2e-8) << k.bins;
        EXPECT_GE(w->params.nugget, 0.0) << k.bins;
        EXPECT_NEAR(std::ldexp(w->params.scale, 2 * w->zexp), k.scale, 2e-8) << k.bins;
        EXPECT_EQ(w->rangeEdit->text().toStdString(), floattostrg(k.range, 6, 2));
        EXPECT_EQ(w->scaleEdit->text().toStdString(), floattostrg(k.scale, 6, 2));
        EXPECT_NEAR(number(w->nuggetEdit->text().toStdString()), k.nugget, 1e-6 * std::max(1.0, std::fabs(k.nugget)));
        EXPECT_NEAR(number(w->r2Label->text().toStdString()), k.sse, 1e-4 * k.sse) << k.bins;
    }
    // The fit stays the window's model, and kriging runs with it.
    EXPECT_EQ(w->semivarmodel, semispherical);
    computewith(*w, w->krigingRadio, false);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->computed);
}

// Copy takes what the page shows: nothing on "Settings", the semivariogram
// or the map as a bitmap, the tables as text; Print prints the window's
// layout; Help opens "gridding.html".
TEST_F(GriddingWindowTest, CopyPrintAndHelpOnEveryPage) {
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    computewith(*w, w->krigingRadio, true);
    ASSERT_TRUE(w->computed);
    QClipboard &clip = *QApplication::clipboard();

    w->TabControl1->setCurrentIndex(0);
    clip.clear();
    w->copyButton->click();
    EXPECT_TRUE(clip.text().isEmpty());
    EXPECT_TRUE(clip.image().isNull());
    for (auto [tab, page] : {std::pair{1, &w->plot1}, {2, &w->plot2}}) {
        w->TabControl1->setCurrentIndex(tab);
        clip.clear();
        w->copyButton->click();
        const QImage got = clip.image();
        ASSERT_FALSE(got.isNull()) << tab;
        EXPECT_EQ(got, page->bitmap.convertToFormat(got.format())) << tab;
    }
    for (auto [tab, grid] : {std::pair{3, w->numbersGrid}, {4, w->crossvalGrid}}) {
        w->TabControl1->setCurrentIndex(tab);
        clip.clear();
        w->copyButton->click();
        EXPECT_EQ(clip.text().toStdString(), gridtotext(*grid)) << tab;
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath("gridding.pdf");
    {
        Tprinttopdf printer(pdf.toStdString());
        w->printButton->click();
        EXPECT_EQ(printer.asked, 1);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    expecthelp(*w, "gridding.html");
}

// Cropping blanks nodes whose cell centre is outside the hull (0 in the
// table) while the colour scale still spans every node; contours are black
// on "Cold-hot" and blue otherwise, points red on "Grayscale", else black.
TEST_F(GriddingWindowTest, CropAndColoursFollowTheMap) {
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    computewith(*w, w->splineRadio, false);
    ASSERT_TRUE(w->computed);
    double lo = 1e300, hi = -1e300;
    for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kCols; ++j) {
            lo = std::min(lo, w->shown.grd[i][j]);
            hi = std::max(hi, w->shown.grd[i][j]);
        }
    // The hull's lowest vertex is (45.1, 11.8); the top-left cell centre
    // (minx + s/10, maxy - s/8) lies outside it, the centre cell inside.
    const std::string inside = w->numbersGrid->cells(3, 2);
    w->convexCheck->setChecked(true);
    EXPECT_EQ(w->numbersGrid->cells(1, 1), "0");
    EXPECT_EQ(w->numbersGrid->cells(3, 2), inside);
    EXPECT_NE(inside, "0");
    // The cropped map is coloured by the cells it shows: those whose centre
    // lies inside the hull. On a 30 x 30 grid the spline's extrapolated
    // corners, cut away, reach beyond them; before, the colours kept the
    // whole grid's range and the sampled part came out in a few shades.
    w->convexCheck->setChecked(false);
    w->rowEdit->setText("30");
    w->columnEdit->setText("30");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(w->shown.rows, 30);
    double insidelo = 1e300, insidehi = -1e300;
    lo = 1e300;
    hi = -1e300;
    const gridding::Tgridsquare &q = w->shown.square;
    for (int i = 1; i <= 30; ++i)
        for (int j = 1; j <= 30; ++j) {
            lo = std::min(lo, w->shown.grd[i][j]);
            hi = std::max(hi, w->shown.grd[i][j]);
            const double cx = q.minx + (j - 0.5) * (q.maxx - q.minx) / 30;
            const double cy = q.miny + (30 - i + 0.5) * (q.maxy - q.miny) / 30;
            if (insideconvex(cx, cy, w->hullx, w->hully)) {
                insidelo = std::min(insidelo, w->shown.grd[i][j]);
                insidehi = std::max(insidehi, w->shown.grd[i][j]);
            }
        }
    ASSERT_LT(insidelo, insidehi);
    EXPECT_TRUE(insidelo > lo || insidehi < hi);
    w->convexCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(2);
    keep(*w->plot2.paintbox, "gridding_spline_cropped.png");
    grcontext &g = *w->plot2.grc;
    EXPECT_DOUBLE_EQ(g.colorscalemin, insidelo);
    EXPECT_DOUBLE_EQ(g.colorscalemax, insidehi);
    // Uncropped, the whole grid's range.
    w->convexCheck->setChecked(false);
    EXPECT_DOUBLE_EQ(w->plot2.grc->colorscalemin, lo);
    EXPECT_DOUBLE_EQ(w->plot2.grc->colorscalemax, hi);
    w->convexCheck->setChecked(true);

    auto count = [&](otype kind, TAlphaColor colour) {
        int n = 0;
        for (const auto &o : w->plot2.grc->grobjects)
            n += o.otyp == kind && o.Color == colour;
        return n;
    };
    w->dataCheck->setChecked(true);
    w->contourCheck->setChecked(true);
    EXPECT_GT(count(otype::Polyline, 0xFF000000u), 0);
    EXPECT_EQ(count(otype::Dot, 0xFF000000u), 8);
    w->plot2.grc->colorscheme = 1; // "Grayscale"
    w->columnsplot();
    EXPECT_EQ(count(otype::Polyline, 0xFF000000u), 0);
    EXPECT_GT(count(otype::Polyline, 0xFF0000FFu), 0);
    EXPECT_EQ(count(otype::Dot, 0xFFFF0000u), 8);
}

// The map's page looked at before the first grid (empty then), the grid
// computed on another page: the first kriged map was drawn at the bitmap's
// first size, small in a corner of its page, with more x labels than that
// width holds run together. The map on show fills its paint box, and its x
// tick labels stand apart, at the window's size and larger.
TEST_F(GriddingWindowTest, TheFirstMapFillsItsPageWithItsLabelsApart) {
    Tdialogrecorder rec;
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(2);
    QApplication::processEvents();
    w->TabControl1->setCurrentIndex(0);
    QApplication::processEvents();
    w->rowEdit->setText("40");
    w->columnEdit->setText("40");
    w->krigingRadio->setChecked(true);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->computed);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->TabControl1->setCurrentIndex(2);
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        ASSERT_TRUE(w->plot2.paintbox->isVisible());
        EXPECT_EQ(w->plot2.bitmap.size(), w->plot2.paintbox->size());
        grcontext &g = *w->plot2.grc;
        EXPECT_EQ(graphwidth(g), w->plot2.paintbox->width());
        // A map: a metre as long northwards as eastwards (the plot area's
        // proportions stretched it before).
        EXPECT_NEAR(g.scalex / g.scaley, 1, 0.01);
        // The x tick labels, left to right, each ending before the next begins.
        g.svg = true;
        drawgraph(g);
        g.svg = false;
        std::vector<std::pair<double, double>> across;
        const std::string &svg = g.svgfile;
        for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
            const std::size_t close = svg.find('>', p);
            const std::string e = svg.substr(p, close - p);
            if (e.find("text-anchor=\"middle\"") == std::string::npos || e.find("transform") != std::string::npos)
                continue;
            const std::string text = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
            if (text.empty())
                continue; // the empty axis title: nothing to read or overprint
            const std::size_t a = e.find(" x=\"") + 4;
            const double x = std::stod(e.substr(a, e.find('"', a) - a));
            const double half = textmeasure().measure(text, g.font, g.fontsize).width / 2;
            if (e.find(" y=\"") != std::string::npos &&
                std::stod(e.substr(e.find(" y=\"") + 4)) > graphheight(g) - 70)
                across.push_back({x - half, x + half});
        }
        ASSERT_GE(across.size(), 2u);
        std::sort(across.begin(), across.end());
        for (std::size_t i = 1; i < across.size(); ++i)
            EXPECT_LT(across[i - 1].second + 2, across[i].first) << "x labels " << i << " and " << i + 1 << " run together";
        keep(*w, size.isEmpty() ? "gridding-first-map.png" : "gridding-first-map-large.png");
        keepsvg(g, size.isEmpty() ? "gridding-first-map.png.svg" : "gridding-first-map-large.png.svg");
    }
}

// The eight points spread over 5.6 km of UTM coordinates (x 178 280 to
// 182 435 m, y 333 180 to 337 510 m): every x tick label of the map was
// written "1.780E05", "1.785E05", ... at steps of 500 m, wider than the step,
// and they ran together into one string. The labels of both axes stand
// apart on the SVG the map writes, at the window's size and larger.
TEST_F(GriddingWindowTest, TickLabelsOfSurveyCoordinatesStandApart) {
    Tdialogrecorder rec;
    TgriddingForm *w = open(6, 0, 178000, 332000);
    ASSERT_NE(w, nullptr);
    w->rowEdit->setText("20");
    w->columnEdit->setText("20");
    w->krigingRadio->setChecked(true);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->computed);
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    w->dataCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(2);
    for (const QSize size : {QSize(0, 0), QSize(1000, 760)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        grcontext &g = *w->plot2.grc;
        EXPECT_EQ(ticklabeloverlapfault(g), "");
        EXPECT_GE(svgticklabels(g, true).size(), 3u);
        EXPECT_GE(svgticklabels(g, false).size(), 3u);
        keep(*w, size.isEmpty() ? "gridding-utm-map.png" : "gridding-utm-map-large.png");
    }
}

TEST_F(GriddingWindowTest, TheRoadToTheScreenshots) {
    TgriddingForm *w = open();
    ASSERT_NE(w, nullptr);
    w->optimButton->click();
    w->TabControl1->setCurrentIndex(1);
    keep(*w->plot1.paintbox, "gridding_semivariogram.png");
    w->rowEdit->setText("60");
    w->columnEdit->setText("60");
    w->krigingRadio->setChecked(true);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->computed);
    w->dataCheck->setChecked(true);
    w->labelsCheck->setChecked(true);
    w->contourCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(2);
    keep(*w->plot2.paintbox, "gridding_map.png");
    w->stdRadio->setChecked(true);
    keep(*w->plot2.paintbox, "gridding_stderr.png");
}

} // namespace

// The eight points with coordinates times 2^kx and values times 2^kz: the
// same "Optimize" fit (R's bounded search: cubic, range 55.334312255597794
// for the plain points) with the range times 2^kx, the same kriged grid and
// leave-one-out estimates times 2^kz, the cell centres times 2^kx; scale,
// squared error and mean squared error, in squared units a double cannot
// hold, show "NA"; the nugget of 0 shows "0".
TEST_F(GriddingWindowTest, HugeAndTinyValuesGiveTheSameGridTimesTheirPower) {
    auto run = [this](int kx, int kz, std::vector<std::vector<double>> &numbers, std::vector<double> &cv) {
        Tdialogrecorder rec;
        TgriddingForm *w = open(kx, kz);
        ASSERT_NE(w, nullptr);
        w->optimButton->click();
        computewith(*w, w->krigingRadio, true);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        ASSERT_TRUE(w->computed);
        EXPECT_EQ(w->modelCombo->currentIndex(), semicubic);
        EXPECT_NEAR(std::ldexp(number(w->rangeEdit->text().toStdString()), -kx), 55.334312255597794, 1e-5 * 55.33);
        if (kz != 0) {
            // The fit's nugget is 0, which every unit holds.
            EXPECT_EQ(w->nuggetEdit->text().toStdString(), "0");
            EXPECT_EQ(w->scaleEdit->text().toStdString(), "NA");
            EXPECT_EQ(w->r2Label->text().toStdString(), "NA");
            EXPECT_EQ(w->mseLabel->text().toStdString(), "NA");
        }
        numbers.clear();
        for (QRadioButton *r : {w->valuesRadio, w->stdRadio}) {
            r->setChecked(true);
            const Tresultgrid &g = *w->numbersGrid;
            std::vector<double> v;
            for (int i = 0; i <= kRows; ++i)
                for (int j = 0; j <= kCols; ++j)
                    if (i + j > 0)
                        v.push_back(std::ldexp(number(g.cells(j, i)), i == 0 || j == 0 ? -kx : -kz));
            numbers.push_back(v);
        }
        cv.clear();
        for (int p = 1; p <= 8; ++p)
            cv.push_back(std::ldexp(number(w->crossvalGrid->cells(4, p)), -kz));
    };
    std::vector<std::vector<double>> plain, scaled;
    std::vector<double> plaincv, scaledcv;
    run(0, 0, plain, plaincv);
    for (auto [kx, kz] : {std::pair{600, 600}, {-600, -600}, {600, -600}}) {
        SCOPED_TRACE(std::to_string(kx) + " " + std::to_string(kz));
        run(kx, kz, scaled, scaledcv);
        ASSERT_EQ(scaled.size(), plain.size());
        for (std::size_t m = 0; m < plain.size(); ++m) {
            ASSERT_EQ(scaled[m].size(), plain[m].size());
            for (std::size_t c = 0; c < plain[m].size(); ++c)
                EXPECT_NEAR(scaled[m][c], plain[m][c], 1e-12 * std::max(1.0, std::fabs(plain[m][c]))) << m << " " << c;
        }
        for (std::size_t p = 0; p < plaincv.size(); ++p)
            EXPECT_NEAR(scaledcv[p], plaincv[p], 1e-12 * std::max(1.0, std::fabs(plaincv[p]))) << p;
    }
}
