// Plot > Ternary plot driven from the menu: points and bubbles, the density
// and gridded maps, the rows it refuses, and the options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "graph/graphscale.h"
#include "plots/ternaryUnit.h"
#include "plotwindowfixture.h"
#include "support/screenshot.h"
#include "support/svglabels.h"
#include "support/svgmarks.h"

namespace {

class TernaryWindow : public PlotWindowTest {
  protected:
    // Four rows of three parts and a fourth column.
    TternaryForm *run(int columns, std::initializer_list<const char *> fourth = {"2", "4", "1", "3"}) {
        rows(namecol, {"r1", "r2", "r3", "r4"});
        column(1, "Sand", {"60", "10", "25", "5"});
        column(2, "Silt", {"20", "70", "25", "15"});
        column(3, "Clay", {"20", "20", "50", "80"});
        column(4, "Depth", fourth);
        select(1, columns, 4);
        return open<TternaryForm>("Ternary");
    }
    static std::vector<double> radii(const grcontext &g) {
        std::vector<double> r;
        for (const grobject *b : objects(g, otype::Bubble))
            r.push_back(b->r);
        return r;
    }
};

TEST_F(TernaryWindow, ThreeColumnsArePointsInTheTriangle) {
    Tdialogrecorder rec;
    auto *w = run(3);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Ternary plot");
    EXPECT_TRUE(w->GroupBox1->isHidden());
    EXPECT_TRUE(w->bubbleComboTrackBar->isHidden());
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.ternary);
    EXPECT_FALSE(g.frame);
    EXPECT_FALSE(g.colorscale);
    EXPECT_EQ(g.ternarylabel1, "Sand");
    EXPECT_EQ(g.ternarylabel3, "Clay");
    EXPECT_EQ(std::vector<double>({g.equalextent[0], g.equalextent[1], g.equalextent[2], g.equalextent[3]}),
              std::vector<double>({0, 1, 0, 1}));
    EXPECT_EQ(objects(g, otype::Line).size(), 3u + 3u); // outline and the 50 % lines
    const auto texts = objects(g, otype::Txt);
    ASSERT_EQ(texts.size(), 3u + 4u); // "50" three times, the row names
    EXPECT_EQ(texts[3]->text, "r1");
    EXPECT_DOUBLE_EQ(texts[3]->x1, (20 + 30) / 100.0);
    EXPECT_DOUBLE_EQ(texts[3]->y1, std::sqrt(3.0) / 2 * 0.6);
    EXPECT_FALSE(texts[3]->visible);

    w->finegridCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Line).size(), 3u + 27u);
    EXPECT_EQ(objects(*w->grc, otype::Txt).size(), 12u + 4u);
    w->labelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(objects(*w->grc, otype::Txt).back()->visible);
    w->densityCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Matrix).size(), 1u);
    EXPECT_TRUE(w->grc->colorscale);
    w->convexCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->grouplabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty());
    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
}

// Bubble radius (z - zmin) f with f = 0.001 at 50, 0.01 at 75, 0.00001 at
// 0, largest first; never negative.
// One scale on both axes: the triangle is equilateral in pixels, at the
// window's size and wider or taller (the plot area's own proportions
// stretched it before), its names whole in the file.
TEST_F(TernaryWindow, TheTriangleIsEquilateralAtAnySize) {
    Tdialogrecorder rec;
    auto *w = run(3);
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(0, 0), QSize(1000, 500), QSize(600, 900)}) {
        SCOPED_TRACE(size.width());
        if (!size.isEmpty()) {
            w->resize(size);
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitidle(*w));
        }
        double corners[3][2] = {{0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}};
        for (auto &c : corners)
            toscreen(*w->grc, c[0], c[1]);
        const double a = std::hypot(corners[1][0] - corners[0][0], corners[1][1] - corners[0][1]);
        const double b = std::hypot(corners[2][0] - corners[1][0], corners[2][1] - corners[1][1]);
        const double c = std::hypot(corners[0][0] - corners[2][0], corners[0][1] - corners[2][1]);
        EXPECT_NEAR(b / a, 1, 0.01);
        EXPECT_NEAR(c / a, 1, 0.01);
        EXPECT_EQ(svgclipfault(*w->grc), "");
        const char *shot = size.isEmpty()                   ? "ternary-triangle.png"
                           : size.width() > size.height() ? "ternary-wide.png"
                                                          : "ternary-tall.png";
        keepscreenshot(*w, shot);
        keepsvg(*w->grc, (std::string(shot) + ".svg").c_str());
    }
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(TernaryWindow, BubbleSizes) {
    auto *w = run(4);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->GroupBox1->isHidden());
    EXPECT_FALSE(w->bubbleComboTrackBar->isHidden());
    EXPECT_EQ(w->bubbleComboTrackBar->value(), 0);
    EXPECT_EQ(w->bubbleComboTrackBar->maximum(), 100);
    struct Case {
        double b, f;
    } cases[] = {{50, 0.001}, {75, 0.01}, {0, 0.00001}};
    for (const Case &c : cases) {
        w->bubbleComboTrackBar->setValue(c.b);
        EXPECT_TRUE(waitidle(*w));
        const std::vector<double> r = radii(*w->grc);
        ASSERT_EQ(r.size(), 4u);
        const double z[] = {4, 3, 2, 1};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(r[k], z[k] * c.f, 1e-12 * z[k] * c.f) << c.b;
    }
    w->subtractCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(radii(*w->grc).back(), 0);
    w->close();
    // Gone as in the program, whose events run between a close and the next
    // command: the menu makes a new window, not one whose deletion waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto *n = run(4, {"-2", "4", "", "3"});
    ASSERT_NE(n, nullptr);
    n->subtractCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*n));
    n->bubbleComboTrackBar->setValue(50);
    EXPECT_TRUE(waitidle(*n));
    const std::vector<double> r = radii(*n->grc);
    ASSERT_EQ(r.size(), 3u); // the row without a fourth value has no bubble
    EXPECT_EQ(r.back(), 0);  // -2 gives no negative radius
    EXPECT_EQ(objects(*n->grc, otype::Txt).size(), 3u + 4u); // but every row its label
}

