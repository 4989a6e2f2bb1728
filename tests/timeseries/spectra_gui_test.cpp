// The "Multitaper", "Short-time Fourier", "Walsh transform" and "Simple
// smoothers" windows as the user reaches them from the menu: results on
// both tabs, Copy and Help, the options that recompute or re-plot, and the
// refusals that keep the earlier results. The numbers themselves are checked
// against their references in spectra_test.cpp.
// With ZORV_SCREENSHOTS set to a folder, a chirp's spectrogram and a
// multitaper spectrum with its F lines are saved there as the desktop draws
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/multitaperUnit.h"
#include "timeseries/smoothUnit.h"
#include "timeseries/stftUnit.h"
#include "timeseries/walshUnit.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

// A column of n values f(1..n) written with 17 digits, selected.
template <class F> class SeriesWindowTest : public AnalysisWindowFixture<F> {
  protected:
    using Base = AnalysisWindowFixture<F>;
    explicit SeriesWindowTest(const char *item) : Base(item) {}
    void SetUp() override {
        Base::SetUp();
        setdecimalseparator('.');
    }
    void series(int col, int n, const std::function<double(int)> &f) {
        // One change of the sheet for the whole series, as a paste makes it.
        auto draft = draftof(*this->form);
        if (draft->rowcount() < firstdatarow + n + 1)
            draft->setrowcount(firstdatarow + n + 1);
        draft->setcell(col, colnamerow, "x");
        for (int i = 1; i <= n; ++i)
            draft->setcell(col, firstdatarow + i - 1, floattostrg(f(i), 17));
        draft.commit();
        this->selectcells(col, firstdatarow, col, firstdatarow + n - 1);
    }
    // The copied text of the shown tab.
    std::string copied(Tanalysisframe &w) {
        QApplication::clipboard()->clear();
        w.copyButton->click();
        return QApplication::clipboard()->text().toStdString();
    }
};

// ---- multitaper ----

class MultitaperWindowTest : public SeriesWindowTest<TmultitaperForm> {
  protected:
    MultitaperWindowTest() : SeriesWindowTest("MenuItemMultitaper") {}
};

double sinusoid(int i) { return std::sin(2 * std::numbers::pi * 0.125 * i) + 0.3 * std::sin(1.3 * i * i); }

TEST_F(MultitaperWindowTest, TheRoadThroughTheCurves) {
    Tdialogrecorder rec;
    series(firstdatacol, 100, sinusoid);
    TmultitaperForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Multitaper spectral analysis");
    // n = 100: L = 256, 129 frequencies below the titles.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 130);
    ASSERT_EQ(g.colcount(), 6);
    const std::vector<std::string> titles = {"Frequency", "Multitaper", "F values", "DOF", "Periodogram", "Smoothed"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g.cells(c, 0), titles[static_cast<std::size_t>(c)]);
    EXPECT_EQ(g.cells(0, 33), "0.125");
    EXPECT_GT(cellnumber(g, 2, 33), 8.65);

    // The multitaper curve alone, then F with its two dashed lines.
    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(objectcount(c, otype::Polyline), 1);
    EXPECT_EQ(c.ylabeltext, "Power");
    w->simpleCheck->setChecked(true);
    w->smoothCheck->setChecked(true);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 3);
    w->FvaluesCheck->setChecked(true);
    EXPECT_FALSE(w->multitaperCheck->isChecked() || w->simpleCheck->isChecked() || w->smoothCheck->isChecked());
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Line), 2);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "F");
    w->dofCheck->setChecked(true);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "F and DOF");
    w->FvaluesCheck->setChecked(false);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "Degrees of freedom");
    w->FvaluesCheck->setChecked(true);
    // Three tapers: recomputed, the lines move to 6.94 and 18.0.
    w->taper3Radio->setChecked(true);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->taper4Radio->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->taper4Radio->isEnabled());
    EXPECT_EQ(w->shown.K, 3);
    std::vector<double> levels;
    for (const auto &o : w->plot(0).grc->grobjects)
        if (o.otyp == otype::Line)
            levels.push_back(o.y1);
    EXPECT_EQ(levels, (std::vector<double>{6.94, 18.0}));
    w->dofCheck->setChecked(false);
    keep(*w, "multitaper_F.png");

    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "multitaper.html");
    w->TabControl1->setCurrentIndex(0);
    EXPECT_EQ(QApplication::clipboard()->image().isNull(), true);
    copied(*w);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(MultitaperWindowTest, RefusalsKeepTheEarlierResults) {
    Tdialogrecorder rec;
    series(firstdatacol, 100, sinusoid);
    TmultitaperForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    const int c = firstdatacol + 2;
    struct Tcase {
        std::vector<const char *> cells;
        int cols;
        const char *message;
    } cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7"}, 2, "One column must be selected"},
        {{"1", "2", "?", "4", "5", "6", "7"}, 1, "At least 7 values must be given for the multitaper spectrum"},
        {{"1", "?", "?", "?"}, 1, "More than one value must be given"},
        {{"7", "7", "7", "7", "7", "7", "7"}, 1, "The series has zero variance after removing the trend"},
        {{"1", "3", "5", "7", "9", "11", "13"}, 1, "The series has zero variance after removing the trend"},
    };
    for (const Tcase &k : cases) {
        for (int r = 0; r < 8; ++r)
            draftof(*form)->setcell(c, firstdatarow + r, "");
        column(c, "a", k.cells);
        column(c + 1, "b", k.cells);
        selectcells(c, firstdatarow, c + k.cols - 1, firstdatarow + static_cast<int>(k.cells.size()) - 1);
        rec.clear();
        runidle();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
    }
    // The kept series still recomputes.
    w->taper4Radio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->shown.K, 4);
    EXPECT_EQ(w->shown.n, 100);
}

