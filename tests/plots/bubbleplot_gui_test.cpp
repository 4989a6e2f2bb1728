// Plot > Bubble plot driven from the menu: radii by the size control, the
// subtracted minimum, the colour map, and the rows left out for a missing
// value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "graph/graphcolors.h"
#include "platform/dialogs.h"
#include "plots/bubbleplotUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svgmarks.h"

namespace {

class BubbleplotWindow : public PlotWindowTest {
  protected:
    TbubbleplotForm *run(std::initializer_list<const char *> z) {
        rows(namecol, {"r1", "r2", "r3", "r4"});
        column(1, "X", {"1", "2", "3", "4"});
        column(2, "Y", {"5", "3", "8", "6"});
        column(3, "Z", z);
        select(1, 3, static_cast<int>(z.size()));
        return open<TbubbleplotForm>("Bubble");
    }
    static std::vector<double> radii(const grcontext &g) {
        std::vector<double> r;
        for (const grobject *b : objects(g, otype::Bubble))
            r.push_back(b->r);
        return r;
    }
};

// Radius z F with F = 10^((b - 50)/25), the largest bubble first.
TEST_F(BubbleplotWindow, RadiiFollowTheSizeControl) {
    Tdialogrecorder rec;
    auto *w = run({"2", "1", "4"});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Bubble plot");
    EXPECT_EQ(w->bubbleComboTrackBar->minimum(), 0);
    EXPECT_EQ(w->bubbleComboTrackBar->maximum(), 100);
    struct Case {
        double b;
        std::vector<double> r;
    } cases[] = {{50, {4, 2, 1}}, {75, {40, 20, 10}}, {0, {0.04, 0.02, 0.01}}, {100, {400, 200, 100}}};
    for (const Case &c : cases) {
        w->bubbleComboTrackBar->setValue(c.b);
        EXPECT_TRUE(waitidle(*w));
        const std::vector<double> r = radii(*w->grc);
        ASSERT_EQ(r.size(), 3u) << c.b;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(r[k], c.r[k], 1e-12 * c.r[k]) << c.b;
    }
    const auto bubbles = objects(*w->grc, otype::Bubble);
    EXPECT_EQ(bubbles[0]->x1, 3); // row 3, z = 4
    EXPECT_EQ(bubbles[0]->y1, 8);
    EXPECT_FALSE(bubbles[0]->colormapped);
    EXPECT_EQ(w->grc->xlabeltext, "X");
    EXPECT_EQ(w->grc->ylabeltext, "Y");
    EXPECT_FALSE(w->grc->colorscale);
    EXPECT_TRUE(rec.errors().empty());
}

// Sizes 2, 1, 4 at x 1..3: at the control's old start of 0 every radius was
// a hundredth of its size, a pixel or two, and the sizes could not be told
// apart. At the size the window starts with, the circles the SVG writes
// have radii in proportion to the sizes, the largest a tenth of the centres'
// spread (0.2 units of x, by hand) and well readable, the smallest several
// pixels; and every bubble lies whole inside the frame, flipped too.
TEST_F(BubbleplotWindow, BubblesAtTheStartingSizeShowTheirSizes) {
    auto *w = run({"2", "1", "4"});
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->bubbleComboTrackBar->value(), 50 + 25 * std::log10(0.2 / 4), 0.001);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "plain");
        w->flipCheck->setChecked(flip);
        EXPECT_TRUE(waitidle(*w));
        QApplication::processEvents();
        grcontext &g = *w->grc;
        const std::string svg = rendersvg(g);
        std::vector<double> r;
        for (std::size_t p = svg.find("<circle "); p != std::string::npos; p = svg.find("<circle ", p + 1))
            r.push_back(svgnumber(svgattribute(svg.substr(p, svg.find('>', p) - p), "r")));
        ASSERT_EQ(r.size(), 3u);
        // The largest first: sizes 4, 2, 1. Flipped, the radii are in units
        // of the wider y axis and come out smaller.
        EXPECT_GE(r[0], flip ? 5 : 10);
        EXPECT_GE(r[2], flip ? 1.25 : 2.5);
        EXPECT_NEAR(r[1] / r[0], 0.5, 1e-9);
        EXPECT_NEAR(r[2] / r[0], 0.25, 1e-9);
        EXPECT_EQ(svgmarkframefault(g), "");
    }
    keepscreenshot(*w, "bubble-default-size.png");
    // A size the user chose stays with the next selection.
    w->bubbleComboTrackBar->setValue(60);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(run({"2", "1", "4"}), w);
    EXPECT_EQ(w->bubbleComboTrackBar->value(), 60);
}