TEST_F(TernaryWindow, BubblesWithDensityMapHaveNoColourBar) {
    auto *w = run(4);
    ASSERT_NE(w, nullptr);
    w->densityCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_EQ(objects(*w->grc, otype::Matrix).size(), 1u);
    EXPECT_FALSE(w->grc->colorscale);
}

TEST_F(TernaryWindow, GriddedMap) {
    Tdialogrecorder rec;
    auto *w = run(4);
    ASSERT_NE(w, nullptr);
    w->mapRadio->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->bubbleComboTrackBar->isHidden());
    EXPECT_TRUE(w->subtractCheck->isHidden());
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, 1);
    EXPECT_EQ(g.colorscalemax, 4);
    EXPECT_EQ(w->M2, 4);
    const auto m = objects(g, otype::Matrix);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(objects(g, otype::Bubble).empty());
    for (int r = 1; r <= 69; ++r)
        for (int j = 1; j <= 80; ++j)
            ASSERT_TRUE(m[0]->more().matrix[r][j] >= 1 && m[0]->more().matrix[r][j] <= 4);
}

// Without a map the rest of the graph is still drawn: two distinct points
// (three rows at one composition) and points on one line.
TEST_F(TernaryWindow, GriddedMapThatCannotBeMade) {
    struct Case {
        std::vector<const char *> a, b, c;
        const char *message;
    } cases[] = {
        {{"1", "2", "10", "5"}, {"1", "2", "20", "5"}, {"1", "2", "30", "5"}, "Need at least 3 unique points for gridding"},
        {{"0", "0", "0", "0"}, {"9", "8", "7", "6"}, {"1", "2", "3", "4"}, "Gridding failed - the points lie on one line"},
    };
    for (const Case &c : cases) {
        column(1, "A", {c.a[0], c.a[1], c.a[2], c.a[3]});
        column(2, "B", {c.b[0], c.b[1], c.b[2], c.b[3]});
        column(3, "C", {c.c[0], c.c[1], c.c[2], c.c[3]});
        column(4, "D", {"1", "2", "3", "4"});
        select(1, 4, 4);
        Tdialogrecorder rec;
        auto *w = open<TternaryForm>("Ternary");
        ASSERT_NE(w, nullptr);
        w->mapRadio->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
        rec.clear();
        w->columnsplot();
        EXPECT_TRUE(waitidle(*w));
        ASSERT_FALSE(rec.errors().empty()) << c.message;
        EXPECT_EQ(rec.errors().back(), c.message);
        EXPECT_TRUE(objects(*w->grc, otype::Matrix).empty());
        EXPECT_EQ(objects(*w->grc, otype::Line).size(), 6u);
        w->bubblesRadio->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
    }
}

