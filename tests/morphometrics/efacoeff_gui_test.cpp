// Geometry > Elliptic Fourier (2D outlines) > "EFA coefficients" from the
// menu: the table of 30 harmonics per outline against the published formulas,
// the refused selections, "Invariant to rotation+start", the outline drawn
// back from the table, Copy, Help and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morphometrics/efacoeffUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"
#include "support/menusweep.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

using Table = std::vector<std::vector<double>>;

// Three outlines of twelve points (x1 y1 ... x12 y12), noisy ellipses, and
// the values below: tests/morphometrics/gen_efacoeff_reference.R, the
// formulas of Kuhl & Giardina (1982) written out in base R 4.x.
const Table outlines = {
    {4.7, -0.75, 4.16, 0.27, 2.45, 0.75, 0.5, 0.75, -0.85, 0.47, -1.56, -0.01,
     -1.9, -0.75, -1.76, -1.73, -0.85, -2.72, 0.7, -3.25, 2.45, -3, 3.96, -2.01},
    {6, -1.73, 5.52, -0.97, 3.6, -0.51, 1.4, -0.27, 0, -0.3, -0.72, -0.76,
     -1.2, -1.73, -1.12, -2.97, 0, -3.98, 1.8, -4.27, 3.6, -3.76, 5.12, -2.76},
    {7.3, -2.96, 6.88, -2.24, 4.75, -1.55, 2.3, -1.04, 0.85, -1.03, 0.12, -1.72,
     -0.5, -2.96, -0.48, -4.24, 0.85, -5.01, 2.9, -5.04, 4.75, -4.5, 6.28, -3.72}};
// The semi-major axis of each outline's first harmonic.
const std::vector<double> sizes = {3.0532203971315002, 3.2990446160808502, 3.5397621009816049};
// Harmonics 1, 2 and 30 (a b c d) divided by the size.
const Table harmonics = {
    {0.99677030317160931, -0.060997292639819262, 0.079810953443206809, 0.68038216823658371,
     0.0053626989582125188, 0.019219793567610152, 0.034610711073305309, -0.020287984719441935,
     0.0001804503996197672, 0.00023882195960896088, 5.3357182987747172e-05, -0.00020951184999594194},
    {0.99707396744150623, -0.053381855272082189, 0.07601828966992133, 0.61708301238515229,
     0.021913630157636508, 0.015244900272592154, 0.033525995187042856, -0.060436803616714559,
     -0.00010675409965432475, -0.00023422936985674852, 1.4525759663219414e-05, 0.00019688353386528455},
    {0.99889522544230591, 0.017111711223608619, 0.025936504836057809, 0.57589176991019764,
     0.031576395817250032, -0.00034517751804350659, 0.005897787845099616, -0.079451380533928403,
     0.00042865233637753635, 0.00054629305369827802, -5.7112629220953876e-05, -8.9875190407712074e-05}};
// Harmonic 2 normalised for size, rotation and start point.
const Table invariant2 = {
    {0.007390143600660733, 0.01790503286881651, 0.034654954917446447, -0.020772393340009184},
    {0.023966398456323014, 0.011489470516473185, 0.033167860367206842, -0.060685340953472618},
    {0.031261052060953691, -0.0076198508973834402, -0.0034071609820901863, -0.079357226771892803}};
// The constant terms of an outline (the mean of x and y along it, relative
// to the mean of its points) divided by its size: those of the second, and
// those of the last, the offsets of every drawing.
const double secondA0 = 0.052648544138064447, secondC0 = -0.030296470582194365;
const double lastA0 = 0.024134859185664319, lastC0 = -0.010007156629281585;

// The table's columns of harmonics 1, 2 and 30.
const int harmoniccolumns[] = {2, 3, 4, 5, 6, 7, 8, 9, 118, 119, 120, 121};

class EfacoeffWindowTest : public AnalysisWindowFixture<TefacoeffForm> {
  protected:
    EfacoeffWindowTest() : AnalysisWindowFixture("MenuItemEFA2") {}

