// Plot > Venn diagram driven from the menu: the accepted layouts, the
// options, the refused selections, Graph settings, Copy and Help.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "plots/vennUnit.h"
#include "plotwindowfixture.h"
#include "graph/graphscale.h"
#include "graph/textmeasure.h"
#include "support/drawntexts.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"
#include "support/svglabels.h"

namespace {

std::vector<std::string> texts(const grcontext &g) {
    std::vector<std::string> out;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::TxtCenter || o.otyp == otype::Txt || o.otyp == otype::TxtRight)
            out.push_back(o.text);
    return out;
}

class VennWindow : public PlotWindowTest {};

TEST_F(VennWindow, TwoByTwoTableThroughEveryOption) {
    column(1, "In B", {"5", "20"});
    column(2, "Not B", {"10", "65"});
    select(1, 2, 2);
    Tdialogrecorder rec;
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Venn diagram");
    EXPECT_EQ(w->numsets, 2);
    EXPECT_TRUE(w->outsideboxCheck->isEnabled());
    EXPECT_FALSE(w->outsideboxCheck->isChecked());
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    EXPECT_TRUE(g.filledpoly);
    auto circles = objects(g, otype::Bubble);
    ASSERT_EQ(circles.size(), 2u);
    // nA = 10, nB = 20, nAB = 5: circle areas 15 and 25.
    EXPECT_NEAR(std::numbers::pi * circles[0]->r * circles[0]->r, 15, 1e-9);
    EXPECT_NEAR(std::numbers::pi * circles[1]->r * circles[1]->r, 25, 1e-9);
    EXPECT_NE(circles[0]->Color, circles[1]->Color);
    EXPECT_EQ(texts(g), (std::vector<std::string>{"A: 10", "AB: 5", "B: 20"}));
    EXPECT_TRUE(objects(g, otype::Rec).empty());

    w->outsideboxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const auto boxes = objects(*w->grc, otype::Rec);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR((boxes[0]->x2 - boxes[0]->x1) * (boxes[0]->y2 - boxes[0]->y1), 100, 1e-9);
    EXPECT_EQ(texts(*w->grc).back(), "none: 65");
    // One scale on both axes (equal data ranges on a plot area wider than
    // tall drew the circles as ellipses' places).
    EXPECT_NEAR(w->grc->scalex, w->grc->scaley, 1e-9 * w->grc->scalex);

    w->numbersCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(texts(*w->grc).empty());
    w->numbersCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));

    // The fixed pattern: equal circles of area 1.5, the typed counts still shown.
    w->proportionalCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    circles = objects(*w->grc, otype::Bubble);
    EXPECT_NEAR(std::numbers::pi * circles[0]->r * circles[0]->r, 1.5, 1e-9);
    EXPECT_NEAR(circles[1]->r, circles[0]->r, 1e-12);
    EXPECT_EQ(texts(*w->grc), (std::vector<std::string>{"A: 10", "AB: 5", "B: 20", "none: 65"}));

    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);
    QGuiApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(VennWindow, OneColumnOfThreeDisablesAndUnchecksTheBox) {
    column(1, "Counts", {"5", "10", "20", "65", "1", "2", "3", "4"});
    select(1, 1, 4);
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    w->outsideboxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    select(1, 1, 3);
    w = open<TvennForm>("MenuItemVenn");
    EXPECT_FALSE(w->outsideboxCheck->isEnabled());
    EXPECT_FALSE(w->outsideboxCheck->isChecked());
    EXPECT_TRUE(objects(*w->grc, otype::Rec).empty());
}

TEST_F(VennWindow, ThreeSetsWithCountsAndTheNoneBox) {
    column(1, "Counts", {"10", "8", "3", "6", "2", "4", "5", "38"});
    select(1, 1, 8);
    Tdialogrecorder rec;
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->numsets, 3);
    w->outsideboxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Bubble).size(), 3u);
    EXPECT_EQ(objects(*w->grc, otype::Rec).size(), 1u);
    EXPECT_EQ(texts(*w->grc), (std::vector<std::string>{"A: 10", "B: 8", "AB: 3", "C: 6", "AC: 2", "BC: 4",
                                                       "ABC: 5", "none: 38"}));
}

struct Trefusal {
    const char *name;
    std::vector<const char *> cells;
    int columns, rows;
    std::string message;
};

class VennRefusal : public VennWindow, public testing::WithParamInterface<Trefusal> {};

TEST_P(VennRefusal, KeepsTheWindowAsItWas) {
    const Trefusal &c = GetParam();
    column(1, "A", {"5", "10", "20", "65"});
    select(1, 1, 4);
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    const auto before = objects(*w->grc, otype::Bubble);
    const double r0 = before[0]->r;
    const std::size_t nobjects = w->grc->grobjects.size();

    for (int j = 1; j <= c.columns; ++j) {
        std::vector<const char *> col;
        for (int i = 0; i < c.rows; ++i)
            col.push_back(c.cells[static_cast<std::size_t>(i * c.columns + j - 1)]);
        const int sheetcol = firstdatacol + 1 + j - 1;
        int row = firstdatarow;
        for (const char *cell : col)
            draftof(*form)->setcell(sheetcol, row++, cell);
    }
    select(2, 1 + c.columns, c.rows);
    Tdialogrecorder rec;
    open<TvennForm>("MenuItemVenn");
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], c.message);
    EXPECT_EQ(w->grc->grobjects.size(), nobjects);
    EXPECT_EQ(objects(*w->grc, otype::Bubble)[0]->r, r0);
    EXPECT_EQ(w->numsets, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VennRefusal,
    testing::Values(
        Trefusal{"ThreeByThree", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3, 3,
                 "Venn requires either 2 rows and 2 columns (for two sets); or 1 column and 3 or 4 rows "
                 "(two sets), or 7 or 8 rows (three sets)"},
        Trefusal{"MissingCount", {"1", "2", "", "4", "5", "6", "7"}, 1, 7,
                 "Missing values not allowed (row 3)"},
        Trefusal{"NegativeCount", {"1", "2", "3", "-4"}, 1, 4, "Negative values not allowed (row 4)"}),
    [](const testing::TestParamInfo<Trefusal> &info) { return std::string(info.param.name); });

