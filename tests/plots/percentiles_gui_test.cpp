// Plot > Percentiles and Plot > Normal probability plot driven from the menu:
// the curves, points and lines they draw, the numbers tab and Copy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "graph/graphcolors.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "plots/normprobUnit.h"
#include "plots/percentilesUnit.h"
#include "plotwindowfixture.h"

namespace {

// Counts line ends, not lines: a last line with no "\r\n" after it adds nothing, and empty text
// gives 0. The search resumes two characters on, past the pair just found.
int countlines(const std::string &text) {
    int n = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++n;
    return n;
}

// Three columns that differ in how many known values they hold: nine, ten and one. The tests pick
// among them by column number, so the order in which they are written matters.
class PercentilesWindow : public PlotWindowTest {
  protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        // The values 1 to 9 out of order, so a percentile comes out right only if the column is
        // sorted first. The empty cells at the end let it be selected over 12 rows beside "Gaps".
        column(1, "Nine", {"5", "1", "9", "2", "8", "3", "7", "4", "6", "", "", ""});
        // 12 cells, two missing: the percentiles of 1..10
        column(2, "Gaps", {"1", "?", "2", "3", "4", "", "5", "6", "7", "8", "9", "10"});
        column(3, "Single", {"4.5"});
    }
};

TEST_F(PercentilesWindow, OneColumnFromTheMenuWithEveryOption) {
    select(1, 1, 9);
    Tdialogrecorder rec;
    auto *w = open<TpercentilesForm>("Percentiles");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Percentile plot");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.xlabeltext, "Percentile");
    EXPECT_EQ(g.ylabeltext, "Value");
    // The curve has one point for each whole percentile from 1 to 100, so index k holds percentile
    // k + 1: index 24 is the 25th.
    auto curves = objects(g, otype::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0]->pointlistx.size(), 100u);
    EXPECT_EQ(curves[0]->pointlistx.front(), 1);
    EXPECT_EQ(curves[0]->pointlistx.back(), 100);
    EXPECT_EQ(curves[0]->pointlisty[24], 2); // rounding: q = 2.5 goes to rank 2
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 100);

    // A title row, then the percentiles 1 to 100.
    Tresultgrid &grid = *w->numbersgrid;
    EXPECT_EQ(grid.colcount(), 2);
    EXPECT_EQ(grid.rowcount(), 101);
    EXPECT_EQ(grid.cells(0, 0), "Percentile");
    EXPECT_EQ(grid.cells(1, 0), "Nine");
    EXPECT_EQ(grid.cells(0, 1), "1");
    EXPECT_EQ(grid.cells(0, 100), "100");
    EXPECT_EQ(grid.cells(1, 25), "2");
    // The expected ranks fit p(n + 1)/100 with n = 9. The 75th percentile falls at 7.5 and goes up
    // to 8, while the 25th fell at 2.5 and went down to 2: halves go to the even rank.
    EXPECT_EQ(grid.cells(1, 75), "8");

    // Changing an option starts the window's work again, so the test waits for it to finish before
    // reading the grid or the curve. With interpolation position 2.5 gives the value halfway
    // between ranks 2 and 3, and position 5 is a rank by itself.
    w->interpolRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(grid.cells(1, 25), "2.5");
    EXPECT_EQ(grid.cells(1, 50), "5");
    EXPECT_EQ(objects(*w->grc, otype::Polyline)[0]->pointlisty[24], 2.5);

    // Flipped, the percentile axis is the vertical one, still exactly 0..100.
    w->flipCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // The list taken earlier belongs to the drawing before the options changed, so it is fetched
    // again. Flipping exchanges the coordinates: percentiles are now in the y list and values in
    // the x list.
    curves = objects(*w->grc, otype::Polyline);
    EXPECT_EQ(curves[0]->pointlisty.front(), 1);
    EXPECT_EQ(curves[0]->pointlistx[24], 2.5);
    EXPECT_EQ(w->grc->yscalestart, 0);
    EXPECT_EQ(w->grc->yscaleend, 100);

    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // Emptied first, so that an image left by something else cannot satisfy the check. What Copy
    // puts here depends on the open tab: a picture from the plot, text from the numbers.
    clipboard->clear();
    w->copyButton->click();
    EXPECT_FALSE(clipboard->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    // The copy begins with its header line: the numbers say what they are.
    const std::string text = clipboard->text().toStdString();
    // One header and 100 percentiles, each closed by a line end.
    EXPECT_EQ(countlines(text), 101);
    // 27 characters are the header (17) and two rows of 5. Percentiles 1 and 2 fall at positions
    // 0.1 and 0.2, below the first rank, and take the smallest value, 1.
    EXPECT_EQ(text.substr(0, 27), "Percentile\tNine\r\n1\t1\r\n2\t1\r\n");
}