    // The rows named o1, o2, ..., columns x1 y1 x2 y2 ..., times 2^scale, all
    // of it selected; NaN writes "?".
    void lay(const Table &x, int scale = 0) {
        const int N = static_cast<int>(x[0].size());
        if (form->sheet.colcount() <= firstdatacol + N)
            draftof(*form)->setcolcount(firstdatacol + N + 1);
        for (int j = 0; j < N; ++j)
            draftof(*form)->setcell(firstdatacol + j, colnamerow, (j % 2 == 0 ? "x" : "y") + std::to_string(j / 2 + 1));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            draftof(*form)->setcell(namecol, row, "o" + std::to_string(i + 1));
            for (int j = 0; j < N; ++j) {
                const double v = x[i][static_cast<std::size_t>(j)];
                char text[40];
                std::snprintf(text, sizeof text, "%.17g", std::ldexp(v, scale));
                draftof(*form)->setcell(firstdatacol + j, row, std::isnan(v) ? "?" : text);
            }
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + N - 1, firstdatarow + static_cast<int>(x.size()) - 1);
    }

    TefacoeffForm *open(const Table &x, int scale = 0) {
        lay(x, scale);
        return runidle();
    }

    static std::vector<const grobject *> polygons(const grcontext &g) {
        std::vector<const grobject *> found;
        for (const grobject &o : g.grobjects)
            if (o.otyp == otype::Polygon)
                found.push_back(&o);
        return found;
    }

    // The first harmonic of row r as the table shows it.
    static std::vector<double> firstharmonic(const TefacoeffForm &w, int r) {
        return {cellnumber(*w.coeffGrid, 2, r), cellnumber(*w.coeffGrid, 3, r), cellnumber(*w.coeffGrid, 4, r),
                cellnumber(*w.coeffGrid, 5, r)};
    }

    // How far the drawn points lie from the ellipse of the first harmonic
    // h = (a, b, c, d) about (A0, C0): the largest |cos^2 t + sin^2 t - 1|
    // of the parameters t that give each point.
    static double offellipse(const grobject &p, const std::vector<double> &h, double A0, double C0) {
        const double det = h[0] * h[3] - h[1] * h[2];
        double worst = 0;
        for (std::size_t j = 0; j < p.pointlistx.size(); ++j) {
            const double u = p.pointlistx[j] - A0, v = p.pointlisty[j] - C0;
            const double c = (h[3] * u - h[1] * v) / det, s = (-h[2] * u + h[0] * v) / det;
            worst = std::max(worst, std::fabs(c * c + s * s - 1));
        }
        return worst;
    }
};

// A grid cell written with 6 significant digits against the exact value.
void expectcell(const Tresultgrid &g, int col, int row, double exact) {
    std::string s = g.cells(col, row);
    std::replace(s.begin(), s.end(), ',', '.');
    EXPECT_NEAR(std::stod(s), exact, 5e-6 * std::fabs(exact) + 1e-300)
        << "cell (" << col << ", " << row << ") " << g.cells(col, row);
}

TEST_F(EfacoeffWindowTest, FromTheMenuToTheTable) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Elliptic Fourier shape coefficients");
    EXPECT_EQ(w->objectName(), "efacoeffForm");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Coefficients");
    EXPECT_EQ(w->TabControl1->tabText(1), "Shapes");
    EXPECT_EQ(w->rotCheck->text(), "Invariant to rotation+start");
    EXPECT_FALSE(w->rotCheck->isChecked());
    EXPECT_EQ(w->modesSpin->minimum(), 1);
    EXPECT_EQ(w->modesSpin->maximum(), 30);
    EXPECT_EQ(w->modesSpin->value(), 5);
    EXPECT_EQ(w->graphsetButton->text(), "Graph settings");

    const Tresultgrid &g = *w->coeffGrid;
    ASSERT_EQ(g.colcount(), 122);
    ASSERT_EQ(g.rowcount(), 4);
    EXPECT_EQ(g.cells(0, 0), "");
    EXPECT_EQ(g.cells(1, 0), "Size");
    const char *const heads[] = {"cosx ", "sinx ", "cosy ", "siny "};
    for (int i = 1; i <= 30; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(g.cells(4 * i - 2 + k, 0), heads[k] + std::to_string(i));
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const auto R = static_cast<std::size_t>(r - 1);
        EXPECT_EQ(g.cells(0, r), "o" + std::to_string(r));
        expectcell(g, 1, r, sizes[R]);
        for (std::size_t k = 0; k < 12; ++k)
            expectcell(g, harmoniccolumns[k], r, harmonics[R][k]);
        // The first harmonic's ellipse has a semi-major axis of length 1:
        // the largest |(a, c) cos t + (b, d) sin t|.
        const std::vector<double> h = firstharmonic(*w, r);
        double longest = 0;
        for (int j = 0; j < 3600; ++j) {
            const double t = M_PI * j / 3600;
            longest = std::max(longest, std::hypot(h[0] * std::cos(t) + h[1] * std::sin(t),
                                                   h[2] * std::cos(t) + h[3] * std::sin(t)));
        }
        EXPECT_NEAR(longest, 1.0, 1e-5);
    }
    // Six significant digits, the exponent with two digits.
    EXPECT_EQ(g.cells(120, 1), "5.33572E-05");

    ASSERT_EQ(w->shapeCombo->count(), 3);
    EXPECT_EQ(w->shapeCombo->itemText(2), "o3");
    EXPECT_EQ(w->shapeCombo->currentIndex(), 0);
    ASSERT_NE(w->plot.grc, nullptr) << "the first outline drawn";
    EXPECT_EQ(polygons(*w->plot.grc).size(), 1u);
    // The table and the drawing lie inside the window (the menu sweeps'
    // sheets are too narrow for an outline, so they never get here).
    const std::vector<QWidget *> outputs = resultoutputs(*w);
    EXPECT_EQ(outputs.size(), 2u);
    for (QWidget *o : outputs)
        EXPECT_EQ(unseen(*w, *o), "");
}