// The diagram names its sets (the legend: A, B, C in their circles'
// colours) and each count by its region ("AB: 3"), every count in its own
// region and clear of the others, the count in none too. Before, nothing
// said which count was which, and no set had a name.
TEST_F(VennWindow, SetsAndRegionsNamedEveryCountApart) {
    column(1, "Counts", {"10", "8", "3", "6", "2", "4", "1", "38"});
    select(1, 1, 8);
    Tdialogrecorder rec;
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    w->outsideboxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    grcontext &g = *w->grc;
    const std::vector<std::string> drawn = drawntexts(g);
    for (const char *name : {"A", "B", "C", "A: 10", "B: 8", "AB: 3", "C: 6", "AC: 2", "BC: 4", "ABC: 1", "none: 38"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), name), drawn.end()) << name;
    ASSERT_EQ(g.legendcolors.length(), 4);
    const auto circles = objects(g, otype::Bubble);
    ASSERT_EQ(circles.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(g.legendcolors[k + 1], circles[static_cast<std::size_t>(k)]->Color);
    // The counts as drawn, each a box about its anchor.
    struct Tbox {
        std::string text;
        double l, t, r, b;
    };
    std::vector<Tbox> boxes;
    for (const grobject &o : g.grobjects) {
        if (o.otyp != otype::TxtCenter && o.otyp != otype::Txt && o.otyp != otype::TxtRight)
            continue;
        double x = o.x1, y = o.y1;
        toscreen(g, x, y);
        const Ttextsize ts = textmeasure().measure(o.text, g.font, g.fontsize);
        const double l = o.otyp == otype::TxtCenter ? x - ts.width / 2 : o.otyp == otype::TxtRight ? x - ts.width : x;
        const double t = o.otyp == otype::Txt ? y : y - ts.height / 2;
        boxes.push_back({o.text, l, t, l + ts.width, t + ts.height});
        EXPECT_GE(l, 0);
        EXPECT_LE(l + ts.width, graphwidth(g)) << o.text;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Tbox &a = boxes[i], &b = boxes[j];
            EXPECT_FALSE(a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b) << a.text << " over " << b.text;
        }
    EXPECT_TRUE(rec.errors().empty());
    keepscreenshot(*w, "venn-three-sets.png");
}

// The circles' areas and overlaps are the counts: one scale on x and y, and
// the exports hold the whole circles and every name as the window shows
// them. Before, the SVG and PDF clipped to the frame's rectangle that the
// frameless diagram does not keep to, cutting the circles' tops and bottom.
TEST_F(VennWindow, TheFilesHoldTheWholeCirclesOnOneScale) {
    auto check = [&](int rowcount, int width, const char *shot) {
        SCOPED_TRACE(shot);
        select(1, 1, rowcount);
        Tdialogrecorder rec;
        auto *w = open<TvennForm>("MenuItemVenn");
        ASSERT_NE(w, nullptr);
        if (width > 0) {
            w->resize(width, w->height());
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
        }
        grcontext &g = *w->grc;
        EXPECT_NEAR(g.scalex / g.scaley, 1, 0.01);
        EXPECT_EQ(svgclipfault(g), "");
        EXPECT_TRUE(rec.errors().empty());
        keepscreenshot(*w, shot);
        keepsvg(g, (std::string(shot) + ".svg").c_str());
        w->close();
        QCoreApplication::processEvents();
    };
    column(1, "Counts", {"10", "20", "5"});
    check(3, 0, "venn-two-sets-file.png");
    column(1, "Counts", {"10", "8", "3", "6", "2", "4", "1", "38"});
    check(8, 0, "venn-three-sets-file.png");
    check(8, 900, "venn-three-sets-wide-file.png");
}

TEST_F(VennWindow, HelpOpensTheVennPage) {
    Tmanualfolder manual({"venn.html"});
    column(1, "Counts", {"5", "10", "20"});
    select(1, 1, 3);
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("venn.html"));
}


// The counts of the regions were struck through by the circles' outlines
// where a region is narrower than its name: every count now stands inside
// the picture clear of every outline and other name, or is counted as left
// out, at the default size and a wide window.
TEST_F(VennWindow, RegionCountsStandClearOfTheOutlines) {
    column(1, "Counts", {"120", "95", "3", "80", "2", "4", "1", "38"});
    select(1, 1, 8);
    Tdialogrecorder rec;
    auto *w = open<TvennForm>("MenuItemVenn");
    ASSERT_NE(w, nullptr);
    w->outsideboxCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    for (const int width : {0, 1000}) {
        SCOPED_TRACE(width);
        if (width > 0) {
            w->resize(width, w->height());
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitidle(*w));
        }
        EXPECT_EQ(svglabelfault(*w->grc), "");
        keepscreenshot(*w, width > 0 ? "venn-counts-wide.png" : "venn-counts.png");
    }
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
