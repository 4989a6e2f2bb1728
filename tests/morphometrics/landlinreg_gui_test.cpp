// Geometry > Landmarks (2D) > "Linear regression, 1 indep." from the menu:
// its pages and what Copy takes from each, the score box, the refused
// selections and computations, the links a drawing can use, and options
// changed while it computes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "morphometrics/landlinregUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "morphometrics/landlinregreference.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "support/shapeview.h"

namespace {

using namespace landlinregtest;

// The "tenthree" fixture of gen_landlinreg_reference.R: ten specimens of
// three landmarks, a missing variable in row 4.
const Rows tenthree{
    {"10.2", "0.11", "0.05", "4.02", "0.13", "2.10", "3.05"},  {"11.5", "0.02", "-0.07", "4.31", "0.02", "2.21", "3.38"},
    {"12.1", "-0.08", "0.12", "4.45", "-0.06", "2.19", "3.41"}, {"?", "0.05", "0.01", "4.70", "0.09", "2.42", "3.52"},
    {"13.9", "0.14", "-0.02", "4.88", "0.11", "2.35", "?"},     {"14.6", "-0.03", "0.08", "5.10", "-0.04", "2.61", "3.93"},
    {"15.3", "0.07", "-0.10", "?", "0.06", "2.58", "4.02"},     {"16.8", "-0.12", "0.04", "5.62", "0.01", "2.83", "4.27"},
    {"17.2", "0.01", "0.09", "5.71", "-0.09", "2.88", "4.35"},  {"18.9", "0.09", "-0.05", "6.15", "0.05", "3.04", "4.71"}};

// Three specimens of one landmark (the "threeone" fixture).
const Rows threeone{{"1", "2.0", "5.5"}, {"2", "2.9", "5.1"}, {"4", "5.2", "4.6"}};

class LandlinregWindow : public AnalysisWindowFixture<TlandlinregForm> {
  protected:
    LandlinregWindow() : AnalysisWindowFixture("MenuItemLm2dLinreg") {}

    // The window the menu command showed, or nullptr.
    TlandlinregForm *open() {
        TlandlinregForm *w = runidle();
        return w && w->isVisible() ? w : nullptr;
    }
    // Copy on a graph page puts that graph's bitmap on the clipboard.
    static void expectbitmapcopy(TlandlinregForm &w, int tab, const Tplotpage &plot) {
        w.TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w.copyButton->click();
        const QImage got = QApplication::clipboard()->image();
        EXPECT_FALSE(got.isNull());
        EXPECT_EQ(got, plot.bitmap.convertToFormat(got.format()));
    }
    static int count(const grcontext &g, otype kind, int tag, TAlphaColor colour) {
        int n = 0;
        for (const auto &o : g.grobjects)
            n += o.otyp == kind && o.tag == tag && o.Color == colour;
        return n;
    }
};

TEST_F(LandlinregWindow, RoadFromTheMenuWithCopyOnEveryPage) {
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle().toStdString(), "Landmarks linear regression");
    ASSERT_EQ(w->TabControl1->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), std::vector<std::string>({"Plot", "Statistics", "Numbers",
                                                                                     "Deformations"})[i]);

    // Plot: the first coordinate, its fit in the labels (lm's slope
    // -0.0033987915407855075 and intercept 0.075282477341389861, 5 digits).
    EXPECT_EQ(w->varCombo->count(), 6);
    EXPECT_EQ(w->varCombo->currentText().toStdString(), "c2");
    EXPECT_EQ(w->slopeLabel->text().toStdString(), "-0.0033988");
    EXPECT_EQ(w->intLabel->text().toStdString(), "0.075282");
    EXPECT_EQ(w->indvarLabel->text().toStdString(), "c1");
    expectbitmapcopy(*w, 0, w->plot1);
    EXPECT_EQ(w->plot1.grc->xlabeltext, "c1");
    w->varCombo->setCurrentIndex(2);
    EXPECT_EQ(w->plot1.grc->ylabeltext, "c4");
    EXPECT_EQ(w->slopeLabel->text().toStdString(), "0.24296");

    // Statistics: the report as plain text.
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->stat_HTMLText->plaintext());
    EXPECT_NE(w->stat_HTMLText->text().find("<b>df1:</b><ind x=\"100\">6<br><b>df2:</b><ind x=\"100\">3<br>"),
              std::string::npos)
        << w->stat_HTMLText->text();

    // Numbers: the coefficients, then the residuals with row 4 missing its
    // variable.
    w->TabControl1->setCurrentIndex(2);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.rowcount(), 7);
    EXPECT_EQ(g.colcount(), 7);
    EXPECT_EQ(g.cells(4, 0), "Error");
    EXPECT_EQ(g.cells(0, 3), "c4");
    EXPECT_EQ(g.cells(4, 3), "0.25306"); // the intercept's error
    expectcopyandhelp(*w, g, "landlinreg.html");
    w->gridCombo->setCurrentIndex(1);
    EXPECT_EQ(g.rowcount(), 11);
    EXPECT_EQ(g.cells(0, 4), "?");
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(g.cells(c, 4), "");
    EXPECT_EQ(g.cells(0, 5), "13.9");
    w->gridCombo->setCurrentIndex(2);
    EXPECT_EQ(g.cells(0, 4), "?");
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));

    // Deformations: at the middle of the range the shape is the reference.
    expectbitmapcopy(*w, 3, w->plot2);
    EXPECT_DOUBLE_EQ(w->scoreSpin->value(), (10.2 + 18.9) / 2);
    const grcontext &d = *w->plot2.grc;
    EXPECT_EQ(count(d, otype::Polygon, 0, 0xFF0000FFu), 19 * 19);
    EXPECT_EQ(count(d, otype::Line, 1, 0xFF808080u), 3);
}

