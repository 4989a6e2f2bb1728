// Timeseries > Spectral analysis > "Wavelet transform" as the user reaches
// it: the four bases, both graph tabs and the table with Copy on each, the
// lag and interval fields, "Power" off, the scale track, and the refusals
// that keep the earlier series. The transform's numbers are checked in
// wavelet_test.cpp.
// With ZORV_SCREENSHOTS set to a folder, a Morlet scalogram with its cone and
// contour is saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/waveletUnit.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

class WaveletWindowTest : public AnalysisWindowFixture<TwaveletForm> {
  protected:
    WaveletWindowTest() : AnalysisWindowFixture("MenuItemWavelets") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // A sinusoid of period 16 in a little noise, n values from column col.
    void series(int col, int n) {
        if (form->sheet.rowcount() < firstdatarow + n + 1)
            draftof(*form)->setrowcount(firstdatarow + n + 1);
        draftof(*form)->setcell(col, colnamerow, "x");
        for (int i = 1; i <= n; ++i)
            draftof(*form)->setcell(col, firstdatarow + i - 1,
                                floattostrg(std::sin(2 * std::numbers::pi * i / 16) + 0.3 * std::sin(1.7 * i * i), 17));
        selectcells(col, firstdatarow, col, firstdatarow + n - 1);
    }
    static std::string copied(Tanalysisframe &w) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        return QApplication::clipboard()->text().toStdString();
    }
    static void recompute(TwaveletForm &w, const char *lag, const char *interval) {
        w.lagEdit->setText(lag);
        w.intervalEdit->setText(interval);
        clickidle(w, *w.computeButton);
    }
};

TEST_F(WaveletWindowTest, TheRoadThroughTheBasesAndTabs) {
    Tdialogrecorder rec;
    series(firstdatacol, 100);
    TwaveletForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Continuous wavelet transform");
    // N = 100: 74 scales; the grid holds the labels, the level and 100 times.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 75);
    ASSERT_EQ(g.colcount(), 102);
    EXPECT_EQ(g.cells(0, 0), "log2 scale");
    EXPECT_EQ(g.cells(1, 0), "p=0.05 level");
    EXPECT_EQ(g.cells(2, 0), "1");
    EXPECT_EQ(g.cells(101, 0), "100");
    // Row r is labelled log2 of its scale 2 2^((r - 1)/16): 1 to 1 + 73/16.
    EXPECT_EQ(g.cells(0, 1), "1");
    EXPECT_EQ(g.cells(0, 74), floattostrg(1 + 73 / 16.0, 6));

    for (int basis = 0; basis < 4; ++basis) {
        w->basisCombo->setCurrentIndex(basis);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Matrix), 1) << basis;
        EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1) << basis; // the cone
    }
    w->basisCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    w->sigCheck->setChecked(true);
    EXPECT_TRUE(w->lagEdit->isEnabled());
    EXPECT_GT(objectcount(*w->plot(0).grc, otype::Polyline), 1); // the contour
    // The contour's level: the power over four times its level, cell by cell.
    const Twaveletshown &s = w->shown;
    for (int t = 1; t <= s.N; t += 7)
        for (int k = 1; k <= s.J; k += 5)
            EXPECT_DOUBLE_EQ(s.allsig[k][t], s.all[t][s.J + 1 - k] / (4 * s.signif[k]));
    // Every point of the contour (layer 2; the cone is in layer 0) lies
    // between cells above and below the level 1, cell centres being laid
    // evenly over 0..N by y_bottom..y_top with the smallest scale on top.
    const double ytop = -std::log2(s.scale[1]), ybottom = -std::log2(s.scale[s.J]);
    int points = 0;
    for (const auto &o : w->plot(0).grc->grobjects) {
        if (o.otyp != otype::Polyline || o.tag != 2)
            continue;
        for (std::size_t i = 0; i < o.pointlistx.size(); ++i) {
            const double tf = o.pointlistx[i] + 0.5;
            const double kf = (ytop - o.pointlisty[i]) / ((ytop - ybottom) / s.J) + 0.5;
            const int t0 = std::clamp(static_cast<int>(std::floor(tf)), 1, s.N);
            const int t1 = std::clamp(static_cast<int>(std::ceil(tf)), 1, s.N);
            const int k0 = std::clamp(static_cast<int>(std::floor(kf)), 1, s.J);
            const int k1 = std::clamp(static_cast<int>(std::ceil(kf)), 1, s.J);
            double lo = s.allsig[k0][t0], hi = lo;
            for (int k : {k0, k1})
                for (int t : {t0, t1}) {
                    lo = std::min(lo, s.allsig[k][t]);
                    hi = std::max(hi, s.allsig[k][t]);
                }
            EXPECT_LE(lo, 1 + 1e-9) << tf << " " << kf;
            EXPECT_GE(hi, 1 - 1e-9) << tf << " " << kf;
            ++points;
        }
    }
    EXPECT_GT(points, 20);
    keep(*w, "wavelet_morlet.png");

    w->TabControl1->setCurrentIndex(0);
    copied(*w);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(copied(*w), gridtotext(g));
    w->TabControl1->setCurrentIndex(2);
    copied(*w);
    EXPECT_EQ(QApplication::clipboard()->image(),
              w->plot(1).bitmap.convertToFormat(QApplication::clipboard()->image().format()));
    expecthelp(*w, "wavelet.html");

    // The track at 1 and 100: the smallest and the largest scale.
    EXPECT_EQ(w->scaleLabel->text(), "2");
    w->scaleTrack->setValue(100);
    EXPECT_EQ(w->scaleLabel->text().toStdString(), floattostrg(2 * std::pow(2.0, 73 / 16.0), 5));
    w->filtcoiCheck->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot(1).grc, otype::Line), 0); // beyond the cone's reach
    w->scaleTrack->setValue(30);
    EXPECT_EQ(objectcount(*w->plot(1).grc, otype::Line), 2);
}

