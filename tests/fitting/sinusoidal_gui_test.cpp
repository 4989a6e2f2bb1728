// Model > "Sum-of-sinusoids" as the user reaches it: two columns, the menu
// command, the labels, graph styles and table against numpy's lstsq and a
// brute-force period scan (gen_sinusoidal_reference.py, "window" section),
// the run with "Fit periods" (controls disabled, Close at hand), Copy of
// graph and table, and the refusals that change nothing.
// With ZORV_SCREENSHOTS set to a folder, a two-partial fit and its spectrum
// are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "fitting/sinusoidalUnit.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::vector<const grobject *> objects(const grcontext &g, otype t) {
    std::vector<const grobject *> out;
    for (const grobject &o : g.grobjects)
        if (o.otyp == t)
            out.push_back(&o);
    return out;
}

const std::vector<const char *> kX = {"3", "1", "2", "5", "4", "7", "6", "9", "8", "11", "10", "13", "12"};
const std::vector<const char *> kY = {"4.1", "2.2", "3.0", "5.3", "5.9", "3.2", "4.4",
                                      "1.9", "2.5", "3.8", "2.7", "5.6", "4.9"};

class SinusoidalWindowTest : public AnalysisWindowFixture<TsinusoidalForm> {
  protected:
    SinusoidalWindowTest() : AnalysisWindowFixture("MenuItemSinusoidal") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    void xy(const std::vector<const char *> &x, const std::vector<const char *> &y) {
        column(firstdatacol, "x", x);
        column(firstdatacol + 1, "y", y);
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(x.size()) - 1);
    }
    static void computeandwait(TsinusoidalForm &w) {
        w.Button1->click();
        ASSERT_TRUE(waitidle(w));
    }
};