// Variable values from 10 to 20: the score box runs from -5 to 35 in steps
// of 0.5 and starts at 15.
TEST_F(LandlinregWindow, ScoreBoxFromTheRange) {
    Rows rows;
    static std::vector<std::string> texts;
    texts.clear();
    for (int i = 0; i <= 20; ++i) {
        texts.push_back(std::to_string(10 + 0.5 * i));
        texts.push_back(std::to_string(i % 3 + 0.1 * i));
        texts.push_back(std::to_string((i * 7) % 5 - 0.2 * i));
    }
    texts.shrink_to_fit();
    for (int i = 0; i <= 20; ++i)
        rows.push_back({texts[3 * i].c_str(), texts[3 * i + 1].c_str(), texts[3 * i + 2].c_str()});
    table(rows);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->scoreSpin->minimum(), -5);
    EXPECT_EQ(w->scoreSpin->maximum(), 35);
    EXPECT_EQ(w->scoreSpin->singleStep(), 0.5);
    EXPECT_EQ(w->scoreSpin->value(), 15);
}

// Three specimens of one landmark: no MANOVA, the rest filled.
TEST_F(LandlinregWindow, TooFewSpecimensForTheTest) {
    table(threeone);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
    EXPECT_NE(w->stat_HTMLText->text().find("<b>MANOVA</b><br><b>FAILED</b>"), std::string::npos);
    EXPECT_NE(w->stat_HTMLText->text().find("<b>MSE:</b>"), std::string::npos);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 3);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), "1.0786"); // lm's slope 1.0785714285714285
}

// Selections refused before any window shows.
TEST_F(LandlinregWindow, RefusedSelectionsShowNoWindow) {
    struct Tcase {
        Rows rows;
        const char *message;
    };
    const std::vector<Tcase> cases{
        {{{"1", "2", "3", "4"}, {"2", "3", "4", "5"}, {"3", "5", "4", "6"}},
         "Odd number of columns required (1 indep. + xy pairs)"},
        {{{"2", "2", "3"}, {"2", "3", "4"}, {"2", "5", "4"}}, "Zero variance on X"},
        {{{"1", "2", "?"}, {"2", "3", "?"}, {"3", "5", "?"}, {"4", "1", "?"}}, "No values for variable c3"},
    };
    for (const Tcase &t : cases) {
        SCOPED_TRACE(t.message);
        table(t.rows);
        Tdialogrecorder rec;
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{t.message});
        deletewindows([](QWidget *w) { return dynamic_cast<TlandlinregForm *>(w) != nullptr; });
        for (int c = firstdatacol; c < firstdatacol + 4; ++c)
            for (int r = firstdatarow; r < firstdatarow + 4; ++r)
                draftof(*form)->setcell(c, r, "");
    }
}

