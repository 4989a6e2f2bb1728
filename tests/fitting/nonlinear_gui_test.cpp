// Model > "Nonlinear fit" as the user reaches it: two columns selected (one
// row with a missing x), no fit until a model is chosen, the logistic fit
// against leastsq (gen_nonlinear_reference.py), "Zero constant", the
// bootstrap with its band and the controls it holds, a refusal that keeps
// the earlier fit, and a fit of huge and tiny values shown in their units.
// With ZORV_SCREENSHOTS set to a folder, the logistic fit with its band is
// kept there (run under Xvfb to see it as drawn).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/screenshot.h"
#include "fitting/nonlinearUnit.h"
#include "graph/graphUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/rtlrandom.h"
#include "support/analysiswindowfixture.h"

#include "nonlinear_cases.h"

namespace {


std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

double value(const QLabel *l) { return std::stod(l->text().toStdString()); }

int polylines(const grcontext &g) {
    int n = 0;
    for (const auto &o : g.grobjects)
        n += o.otyp == otype::Polyline;
    return n;
}

class NonlinearWindowTest : public AnalysisWindowFixture<TnonlinearForm> {
  protected:
    NonlinearWindowTest() : AnalysisWindowFixture("MenuItemNonlinear") {}

    // The logistic data set, then a row with a missing x.
    void filldata() {
        setdecimalseparator('.');
        const Tnlcase &c = kCases[4];
        draftof(*form)->setcell(firstdatacol, colnamerow, "x");
        draftof(*form)->setcell(firstdatacol + 1, colnamerow, "y");
        for (int i = 0; i < 12; ++i) {
            draftof(*form)->setcell(namecol, firstdatarow + i, "p" + std::to_string(i + 1));
            draftof(*form)->setcell(firstdatacol, firstdatarow + i, number(kX[i]));
            draftof(*form)->setcell(firstdatacol + 1, firstdatarow + i, number(c.y[i]));
        }
        draftof(*form)->setcell(firstdatacol, firstdatarow + 12, "?");
        draftof(*form)->setcell(firstdatacol + 1, firstdatarow + 12, "99");
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 12);
    }
};

TEST_F(NonlinearWindowTest, TheRoadToALogisticFitWithItsBand) {
    Tdialogrecorder rec;
    filldata();
    TnonlinearForm *w = runidle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Nonlinear fit");
    ASSERT_EQ(w->TMSFMXTableView1->count(), 10);
    EXPECT_TRUE(w->TMSFMXTableView1->item(6)->text().startsWith("Logistic\nSigmoidal"));
    EXPECT_TRUE(w->TMSFMXTableView1->item(9)->text().startsWith("Hill\nHill's sigmoidal"));
    // No fit before a choice.
    EXPECT_EQ(w->TMSFMXTableView1->currentRow(), 0);
    EXPECT_TRUE(w->aLabel->text().isEmpty());
    EXPECT_TRUE(w->aicLabel->text().isEmpty());
    EXPECT_FALSE(w->graphsetButton->isEnabled());
    EXPECT_EQ(w->data.N, 12); // the row without x takes no part
    // "Labels" before a choice draws model 0 with a = b = 0.
    w->labelsCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->title, "y = 0x");
    EXPECT_TRUE(w->aLabel->text().isEmpty());
    w->labelsCheck->setChecked(false);
    // A click on the marked item 0 fits the line.
    emit w->TMSFMXTableView1->itemClicked(w->TMSFMXTableView1->item(0));
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->aLabel->text().isEmpty());
    EXPECT_TRUE(w->bLabel->isVisibleTo(w));

    // The logistic model: a, b, c as leastsq, d hidden, the equation title.
    w->TMSFMXTableView1->setCurrentRow(6);
    ASSERT_TRUE(waitidle(*w));
    const Tnlcase &c = kCases[4];
    EXPECT_NEAR(value(w->aLabel), c.fit[0], 1e-4 * c.fit[0]);
    EXPECT_NEAR(value(w->bLabel), c.fit[1], 1e-4 * c.fit[1]);
    EXPECT_NEAR(value(w->cLabel), c.fit[2], 1e-4 * c.fit[2]);
    EXPECT_FALSE(w->dLabel->isVisibleTo(w));
    EXPECT_FALSE(w->Label5->isVisibleTo(w));
    EXPECT_TRUE(w->graphsetButton->isEnabled());
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.title, "y = " + w->aLabel->text().toStdString() + " / (1 + " + w->bLabel->text().toStdString() +
                           "*exp(-" + w->cLabel->text().toStdString() + "x))");
    EXPECT_EQ(polylines(g), 1);
    EXPECT_FALSE(w->aicLabel->text().isEmpty());
    EXPECT_NE(w->aicLabel->text(), "NA");

    // "Zero constant" does not touch the logistic; the linear loses b.
    w->TMSFMXTableView1->setCurrentRow(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->bLabel->isVisibleTo(w));
    w->zeroCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->bLabel->isVisibleTo(w));
    EXPECT_FALSE(w->Label2->isVisibleTo(w));
    w->zeroCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    w->TMSFMXTableView1->setCurrentRow(6);
    ASSERT_TRUE(waitidle(*w));

    // "95% confidence": while the bootstrap runs the controls that start a
    // computation are disabled; Close and Labels stay.
    setrandseed(67);
    w->confCheck->setChecked(true);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->TMSFMXTableView1->isEnabled());
    EXPECT_FALSE(w->zeroCheck->isEnabled());
    EXPECT_FALSE(w->confCheck->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->labelsCheck->isEnabled());
    EXPECT_TRUE(w->copyButton->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->TMSFMXTableView1->isEnabled());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (QLabel *l : {w->aconfLabel, w->bconfLabel, w->cconfLabel})
        EXPECT_TRUE(l->isVisibleTo(w) && l->text().startsWith("(")) << l->objectName().toStdString();
    EXPECT_FALSE(w->dconfLabel->isVisibleTo(w));
    EXPECT_EQ(polylines(*w->plot.grc), 3);
    const std::string intervals = w->aconfLabel->text().toStdString();
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + "/nonlinear_logistic_band.png");

    // The same seed repeats the intervals.
    w->confCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(w->aconfLabel->isVisibleTo(w));
    EXPECT_EQ(polylines(*w->plot.grc), 1);
    setrandseed(67);
    w->confCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->aconfLabel->text().toStdString(), intervals);
    w->confCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));

    // Copy puts the graph on the clipboard.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    expecthelp(*w, "nonlinearfit.html");
}

