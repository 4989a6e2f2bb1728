// Timeseries > "FIR filter" as the user reaches it: the default design's
// response and the filtered series against scipy and numpy
// (gen_firfilter_reference.py), the corrections shown in the boxes, the
// series with gaps filled before filtering, the warning of a design that did
// not converge on every "Apply filter", the refusals that keep the earlier
// state, Copy and Help.
// With ZORV_SCREENSHOTS set to a folder, the response in dB and the original
// with the filtered series are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/filterUnit.h"

namespace {

#include "timeseries/firfilter_reference.h"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

// The generator's series x_i = sin(0.7 i) + 0.3 i, as typed cells.
std::vector<std::string> seriescells(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(floattostrg(std::sin(0.7 * i) + 0.3 * i, 17));
    return out;
}

class FilterWindowTest : public AnalysisWindowFixture<TfilterForm> {
  protected:
    FilterWindowTest() : AnalysisWindowFixture("MenuItemFilter") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Column "x" with the cells, selected.
    void series(const std::vector<std::string> &cells, int col = firstdatacol) {
        std::vector<const char *> c;
        for (const std::string &s : cells)
            c.push_back(s.c_str());
        column(col, "x", c);
        selectcells(col, firstdatarow, col, firstdatarow + static_cast<int>(cells.size()) - 1);
    }
    static std::vector<double> filteredcolumn(const Tresultgrid &g) {
        std::vector<double> out;
        for (int r = 1; r < g.rowcount(); ++r)
            out.push_back(cellnumber(g, 1, r));
        return out;
    }
};

// The default lowpass on the series: the response table against numpy's fft
// of scipy's design, the data plot before and after "Apply filter" against
// numpy.convolve, the graphs, Copy and Help.
TEST_F(FilterWindowTest, TheRoad) {
    Tdialogrecorder rec;
    series(seriescells(12));
    TfilterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "FIR filter");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->tapsSpin->value(), 67);
    EXPECT_EQ(w->fromSpin->value(), 0);
    EXPECT_EQ(w->toSpin->value(), 0.1);
    EXPECT_EQ(w->transSpin->value(), 0.02);
    EXPECT_FALSE(w->design.filterfailed);

    // "Filter response, linear": 2048 frequencies (i - 1)/4096.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    const Tresponsecase &resp = kResponses[0];
    ASSERT_EQ(std::string(resp.name) + std::to_string(resp.N), "lowpass67");
    ASSERT_EQ(g.rowcount(), 2049);
    EXPECT_EQ(g.cells(0, 0), "Freq");
    EXPECT_EQ(g.cells(1, 0), "Gain");
    for (int k = 0, j = 0; k < resp.specN; k += resp.step, ++j) {
        EXPECT_NEAR(cellnumber(g, 0, k + 1), k / 4096.0, 5e-5 * k / 4096.0);
        const double gain = resp.gains[static_cast<std::size_t>(j)];
        EXPECT_NEAR(cellnumber(g, 1, k + 1), gain, 5e-5 * gain) << "k=" << k;
    }
    const grcontext *c = w->plot(0).grc.get();
    EXPECT_EQ(objectcount(*c, otype::Polyline), 1);
    EXPECT_EQ(c->xlabeltext, "Frequency");
    EXPECT_EQ(c->ylabeltext, "Gain");

    // In dB: 20 log10 of the same gains.
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(g.cells(1, 0), "Gain (dB)");
    EXPECT_NEAR(cellnumber(g, 1, 65), 20 * std::log10(resp.gains[1]), 1e-3);
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "Gain (dB)");
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "filter_response_db.png");

    // The impulse response: 67 taps numbered 1..67, scipy's coefficients.
    w->plotCombo->setCurrentIndex(2);
    ASSERT_EQ(g.rowcount(), 68);
    EXPECT_EQ(g.cells(0, 0), "Tap");
    EXPECT_EQ(g.cells(1, 0), "Coeff.");
    EXPECT_EQ(g.cells(0, 67), "67");
    const Tdesigncase *def = nullptr;
    for (const Tdesigncase &d : kDesigns)
        if (std::string(d.name) == "lowpass" && d.N == 67)
            def = &d;
    ASSERT_NE(def, nullptr);
    for (int i = 1; i <= 67; ++i)
        EXPECT_NEAR(cellnumber(g, 1, i), def->h[static_cast<std::size_t>(i - 1)],
                    5e-5 * std::fabs(def->h[static_cast<std::size_t>(i - 1)]));

    // Before "Apply filter" the data plot shows the series itself.
    w->plotCombo->setCurrentIndex(3);
    ASSERT_EQ(g.rowcount(), 13);
    EXPECT_EQ(g.cells(0, 0), "i");
    EXPECT_EQ(g.cells(1, 0), "Filtered");
    for (int i = 1; i <= 12; ++i)
        EXPECT_NEAR(cellnumber(g, 1, i), std::sin(0.7 * i) + 0.3 * i, 1e-4);

    // Applied: numpy.convolve(x, h)[33:45].
    const Tfiltercase &f = kFiltered[1];
    ASSERT_EQ(f.N, 67);
    ASSERT_EQ(f.n, 12);
    w->applyButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    const std::vector<double> y = filteredcolumn(g);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(y[i], f.y[i], 5e-5 * std::fabs(f.y[i])) << "i=" << i + 1;
    EXPECT_EQ(w->plot(0).grc->ylabeltext, "x");

    // A design change leaves the filtered series (and so the plot) alone.
    w->toSpin->setValue(0.2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(filteredcolumn(g), y);

    w->plotCombo->setCurrentIndex(4);
    EXPECT_EQ(filteredcolumn(g), y);
    keep(*w, "filter_original_filtered.png");

    // Copy: the graph on the first tab, the table on the second.
    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image(),
              w->plot(0).bitmap.convertToFormat(QApplication::clipboard()->image().format()));
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "firfilter.html");
}