// A new selection that is refused leaves the window with the earlier one
// and its results: the tables and plots still draw from them.
TEST_F(LandlinregWindow, RefusedNewSelectionKeepsTheEarlierOne) {
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    const std::string report = w->stat_HTMLText->text();
    selectcells(firstdatacol, firstdatarow, firstdatacol + 3, firstdatarow + 9);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Odd number of columns required (1 indep. + xy pairs)"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->stat_HTMLText->text(), report);
    ASSERT_TRUE(w->orgarr);
    EXPECT_EQ(w->orgarr->numcolumns, 7);
    w->gridCombo->setCurrentIndex(1);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 11);
    EXPECT_EQ(w->TMSFMXGrid1->cells(6, 0), "c7");
    w->labelsCheck->setChecked(true);
    w->varCombo->setCurrentIndex(5);
    EXPECT_EQ(w->plot1.grc->ylabeltext, "c7");

    // So is a computation refused on a constant variable.
    table({{"3", "2", "3"}, {"3", "3", "4"}, {"3", "5", "4"}});
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
    EXPECT_EQ(w->orgarr->numcolumns, 7);
    EXPECT_EQ(w->varCombo->count(), 6);
    w->gridCombo->setCurrentIndex(0);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 7);
}

// An option changed while the window computes (its events let through)
// draws nothing until the new result is in place; then the result shows it.
TEST_F(LandlinregWindow, OptionsWaitForTheComputation) {
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    // A second selection of a different size.
    table(threeone);
    rec.clear();
    bool fired = false, busy = false;
    int rows = -1, objects = -1;
    const int rowsbefore = w->TMSFMXGrid1->rowcount();
    const std::size_t objectsbefore = w->plot1.grc->grobjects.size();
    QTimer::singleShot(0, w, [&] {
        fired = true;
        busy = w->processing;
        w->gridCombo->setCurrentIndex(1);
        w->labelsCheck->setChecked(true);
        w->vectorCheck->setChecked(false);
        rows = w->TMSFMXGrid1->rowcount();
        objects = static_cast<int>(w->plot1.grc->grobjects.size());
    });
    EXPECT_EQ(runidle(), w);
    ASSERT_TRUE(fired);
    EXPECT_TRUE(busy);
    EXPECT_EQ(rows, rowsbefore);
    EXPECT_EQ(objects, static_cast<int>(objectsbefore));
    // Afterwards: the new residuals, labels and no vectors.
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 4);
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 3);
    EXPECT_EQ(count(*w->plot2.grc, otype::Line, 1, 0xFF808080u), 0);
}

// Links naming a landmark beyond the three, or of one landmark, are left
// out of the drawing; the others are drawn through the predicted landmarks.
TEST_F(LandlinregWindow, LinksBeyondTheLandmarksAreSkipped) {
    form->setlandmarklinks({{1, 2}, {2, 9}, {3}, {1, 2, 3}, {4, 1}});
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    const grcontext &d = *w->plot2.grc;
    EXPECT_EQ(count(d, otype::Line, 1, 0xFF000000u), 1);
    EXPECT_EQ(count(d, otype::Polygon, 1, 0xFF000000u), 1);
    w->linkCheck->setChecked(false);
    EXPECT_EQ(count(*w->plot2.grc, otype::Line, 1, 0xFF000000u), 0);
}

// The deformation starts at the middle of the range, where the predicted
// shape is the reference: vectors of no length, also for values far below
// the score box's three decimals (the fixture times 2^-600).
TEST_F(LandlinregWindow, DeformationStartsAtTheReference) {
    static std::vector<std::string> texts;
    texts.clear();
    for (const auto &row : tenthree)
        for (const char *cell : row) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", std::ldexp(std::atof(cell), -600));
            texts.push_back(cell[0] == '?' ? "?" : text);
        }
    for (const double scale : {1.0, 0.0}) {
        SCOPED_TRACE(scale);
        Rows rows;
        for (std::size_t i = 0; i < tenthree.size(); ++i) {
            rows.emplace_back();
            for (std::size_t j = 0; j < tenthree[i].size(); ++j)
                rows.back().push_back(scale == 1.0 ? tenthree[i][j] : texts[i * tenthree[i].size() + j].c_str());
        }
        table(rows);
        Tdialogrecorder rec;
        TlandlinregForm *w = open();
        ASSERT_NE(w, nullptr);
        int vectors = 0;
        for (const auto &o : w->plot2.grc->grobjects)
            if (o.otyp == otype::Line && o.Color == 0xFF808080u) {
                ++vectors;
                EXPECT_EQ(o.x1, o.x2);
                EXPECT_EQ(o.y1, o.y2);
            }
        EXPECT_EQ(vectors, 3);
    }
}

