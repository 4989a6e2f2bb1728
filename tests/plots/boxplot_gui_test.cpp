// Plot > "Barchart/Boxplot", driven from the menu: bars and whiskers, box
// plots by both quartile methods, jitter, violins, groups and empty groups.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "plots/boxplotUnit.h"
#include "plotcommandfixture.h"

namespace {

// Three groups of one column; group "d" has only missing values. Means,
// standard deviations and errors from numpy (ddof=1), quartiles of "a" from
// R's quantile(type = 6) and from the rounding rule with numpy, the violin
// from scipy's gaussian_kde: tests/plots/gen_plots_reference.py and .R.
struct Group {
    // The name typed into column 4 for each of the group's rows; it is also the axis label
    // expected for the group.
    const char *name;
    // Kept as text because the fixture types them into cells; a calculation converts them first,
    // as the violin test does with std::stod.
    std::vector<const char *> values;
    double mean, sd, se;
};
// The order fixes the positions on the axis: groups[pos - 1] belongs to the figure at x = pos.
// Group "d" is left out because no figure is expected for it; SetUp types its rows separately.
const Group groups[] = {
    {"a", {"2.1", "3.4", "1.9", "5.6", "4.2", "3.3", "2.8", "7.1"}, 3.8, 1.780850519113991, 0.6296257391725432},
    {"b", {"10", "12.5", "11", "9.5"}, 10.75, 1.3228756555322954, 0.6614378277661477},
    {"c", {"6", "6.5", "5"}, 5.833333333333333, 0.7637626158259734, 0.4409585518440985},
};

class BoxplotWindow : public PlotWindow {
  protected:
    void SetUp() override {
        PlotWindow::SetUp();
        // column 4 the groups, column 5 the values, group "d" all missing
        type(4, colnamerow, "Site");
        type(5, colnamerow, "Value");
        // The column type is what makes column 4 group the values of column 5. Columns selected
        // without such a column become one figure each, with groupdata false.
        draftof(*form)->setcell(4, typerow, "Group");
        int row = firstdatarow;
        // Both cells of a pair must land in the same row, so row advances only in the second call.
        for (const Group &g : groups)
            for (const char *v : g.values) {
                type(4, row, g.name);
                type(5, row++, v);
            }
        // These rows come last, so the empty group takes position 4 and moves none of the other
        // figures.
        for (int i = 0; i < 2; ++i) {
            type(4, row, "d");
            type(5, row++, "?");
        }
        // 8 + 4 + 3 values and the two missing ones make 17 rows.
        rows = row - firstdatarow;
        // Four equal values have no spread, so this column can have a box but no violin; "Plain"
        // beside it has both.
        column(6, "Equal", {"3", "3", "3", "3"});
        column(7, "Plain", {"1", "2", "4", "3"});
    }
    // Selects the first nrows data rows of columns c0 to c1 and runs the menu command. The result
    // can be a window that is already open, now showing the new selection, or one left hidden
    // after a refused selection.
    TboxplotForm *open(int c0, int c1, int nrows) {
        selectcolumns(c0, c1, nrows);
        return run<TboxplotForm>("Boxplot");
    }
    // The lines of layer 2 that one whisker set of figure pos draws, as
    // (low, high) of its vertical line.
    static std::vector<std::pair<double, double>> whiskers(const grcontext &g, double pos) {
        // Only lines with both ends exactly at pos count, which leaves out horizontal ones. Exact
        // comparison works because positions are small whole numbers. With two whisker sets the
        // pairs come in drawing order.
        std::vector<std::pair<double, double>> out;
        for (const grobject *o : objects(g, otype::Line))
            if (o->tag == 2 && o->x1 == pos && o->x2 == pos)
                out.emplace_back(std::min(o->y1, o->y2), std::max(o->y1, o->y2));
        return out;
    }
    // Data rows filled by SetUp, including those of the empty group.
    int rows = 0;
};

TEST_F(BoxplotWindow, BarsOfMeansWithWhiskersPerGroup) {
    Tdialogrecorder rec;
    TboxplotForm *w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Box plot");
    EXPECT_TRUE(w->groupdata);
    const grcontext &g0 = *w->grc;
    ASSERT_TRUE(g0.xlabelstringlist);
    // the empty group keeps its label on the axis
    EXPECT_EQ(*g0.xlabelstringlist, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Positions run from 1 to 4 and the axis reaches one unit past each end, hence 0 to 5.
    EXPECT_EQ(g0.xscalestart, 0);
    EXPECT_EQ(g0.xscaleend, 5);

    struct Case {
        bool stdev, stderror, conf95;
    };
    // Standard error alone, standard deviation alone, then both together at 95 %, where each bar
    // carries two whiskers.
    const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case &c : cases) {
        w->stdevCheck->setChecked(c.stdev);
        w->stderrCheck->setChecked(c.stderror);
        (c.conf95 ? w->conf95Radio : w->onesigmaRadio)->setChecked(true);
        // One wait after all the settings is enough. The context is read through w->grc only
        // afterwards, so that it is the one belonging to the finished drawing.
        ASSERT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        const auto bars = objects(g, otype::Rec);
        ASSERT_EQ(bars.size(), 3u); // none for the empty group
        // The 95 % setting stretches the whiskers by 1.96: for "a" the half length grows from
        // 1.7809 to about 3.4905 for the deviation, and from 0.6296 to about 1.2341 for the error.
        const double z = c.conf95 ? 1.96 : 1;
        for (int pos = 1; pos <= 3; ++pos) {
            const Group &gr = groups[pos - 1];
            EXPECT_NEAR(bars[static_cast<std::size_t>(pos - 1)]->y2, gr.mean, 1e-12);
            EXPECT_EQ(bars[static_cast<std::size_t>(pos - 1)]->x1, pos - 0.25);
            std::vector<double> lengths;
            for (const auto &[lo, hi] : whiskers(g, pos)) {
                EXPECT_NEAR((lo + hi) / 2, gr.mean, 1e-12);
                lengths.push_back((hi - lo) / 2);
            }
            // Lengths are compared index by index, so the deviation must be pushed before the
            // error, the order in which the window draws them.
            std::vector<double> expected;
            if (c.stdev)
                expected.push_back(z * gr.sd);
            if (c.stderror)
                expected.push_back(z * gr.se);
            ASSERT_EQ(lengths.size(), expected.size()) << pos;
            for (std::size_t i = 0; i < lengths.size(); ++i)
                EXPECT_NEAR(lengths[i], expected[i], 1e-12) << pos;
        }
        EXPECT_TRUE(whiskers(g, 4).empty());
    }
}

TEST_F(BoxplotWindow, QuartilesByBothMethods) {
    TboxplotForm *w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TboxplotForm::boxplot);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_TRUE(w->quartileGroup->isEnabled());
    // A pointer to member lets the table name the radio button, which is then looked up in the
    // open window.
    struct Case {
        QRadioButton *TboxplotForm::*button;
        double q1, median, q3;
    };
    // R: quantile(a, c(.25, .5, .75), type = 6); numpy: a[rint((n + 1) p)]
    const Case cases[] = {{&TboxplotForm::interpolButton, 2.2750000000000004, 3.3499999999999996, 5.2499999999999991},
                          {&TboxplotForm::roundingButton, 2.1, 3.3, 5.6}};
    // Sorted, "a" is 1.9, 2.1, 2.8, 3.3, 3.4, 4.2, 5.6, 7.1. The quartile places are 9 * p = 2.25,
    // 4.5 and 6.75. Interpolating gives 2.1 + 0.25 * 0.7 = 2.275, then 3.35 and 5.25. Rounding
    // gives places 2, 4 (a half goes to the even number) and 7, so 2.1, 3.3 and 5.6.
    for (const Case &c : cases) {
        (w->*c.button)->setChecked(true);
        ASSERT_TRUE(waitidle(*w));
        const auto boxes = objects(*w->grc, otype::Rec);
        ASSERT_EQ(boxes.size(), 3u); // no box for the empty group
        EXPECT_NEAR(std::min(boxes[0]->y1, boxes[0]->y2), c.q1, 1e-12);
        EXPECT_NEAR(std::max(boxes[0]->y1, boxes[0]->y2), c.q3, 1e-12);
        // The median is a horizontal line starting at the left edge of the first box, 1 - 0.25 =
        // 0.75; that x keeps the lines of the other figures from matching.
        bool median = false;
        for (const grobject *o : objects(*w->grc, otype::Line))
            median = median || (o->y1 == o->y2 && std::fabs(o->y1 - c.median) < 1e-12 && o->x1 == 0.75);
        EXPECT_TRUE(median);
    }
}

