// The four sequence windows as the user reaches them from the Timeseries
// menu: autoassociation (chi-square, the exact enumeration as the window's
// task, its Stop button, the 40-value limit), the Mann-Kendall trend test,
// the runs test with its three preprocessings and the Markov chain with its
// four matrices; Copy, Help and the refusals that keep earlier results.
// Reference numbers as in sequencetests_test.cpp (gen_sequencetests_reference.R).
// With ZORV_SCREENSHOTS set, the autoassociation plot with its p values is
// saved there as the desktop draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "timeseries/autoassocUnit.h"
#include "timeseries/mannkendallUnit.h"
#include "timeseries/markovUnit.h"
#include "timeseries/runsUnit.h"

namespace {

template <class W> class SequenceWindowTest : public AnalysisWindowFixture<W> {
  protected:
    using Fixture = AnalysisWindowFixture<W>;
    explicit SequenceWindowTest(const char *item) : Fixture(item) {}
    void SetUp() override {
        Fixture::SetUp();
        setdecimalseparator('.');
    }
    // One column of cells at `col`, selected.
    void one(int col, const std::vector<const char *> &cells) {
        if (this->form->sheet.rowcount() < firstdatarow + static_cast<int>(cells.size()))
            draftof(*this->form)->setrowcount(firstdatarow + static_cast<int>(cells.size()));
        for (int r = firstdatarow; r < this->form->sheet.rowcount(); ++r)
            draftof(*this->form)->setcell(col, r, "");
        this->column(col, "s", cells);
        this->selectcells(col, firstdatarow, col, firstdatarow + static_cast<int>(cells.size()) - 1);
    }
    static int lines(const grcontext &g, TAlphaColor colour) {
        int k = 0;
        for (const auto &o : g.grobjects)
            k += o.otyp == otype::Line && o.Color == colour;
        return k;
    }
};

// ---------------------------------------------------------------- autoassociation

class AutoassocWindowTest : public SequenceWindowTest<TautoassocForm> {
  protected:
    AutoassocWindowTest() : SequenceWindowTest("MenuItemAutoassoc") {}
};

// 1 2 1 3 2 1 2 3 1 2: E = 0.2889, R's chi-square p and, with "No
// repetitions", 138 arrangements of which {138, 138, 138, 16, 122} reach
// the observed association at lags 0..4.
TEST_F(AutoassocWindowTest, TheRoadWithChiSquareAndExactP) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "1", "3", "2", "1", "2", "3", "1", "2"});
    TautoassocForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Autoassociation");
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->expLabel->text(), "0.2889");
    EXPECT_TRUE(w->norepCheck->isEnabled());
    EXPECT_EQ(w->AniIndicator1->objectName(), "AniIndicator1");

    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.rowcount(), 6);
    EXPECT_EQ(g.cells(0, 0), "Lag");
    EXPECT_EQ(g.cells(1, 0), "Association");
    EXPECT_EQ(g.cells(2, 0), "p(no assoc.)");
    // R: pchisq(X2, 1, lower.tail = FALSE) with the signed 0.5
    const std::vector<std::string> chisq = {"1.4037E-6", "0.036252", "0.58962", "0.12827", "0.34539"};
    const std::vector<std::string> assoc = {"1", "0", "0.25", "0.57143", "0.16667"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.cells(0, k + 1), std::to_string(k));
        EXPECT_EQ(g.cells(1, k + 1), assoc[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(g.cells(2, k + 1), chisq[static_cast<std::size_t>(k)]) << k;
    }

    // The graph: the association as a black line; "p values" adds the red
    // curve; "Bars" draws blue bars.
    const grcontext *c = w->plot(0).grc.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->xlabeltext, "Lag");
    EXPECT_EQ(c->ylabeltext, "Association");
    EXPECT_EQ(lines(*c, 0xFF000000u), 4);
    EXPECT_EQ(lines(*c, 0xFFFF0000u), 0);
    w->confCheck->setChecked(true);
    c = w->plot(0).grc.get();
    EXPECT_EQ(lines(*c, 0xFFFF0000u), 4);
    w->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(objectcount(*w->plot(0).grc, otype::Rec) + objectcount(*w->plot(0).grc, otype::Bar), 5);
    w->plotCombo->setCurrentIndex(0);

    // "No repetitions" starts the exact run; the association stays.
    w->norepCheck->setChecked(true);
    EXPECT_TRUE(w->processing);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->totperm, 138);
    const std::vector<std::string> exact = {"1", "1", "1", floattostrg(16.0 / 138, 5), floattostrg(122.0 / 138, 5)};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.cells(1, k + 1), assoc[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(g.cells(2, k + 1), exact[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(w->expLabel->text(), "0.2889");
    EXPECT_TRUE(w->norepCheck->isEnabled());
    EXPECT_FALSE(w->stopButton->isVisible());

    expectgraphcopy(*w, 0, 0);
    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, g, "autoassoc.html");
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "autoassoc_pvalues.png");
}

