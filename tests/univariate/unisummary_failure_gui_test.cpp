// Summary statistics when an allocation fails part way through a run: the
// window shows its earlier results and selection whole, never some columns
// of the new run beside the old ones, and the next run succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/failingalloc.h"
#include "univariate/unisummaryUnit.h"

namespace {

class UnisummaryFailureTest : public AnalysisWindowFixture<TunisummaryForm> {
  protected:
    UnisummaryFailureTest() : AnalysisWindowFixture("MenuUnisummary") {}

    // Selects column A alone, or A and B.
    void selectcolumns(int count) { selectcells(4, firstdatarow, 3 + count, firstdatarow + 3); }
    // The menu's run and its task's hand-back.
    static void executeidle(TunisummaryForm &w) {
        w.execute();
        EXPECT_TRUE(idle(w));
    }
    // The window idle again, within a minute.
    static bool idle(const TunisummaryForm &w) {
        QElapsedTimer t;
        t.start();
        while (w.processing && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !w.processing;
    }
};

// Swept over K in steps (the run makes a few thousand allocations, most of
// them Qt's, which are spared): A alone is on show, A and B are asked for, and the K-th
// allocation of the run fails.
TEST_F(UnisummaryFailureTest, AFailedRunShowsTheEarlierResultsWholeAndTheNextRunSucceeds) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "B", {"2", "5", "6", "8"});
    Tdialogrecorder rec;
    selectcolumns(2);
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string both = gridtotext(*w->univarGrid);
    selectcolumns(1);
    executeidle(*w);
    const std::string one = gridtotext(*w->univarGrid);
    ASSERT_NE(one, both);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();

    selectcolumns(2);
    // The run's own allocations fail, on its way to the task and in the
    // hand-back, not those of Qt's event loop that brings the hand-back.
    const failalloc::Tsparingqt sparing;
    failalloc::failat(1000000000);
    executeidle(*w);
    const long allocations = failalloc::counted();
    failalloc::disarm();
    ASSERT_EQ(gridtotext(*w->univarGrid), both);
    selectcolumns(1);
    executeidle(*w);
    selectcolumns(2);

    int failures = 0;
    const long completed = failalloc::sweep(
        [&] { executeidle(*w); },
        [&](long k) {
            SCOPED_TRACE(k);
            ++failures;
            EXPECT_FALSE(w->processing);
            EXPECT_TRUE(w->Button1->isEnabled());
            const std::string shown = gridtotext(*w->univarGrid);
            ASSERT_TRUE(w->columns != nullptr);
            const int taken = w->columns->numcolumns;
            // Exactly the earlier results with the earlier selection, or
            // the new ones with the new selection.
            if (taken == 1)
                EXPECT_EQ(shown, one);
            else
                EXPECT_EQ(shown, both);
            EXPECT_LE(rec.errors().size(), 1u);
            rec.clear();
            // Back to A alone for the next K.
            selectcolumns(1);
            executeidle(*w);
            ASSERT_EQ(gridtotext(*w->univarGrid), one);
            selectcolumns(2);
        },
        failalloc::Tthreads::caller, std::max(1L, allocations / 150));
    EXPECT_GT(completed, 0);
    EXPECT_GT(failures, 50);
    EXPECT_EQ(gridtotext(*w->univarGrid), both);
    // Recompute works on the new selection.
    rec.clear();
    clickidle(*w, *w->Button1);
    EXPECT_EQ(gridtotext(*w->univarGrid), both);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Recompute that fails part way keeps the earlier grid too, with one message.
TEST_F(UnisummaryFailureTest, AFailedRecomputeKeepsTheEarlierResults) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "B", {"2", "5", "6", "8"});
    Tdialogrecorder rec;
    selectcolumns(2);
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // A run fails after it has emptied the grid, or after some columns: the
    // grid is the earlier one, cell for cell.
    const std::string earlier = gridtotext(*w->univarGrid);
    const failalloc::Tsparingqt sparing;
    const long completed = failalloc::sweep(
        [&] {
            w->rerun();
            EXPECT_TRUE(idle(*w));
        },
        [&](long k) {
            SCOPED_TRACE(k);
            EXPECT_FALSE(w->processing);
            EXPECT_EQ(gridtotext(*w->univarGrid), earlier);
            EXPECT_LE(rec.errors().size(), 1u);
            rec.clear();
        },
        failalloc::Tthreads::caller, 7);
    EXPECT_GT(completed, 0);
    EXPECT_EQ(gridtotext(*w->univarGrid), earlier);
}

} // namespace
