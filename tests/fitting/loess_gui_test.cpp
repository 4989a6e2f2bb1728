// Model > "LOESS smoothing" as the user reaches it: 30 pairs entered in
// reverse order with a row missing its y, smoothed at a typed span (against
// R's lowess, gen_loess_reference.R), the bootstrap as the window's task
// (its controls held and Close at hand while it runs), Copy and Help,
// and the refusals, each keeping the earlier result. With ZORV_SCREENSHOTS
// set to a folder, the curve with its band is kept there (run under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/loessUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "carsaxes.h"

namespace {

#include "loess_reference.inc"

class LoessWindowTest : public AnalysisWindowFixture<TloessForm> {
  protected:
    LoessWindowTest() : AnalysisWindowFixture("MenuItemLOESS") {}

    // Set A from the last pair to the first, a row without y after the
    // fifth: sheet row r holds pair 31 - r up to r = 5, then r6 is empty in
    // y, and row r > 6 holds pair 32 - r.
    void road() {
        texts_.clear();
        for (int i = 29; i >= 0; --i) {
            texts_.push_back({floattostr(kXA[static_cast<std::size_t>(i)]), floattostr(kYA[static_cast<std::size_t>(i)])});
            if (i == 25)
                texts_.push_back({"4", ""});
        }
        std::vector<std::vector<const char *>> rows;
        for (const auto &t : texts_)
            rows.push_back({t[0].c_str(), t[1].c_str()});
        table(rows);
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }

  private:
    std::vector<std::vector<std::string>> texts_;
};

TEST_F(LoessWindowTest, TheRoadToTheBootstrapBand) {
    Tdialogrecorder rec;
    road();
    TloessForm *w = run();
    // The smoothing is the window's task (it kept this thread busy).
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "LOESS smoothing");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->smoothEdit->text(), QString::fromStdString(floattostr(0.2)));

    w->smoothEdit->setText(QString::fromStdString(floattostr(0.25)));
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 31);
    ASSERT_EQ(g.colcount(), 5);
    const std::vector<std::string> headers = {"c1", "c2", "LOESS", "Residual"};
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(g.cells(c, 0), headers[static_cast<std::size_t>(c - 1)]);
    for (int j = 1; j <= 30; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        // Pair j sorted is sheet row 31 - j, or one further past the empty row.
        const int row = j >= 26 ? 31 - j : 32 - j;
        EXPECT_EQ(g.cells(0, j), "r" + std::to_string(row)) << j;
        EXPECT_NEAR(cellnumber(g, 3, j), kA025[i], 1e-13 * std::max(1.0, std::abs(kA025[i]))) << j;
        EXPECT_NEAR(cellnumber(g, 4, j), kYA[i] - kA025[i], 1e-13 * std::max(1.0, std::abs(kA025[i]))) << j;
    }
    const grcontext &pg = *w->plot.grc;
    EXPECT_EQ(pg.xlabeltext, "c1");
    EXPECT_EQ(pg.ylabeltext, "c2");
    EXPECT_EQ(objectcount(pg, otype::Polyline), 1);

    // The bootstrap runs as the window's task.
    w->bootCheck->setChecked(true);
    ASSERT_TRUE(w->processing);
    // Stop is offered, and the bar shows per cent done.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    for (QWidget *c : std::initializer_list<QWidget *>{w->computeButton, w->bootCheck, w->smoothEdit})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->labelsCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // A plot-only box meanwhile redraws the last complete result.
    w->flipCheck->setChecked(true);
    EXPECT_EQ(pg.xlabeltext, "c2");
    EXPECT_EQ(g.colcount(), 5);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->computeButton->isEnabled());
    ASSERT_EQ(g.colcount(), 7);
    EXPECT_EQ(g.cells(5, 0), "2.5 percentile");
    EXPECT_EQ(g.cells(6, 0), "97.5 percentile");
    int inside = 0;
    for (int j = 1; j <= 30; ++j)
        inside += cellnumber(g, 5, j) <= cellnumber(g, 3, j) && cellnumber(g, 3, j) <= cellnumber(g, 6, j);
    EXPECT_GE(inside, 25);
    EXPECT_EQ(objectcount(pg, otype::Polyline), 3);
    w->flipCheck->setChecked(false);
    keepscreenshot(*w, "loess_band.png");

    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "loess.html");
}

#include "support/plotdata.inc"

// R's cars, dist against speed (2..120 feet, 4..25 mph): the x axis is the
// data's extent, so the points at speeds 4 and 25 lay on the side frames,
// cut in half. Every point is drawn whole, and the axis of the distances
// ends on the tick next beyond the data and the curve (120; the rounding
// to one significant digit ran it to 200, two fifths of the graph empty);
// flipped too, where the distances lie across.
TEST_F(LoessWindowTest, CarsAreDrawnWholeOnAxesThatFitThem) {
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
    TloessForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    QApplication::processEvents();
    expectcarsdrawnwhole(*w, "loess-cars.png");
}

TEST_F(LoessWindowTest, AConstantYDrawsAFlatLineInAFrameOfSomeHeight) {
    // The smoothing of a constant is that constant exactly; the y axis then
    // widens around it rather than zooming into rounding noise.
    Tdialogrecorder rec;
    table({{"1", "0.1"}, {"2.5", "0.1"}, {"2.7", "0.1"}, {"4", "0.1"}, {"7.3", "0.1"}, {"8", "0.1"}, {"11", "0.1"}});
    TloessForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (const char *span : {"0.2", "0.5", "1"}) {
        w->smoothEdit->setText(QString::fromStdString(floattostr(std::stod(span))));
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        for (int j = 1; j <= 7; ++j) {
            EXPECT_EQ(w->shown.fit.ys[j], 0.1) << span << " point " << j;
            EXPECT_EQ(w->TMSFMXGrid1->cells(3, j), "0.1") << span << " point " << j;
        }
        const grcontext &g = *w->plot.grc;
        EXPECT_GT(g.yscaleend - g.yscalestart, 1e-3) << span;
        EXPECT_LE(g.yscalestart, 0.1);
        EXPECT_GE(g.yscaleend, 0.1);
    }
}

struct Trefusal {
    const char *what;
    std::vector<std::vector<const char *>> rows;
    const char *message;
};

class LoessRefusalTest : public LoessWindowTest, public ::testing::WithParamInterface<Trefusal> {};

TEST_P(LoessRefusalTest, KeepsTheEarlierResult) {
    Tdialogrecorder rec;
    const Trefusal &c = GetParam();
    table({{"1", "2"}, {"2", "3"}, {"3", "1"}, {"4", "6"}});
    TloessForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string text = gridtotext(*w->TMSFMXGrid1);
    for (int col = firstdatacol; col < firstdatacol + 4; ++col)
        for (int row = firstdatarow; row < firstdatarow + 6; ++row)
            draftof(*form)->setcell(col, row, "");
    table(c.rows);
    run();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), text) << c.what;
    EXPECT_EQ(w->shown.data.nomiss, 4);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoessRefusalTest,
    ::testing::Values(Trefusal{"three columns", {{"1", "1", "1"}, {"2", "2", "1"}}, "Two columns must be selected"},
                      Trefusal{"one column", {{"1"}, {"2"}}, "Two columns must be selected"},
                      Trefusal{"no complete pair", {{"1", ""}, {"", "2"}}, "At least one value pair must be given"},
                      // One pair has nothing to smooth: it would be drawn as a lone point.
                      Trefusal{"one complete pair", {{"", "1"}, {"2", "5"}, {"3", ""}},
                               "At least two value pairs must be given"}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
