// Model > Linear > "Multiple", "Multivariate" and "Multivariate multiple" as
// the user reaches them: the reference data (gen_linregress_reference.R)
// typed into the sheet with one missing cell, the menu command, reports,
// tables and labels against R, Copy, and the refusals. With ZORV_SCREENSHOTS
// set, the multivariate plot with its row labels is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "linear/linmultimultiUnit.h"
#include "linear/linmultipleUnit.h"
#include "linear/linmultivarUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "support/screenshot.h"

namespace {

#include "linregress_reference.inc"

// Same order as the five columns of kData, so one index serves both arrays.
const char *const kNames[] = {"y1", "y2", "x1", "x2", "x3"};

// Reads a displayed number whether its decimal sign is a comma or a point. A cell holding no
// number, such as "" or "error", makes std::stod throw, which fails the test.
double number(const std::string &cell) {
    std::string s = cell;
    for (char &c : s)
        if (c == ',')
            c = '.';
    return std::stod(s);
}

// Shown with 5 (or 4) significant digits.
void shown(const std::string &cell, double want, int digits, const std::string &what) {
    // The allowance is relative: with 5 digits it is 1e-4 of the wanted value. Rounding to 5
    // digits errs by at most 5e-5 of the value (worst just above 1.0000), so correct output fits
    // with a factor of two to spare. A wanted value of 0 would leave no allowance at all.
    EXPECT_NEAR(number(cell), want, std::pow(10.0, 1 - digits) * std::fabs(want)) << what << ": " << cell;
}

// Common base of the three window tests: it passes the menu item's name to the fixture and adds
// the typing of reference columns. The fixture is a base that depends on W, so its members must be
// reached through this->.
template <class W> class LinearWindowTest : public AnalysisWindowFixture<W> {
  protected:
    explicit LinearWindowTest(const char *item) : AnalysisWindowFixture<W>(item) {}

    // The reference columns in the given order from the first data column.
    void select(const std::vector<int> &order, int rows = kRows) {
        for (std::size_t j = 0; j < order.size(); ++j) {
            const int col = firstdatacol + static_cast<int>(j);
            // The names typed here come back in reports, grids and axis titles, where the tests
            // look for them.
            draftof(*this->form)->setcell(col, colnamerow, kNames[order[j]]);
            for (int i = 1; i <= rows; ++i) {
                // kData runs row by row with five values each: row 2 of x1 is kData[1 * 5 + 2],
                // the element at 7.
                const double v = kData[(i - 1) * 5 + order[j]];
                char buf[64];
                // 17 significant digits bring a double back unchanged from its text, so the window
                // computes on the same values as the reference.
                std::snprintf(buf, sizeof buf, "%.17g", v);
                // 2147483647 in kData marks the missing cell, which is typed as a question mark.
                draftof(*this->form)->setcell(col, firstdatarow + i - 1, v == 2147483647 ? "?" : buf);
            }
        }
        // Row labels go into the name column, outside the selection; the plot shows them when
        // labels are switched on.
        for (int i = 1; i <= rows; ++i)
            draftof(*this->form)->setcell(namecol, firstdatarow + i - 1, "r" + std::to_string(i));
        // Only the block just written is selected. Nothing is cleared, so cells of an earlier,
        // larger call may remain in the sheet but lie outside this selection.
        this->selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(order.size()) - 1,
                          firstdatarow + rows - 1);
    }
};

// Indices into kNames and into a row of kData. The order in which a test lists them decides which
// columns come first and so act as the dependent or independent variables.
const int Y1 = 0, Y2 = 1, X1 = 2, X2 = 3, X3 = 4;

class MultipleWindowTest : public LinearWindowTest<TlinmultipleForm> {
  protected:
    MultipleWindowTest() : LinearWindowTest("MenuItemMultiple") {}
};