// The Michaelis-Menten data with x and y times 2^600 and 2^-600: the fit
// shows leastsq's a and b (both in the data's units) times the same power.
TEST_F(NonlinearWindowTest, HugeAndTinyValuesShowTheFitInTheirUnits) {
    setdecimalseparator('.');
    const Tnlcase &c = kCases[3];
    for (int k : {600, -600}) {
        SCOPED_TRACE(testing::Message() << "times 2^" << k);
        Tdialogrecorder rec;
        for (int i = 0; i < 12; ++i) {
            draftof(*form)->setcell(firstdatacol, firstdatarow + i, number(std::ldexp(kX[i], k)));
            draftof(*form)->setcell(firstdatacol + 1, firstdatarow + i, number(std::ldexp(c.y[i], k)));
        }
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 11);
        TnonlinearForm *w = runidle();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << rec.lasttext();
        w->TMSFMXTableView1->setCurrentRow(nlmodel_michaelis);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        const double unit = std::ldexp(1.0, k);
        EXPECT_NEAR(value(w->aLabel) / unit, c.fit[0], 1e-4 * c.fit[0]);
        EXPECT_NEAR(value(w->bLabel) / unit, c.fit[1], 1e-4 * c.fit[1]);
        delete w;
    }
}

// While a new selection waits for its pairs, "Labels" draws the earlier fit
// with the earlier data and names, never the earlier curve under the new
// selection's names.
TEST_F(NonlinearWindowTest, ARedrawWhileANewSelectionWaitsShowsTheEarlierFit) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "2", "3", "4", "5"});
    column(firstdatacol + 1, "y", {"1", "3", "2", "5", "6"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 4);
    TnonlinearForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TMSFMXTableView1->setCurrentRow(1);
    ASSERT_TRUE(waitidle(*w));
    const std::string title = w->plot.grc->title;
    EXPECT_EQ(w->plot.grc->xlabeltext, "x");
    column(firstdatacol + 2, "u", {"1", "2", "3", "4"});
    column(firstdatacol + 3, "v", {"2", "1", "4", "3"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 3);
    ASSERT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    w->labelsCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "x");
    EXPECT_EQ(w->plot.grc->title, title);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The new pairs: no fit until a model is chosen.
    EXPECT_EQ(w->data.N, 4);
    w->labelsCheck->setChecked(false);
    EXPECT_EQ(w->plot.grc->xlabeltext, "u");
}

TEST_F(NonlinearWindowTest, ARefusalKeepsTheEarlierFit) {
    Tdialogrecorder rec;
    column(firstdatacol, "x", {"1", "2", "3", "4", "5"});
    column(firstdatacol + 1, "y", {"1", "-2", "3", "4", "6"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 4);
    TnonlinearForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TMSFMXTableView1->setCurrentRow(1);
    ASSERT_TRUE(waitidle(*w));
    const QString a = w->aLabel->text();
    const std::string title = w->plot.grc->title;
    w->TMSFMXTableView1->setCurrentRow(9);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.lasttext(), "Negative or zero values not accepted for this equation");
    EXPECT_EQ(w->aLabel->text(), a);
    EXPECT_EQ(w->plot.grc->title, title);
}