TEST(Violin, AgainstScipyKde) {
    // The values fill elements 1 to 8, and element 0 takes no part: the outline is expected to run
    // from 1.9 to 7.1, the smallest and largest of the eight.
    TarrayE v(9);
    for (int i = 1; i <= 8; ++i)
        v[i] = std::stod(groups[0].values[static_cast<std::size_t>(i - 1)]);
    const Tviolin violin = violinoutline(v);
    ASSERT_EQ(violin.y.size(), 200u);
    // scipy.stats.gaussian_kde(a, bw_method=h / a.std(ddof=1)), h = 1.057430856543717,
    // on numpy.linspace(min, max, 200), scaled to 0.4 at the widest
    struct Point {
        // Counted from 1, so the vectors are read at t - 1. The heights are evenly spaced: t = 50
        // lies at 1.9 + 49 * 5.2 / 199 = 3.1804.
        int t;
        double y, halfwidth;
    };
    const Point points[] = {{1, 1.9, 0.30096153597596326},
                            {50, 3.1804020100502512, 0.39652107619846794},
                            {100, 4.486934673366834, 0.26373160768982945},
                            {150, 5.793467336683417, 0.16346007269875287},
                            {200, 7.1, 0.1178779265608903}};
    for (const Point &p : points) {
        EXPECT_NEAR(violin.y[static_cast<std::size_t>(p.t - 1)], p.y, 1e-12) << p.t;
        EXPECT_NEAR(violin.halfwidth[static_cast<std::size_t>(p.t - 1)], p.halfwidth, 1e-12) << p.t;
    }
    EXPECT_DOUBLE_EQ(*std::max_element(violin.halfwidth.begin(), violin.halfwidth.end()), 0.4);
}

