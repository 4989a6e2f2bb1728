// Univariate > "Normality tests" as the user reaches it: columns or groups
// selected, the menu command, the grid with its marked p values, Recompute
// with the Monte Carlo N, a constant column, Copy and Help. The numbers are
// those of gen_normality_reference.R (shapiro.test, nortest::ad.test,
// nortest::lillie.test, tseries::jarque.bera.test) at 4 digits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/normalityUnit.h"

namespace {

class NormalityWindowTest : public AnalysisWindowFixture<TnormalityForm> {
  protected:
    NormalityWindowTest() : AnalysisWindowFixture("MenuItemNormality") {}

    // The menu command, and its task handed back.
    TnormalityForm *computed() {
        TnormalityForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
    // Recompute, and its task handed back.
    static void recompute(TnormalityForm &w) {
        w.Button1->click();
        EXPECT_TRUE(waitidle(w));
    }

    static std::vector<std::string> columnof(const Tresultgrid &g, int c) {
        std::vector<std::string> v;
        for (int r = 0; r < g.rowcount(); ++r)
            v.push_back(g.cells(c, r));
        return v;
    }
};

const std::vector<const char *> x20 = {"4.12", "5.87", "3.31", "6.02", "4.75", "5.13", "7.94",
                                       "4.48", "5.56", "3.97", "6.63", "5.21", "4.89", "9.85",
                                       "5.34", "4.02", "6.21", "5.68", "4.33", "12.4"};

TEST_F(NormalityWindowTest, TheGridFromTheMenu) {
    Tdialogrecorder rec;
    column(4, "X", x20);
    selectcells(4, firstdatarow, 4, firstdatarow + 19);
    TnormalityForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Tests for normal distribution");
    const Tresultgrid &g = *w->normGrid;
    ASSERT_EQ(g.rowcount(), 13);
    ASSERT_EQ(g.colcount(), 2);
    const std::vector<std::string> labels = {"",           "N",           "Shapiro-Wilk W",  "  p(normal)",
                                             "Anderson-Darling A", "  p(normal)", "  p(Monte Carlo)", "Lilliefors L",
                                             "  p(normal)", "  p(Monte Carlo)", "Jarque-Bera JB", "  p(normal)",
                                             "  p(Monte Carlo)"};
    EXPECT_EQ(columnof(g, 0), labels);
    // One data column without a group column is the sample "All".
    const std::vector<std::string> fixed = {"All", "20", "0.8089", "0.001178", "1.314", "0.001505"};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(g.cells(1, r), fixed[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(g.cells(1, 7), "0.2218");
    EXPECT_EQ(g.cells(1, 8), "0.01127");
    EXPECT_EQ(g.cells(1, 10), "17.65");
    EXPECT_EQ(g.cells(1, 11), "0.0001471");
    // Every p is below 0.05 here: all seven marked.
    for (int r : {3, 5, 6, 8, 9, 11, 12})
        EXPECT_EQ(g.cellcolor(1, r), significantcolor) << r;

    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    Tmanualfolder manual({"normality.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("normality.html"));
}

TEST_F(NormalityWindowTest, GroupsRecomputeAndAConstantColumn) {
    Tdialogrecorder rec;
    column(4, "G", {"a", "a", "a", "b", "b", "b", "c", "c", "c"}, "Group");
    column(5, "X", {"1", "2", "4", "3", "5", "9", "2", "2", "2"});
    selectcells(4, firstdatarow, 5, firstdatarow + 8);
    TnormalityForm *w = computed();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &g = *w->normGrid;
    ASSERT_EQ(g.colcount(), 4);
    EXPECT_EQ(g.cells(1, 0), "a");
    EXPECT_EQ(g.cells(2, 0), "b");
    EXPECT_EQ(g.cells(3, 0), "c");
    EXPECT_EQ(g.cells(1, 1), "3");
    // The constant group c: its header only.
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(g.cells(3, r), "") << r;

    // Recompute with 0 replicates: every Monte Carlo p is 1.
    w->permEdit->setText("0");
    recompute(*w);
    EXPECT_EQ(g.cells(1, 6), "1");
    EXPECT_EQ(g.cellcolor(1, 6), 0xFFFFFFFFu);
    // A count that is no whole number from 0 to 10,000,000 is refused and
    // changes nothing.
    for (const char *bad : {"-1", "2.5", "10000001", "x"}) {
        w->permEdit->setText(bad);
        recompute(*w);
    }
    ASSERT_EQ(rec.shown().size(), 4u);
    EXPECT_EQ(rec.shown()[0].text, "Monte Carlo N: must be a whole number from 0 to 10000000");
    EXPECT_EQ(g.cells(1, 6), "1");

    // A column whose earlier results were shown turns constant: cleared.
    w->permEdit->setText("99");
    column(5, "X", {"1", "2", "4", "3", "5", "9", "2", "2", "2"});
    column(6, "Y", {"1", "2", "4", "3", "5", "9", "2", "2", "2"});
    selectcells(5, firstdatarow, 6, firstdatarow + 8);
    computed();
    ASSERT_EQ(g.colcount(), 3);
    EXPECT_EQ(g.cells(2, 1), "9");
    column(6, "Y", {"2", "2", "2", "2", "2", "2", "2", "2", "2"});
    computed();
    EXPECT_EQ(g.cells(2, 0), "Y");
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(g.cells(2, r), "") << r;
        EXPECT_EQ(g.cellcolor(2, r), 0u) << r;
    }
}

// "Monte Carlo N:" shows the count as typed at the window's own size, up to
// the largest it takes (the row squeezed the box until 9999 showed as
// "999").
TEST_F(NormalityWindowTest, MonteCarloNShowsTheWholeCount) {
    column(4, "X", x20);
    selectcells(4, firstdatarow, 4, firstdatarow + 19);
    TnormalityForm *w = computed();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    for (const char *count : {"9999", "10000000"}) {
        w->permEdit->setText(QString::fromLatin1(count));
        EXPECT_GE(w->permEdit->width(), editwidthfor(*w->permEdit, count)) << count;
    }
}

// With one value in each column there is nothing to test: a message and no
// window (it opened an empty table without a word). Constant columns alike;
// where only some columns have too few values, the others are tested and
// the empty ones are named under the grid.
TEST_F(NormalityWindowTest, TooFewValuesAreSaid) {
    struct Tcase {
        std::vector<std::vector<const char *>> columns;
        int rows;
        const char *message;
    };
    const Tcase cases[] = {
        {{{"3.2"}, {"4.1"}}, 1, "More than one value must be given in each column"},
        {{{"2", "2", "2"}, {"5", "5", "5"}}, 3, "Column contains all equal values (no variance)"},
        {{{"2", "2", "2"}, {"5", "", ""}}, 3, "Column contains all equal values (no variance)"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        deletewindows([](QWidget *x) { return dynamic_cast<TnormalityForm *>(x) != nullptr; });
        column(4, "X", c.columns[0]);
        column(5, "Y", c.columns[1]);
        selectcells(4, firstdatarow, 5, firstdatarow + c.rows - 1);
        Tdialogrecorder rec;
        TnormalityForm *w = computed();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
    }
    Tdialogrecorder rec;
    column(4, "X", x20);
    column(5, "Y", {"7"});
    selectcells(4, firstdatarow, 5, firstdatarow + 19);
    TnormalityForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_EQ(w->normGrid->cells(1, 1), "20");
    EXPECT_EQ(w->normGrid->cells(2, 1), "");
    EXPECT_TRUE(w->emptynoteLabel->isVisible());
    EXPECT_EQ(w->emptynoteLabel->text().toStdString(),
              "No tests where a column has fewer than two different values: Y");
}

// The Monte Carlo loops are the window's task: the menu command returns at
// once with the window busy, its per cent done on the bar and a Stop, and
// the grid comes when the main loop has turned. Stop drops the run: the
// window shows the earlier grid, with no message.
TEST_F(NormalityWindowTest, TheMonteCarloRunsAsATaskThatStops) {
    Tdialogrecorder rec;
    column(4, "X", x20);
    selectcells(4, firstdatarow, 4, firstdatarow + 19);
    TnormalityForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->processing);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Button1->isEnabled());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    EXPECT_FALSE(w->taskstopButton->isHidden());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->Button1->isEnabled());
    EXPECT_EQ(w->normGrid->cells(1, 2), "0.8089");
    const std::string grid = gridtotext(*w->normGrid);

    w->Button1->click();
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(gridtotext(*w->normGrid), grid);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST(Significantcells, FiveHundredthsIsNotMarked) {
    Tresultgrid g;
    g.setcolcount(2);
    g.setrowcount(3);
    setpcell(g, 1, 1, 0.05, 4);
    setpcell(g, 1, 2, 0.0499, 4);
    EXPECT_EQ(g.cellcolor(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(g.cellcolor(1, 2), significantcolor);
}

TEST_F(NormalityWindowTest, ShapiroWilkNAAboveItsLimitOfValues) {
    // Columns sqrt(1..5000) and sqrt(1..5001): R's shapiro.test(sqrt(1:5000))
    // gives W = 0.9469, p = 3.803e-39; for 5001 values it stops ("sample size
    // must be between 3 and 5000"). The window shows NA and a note saying why.
    Tdialogrecorder rec;
    column(4, "X", x20);
    selectcells(4, firstdatarow, 4, firstdatarow + 19);
    TnormalityForm *w = computed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->swnoteLabel->isHidden());
    w->permEdit->setText("0"); // the long columns without Monte Carlo runs
    std::vector<std::string> values;
    for (int i = 1; i <= 5001; ++i)
        values.push_back(std::to_string(std::sqrt(static_cast<double>(i))));
    std::vector<const char *> cells;
    for (const auto &v : values)
        cells.push_back(v.c_str());
    draftof(*form)->setrowcount(firstdatarow + 5001);
    column(5, "Y", cells);
    cells.pop_back();
    column(4, "X", cells);
    selectcells(4, firstdatarow, 5, firstdatarow + 5000);
    computed();
    const Tresultgrid &g = *w->normGrid;
    ASSERT_EQ(g.colcount(), 3);
    EXPECT_EQ(g.cells(1, 1), "5000");
    EXPECT_EQ(g.cells(1, 2), "0.9469");
    EXPECT_EQ(g.cells(1, 3), "3.803E-39");
    EXPECT_EQ(g.cells(2, 1), "5001");
    EXPECT_EQ(g.cells(2, 2), "NA");
    EXPECT_EQ(g.cells(2, 3), "NA");
    EXPECT_NE(g.cells(2, 4), "NA");
    EXPECT_FALSE(w->swnoteLabel->isHidden());
    EXPECT_EQ(w->swnoteLabel->text(), "Shapiro-Wilk takes 3 to 5000 values: NA otherwise");
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