// An outline traced twice over has no first harmonic: its size is 1 and its
// coefficients keep its units. A regular 10-gon of radius 2 traced twice
// has for its second harmonic the 10-gon's first: the circle of radius
// 2 (sin(pi/10) / (pi/10))^2 = 1.9350622..., the points joined by straight
// lines damping harmonic 1 by the square of the sinc of half a step
// (the Fourier series of linear interpolation).
TEST_F(EfacoeffWindowTest, AnOutlineTracedTwiceKeepsItsUnits) {
    std::vector<double> twice;
    for (int k = 0; k < 20; ++k) {
        const double t = 2 * M_PI * k / 10;
        twice.push_back(5 + 2 * std::cos(t));
        twice.push_back(-1 + 2 * std::sin(t));
    }
    const double s = std::sin(M_PI / 10) / (M_PI / 10), radius = 2 * s * s;
    Tdialogrecorder rec;
    for (bool invariant : {false, true}) {
        SCOPED_TRACE(invariant);
        deletewindows([](QWidget *x) { return dynamic_cast<TefacoeffForm *>(x) != nullptr; });
        openform<TefacoeffForm>(form.get())->rotCheck->setChecked(invariant);
        TefacoeffForm *w = open({twice, twice});
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        const Tresultgrid &g = *w->coeffGrid;
        EXPECT_EQ(g.cells(1, 1), "1");
        for (int c = 2; c <= 5; ++c)
            EXPECT_LT(std::fabs(cellnumber(g, c, 1)), 1e-12) << g.cells(c, 1);
        expectcell(g, 6, 1, radius);
        EXPECT_LT(std::fabs(cellnumber(g, 7, 1)), 1e-12) << g.cells(7, 1);
        EXPECT_LT(std::fabs(cellnumber(g, 8, 1)), 1e-12) << g.cells(8, 1);
        expectcell(g, 9, 1, radius);
    }
}

// Ten points are the fewest; an odd count, a closing point equal to the
// first and a missing cell are refused, each with its message once. A new
// window stays hidden; an open one keeps its selection and table.
struct RefusalCase {
    const char *name;
    Table data;
    const char *message;
};

Table firstvalues(std::size_t n) {
    Table t;
    for (const auto &row : outlines)
        t.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
    return t;
}
Table closed() {
    Table t = outlines;
    for (auto &row : t) {
        row.push_back(row[0]);
        row.push_back(row[1]);
    }
    return t;
}
Table withmissing() {
    Table t = outlines;
    t[1][7] = std::nan("");
    return t;
}

class EfacoeffRefusals : public EfacoeffWindowTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(EfacoeffRefusals, SayWhyAndChangeNothing) {
    const RefusalCase &c = GetParam();
    Tdialogrecorder rec;
    TefacoeffForm *w = open(c.data);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{c.message}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->shapeCombo->count(), 0);

    ASSERT_EQ(open(outlines), w);
    EXPECT_EQ(rec.errors().size(), 1u) << rec.lasttext();
    ASSERT_TRUE(w->isVisible());
    w->shapeCombo->setCurrentIndex(1);
    const std::string shown = gridtotext(*w->coeffGrid);
    ASSERT_EQ(open(c.data), w);
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{c.message, c.message}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(*w->coeffGrid), shown);
    EXPECT_EQ(w->arr->numcolumns, 24) << "the earlier selection is back";
    EXPECT_EQ(w->shapeCombo->currentIndex(), 1);
    // It still works on that selection.
    w->rotCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->coeffGrid->cells(2, 1), "1");
    EXPECT_EQ(rec.errors().size(), 2u) << rec.lasttext();
}