TEST_F(SinusoidalWindowTest, TheRoadWithAndWithoutFitPeriods) {
    Tdialogrecorder rec;
    xy(kX, kY);
    TsinusoidalForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Sum-of-sinusoids fit");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Residuals");
    // The default periods R/1..R/8 with 4 digits (R = 12); one partial shown.
    const char *defaults[] = {"12", "6", "4", "3", "2.4", "2", "1.714", "1.5"};
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(w->periodEdits[j]->text().toStdString(), defaults[j - 1]) << j;
    EXPECT_FALSE(w->periodEdits[2]->isVisibleTo(w));

    // Two Free partials of periods 12 and 6 (lstsq): 5 digits for the
    // figures, 4 with a one-digit exponent for offset, amplitude and phase.
    w->nCombo->setCurrentIndex(1);
    EXPECT_TRUE(w->periodEdits[2]->isVisibleTo(w));
    EXPECT_FALSE(w->periodEdits[3]->isVisibleTo(w));
    computeandwait(*w);
    EXPECT_EQ(w->constLabel->text(), "3.803");      // 3.803274260747214
    EXPECT_EQ(w->chi2Label->text(), "7.7695");      // 7.769497888228102
    EXPECT_EQ(w->akaikeLabel->text(), "20.769");    // 20.769497888228102
    EXPECT_EQ(w->r2Label->text(), "0.64079");       // 0.6407913521124523
    EXPECT_EQ(w->pLabel->text(), "0.059323");       // 0.05932300175410393
    EXPECT_EQ(w->ampLabels[1]->text(), "1.116");    // 1.1160227534626013
    EXPECT_EQ(w->phaseLabels[1]->text(), "1.274");  // 1.2744720446432132
    EXPECT_EQ(w->ampLabels[2]->text(), "1.031");    // 1.0314752523991206
    EXPECT_EQ(w->phaseLabels[2]->text(), "-1.834"); // -1.8340875279098614

    // "Graph": the data joined in row order in blue, the curve of 200 points in red.
    const auto lines = objects(*w->plot.grc, otype::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Color, 0xFF0000FFu);
    ASSERT_EQ(lines[0]->pointlistx.size(), 13u);
    EXPECT_EQ(lines[0]->pointlistx[0], 3);
    EXPECT_EQ(lines[0]->pointlistx[1], 1);
    EXPECT_EQ(lines[1]->Color, 0xFFFF0000u);
    ASSERT_EQ(lines[1]->pointlistx.size(), 200u);
    EXPECT_EQ(lines[1]->pointlistx.front(), 1);
    EXPECT_EQ(lines[1]->pointlistx.back(), 13);
    EXPECT_EQ(w->plot.grc->xlabeltext, "x");
    keep(*w, "sinusoidal-fit.png");

    // A change of the phase list after the fit does not change what is drawn:
    // the spectrum has the Free amplitudes at 1/12 and 1/6.
    w->phaseCombo->setCurrentIndex(1);
    w->plotCombo->setCurrentIndex(2);
    const auto spikes = objects(*w->plot.grc, otype::Line);
    ASSERT_EQ(spikes.size(), 2u);
    EXPECT_DOUBLE_EQ(spikes[0]->x1, 1 / 12.0);
    EXPECT_DOUBLE_EQ(spikes[0]->y1, 0);
    EXPECT_NEAR(spikes[0]->y2, 1.1160227534626013, 1e-10);
    EXPECT_DOUBLE_EQ(spikes[1]->x2, 1 / 6.0);
    EXPECT_NEAR(spikes[1]->y2, 1.0314752523991206, 1e-10);
    EXPECT_EQ(spikes[0]->Color, 0xFFFF0000u);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Frequency");
    EXPECT_EQ(w->plot.grc->ylabeltext, "Amplitude");
    keep(*w, "sinusoidal-spectrum.png");
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(objects(*w->plot.grc, otype::Polyline).size(), 1u);

    // The table: 6 digits.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 14);
    EXPECT_EQ(t.cells(0, 0), "Given x");
    EXPECT_EQ(t.cells(1, 0), "Given y");
    EXPECT_EQ(t.cells(2, 0), "Fitted y");
    EXPECT_EQ(t.cells(3, 0), "Residual");
    EXPECT_EQ(t.cells(0, 1), "3");
    EXPECT_EQ(t.cells(1, 1), "4.1");

    // One Cosines partial: the amplitude alone, row 2 emptied.
    w->nCombo->setCurrentIndex(0);
    computeandwait(*w);
    EXPECT_EQ(w->constLabel->text(), "3.785");   // 3.7853774955135084
    EXPECT_EQ(w->ampLabels[1]->text(), "0.2901"); // 0.29009255832441916
    EXPECT_EQ(w->phaseLabels[1]->text(), "");
    EXPECT_EQ(w->ampLabels[2]->text(), "");
    EXPECT_EQ(w->chi2Label->text(), "21.047");
    EXPECT_EQ(w->akaikeLabel->text(), "23.41");
    EXPECT_EQ(w->pLabel->text(), "0.59009");

    // "Fit periods", two Free partials: while the search runs the controls
    // that start work are disabled and Close stays at hand.
    w->phaseCombo->setCurrentIndex(0);
    w->nCombo->setCurrentIndex(1);
    w->periodCheck->setChecked(true);
    w->Button1->click();
    ASSERT_TRUE(w->processing);
    // Stop is offered, and the bar shows per cent done.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    for (QWidget *c : std::initializer_list<QWidget *>{w->Button1, w->phaseCombo, w->nCombo, w->periodCheck,
                                                       w->periodEdits[1]})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->plotCombo->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->Button1->isEnabled());
    // The brute-force scan: 8.435357901648711 and 3.13918813976954.
    EXPECT_EQ(w->periodEdits[1]->text(), "8.435");
    EXPECT_EQ(w->periodEdits[2]->text(), "3.139");
    EXPECT_NEAR(w->shown.periods[1], 8.435357901648711, 1e-9);
    EXPECT_NEAR(w->shown.periods[2], 3.13918813976954, 1e-9);
    EXPECT_EQ(w->chi2Label->text(), "0.35642");   // 0.35641831787880823
    EXPECT_EQ(w->pLabel->text(), "3.5629E-07");   // 3.5629379565469884e-07
    EXPECT_EQ(w->r2Label->text(), "0.98361");     // 0.9836075899620523

    // Off again: the rounded periods in the boxes are fitted.
    w->periodCheck->setChecked(false);
    computeandwait(*w);
    EXPECT_EQ(w->shown.periods[1], 8.435);
    EXPECT_EQ(w->shown.periods[2], 3.139);

    // Copy: the bitmap on "Plot", the table on "Residuals"; Help.
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, t, "sinusoidal.html");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Two Sines partials of periods 12 and 6 (gen_sinusoidal_reference.py,
// window section, mode 2): a2 = 1.067382332333737, a3 = -0.9959292143521046.
// The labels keep the sign, the only phase of this mode; the spectrum draws
// the size.
TEST_F(SinusoidalWindowTest, SinesShowTheSignedCoefficientAndTheSpectrumItsSize) {
    Tdialogrecorder rec;
    xy(kX, kY);
    TsinusoidalForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    w->phaseCombo->setCurrentIndex(2);
    w->nCombo->setCurrentIndex(1);
    computeandwait(*w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->constLabel->text(), "3.808"); // 3.8076923076923093
    EXPECT_EQ(w->ampLabels[1]->text(), "1.067");
    EXPECT_EQ(w->ampLabels[2]->text(), "-0.9959");
    EXPECT_EQ(w->phaseLabels[1]->text(), "");
    EXPECT_EQ(w->phaseLabels[2]->text(), "");
    w->plotCombo->setCurrentIndex(2);
    const auto spikes = objects(*w->plot.grc, otype::Line);
    ASSERT_EQ(spikes.size(), 2u);
    EXPECT_NEAR(spikes[0]->y2, 1.067382332333737, 1e-10);
    EXPECT_NEAR(spikes[1]->y2, 0.9959292143521046, 1e-10);
}

// Four pairs: one Free or three Cosine partials; two Free partials need 5
// points and change nothing; n = ma has no p; a period of 0 is refused; a
// refused selection keeps the window as it was.
TEST_F(SinusoidalWindowTest, RefusalsChangeNothing) {
    Tdialogrecorder rec;
    xy({"1", "2", "4", "3"}, {"2", "5", "1", "3"});
    TsinusoidalForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const QString chi2 = w->chi2Label->text();
    EXPECT_NE(w->pLabel->text(), "NA");

    w->nCombo->setCurrentIndex(1);
    computeandwait(*w);
    EXPECT_EQ(rec.lasttext(), "Need at least 5 data points");
    EXPECT_EQ(w->chi2Label->text(), chi2);
    EXPECT_EQ(w->shown.partials, 1);
    w->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(objects(*w->plot.grc, otype::Line).size(), 1u);
    w->plotCombo->setCurrentIndex(0);

    w->phaseCombo->setCurrentIndex(1);
    w->nCombo->setCurrentIndex(2);
    computeandwait(*w);
    EXPECT_EQ(w->shown.partials, 3);
    EXPECT_EQ(w->pLabel->text(), "NA");
    EXPECT_EQ(w->akaikeLabel->text(), "NA");

    const QString shown = w->chi2Label->text();
    w->periodEdits[2]->setText("0");
    const std::size_t before = rec.shown().size();
    computeandwait(*w);
    EXPECT_EQ(rec.shown().size(), before + 1);
    EXPECT_EQ(rec.lasttext(), "Period 2 must not be 0");
    EXPECT_EQ(w->chi2Label->text(), shown);
    EXPECT_EQ(w->shown.periods[2], 1.5);

    // An unparsable box keeps its period.
    w->periodEdits[2]->setText("abc");
    computeandwait(*w);
    EXPECT_EQ(w->shown.periods[2], 1.5);

    // Three pairs: refused, the earlier data stay.
    xy({"1", "2", "3"}, {"1", "4", "2"});
    run();
    EXPECT_EQ(rec.lasttext(), "At least 4 value pairs must be given");
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 5);
    EXPECT_EQ(w->periodEdits[1]->text(), "3");
}

} // namespace