// The grid's rectangle is taken by the first drawing with the grid after a
// computation: with the grid off then, by the first drawing that shows it,
// here at the largest value.
TEST_F(LandlinregWindow, GridRectangleOfTheFirstDrawingWithTheGrid) {
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    const double middle[4] = {w->xstart, w->ystart, w->xend, w->yend};
    w->splineCheck->setChecked(false);
    EXPECT_EQ(runidle(), w); // computed again with the grid off
    w->scoreSpin->setValue(w->scoreSpin->maximum());
    EXPECT_EQ(w->xend, middle[2]);
    w->splineCheck->setChecked(true);
    // Taken over the shape at the largest value.
    TarrayE u, v;
    landlinregshape(w->result, w->scoreSpin->maximum(), u, v);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_LE(w->xstart, u[j]);
        EXPECT_GE(w->xend, u[j]);
        EXPECT_LE(w->ystart, v[j]);
        EXPECT_GE(w->yend, v[j]);
    }
    const double taken[4] = {w->xstart, w->ystart, w->xend, w->yend};
    EXPECT_GT(w->xend, middle[2]);
    // Later drawings keep it.
    w->scoreSpin->setValue(w->scoreSpin->minimum());
    EXPECT_EQ(w->xend, taken[2]);
}

// The deformation at the largest value of the score box, with the links of
// a triangle.
TEST_F(LandlinregWindow, DeformationAtTheLargestValue) {
    form->setlandmarklinks({{1, 2, 3}});
    table(tenthree);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(3);
    w->scoreSpin->setValue(w->scoreSpin->maximum());
    const grcontext &d = *w->plot2.grc;
    EXPECT_FALSE(d.colorscale);
    // The grid keeps the rectangle of the middle shape.
    EXPECT_EQ(count(d, otype::Polygon, 0, 0xFF0000FFu), 19 * 19);
    w->resize(760, 560);
    QApplication::processEvents();
    EXPECT_EQ(shapeviewfault(d), "") << "the configuration in its own proportions";
    keepscreenshot(*w, "landlinreg_deformation.png");
}

} // namespace

// The gorilla skulls fitted by Procrustes but not projected to the tangent
// space, on their centroid sizes: the window tests the 12 shape dimensions,
// as R's manova on the first 12 principal components (lambda 0.13602, F
// 24.35 on 12 and 46 df), not 13 with the fits' curvature (0.1344 on 13 and
// 45).
TEST_F(LandlinregWindow, SuperimposedFitsAreTestedOnTheirShapeDimensions) {
    const Tlinregreference &ref = fixture(linregreferences, "gorillas");
    const Tfixturecells cells(ref);
    table(cells.rows);
    Tdialogrecorder rec;
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    expectmanova(w->stat_HTMLText->text(), ref);
}

// The road a user takes: the gorilla skulls' raw coordinates fitted by the
// program's own Procrustes window (rotated to the major axis, a size column
// added), then the regression on Size..Y8. The fit leaves sizes from 0.996 to
// 1.001: tested on the 12 shape dimensions as R's manova on them (the fit
// done again in R, gen_landlinregfit_reference.R: lambda 0.1361, F 24.34 on
// 12 and 46 df), not on 13 (0.1343, F 22.31 on 13 and 45).
TEST_F(LandlinregWindow, AfterTheProgramsOwnProcrustesFitTheShapeDimensionsAreTested) {
    const Tfitroad &road = fitroad("gorillas");
    const Troadcells cells(road);
    table(cells.rows);
    Tdialogrecorder rec;
    ASSERT_TRUE(procrustesfit(*form, false));
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_EQ(form->sheet.cell(firstdatacol, colnamerow), "Size");
    // Sizes that differ slightly (0.996 to 1.001), as a full fit leaves them: not
    // the equal sizes of a partial fit.
    const auto [smallest, largest] = fittedsizes(form->sheet, road.n, 8, 2);
    EXPECT_NEAR(smallest, 0.996, 5e-4);
    EXPECT_NEAR(largest, 1.001, 5e-4);
    selectcells(firstdatacol, firstdatarow, firstdatacol + road.N, firstdatarow + road.n - 1);
    TlandlinregForm *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    expectmanova(w->stat_HTMLText->text(), road.wilks);
}
