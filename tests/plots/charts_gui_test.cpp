// Plot > Pie chart and Plot > Stacked chart driven from the menu: the
// sectors, labels, bars and areas they draw, with every option; and the
// selections the Plot windows of numbers refuse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "platform/dialogs.h"
#include "plots/normprobUnit.h"
#include "plots/percentilesUnit.h"
#include "plots/piechartUnit.h"
#include "plots/stackedchartUnit.h"
#include "graph/graphscale.h"
#include "plotwindowfixture.h"
#include "support/drawntexts.h"
#include "support/screenshot.h"

namespace {

constexpr double degree = std::numbers::pi / 180;

class PieWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        rows(namecol, {"a", "b", "c", "d", "e"});
        column(1, "Counts", {"1", "1", "2"});
    }
};

TEST_F(PieWindow, SlicesRunClockwiseFromTwelveOClock) {
    select(1, 1, 3);
    Tdialogrecorder rec;
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Pie chart");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    EXPECT_EQ(std::vector<double>({g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend}),
              std::vector<double>({-180, 180, -180, 180}));
    const auto sectors = objects(g, otype::Sector);
    ASSERT_EQ(sectors.size(), 3u);
    const double from[] = {0, -90, -270}, to[] = {90, 0, -90};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(sectors[k]->more().a1, from[k]) << k;
        EXPECT_DOUBLE_EQ(sectors[k]->more().a2, to[k]) << k;
        EXPECT_EQ(sectors[k]->r, 100);
        EXPECT_EQ(sectors[k]->x1r, 0);
        EXPECT_EQ(sectors[k]->Color, g.legendcolors[static_cast<int>(k) + 1]);
    }
    EXPECT_TRUE(objects(g, otype::TxtCenter).empty()); // one pie has no title
    EXPECT_TRUE(g.legend);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(w->explodeCombo->count(), 4);
    EXPECT_EQ(w->explodeCombo->itemText(0), "None");
    EXPECT_EQ(w->explodeCombo->itemText(3), "c");

    w->legendCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->grc->legend);
}

TEST_F(PieWindow, LabelsLeaderLinesAndExplodedSlices) {
    select(1, 1, 3);
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    w->rowlabelsCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // Left-aligned texts take part in label placement, which may move them
    // when drawn; their anchors stay. Mid angles 45, 315 and 180 degrees: the first two on the right half
    // (left-aligned), the third on the left (right-aligned).
    auto left = objects(*w->grc, otype::Txt);
    auto right = objects(*w->grc, otype::TxtRight);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0]->text, " a");
    EXPECT_NEAR(left[0]->x1r, 120 * std::cos(45 * degree), 1e-9);
    EXPECT_NEAR(left[0]->y1r, 120 * std::sin(45 * degree), 1e-9);
    EXPECT_EQ(left[1]->text, " b");
    EXPECT_NEAR(left[1]->y1r, -120 * std::sin(45 * degree), 1e-9);
    EXPECT_EQ(right[0]->text, "c  ");
    EXPECT_NEAR(right[0]->x1, -120, 1e-9);
    auto lines = objects(*w->grc, otype::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[2]->x1, -105, 1e-9);
    EXPECT_NEAR(lines[2]->x2, -120, 1e-9);

    // "Explode one" moves slice c, its label and its line 15 units out.
    w->explodeCombo->setCurrentIndex(3);
    ASSERT_TRUE(waitidle(*w));
    auto sectors = objects(*w->grc, otype::Sector);
    EXPECT_EQ(sectors[0]->x1r, 0);
    EXPECT_NEAR(sectors[2]->x1r, -15, 1e-9);
    EXPECT_NEAR(sectors[2]->y1r, 0, 1e-9);
    EXPECT_NEAR(objects(*w->grc, otype::TxtRight)[0]->x1, -135, 1e-9);
    EXPECT_NEAR(objects(*w->grc, otype::Line)[2]->x1, -120, 1e-9);

    // "Explode all" moves every slice along its mid angle.
    w->explodeCombo->setCurrentIndex(0);
    w->explodeCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    sectors = objects(*w->grc, otype::Sector);
    EXPECT_NEAR(sectors[0]->x1r, 15 * std::cos(45 * degree), 1e-9);
    EXPECT_NEAR(sectors[1]->y1r, -15 * std::sin(45 * degree), 1e-9);
    EXPECT_NEAR(objects(*w->grc, otype::Txt)[0]->x1r, 135 * std::cos(45 * degree), 1e-9);

    // The doughnut's hole is drawn over the slices.
    w->doughCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grobject &last = w->grc->grobjects.back();
    EXPECT_EQ(last.otyp, otype::Bubble);
    EXPECT_EQ(last.fillColor, claWhite);
}