TEST_F(MultipleWindowTest, ReportAndTableAgreeWithLm) {
    // The recorder is set up before the run so that dialogs raised during it are caught.
    Tdialogrecorder rec;
    // Holds the page that the help button is to open, so it has to outlive the click near the end
    // of the test.
    Tmanualfolder manual({"linearmod-1dep.html"});
    select({Y1, X1, X2, X3});
    TlinmultipleForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Multiple linear regression (1 dependent, n independent)");
    // The filled cell is announced in the report, not in a dialog: a successful run shows none.
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string report = w->stat_HTMLText->plaintext();
    EXPECT_NE(report.find("Dependent variable:\ty1"), std::string::npos) << report;
    EXPECT_NE(report.find("N:\t12"), std::string::npos) << report;
    // Three independent variables on 12 rows leave 12 - 3 - 1 = 8 residual degrees of freedom.
    EXPECT_NE(report.find("df1, df2:\t3, 8"), std::string::npos) << report;
    // The fixture's one empty cell, filled as R's references were made.
    EXPECT_EQ(report.rfind("Missing values: 1 cell (x2 1) filled with the mean of its column; N counts their rows.", 0),
              0u)
        << report;
    const Tresultgrid &g = *w->TMSFMXGrid1;
    // One heading row, the constant and three variables. Cells are addressed column first, then
    // row, so x2 is found at (0, 3).
    ASSERT_EQ(g.rowcount(), 5);
    EXPECT_EQ(g.cells(1, 0), "Coeff.");
    EXPECT_EQ(g.cells(5, 0), "R^2");
    EXPECT_EQ(g.cells(0, 1), "Constant");
    EXPECT_EQ(g.cells(0, 3), "x2");
    // The constant has no R^2 of its own, so its cell stays blank.
    EXPECT_EQ(g.cells(5, 1), "");
    // The reference holds four values per coefficient, row by row: grid column 2 of row 3 (x2) is
    // element 4 * 2 + 2 - 1 = 9.
    for (int m = 1; m <= 4; ++m)
        for (int c = 1; c <= 4; ++c)
            shown(g.cells(c, m), kMultCoef[4 * (m - 1) + c - 1], 5, "row " + std::to_string(m));
    shown(g.cells(5, 2), kMultRsq[0], 5, "R^2 of x1");

    w->TabControl1->setCurrentIndex(1);
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    w->helpButton->click();
    // The help window is looked up as a child of the analysis window; exactly one must have been
    // opened by the click.
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("linearmod-1dep.html"));
}

TEST_F(MultipleWindowTest, Refusals) {
    struct Case {
        std::vector<int> order;
        int rows;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{Y1}, kRows, {"At least two columns required"}},
        {{Y1, X1, X2, X3}, 4, {"Need more rows than columns"}},
    };
    // The second case has 4 rows for 4 columns: equality is already refused. Each pass has its own
    // recorder, so the comparison sees the messages of that run alone.
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        select(c.order, c.rows);
        const TlinmultipleForm *w = runidle();
        // A refusal may leave no window or a hidden one; both are accepted, here and in the other
        // refusal tests.
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), c.messages);
    }
    {
        // A duplicated column: the window's message alone.
        Tdialogrecorder rec;
        // x1 entered twice gives two equal columns, hence a singular X'X.
        select({Y1, X1, X1});
        const TlinmultipleForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix not invertible - multiple regression failed"});
    }
    {
        // A column without a known value has no mean.
        Tdialogrecorder rec;
        select({Y1, X1, X2});
        // Offset 2 is the third selected column, x2; every one of its rows is overwritten after
        // select() has typed the values.
        for (int i = 0; i < kRows; ++i)
            draftof(*form)->setcell(firstdatacol + 2, firstdatarow + i, "?");
        const TlinmultipleForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"No values for variable x2"});
    }
}

