// Univariate > "Summary statistics" as the user reaches it: cells typed into
// the sheet, selected, the menu command, the grid, Copy and Help; and the
// selections the window refuses.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/unisummaryUnit.h"

namespace {

class UnisummaryWindowTest : public AnalysisWindowFixture<TunisummaryForm> {
  protected:
    UnisummaryWindowTest() : AnalysisWindowFixture("MenuUnisummary") {}

    static std::vector<std::string> columnof(const Tresultgrid &g, int c) {
        std::vector<std::string> v;
        for (int r = 0; r < g.rowcount(); ++r)
            v.push_back(g.cells(c, r));
        return v;
    }
};

TEST_F(UnisummaryWindowTest, OneToFourAndAColumnWithMissingCells) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "B", {"2", "?", "", "6"}); // the empty cell inside the extent is missing too
    selectcells(4, firstdatarow, 5, firstdatarow + 3);
    Tdialogrecorder rec;
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Univariate statistics");
    const Tresultgrid &g = *w->univarGrid;
    ASSERT_EQ(g.rowcount(), 16);
    ASSERT_EQ(g.colcount(), 3);
    const std::vector<std::string> labels = {"",         "N",          "Min",      "Max",      "Sum",       "Mean",
                                             "Std. error", "Variance", "Stand. dev", "Median", "25 prcntil",
                                             "75 prcntil", "Skewness", "Kurtosis", "Geom. mean", "Coeff. var"};
    EXPECT_EQ(columnof(g, 0), labels);
    // 1..4: R's var 1.666667, quantile type 6 1.25 / 3.75, e1071 type 2
    // skewness 0 and kurtosis -1.2, geometric mean 2.213364, sd/mean 51.63978.
    const std::vector<std::string> a = {"A",      "4",   "1",    "4",       "10",       "2.5",   "0.6454972", "1.666667",
                                        "1.290994", "2.5", "1.25", "3.75", "0", "-1.2", "2.213364", "51.63978"};
    EXPECT_EQ(columnof(g, 1), a);
    // 2 and 6: mean 4, var 8, sd 2.828427, se 2, the n <= 3 kurtosis
    // sum(z^4)/n - 3 = -2.75, geometric mean sqrt(12) = 3.464102.
    const std::vector<std::string> b = {"B", "2", "2", "6", "8",  "4", "2", "8", "2.828427", "4", "2", "6",
                                        "0", "-2.75", "3.464102", "70.71068"};
    EXPECT_EQ(columnof(g, 2), b);

    // Copy takes the grid as text; Help names the window's manual page.
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    Tmanualfolder manual({"unisummary.html"});
    w->helpButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("unisummary.html"));
    EXPECT_TRUE(helps[0]->WebBrowser1->toPlainText().contains("page unisummary.html"));
}

TEST_F(UnisummaryWindowTest, GroupsAndTheSingleGroupAll) {
    column(4, "Site", {"x", "y", "x", "y", "x"}, "Group");
    column(5, "V", {"1", "10", "2", "20", "3"});
    column(6, "W", {"5", "5", "5", "5", "5"});
    struct Tcase {
        int firstcol, lastcol;
        std::vector<std::string> headers, ns;
    };
    const Tcase cases[] = {
        {4, 5, {"", "x", "y"}, {"N", "3", "2"}},       // one column by group
        {5, 5, {"", "All"}, {"N", "5"}},               // one column alone
        {4, 6, {"", "V", "W"}, {"N", "5", "5"}},       // several columns: the group column is not used
    };
    for (const Tcase &c : cases) {
        selectcells(c.firstcol, firstdatarow, c.lastcol, firstdatarow + 4);
        Tdialogrecorder rec;
        TunisummaryForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty());
        const Tresultgrid &g = *w->univarGrid;
        std::vector<std::string> headers, ns;
        for (int k = 0; k < g.colcount(); ++k) {
            headers.push_back(g.cells(k, 0));
            ns.push_back(g.cells(k, 1));
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(ns, c.ns);
    }
}