TEST_F(WaveletWindowTest, LagIntervalAndPower) {
    Tdialogrecorder rec;
    series(firstdatacol, 100);
    TwaveletForm *w = runidle();
    ASSERT_NE(w, nullptr);
    struct Tcase {
        const char *lag, *interval, *message;
        double lagval, interval_;
    } cases[] = {
        {"x", "1", "Invalid numerical value for lag", 0, 1},
        {"1", "1", "Lag must be between 0 and 1", 0, 1},
        {"0.5", "y", "Invalid numerical value for sample interval", 0.5, 1},
        {"0.3", "0", "Sample interval must be positive", 0.3, 1},
        {"0.2", "0.5", nullptr, 0.2, 0.5},
    };
    for (const Tcase &c : cases) {
        rec.clear();
        recompute(*w, c.lag, c.interval);
        if (c.message) {
            ASSERT_EQ(rec.shown().size(), 1u) << c.message;
            EXPECT_EQ(rec.shown()[0].text, c.message);
        } else
            EXPECT_TRUE(rec.shown().empty());
        EXPECT_EQ(w->lagval, c.lagval);
        EXPECT_EQ(w->interval, c.interval_);
    }
    // An interval of 0.5 halves the times and the scale, log2 scale one less.
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 0), "0.5");
    EXPECT_EQ(w->scaleLabel->text(), "1");
    EXPECT_EQ(w->logscaleLabel->text(), "0");
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 1), "0");

    // Power off: real parts, no level column, no contour.
    w->sigCheck->setChecked(true);
    w->powerCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 101);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 0), "0.5");
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1);
    bool negative = false;
    for (int t = 1; t <= 100; ++t)
        negative = negative || w->shown.all[t][10] < 0;
    EXPECT_TRUE(negative);
    w->linearCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 0), "Scale");
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 1), "1");
}

// A recomputation stopped leaves the results on show, and the lag and the
// interval go back to theirs, as the basis and the checks do: a later run
// (another basis) then computes with what the results show, not with the
// stopped run's values.
TEST_F(WaveletWindowTest, AStoppedRecomputationPutsLagAndIntervalBack) {
    Tdialogrecorder rec;
    series(firstdatacol, 100);
    TwaveletForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->sigCheck->setChecked(true);
    recompute(*w, "0.2", "0.5");
    const std::string before = gridtotext(*w->TMSFMXGrid1);
    w->lagEdit->setText("0.7");
    w->intervalEdit->setText("3");
    w->computeButton->click();
    ASSERT_TRUE(w->processing);
    ASSERT_TRUE(w->taskstopButton->isEnabled());
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->lagval, 0.2);
    EXPECT_EQ(w->interval, 0.5);
    EXPECT_EQ(w->lagEdit->text(), "0.2");
    EXPECT_EQ(w->intervalEdit->text(), "0.5");
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), before);
    // Another basis computes with the lag and interval on show.
    w->basisCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->shown.interval, 0.5);
    EXPECT_EQ(w->shown.lag, 0.2);
}

TEST_F(WaveletWindowTest, RefusalsKeepTheEarlierSeries) {
    Tdialogrecorder rec;
    series(firstdatacol, 40);
    TwaveletForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown.N, 40);
    const int c = firstdatacol + 2;
    std::vector<const char *> cells(31, "1.5");
    column(c, "a", cells);
    selectcells(c, firstdatarow, c, firstdatarow + 30);
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "At least 32 values must be given");
    column(c + 1, "b", cells);
    selectcells(c, firstdatarow, c + 1, firstdatarow + 30);
    rec.clear();
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "One column must be selected");
    // A constant series has nothing left once its trend is removed.
    const std::vector<const char *> flat(32, "1.5");
    column(c, "a", flat);
    selectcells(c, firstdatarow, c, firstdatarow + 31);
    rec.clear();
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "The series has zero variance after removing the trend");
    recompute(*w, "0", "1");
    EXPECT_EQ(w->shown.N, 40);
    // 32 rows with missing cells are filled.
    cells.push_back("?");
    cells[3] = "?";
    cells[10] = "2.5";
    column(c, "a", cells);
    selectcells(c, firstdatarow, c, firstdatarow + 31);
    rec.clear();
    runidle();
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->shown.N, 32);
}

} // namespace