// NIST StRD Rat42 (9 points of a sigmoid growth curve): the Logistic model
// converges to the certified fit, residual sum of squares 8.0565229338E+00;
// the Exponential model spends its evaluation budget, and the window says so
// beside its figures and in the equation, then forgets it on the next fit.
TEST_F(NonlinearWindowTest, AMinimisationThatDidNotConvergeSaysSo) {
    Tdialogrecorder rec;
    setdecimalseparator('.');
    column(firstdatacol, "x", {"9", "14", "21", "28", "42", "57", "63", "70", "79"});
    column(firstdatacol + 1, "y",
           {"8.930", "10.800", "18.590", "22.330", "39.350", "56.110", "61.730", "64.620", "67.080"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 8);
    TnonlinearForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label6->text(), "Residual SS:");
    w->TMSFMXTableView1->setCurrentRow(nlmodel_logistic);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->sseLabel->text(), "8.0565");
    EXPECT_EQ(w->aLabel->text(), "72.462");
    EXPECT_TRUE(w->convergenceLabel->text().isEmpty());
    EXPECT_EQ(w->plot.grc->title.find("did not converge"), std::string::npos);

    w->TMSFMXTableView1->setCurrentRow(nlmodel_exponential);
    ASSERT_TRUE(waitidle(*w));
    keepscreenshot(*w, "nonlinear-not-converged.png");
    const std::string said = w->convergenceLabel->text().toStdString();
    EXPECT_EQ(said.rfind("did not converge (stopped after ", 0), 0u) << said;
    EXPECT_EQ(said.substr(said.size() - 13), " evaluations)") << said;
    const std::string &title = w->plot.grc->title;
    EXPECT_EQ(title.rfind("y = ", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - said.size() - 2), ": " + said) << title;
    EXPECT_FALSE(w->sseLabel->text().isEmpty());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    w->TMSFMXTableView1->setCurrentRow(nlmodel_linear);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->convergenceLabel->text().isEmpty());
    EXPECT_EQ(w->plot.grc->title.find("did not converge"), std::string::npos);
}

// Rat42 again with "95% confidence": the Hill model's few replicate fits
// that spend their evaluation budget are left out of the intervals and the
// band, and the window says how many; the Exponential model's replicates
// mostly end that way, and the bootstrap fails with their count instead of
// showing intervals made of points that are no fits.
TEST_F(NonlinearWindowTest, TheBootstrapLeavesOutReplicateFitsThatDidNotConverge) {
    Tdialogrecorder rec;
    setdecimalseparator('.');
    column(firstdatacol, "x", {"9", "14", "21", "28", "42", "57", "63", "70", "79"});
    column(firstdatacol + 1, "y",
           {"8.930", "10.800", "18.590", "22.330", "39.350", "56.110", "61.730", "64.620", "67.080"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + 8);
    TnonlinearForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->TMSFMXTableView1->setCurrentRow(nlmodel_hill);
    ASSERT_TRUE(waitidle(*w));
    setrandseed(6);
    w->confCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string note = w->bootnoteLabel->text().toStdString();
    const std::string tail = " of the 1999 replicate fits did not converge and are left out of the intervals and the band";
    ASSERT_GT(note.size(), tail.size()) << note;
    EXPECT_EQ(note.substr(note.size() - tail.size()), tail) << note;
    EXPECT_EQ(note.substr(0, note.size() - tail.size()), std::to_string(w->boot.unconverged));
    EXPECT_GT(w->boot.unconverged, 0);
    EXPECT_TRUE(w->aconfLabel->isVisibleTo(w));
    EXPECT_EQ(polylines(*w->plot.grc), 3);

    w->TMSFMXTableView1->setCurrentRow(nlmodel_exponential);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.lasttext(), "Bootstrapping failed: " + std::to_string(w->boot.unconverged) +
                                  " of the 1999 replicate fits did not converge (at most 49 may be left out)");
    EXPECT_GT(w->boot.unconverged, 49);
    for (QLabel *l : {w->aconfLabel, w->bconfLabel, w->cconfLabel, w->dconfLabel})
        EXPECT_FALSE(l->isVisibleTo(w)) << l->objectName().toStdString();
    EXPECT_TRUE(w->bootnoteLabel->text().isEmpty());
    EXPECT_EQ(polylines(*w->plot.grc), 1);

    // Linear fits have no minimiser: nothing is left out, nothing said.
    w->TMSFMXTableView1->setCurrentRow(nlmodel_linear);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_TRUE(w->bootnoteLabel->text().isEmpty());
    EXPECT_TRUE(w->aconfLabel->isVisibleTo(w));
}

} // namespace
