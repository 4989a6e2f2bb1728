// Plot > Matrix plot driven from the menu: the cells, the colour range of
// the present entries, contours and the row and column names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

#include <algorithm>

#include <string>
#include <vector>

#include "graph/graphcolors.h"
#include "platform/dialogs.h"
#include "plots/matrixplotUnit.h"
#include "graph/graphscale.h"
#include "platform/numformat.h"
#include "plotwindowfixture.h"
#include "support/drawntexts.h"
#include "support/screenshot.h"

namespace {

class MatrixplotWindow : public PlotWindowTest {
  protected:
    TmatrixplotForm *run(int columns, int nrows) {
        select(1, columns, nrows);
        return open<TmatrixplotForm>("Matrixplot");
    }
};

TEST_F(MatrixplotWindow, ThreeRowsByFourColumnsWithNames) {
    rows(namecol, {"r1", "r2", "r3"});
    column(1, "A", {"1", "2", "3"});
    column(2, "B", {"4", "5", "6"});
    column(3, "C", {"7", "8", "9"});
    column(4, "D", {"10", "11", "12"});
    Tdialogrecorder rec;
    auto *w = run(4, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(w->windowTitle(), "Matrix plot");
    const grcontext &g = *w->grc;
    EXPECT_EQ(std::vector<double>({g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend}),
              std::vector<double>({0, 4, -3, 0}));
    EXPECT_TRUE(g.negativey);
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, 1);
    EXPECT_EQ(g.colorscalemax, 12);
    const auto m = objects(g, otype::Matrix);
    ASSERT_EQ(m.size(), 1u);
    // Row 1 of the sheet is the top row, between y = -1 and 0.
    EXPECT_EQ(std::vector<double>({m[0]->x1, m[0]->y1, m[0]->x2, m[0]->y2}), std::vector<double>({0, -3, 4, 0}));
    EXPECT_EQ(m[0]->more().matrix[1][1], 1);
    EXPECT_EQ(m[0]->more().matrix[3][4], 12);
    EXPECT_FALSE(g.xlabels);
    EXPECT_FALSE(g.ylabels);

    w->xlabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->ylabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const grcontext &h = *w->grc;
    EXPECT_TRUE(h.xlabels);
    EXPECT_EQ(h.M, 4);
    EXPECT_EQ(h.xlabeloffset, -0.5); // the names at x = 0.5 .. 3.5
    EXPECT_EQ(*h.xlabelstringlist, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(h.ylabels);
    EXPECT_EQ(h.N, 3);
    EXPECT_EQ(*h.ylabelstringlist, (std::vector<std::string>{"r1", "r2", "r3"}));

    w->interCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->contoursCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    EXPECT_FALSE(objects(*w->grc, otype::Polyline).empty());
    EXPECT_TRUE(rec.errors().empty());
    w->graphsetButton->click();
    EXPECT_TRUE(w->grc->prefForm);
    w->copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->bitmap.size());
}

// The colour bar spans the present entries exactly, whatever their size;
// a block without any draws neither cells nor contours.
#include "plots/iris.inc"

// R's iris with "Row labels" on: 150 names beside 150 rows of a few pixels
// each printed as one black smear. The names drawn stand apart, the others
// are left out and counted, and the plot says how many; with more room,
// more names.
TEST_F(MatrixplotWindow, IrisRowNamesThinnedToWhatCanBeRead) {
    const int n = static_cast<int>(iris_species.size());
    {
        Ttestdraft d(*form);
        d->setrowcount(std::max(d->rowcount(), firstdatarow + n + 1));
        const char *names[] = {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"};
        for (int j = 0; j < 4; ++j)
            d->setcell(firstdatacol + j, colnamerow, names[j]);
        for (int i = 0; i < n; ++i) {
            d->setcell(namecol, firstdatarow + i, iris_species[static_cast<std::size_t>(i)]);
            for (int j = 0; j < 4; ++j)
                d->setcell(firstdatacol + j, firstdatarow + i,
                           floattostr(iris_measures[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
        }
    }
    Tdialogrecorder rec;
    auto *w = run(4, n);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    w->ylabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    w->xlabelsCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    std::size_t before = 0;
    for (const QSize size : {QSize(0, 0), QSize(900, 900)}) {
        SCOPED_TRACE(size.isEmpty() ? "at the window's size" : "larger");
        if (!size.isEmpty())
            w->resize(size);
        QApplication::processEvents();
        ASSERT_TRUE(waitidle(*w));
        grcontext &g = *w->grc;
        const std::vector<Tsvgtextbox> boxes = svgtextboxes(g);
        EXPECT_EQ(svgtextoverlap(boxes), "");
        std::size_t species = 0;
        bool said = false;
        for (const Tsvgtextbox &b : boxes) {
            species += b.text == "setosa" || b.text == "versicolor" || b.text == "virginica";
            said = said || b.text == droppednote(g.droppedlabels);
            EXPECT_GE(b.l, 0) << b.text;
            EXPECT_LE(b.r, graphwidth(g)) << b.text;
        }
        EXPECT_GT(species, 5u);
        EXPECT_EQ(species + static_cast<std::size_t>(g.droppedlabels), static_cast<std::size_t>(n));
        EXPECT_TRUE(said);
        EXPECT_GT(species, before);
        before = species;
        keepscreenshot(*w, size.isEmpty() ? "matrixplot-iris.png" : "matrixplot-iris-large.png");
    }
}

TEST_F(MatrixplotWindow, ColourRangeOfThePresentEntries) {
    struct Case {
        std::vector<const char *> a, b;
        double lo, hi;
    } cases[] = {
        {{"1e7", "2"}, {"-1e7", "3"}, -1e7, 1e7},
        {{"2000000", "3000000"}, {"1500000", "4000000"}, 1500000, 4000000},
        {{"-2000000", "-3000000"}, {"-1500000", "-4000000"}, -4000000, -1500000},
        {{"", "5"}, {"7", ""}, 5, 7},
    };
    for (const Case &c : cases) {
        column(1, "A", {c.a[0], c.a[1]});
        column(2, "B", {c.b[0], c.b[1]});
        Tdialogrecorder rec;
        auto *w = run(2, 2);
        ASSERT_NE(w, nullptr) << c.a[0];
        w->contoursCheck->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
        const grcontext &g = *w->grc;
        EXPECT_EQ(objects(g, otype::Matrix).size(), 1u) << c.a[0];
        EXPECT_EQ(g.colorscalemin, c.lo) << c.a[0];
        EXPECT_EQ(g.colorscalemax, c.hi) << c.a[0];
        EXPECT_TRUE(rec.errors().empty());
        w->close();
        // Gone as in the program, whose events run between a close and the next
        // command: the menu makes a new window, not one whose deletion waits.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A block without any present entry never reaches the plot: the sheet
    // refuses it with its message.
    column(1, "A", {"", ""});
    column(2, "B", {"", ""});
    Tdialogrecorder rec;
    select(1, 2, 2);
    open<TmatrixplotForm>("Matrixplot");
    EXPECT_EQ(rec.errors().size(), 1u);
}

TEST_F(MatrixplotWindow, ContoursAreBlueForAnyGradientButColdHot) {
    column(1, "A", {"1", "2", "3"});
    column(2, "B", {"2", "5", "4"});
    column(3, "C", {"3", "4", "1"});
    auto *w = run(3, 3);
    ASSERT_NE(w, nullptr);
    for (int scheme = 0; scheme < 6; ++scheme) {
        w->grc->colorscheme = scheme;
        w->contoursCheck->setChecked(false);
        EXPECT_TRUE(waitidle(*w));
        w->contoursCheck->setChecked(true);
        EXPECT_TRUE(waitidle(*w));
        const auto lines = objects(*w->grc, otype::Polyline);
        ASSERT_FALSE(lines.empty()) << scheme;
        for (const grobject *l : lines)
            EXPECT_EQ(l->Color, scheme == 0 ? 0xFF000000u : 0xFF0000FFu) << scheme;
    }
}

// A missing cell stays missing in the matrix (drawn white) and is never
// above a contour level, so no ring closes around it: every line circles
// the peak in the top left corner, far from the missing cell.
TEST_F(MatrixplotWindow, MissingCellsAndSingleColumns) {
    column(1, "A", {"10", "0", "0", "0"});
    column(2, "B", {"0", "0", "0", "0"});
    column(3, "C", {"0", "0", "", "0"});
    column(4, "D", {"0", "0", "0", "0"});
    auto *w = run(4, 4);
    ASSERT_NE(w, nullptr);
    w->contoursCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*w));
    const auto m = objects(*w->grc, otype::Matrix);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]->more().matrix[3][3], MISSING);
    EXPECT_EQ(valuetocolor(*w->grc, MISSING), 0xFFFFFFFFu);
    const auto lines = objects(*w->grc, otype::Polyline);
    EXPECT_FALSE(lines.empty());
    for (const grobject *l : lines)
        for (std::size_t p = 0; p < l->pointlistx.size(); ++p)
            EXPECT_TRUE(l->pointlistx[p] < 2 && l->pointlisty[p] > -2) << l->pointlistx[p] << " " << l->pointlisty[p];
    w->close();
    // Gone as in the program, whose events run between a close and the next
    // command: the menu makes a new window, not one whose deletion waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    column(1, "A", {"1", "2", "3"});
    auto *one = run(1, 3);
    ASSERT_NE(one, nullptr);
    one->contoursCheck->setChecked(true);
    EXPECT_TRUE(waitidle(*one));
    EXPECT_EQ(objects(*one->grc, otype::Matrix).size(), 1u);
    EXPECT_TRUE(objects(*one->grc, otype::Polyline).empty());
}

} // namespace
