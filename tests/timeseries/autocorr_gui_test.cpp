// Timeseries > Correlation > "Autocorrelation" as the user reaches it: two
// columns of 20 and 11 rows with a gap, the curves and the legend, the
// table against R (cor() of the segments; gen_correlograms_reference.R for
// the column with missing cells), the plot styles and the band, a lag that
// cannot be formed, the refusal of a constant column keeping the earlier
// result, Copy and Help. With ZORV_SCREENSHOTS set to a folder, two curves
// with their bands are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/autocorrUnit.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissing = MISSING;
#include "timeseries/correlograms_reference.inc"

class AutocorrWindowTest : public AnalysisWindowFixture<TautocorrForm> {
  protected:
    AutocorrWindowTest() : AnalysisWindowFixture("MenuItemAutocorr") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    static void keep(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

// The 13 values of the reference with the 4th and 9th missing, then 7 more
// rows: 20 rows; and a column of 11.
const std::vector<const char *> kA = {"2.3", "4.1", "3.7", "?", "4.8", "6.9", "5.5", "7.4", "?", "8.8",
                                      "7.2", "9.6", "8.1", "1",   "3",   "2",   "5",   "4",   "6", "5"};
const std::vector<const char *> kB = {"1", "3", "2", "5", "4", "7", "5", "8", "6", "9", "8"};

TEST_F(AutocorrWindowTest, TheRoadWithTwoColumns) {
    Tdialogrecorder rec;
    column(firstdatacol, "a", kA);
    column(firstdatacol + 1, "b", kB);
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 19);
    TautocorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Autocorrelation");
    EXPECT_TRUE(rec.shown().empty());

    // cmax 10; the second column has lags 0..4 and nothing below.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 11);
    ASSERT_EQ(t.colcount(), 5);
    EXPECT_EQ(t.cells(0, 0), "Lag");
    EXPECT_EQ(t.cells(1, 0), "a Correlation");
    EXPECT_EQ(t.cells(2, 0), "a Confidence");
    EXPECT_EQ(t.cells(0, 10), "9");
    EXPECT_EQ(t.cells(3, 1), "1");
    EXPECT_EQ(t.cells(3, 6), "");
    EXPECT_EQ(t.cells(4, 7), "");
    EXPECT_EQ(t.cells(2, 1), resulttext(1.76 / std::sqrt(12.0), 5));
    EXPECT_EQ(t.cells(4, 5), resulttext(1.76 / std::sqrt(3.0), 5));
    // The second column (complete) against R's cor() of its segments:
    // cor(b[1:10], b[2:11]) = 0.5770501131 (R 4.2).
    EXPECT_EQ(t.cells(3, 2), "0.57705");

    // Two curves and a legend with the names.
    const grcontext &g = *w->plot(0).grc;
    EXPECT_TRUE(g.legend);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g.xlabeltext, "Lag");
    EXPECT_EQ(g.ylabeltext, "Correlation");
    const int lines = objectcount(g, otype::Line);
    EXPECT_GT(lines, 0);
    // The value axis fits the correlations (lag 0 is 1) and, when shown,
    // the band (at most 1.76/sqrt(3) = 1.016, for b's lag 4), ending on the
    // ticks next to them (steps of 0.15 here: 1.05); it once ran to 2.
    EXPECT_GE(g.yscaleend, 1);
    EXPECT_LE(g.yscaleend, 1.2);
    EXPECT_GE(g.yscalestart, -1.2);
    // The band adds its dashed lines; bars and points replace the curves.
    w->confCheck->setChecked(true);
    EXPECT_GT(objectcount(*w->plot(0).grc, otype::Line), lines);
    EXPECT_GE(w->plot(0).grc->yscaleend, 1.76 / std::sqrt(3.0));
    EXPECT_LE(w->plot(0).grc->yscaleend, 1.25);
    EXPECT_GE(w->plot(0).grc->yscalestart, -1.25);
    keep(*w, "autocorr_two.png");
    w->confCheck->setChecked(false);
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Rec), 10 + 5);
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 10 + 5);

    // A constant column is refused; the earlier result stays and redraws.
    column(firstdatacol + 2, "c", {"4", "4", "4", "?", "4", "4"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 2, firstdatarow + 5);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance in column"});
    w->plotCombo->setCurrentIndex(0);
    EXPECT_EQ(*w->plot(0).grc->legendstringlist, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 11);

    expectgraphcopy(*w, 0, 0);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "autocorr.html");
}