// 41 values: "No repetitions" is unchecked and disabled, also after the
// run; with 40 it is offered again.
TEST_F(AutoassocWindowTest, FortyOneValuesTurnTheExactRunOff) {
    Tdialogrecorder rec;
    std::vector<std::string> cells;
    for (int i = 0; i < 41; ++i)
        cells.push_back(std::to_string(i % 3 + 1));
    std::vector<const char *> c41;
    for (const auto &s : cells)
        c41.push_back(s.c_str());
    one(firstdatacol, c41);
    TautoassocForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    EXPECT_FALSE(w->norepCheck->isEnabled());
    EXPECT_FALSE(w->norepCheck->isChecked());
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 21);
    c41.pop_back();
    one(firstdatacol, c41);
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->norepCheck->isEnabled());
    EXPECT_TRUE(rec.shown().empty());
}

// Every value a different state: E = 0 and the p cells are empty; a lag
// without a pair of known values is empty too and left out of the curve.
TEST_F(AutoassocWindowTest, UndefinedCellsAreEmpty) {
    Tdialogrecorder rec;
    one(firstdatacol, {"4", "1", "6", "2", "5", "3"});
    TautoassocForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    EXPECT_EQ(w->expLabel->text(), "0");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(w->TMSFMXGrid1->cells(2, r), "") << r;
    w->confCheck->setChecked(true);
    EXPECT_EQ(lines(*w->plot(0).grc, 0xFFFF0000u), 0);

    one(firstdatacol, {"1", "", "2", "", "1", "", "2", ""});
    // the trailing empty cell is not part of the column: 7 positions
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->n, 7);
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "");
    EXPECT_EQ(w->TMSFMXGrid1->cells(2, 2), "");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 3), "0");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(AutoassocWindowTest, RefusalsKeepTheEarlierResults) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "1", "2"});
    TautoassocForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 1), "1");
    EXPECT_EQ(w->TMSFMXGrid1->cells(1, 2), "0");
    const std::string table = gridtotext(*w->TMSFMXGrid1);
    struct Tcase {
        std::vector<const char *> cells;
        int columns;
        const char *message;
    };
    const int c = firstdatacol + 2;
    const Tcase cases[] = {
        {{"1", "2", "3", "4"}, 2, "One column must be selected"},
        {{"1", "2", "1"}, 1, "At least four values must be given"},
        {{"3", "3", "", "3", "3"}, 1, "All states are equal"},
    };
    for (const Tcase &k : cases) {
        one(c, k.cells);
        column(c + 1, "t", k.cells);
        selectcells(c, firstdatarow, c + k.columns - 1, firstdatarow + static_cast<int>(k.cells.size()) - 1);
        rec.clear();
        EXPECT_EQ(run(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), table) << k.message;
    }
}

// 40 values in three states (about 9e10 arrangements): while the run goes
// the menu command and closing do nothing; Stop ends it within 0.2 s, the
// chi-square p values stay, "No repetitions" is unchecked without a new
// run, and the window closes.
TEST_F(AutoassocWindowTest, StopEndsTheExactRun) {
    Tdialogrecorder rec;
    std::vector<std::string> cells;
    for (int i = 0; i < 40; ++i)
        cells.push_back(std::to_string((i * 7) % 3 + 1));
    std::vector<const char *> c40;
    for (const auto &s : cells)
        c40.push_back(s.c_str());
    one(firstdatacol, c40);
    QPointer<TautoassocForm> w = run();
    ASSERT_TRUE(w && waitidle(*w));
    const std::string chisq = gridtotext(*w->TMSFMXGrid1);
    w->norepCheck->setChecked(true);
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->stopButton->isVisible());
    EXPECT_TRUE(w->AniIndicator1->isVisible());
    EXPECT_FALSE(w->norepCheck->isEnabled());
    EXPECT_EQ(run(), w.data());
    EXPECT_TRUE(w->closeButton->isEnabled());
    QApplication::processEvents();
    EXPECT_TRUE(w->processing);

    QElapsedTimer t;
    t.start();
    w->stopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_LT(t.elapsed(), 200);
    EXPECT_FALSE(w->norepCheck->isChecked());
    EXPECT_TRUE(w->norepCheck->isEnabled());
    EXPECT_FALSE(w->processing); // unchecking started nothing
    EXPECT_FALSE(w->stopButton->isVisible());
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), chisq);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// ---------------------------------------------------------------- Mann-Kendall

class MannKendallWindowTest : public SequenceWindowTest<TmannkendallForm> {
  protected:
    MannKendallWindowTest() : SequenceWindowTest("MenuItemMannKendall") {}
};

