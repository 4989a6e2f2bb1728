// Timeseries > Correlation > "Mantel correlogram" as the user reaches it:
// 13 samples of 4 variables, the correlogram table against R (subdiagonal
// means of -dist(), 1 - vegdist(bray), 1 - vegdist(jaccard, binary);
// gen_correlograms_reference.R), the spectrum table and the scalogram
// against the R script's, the plot styles, a user-supplied matrix refused
// on too few columns and the refusal of one row, both keeping the earlier
// outputs, Copy on every tab and Help. With ZORV_SCREENSHOTS set to a
// folder, the scalogram is saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/mantelcorrUnit.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissing = MISSING;
#include "timeseries/correlograms_reference.inc"

class MantelcorrWindowTest : public AnalysisWindowFixture<TmantelcorrForm> {
  protected:
    MantelcorrWindowTest() : AnalysisWindowFixture("MenuItemMantelcorr") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    static void keep(QWidget &w, const char *name) {
        const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    void samples() {
        std::vector<std::vector<std::string>> text;
        for (const auto &row : kSamples) {
            text.emplace_back();
            for (double v : row)
                text.back().push_back(floattostrg(v, 17));
        }
        std::vector<std::vector<const char *>> rows;
        for (const auto &row : text) {
            rows.emplace_back();
            for (const std::string &s : row)
                rows.back().push_back(s.c_str());
        }
        table(rows);
    }
    static void expectcolumn(const Tresultgrid &t, const std::vector<double> &want) {
        ASSERT_EQ(t.rowcount(), static_cast<int>(want.size()) + 1);
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(t.cells(0, static_cast<int>(k) + 1), std::to_string(k));
            EXPECT_EQ(t.cells(1, static_cast<int>(k) + 1), resulttext(want[k], 5)) << k;
        }
    }
};

TEST_F(MantelcorrWindowTest, TheRoadThroughTheMeasures) {
    Tdialogrecorder rec;
    samples();
    TmantelcorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Mantel correlogram");
    EXPECT_TRUE(rec.shown().empty());
    ASSERT_EQ(w->corrCombo->count(), 24);
    EXPECT_EQ(w->corrCombo->itemText(21).toStdString(), "Tamura");
    EXPECT_EQ(w->corrCombo->itemText(22).toStdString(), "User-supplied similarity");

    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 0), "Lag");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 0), "Similarity");
    expectcolumn(*w->TMSFMXGrid1, kMantelEuclid);
    EXPECT_EQ(w->TMSFMXGrid2->cells(0, 0), "Frequency");
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 0), "Power");
    expectcolumn(*w->TMSFMXGrid2, kSpectrum13);
    // The scalogram: the R script's smoothed pairs, missing where none lie.
    for (int d = 1; d <= 13; ++d)
        for (int m = 1; m <= 13; ++m) {
            const double want = kScalogram13[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(m - 1)];
            const double got = w->shown.arch.w[d][m];
            if (want == kMissing)
                EXPECT_EQ(got, MISSING);
            else
                EXPECT_NEAR(got, want, 1e-12);
        }
    EXPECT_EQ(objectcount(*w->plot(2).grc, otype::Matrix), 1);
    EXPECT_TRUE(w->plot(2).grc->colorscale);
    w->TabControl1->setCurrentIndex(4);
    keep(*w, "mantelcorr_scalogram.png");

    struct Tcase {
        int item;
        const std::vector<double> *want;
    } cases[] = {{4, &kMantelBray}, {12, &kMantelJaccard}};
    for (const Tcase &c : cases) {
        w->corrCombo->setCurrentIndex(c.item);
        ASSERT_TRUE(waitidle(*w));
        expectcolumn(*w->TMSFMXGrid1, *c.want);
    }
    // The plot styles draw the table's values: 7 bars, 7 dots.
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Rec), 7);
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Dot), 7);
    expectcolumn(*w->TMSFMXGrid1, kMantelJaccard);

    // A user-supplied distance needs 13 columns: refused, outputs kept.
    w->corrCombo->setCurrentIndex(23);
    EXPECT_FALSE(w->corrCombo->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->corrCombo->isEnabled());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"User-supplied matrix must be square"});
    expectcolumn(*w->TMSFMXGrid1, kMantelJaccard);
    // One row, or one column: refused before anything changes.
    for (const auto &[cols, rows] : {std::pair{4, 1}, std::pair{1, 13}}) {
        selectcells(firstdatacol, firstdatarow, firstdatacol + cols - 1, firstdatarow + rows - 1);
        runidle();
        EXPECT_EQ(rec.errors().back(), "At least 2 rows and 2 columns required");
        expectcolumn(*w->TMSFMXGrid1, kMantelJaccard);
    }
    EXPECT_EQ(rec.errors().size(), 3u);

    // The correlogram, the spectrum and the scalogram.
    expectgraphcopy(*w, 0, 0);
    expectgraphcopy(*w, 2, 1);
    expectgraphcopy(*w, 4, 2);
    w->TabControl1->setCurrentIndex(3);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(*w->TMSFMXGrid2));
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "mantelcorr.html");
}

// 13,377 rows need more than the memory budget for the similarity matrix
// and the scalogram (correlograms_test.cpp): refused before any is made,
// the earlier results kept.
TEST_F(MantelcorrWindowTest, RowsBeyondTheMemoryBudgetAreRefused) {
    Tdialogrecorder rec;
    samples();
    TmantelcorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string before = gridtotext(*w->TMSFMXGrid1);
    const int rows = 13377, c = firstdatacol + 6;
    {
        Ttestdraft d(*form);
        d->setrowcount(std::max(d->rowcount(), firstdatarow + rows + 1));
        for (int i = 0; i < rows; ++i) {
            d->setcell(c, firstdatarow + i, std::to_string(i % 97));
            d->setcell(c + 1, firstdatarow + i, std::to_string(i % 89));
        }
    }
    selectcells(c, firstdatarow, c + 1, firstdatarow + rows - 1);
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"This computation needs 4097 MB, more than the limit of 4096 MB"});
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), before);
    EXPECT_EQ(w->arr->numrows, 13);
}

// Two rows: lags 0 and 1, one spectrum value, 0.
// Kimura's distance of two saturated sequences (rows 1 and 3: four
// transitions 1<->4 in eight sites and one transversion, 1 - 2P - Q < 0, no
// distance, as ape's dist.dna(model = "K80") gives none) is refused naming
// the pair by the rows' names, r1 and r3 (it named them by number).
TEST_F(MantelcorrWindowTest, AnUndefinedPairIsNamedByTheRowsNames) {
    table({{"1", "1", "1", "1", "3", "3", "2", "2"},
           {"1", "1", "1", "1", "3", "3", "2", "1"},
           {"4", "4", "4", "4", "3", "3", "2", "1"}});
    Tdialogrecorder rec;
    TmantelcorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    rec.clear();
    w->corrCombo->setCurrentIndex(w->corrCombo->findText("Kimura"));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Undefined Kimura distance (1-2P-Q<=0 or 1-2Q<=0) for rows r1 and r3"});
}

TEST_F(MantelcorrWindowTest, TwoRows) {
    Tdialogrecorder rec;
    table({{"1", "2", "3"}, {"4", "6", "3"}});
    TmantelcorrForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->TMSFMXGrid1->rowcount(), 3);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), "0");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), resulttext(-5.0, 5)); // -sqrt(9 + 16)
    ASSERT_EQ(w->TMSFMXGrid2->rowcount(), 2);
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 1), "0");
    EXPECT_TRUE(rec.shown().empty());
}

} // namespace
