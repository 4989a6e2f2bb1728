// Model > "Smoothing spline" as the user reaches it: seven columns with
// missing cells and a repeated x, the factor typed as 0 (the natural
// interpolating spline through the merged points, against SciPy:
// gen_deboor_gui_reference.py), the tail probabilities of the merged rows,
// error bars, Copy on the three tabs, "Optimize smoothing", and the
// refusals, each keeping the earlier fit; the bootstrap as the window's
// task, its limits and band, and a failed run keeping the earlier ones. With ZORV_SCREENSHOTS set to a
// folder, the fit with x and y error bars is kept there (run under Xvfb to
// see it as the desktop draws it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fitting/deboorUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "carsaxes.h"

namespace {

class DeboorWindowTest : public AnalysisWindowFixture<TdeboorForm> {
  protected:
    DeboorWindowTest() : AnalysisWindowFixture("MenuItemdeBoor") {}

    // x, y, s(y), interpolation x, x lower, x upper, second s(y): r6 has no
    // y, r3 no s(y) (the column's mean), r2 and r3 share x = 2.
    void road(int columns = 7) {
        const std::vector<std::vector<const char *>> rows = {
            {"1", "1", "0.5", "1.5", "0.1", "0", "0.2"},   {"2", "2", "1", "", "1.5", "2.5", "0.3"},
            {"2", "3", "", "7", "", "", ""},               {"3", "2.5", "0.5", "0", "0.2", "0", "0.1"},
            {"4", "4", "0.5", "", "3.5", "4.5", "0.1"},    {"5", "", "0.5", "", "0.1", "0", "0.1"},
            {"6", "5", "0.5", "", "0.1", "0", "0.1"}};
        std::vector<std::vector<const char *>> cut;
        for (const auto &r : rows)
            cut.emplace_back(r.begin(), r.begin() + columns);
        table(cut);
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

TEST_F(DeboorWindowTest, TheRoadThroughTheThreeTabs) {
    Tdialogrecorder rec;
    road();
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Smoothing spline");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->smoothEdit->text(), "1");
    EXPECT_TRUE(w->errorbarCheck->isEnabled());
    EXPECT_TRUE(w->crossvalButton->isEnabled());
    EXPECT_TRUE(w->bootstrapButton->isEnabled());
    EXPECT_FALSE(w->confCheck->isEnabled());

    // Factor 0: the spline through the merged points.
    w->smoothEdit->setText("0");
    clickidle(*w, *w->computeButton);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 7); // r6 has no y
    const std::vector<std::string> headers = {"x", "y", "ys", "s(y)", "y-ys", "chi^2", "prob", "s(y)@p=.5"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(g.cells(c, 0), headers[static_cast<std::size_t>(c - 1)]);
    EXPECT_EQ(g.cells(0, 3), "r3");
    EXPECT_EQ(g.cells(0, 6), "r7");
    EXPECT_NEAR(cellnumber(g, 4, 3), 3.5 / 6, 5e-5); // the mean of column 3
    // The merged point at x = 2 (SciPy, see the generator): both rows show it.
    const double merged = 2.7461139896373057;
    EXPECT_NEAR(cellnumber(g, 3, 2), merged, 5e-5 * merged);
    EXPECT_NEAR(cellnumber(g, 3, 3), merged, 5e-5 * merged);
    EXPECT_NEAR(cellnumber(g, 6, 2), 0.55668608553249754, 5e-5 * 0.557);
    // pchisq(chi2, 1, lower.tail = FALSE): 0.455598559154618 and
    // 0.663393195023157, shown to 5 digits.
    EXPECT_NEAR(cellnumber(g, 7, 2), 0.455598559154618, 5e-6);
    EXPECT_NEAR(cellnumber(g, 7, 3), 0.663393195023157, 5e-6);
    EXPECT_NEAR(cellnumber(g, 8, 2), std::abs(2 - merged) / 0.674, 5e-5);
    for (int r : {1, 4, 5, 6}) {
        EXPECT_EQ(g.cells(5, r), "0") << r;
        EXPECT_EQ(g.cells(7, r), "1") << r;
    }
    EXPECT_EQ(w->data.npointsred, 5);
    EXPECT_NEAR(w->data.dyred[2], 0.50387102552408625, 1e-14);

    // Interpolations, beyond both ends too, in 15 digits.
    const Tresultgrid &t = *w->TMSFMXGrid2;
    ASSERT_EQ(t.rowcount(), 4);
    ASSERT_EQ(t.colcount(), 3);
    EXPECT_EQ(t.cells(0, 0), "x");
    EXPECT_EQ(t.cells(1, 0), "ys");
    EXPECT_EQ(t.cells(2, 0), "Difference");
    const double at[] = {2.122902608748042, 5.0818020243402824, -0.74611398963730569};
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(cellnumber(t, 1, k), at[k - 1], 1e-12) << k;
    EXPECT_NEAR(cellnumber(t, 2, 1), at[1] - at[0], 1e-12);
    EXPECT_EQ(t.cells(2, 3), "");

    // The curve in red over the merged range; error bars in both directions.
    const grcontext &pg = *w->plot.grc;
    EXPECT_EQ(pg.xlabeltext, "c1");
    EXPECT_EQ(pg.ylabeltext, "c2");
    ASSERT_EQ(objectcount(pg, otype::Polyline), 1);
    const int before = static_cast<int>(pg.grobjects.size());
    w->errorbarCheck->setChecked(true);
    EXPECT_EQ(static_cast<int>(pg.grobjects.size()), before + 12); // 6 points, y and x bars
    keepscreenshot(*w, "deboor_errorbars.png");
    w->flipCheck->setChecked(true);
    EXPECT_EQ(pg.xlabeltext, "c2");

    // Copy: the picture, then the two grids.
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    for (int tab : {1, 2}) {
        w->TabControl1->setCurrentIndex(tab);
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(tab == 1 ? g : t));
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    expecthelp(*w, "smoothspline.html");
}

#include "support/plotdata.inc"

// R's cars, dist against speed (2..120 feet, 4..25 mph): the x axis is the
// data's extent, so the points at speeds 4 and 25 lay on the side frames,
// cut in half. Every point is drawn whole, and the axis of the distances
// ends on the tick next beyond the data and the curve (120; the rounding
// to one significant digit ran it to 200, two fifths of the graph empty);
// flipped too, where the distances lie across.
TEST_F(DeboorWindowTest, CarsAreDrawnWholeOnAxesThatFitThem) {
    std::vector<std::string> s, d;
    for (std::size_t i = 0; i < cars_speed.size(); ++i) {
        s.push_back(floattostr(cars_speed[i]));
        d.push_back(floattostr(cars_dist[i]));
    }
    std::vector<std::vector<const char *>> rows;
    for (std::size_t i = 0; i < s.size(); ++i)
        rows.push_back({s[i].c_str(), d[i].c_str()});
    table(rows);
    Tdialogrecorder rec;
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    QApplication::processEvents();
    expectcarsdrawnwhole(*w, "spline-cars.png");
}

// While a new selection waits for its fit, an option that only redraws
// draws the earlier fit with the earlier data and names, never the earlier
// curve under the new selection's names.
TEST_F(DeboorWindowTest, ARedrawWhileANewSelectionWaitsShowsTheEarlierFit) {
    Tdialogrecorder rec;
    table({{"1", "1"}, {"2", "3"}, {"3", "2"}, {"4", "6"}});
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->plot.grc->xlabeltext, "c1");
    column(firstdatacol + 2, "u", {"1", "2", "3", "4", "5"});
    column(firstdatacol + 3, "v", {"2", "1", "4", "3", "5"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 4);
    ASSERT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "c1");
    EXPECT_EQ(w->plot.grc->ylabeltext, "c2");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Flipped: the new y across.
    EXPECT_EQ(w->plot.grc->xlabeltext, "v");
    EXPECT_EQ(w->plot.grc->ylabeltext, "u");
}

TEST_F(DeboorWindowTest, TwoColumnsTakeATenthOfTheSpread) {
    Tdialogrecorder rec;
    table({{"1", "1"}, {"2", "3"}, {"3", "2"}, {"4", "6"}});
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // sd(c(1, 3, 2, 6)) = 2.1602468994692869
    for (int r = 1; r <= 4; ++r)
        EXPECT_NEAR(cellnumber(*w->TMSFMXGrid1, 4, r), 0.21602468994692869, 5e-6);
    EXPECT_FALSE(w->errorbarCheck->isEnabled());
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 0);
}

TEST_F(DeboorWindowTest, TwoDistinctXGiveTheirLine) {
    Tdialogrecorder rec;
    table({{"1", "1"}, {"1", "3"}, {"3", "6"}});
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_FALSE(w->monotoneCheck->isEnabled());
    EXPECT_FALSE(w->crossvalButton->isEnabled());
    // The merged point (1, 2) and (3, 6): slope 2.
    EXPECT_NEAR(cellnumber(*w->TMSFMXGrid1, 3, 1), 2, 1e-12);
    EXPECT_NEAR(cellnumber(*w->TMSFMXGrid1, 3, 3), 6, 1e-12);
}

TEST_F(DeboorWindowTest, OptimizeSmoothingSetsTheFactorOrSaysItFailed) {
    Tdialogrecorder rec;
    // A zigzag far outside its uncertainties has no monotone smoothing.
    std::vector<std::vector<const char *>> rows;
    const char *xs[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    for (int i = 0; i < 12; ++i)
        rows.push_back({xs[i], i % 2 ? "0" : "1", "0.01"});
    table(rows);
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string fitted = w->TMSFMXGrid1->cells(3, 2);
    w->monotoneCheck->setChecked(true);
    w->crossvalButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Cross-validation failed for every smoothing factor"});
    EXPECT_EQ(w->agterbergSF, 1.0);
    EXPECT_EQ(w->smoothEdit->text(), "1");
    EXPECT_EQ(w->TMSFMXGrid1->cells(3, 2), fitted);

    rec.clear();
    w->monotoneCheck->setChecked(false);
    w->crossvalButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const double sf = crossvalidate(w->data.xred, w->data.yred, w->data.dyred, 12, false);
    EXPECT_EQ(w->agterbergSF, sf);
    EXPECT_EQ(w->smoothEdit->text().toStdString(), floattostr(sf));
}

// Six points of a sine with small uncertainties, and x to evaluate at.
std::vector<std::vector<const char *>> sinerows() {
    return {{"1", "0.841470985", "0.01", "1.5"},  {"2", "0.909297427", "0.01", "2.5"},
            {"3", "0.141120008", "0.01", "4.5"},  {"4", "-0.756802495", "0.01", ""},
            {"5", "-0.958924275", "0.01", ""},    {"6", "-0.279415498", "0.01", ""}};
}

TEST_F(DeboorWindowTest, TheRoadToTheBootstrapBandAndAFailureKeepingIt) {
    Tdialogrecorder rec;
    table(sinerows());
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &t = *w->TMSFMXGrid2;
    ASSERT_EQ(t.colcount(), 3);

    w->bootstrapButton->click();
    ASSERT_TRUE(w->processing);
    // Stop is offered, and the bar shows per cent done.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    for (QWidget *c : std::initializer_list<QWidget *>{w->computeButton, w->crossvalButton, w->bootstrapButton,
                                                       w->smoothEdit})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->flipCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->bootstrapButton->isEnabled());
    EXPECT_TRUE(w->confCheck->isEnabled());
    ASSERT_EQ(t.colcount(), 7);
    const std::vector<std::string> headers = {"x", "ys", "Lower 95% point", "Upper 95% point", "Difference",
                                              "Diff lower 95%", "Diff upper 95%"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(t.cells(c, 0), headers[static_cast<std::size_t>(c)]);
    for (int k = 1; k <= 3; ++k)
        EXPECT_LE(cellnumber(t, 2, k), cellnumber(t, 3, k)) << k;
    for (int k = 1; k <= 2; ++k)
        EXPECT_LE(cellnumber(t, 5, k), cellnumber(t, 6, k)) << k;
    EXPECT_EQ(t.cells(4, 3), "");
    const grcontext &pg = *w->plot.grc;
    EXPECT_EQ(objectcount(pg, otype::Polyline), 1);
    w->confCheck->setChecked(true);
    EXPECT_EQ(objectcount(pg, otype::Polyline), 3);
    keepscreenshot(*w, "deboor_band.png");

    // No monotone factor for any replicate: 2000 attempts, then the message,
    // and everything shown stays.
    const std::string limits = gridtotext(t);
    w->monotoneCheck->setChecked(true);
    w->bootstrapButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Bootstrapping failed"});
    EXPECT_EQ(gridtotext(t), limits);
    EXPECT_TRUE(w->haveboot);
    EXPECT_TRUE(w->confCheck->isEnabled());
    EXPECT_EQ(objectcount(pg, otype::Polyline), 3);

    // New data: no limits until they are bootstrapped.
    w->monotoneCheck->setChecked(false);
    runidle();
    EXPECT_FALSE(w->haveboot);
    EXPECT_FALSE(w->confCheck->isEnabled());
    EXPECT_EQ(t.colcount(), 3);
}