// defaultbubblesize: the control's value at which the largest size draws a
// radius of a tenth of the extent: 10^((b - 50)/25) = extent/10/zmax.
TEST(BubbleSize, ALargestRadiusOfATenthOfTheExtent) {
    struct Case {
        double zmax, extent, b;
    } const cases[] = {
        {1, 10, 50},           // F = 1
        {0.1, 10, 75},         // F = 10
        {4, 2, 50 - 25 * std::log10(20.0)}, // F = 0.05
        {1e-9, 1e6, 100},      // F would be 1e14: the control's top
        {1e9, 1, 0},           // F would be 1e-10: its start
        {0, 5, 0},             // no size to show
        {3, 0, 0},             // no extent
    };
    for (const Case &c : cases)
        EXPECT_NEAR(defaultbubblesize(c.zmax, c.extent), c.b, 0.0005) << c.zmax << " " << c.extent;
}

TEST_F(BubbleplotWindow, SubtractedMinimumAndNegativeSizes) {
    auto *w = run({"5", "7", "9"});
    ASSERT_NE(w, nullptr);
    w->bubbleComboTrackBar->setValue(50);
    EXPECT_TRUE(waitidle(*w));
    w->subtractCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(radii(*w->grc), (std::vector<double>{4, 2, 0}));
    w->close();
    // Gone as in the program, whose events run between a close and the next
    // command: the menu makes a new window, not one whose deletion waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto *n = run({"-3", "2", "-1"});
    ASSERT_NE(n, nullptr);
    n->subtractCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*n));
    n->bubbleComboTrackBar->setValue(50);
    EXPECT_TRUE(waitidle(*n));
    const std::vector<double> r = radii(*n->grc);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 0);
}

// The colour map: a common radius in pixels, colours from zmin to zmax,
// "Subtract minimum" disabled and without effect.
TEST_F(BubbleplotWindow, ColourMap) {
    auto *w = run({"5", "7", "9"});
    ASSERT_NE(w, nullptr);
    w->subtractCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->bubbleComboTrackBar->setValue(12);
    EXPECT_TRUE(waitidle(*w));
    w->colorCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->subtractCheck->isEnabled());
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, 5);
    EXPECT_EQ(g.colorscalemax, 9);
    const auto bubbles = objects(g, otype::Bubble);
    ASSERT_EQ(bubbles.size(), 3u);
    const double z[] = {9, 7, 5};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(bubbles[k]->r, 12);
        EXPECT_TRUE(bubbles[k]->colormapped);
        EXPECT_EQ(bubbles[k]->Color, valuetocolor(g, z[k]));
    }
    w->colorCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->subtractCheck->isEnabled());
}

// A row without z has no bubble, label, tree edge or place in an ellipse;
// labels are blue and shown only when asked for.
TEST_F(BubbleplotWindow, RowsWithAMissingValueAndOverlays) {
    draftof(*form)->setcell(firstdatacol + 3, typerow, "Group");
    column(4, "G", {"a", "a", "a", "a"});
    auto *w = run({"1", "2", "", "3"});
    ASSERT_NE(w, nullptr);
    w->mstCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->ellipseCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_EQ(objects(g, otype::Bubble).size(), 3u);
    const auto labels = objects(g, otype::Txt);
    ASSERT_EQ(labels.size(), 3u);
    for (const grobject *t : labels) {
        EXPECT_NE(t->text, "r3");
        EXPECT_FALSE(t->visible);
        EXPECT_EQ(t->Color, 0xFF0000FFu);
    }
    EXPECT_EQ(objects(g, otype::Line).size(), 2u); // the tree of 3 points
    const auto ellipses = objects(g, otype::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_DOUBLE_EQ(ellipses[0]->x1, (1 + 2 + 4) / 3.0); // rows 1, 2 and 4
    w->labelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    for (const grobject *t : objects(*w->grc, otype::Txt))
        EXPECT_TRUE(t->visible);
    w->flipCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const auto flipped = objects(*w->grc, otype::Bubble);
    EXPECT_EQ(flipped[0]->x1, 6); // row 4 (z = 3) with x and y exchanged
    EXPECT_EQ(flipped[0]->y1, 4);
    EXPECT_TRUE(w->grc->flipaxes);
    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
}

TEST_F(BubbleplotWindow, TwoOrFourColumnsAreRefused) {
    column(1, "X", {"1", "2"});
    column(2, "Y", {"1", "3"});
    column(3, "Z", {"1", "2"});
    column(4, "W", {"1", "2"});
    for (int last : {2, 4}) {
        Tdialogrecorder rec;
        select(1, last, 2);
        auto *w = open<TbubbleplotForm>("Bubble");
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"3 columns required"}) << last;
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << last;
    }
}

} // namespace
