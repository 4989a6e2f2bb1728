// Every window of the Plot menu draws on a task's thread: its picture is
// made and rendered there, at the paint box's size, and shown whole at the
// hand-back; a resize draws again the same way, and a resize that comes
// while a drawing is made draws again after it at the new size. The rules
// are the frame's, so one table runs over the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

#include <string>

#include "frames/plotframe.h"
#include "graph/graphprefUnit.h"
#include "plotwindowfixture.h"

namespace {

struct Tdrawingwindow {
    const char *menuitem;
    int first, last; // data columns selected
    int rows;
};

const Tdrawingwindow drawingwindows[] = {
    {"XYGraph", 1, 2, 8},
    {"MenuItemPiechart", 1, 3, 8},
    {"Stackedchart", 1, 4, 8},
    {"MenuItemRadar", 1, 4, 8},
    {"MenuItemMosaic", 1, 2, 8}, // a table of two count columns
    {"MenuItemVenn", 1, 1, 8},   // one column of the eight region counts
    {"MenuItemNetwork", 1, 4, 8},
    {"Normalprob", 1, 2, 8},
    {"Boxplot", 1, 2, 8},
    {"Histogram", 1, 2, 8},
    {"Percentiles", 1, 2, 8},
    {"XYGraphError", 1, 4, 8},
    {"Ternary", 1, 3, 8},
    {"Bubble", 1, 3, 8},
    {"Matrixplot", 1, 4, 8},
    {"MenuItemPolar", 1, 2, 8},
    {"Graph", 1, 2, 8},
};

class PlotDrawing : public PlotWindowTest, public ::testing::WithParamInterface<Tdrawingwindow> {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        column(1, "Height", {"1", "2", "3", "4", "5", "6", "7", "8"});
        column(2, "Weight", {"10", "25", "30", "42", "50", "58", "71", "80"});
        column(3, "Girth", {"3", "5", "4", "8", "6", "9", "7", "11"});
        column(4, "Age", {"2", "7", "1", "5", "9", "3", "8", "4"});
        select(GetParam().first, GetParam().last, GetParam().rows);
    }
    Tplotframe *trigger() {
        form->menuBar()->findChild<QAction *>(QString::fromLatin1(GetParam().menuitem))->trigger();
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<Tplotframe *>(x))
                return f;
        return nullptr;
    }
};

TEST_P(PlotDrawing, DrawnOnATasksThreadAndShownWhole) {
    Tplotframe *w = open<Tplotframe>(GetParam().menuitem);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->drawnoffthread()) << "the picture was drawn on the user-interface thread";
    ASSERT_NE(w->grc, nullptr);
    EXPECT_GT(w->grc->grobjects.size(), 0u);
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    EXPECT_EQ(w->drawingsshown(), 1);
}

TEST_P(PlotDrawing, AResizeDrawsAgainAsideAtTheNewSize) {
    Tplotframe *w = open<Tplotframe>(GetParam().menuitem);
    ASSERT_NE(w, nullptr);
    const long before = w->drawingsshown();
    const std::size_t objects = w->grc->grobjects.size();
    w->resize(w->size() + QSize(300, 200));
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    EXPECT_GT(w->drawingsshown(), before);
    EXPECT_TRUE(w->drawnoffthread());
    EXPECT_EQ(w->grc->grobjects.size(), objects);
}

// A graph setting renders the drawing on show again, its objects as they
// are, on a task's thread; one changed while a rendering is made is shown
// after it.
TEST_P(PlotDrawing, GraphSettingsRenderAsideTheDrawingOnShow) {
    Tplotframe *w = open<Tplotframe>(GetParam().menuitem);
    ASSERT_NE(w, nullptr);
    w->graphsetButton->click();
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    const std::size_t objects = w->grc->grobjects.size();
    const long before = w->drawingsshown();
    const bool grid = w->grc->grid;
    const QImage shown = w->bitmap.copy();
    const qint64 shownkey = w->bitmap.cacheKey();
    pref->gridCheck->setChecked(!grid);
    EXPECT_EQ(w->bitmap, shown) << "rendered on the user-interface thread";
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->drawingsshown(), before + 1);
    EXPECT_EQ(w->grc->grid, !grid);
    EXPECT_EQ(w->grc->grobjects.size(), objects);
    // A bitmap of its own, rendered aside (a window without axes draws no
    // grid: its pixels may be the same).
    EXPECT_NE(w->bitmap.cacheKey(), shownkey);

    // Two changes, the second while the first renders: both are shown.
    pref->gridCheck->setChecked(grid);
    ASSERT_TRUE(w->processing);
    pref->frameCheck->setChecked(!w->grc->frame);
    const bool frame = w->grc->frame;
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grc->grid, grid);
    EXPECT_EQ(w->grc->frame, frame);
    EXPECT_EQ(w->grc->grobjects.size(), objects);
    EXPECT_EQ(prefwindow(*w->grc), pref);
}

// The drawing in hand was made for the old size: it is not shown, and the
// one made after it is, at the new size.
TEST_P(PlotDrawing, AResizeDuringTheDrawingDrawsAgainAfterIt) {
    Tplotframe *w = trigger();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    w->resize(w->size() + QSize(250, 150));
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    EXPECT_TRUE(w->drawnoffthread());
}

TEST_P(PlotDrawing, AStoppedFirstDrawingLeavesNoWindow) {
    Tplotframe *w = trigger();
    ASSERT_NE(w, nullptr);
    // The hand-back comes through the event loop: the stop is heard.
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->drawingsshown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlotDrawing, ::testing::ValuesIn(drawingwindows),
                         [](const auto &info) { return std::string(info.param.menuitem); });

} // namespace