// A series whose powers a double cannot hold in squared units (times 2^600
// or 2^-600) is not refused: the powers show "NA" beside the F values and
// degrees of freedom of the plain series, and the plot draws the powers of
// the series divided by a power of two, which its axis names.
TEST_F(MultitaperWindowTest, PowersBeyondADoubleShowNABesideTheirF) {
    Tdialogrecorder rec;
    series(firstdatacol, 100, sinusoid);
    TmultitaperForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    const int plainexponent = w->shown.powerexponent;
    std::vector<std::string> plain;
    for (int r = 0; r < g.rowcount(); ++r)
        for (int c : {0, 2, 3})
            plain.push_back(g.cells(c, r));
    for (int k : {600, -600}) {
        SCOPED_TRACE(k);
        series(firstdatacol + 1, 100, [k](int i) { return std::ldexp(sinusoid(i), k); });
        runidle();
        EXPECT_TRUE(rec.shown().empty());
        ASSERT_EQ(g.rowcount(), 130);
        std::vector<std::string> scaled;
        for (int r = 0; r < g.rowcount(); ++r)
            for (int c : {0, 2, 3})
                scaled.push_back(g.cells(c, r));
        EXPECT_EQ(scaled, plain);
        for (int r = 1; r < g.rowcount(); ++r)
            for (int c : {1, 4, 5})
                ASSERT_EQ(g.cells(c, r), "NA") << r << " " << c;
        w->multitaperCheck->setChecked(true);
        EXPECT_EQ(w->plot(0).grc->ylabeltext, "Power x 2^" + std::to_string(-w->shown.powerexponent));
        EXPECT_EQ(w->shown.powerexponent, plainexponent + 2 * k);
        ASSERT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1);
        for (const grobject &o : w->plot(0).grc->grobjects)
            if (o.otyp == otype::Polyline) {
                EXPECT_EQ(o.pointlisty.size(), 129u);
            }
    }
}

// ---- spectrogram ----

class StftWindowTest : public SeriesWindowTest<TstftForm> {
  protected:
    StftWindowTest() : SeriesWindowTest("MenuItemSTFT") {}
};

double chirp(int i) { return std::sin(0.0004 * i * i); }

// The text of the grid as it must come out: the labels, then every power in
// general format with 5 digits.
std::string expectedgrid(const Tspectrogram &s) {
    std::string out = "Position";
    for (int k = 0; k < 2 * s.w; ++k)
        out += "\t" + floattostrg(k / (4.0 * s.w), 5);
    out += "\r\n";
    for (int i = 1; i <= s.N; ++i) {
        out += std::to_string(i);
        for (int k = 0; k < 2 * s.w; ++k)
            out += "\t" + floattostrg(s.powmatrix[i][k], 5);
        out += "\r\n";
    }
    return out;
}