TEST_F(PercentilesWindow, SeveralColumnsGetALegendAndAColumnPairEach) {
    select(1, 3, 12);
    Tdialogrecorder rec;
    auto *w = open<TpercentilesForm>("Percentiles");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    // The median of "Gaps" needs interpolation: 50 * 11 / 100 = 5.5 lies between ranks 5 and 6,
    // and rounding would give a whole value.
    w->interpolRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"Nine", "Gaps", "Single"}));
    const auto curves = objects(g, otype::Polyline);
    ASSERT_EQ(curves.size(), 3u);
    // Legend colours are counted from 1 and the curves from 0, hence the shift by one.
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(g.legendcolors[j], curves[static_cast<std::size_t>(j - 1)]->Color) << j;
    // "Gaps" holds 1..10 once its missing cells are skipped: the median is 5.5.
    EXPECT_EQ(curves[1]->pointlisty[49], 5.5);
    // A later column of one value is drawn flat.
    for (double y : curves[2]->pointlisty)
        EXPECT_EQ(y, 4.5);
    // Column j of the selection fills grid columns 2j - 2 and 2j - 1, so "Gaps", the second, is at
    // 2 and 3.
    EXPECT_EQ(w->numbersgrid->colcount(), 6);
    EXPECT_EQ(w->numbersgrid->cells(3, 50), "5.5");
    EXPECT_EQ(w->numbersgrid->cells(2, 0), "Percentile");
    EXPECT_EQ(w->numbersgrid->cells(3, 0), "Gaps");
}

TEST_F(PercentilesWindow, GraphSettingsStartFreshOnEachRun) {
    select(1, 1, 9);
    auto *w = open<TpercentilesForm>("Percentiles");
    ASSERT_NE(w, nullptr);
    w->grc->title = "Changed";
    // The same window comes back, so the empty title shows that a run resets the settings, not
    // that a new window was made.
    EXPECT_EQ(open<TpercentilesForm>("Percentiles"), w);
    EXPECT_EQ(w->grc->title, "");
}

class NormprobWindow : public PlotWindowTest {};

TEST_F(NormprobWindow, OneColumnHasARedLineAndNoLegend) {
    column(1, "A", {"3.1", "1.2", "2.8", "5.0", "4.4"});
    select(1, 1, 5);
    Tdialogrecorder rec;
    auto *w = open<TnormprobForm>("Normalprob");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Normal probability plot");
    const grcontext &g = *w->grc;
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.xlabeltext, "Normal order statistic medians");
    EXPECT_EQ(g.ylabeltext, "Sample values");
    const auto lines = objects(g, otype::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Color, 0xFFFF0000u);
    EXPECT_EQ(lines[0]->tag, 2);
    EXPECT_EQ(objects(g, otype::Dot).size(), 5u);
    // scipy.stats.probplot([3.1, 1.2, 2.8, 5.0, 4.4], dist="norm")[1][2]
    const std::string &report = w->TMSFMXHTMLText1->text();
    // The last element of scipy's fit (slope, intercept, r) is the correlation coefficient, shown
    // here to four decimals.
    EXPECT_EQ(report, "<b>Correlation coefficient</b><br><br>A<ind x=\"80\">0.9828<br>");

    Tresultgrid &grid = *w->numbersgrid;
    EXPECT_EQ(grid.colcount(), 2);
    // Five values need only 6 rows with the title, yet the grid has 100; it has more when a column
    // is longer, as the test with 150 values shows.
    EXPECT_EQ(grid.rowcount(), 100);
    EXPECT_EQ(grid.cells(0, 0), "NOSM");
    EXPECT_EQ(grid.cells(1, 0), "A");
    // Values are listed in ascending order, not as typed: 1.2 was the second cell. The number is
    // written afresh, so "5.0" reads "5".
    EXPECT_EQ(grid.cells(1, 1), "1.2");
    EXPECT_EQ(grid.cells(1, 5), "5");
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text.substr(0, 8), "NOSM\tA\r\n");
}

// A column of equal values allows no line: the plot is refused with the
// reason, a new window stays hidden and an open one keeps its plot; a single
// value is plotted without a line.
TEST_F(NormprobWindow, EqualValuesAreRefusedAndASingleValueHasNoLine) {
    column(1, "Same", {"4", "4", "4"});
    column(2, "One", {"7", "", ""});
    column(3, "A", {"3.1", "1.2", "2.8"});
    select(1, 2, 3);
    Tdialogrecorder rec;
    auto *w = open<TnormprobForm>("Normalprob");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero standard deviation on Y"});
    EXPECT_FALSE(w->isVisible());

    // Leaves out "Same", the column that caused the refusal, and runs the window that stayed
    // hidden.
    select(2, 3, 3);
    EXPECT_EQ(open<TnormprobForm>("Normalprob"), w);
    ASSERT_TRUE(w->isVisible());
    const grcontext &g = *w->grc;
    EXPECT_EQ(objects(g, otype::Line).size(), 1u); // A's line only
    const auto points = objects(g, otype::Dot);
    // One point from "One" and three from "A", in the order of the columns, so the first belongs
    // to the single value.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[0]->x1, 0, 3e-5); // the quantile of 0.5
    // A copy, not a reference, because it is compared with the report after the next refusal.
    const std::string shown = w->TMSFMXHTMLText1->text();
    // Cuts the report before the row of "A", leaving the heading and the row of "One", which has
    // no coefficient.
    EXPECT_EQ(shown.substr(0, shown.rfind("A<ind")), "<b>Correlation coefficient</b><br><br>One<ind x=\"80\">N/A<br>");
    const std::string numbers = gridtotext(*w->numbersgrid);

    // Refused again: the earlier plot, report and numbers stay.
    select(1, 3, 3);
    EXPECT_EQ(open<TnormprobForm>("Normalprob"), w);
    // The recorder is not cleared between runs, so the first refusal is still listed before the
    // second.
    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"Zero standard deviation on Y", "Zero standard deviation on Y"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), shown);
    EXPECT_EQ(gridtotext(*w->numbersgrid), numbers);
    EXPECT_EQ(objects(*w->grc, otype::Dot).size(), 4u);
    EXPECT_EQ(rec.errors().size(), 2u); // no message on the redraws
}

