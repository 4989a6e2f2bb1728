// The Plot menu's windows whose numbers (sorts, default bins) take long on
// a million rows build them as their task, off the user-interface thread,
// and draw after the hand-back; the same rules hold for each of them, so one
// table runs over all: the numbers come from the task, an option of the
// drawing draws again (a task of its own) from the kept numbers without
// building them again, and a new selection that is stopped or refused leaves
// the earlier graph and selection on show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>

#include <string>

#include "frames/plotframe.h"
#include "platform/dialogs.h"
#include "plotwindowfixture.h"

namespace {

struct Tnumberswindow {
    const char *menuitem;
    const char *drawingoption; // a check box that changes only the drawing
};

const Tnumberswindow numberswindows[] = {
    {"Histogram", "flipCheck"},
    {"Percentiles", "flipCheck"},
    {"Normalprob", nullptr},
    {"Boxplot", "flipCheck"},
};

class PlotNumbers : public PlotWindowTest, public ::testing::WithParamInterface<Tnumberswindow> {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "First", {"5", "1", "9", "2", "8", "3", "7", "4", "6"});
        column(2, "Second", {"15", "11", "19", "12", "18", "13", "17", "14", "16", "10", "20"});
        column(3, "Flat", {"3", "3", "3", "3"});
    }
    std::size_t drawn(const Tplotframe &w) const { return w.grc ? w.grc->grobjects.size() : 0; }
};

TEST_P(PlotNumbers, BuiltAsTheTaskAndKeptForTheDrawing) {
    const Tnumberswindow &c = GetParam();
    select(1, 1, 9);
    Tplotframe *w = open<Tplotframe>(c.menuitem);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->numbersoffthread()) << "the numbers were built on the user-interface thread";
    EXPECT_EQ(w->numberstaken(), 1);
    EXPECT_GT(drawn(*w), 0u);
    if (c.drawingoption) {
        auto *option = w->findChild<QCheckBox *>(QString::fromLatin1(c.drawingoption));
        ASSERT_NE(option, nullptr);
        const long taken = w->numberstaken();
        const long shown = w->drawingsshown();
        option->toggle();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->numberstaken(), taken) << "an option of the drawing built the numbers again";
        EXPECT_TRUE(w->numbersoffthread());
        EXPECT_GT(w->drawingsshown(), shown);
        EXPECT_TRUE(w->drawnoffthread()) << "the option's drawing was made on the user-interface thread";
        EXPECT_GT(drawn(*w), 0u);
    }
}

// The drawing reads the kept numbers on its task's thread: a window deleted
// while it draws (as at the end of the program) waits for it, and nothing it
// reads is gone before it ends (the checking build tells a read of freed
// memory).
TEST_P(PlotNumbers, AWindowDeletedWhileItDrawsGoesWithoutHarm) {
    select(1, 2, 11);
    Tplotframe *w = open<Tplotframe>(GetParam().menuitem);
    ASSERT_NE(w, nullptr);
    w->columnsplot();
    ASSERT_TRUE(w->processing);
    delete w;
    QApplication::processEvents();
    for (QWidget *x : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<Tplotframe *>(x), nullptr);
}

TEST_P(PlotNumbers, AStoppedNewSelectionKeepsTheEarlierGraph) {
    const Tnumberswindow &c = GetParam();
    select(1, 1, 9);
    Tplotframe *w = open<Tplotframe>(c.menuitem);
    ASSERT_NE(w, nullptr);
    const std::size_t before = drawn(*w);
    ASSERT_GT(before, 0u);
    ASSERT_EQ(w->columns->columnlist[0]->name, "First");

    select(2, 2, 11);
    form->menuBar()->findChild<QAction *>(QString::fromLatin1(c.menuitem))->trigger();
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->taskstopButton->isVisible());
    // Stopped before its hand-back: whatever the work got done is dropped.
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->columns->columnlist[0]->name, "First");
    EXPECT_EQ(drawn(*w), before);

    // The same selection again goes through.
    form->menuBar()->findChild<QAction *>(QString::fromLatin1(c.menuitem))->trigger();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->columns->columnlist[0]->name, "Second");
}

TEST_P(PlotNumbers, AStoppedFirstSelectionLeavesNoWindow) {
    const Tnumberswindow &c = GetParam();
    select(1, 1, 9);
    form->menuBar()->findChild<QAction *>(QString::fromLatin1(c.menuitem))->trigger();
    Tplotframe *w = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tplotframe *>(x))
            w = f;
    ASSERT_NE(w, nullptr);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->columns, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlotNumbers, ::testing::ValuesIn(numberswindows),
                         [](const auto &info) { return std::string(info.param.menuitem); });

// The normal probability plot refuses a column of equal values when its
// numbers come back: the message, and the earlier graph and selection stay.
TEST_F(PlotWindowTest, NormalProbabilityRefusesAFlatColumnAndKeepsTheEarlierPlot) {
    column(1, "First", {"5", "1", "9", "2", "8", "3", "7", "4", "6"});
    column(3, "Flat", {"3", "3", "3", "3"});
    select(1, 1, 9);
    Tplotframe *w = open<Tplotframe>("Normalprob");
    ASSERT_NE(w, nullptr);
    const std::size_t before = w->grc->grobjects.size();
    Tdialogrecorder rec;
    select(3, 3, 4);
    form->menuBar()->findChild<QAction *>(QStringLiteral("Normalprob"))->trigger();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "Zero standard deviation on Y");
    EXPECT_EQ(w->columns->columnlist[0]->name, "First");
    EXPECT_EQ(w->grc->grobjects.size(), before);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