TEST_F(StftWindowTest, TheRoadAndTheWindowSize) {
    Tdialogrecorder rec;
    series(firstdatacol, 32, [](int i) { return std::sin(0.05 * i * i); });
    TstftForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Short-time Fourier transform");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->winsize, 32);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 33);
    ASSERT_EQ(g.colcount(), 65);
    EXPECT_EQ(g.cells(0, 0), "Position");
    EXPECT_EQ(g.cells(1, 0), "0");
    EXPECT_EQ(g.cells(2, 0), "0.0078125");
    EXPECT_EQ(g.cells(64, 0), "0.49219");
    EXPECT_EQ(g.cells(0, 32), "32");
    // The image: one matrix over 0..N by 0..0.5 with its colour scale.
    const grcontext &c = *w->plot(0).grc;
    EXPECT_EQ(objectcount(c, otype::Matrix), 1);
    EXPECT_TRUE(c.colorscale);
    EXPECT_EQ(c.colorscalemax, 0);
    EXPECT_EQ(c.xscaleend, 32);
    EXPECT_EQ(c.yscaleend, 0.5);

    // 64 is too large for 32 values: the message, then a run with 32.
    w->winsizeCombo->setCurrentIndex(1);
    w->winCombo->setCurrentIndex(7);
    w->computeButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Window size must be <= N");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->winsize, 32);
    EXPECT_EQ(w->shown.powmatrix[5][63], 0); // multitaper: the top bin is empty
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "stft.html");
    EXPECT_EQ(gridtotext(g), expectedgrid(w->shown));
}

// While a run is under way its controls are off and Close is at hand; the
// Copy of a 20,000-row grid formatted on demand is the whole table.
TEST_F(StftWindowTest, BusyRunAndALargeGrid) {
    Tdialogrecorder rec;
    series(firstdatacol, 20000, chirp);
    TstftForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->computeButton, w->winCombo, w->winsizeCombo})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 20001);
    w->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(copied(*w), expectedgrid(w->shown));
}

TEST_F(StftWindowTest, RefusalsAndAChirp) {
    Tdialogrecorder rec;
    series(firstdatacol, 2000, chirp);
    TstftForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    w->winsizeCombo->setCurrentIndex(2);
    w->winCombo->setCurrentIndex(2);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->winsize, 128);
    keep(*w, "stft_chirp.png");
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    const int c = firstdatacol + 2;
    struct Tcase {
        std::vector<const char *> cells;
        int cols;
        const char *message;
    } cases[] = {
        {std::vector<const char *>(40, "1"), 2, "One column must be selected"},
        {std::vector<const char *>(31, "1"), 1, "At least 32 values must be given"},
        {std::vector<const char *>(40, "2.5"), 1, "The series has zero variance after removing the trend"},
    };
    for (const Tcase &k : cases) {
        column(c, "a", k.cells);
        column(c + 1, "b", k.cells);
        selectcells(c, firstdatarow, c + k.cols - 1, firstdatarow + static_cast<int>(k.cells.size()) - 1);
        rec.clear();
        run();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
    }
    // A new series shorter than the last window size: the message, then the
    // smallest size rather than one longer than the series.
    std::vector<const char *> cells;
    const char *values[] = {"1.5", "0.2", "2.7", "1.1", "0.4"};
    for (int i = 0; i < 40; ++i)
        cells.push_back(values[i % 5]);
    column(c, "a", cells);
    selectcells(c, firstdatarow, c, firstdatarow + 39);
    rec.clear();
    run();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Window size must be <= N");
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->winsize, 32);
    EXPECT_EQ(w->shown.N, 40);
}

// ---- Walsh ----

class WalshWindowTest : public SeriesWindowTest<TwalshForm> {
  protected:
    WalshWindowTest() : SeriesWindowTest("MenuItemWalsh") {}
};