// Cells filled with their column's mean are counted in the report, by
// column, and N says it counts their rows (it said N 12 with no word of the
// filling, the dependent variable's included).
TEST_F(MultipleWindowTest, FilledCellsAreCountedInTheReport) {
    Tdialogrecorder rec;
    select({Y1, X1, X2});
    // Empties y1 in row 2, then x2 in row 5. With the x2 cell already missing in row 4 of the data
    // that makes y1 1 and x2 2, three cells in all, while N stays 12.
    draftof(*form)->setcell(firstdatacol, firstdatarow + 1, "");
    draftof(*form)->setcell(firstdatacol + 2, firstdatarow + 4, "");
    const TlinmultipleForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    const std::string report = w->stat_HTMLText->plaintext();
    // rfind with position 0 can match only at the start, so this asserts that the report opens
    // with the sentence.
    EXPECT_EQ(report.rfind("Missing values: 3 cells (y1 1, x2 2) filled with the mean of its column; N counts "
                           "their rows.",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("N:\t12"), std::string::npos) << report;
}

// Two variables equal to rounding make X'X singular to rounding
// (linregress_test.cpp): the window refuses, as for two equal variables.
TEST_F(MultipleWindowTest, VariablesEqualToRoundingAreRefused) {
    Tdialogrecorder rec;
    // The last two columns differ by at most 6e-9. Their squared differences sum to 9e-17, against
    // a sum of squares of 55, which is below what a double can resolve.
    table({{"2", "1", "1.000000003"},
           {"2", "2", "1.999999994"},
           {"5", "3", "3"},
           {"5", "4", "4.000000006"},
           {"5", "5", "4.999999997"}});
    const TlinmultipleForm *w = runidle();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    // Has to be an ASSERT: back() on an empty list is undefined. Only the last message is
    // compared, so others may precede it.
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Matrix not invertible - multiple regression failed");
}

class MultivarWindowTest : public LinearWindowTest<TlinmultivarForm> {
  protected:
    MultivarWindowTest() : LinearWindowTest("MenuItemMultivarReg") {}
};

TEST_F(MultivarWindowTest, ReportPlotAndTablesAgreeWithR) {
    Tdialogrecorder rec;
    // The first column, x1, is the independent variable; y1, y2 and x2 are the three dependents.
    // This gives the df1 of 3 and df2 of 12 - 3 - 1 = 8 checked below.
    select({X1, Y1, Y2, X2});
    TlinmultivarForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string report = w->stat_HTMLText->plaintext();
    EXPECT_NE(report.find("Wilks\u00b4 lambda:"), std::string::npos) << report;
    EXPECT_NE(report.find("df1:\t3"), std::string::npos) << report;
    EXPECT_NE(report.find("df2:\t8"), std::string::npos) << report;
    // The plotted variate's labels, then another variate.
    shown(w->slopeLabel->text().toStdString(), kVar1[0], 5, "slope");
    shown(w->pLabel->text().toStdString(), kVar1[5], 5, "p");
    // Choosing another variate must refresh the labels without a new run.
    w->varCombo->setCurrentIndex(1);
    shown(w->slopeLabel->text().toStdString(), kVar2[0], 5, "slope of y2");
    shown(w->rLabel->text().toStdString(), kVar2[4], 5, "r of y2");
    w->labelsCheck->setChecked(true);

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 4);
    EXPECT_EQ(g.cells(0, 0), "Variable");
    EXPECT_EQ(g.cells(0, 3), "x2");
    // The reference rows hold slope, intercept, error, while the grid shows slope, error,
    // intercept; hence the crossed indices 0, 2, 1 in the loop.
    const double *want[] = {kVar1, kVar2, kVar3};
    for (int j = 1; j <= 3; ++j) {
        shown(g.cells(1, j), want[j - 1][0], 5, "slope");
        shown(g.cells(2, j), want[j - 1][2], 5, "its error");
        shown(g.cells(3, j), want[j - 1][1], 5, "intercept");
    }
    // Residuals: the row of the missing cell is filled from the mean; a
    // missing x would read "?".
    w->gridCombo->setCurrentIndex(1);
    ASSERT_EQ(g.rowcount(), kRows + 1);
    EXPECT_EQ(g.cells(0, 0), "x1");
    w->gridCombo->setCurrentIndex(2);
    // kData[2] is x1 in row 1, so the wanted prediction is y1's intercept plus slope times that x.
    shown(g.cells(1, 1), kVar1[1] + kVar1[0] * kData[2], 5, "prediction of y1 in row 1");
}