INSTANTIATE_TEST_SUITE_P(
    Selections, EfacoeffRefusals,
    testing::Values(RefusalCase{"nineteen", firstvalues(19), "At least 20 columns required (10 x,y pairs)"},
                    RefusalCase{"twentyone", firstvalues(21), "Even number of columns required (x/y)"},
                    RefusalCase{"closingpoint", closed(), "Consecutive points identical - can not compute"},
                    RefusalCase{"missing", withmissing(), "Missing values not allowed (row o2)"}),
    [](const testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

TEST_F(EfacoeffWindowTest, TwentyColumnsAreEnough) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(firstvalues(20));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->coeffGrid->rowcount(), 4);
    EXPECT_EQ(w->coeffGrid->colcount(), 122);
}

// "Size" carries the outline's scale; the coefficients, with or without the
// option, do not.
TEST_F(EfacoeffWindowTest, SizeFollowsTheScale) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    const auto coefficients = [&] {
        std::vector<std::string> cells;
        for (int r = 1; r <= 3; ++r)
            for (int c = 2; c < 122; ++c)
                cells.push_back(w->coeffGrid->cells(c, r));
        return cells;
    };
    for (bool invariant : {false, true}) {
        SCOPED_TRACE(invariant);
        w->rotCheck->setChecked(invariant);
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(open(outlines), w);
        const std::vector<std::string> plain = coefficients();
        for (int k : {10, 600, -600}) {
            SCOPED_TRACE(k);
            ASSERT_EQ(open(outlines, k), w);
            for (int r = 1; r <= 3; ++r)
                EXPECT_NEAR(std::ldexp(cellnumber(*w->coeffGrid, 1, r), -k), sizes[static_cast<std::size_t>(r - 1)],
                            5e-6 * sizes[static_cast<std::size_t>(r - 1)]);
            EXPECT_EQ(coefficients(), plain);
        }
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Ticking the option extracts every outline again and draws the chosen one
// again; unticking it brings the first table back.
TEST_F(EfacoeffWindowTest, TheOptionRecomputesEveryRowAndRedraws) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->shapeCombo->setCurrentIndex(1);
    const std::string plain = gridtotext(*w->coeffGrid);
    const std::vector<double> before = polygons(*w->plot.grc)[0]->pointlistx;

    w->rotCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const Tresultgrid &g = *w->coeffGrid;
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        expectcell(g, 1, r, sizes[static_cast<std::size_t>(r - 1)]);
        EXPECT_EQ(g.cells(2, r), "1");
        EXPECT_LT(std::fabs(cellnumber(g, 3, r)), 1e-12);
        EXPECT_LT(std::fabs(cellnumber(g, 4, r)), 1e-12);
        for (int k = 0; k < 4; ++k)
            expectcell(g, 6 + k, r, invariant2[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(w->shapeCombo->currentIndex(), 1);
    EXPECT_NE(polygons(*w->plot.grc)[0]->pointlistx, before);

    w->rotCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(gridtotext(*w->coeffGrid), plain);
    EXPECT_EQ(polygons(*w->plot.grc)[0]->pointlistx, before);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Should the outlines kept fail to extract again, the table and the drawing
// stay, and so does the option's state that made them.
TEST_F(EfacoeffWindowTest, AFailedRecomputationKeepsTheTable) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    const std::string shown = gridtotext(*w->coeffGrid);
    const std::vector<double> drawn = polygons(*w->plot.grc)[0]->pointlistx;
    w->arr->arr[2][3] = w->arr->arr[2][1];
    w->arr->arr[2][4] = w->arr->arr[2][2];
    w->rotCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Consecutive points identical - can not compute"}));
    EXPECT_FALSE(w->rotCheck->isChecked());
    EXPECT_EQ(gridtotext(*w->coeffGrid), shown);
    EXPECT_EQ(polygons(*w->plot.grc)[0]->pointlistx, drawn);
}

// One harmonic draws the first harmonic's ellipse as the table lists it,
// about the offsets of the last outline; thirty come near the outline.
TEST_F(EfacoeffWindowTest, TheShapeFromTheTable) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    w->shapeCombo->setCurrentIndex(1);
    w->modesSpin->setValue(1);
    const grcontext &g = *w->plot.grc;
    EXPECT_FALSE(g.axes);
    auto p = polygons(g);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0]->pointlistx.size(), 100u);
    EXPECT_EQ(p[0]->Color, 0xFF0000FFu);
    EXPECT_EQ(p[0]->fillColor, 0u);
    // The centre of 100 points of one harmonic is its constant term.
    double mx = 0, my = 0;
    for (std::size_t j = 0; j < 100; ++j) {
        mx += p[0]->pointlistx[j] / 100;
        my += p[0]->pointlisty[j] / 100;
    }
    EXPECT_NEAR(mx, lastA0, 1e-12);
    EXPECT_NEAR(my, lastC0, 1e-12);
    EXPECT_LT(offellipse(*p[0], firstharmonic(*w, 2), lastA0, lastC0), 1e-12);
    // Not the coefficients as extracted, those as shown.
    const std::vector<double> extracted = {w->outlines.coeffs[2][1], w->outlines.coeffs[2][2],
                                           w->outlines.coeffs[2][3], w->outlines.coeffs[2][4]};
    EXPECT_GT(offellipse(*p[0], extracted, lastA0, lastC0), 1e-9);
    EXPECT_EQ(shapeviewfault(g), "");

    // Thirty harmonics start near the outline's first point, relative to the
    // mean of its points, divided by its size: its own constant terms
    // replaced by the last outline's.
    w->modesSpin->setValue(30);
    p = polygons(*w->plot.grc);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_GT(offellipse(*p[0], firstharmonic(*w, 2), lastA0, lastC0), 0.01);
    double cx = 0, cy = 0;
    for (std::size_t k = 0; k < 12; ++k) {
        cx += outlines[1][2 * k] / 12;
        cy += outlines[1][2 * k + 1] / 12;
    }
    EXPECT_NEAR(p[0]->pointlistx[0], (outlines[1][0] - cx) / sizes[1] - secondA0 + lastA0, 0.02);
    EXPECT_NEAR(p[0]->pointlisty[0], (outlines[1][1] - cy) / sizes[1] - secondC0 + lastC0, 0.02);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Before a first result the drawing options and "Graph settings" do nothing.