TEST_F(MannKendallWindowTest, TheRoadAndRefusals) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "3", "4"});
    TmannkendallForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Mann-Kendall trend test");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TMSFMXHTMLText1->text(),
              "<b><i>S</i> :</b><ind x=\"100\">6<br><b><i>p</i> (no trend):</b><ind x=\"100\">0.042<br>"
              "<br>There is a statistically significant increasing trend<br>");
    // 14 values with ties: R's cor.test(kendall, exact = FALSE, continuity = TRUE)
    // gives S = 56, z = 3.036867, p = 0.002390509 (kMkTies in
    // sequencetests_reference.inc).
    one(firstdatacol, {"3", "5", "5", "2", "8", "8", "8", "6", "9", "4", "10", "12", "11", "11"});
    EXPECT_EQ(runidle(), w);
    const std::string text = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(text, "<b><i>S</i> :</b><ind x=\"100\">56<br><b><i>Z</i> :</b><ind x=\"100\">3.0369<br>"
                    "<b><i>p</i> (no trend):</b><ind x=\"100\">0.0023905<br>"
                    "<br>There is a statistically significant increasing trend<br>");
    EXPECT_EQ(w->shown.N, 14);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "mannkendall.html");

    struct Tcase {
        std::vector<const char *> cells;
        int columns;
        const char *message;
    };
    const int c = firstdatacol + 2;
    const Tcase cases[] = {
        {{"1", "2", "3", "4"}, 2, "One column must be selected"},
        {{"1", "", "2", "3"}, 1, "At least 4 values required"},
    };
    for (const Tcase &k : cases) {
        one(c, k.cells);
        column(c + 1, "t", k.cells);
        selectcells(c, firstdatarow, c + k.columns - 1, firstdatarow + 3);
        rec.clear();
        EXPECT_EQ(runidle(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), text);
    }
}

// ---------------------------------------------------------------- runs test

class RunsWindowTest : public SequenceWindowTest<TrunsForm> {
  protected:
    RunsWindowTest() : SequenceWindowTest("MenuItemRuns") {}
    // The report without its Monte Carlo line.
    static std::string fixedpart(const TrunsForm &w) {
        const std::string t = w.TMSFMXHTMLText1->text();
        return t.substr(0, t.find("<b>Monte Carlo"));
    }
};

TEST_F(RunsWindowTest, ThePreprocessingsAndRefusals) {
    Tdialogrecorder rec;
    one(firstdatacol, {"0", "1", "0", "1", "0", "1", "0", "1", "0", "1"});
    TrunsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Runs test");
    EXPECT_TRUE(w->noneRadio->isChecked());
    const std::string none = fixedpart(*w);
    EXPECT_EQ(none, "<b><i>N</i><sub>1</sub>:</b><ind x=\"100\">5<br>"
                    "<b><i>N</i><sub>2</sub>:</b><ind x=\"100\">5<br>"
                    "<b>Runs:</b><ind x=\"100\">10<br>"
                    "<b>Expected runs:</b><ind x=\"100\">6<br>"
                    "<b><i>Z</i></b><ind x=\"100\">2.6833<br>"
                    "<b><i>p</i>(random):</b><ind x=\"100\">0.0072904<br>");
    // Differences: 9 of them, alternating -1, 1. The preprocessing tests
    // again as the window's task, the choices held until it hands back.
    w->diffRadio->setChecked(true);
    EXPECT_TRUE(w->processing);
    EXPECT_FALSE(w->meanRadio->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->meanRadio->isEnabled());
    EXPECT_EQ(w->shown.n, 9);
    EXPECT_EQ(w->shown.N1 + w->shown.N2, 9);
    w->meanRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->shown.N1, 5);
    w->noneRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(fixedpart(*w), none);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "runstest.html");

    // 12 cells: with 3 empty, 9 values are too few; with 2, the 10 values
    // are closed up.
    const int c = firstdatacol + 2;
    one(c, {"1", "", "0", "1", "", "1", "0", "", "0", "1", "1", "0"});
    rec.clear();
    EXPECT_EQ(runidle(), w);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "At least 10 values required");
    EXPECT_EQ(fixedpart(*w), none);
    one(c, {"1", "", "0", "1", "0", "1", "0", "", "0", "1", "1", "0"});
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->N, 10);
    EXPECT_EQ(w->vec[2], 0);
    column(c + 1, "t", {"1", "2"});
    selectcells(c, firstdatarow, c + 1, firstdatarow + 11);
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.lasttext(), "One column must be selected");
}