// The plot of a chosen variate: a point and a shown label per row and the
// fitted line over the range of x on R's coefficients. Under xvfb the window
// is kept as multivariate_plot.png.
TEST_F(MultivarWindowTest, PlotOfAChosenVariateWithLabels) {
    Tdialogrecorder rec;
    select({X1, Y1, Y2, X2});
    TlinmultivarForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->varCombo->setCurrentIndex(1);
    w->labelsCheck->setChecked(true);
    // The tab is found by its caption, so the test does not depend on the order of the tabs.
    for (int i = 0; i < w->TabControl1->count(); ++i)
        if (w->TabControl1->tabText(i) == "Plot")
            w->TabControl1->setCurrentIndex(i);
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.xlabeltext, "x1");
    EXPECT_EQ(g.ylabeltext, "y2");
    int labels = 0;
    // Adds 1 for each visible text object; hidden labels do not count, so the total shows that the
    // check box took effect.
    for (const grobject &o : g.grobjects)
        labels += o.otyp == otype::Txt && o.visible;
    EXPECT_EQ(labels, kRows);
    ASSERT_EQ(objectcount(g, otype::Line), 1);
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Line) {
            // The allowance is 1e-9 absolute for ordinates up to 1 in size and relative beyond
            // that. Both ends are checked, which fixes slope and intercept together.
            EXPECT_NEAR(o.y1, kVar2[1] + kVar2[0] * o.x1, 1e-9 * std::max(1.0, std::fabs(o.y1)));
            EXPECT_NEAR(o.y2, kVar2[1] + kVar2[0] * o.x2, 1e-9 * std::max(1.0, std::fabs(o.y2)));
            EXPECT_LT(o.x1, o.x2);
        }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    keepscreenshot(*w, "multivariate_plot.png");
}

TEST_F(MultivarWindowTest, AMissingXShowsAQuestionMark) {
    Tdialogrecorder rec;
    select({X2, Y1, Y2}); // x2 is missing in row 4
    TlinmultivarForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->gridCombo->setCurrentIndex(1);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 4), "?");
    // Without an x there is no residual, so the cell is blank; row 3 serves as the contrast with a
    // known x.
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 4), "");
    EXPECT_NE(w->TMSFMXGrid1->cells(0, 3), "?");
}

TEST_F(MultivarWindowTest, TooFewCasesForTheTest) {
    Tdialogrecorder rec;
    // 4 - 3 - 1 = 0 degrees of freedom remain for the error. The window still opens, with FAILED
    // in its report.
    select({X1, Y1, Y2, X3}, 4); // P = 3 variates, P + 1 cases
    TlinmultivarForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
    EXPECT_NE(w->stat_HTMLText->plaintext().find("FAILED"), std::string::npos);
    // Drops the MANOVA message, so that the next check sees only the refusal of the too small
    // selection.
    rec.clear();
    select({X1}, 2);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 3 rows and 2 columns required"});
}

class MultimultiWindowTest : public LinearWindowTest<TlinmultimultiForm> {
  protected:
    MultimultiWindowTest() : LinearWindowTest("MenuItemMultimulti") {}
};