// Gaps are filled before anything else: the leading one by the first value,
// the inner ones linearly; "Filtered data" shows that series until applied.
// A 3-value series with 67 taps uses the three central coefficients only.
TEST_F(FilterWindowTest, GapsAndShortSeries) {
    Tdialogrecorder rec;
    series({"?", "2", "?", "?", "5", "6"});
    TfilterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->plotCombo->setCurrentIndex(3);
    EXPECT_EQ(filteredcolumn(*w->TMSFMXGrid1), (std::vector<double>{2, 2, 3, 4, 5, 6}));

    series(seriescells(3), firstdatacol + 2);
    runidle();
    EXPECT_TRUE(rec.shown().empty());
    w->applyButton->click();
    ASSERT_TRUE(waitidle(*w));
    const Tfiltercase &f = kFiltered[2];
    ASSERT_EQ(f.n, 3);
    const std::vector<double> y = filteredcolumn(*w->TMSFMXGrid1);
    ASSERT_EQ(y.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(y[i], f.y[i], 5e-5 * std::fabs(f.y[i]));
}

// The corrections appear in the boxes; an even order becomes odd for a
// highpass; each change designs with the shown values.
TEST_F(FilterWindowTest, CorrectionsAreShown) {
    series(seriescells(12));
    TfilterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // A change designs as the window's task: the settings and "Apply
    // filter" are held until it hands back.
    w->toSpin->setValue(0.5);
    EXPECT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->filtertypeCombo, w->tapsSpin, w->applyButton})
        EXPECT_FALSE(c->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->applyButton->isEnabled());
    EXPECT_NEAR(w->toSpin->value(), 0.478, 1e-12);
    w->filtertypeCombo->setCurrentIndex(1); // Highpass
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->fromSpin->value(), 0.01, 1e-12);
    EXPECT_EQ(w->toSpin->value(), 0.5);
    w->tapsSpin->setValue(66);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->tapsSpin->value(), 67);
    EXPECT_EQ(w->design.h.size(), 67u);
    w->filtertypeCombo->setCurrentIndex(2); // Bandpass: From 0.01 -> t + 0.002
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->fromSpin->value(), 0.022, 1e-12);
    w->fromSpin->setValue(0.45);
    ASSERT_TRUE(waitidle(*w));
    w->transSpin->setValue(0.1);
    ASSERT_TRUE(waitidle(*w));
    w->toSpin->setValue(0.1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NEAR(w->fromSpin->value(), 0.388, 1e-12);
    EXPECT_NEAR(w->toSpin->value(), 0.398, 1e-12);
    for (double v : w->design.h)
        EXPECT_TRUE(std::isfinite(v));
}

// A design that did not converge warns on every "Apply filter" and filters
// all the same.
TEST_F(FilterWindowTest, NotConvergedWarnsOnEveryApply) {
    Tdialogrecorder rec;
    series(seriescells(12));
    TfilterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->filtertypeCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    w->fromSpin->setValue(0.1);
    ASSERT_TRUE(waitidle(*w));
    w->toSpin->setValue(0.2);
    ASSERT_TRUE(waitidle(*w));
    w->transSpin->setValue(0.03);
    ASSERT_TRUE(waitidle(*w));
    w->tapsSpin->setValue(254);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_TRUE(w->design.filterfailed);
    w->plotCombo->setCurrentIndex(3);
    for (int k = 1; k <= 2; ++k) {
        w->applyButton->click();
        ASSERT_TRUE(waitidle(*w));
        ASSERT_EQ(rec.shown().size(), static_cast<std::size_t>(k));
        EXPECT_EQ(rec.shown().back().text, "The filter does not seem optimal - another order suggested");
    }
    for (double v : filteredcolumn(*w->TMSFMXGrid1))
        EXPECT_TRUE(std::isfinite(v));
}

// Each refusal shows its message; an open window keeps its series and design.
TEST_F(FilterWindowTest, RefusalsKeepTheEarlierState) {
    Tdialogrecorder rec;
    series(seriescells(12));
    TfilterForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    const int c = firstdatacol + 2;
    column(c, "a", {"1", "2", "3"});
    column(c + 1, "b", {"1", "2", "3"});
    column(c + 3, "s", {"1", "2"});
    struct Tcase {
        int c0, c1, rows;
        const char *message;
    };
    for (const Tcase &k : {Tcase{c, c + 1, 3, "One column must be selected"},
                           Tcase{c + 3, c + 3, 2, "At least 3 values must be given"}}) {
        rec.clear();
        selectcells(k.c0, firstdatarow, k.c1, firstdatarow + k.rows - 1);
        runidle();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table) << k.message;
        EXPECT_EQ(w->vec.length(), 13);
    }
}

} // namespace
