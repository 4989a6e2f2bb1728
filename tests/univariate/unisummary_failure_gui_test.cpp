// Summary statistics when an allocation fails part way through a run: the
// window shows its earlier results and selection whole, never some columns
// of the new run beside the old ones, and the next run succeeds.
#include <gtest/gtest.h>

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
};

// Swept over K in steps (the run makes a few thousand allocations, most of
// them Qt's): A alone is on show, A and B are asked for, and the K-th
// allocation of the run fails.
TEST_F(UnisummaryFailureTest, AFailedRunShowsTheEarlierResultsWholeAndTheNextRunSucceeds) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "B", {"2", "5", "6", "8"});
    Tdialogrecorder rec;
    selectcolumns(2);
    TunisummaryForm *w = run();
    ASSERT_NE(w, nullptr);
    const std::string both = gridtotext(*w->univarGrid);
    selectcolumns(1);
    w->execute();
    const std::string one = gridtotext(*w->univarGrid);
    ASSERT_NE(one, both);
    ASSERT_TRUE(rec.shown().empty()) << rec.lasttext();

    selectcolumns(2);
    failalloc::failat(1000000000);
    w->execute();
    const long allocations = failalloc::counted();
    failalloc::disarm();
    ASSERT_EQ(gridtotext(*w->univarGrid), both);
    selectcolumns(1);
    w->execute();
    selectcolumns(2);

    int failures = 0;
    const long completed = failalloc::sweep(
        [&] { w->execute(); },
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
            w->execute();
            ASSERT_EQ(gridtotext(*w->univarGrid), one);
            selectcolumns(2);
        },
        failalloc::Tthreads::caller, std::max(1L, allocations / 150));
    EXPECT_GT(completed, 0);
    EXPECT_GT(failures, 50);
    EXPECT_EQ(gridtotext(*w->univarGrid), both);
    // Recompute works on the new selection.
    rec.clear();
    w->Button1->click();
    EXPECT_EQ(gridtotext(*w->univarGrid), both);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Recompute that fails part way keeps the earlier grid too, with one message.
TEST_F(UnisummaryFailureTest, AFailedRecomputeKeepsTheEarlierResults) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "B", {"2", "5", "6", "8"});
    Tdialogrecorder rec;
    selectcolumns(2);
    TunisummaryForm *w = run();
    ASSERT_NE(w, nullptr);
    // A run fails after it has emptied the grid, or after some columns: the
    // grid is the earlier one, cell for cell.
    const std::string earlier = gridtotext(*w->univarGrid);
    const long completed = failalloc::sweep(
        [&] { w->rerun(); },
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