// Measurements taken as they stand: the report says that they are not
// binary, and nothing else (it showed the note above N1 0, N2 10, Z and p
// "Undefined" and a Monte Carlo p of 1); about the mean they are tested
// without that note.
TEST_F(RunsWindowTest, DataThatAreNotBinarySaySoWithNoFigures) {
    Tdialogrecorder rec;
    one(firstdatacol, {"3.1", "4.2", "2.9", "5.5", "4.8", "3.3", "6.1", "5.2", "4.4", "3.9"});
    TrunsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string note = "<b>The data are not binary (0 and 1):</b> choose runs about the mean or runs up and "
                             "down (on differences).<br>";
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), note);
    w->meanRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXHTMLText1->text().find("not binary"), std::string::npos);
    EXPECT_NE(w->TMSFMXHTMLText1->text().find("<b>Runs:</b>"), std::string::npos);
    EXPECT_EQ(w->shown.N1, 5);
    // Back to the data as they stand: the message alone again, not the
    // figures about the mean.
    w->noneRadio->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), note);
}

// ---------------------------------------------------------------- Markov chain

class MarkovWindowTest : public SequenceWindowTest<TmarkovForm> {
  protected:
    MarkovWindowTest() : SequenceWindowTest("MenuItemMarkov") {}
};

TEST_F(MarkovWindowTest, TheRoadTheMatricesAndTheEmbeddedTest) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "1", "2", "1"});
    TmarkovForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Markov chain");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->chi2Label->text(), "4");
    // pchisq(4, 1, lower.tail = FALSE) = 0.0455003
    EXPECT_EQ(w->pLabel->text(), "0.0455");
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(gridtotext(g), "\t1\t2\r\n1\t0\t2\r\n2\t2\t0\r\n");
    w->matrixCombo->setCurrentIndex(1);
    EXPECT_EQ(gridtotext(g), "\t1\t2\r\n1\t0\t1\r\n2\t1\t0\r\n");
    w->matrixCombo->setCurrentIndex(2);
    EXPECT_EQ(gridtotext(g), "\t1\t2\r\n1\t1\t1\r\n2\t1\t1\r\n");
    // Embedded with two states: no degrees of freedom, p "-".
    w->embedCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->pLabel->text(), "-");
    w->matrixCombo->setCurrentIndex(3);
    EXPECT_EQ(gridtotext(g), "\t1\t2\r\n1\t0\t1\r\n2\t1\t0\r\n");
    expectcopyandhelp(*w, g, "markov.html");

    // States in numeric order in the title row and column.
    w->embedCheck->setChecked(false);
    ASSERT_TRUE(waitidle(*w));
    w->matrixCombo->setCurrentIndex(0);
    one(firstdatacol, {"10", "2", "0.5", "10", "0.5", "2", "10"});
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(g.cells(1, 0), "0.5");
    EXPECT_EQ(g.cells(2, 0), "2");
    EXPECT_EQ(g.cells(3, 0), "10");
    EXPECT_EQ(g.cells(0, 3), "10");

    // An open window keeps its results after "without successors".
    const std::string kept = gridtotext(g);
    one(firstdatacol + 2, {"1", "2", "1", "7"});
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.lasttext(), "Found states without successors - exiting");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(g), kept);
    // Empty cells hold no column: the extraction refuses them with its own
    // message (the window's "No data selected" is for a selection that
    // passes it without a column).
    selectcells(firstdatacol + 5, firstdatarow, firstdatacol + 5, firstdatarow + 2);
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.lasttext(), "No data columns selected");
    EXPECT_EQ(gridtotext(g), kept);
}

// One value holds no transition: one message saying so, and no window.
TEST_F(MarkovWindowTest, OneValueIsRefusedAsTooFew) {
    Tdialogrecorder rec;
    one(firstdatacol, {"4"});
    QPointer<TmarkovForm> w = runidle();
    ASSERT_TRUE(w);
    EXPECT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 values in a column required"});
    EXPECT_FALSE(w->isVisible());
}

// A chain of more states than the memory budget holds matrices for is
// refused from its count of states, with the limit named; an open window
// keeps its results.
TEST_F(MarkovWindowTest, TooManyStatesAreRefusedWithTheLimit) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "1", "2", "1"});
    QPointer<TmarkovForm> w = runidle();
    ASSERT_TRUE(w);
    const std::string kept = gridtotext(*w->TMSFMXGrid1);
    std::vector<std::string> texts(6688);
    std::vector<const char *> cells;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = std::to_string(i);
        cells.push_back(texts[i].c_str());
    }
    one(firstdatacol + 2, cells);
    rec.clear();
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"This computation needs 4097 MB, more than the limit of 4096 MB"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), kept);
}

// A new window whose first selection has a state without successors
// shows nothing: the refusal comes from the task, and the window it opened
// hides again.
TEST_F(MarkovWindowTest, WithoutSuccessorsANewWindowCloses) {
    Tdialogrecorder rec;
    one(firstdatacol, {"1", "2", "1", "7"});
    QPointer<TmarkovForm> w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Found states without successors - exiting"});
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(w.isNull() || !w->computed);
}

} // namespace