TEST_F(PieWindow, SeveralPiesEmptyTotalsAndMissingValues) {
    column(2, "Zero", {"1", "-1", "0"});
    column(3, "Gap", {"2", "?", "2"});
    select(1, 3, 3);
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    w->doughCheck->setChecked(true);
    w->rowlabelsCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_EQ(g.xscaleend, 2 * 400 + 180);
    const auto titles = objects(g, otype::TxtCenter);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1]->text, "Zero");
    // Where the builder puts the name (its anchor: the label placement may
    // draw it beside, clear of a mark there).
    EXPECT_EQ(titles[1]->x1r, 400);
    EXPECT_EQ(titles[1]->y1r, 165);
    // "Zero" sums to 0: only its name. "Gap" has two halves, no slice for "?".
    const auto sectors = objects(g, otype::Sector);
    ASSERT_EQ(sectors.size(), 5u);
    EXPECT_EQ(sectors[3]->x1r, 800);
    EXPECT_DOUBLE_EQ(sectors[3]->more().a2 - sectors[3]->more().a1, 180);
    EXPECT_EQ(objects(g, otype::Bubble).size(), 2u);
    EXPECT_EQ(objects(g, otype::Line).size(), 5u);

    // The paint box's height follows its width, for three pies: when shown
    // and when the window is resized.
    QApplication::processEvents();
    EXPECT_EQ(w->PaintBox1->height(), piepaintboxheight(w->PaintBox1->width(), 3));
    w->resize(w->width() + 120, w->height());
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->PaintBox1->height(), piepaintboxheight(w->PaintBox1->width(), 3));
}

// Every legend entry has a colour of its own, and the k-th value of every
// pie is drawn in the k-th row's colour.
TEST_F(PieWindow, EveryLegendEntryHasItsOwnColour) {
    column(2, "Long", {"1", "2", "3", "4", "5"});
    select(1, 2, 5);
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->grc;
    ASSERT_EQ(g.legendstringlist->size(), 5u);
    std::set<TAlphaColor> colours;
    for (int k = 1; k <= 5; ++k)
        colours.insert(g.legendcolors[k]);
    EXPECT_EQ(colours.size(), 5u);
    const auto sectors = objects(g, otype::Sector);
    ASSERT_EQ(sectors.size(), 8u);
    EXPECT_EQ(sectors[2]->Color, g.legendcolors[3]);
    EXPECT_EQ(sectors[7]->Color, g.legendcolors[5]);
}

TEST_F(PieWindow, GraphSettingsSurviveARerun) {
    select(1, 1, 3);
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    w->grc->penwidth = 4;
    w->explodeCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(open<TpiechartForm>("MenuItemPiechart"), w);
    EXPECT_EQ(w->grc->penwidth, 4);
    EXPECT_EQ(w->explodeCombo->currentIndex(), 0);
}

// A legend of more rows than the top margin holds moves the plot area's top
// down; the paint box then grows by as much, once that drawing (made on a
// task's thread) is shown, so that the pies stay round and clear of it.
TEST_F(PieWindow, ATallLegendGrowsThePaintBoxOnceItIsShown) {
    std::vector<std::string> names, values;
    for (int k = 1; k <= 40; ++k) {
        names.push_back("Category number " + std::to_string(k));
        values.push_back(std::to_string(k));
    }
    {
        Ttestdraft d(*form);
        d->setrowcount(std::max(d->rowcount(), firstdatarow + 41));
        for (int k = 0; k < 40; ++k) {
            d->setcell(namecol, firstdatarow + k, names[static_cast<std::size_t>(k)]);
            d->setcell(firstdatacol, firstdatarow + k, values[static_cast<std::size_t>(k)]);
        }
    }
    select(1, 1, 40);
    auto *w = open<TpiechartForm>("MenuItemPiechart");
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    ASSERT_GT(g.topmargin, plottop + 1) << "the legend fits the margin: no case";
    EXPECT_EQ(w->PaintBox1->height(), piepaintboxheight(w->PaintBox1->width(), 1) +
                                          static_cast<int>(std::lround(g.topmargin - plottop)));
    EXPECT_EQ(w->bitmap.size(), w->PaintBox1->size());
    EXPECT_TRUE(w->drawnoffthread());
}

TEST(PieResize, PaintBoxKeepsThePiesRound) {
    struct Case {
        int width, columns, height;
    };
    // width * 360 / (columns * 400 - 40) + the margin of that many pies
    const Case cases[] = {{360, 1, 380}, {760, 2, 441}, {580, 2, 356}, {1160, 3, 463},
                          {1560, 4, 471}, {1960, 5, 475}, {500, 0, -1}, {500, 6, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(piepaintboxheight(c.width, c.columns), c.height) << c.width << " " << c.columns;
}

class StackedWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        rows(namecol, {"r1", "r2", "r3"});
        column(1, "A", {"1", "2", "3"});
        column(2, "B", {"4", "?", "-1"});
    }
    static std::vector<double> corners(const grobject &o) { return {o.x1, o.y1, o.x2, o.y2}; }
};

