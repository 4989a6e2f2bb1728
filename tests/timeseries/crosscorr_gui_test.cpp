// Timeseries > Correlation > "Cross correlation" as the user reaches it:
// two columns with a gap, the table against R's cor.test() per lag
// (gen_correlograms_reference.R), the label naming the leading column, the
// plot styles and the p curve within -1..1, a lag at which one series is
// constant ("NA"), the refusals keeping the earlier result, Copy and Help.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/drawntexts.h"
#include "support/screenshot.h"
#include "timeseries/crosscorrUnit.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissing = MISSING;
#include "timeseries/correlograms_reference.inc"

class CrosscorrWindowTest : public AnalysisWindowFixture<TcrosscorrForm> {
  protected:
    CrosscorrWindowTest() : AnalysisWindowFixture("MenuItemCrosscorr") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
};

TEST_F(CrosscorrWindowTest, TheRoadWithAGap) {
    Tdialogrecorder rec;
    column(firstdatacol, "first", {"1.2", "3.4", "2.2", "5.1", "4.4", "6.0", "5.2", "7.7", "6.3", "8.1", "2.5"});
    column(firstdatacol + 1, "second", {"2.0", "1.1", "3.9", "2.8", "5.3", "4.1", "?", "5.9", "7.5", "6.6"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 10);
    TcrosscorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Cross correlation");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->lagLabel->text().toStdString(), "second leads");

    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 2 * kCrossLags + 2);
    EXPECT_EQ(t.cells(0, 0), "Lag");
    EXPECT_EQ(t.cells(1, 0), "Correlation");
    EXPECT_EQ(t.cells(2, 0), "p");
    for (int q = 1; q <= 2 * kCrossLags + 1; ++q) {
        const auto i = static_cast<std::size_t>(q - 1);
        EXPECT_EQ(t.cells(0, q), std::to_string(q - kCrossLags - 1));
        EXPECT_EQ(t.cells(1, q), resulttext(kCrossR[i], 5)) << q;
        EXPECT_EQ(t.cells(2, q), resulttext(kCrossP[i], 5)) << q;
    }

    // The p curve on the correlation axes, never beyond -1..1.
    const int lines = objectcount(*w->plot(0).grc, otype::Line);
    EXPECT_EQ(lines, 2 * kCrossLags);
    w->confCheck->setChecked(true);
    const grcontext &g = *w->plot(0).grc;
    EXPECT_EQ(objectcount(g, otype::Line), 2 * lines);
    EXPECT_GE(g.yscalestart, -1.0);
    EXPECT_LE(g.yscaleend, 1.0);
    // The two curves share that axis: a legend tells them apart.
    {
        const std::vector<std::string> texts = drawntexts(*w->plot(0).grc);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "p"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Correlation"), texts.end());
        EXPECT_EQ(w->plot(0).grc->legendcolors[2], 0xFFFF0000u);
    }
    keepscreenshot(*w, "crosscorr_legend.png");
    w->confCheck->setChecked(false);
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Rec), 2 * kCrossLags + 1);
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 2 * kCrossLags + 1);

    // Refusals keep the earlier result and its label.
    struct Tcase {
        int cols, rows;
        const char *message;
        int first = firstdatacol;
    } cases[] = {{1, 11, "Two columns must be selected"},
                 {2, 4, "Need at least five values"},
                 // NA at every lag and an empty plot, with no word, before.
                 {2, 6, "Column k is constant", firstdatacol + 4}};
    column(firstdatacol + 4, "k", {"3", "3", "", "3", "3", "3"});
    column(firstdatacol + 5, "v", {"1", "2", "3", "4", "5", "6"});
    for (const Tcase &c : cases) {
        Tdialogrecorder r;
        selectcells(c.first, firstdatarow, c.first + c.cols - 1, firstdatarow + c.rows - 1);
        runidle();
        EXPECT_EQ(r.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 2 * kCrossLags + 2);
        EXPECT_EQ(w->lagLabel->text().toStdString(), "second leads");
    }

    expectgraphcopy(*w, 0, 0);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "crosscorr.html");
}

// The second series runs two rows ahead of the first: the peak at +2. At
// lag +2 of the short pair the second series is constant over its pairs:
// "NA" and no dot.
TEST_F(CrosscorrWindowTest, LeadAndConstantLag) {
    Tdialogrecorder rec;
    column(firstdatacol, "y1", {"1", "4", "2", "8", "5", "7", "3", "9", "6", "2"});
    column(firstdatacol + 1, "y2", {"2", "8", "5", "7", "3", "9", "6", "2"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 9);
    TcrosscorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 12);
    EXPECT_EQ(t.cells(0, 5 + 2 + 1), "2");
    EXPECT_EQ(t.cells(1, 5 + 2 + 1), "1");

    column(firstdatacol + 2, "a", {"1", "2", "3", "4", "5"});
    column(firstdatacol + 3, "b", {"7", "7", "7", "2", "9"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 4);
    runidle();
    ASSERT_EQ(w->TMSFMXGrid1->rowcount(), 6);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 5), "NA");
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 5), "NA");
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 4);
    // 5 and 12 values: m = 6, lags -6..6; at lag 6 only the pairs that fit
    // both ranges (t = 7..11 against rows 1..5).
    column(firstdatacol + 4, "s", {"1", "3", "2", "5", "4"});
    column(firstdatacol + 5, "l", {"2", "4", "3", "6", "5", "8", "1", "3", "2", "5", "4", "7"});
    selectcells(firstdatacol + 4, firstdatarow, firstdatacol + 5, firstdatarow + 11);
    runidle();
    ASSERT_EQ(w->TMSFMXGrid1->rowcount(), 14);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 1), "-6");
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 13), "6");
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