// The four-column road multiplied by 2^k: the merged point's fit, its
// chi^2, tail probability and s(y)@p=.5 as SciPy's and R's above, the
// values with units multiplied by 2^k.
TEST_F(DeboorWindowTest, HugeAndTinyValuesGiveTheScaledFit) {
    const std::vector<std::vector<double>> rows = {{1, 1, 0.5, 1.5}, {2, 2, 1, MISSING},     {2, 3, MISSING, 7},
                                                   {3, 2.5, 0.5, 0}, {4, 4, 0.5, MISSING},   {5, MISSING, 0.5, MISSING},
                                                   {6, 5, 0.5, MISSING}};
    for (int k : {600, -600}) {
        Tdialogrecorder rec;
        std::vector<std::string> texts;
        for (const auto &r : rows)
            for (double v : r)
                if (v == MISSING) {
                    texts.emplace_back();
                } else {
                    char text[40];
                    std::snprintf(text, sizeof text, "%.17g", std::ldexp(v, k));
                    texts.emplace_back(text);
                }
        std::vector<std::vector<const char *>> cells;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            cells.emplace_back();
            for (std::size_t j = 0; j < 4; ++j)
                cells.back().push_back(texts[4 * i + j].c_str());
        }
        table(cells);
        TdeboorForm *w = runidle();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
        w->smoothEdit->setText("0");
        clickidle(*w, *w->computeButton);
        // "NA" reads as NaN, which is near nothing.
        auto cellnumber = [](const Tresultgrid &grid, int col, int row) {
            try {
                return AnalysisWindowFixture::cellnumber(grid, col, row);
            } catch (const std::exception &) {
                return std::nan("");
            }
        };
        const Tresultgrid &g = *w->TMSFMXGrid1;
        const double merged = 2.7461139896373057, u = std::ldexp(1.0, k);
        EXPECT_NEAR(cellnumber(g, 3, 2), merged * u, 5e-5 * merged * u) << k;
        EXPECT_NEAR(cellnumber(g, 6, 2), 0.55668608553249754, 5e-5 * 0.557) << k;
        EXPECT_NEAR(cellnumber(g, 7, 2), 0.455598559154618, 5e-6) << k;
        EXPECT_NEAR(cellnumber(g, 7, 3), 0.663393195023157, 5e-6) << k;
        EXPECT_NEAR(cellnumber(g, 8, 2), std::abs(2 - merged) / 0.674 * u, 5e-5 * u) << k;
        const Tresultgrid &t = *w->TMSFMXGrid2;
        EXPECT_NEAR(cellnumber(t, 1, 1), 2.122902608748042 * u, 1e-12 * u) << k;
        w->close();
        // Freed as the program's event loop frees it, before the next run.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Trefusal {
    const char *what;
    std::vector<std::vector<const char *>> rows;
    const char *message;
};