TEST_F(EfacoeffWindowTest, NothingToDrawBeforeAResult) {
    Tdialogrecorder rec;
    TefacoeffForm *w = openform<TefacoeffForm>(form.get());
    w->modesSpin->setValue(2);
    w->rotCheck->setChecked(true);
    w->graphsetButton->click();
    EXPECT_EQ(w->plot.grc, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The option set before the run is the run's.
    ASSERT_EQ(open(outlines), w);
    EXPECT_EQ(w->coeffGrid->cells(2, 1), "1");
}

TEST_F(EfacoeffWindowTest, CopyTakesTheTabOnShowAndHelpItsPage) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(0);
    expectcopyandhelp(*w, *w->coeffGrid, "efacoeff.html");
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    const QImage got = QApplication::clipboard()->image();
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got, w->plot.bitmap.convertToFormat(got.format()));
}

// Pictures for a person to look at (under Xvfb): the table, and the second
// outline drawn again from eight harmonics.
TEST_F(EfacoeffWindowTest, TheRedrawnOutline) {
    Tdialogrecorder rec;
    TefacoeffForm *w = open(outlines);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    keepscreenshot(*w, "efacoeff_table.png");
    w->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    // Outline 1, drawn at the offsets of the last one: centred all the same.
    EXPECT_EQ(shapeviewfault(*w->plot.grc), "");
    keepscreenshot(*w, "efacoeff_shape1.png");
    w->shapeCombo->setCurrentIndex(1);
    w->modesSpin->setValue(8);
    QApplication::processEvents();
    EXPECT_EQ(polygons(*w->plot.grc).size(), 1u);
    EXPECT_EQ(shapeviewfault(*w->plot.grc), "");
    keepscreenshot(*w, "efacoeff_shape.png");
    // A wider window, then a taller one: the outline keeps its proportions,
    // whatever the proportions of the picture.
    for (const QSize size : {QSize(w->width() + 300, w->height()), QSize(w->width(), w->height() + 300)}) {
        w->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(w->plot.bitmap.size(), w->plot.paintbox->size());
        EXPECT_EQ(shapeviewfault(*w->plot.grc), "") << size.width() << " x " << size.height();
    }
    keepscreenshot(*w, "efacoeff_shape_tall.png");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
