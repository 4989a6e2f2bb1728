// Univariate > "Survival analysis" as the user reaches it: pairs of time and
// code columns selected, the menu command, the plot with its censoring
// marks, the table, the report, Copy on each tab, and every refusal. The
// numbers are the worked case of gen_survival_reference.R (survfit and
// survdiff: log rank 0.73835, p 0.39019; Gehan-Breslow 0.56818, p 0.45098;
// Tarone-Ware 0.62651, p 0.42864).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "anova/survivalUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"
#include "support/screenshot.h"
#include "support/screenshot.h"

namespace {

class SurvivalWindowTest : public AnalysisWindowFixture<TsurvivalForm> {
  protected:
    SurvivalWindowTest() : AnalysisWindowFixture("MenuItemSurvival") {}

    // Group 1 in columns 1 and 2, group 2 in 3 and 4: the worked case.
    void workedcase() {
        column(4, "Treated", {"1", "2", "3", "4"});
        column(5, "Code1", {"1", "1", "0", "1"});
        column(6, "Control", {"2", "3", "5", "6"});
        column(7, "Code2", {"1", "1", "1", "0"});
    }

    // The censoring marks: vertical lines of the plot, as (x, middle y).
    static std::vector<std::pair<double, double>> marks(const TsurvivalForm &w) {
        std::vector<std::pair<double, double>> m;
        for (const grobject &o : w.plot.grc->grobjects)
            if (o.otyp == otype::Line && o.x1 == o.x2)
                m.push_back({o.x1, (o.y1 + o.y2) / 2});
        return m;
    }
};

TEST_F(SurvivalWindowTest, FromTheMenuToEveryTab) {
    workedcase();
    selectcells(4, firstdatarow, 7, firstdatarow + 3);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Survival analysis");
    ASSERT_EQ(w->TabControl1->count(), 3);
    EXPECT_EQ(w->TabControl1->tabText(0), "Kaplan-Meier plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Kaplan-Meier table");
    EXPECT_EQ(w->TabControl1->tabText(2), "Tests");

    EXPECT_EQ(w->survival_HTMLText->text(),
              "<b>Treated</b><br><b>Average time:</b><ind x=\"100\">2.5<ind x=\"200\"><b>Average hazard:</b><ind "
              "x=\"300\">0.3<br><br>"
              "<b>Control</b><br><b>Average time:</b><ind x=\"100\">4<ind x=\"200\"><b>Average hazard:</b><ind "
              "x=\"300\">0.1875<br><br>"
              "<b>Log rank test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">0.73835<ind x=\"200\"><b><i>p</i> "
              "(same):</b><ind x=\"300\">0.39019<br><br>"
              "<b>Wilcoxon test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">0.56818<ind x=\"200\"><b><i>p</i> "
              "(same):</b><ind x=\"300\">0.45098<br><br>"
              "<b>Tarone-Ware test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">0.62651<ind x=\"200\"><b><i>p</i> "
              "(same):</b><ind x=\"300\">0.42864<br><br>");

    // The table: t and S of each group, 4 digits.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 4);
    ASSERT_EQ(g.rowcount(), 5);
    const char *const want[5][4] = {{"t", "S", "t", "S"},
                                    {"0", "1", "0", "1"},
                                    {"1", "0.75", "2", "0.75"},
                                    {"2", "0.5", "3", "0.5"},
                                    {"4", "0", "5", "0.25"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g.cells(c, r), want[r][c]) << r << "," << c;

    // The plot: two step curves, group 2 continued to 6; marks only when asked.
    ASSERT_TRUE(w->plot.grc);
    EXPECT_TRUE(marks(*w).empty());
    w->censorCheck->setChecked(true);
    const auto m = marks(*w);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_DOUBLE_EQ(m[0].first, 3);
    EXPECT_DOUBLE_EQ(m[0].second, 0.5);
    EXPECT_DOUBLE_EQ(m[1].first, 6);
    EXPECT_DOUBLE_EQ(m[1].second, 0.25);
    int polylines = 0;
    for (const grobject &o : w->plot.grc->grobjects)
        polylines += o.otyp == otype::Polyline;
    EXPECT_EQ(polylines, 2);
    // The legend names each curve by its time and code columns.
    const std::vector<std::string> texts = drawntexts(*w->plot.grc);
    for (const char *name : {"Treated / Code1", "Control / Code2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
    keepscreenshot(*w, "survival_legend.png");

    // Copy: the bitmap, the grid's text, the report with its markup.
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    // The table copied is the one above, cell for cell, though the grid
    // holds none of its texts (they are made from the results as needed).
    std::string table;
    for (const auto &row : want) {
        for (int c = 0; c < 4; ++c)
            table += std::string(c ? "\t" : "") + row[c];
        table += "\r\n";
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), table);
    EXPECT_EQ(g.storedcells(), 0u);
    w->TabControl1->setCurrentIndex(2);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->survival_HTMLText->text());
    EXPECT_TRUE(rec.shown().empty());
}

// The survival axis spans 0..1 and the time axis ends at the first tick past
// the last time. Times 5, 11, 200, 350 (events) and 1022 (censored, the
// last time of R's survival::lung): the curve falls to 1/5 = 0.2
// (survfit(Surv(c(5, 11, 200, 350, 1022), c(1, 1, 1, 1, 0)) ~ 1) ends at
// 0.2), which must lie above the time axis, not on it. Ticks for 0..1022
// with 11 positions step by 150 (1022/10 rounded up to 1.5 x 10^2), so the
// axis ends at 1050, not at the 2000 of the plain rounding (by hand).
TEST_F(SurvivalWindowTest, AxesSpanTheProbabilitiesAndEndNearTheLastTime) {
    column(4, "Days", {"5", "11", "200", "350", "1022"});
    column(5, "Status", {"1", "1", "1", "1", "0"});
    selectcells(4, firstdatarow, 5, firstdatarow + 4);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 1);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_DOUBLE_EQ(g.xscaleend, 1050);
    double lowest = 1;
    for (const grobject &o : g.grobjects)
        if (o.otyp == otype::Polyline)
            for (double y : o.pointlisty)
                lowest = std::min(lowest, y);
    EXPECT_DOUBLE_EQ(lowest, 0.2);
    EXPECT_GT(lowest, g.yscalestart);
    keepscreenshot(*w, "km-axes.png");
}

TEST_F(SurvivalWindowTest, OneGroupAndThreeGroups) {
    workedcase();
    column(8, "Third", {"1", "1", "2", "8"});
    column(9, "Code3", {"1", "0", "1", "0"});
    selectcells(4, firstdatarow, 5, firstdatarow + 3);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->survival_HTMLText->text(),
              "<b>Treated</b><br><b>Average time:</b><ind x=\"100\">2.5<ind x=\"200\"><b>Average hazard:</b><ind "
              "x=\"300\">0.3<br><br>");
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 2);
    // Three groups: every curve in the table and the legend, tests of 1 and 2.
    selectcells(4, firstdatarow, 9, firstdatarow + 3);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 6);
    EXPECT_EQ(w->plot.grc->legendstringlist->size(), 3u);
    EXPECT_NE(w->survival_HTMLText->text().find("0.73835"), std::string::npos);
    EXPECT_EQ(w->survival_HTMLText->text().find("Third"), std::string::npos);
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(SurvivalWindowTest, RefusalsKeepTheEarlierResults) {
    workedcase();
    column(8, "Short", {"1"});
    column(9, "Code", {"1"});
    column(10, "Neg", {"1", "-2", "3"});
    column(11, "Code", {"1", "1", "0"});
    column(12, "Long", {"1", "2", "3"});
    selectcells(4, firstdatarow, 7, firstdatarow + 3);
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string report = w->survival_HTMLText->text();
    struct Tcase {
        int c0, r0, c1, r1;
        const char *message;
    };
    const Tcase cases[] = {
        // Empty cells: the extraction's own message.
        {20, firstdatarow, 21, firstdatarow + 3, "No data columns selected"},
        {4, firstdatarow, 6, firstdatarow + 3, "Even number of columns must be selected"},
        {8, firstdatarow, 9, firstdatarow, "More than one value must be given"},
        {11, firstdatarow, 12, firstdatarow + 3, "Unequal number of time and censor values"},
        {10, firstdatarow, 11, firstdatarow + 2, "Negative values not allowed (row 2)"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        // Column 12 is one longer than column 11's codes in the third case.
        if (c.c0 == 11)
            draftof(*form)->setcell(12, firstdatarow + 3, "4");
        Tdialogrecorder rec;
        selectcells(c.c0, c.r0, c.c1, c.r1);
        EXPECT_EQ(runidle(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->survival_HTMLText->text(), report);
        draftof(*form)->setcell(12, firstdatarow + 3, "");
    }
}

TEST_F(SurvivalWindowTest, TestsWithoutVarianceReportTheirFailure) {
    // No events in either group: no pooled time, every variance sum 0.
    column(4, "A", {"1", "2"});
    column(5, "CA", {"0", "0"});
    column(6, "B", {"3", "4"});
    column(7, "CB", {"0", "2"});
    selectcells(4, firstdatarow, 7, firstdatarow + 1);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string t = w->survival_HTMLText->text();
    EXPECT_NE(t.find("<br><br><b>Log rank test failed</b><br><b>Wilcoxon test failed</b><br><b>Tarone-Ware test "
                     "failed</b><br>"),
              std::string::npos)
        << t;
    // Each curve is the start, drawn on to the group's largest time.
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 2);
    EXPECT_EQ(w->result.groups[1].maxt, 4);
}

TEST_F(SurvivalWindowTest, MissingCellsDropTheirRowFromTheirGroupOnly) {
    column(4, "A", {"1", "2", "", "4", "5"});
    column(5, "CA", {"1", "1", "0", "", "1"});
    column(6, "B", {"2", "3", "5", "6", "7"});
    column(7, "CB", {"1", "1", "1", "0", "0"});
    selectcells(4, firstdatarow, 7, firstdatarow + 4);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // Group A keeps (1, 1), (2, 1), (5, 1): average time 8 / 3.
    EXPECT_NE(w->survival_HTMLText->text().find("<b>A</b><br><b>Average time:</b><ind x=\"100\">2.6667<"),
              std::string::npos)
        << w->survival_HTMLText->text();
}

// Codes 1 and 2 (censored, dead), as R's survival::lung has them: by rule
// only 1 is an event and 0 a censoring, so the 2s never leave the risk set;
// the report says so before the results, naming how many and in which
// code column (it named the time column, "3 in Days"), and so does the plot
// page above the curves.
TEST_F(SurvivalWindowTest, CodesOtherThanZeroAndOneAreNamedBeforeTheResults) {
    column(4, "Days", {"5", "11", "12", "20", "30"});
    column(5, "Status", {"2", "2", "1", "2", "1"});
    column(6, "Days2", {"3", "8", "9", "10", "15"});
    column(7, "Status2", {"1", "0", "1", "1", "0"});
    selectcells(4, firstdatarow, 7, firstdatarow + 4);
    Tdialogrecorder rec;
    TsurvivalForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string text = w->survival_HTMLText->text();
    EXPECT_EQ(text.rfind("<b>Codes other than 0 and 1:</b> 3 in Status. Only 1 marks an event and 0 a censoring", 0), 0)
        << text;
    EXPECT_NE(text.find("<b>Days</b><br><b>Average time:"), std::string::npos) << text;

    // The plot page, shown first, says it above the curves (it drew them
    // with no word, the note on the third page only).
    EXPECT_EQ(w->TabControl1->currentIndex(), 0);
    EXPECT_TRUE(w->codesLabel->isVisible());
    EXPECT_EQ(w->codesLabel->text().toStdString(),
              "Codes other than 0 and 1: 3 in Status. Only 1 marks an event and 0 a censoring; an observation with "
              "another code counts in its group's size and average time but never leaves the risk set.");

    // Codes of 0 and 1 only: no such note on either page.
    column(5, "Status", {"1", "1", "1", "0", "1"});
    selectcells(4, firstdatarow, 7, firstdatarow + 4);
    w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->survival_HTMLText->text().find("Codes other"), std::string::npos);
    EXPECT_FALSE(w->codesLabel->isVisible());
}

} // namespace