TEST_F(MultimultiWindowTest, TableAndOverallTestAgreeWithR) {
    Tdialogrecorder rec;
    select({Y1, Y2, X1, X2, X3});
    // The answer is queued before the run because the question for the number of dependents comes
    // up during it. With 2, the first two selected columns are the dependents.
    rec.queueinput("2");
    TlinmultimultiForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    shown(w->lambdaLabel->text().toStdString(), kMMWilks, 4, "lambda");
    shown(w->FLabel->text().toStdString(), kMMF, 4, "F");
    // Two dependents times three independents give 6; the F form of Wilks' lambda for two
    // dependents has 2 * (12 - 3 - 2) = 14 as its second.
    EXPECT_EQ(w->df1Label->text(), "6");
    EXPECT_EQ(w->df2Label->text(), "14");
    shown(w->pregLabel->text().toStdString(), kMMP, 4, "p");

    const Tresultgrid &g = *w->TMSFMXGrid1;
    // (Q + 1)(P + 1) + P + 5 rows, the three titles and their headings.
    ASSERT_EQ(g.rowcount(), 4 * 3 + 2 + 5);
    // Rows from the top: title 0, headings 1, x1 to x3 in 2-4; title 5, headings 6, y1 and y2 in
    // 7-8; title 9, headings 10, then four rows per dependent, y1 from 11 and y2 from 15.
    EXPECT_EQ(g.cells(0, 0), "Tests on independent variables");
    EXPECT_EQ(g.cells(1, 1), "Wilks lambda");
    EXPECT_EQ(g.cells(0, 5), "Tests on dependent variables");
    EXPECT_EQ(g.cells(1, 6), "R^2");
    EXPECT_EQ(g.cells(0, 9), "Regression coefficients and statistics");
    EXPECT_EQ(g.cells(2, 10), "Coeff.");
    const double *ind[] = {kMM_x1, kMM_x2, kMM_x3};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(g.cells(0, j + 1), kNames[X1 + j - 1]);
        shown(g.cells(1, j + 1), ind[j - 1][0], 4, "lambda");
        shown(g.cells(2, j + 1), ind[j - 1][1], 4, "F");
        EXPECT_EQ(g.cells(3, j + 1), "2");
        // The p value is in grid column 5 but at index 4 of the reference row, as column 0 holds
        // the name.
        shown(g.cells(5, j + 1), ind[j - 1][4], 4, "p");
    }
    shown(g.cells(1, 7), kMMDep1[0], 4, "R2 of y1");
    shown(g.cells(2, 8), kMMDep2[1], 4, "F of y2");
    // The block of y2: its name, "Constant" and the constant's values.
    EXPECT_EQ(g.cells(0, 15), "y2");
    EXPECT_EQ(g.cells(1, 15), "Constant");
    shown(g.cells(2, 15), kMMCoef2[0], 5, "constant of y2");
    // Four reference values per coefficient: the constant takes 0-3 and x1 starts at 4, so its
    // standard error is element 5.
    shown(g.cells(3, 16), kMMCoef2[5], 5, "std. error of x1 on y2");

    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
}

TEST_F(MultimultiWindowTest, TheNumberOfDependentVariablesIsChecked) {
    // Five columns are selected and at least one must stay independent, hence the upper limit of
    // 4. The selection serves all the answers in the loop.
    select({Y1, Y2, X1, X2, X3});
    // Whatever is no whole number from 1 to 4 is refused whole, never read
    // in part ("2x", "1e1") or as 0.
    for (const char *typed : {"x", "0", "5", "2.5", "2x", "1e1", "-1", "99999999999", "2,0"}) {
        Tdialogrecorder rec;
        rec.queueinput(typed);
        const TlinmultimultiForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << typed;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Number of dependent vars: must be a whole number from 1 to 4"})
            << typed;
    }
    {
        // Cancel: nothing happens.
        Tdialogrecorder rec;
        rec.queueinput(std::nullopt);
        const TlinmultimultiForm *w = runidle();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_TRUE(rec.shown().size() == 1); // the question alone
    }
    {
        Tdialogrecorder rec;
        // Three rows for three independent variables: equality is refused here too.
        select({Y1, X1, X2, X3}, 3);
        rec.queueinput("1");
        runidle();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need more rows than independent variables"});
    }
    {
        // Blanks around the number are no fault.
        Tdialogrecorder rec;
        // The block before left a smaller selection, so the full data are typed and selected
        // again.
        select({Y1, Y2, X1, X2, X3});
        rec.queueinput(" 2 ");
        const TlinmultimultiForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    }
}

TEST_F(MultimultiWindowTest, TooFewCasesReadError) {
    Tdialogrecorder rec;
    select({Y1, Y2, X2, X1}, 4); // P = 3, n = 4 < P + 2
    // y1, y2 and x2 become the dependents and x1 the only independent, so df1 is 3 * 1 = 3 and is
    // shown although lambda and F are not available.
    rec.queueinput("3");
    TlinmultimultiForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need two more cases than variables for MANOVA"});
    EXPECT_EQ(w->lambdaLabel->text(), "error");
    EXPECT_EQ(w->FLabel->text(), "error");
    EXPECT_EQ(w->df1Label->text(), "3");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "error");
}

} // namespace
