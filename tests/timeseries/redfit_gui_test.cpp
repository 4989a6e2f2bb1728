// Timeseries > Spectral analysis > "REDFIT" as the user reaches it: the menu
// command shows the window without computing, "Compute" fills labels, graph
// and table, a check box adds its curve without recomputing, a Monte Carlo
// run keeps the controls still and the window open, refusals keep the
// earlier series and results, and a failed persistence estimate leaves
// everything as it was until the next good run.
// With ZORV_SCREENSHOTS set to a folder, the spectrum with its AR(1) and 95%
// curves is saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/redfitUnit.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

class RedfitWindowTest : public AnalysisWindowFixture<TredfitForm> {
  protected:
    RedfitWindowTest() : AnalysisWindowFixture("MenuItemRedfit") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Two columns of n values from column c on: times and values, selected.
    void series(int n, const std::function<double(int)> &t, const std::function<double(int)> &y,
                int c = firstdatacol) {
        std::vector<std::string> ts, ys;
        for (int i = 1; i <= n; ++i) {
            ts.push_back(floattostrg(t(i), 17));
            ys.push_back(floattostrg(y(i), 17));
        }
        std::vector<const char *> tc, yc;
        for (int i = 0; i < n; ++i) {
            tc.push_back(ts[static_cast<std::size_t>(i)].c_str());
            yc.push_back(ys[static_cast<std::size_t>(i)].c_str());
        }
        if (form->sheet.rowcount() < firstdatarow + n)
            draftof(*form)->setrowcount(firstdatarow + n);
        column(c, "t", tc);
        column(c + 1, "y", yc);
        selectcells(c, firstdatarow, c + 1, firstdatarow + n - 1);
    }
    // A red series with a cycle of period 10 at uneven times (or at 1, 2, ..).
    void redseries(int n, int c = firstdatacol, bool even = false) {
        series(
            n, [even](int i) { return even ? i : i + 0.3 * std::sin(1.7 * i); },
            [](int i) { return std::sin(0.628 * i) + 0.8 * std::sin(2.9 * i * i) + 0.5 * std::cos(0.37 * i * i); }, c);
    }
    static std::vector<std::string> labels(const TredfitForm &w) {
        std::vector<std::string> out;
        for (QLabel *l : {w.tauLabel, w.bwLabel, w.alLabel, w.runsLabel, w.runsintLabel})
            out.push_back(l->text().toStdString());
        return out;
    }
    static int curves(const TredfitForm &w) {
        const grcontext *g = w.plot(0).grc.get();
        return g ? objectcount(*g, otype::Polyline) : 0;
    }
};

// The menu command shows "-" and an empty plot; "Compute" fills them; the
// AR(1) box adds its curve and leaves the table alone; Copy and Help.
TEST_F(RedfitWindowTest, TheRoad) {
    Tdialogrecorder rec;
    redseries(100);
    TredfitForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "REDFIT spectral analysis");
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(labels(*w), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(curves(*w), 0);
    EXPECT_EQ(w->winCombo->count(), 5);
    EXPECT_EQ(w->winCombo->itemText(4), "Blackman-Harris");
    EXPECT_EQ(w->ofacSpinBox->value(), 2);
    EXPECT_EQ(w->segSpinBox->value(), 2);
    EXPECT_FALSE(w->mc95Check->isEnabled());

    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_TRUE(w->computed);
    // 100 points, two segments of 66, oversampling 2: 67 frequencies; the
    // false-alarm level 1 - 1/66; the bandwidth 1.21 df ofac.
    const Tredfitresult &r = w->shown;
    EXPECT_EQ(r.nseg, 66);
    EXPECT_EQ(r.nout, 67);
    EXPECT_EQ(w->alLabel->text().toStdString(), floattostrg((1 - 1.0 / 66) * 100, 4));
    EXPECT_EQ(w->bwLabel->text().toStdString(), floattostrg(1.21 * 2 * (r.freq[2] - r.freq[1]), 4));
    EXPECT_EQ(w->tauLabel->text().toStdString(), floattostrg(r.tau, 5));
    EXPECT_FALSE(w->Label8->isEnabled());
    EXPECT_FALSE(w->runsLabel->isVisible());
    EXPECT_FALSE(w->mc95Check->isEnabled());

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 8);
    ASSERT_EQ(g.rowcount(), 68);
    EXPECT_EQ(g.cells(0, 0), "Freq");
    EXPECT_EQ(g.cells(2, 0), "Theor.AR(1)");
    EXPECT_EQ(g.cells(7, 0), "chi2 crit.");
    EXPECT_EQ(g.cells(1, 5), floattostrg(r.gxx[5], 5));
    EXPECT_EQ(g.cells(5, 5), floattostrg(r.fac95 * r.gredth[5], 5));
    EXPECT_EQ(curves(*w), 1);
    const std::string table = gridtotext(g);
    w->AR1Check->setChecked(true);
    EXPECT_EQ(curves(*w), 2);
    EXPECT_EQ(gridtotext(g), table);
    EXPECT_FALSE(w->processing);

    w->TabControl1->setCurrentIndex(0);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image(),
              w->plot(0).bitmap.convertToFormat(QApplication::clipboard()->image().format()));
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "redfit.html");
}