TEST_F(BoxplotWindow, ViolinsAndBoxesEqualValuesGiveOnlyTheBox) {
    TboxplotForm *w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TboxplotForm::violinbox);
    // The violins' outlines are built as the window's task.
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    const auto violins = objects(*w->grc, otype::Polygon);
    ASSERT_EQ(violins.size(), 3u);
    // Each of the 200 heights gives a point on the right and one on the left.
    EXPECT_EQ(violins[0]->pointlistx.size(), 400u);
    EXPECT_EQ(violins[0]->tag, 2);
    // point 0 on the right side at the bottom, point 399 its mirror
    EXPECT_NEAR(violins[0]->pointlistx[0], 1 + 0.30096153597596326, 1e-12);
    EXPECT_NEAR(violins[0]->pointlistx[399], 1 - 0.30096153597596326, 1e-12);
    EXPECT_EQ(count(*w->grc, otype::Rec), 3);

    // The open window is reused and keeps its chosen type, so the new columns are drawn as violins
    // with boxes straight away.
    TboxplotForm *again = open(6, 7, 4);
    ASSERT_EQ(again, w);
    EXPECT_FALSE(w->groupdata);
    EXPECT_EQ(count(*w->grc, otype::Polygon), 1); // only "Plain" has a spread
    EXPECT_EQ(count(*w->grc, otype::Rec), 2);
}

// A violin asked for while a drawing is made: its outlines are built once
// that drawing is over, and the violins drawn after them.
TEST_F(BoxplotWindow, AViolinAskedForWhileItDrawsComesAfterTheDrawing) {
    TboxplotForm *w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TboxplotForm::boxplot);
    // No events are processed between the two changes of type, so the second one arrives while the
    // first drawing is still under way.
    ASSERT_TRUE(w->processing);
    w->typeComboBox->setCurrentIndex(TboxplotForm::violinplot);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(count(*w->grc, otype::Polygon), 3);
    // No box may remain from the drawing that was overtaken.
    EXPECT_EQ(count(*w->grc, otype::Rec), 0);
}