// A group of one value: the statistics of spread are not available, and
// its bootstrap gives them no limits.
TEST_F(UnisummaryWindowTest, OneValueHasNoSpreadStatistics) {
    column(4, "Site", {"x", "y", "x"}, "Group");
    column(5, "V", {"1", "10", "2"});
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    for (const bool boot : {false, true}) {
        Tdialogrecorder rec;
        TunisummaryForm *w = runidle();
        ASSERT_NE(w, nullptr);
        if (boot) {
            w->bootnEdit->setText("99");
            w->bootCheck->setChecked(true);
            ASSERT_TRUE(waitidle(*w));
        }
        EXPECT_TRUE(rec.shown().empty());
        const Tresultgrid &g = *w->univarGrid;
        const int c = boot ? 4 : 2;
        ASSERT_EQ(g.cells(c, 0), "y");
        const std::vector<std::string> y = {"y",  "1",  "10", "10", "10", "10", "NA", "NA",
                                            "NA", "10", "10", "10", "NA", "NA", "10", "NA"};
        EXPECT_EQ(columnof(g, c), y) << "bootstrap " << boot;
        if (boot) {
            for (int r : {6, 7, 8, 12, 13, 15})
                for (int k : {c + 1, c + 2})
                    EXPECT_EQ(g.cells(k, r), "NA") << "row " << r << " column " << k;
        }
        w->bootCheck->setChecked(false);
        ASSERT_TRUE(waitidle(*w));
    }
}

TEST_F(UnisummaryWindowTest, RefusedSelectionsKeepTheEarlierResults) {
    column(4, "A", {"1", "2", "3", "4"});
    column(5, "Words", {"a", "b", "c", "d"}, "String");
    column(6, "Site", {"x", "x", "y", "y"}, "Group");
    column(7, "Bad", {"1", "#", "3", "4"});
    selectcells(4, firstdatarow, 4, firstdatarow + 3);
    TunisummaryForm *w = nullptr;
    {
        Tdialogrecorder rec;
        w = runidle();
    }
    ASSERT_NE(w, nullptr);
    const std::string before = gridtotext(*w->univarGrid);
    struct Tcase {
        int c0, r0, c1, r1;
        const char *message;
    };
    const Tcase cases[] = {
        {10, firstdatarow, 11, firstdatarow + 3, "No data columns selected"},
        {7, firstdatarow, 7, firstdatarow + 3, "Invalid value \"#\" in row 2 column Bad"},
        {6, firstdatarow, 6, firstdatarow + 3, "No data selected"},
        {4, firstdatarow, 5, firstdatarow + 3, "Column \"Words\" holds text and cannot be analysed"},
    };
    for (const Tcase &c : cases) {
        selectcells(c.c0, c.r0, c.c1, c.r1);
        Tdialogrecorder rec;
        EXPECT_EQ(runidle(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << c.message;
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(gridtotext(*w->univarGrid), before) << c.message;
        // Recompute works on the earlier selection.
        clickidle(*w, *w->Button1);
        EXPECT_EQ(gridtotext(*w->univarGrid), before) << c.message;
    }
}

TEST_F(UnisummaryWindowTest, AFirstRunThatIsRefusedLeavesTheWindowHidden) {
    selectcells(10, firstdatarow, 11, firstdatarow + 3);
    Tdialogrecorder rec;
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr); // made by the form finder
    EXPECT_FALSE(w->isVisible());
    column(4, "A", {"1e300", "-1e300", "1e300"});
    selectcells(4, firstdatarow, 4, firstdatarow + 2);
    EXPECT_EQ(runidle(), w);
    EXPECT_TRUE(w->isVisible());
    // Huge values: what overflows is shown as "NA", never as infinity.
    const std::string text = gridtotext(*w->univarGrid);
    EXPECT_EQ(text.find("INF"), std::string::npos);
    EXPECT_EQ(text.find("NAN"), std::string::npos);
    EXPECT_NE(text.find("NA"), std::string::npos);
}

} // namespace