// A Monte Carlo run: options, check boxes and Compute disabled, Close at
// hand, and the menu command changes nothing; afterwards
// 12 columns, the Monte Carlo boxes and, for the rectangle, oversampling 1
// and one segment, the runs test.
TEST_F(RedfitWindowTest, MonteCarloRun) {
    Tdialogrecorder rec;
    redseries(200, firstdatacol, true);
    TredfitForm *w = run();
    ASSERT_NE(w, nullptr);
    w->ofacSpinBox->setValue(1);
    w->segSpinBox->setValue(1);
    w->monteCheck->setChecked(true);
    w->computeButton->click();
    ASSERT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->monteCheck, w->ofacSpinBox, w->winCombo, w->segSpinBox,
                                                      w->computeButton, w->AR1Check, w->chi95Check, w->mc95Check})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (QWidget *c : std::initializer_list<QWidget *>{w->closeButton, w->monteCheck, w->computeButton, w->AR1Check,
                                                      w->mc95Check})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 12);
    EXPECT_EQ(g.rowcount(), 102);
    EXPECT_EQ(g.cells(8, 0), "MoCa 80%");
    EXPECT_EQ(g.cells(10, 0), "Moca 95%");
    EXPECT_EQ(g.cells(1, 3), floattostrg(w->shown.gxxc[3], 5));
    EXPECT_EQ(g.cells(10, 3), floattostrg(w->shown.ci95[3], 5));
    EXPECT_TRUE(w->Label8->isEnabled());
    EXPECT_FALSE(w->runsLabel->isHidden());
    EXPECT_EQ(w->runsintLabel->text(), "41-61");
    EXPECT_EQ(w->runsLabel->text().toStdString(), std::to_string(w->shown.runs));

    w->AR1Check->setChecked(true);
    w->chi95Check->setChecked(true);
    w->mc95Check->setChecked(true);
    EXPECT_EQ(curves(*w), 4);
    w->TabControl1->setCurrentIndex(0);
    keep(*w, "redfit_spectrum.png");

    // A run without Monte Carlo unticks and disables its boxes.
    w->monteCheck->setChecked(false);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->mc95Check->isEnabled());
    EXPECT_FALSE(w->mc95Check->isChecked());
    EXPECT_EQ(curves(*w), 3);
    EXPECT_TRUE(w->runsLabel->isHidden());
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 8);
}

// Refused selections and options keep the earlier series and results:
// "Compute" then works on the earlier series.
TEST_F(RedfitWindowTest, RefusalsKeepTheEarlierSeries) {
    Tdialogrecorder rec;
    redseries(25);
    TredfitForm *w = run();
    ASSERT_NE(w, nullptr);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    const std::vector<std::string> before = labels(*w);
    const std::string table = gridtotext(*w->TMSFMXGrid1);

    struct Tcase {
        std::function<void()> arrange;
        const char *message;
    };
    const int c = firstdatacol + 3;
    const Tcase cases[] = {
        {[&] { column(c, "a", {"1", "2", "3"}); column(c + 1, "b", {"1", "2", "3"}); column(c + 2, "d", {"1", "2", "3"});
               selectcells(c, firstdatarow, c + 2, firstdatarow + 2); },
         "One or two columns must be selected"},
        {[&] { column(c, "a", {"1", "2", "3"}); column(c + 1, "b", {"1", "2"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "Equal number of values in the two columns required"},
        {[&] { column(c, "a", {"1", "?", "?"}); column(c + 1, "b", {"1", "4", "5"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "More than one value pair must be given"},
        {[&] { column(c, "a", {"3", "1", "3"}); column(c + 1, "b", {"1", "4", "5"});
               selectcells(c, firstdatarow, c + 1, firstdatarow + 2); },
         "Duplicate time values not supported"},
        {[&] { column(c, "a", {"x", "y", "z"}, "String"); selectcells(c, firstdatarow, c, firstdatarow + 2); },
         "Column \"a\" holds text and cannot be analysed"},
    };
    for (const Tcase &k : cases) {
        for (int col = c; col <= c + 2; ++col)
            for (int r = firstdatarow; r <= firstdatarow + 3; ++r)
                draftof(*form)->setcell(col, r, "");
        draftof(*form)->setcell(c, typerow, "");
        k.arrange();
        rec.clear();
        run();
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_EQ(labels(*w), before) << k.message;
    }
    // Ten segments of 25 points hold 4 points each: refused before the run.
    rec.clear();
    w->segSpinBox->setValue(10);
    w->computeButton->click();
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 5 points per segment required; use fewer segments"});
    // The earlier 25 points again: without Monte Carlo the surrogate only
    // corrects the shown spectrum's bias, which the table does not show.
    rec.clear();
    w->segSpinBox->setValue(2);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->shown.nseg, 16);
    // Without Monte Carlo nothing on show depends on the surrogate.
    EXPECT_EQ(labels(*w), before);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table);
}

// A failed persistence estimate changes nothing on show; the next good
// series computes.
TEST_F(RedfitWindowTest, GettauErrorThenSuccess) {
    Tdialogrecorder rec;
    series(40, [](int i) { return i; }, [](int i) { return i % 2 ? 1.0 : -1.0; });
    TredfitForm *w = run();
    ASSERT_NE(w, nullptr);
    w->segSpinBox->setValue(1);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Error in GETTAU");
    EXPECT_FALSE(w->computed);
    EXPECT_EQ(labels(*w), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(curves(*w), 0);
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());

    rec.clear();
    redseries(80, firstdatacol + 3);
    EXPECT_EQ(run(), w);
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_TRUE(w->computed);
    EXPECT_NE(w->tauLabel->text(), "-");
}

} // namespace