TEST_F(NormprobWindow, ColumnsOfDifferentLengthsGrowTheGrid) {
    // The sheet is lengthened before the loop writes 150 rows into it.
    draftof(*form)->setrowcount(firstdatarow + 160);
    for (int i = 0; i < 150; ++i)
        draftof(*form)->setcell(firstdatacol, firstdatarow + i, std::to_string(i % 37));
    draftof(*form)->setcell(firstdatacol, colnamerow, "Long");
    column(2, "Short", {"1", "3", "2", "6", "4"});
    select(1, 2, 150);
    auto *w = open<TnormprobForm>("Normalprob");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numbersgrid->colcount(), 4);
    // The title row and the 150 values of the longer column; "Short" fills only the top of its
    // pair.
    EXPECT_EQ(w->numbersgrid->rowcount(), 151);
    const grcontext &g = *w->grc;
    EXPECT_TRUE(g.legend);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"Long", "Short"}));
    const auto lines = objects(g, otype::Line);
    ASSERT_EQ(lines.size(), 2u);
    // With several columns each line takes its column's legend colour instead of the red of a
    // single one.
    EXPECT_EQ(lines[0]->Color, g.legendcolors[1]);
    EXPECT_EQ(lines[1]->Color, g.legendcolors[2]);
}

// Column names holding the markup's own characters are shown as typed: in
// the report (written there as entities), the grid and the legend.
TEST_F(NormprobWindow, NamesWithMarkupCharactersAreShownAsTyped) {
    column(1, "x<1 & y>0", {"3.1", "1.2", "2.8", "5.0", "4.4"});
    column(2, "<b>", {"3.1", "1.2", "2.8", "5.0", "4.4"});
    select(1, 2, 5);
    auto *w = open<TnormprobForm>("Normalprob");
    ASSERT_NE(w, nullptr);
    // scipy.stats.probplot([3.1, 1.2, 2.8, 5.0, 4.4], dist="norm")[1][2]
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), "<b>Correlation coefficient</b><br><br>x&lt;1 &amp; y&gt;0<ind "
                                          "x=\"80\">0.9828<br>&lt;b&gt;<ind x=\"80\">0.9828<br>");
    // Read back as plain text, the entities become the typed characters again, each indent a tab
    // and each break a new line.
    EXPECT_EQ(w->TMSFMXHTMLText1->toPlainText().toStdString(),
              "Correlation coefficient\n\nx<1 & y>0\t0.9828\n<b>\t0.9828\n");
    EXPECT_EQ(w->numbersgrid->cells(1, 0), "x<1 & y>0");
    EXPECT_EQ(*w->grc->legendstringlist, (std::vector<std::string>{"x<1 & y>0", "<b>"}));
}

// Two groups whose values interleave: each point keeps the colour of the row
// its value came from, not of the row at its rank.
TEST_F(NormprobWindow, EveryPointHasItsOwnRowsColour) {
    // In ascending order the rows' colours run red, blue, blue, blue, red, red. Colours taken by
    // rank would give three red and then three blue, wrong for the values 2, 3, 5 and 6.
    column(1, "V", {"6", "1", "5", "2", "4", "3"});
    rows(colorcol, {"Red", "Red", "Red", "Blue", "Blue", "Blue"});
    select(1, 1, 6);
    auto *w = open<TnormprobForm>("Normalprob");
    ASSERT_NE(w, nullptr);
    const TAlphaColor red = 0xFFFF0000u, blue = 0xFF0000FFu;
    // Keyed by the sample value, which is a point's y coordinate. Whole numbers compare exactly as
    // doubles, and at() throws for a value that is not among the six.
    const std::map<double, TAlphaColor> expected{{6, red}, {1, red}, {5, red}, {2, blue}, {4, blue}, {3, blue}};
    const auto points = objects(*w->grc, otype::Dot);
    ASSERT_EQ(points.size(), 6u);
    for (const grobject *p : points)
        EXPECT_EQ(p->Color, expected.at(p->y1)) << "value " << p->y1;
}

} // namespace