TEST_F(TernaryWindow, RowsItCannotPlace) {
    auto *w = run(3);
    ASSERT_NE(w, nullptr);
    // A sum of 0 without all zeros has no point, like a missing value.
    column(1, "Sand", {"60", "", "1", "5"});
    column(2, "Silt", {"20", "70", "-1", "15"});
    column(3, "Clay", {"20", "20", "0", "80"});
    Tdialogrecorder rec;
    select(1, 3, 4);
    open<TternaryForm>("Ternary");
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(objects(*w->grc, otype::Txt).size(), 3u + 2u);
    w->convexCheck->setChecked(true); // the unplaced rows stay out of the hull
    EXPECT_TRUE(waitidle(*w));
    w->grouplabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));

    rows(namecol, {"s1", "s2", "s3", "s4"});
    column(1, "Sand", {"60", "0", "25", "5"});
    column(2, "Silt", {"20", "0", "25", "15"});
    column(3, "Clay", {"20", "0", "50", "80"});
    w->convexCheck->setChecked(false);
    EXPECT_TRUE(waitidle(*w));
    const QImage shown = w->bitmap.copy();
    select(1, 3, 4);
    open<TternaryForm>("Ternary");
    // Named, as the other refusals of a row are.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"A row contains all zeros (row s2)"});
    EXPECT_EQ(w->bitmap, shown); // the previous picture stays
}

// Refused before a window opens: it left an empty plot window behind.
TEST_F(TernaryWindow, AllZerosOpenNoWindow) {
    rows(namecol, {"s1", "s2", "s3", "s4"});
    column(1, "Sand", {"60", "10", "25", "0"});
    column(2, "Silt", {"20", "70", "25", "0"});
    column(3, "Clay", {"20", "20", "50", "0"});
    Tdialogrecorder rec;
    select(1, 3, 4);
    auto *w = open<TternaryForm>("Ternary");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"A row contains all zeros (row s4)"});
    if (w) {
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(TernaryWindow, TwoOrFiveColumnsAreRefused) {
    column(5, "E", {"1", "2", "3", "4"});
    for (int last : {2, 5}) {
        rows(namecol, {"r1", "r2", "r3", "r4"});
        column(1, "Sand", {"60", "10", "25", "5"});
        column(2, "Silt", {"20", "70", "25", "15"});
        column(3, "Clay", {"20", "20", "50", "80"});
        column(4, "Depth", {"1", "2", "3", "4"});
        Tdialogrecorder rec;
        select(1, last, 4);
        auto *w = open<TternaryForm>("Ternary");
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"3 or 4 columns required"}) << last;
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << last;
    }
}

// Twenty-five samples named on the triangle, crowded towards the sand
// corner, with the fine grid: the names stood over names, points and grid
// lines. Every name now stands clear of them all, inside the picture, and
// those without a free place are counted in the note; the same at a
// wider window.
TEST_F(TernaryWindow, TwentyFiveNamesStandClearOrAreCounted) {
    {
        Ttestdraft d(*form);
        for (int i = 0; i < 25; ++i) {
            const int row = firstdatarow + i;
            // Sand from 40 to 88, silt and clay sharing the rest unevenly.
            const double sand = 40 + 2 * i, silt = (100 - sand) * (0.2 + 0.03 * (i % 7));
            d->setcell(namecol, row, "Sample " + floattostr(i + 1));
            d->setcell(firstdatacol, row, floattostr(sand));
            d->setcell(firstdatacol + 1, row, floattostr(silt));
            d->setcell(firstdatacol + 2, row, floattostr(100 - sand - silt));
        }
        d->setcell(firstdatacol, colnamerow, "Sand");
        d->setcell(firstdatacol + 1, colnamerow, "Silt");
        d->setcell(firstdatacol + 2, colnamerow, "Clay");
    }
    select(1, 3, 25);
    Tdialogrecorder rec;
    auto *w = open<TternaryForm>("Ternary");
    ASSERT_NE(w, nullptr);
    w->finegridCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->labelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    for (const int width : {0, 1000}) {
        SCOPED_TRACE(width);
        if (width > 0) {
            w->resize(width, w->height());
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitidle(*w));
        }
        grcontext &g = *w->grc;
        EXPECT_EQ(svglabelfault(g), "");
        const std::string svg = rendersvg(g);
        int named = 0;
        for (int i = 1; i <= 25; ++i)
            named += svg.find(">Sample " + floattostr(i) + "<") != std::string::npos;
        EXPECT_GT(named, 0);
        // Every name missing is counted in the note (with any tick label
        // left out).
        EXPECT_GE(svgdroppedcount(svg), 25 - named);
        keepscreenshot(*w, width > 0 ? "ternary-25-names-wide.png" : "ternary-25-names.png");
    }
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