class DeboorRefusalTest : public DeboorWindowTest, public ::testing::WithParamInterface<Trefusal> {};

TEST_P(DeboorRefusalTest, KeepsTheEarlierFit) {
    Tdialogrecorder rec;
    const Trefusal &c = GetParam();
    road(4);
    TdeboorForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string text = gridtotext(*w->TMSFMXGrid1);
    for (int col = firstdatacol; col < firstdatacol + 8; ++col)
        for (int row = firstdatarow; row < firstdatarow + 8; ++row)
            draftof(*form)->setcell(col, row, "");
    table(c.rows);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), text) << c.what;
    EXPECT_EQ(w->data.ncols, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeboorRefusalTest,
    ::testing::Values(
        Trefusal{"one column", {{"1"}, {"2"}}, "At least two columns must be selected"},
        Trefusal{"five columns", {{"1", "1", "1", "1", "1"}, {"2", "2", "1", "1", "1"}},
                 "Need additional column with x upper boundaries"},
        Trefusal{"all x equal", {{"1", "1"}, {"1", "2"}}, "At least two different x values must be given"},
        Trefusal{"no complete row", {{"1", ""}, {"", "2"}}, "At least two different x values must be given"},
        Trefusal{"all y equal", {{"1", "2"}, {"2", "2"}, {"3", "2"}}, "All y values are equal"},
        Trefusal{"an uncertainty of 0", {{"1", "2", "1"}, {"2", "3", "0"}}, "Uncertainties must be positive (row r2)"},
        // Squares beyond the doubles: the secant iteration leaves the finite numbers.
        Trefusal{"a fit that fails",
                 {{"1", "1E200", "1"}, {"2", "-1E200", "1"}, {"3", "1E200", "1"}, {"4", "-1E200", "1"}},
                 "Smoothing spline fit failed"},
        Trefusal{"a shorter y", {{"1", "1"}, {"2", "2"}, {"3", ""}}, "Unequal numbers of points"},
        Trefusal{"a shorter s(y)", {{"1", "1", "1"}, {"2", "2", "1"}, {"3", "2", ""}}, "Unequal numbers of points"}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
