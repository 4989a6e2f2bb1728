// Model > "Change-point" as the user reaches it: a shifted column with gaps
// and a constant one, nothing computed until Compute, the run as a task (its
// controls disabled, Close at hand), the three graphs, the table, the
// refusals of the boxes and of the selection, Copy and Help. With
// ZORV_SCREENSHOTS set to a folder, the change-point bars are kept there (run
// under Xvfb to see them as the desktop draws them).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "fitting/changepointUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "numlib/random.h"
#include "support/analysiswindowfixture.h"

namespace {

class ChangepointWindowTest : public AnalysisWindowFixture<TchangepointForm> {
  protected:
    ChangepointWindowTest() : AnalysisWindowFixture("MenuItemChangepoint") {}

    // 40 rows: c1 near 0 up to row 20 and near 3 after, rows 5 and 6
    // missing; c2 constant 4.5 with its first row missing.
    void shifted() {
        static const char *const wiggle[] = {"-0.2", "0.1", "0.3", "-0.1", "0", "0.2", "-0.3", "0.1"};
        static const char *const high[] = {"2.8", "3.1", "3.3", "2.9", "3", "3.2", "2.7", "3.1"};
        std::vector<std::vector<const char *>> rows;
        for (int i = 1; i <= 40; ++i) {
            const char *const *const level = i <= 20 ? wiggle : high;
            const char *const c1 = i == 5 || i == 6 ? "?" : level[i % 8];
            rows.push_back({c1, i == 1 ? "?" : "4.5"});
        }
        table(rows);
    }

    static void keepscreenshot(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }

    static const grobject *first(const grcontext &g, otype kind) {
        for (const auto &o : g.grobjects)
            if (o.otyp == kind)
                return &o;
        return nullptr;
    }
};

TEST_F(ChangepointWindowTest, TheRoadFromComputeToTheGraphsAndTable) {
    Tdialogrecorder rec;
    setrandseed(76);
    setrandomseed(-76);
    shifted();
    TchangepointForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Change-point model");
    // Taking the selection fills the gaps and computes nothing.
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(w->plot.grc, nullptr);
    EXPECT_EQ(w->nLabel->text().toStdString(), "-");
    // Rows 5 and 6 on the line from row 4 (0) to row 7 (0.1).
    EXPECT_DOUBLE_EQ(w->arr->arr[5][1], 0.1 / 3);
    EXPECT_DOUBLE_EQ(w->arr->arr[6][1], 0.2 / 3);
    EXPECT_DOUBLE_EQ(w->arr->arr[1][2], 4.5);
    EXPECT_EQ(w->varComboBox->count(), 2);
    EXPECT_EQ(w->chpmaxEdit->text().toStdString(), "10");
    EXPECT_EQ(w->NsimEdit->text().toStdString(), "100000");

    // The run: Compute disabled until it ends, Close at hand.
    w->NsimEdit->setText("50000");
    w->computeButton->click();
    EXPECT_TRUE(w->processing);
    // Stop is offered, and the bar shows per cent done.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->computed);
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_EQ(w->result.nupdated, 30000);
    EXPECT_NE(w->nLabel->text().toStdString(), "-");
    keepscreenshot(*w, "changepoint_bars.png");

    // "Change points": one bar per position, the highest at the shift.
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(objectcount(g, otype::Rec), 40);
    double top = -1, at = 0;
    for (const auto &o : g.grobjects)
        if (o.otyp == otype::Rec && std::max(o.y1, o.y2) > top) {
            top = std::max(o.y1, o.y2);
            at = (o.x1 + o.x2) / 2;
        }
    EXPECT_EQ(at, 20);
    EXPECT_EQ(g.ylabeltext, "Change points (%)");
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Change points (%)");
    EXPECT_EQ(w->plot.grc->ylabeltext, "Position");
    w->flipCheck->setChecked(false);

    // "History": 5000 values at iterations 1, 11, .., 49991 and the blue
    // line at the end of the burn-in.
    w->historyRadio->setChecked(true);
    const grobject *trace = first(*w->plot.grc, otype::Polyline);
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(trace->pointlistx.size(), 5000u);
    EXPECT_EQ(trace->pointlistx[0], 1);
    EXPECT_EQ(trace->pointlistx[1], 11);
    EXPECT_EQ(trace->pointlistx.back(), 49991);
    const grobject *line = first(*w->plot.grc, otype::Line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x1, 20000);
    EXPECT_EQ(line->x2, 20000);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Iteration");

    // "Av. model" of the chosen column.
    w->modelRadio->setChecked(true);
    EXPECT_EQ(w->plot.grc->ylabeltext, "c1");
    w->varComboBox->setCurrentIndex(1);
    EXPECT_EQ(w->plot.grc->ylabeltext, "c2");

    // The table of average models in the data's units: the constant column
    // is its mean throughout; the first column below 1 before the shift and
    // above 2 after it.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 41);
    ASSERT_EQ(t.colcount(), 3);
    EXPECT_EQ(t.cells(0, 1), "r1");
    EXPECT_EQ(t.cells(1, 0), "c1");
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(t.cells(2, i), "4.5") << i;
    EXPECT_LT(cellnumber(t, 1, 3), 1);
    EXPECT_GT(cellnumber(t, 1, 38), 2);

    // A refused run keeps the results on show.
    w->NsimEdit->setText("49999");
    w->computeButton->click();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Number of simulations must be at least 50000"});
    EXPECT_TRUE(w->computed);
    EXPECT_EQ(w->result.nupdated, 30000);
    EXPECT_EQ(t.rowcount(), 41);

    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "changepoint.html");
}

TEST_F(ChangepointWindowTest, BoxesAreCheckedBeforeAnythingRuns) {
    shifted();
    TchangepointForm *w = run();
    ASSERT_NE(w, nullptr);
    struct Tcase {
        const char *nsim, *chpmax;
        std::string message;
    } cases[] = {
        {"49999", "10", "Number of simulations must be at least 50000"},
        {"-5", "10", "Number of simulations must be at least 50000"},
        {"1e5", "10", "Simulations: must be a whole number"},
        {"", "10", "Simulations: must be a whole number"},
        {"100000", "1.5", "Max chpoints: must be a whole number"},
        {"abc", "x", "Simulations: must be a whole number"},
        // 10^11 simulations keep 10^10 history values: 80 GB.
        {"100000000000", "10", "This computation needs 76294 MB, more than the limit of 4096 MB"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        w->NsimEdit->setText(c.nsim);
        w->chpmaxEdit->setText(c.chpmax);
        w->computeButton->click();
        EXPECT_FALSE(w->processing) << c.nsim;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.nsim;
        EXPECT_TRUE(w->computeButton->isEnabled());
        EXPECT_TRUE(w->closeButton->isEnabled());
        EXPECT_FALSE(w->computed);
    }
}

TEST_F(ChangepointWindowTest, RefusedSelections) {
    struct Tcase {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    } cases[] = {
        {{{"1", "?"}, {"2", "?"}, {"3", "?"}, {"4", "?"}}, "No values for variable c2"},
        {{{"1"}, {"2"}}, "Need at least 3 rows"},
    };
    for (const Tcase &c : cases) {
        Tdialogrecorder rec;
        table(c.rows);
        TchangepointForm *w = run();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        if (w) {
            EXPECT_FALSE(w->isVisible());
        }
    }
}

} // namespace