TEST_F(BoxplotWindow, JitterIsTheSameOnEveryRun) {
    TboxplotForm *w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TboxplotForm::jitterplot);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->jitterTrack->isEnabled());
    EXPECT_EQ(w->jitterLabel->text(), "Jitter: 0 %");
    // jitter 0: every point on its position line; group points are black dots
    for (const grobject *o : objects(*w->grc, otype::Dot)) {
        EXPECT_EQ(o->x1, std::round(o->x1));
        EXPECT_EQ(o->Color, claBlack);
    }
    // The 8 + 4 + 3 values present; the two missing ones draw nothing.
    EXPECT_EQ(count(*w->grc, otype::Dot), 15);

    w->jitterTrack->setValue(40);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->jitterLabel->text(), "Jitter: 40 %");
    // Captures w by reference and reads its context at each call, so it follows redrawing and also
    // the window assigned to w further down.
    auto positions = [&] {
        std::vector<double> xs;
        for (const grobject *o : objects(*w->grc, otype::Dot))
            xs.push_back(o->x1);
        return xs;
    };
    const std::vector<double> first = positions();
    // the draws: seed 100, one per row in row order, the empty group's too
    setrandseed(100);
    std::vector<double> expected;
    int pos = 1;
    for (const Group &g : groups) {
        // 40 % spreads the points over 0.4 around the position: a draw of 0.75 in group "b" gives
        // 2 + 0.25 * 0.4 = 2.1. The expression must keep this order of operations, because the
        // results are compared exactly.
        for (std::size_t i = 0; i < g.values.size(); ++i)
            expected.push_back(pos + (randomfloat() - 0.5) * 40 / 100);
        ++pos;
    }
    EXPECT_EQ(first, expected);
    // Leaves the shared generator in another state. The positions can only come out the same if
    // the window seeds it again itself.
    setrandseed(7);
    // Flipping exchanges the axes, so the x positions are comparable only after flipping back.
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    w->flipCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(positions(), first);
    w->resize(w->width() + 50, w->height() + 30);
    // Delivers the resize first; otherwise the wait could find the window idle before it had begun
    // to draw again.
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(positions(), first);
    w->closeButton->click();
    QApplication::processEvents();
    w = open(4, 5, rows);
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TboxplotForm::jitterplot);
    w->jitterTrack->setValue(40);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(positions(), first);
}

TEST_F(BoxplotWindow, OneColumnWithoutGroupsIsOneFigureWithTheSheetsSymbols) {
    // the second value of "Plain" sits in a row drawn as a square
    draftof(*form)->setcell(symbolcol, firstdatarow + 1, "Square");
    TboxplotForm *w = open(7, 7, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->groupdata);
    EXPECT_EQ(*w->grc->xlabelstringlist, std::vector<std::string>{"Plain"});
    w->typeComboBox->setCurrentIndex(TboxplotForm::jitterplot);
    ASSERT_TRUE(waitidle(*w));
    const auto squares = objects(*w->grc, otype::Square);
    ASSERT_EQ(squares.size(), 1u);
    // "Plain" holds 1, 2, 4, 3, so the row marked as a square has the value 2, and the other three
    // stay dots.
    EXPECT_EQ(squares[0]->y1, 2);
    EXPECT_EQ(count(*w->grc, otype::Dot), 3);
}

TEST_F(BoxplotWindow, FlippedBarsAndEveryOption) {
    TboxplotForm *w = open(6, 7, 4);
    ASSERT_NE(w, nullptr);
    Tdialogrecorder rec;
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // Flipped, the positions lie on the y axis: two figures, so 0 to 3.
    EXPECT_EQ(w->grc->yscalestart, 0);
    EXPECT_EQ(w->grc->yscaleend, 3);
    const auto bars = objects(*w->grc, otype::Rec);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->y1, 0.75); // lying along the x axis
    for (int type = 0; type < w->typeComboBox->count(); ++type) {
        w->typeComboBox->setCurrentIndex(type);
        for (QCheckBox *box : {w->stderrCheck, w->stdevCheck, w->notchCheck, w->outlierCheck, w->flipCheck}) {
            // Toggling twice runs the handler both ways and leaves the box as it was. Unlike
            // click(), toggle() also works on a box that the current type has disabled.
            box->toggle();
            box->toggle();
        }
        for (QRadioButton *r : {w->conf95Radio, w->onesigmaRadio, w->roundingButton, w->interpolButton})
            r->setChecked(true);
        // A different jitter for each type, 0, 10, 20 and so on; all the changes of a round pile
        // up before the single wait.
        w->jitterTrack->setValue(type * 10);
        ASSERT_TRUE(waitidle(*w));
        ASSERT_TRUE(w->grc);
    }
    EXPECT_TRUE(rec.errors().empty());
    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
}

TEST_F(BoxplotWindow, RefusedSelections) {
    column(8, "Text", {"x", "y"});
    draftof(*form)->setcell(8, typerow, "String");
    struct Case {
        int c0, c1, nrows;
        const char *message;
    };
    // The second case selects the group column alone, which leaves no values to plot.
    const Case cases[] = {{8, 8, 2, "Column \"Text\" holds text and cannot be plotted"}, {4, 4, 3, "No data selected"}};
    for (const Case &c : cases) {
        // A new recorder for each case, so the count of errors starts from none.
        Tdialogrecorder rec;
        TboxplotForm *w = open(c.c0, c.c1, c.nrows);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_EQ(rec.errors()[0], c.message);
        EXPECT_FALSE(w->isVisible());
    }
}

} // namespace