namespace {

// The "Bootstrap" box: limit columns beside each result column, the
// controls held while the replicates run, and the counts it refuses.
TEST_F(UnisummaryWindowTest, BootstrapLimitsFromTheMenu) {
    column(4, "A", {"5", "5", "5", "5"});
    column(5, "B", {"1", "2", "3", "4", "9"});
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    Tdialogrecorder rec;
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->bootCheck->isEnabled());
    w->bootnEdit->setText("999");
    w->bootComb->setCurrentIndex(1); // Percentile: nothing until Recompute or the box
    EXPECT_EQ(w->univarGrid->colcount(), 3);
    w->bootCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    const Tresultgrid &g = *w->univarGrid;
    ASSERT_EQ(g.colcount(), 7);
    const std::vector<std::string> headers = {"", "A", "Lower conf.", "Upper conf.", "B", "Lower conf.",
                                              "Upper conf."};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(g.cells(c, 0), headers[static_cast<std::size_t>(c)]);
    // Row "N" holds n, "Min" and "Max" are empty; equal values give limits
    // equal to the statistic (Std. error, variance, ... 0).
    const std::vector<std::string> A = {"A", "4", "5", "5", "20", "5", "0", "0", "0", "5", "5", "5", "0", "0", "5", "0"};
    for (int c : {2, 3}) {
        EXPECT_EQ(g.cells(c, 1), "4");
        EXPECT_EQ(g.cells(c, 2), "");
        EXPECT_EQ(g.cells(c, 3), "");
        for (int r = 4; r <= 15; ++r)
            EXPECT_EQ(g.cells(c, r), A[static_cast<std::size_t>(r)]) << c << " " << r;
    }
    // B's percentile limits of the mean lie within its range.
    const double lo = std::stod(g.cells(5, 5)), hi = std::stod(g.cells(6, 5));
    EXPECT_GE(lo, 1);
    EXPECT_LT(lo, 3.8);
    EXPECT_GT(hi, 3.8);
    EXPECT_LE(hi, 9);
    EXPECT_FALSE(w->processing);
    EXPECT_FALSE(w->TMSFMXProgressBar1->isVisible());

    // No replicates: "NA" limits.
    w->bootnEdit->setText("0");
    clickidle(*w, *w->Button1);
    EXPECT_EQ(g.cells(5, 5), "NA");
    EXPECT_EQ(g.cells(6, 15), "NA");
    // A count that is no whole number from 0 to 10,000,000: refused, the grid
    // as it was.
    const std::string before = gridtotext(g);
    w->bootnEdit->setText("1e3");
    w->Button1->click();
    EXPECT_FALSE(w->processing);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Bootstrap N: must be a whole number from 0 to 10000000");
    EXPECT_EQ(gridtotext(g), before);
    // Clearing the box recomputes without limits.
    w->bootnEdit->setText("99");
    w->bootCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.colcount(), 3);
}

TEST_F(UnisummaryWindowTest, WhileReplicatesRunNothingStartsAgainAndCloseIsAtHand) {
    std::vector<std::string> cells;
    for (int i = 1; i <= 90; ++i)
        cells.push_back(std::to_string(i % 17 + i * 0.01));
    std::vector<const char *> c;
    for (const std::string &s : cells)
        c.push_back(s.c_str());
    column(4, "A", c);
    selectcells(4, firstdatarow, 4, firstdatarow + 89);
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->bootnEdit->setText("5000");
    // The replicates run as a task: the window is busy until its hand-back.
    w->bootCheck->setChecked(true);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->bootCheck->isEnabled());
    EXPECT_FALSE(w->bootComb->isEnabled());
    EXPECT_FALSE(w->bootnEdit->isEnabled());
    EXPECT_FALSE(w->Button1->isEnabled());
    EXPECT_TRUE(w->TMSFMXProgressBar1->isVisible());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->taskstopButton->isVisible());
    // The menu command only brings the window to the front; Recompute
    // starts nothing.
    run();
    w->rerun();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->bootCheck->isEnabled());
    EXPECT_TRUE(w->Button1->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->TMSFMXProgressBar1->isVisible());
    EXPECT_EQ(w->univarGrid->colcount(), 4);
    EXPECT_EQ(w->univarGrid->cells(2, 0), "Lower conf.");
}

// Stop while the replicates run: the window shows what it showed before,
// and computes again whole.
TEST_F(UnisummaryWindowTest, StopKeepsTheEarlierResults) {
    column(4, "A", {"1", "2", "3", "4", "9"});
    selectcells(4, firstdatarow, 4, firstdatarow + 4);
    Tdialogrecorder rec;
    TunisummaryForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = gridtotext(*w->univarGrid);
    w->bootnEdit->setText("999");
    w->bootCheck->setChecked(true);
    ASSERT_TRUE(w->processing);
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(gridtotext(*w->univarGrid), before);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    clickidle(*w, *w->Button1);
    EXPECT_EQ(w->univarGrid->colcount(), 4);
}

} // namespace