// Columns of 10, 3 and 4 values: 5, 1 and 2 lags. Nothing is shown for the
// lags a shorter column does not have, neither in the grid nor in its Copy,
// and each pair of columns is headed by its data column's name. The lag-1
// value of 1, 2, 1, 1 by hand: the segments 1, 2, 1 and 2, 1, 1 both have
// mean 4/3, S12 = (-1/3)(2/3) + (2/3)(-1/3) + (-1/3)(-1/3) = -1/3 and
// S11 = S22 = 2/3, so r = -1/3 / (2/3) = -0.5; its band 1.76/sqrt(2 - 1 + 2).
TEST_F(AutocorrWindowTest, LagsPastAShorterColumnsOwnAreEmptyAndColumnsAreNamed) {
    Tdialogrecorder rec;
    column(firstdatacol, "long", {"2", "5", "3", "8", "4", "9", "6", "7", "1", "5"});
    column(firstdatacol + 1, "three", {"1", "3", "2"});
    column(firstdatacol + 2, "four", {"1", "2", "1", "1"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 9);
    TautocorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 6);
    ASSERT_EQ(t.colcount(), 7);
    const std::vector<std::string> heads = {"Lag",
                                            "long Correlation",
                                            "long Confidence",
                                            "three Correlation",
                                            "three Confidence",
                                            "four Correlation",
                                            "four Confidence"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(t.cells(c, 0), heads[static_cast<std::size_t>(c)]);
    EXPECT_EQ(t.cells(3, 1), "1");
    EXPECT_EQ(t.cells(5, 1), "1");
    EXPECT_EQ(t.cells(5, 2), "-0.5");
    EXPECT_EQ(t.cells(6, 2), resulttext(1.76 / std::sqrt(3.0), 5));
    for (int p = 2; p <= 5; ++p) {
        EXPECT_EQ(t.cells(3, p), "") << p;
        EXPECT_EQ(t.cells(4, p), "") << p;
    }
    for (int p = 3; p <= 5; ++p) {
        EXPECT_EQ(t.cells(5, p), "") << p;
        EXPECT_EQ(t.cells(6, p), "") << p;
    }
    for (int p = 1; p <= 5; ++p)
        EXPECT_NE(t.cells(1, p), "") << p;
    // The Copy of the table: lag 3's line has values for the long column only.
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "autocorr.html");
    const std::string copied = QApplication::clipboard()->text().toStdString();
    const std::string lag3 = "3\t" + t.cells(1, 4) + "\t" + t.cells(2, 4) + "\t\t\t\t\r\n";
    EXPECT_NE(copied.find(lag3), std::string::npos) << copied;
}

// A column of tiny values varies as much as the same column of plain ones:
// it is analysed, not refused as constant, and gives the plain lags.
TEST_F(AutocorrWindowTest, TinyValuesAreNotConstant) {
    column(firstdatacol, "plain", {"1", "3", "2", "5", "4", "6"});
    column(firstdatacol + 1, "tiny", {"1E-300", "3E-300", "2E-300", "5E-300", "4E-300", "6E-300"});
    Tdialogrecorder rec;
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 5);
    TautocorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> plain;
    for (int r = 1; r < w->TMSFMXGrid1->rowcount(); ++r)
        plain.push_back(w->TMSFMXGrid1->cells(1, r));
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow + 5);
    runidle();
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    std::vector<std::string> tiny;
    for (int r = 1; r < w->TMSFMXGrid1->rowcount(); ++r)
        tiny.push_back(w->TMSFMXGrid1->cells(1, r));
    EXPECT_EQ(tiny, plain);
}

// The 13 reference values with two missing: the table is R's segment-mean
// rule; a column of 7 rows has lags 0..2; one column has no legend.
TEST_F(AutocorrWindowTest, MissingCellsAndOneColumn) {
    Tdialogrecorder rec;
    column(firstdatacol, "a", std::vector<const char *>(kA.begin(), kA.begin() + 13));
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 12);
    TautocorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 7);
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(t.cells(1, p), resulttext(kAutoMissing[static_cast<std::size_t>(p - 1)], 5)) << p;
    EXPECT_FALSE(w->plot(0).grc->legend);

    // The leading segment of the last lag constant: "NA" there, and the
    // curve leaves it out.
    column(firstdatacol + 1, "c", {"3", "3", "3", "3", "3", "7", "1", "9"});
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow + 7);
    runidle();
    ASSERT_EQ(w->TMSFMXGrid1->rowcount(), 5);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 4), "NA");
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 3);
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