TEST_F(WalshWindowTest, TheRoad) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "0", "1", "0"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 3);
    TwalshForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Walsh-Hadamard transform");
    EXPECT_EQ(w->fLabel->text(), "0.5");
    EXPECT_EQ(w->powLabel->text(), "1");
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), "Sequency\tPower\r\n0\t0\r\n0.25\t0\r\n0.5\t1\r\n");
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Polyline), 1);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, *w->TMSFMXGrid1, "walsh.html");

    // Eight values: rows for 0, 0.125, .., 0.5. Then the refusals.
    column(firstdatacol + 1, "y", {"1", "1", "0", "1", "0", "0", "1", "0"});
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow + 7);
    runidle();
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 6);
    EXPECT_EQ(w->TMSFMXGrid1->cells(0, 4), "0.375");
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    column(firstdatacol + 2, "z", {"1", "?", "0", "1"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 2, firstdatarow + 3);
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "At least four values must be given");
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
}

// ---- smoothers ----

class SmoothWindowTest : public SeriesWindowTest<TsmoothForm> {
  protected:
    SmoothWindowTest() : SeriesWindowTest("MenuItemSmooth") {}
};

TEST_F(SmoothWindowTest, TheRoadThroughTheSettings) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"2", "5", "3", "?", "12", "7", "4", "9", "6", "8"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 9);
    TsmoothForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Simple smoothers");
    EXPECT_EQ(w->lambdaEdit->text(), "1");
    EXPECT_EQ(w->avnSpin->value(), 3);
    EXPECT_EQ(w->avnSpin->maximum(), 5);
    EXPECT_FALSE(w->alphaSpin->isEnabled());
    EXPECT_FALSE(w->lambdaEdit->isEnabled());
    // Moving average of 3: the first output is the mean of x1 and x2; the
    // gap stays "?".
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 10);
    EXPECT_EQ(g.cells(0, 0), "3.5");
    EXPECT_EQ(g.cells(0, 3), "?");
    EXPECT_EQ(g.cells(0, 2), "4");
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Line) > 0, true);

    // A setting smooths again as the window's task, the settings held
    // until it hands back.
    w->filtertypeCombo->setCurrentIndex(2); // moving median
    EXPECT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->filtertypeCombo, w->avnSpin, w->lambdaEdit})
        EXPECT_FALSE(c->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->filtertypeCombo->isEnabled());
    EXPECT_EQ(g.cells(0, 1), "3");
    w->filtertypeCombo->setCurrentIndex(3); // AR1
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->alphaSpin->isEnabled());
    EXPECT_FALSE(w->avnSpin->isEnabled());
    w->alphaSpin->setValue(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(g.cells(0, 4), "12");
    w->filtertypeCombo->setCurrentIndex(6); // non-local means
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->lambdaEdit->isEnabled());
    for (const char *bad : {"abc", "0"}) {
        rec.clear();
        const std::string before = gridtotext(g);
        w->lambdaEdit->setText(bad);
        emit w->lambdaEdit->editingFinished();
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(rec.shown().size(), 1u) << bad;
        EXPECT_EQ(rec.shown()[0].text, "Illegal value for lambda");
        EXPECT_EQ(gridtotext(g), before);
        EXPECT_EQ(w->lambda, 1);
    }
    rec.clear();
    w->lambdaEdit->setText("2.5");
    emit w->lambdaEdit->editingFinished();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->lambda, 2.5);
    w->origCheck->setChecked(true);
    w->flipCheck->setChecked(true);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "smooth.html");

    // A constant series starts at lambda 0: non-local means refuses it and
    // shows the values unsmoothed.
    column(firstdatacol + 1, "c", {"4", "4", "4", "4"});
    selectcells(firstdatacol + 1, firstdatarow, firstdatacol + 1, firstdatarow + 3);
    rec.clear();
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Illegal value for lambda");
    EXPECT_EQ(gridtotext(g), "4\r\n4\r\n4\r\n4\r\n");
    EXPECT_EQ(w->avnSpin->maximum(), 3);

    column(firstdatacol + 2, "s", {"4", "5"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 2, firstdatarow + 1);
    rec.clear();
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "At least 3 values must be given");
    EXPECT_EQ(w->ndata, 4);
}

} // namespace