TEST_F(StackedWindow, BarsStackWithRunningSums) {
    select(1, 2, 3);
    Tdialogrecorder rec;
    auto *w = open<TstackedchartForm>("Stackedchart");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Stacked chart");
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.legend);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(g.xlabels);
    EXPECT_EQ(*g.xlabelstringlist, (std::vector<std::string>{"r1", "r2", "r3"}));
    const auto bars = objects(g, otype::Rec);
    ASSERT_EQ(bars.size(), 5u); // the missing value draws nothing
    EXPECT_EQ(corners(*bars[0]), (std::vector<double>{0.7, 0, 1.3, 1}));
    EXPECT_EQ(corners(*bars[1]), (std::vector<double>{0.7, 1, 1.3, 5}));
    EXPECT_EQ(corners(*bars[2]), (std::vector<double>{1.7, 0, 2.3, 2}));
    EXPECT_EQ(corners(*bars[4]), (std::vector<double>{2.7, 2, 3.3, 3})); // -1 stacks downward from 3
    EXPECT_EQ(bars[1]->Color, g.legendcolors[2]);

    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(corners(*objects(*w->grc, otype::Rec)[1]), (std::vector<double>{1, 0.7, 5, 1.3}));
}

// Rows of R's mtcars (mpg, cyl, carb): names longer than the margin under
// the bars ran past the picture's edge ("zda RX4 Wag"). Upright or flipped,
// every name drawn lies whole inside the picture, none over another, and
// every word of every name is drawn.
TEST_F(StackedWindow, LongRowNamesStandWhole) {
    const std::vector<const char *> cars = {"Mazda RX4",         "Mazda RX4 Wag", "Datsun 710",         "Hornet 4 Drive",
                                            "Hornet Sportabout", "Valiant",       "Cadillac Fleetwood", "Lincoln Continental"};
    rows(namecol, {"Mazda RX4", "Mazda RX4 Wag", "Datsun 710", "Hornet 4 Drive", "Hornet Sportabout", "Valiant",
                   "Cadillac Fleetwood", "Lincoln Continental"});
    column(1, "mpg", {"21", "21", "22.8", "21.4", "18.7", "18.1", "10.4", "10.4"});
    column(2, "cyl", {"6", "6", "4", "6", "8", "6", "8", "8"});
    column(3, "carb", {"4", "4", "1", "1", "2", "1", "4", "4"});
    select(1, 3, 8);
    Tdialogrecorder rec;
    auto *w = open<TstackedchartForm>("Stackedchart");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    for (const bool large : {false, true})
        for (const bool flip : {false, true}) {
            SCOPED_TRACE(std::string(flip ? "flipped" : "upright") + (large ? ", larger" : ""));
            if (large)
                w->resize(760, 720);
            w->flipCheck->setChecked(flip);
            QApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
            grcontext &g = *w->grc;
            std::vector<Tsvgtextbox> boxes = svgtextboxes(g);
            // The legend of the columns is not in question here.
            std::erase_if(boxes, [](const Tsvgtextbox &b) { return b.text == "mpg" || b.text == "cyl" || b.text == "carb"; });
            EXPECT_EQ(svgtextoverlap(boxes), "");
            std::string words;
            bool said = g.droppedlabels == 0;
            for (const Tsvgtextbox &b : boxes) {
                EXPECT_GE(b.l, 0) << b.text;
                EXPECT_GE(b.t, 0) << b.text;
                EXPECT_LE(b.r, graphwidth(g)) << b.text;
                EXPECT_LE(b.b, graphheight(g)) << b.text;
                words += " " + b.text + " ";
                said = said || b.text == droppednote(g.droppedlabels);
            }
            EXPECT_TRUE(said);
            if (!large || flip)
                continue; // flipped, a word wider than the margin ("Continental") is left out, and said
            // With room for all of them, every word of every name.
            EXPECT_EQ(g.droppedlabels, 0);
            for (const char *car : cars) {
                std::size_t p = 0;
                const std::string name = car;
                while (p < name.size()) {
                    const std::size_t e = std::min(name.find(' ', p), name.size());
                    EXPECT_NE(words.find(" " + name.substr(p, e - p) + " "), std::string::npos) << car;
                    p = e + 1;
                }
            }
            keepscreenshot(*w, flip ? "stacked-long-names-flipped.png" : "stacked-long-names.png");
        }
}

