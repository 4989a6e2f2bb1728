// The network plot when an allocation fails part way through its
// computation (its task's, on the task's threads): the window is not left
// computing, Redraw and the options work, the matrix on show is the earlier
// one or the new one whole, and a redraw then succeeds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

#include "platform/dialogs.h"
#include "plots/networkUnit.h"
#include "plotwindowfixture.h"
#include "support/failingalloc.h"

namespace {

class NetworkFailure : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "A", {"1", "4", "2", "0"});
        column(2, "B", {"2", "0", "2", "5"});
        column(3, "C", {"3", "1", "2", "1"});
    }
    static std::vector<double> matrix(const TnetworkForm &w) {
        std::vector<double> v;
        for (int i = 1; i <= w.M; ++i)
            for (int j = 1; j <= w.M; ++j)
                v.push_back(w.carr(i, j));
        return v;
    }
    // The window's tasks handed back: the computation, then its drawing.
    static bool idle(TnetworkForm &w) { return waitidle(w); }
    // A recomputation, its task handed back and its drawing not yet begun
    // (it begins when the events are next served); false when none started.
    // The events are served one pass at a time, so that the drawing's start,
    // posted at the hand-back, waits for the next.
    static bool computed(TnetworkForm &w) {
        if (!w.recompute())
            return false;
        QElapsedTimer t;
        t.start();
        while (w.processing && !w.drawingwanted() && t.elapsed() < 300000)
            QCoreApplication::processEvents();
        return !w.processing;
    }
    static bool redo(TnetworkForm &w) { return computed(w) && idle(w); }
    // The similarity index, set as the user's choice is but without its
    // recomputation.
    static void index(TnetworkForm &w, const char *name) {
        const QSignalBlocker b(w.corrCombo);
        w.corrCombo->setCurrentText(QString::fromLatin1(name));
    }
};

// Swept over K of the computation of a redraw with a new index (Euclidean
// on show, Bray-Curtis asked for); then the options and Redraw draw.
TEST_F(NetworkFailure, AFailedRedrawLeavesTheWindowWorking) {
    Tdialogrecorder rec;
    select(1, 3, 4);
    auto *w = open<TnetworkForm>("MenuItemNetwork");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(idle(*w));
    index(*w, "Bray-Curtis");
    ASSERT_TRUE(redo(*w));
    const std::vector<double> bray = matrix(*w);
    index(*w, "Euclidean");
    ASSERT_TRUE(redo(*w));
    w->columnsplot();
    ASSERT_TRUE(idle(*w));
    const std::vector<double> euclid = matrix(*w);
    ASSERT_NE(bray, euclid);
    index(*w, "Bray-Curtis");
    // The K of the computation in steps, on the task's threads. The drawing
    // after the hand-back (a task of its own) is left out: the graphics
    // library's painter does not survive an exception thrown inside it.
    failalloc::failat(1000000000, failalloc::Tthreads::others);
    ASSERT_TRUE(computed(*w));
    const long allocations = failalloc::counted();
    failalloc::disarm();
    ASSERT_TRUE(idle(*w));
    ASSERT_EQ(matrix(*w), bray);
    index(*w, "Euclidean");
    ASSERT_TRUE(redo(*w));
    index(*w, "Bray-Curtis");

    int failures = 0;
    const long completed = failalloc::sweep(
        [&] { computed(*w); },
        [&](long k) {
            SCOPED_TRACE(k);
            ++failures;
            EXPECT_FALSE(w->processing);
            EXPECT_TRUE(w->redrawButton->isEnabled());
            EXPECT_FALSE(w->taskprogress->isVisible());
            ASSERT_EQ(w->M, 4);
            const std::vector<double> shown = matrix(*w);
            EXPECT_TRUE(shown == euclid || shown == bray);
            // A failure inside an event the run sends is the application's
            // message.
            EXPECT_LE(rec.errors().size(), 1u);
            rec.clear();
            // The options draw from what is kept, and the earlier index is
            // computed again for the next K.
            w->labelsCheck->toggle();
            ASSERT_TRUE(idle(*w));
            index(*w, "Euclidean");
            ASSERT_TRUE(redo(*w));
            EXPECT_EQ(matrix(*w), euclid);
            index(*w, "Bray-Curtis");
        },
        failalloc::Tthreads::others, std::max(1L, allocations / 200));
    ASSERT_TRUE(idle(*w));
    EXPECT_GT(completed, 1);
    EXPECT_GT(failures, 5);
    EXPECT_EQ(matrix(*w), bray);
    // Redraw works.
    rec.clear();
    index(*w, "Euclidean");
    w->redrawButton->click();
    ASSERT_TRUE(idle(*w));
    EXPECT_EQ(matrix(*w), euclid);
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