TEST_F(StackedWindow, AreasArePolygonsWithMissingAsZero) {
    select(1, 2, 3);
    auto *w = open<TstackedchartForm>("Stackedchart");
    ASSERT_NE(w, nullptr);
    w->typeComboBox->setCurrentIndex(TstackedchartForm::stylearea);
    ASSERT_TRUE(waitidle(*w));
    const auto areas = objects(*w->grc, otype::Polygon);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->pointlistx, (std::vector<double>{1, 2, 3, 3, 2, 1, 1}));
    EXPECT_EQ(areas[0]->pointlisty, (std::vector<double>{0, 0, 0, 3, 2, 1, 0}));
    EXPECT_EQ(areas[1]->pointlisty, (std::vector<double>{1, 2, 3, 2, 2, 5, 1}));
    EXPECT_EQ(areas[1]->fillColor, w->grc->legendcolors[2]);
    EXPECT_EQ(areas[1]->tag, 0);
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Polygon)[1]->pointlistx, (std::vector<double>{1, 2, 3, 2, 2, 5, 1}));
}

TEST_F(StackedWindow, PercentagesWithARowOfZeros) {
    column(1, "A", {"1", "0", "3"});
    column(2, "B", {"3", "0", "1"});
    select(1, 2, 3);
    auto *w = open<TstackedchartForm>("Stackedchart");
    ASSERT_NE(w, nullptr);
    w->percCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const auto bars = objects(*w->grc, otype::Rec);
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(bars[1]->y1, 25);
    EXPECT_EQ(bars[1]->y2, 100);
    EXPECT_EQ(bars[2]->y2, 0);
    EXPECT_EQ(bars[3]->y2, 0);
    EXPECT_EQ(w->grc->yscaleend, 100.01);
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->grc->xscaleend, 100.01);
}

TEST_F(StackedWindow, OneColumnIsTheTitleAndSettingsSurvive) {
    select(1, 1, 3);
    auto *w = open<TstackedchartForm>("Stackedchart");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->grc->legend);
    EXPECT_EQ(w->grc->title, "A");
    w->grc->penwidth = 4;
    EXPECT_EQ(open<TstackedchartForm>("Stackedchart"), w);
    EXPECT_EQ(w->grc->penwidth, 4);
}

// Selections each window refuses with its message; the window stays hidden.
struct Refusal {
    const char *item;
    int first, last;
    const char *message;
};

class RefusedSelection : public PlotWindowTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSelection, ShowsItsMessage) {
    column(1, "One", {"5"});
    column(2, "Text", {"x", "y"});
    for (int j = 3; j <= 8; ++j)
        column(j, "N", {"1", "2"});
    draftof(*form)->setcell(firstdatacol + 1, typerow, "String");
    const Refusal &r = GetParam();
    select(r.first, r.last, 2);
    Tdialogrecorder rec;
    QAction *a = form->menuBar()->findChild<QAction *>(QString::fromLatin1(r.item));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{r.message});
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<Tplotframe *>(w)) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
}

const Refusal refusals[] = {
    {"Percentiles", 1, 1, "More than one value must be given"},
    {"Percentiles", 2, 2, "Column \"Text\" holds text and cannot be plotted"},
    {"Normalprob", 2, 3, "Column \"Text\" holds text and cannot be plotted"},
    {"MenuItemPiechart", 2, 2, "Column \"Text\" holds text and cannot be plotted"},
    {"MenuItemPiechart", 3, 8, "Max 5 columns"},
};

INSTANTIATE_TEST_SUITE_P(Windows, RefusedSelection, ::testing::ValuesIn(refusals));

} // namespace

namespace {

// The frame's buttons in each of the four windows: "Graph settings" shows the
// context's preferences window, "Print" goes to the (cancelling) print
// dialog, "Close" closes the window.
class FrameButtons : public PlotWindowTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(FrameButtons, SettingsPrintAndClose) {
    column(1, "A", {"1", "2", "4"});
    column(2, "B", {"3", "1", "2"});
    select(1, 2, 3);
    Tdialogrecorder rec;
    QAction *a = form->menuBar()->findChild<QAction *>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    Tplotframe *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tplotframe *>(t))
            w = f;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w)); // a window that builds its numbers as its task
    ASSERT_TRUE(w->isVisible());
    w->graphsetButton->click();
    TgraphprefForm *pref = prefwindow(*w->grc);
    ASSERT_NE(pref, nullptr);
    EXPECT_TRUE(pref->isVisible());
    w->printButton->click();
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(rec.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, FrameButtons,
                         ::testing::Values("Percentiles", "Normalprob", "MenuItemPiechart", "Stackedchart"));

} // namespace
