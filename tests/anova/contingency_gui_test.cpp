// Univariate > "Contingency table (chi^2 etc.)", "Mantel-Cochran-Haenszel
// test" and "Risk/odds" as the user reaches them: a block of counts
// selected, the menu command, the report and the residual table, Copy on
// each page, the refusals with their texts, and the exact test as the
// window's background task (busy state, time-out, failure). The numbers are
// those of tests/anova/gen_contingency_reference.R: chisq.test(t1, correct =
// FALSE) 13.199 on 4 df, p 0.010343; fisher.test(t1) 0.012638; Cramer's V
// 0.28722, C 0.37633; the strata's mantelhaen.test 8.1683, p 0.0042629, OR
// 3.599; the risk/odds example table 10, 90 / 20, 80.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "anova/contingencyUnit.h"
#include "anova/mantelcochranUnit.h"
#include "anova/riskoddsUnit.h"
#include "numlib/fisherexact.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"

namespace {

// Drives three windows (contingency table, Mantel-Cochran-Haenszel, risk/odds) from a draft sheet
// and compares what they show with fixed texts. Each fixture writes counts into the draft, selects
// that block and starts the command; the report, residual grid, clipboard and recorded message
// boxes are then read back. The contingency window computes in a background task, so its tests
// wait for idle before they read results, and a dialog recorder is set up before the run whose
// boxes it must catch. Tests that replace the exact test's clock open the form first and call
// execute() themselves.
bool contains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

std::string clipboardtext() { return QApplication::clipboard()->text().toStdString(); }

// Takes tables row by row, as they are read on paper, and writes them column by column, since the
// fixture's column() fills one named column at a time. The block starts at the first data cell,
// and the selection covers exactly that block.
class ContingencyWindowTest : public AnalysisWindowFixture<TcontingencyForm> {
  protected:
    ContingencyWindowTest() : AnalysisWindowFixture("MenuItemContingency") {}

    // Rows named R1.., columns A, B, C.. from the first data column.
    void table(const std::vector<std::vector<const char *>> &rows) {
        // Six names set the widest table at six columns, which the 7 x 6 case below uses in full.
        // A wider table needs more names here, or names[j] reads past the array.
        const char *const names[] = {"A", "B", "C", "D", "E", "F"};
        // The first row sets the number of columns, so a table needs at least one row and no row
        // shorter than the first.
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
            std::vector<const char *> cells;
            for (const auto &r : rows)
                cells.push_back(r[j]);
            column(firstdatacol + static_cast<int>(j), names[j], cells);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), ("R" + std::to_string(i + 1)).c_str());
        // The selection's corners are inclusive, hence the two subtractions of 1: three columns
        // end at firstdatacol + 2 and three rows at firstdatarow + 2.
        selectcells(firstdatacol, firstdatarow, firstdatacol - 1 + static_cast<int>(rows[0].size()), firstdatarow + static_cast<int>(rows.size()) - 1);
    }
    // Row totals 24, 27, 29 and column totals 26, 29, 25, 80 counts in all. The expected count of
    // cell (1, 1) is 24 * 26 / 80 = 7.8, and the residuals checked below follow from these
    // margins.
    void t1() { table({{"12", "5", "7"}, {"8", "15", "4"}, {"6", "9", "14"}}); }
};

// Follows one table from the menu to both pages: the report's figures first, then the grid under
// each of the four residual kinds, with Copy tried on either page.
TEST_F(ContingencyWindowTest, FromTheMenuThroughBothPages) {
    Tdialogrecorder rec;
    t1();
    TcontingencyForm *w = run();
    // An assertion that ends the test, because the next line dereferences w.
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Contingency table");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Tests");
    EXPECT_EQ(w->TabControl1->tabText(1), "Residuals");

    const Treporttext *r = w->contingency_HTMLText;
    EXPECT_TRUE(contains(r, "<center><b>Chi squared</b></center><br><br>"));
    EXPECT_TRUE(contains(r, "<b>Rows, columns:</b><ind x=\"110\">3, 3<ind x=\"200\"><b>Degrees freedom:</b><ind "
                            "x=\"310\">4<br>"))
        << r->text();
    EXPECT_TRUE(contains(r, "<b>Chi<sup>2</sup>:</b><ind x=\"110\">13.199<ind x=\"200\"><b><i>p</i> (no "
                            "assoc.):</b><ind x=\"310\">0.010343<br>"))
        << r->text();
    // The Monte Carlo p is random, so just its leading digits are compared; t1's p is near 0.01,
    // far enough below 0.1 for this prefix to hold from draw to draw.
    EXPECT_TRUE(contains(r, "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">0.0"));
    // The engine's p, which is R's fisher.test(t1).
    const std::vector<int64_t> colmajor = {12, 8, 6, 5, 15, 9, 7, 4, 14};
    // The engine takes the counts column after column with 3 as the column length, so t1's first
    // column 12, 8, 6 comes first. Passing the rows instead would hand it the transposed table.
    const Tfisherresult exact = fexact(3, 3, colmajor.data(), 3, -1.0, 0.0, 0.0, Trunhooks{});
    EXPECT_NEAR(exact.pre, 0.012638446330692, 1e-9);
    // The expected text is built from the engine's own p, which the line before has tied to R. A
    // mismatch here therefore points to the report or its formatting and not to the engine.
    EXPECT_TRUE(contains(r, "<center><b>Fisher\u00b4s exact</b></center><br><br><b><i>p</i> (no assoc.):</b><ind "
                            "x=\"110\">" + resulttext(exact.pre, 5) + "<br><hr><br>"))
        << r->text();
    EXPECT_TRUE(contains(r, "<b>Cramer\u00b4s <i>V</i> :</b><ind x=\"110\">0.28722<ind x=\"200\"><b>Contingency "
                            "<i>C</i> :</b><ind x=\"310\">0.37633<br>"))
        << r->text();

    // Emptied first, so text left by an earlier copy cannot satisfy the check after the click.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_NE(clipboardtext().find("Chi squared"), std::string::npos);

    // The same Copy button serves both pages and goes by the current tab: the report's text on
    // page 0, the grid on page 1.
    w->TabControl1->setCurrentIndex(1);
    // cells() takes the column first, then the row, with the names in column 0 and row 0. The
    // reference is kept while the combo box changes, so the same grid object must be refilled, not
    // replaced.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.cells(1, 0), "A");
    EXPECT_EQ(g.cells(0, 2), "R2");
    EXPECT_EQ(g.cells(1, 1), "4.2"); // 12 - 7.8
    // The raw residual over the root of the expected count: 4.2 / sqrt(7.8) = 1.5038.
    w->residCombo->setCurrentIndex(1);
    EXPECT_EQ(g.cells(1, 1), "1.5038"); // chisq.test()$residuals
    // Adjusted for both margins: 15 - 9.7875 = 5.2125, divided by sqrt(9.7875 * (1 - 27/80) * (1 -
    // 29/80)) = 2.0332, gives 2.5638.
    w->residCombo->setCurrentIndex(2);
    EXPECT_EQ(g.cells(2, 2), "2.5638"); // chisq.test()$stdres
    // The expected count itself, 29 * 25 / 80 = 9.0625.
    w->residCombo->setCurrentIndex(3);
    EXPECT_EQ(g.cells(3, 3), "9.0625");
    w->copyButton->click();
    // Copy must give the grid as it stands after the last choice in the combo box, here the
    // expected counts.
    EXPECT_EQ(clipboardtext(), gridtotext(g));
}

TEST_F(ContingencyWindowTest, RecomputeDrawsAgainAndTakesThePermutationCount) {
    Tdialogrecorder rec;
    t1();
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    // No permutations is a valid entry. The observed table counts as one of the tables, so p is (0
    // + 1) / (0 + 1) = 1.
    w->permEdit->setText("0");
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(contains(w->contingency_HTMLText, "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">1<br>"));
    // One step outside either end of the range 0 to 10000000, then a fraction, a word and an empty
    // field. Each must leave the report as it was.
    for (const char *bad : {"-1", "10000001", "1.5", "x", ""}) {
        w->permEdit->setText(bad);
        const std::string before = w->contingency_HTMLText->text();
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->contingency_HTMLText->text(), before);
    }
    // One message for each of the five bad entries and none from the run with 0, since the
    // recorder has been listening from the start.
    EXPECT_EQ(rec.errors(), std::vector<std::string>(5, "Permutation N: must be a whole number from 0 to 10000000"));
}

TEST_F(ContingencyWindowTest, SampleVersusExpected) {
    Tdialogrecorder rec;
    // Column A is the sample and column B the expected values. Both add up to 100, so no rescaling
    // shows in the figures: 4/20 + 25/30 + 4/30 + 25/20 = 2.4167, on 4 - 1 = 3 degrees of freedom.
    table({{"18", "20"}, {"25", "30"}, {"32", "30"}, {"25", "20"}});
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    // Ticking the box starts a task of its own, so the report may be read after the next wait and
    // not before.
    w->expectedCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // chisq.test(o, p = e / sum(e)): 2.4167 on 3 df, p 0.49054.
    const Treporttext *r = w->contingency_HTMLText;
    EXPECT_TRUE(contains(r, "<ind x=\"310\">3<br>")) << r->text();
    EXPECT_TRUE(contains(r, "<ind x=\"110\">2.4167<ind x=\"200\"><b><i>p</i> (no assoc.):</b><ind x=\"310\">0.49054"))
        << r->text();
    EXPECT_FALSE(contains(r, "Fisher"));
    const Tresultgrid &g = *w->TMSFMXGrid1;
    // Sample minus expected, 18 - 20. The expected column has nothing to differ from and shows 0.
    EXPECT_EQ(g.cells(1, 1), "-2");
    EXPECT_EQ(g.cells(2, 1), "0");
    // The expected counts are the user's own second column in this mode, so this kind shows N/A in
    // both columns.
    w->residCombo->setCurrentIndex(3);
    EXPECT_EQ(g.cells(1, 1), "N/A");
    EXPECT_EQ(g.cells(2, 4), "N/A");
    // The exact test of the two columns as a table (8 cells, total 200) is
    // beyond its limit: the report says "Not available", and no box pops up
    // first (an ordinary table is no error).
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// The ordinary test accepts a three-column table; the refusal comes when the box is ticked and
// must leave the ordinary report on show.
TEST_F(ContingencyWindowTest, SampleVersusExpectedRefusals) {
    struct Case {
        std::vector<std::vector<const char *>> rows;
        const char *message;
    };
    const Case cases[] = {
        {{{"1", "2", "3"}, {"4", "5", "6"}}, "Two columns required (sample and expected values)"},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        table(k.rows);
        TcontingencyForm *w = run();
        ASSERT_TRUE(w && waitidle(*w));
        const std::string before = w->contingency_HTMLText->text();
        // The ordinary run's messages are not this test's concern, so their number is noted here
        // and the comparison below starts after them.
        const std::size_t earlier = rec.errors().size();
        w->expectedCheck->setChecked(true);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->contingency_HTMLText->text(), before);
        const std::vector<std::string> errors = rec.errors();
        EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(earlier), errors.end()),
                  std::vector<std::string>{k.message});
        w->expectedCheck->setChecked(false);
        ASSERT_TRUE(waitidle(*w));
        // Closes the case's window, so another case would start from a new one and not from the
        // state this one left.
        deletewindows([](QWidget *x) { return dynamic_cast<TcontingencyForm *>(x) != nullptr; });
        // Empties the third column's two cells, so that a narrower table written afterwards does
        // not stand beside old counts. A case with more rows would need more cells cleared.
        draftof(*form)->setcell(firstdatacol + 2, firstdatarow, "");
        draftof(*form)->setcell(firstdatacol + 2, firstdatarow + 1, "");
    }
}

// A negative count is refused when the selection is taken, in either mode:
// the window keeps its earlier selection and its goodness-of-fit report.
TEST_F(ContingencyWindowTest, NegativeCountKeepsTheSampleVersusExpectedReport) {
    Tdialogrecorder rec;
    table({{"18", "20"}, {"25", "30"}, {"32", "30"}, {"25", "20"}});
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    w->expectedCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    // Report and grid are both kept as text, since a refusal that touched either one would leave
    // the two pages describing different data.
    const std::string report = w->contingency_HTMLText->text(), residuals = gridtotext(*w->TMSFMXGrid1);
    rec.clear();
    table({{"18", "20"}, {"-25", "30"}, {"32", "30"}, {"25", "20"}});
    // The command comes back with the window already open. As the selection is refused, no task
    // may have been started, which the next line checks.
    EXPECT_EQ(run(), w);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row R2)"});
    EXPECT_EQ(w->contingency_HTMLText->text(), report);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), residuals);
    // The window's data are indexed from 1, row first: row 2 of column 1 still holds 25 and not
    // the refused -25.
    EXPECT_EQ(w->arr->arr[2][1], 25.0);
}

TEST_F(ContingencyWindowTest, RefusalsKeepTheWindowAsItWas) {
    Tdialogrecorder rec;
    // An empty cell counts as missing. With no window open yet, the refusal may leave either no
    // form or one that is not shown, so both are accepted.
    table({{"1", ""}, {"3", "4"}});
    TcontingencyForm *w = run();
    EXPECT_TRUE(!w || !w->isVisible());
    table({{"1", "2"}, {"3", "4"}});
    w = run();
    ASSERT_TRUE(w && waitidle(*w));
    const std::string before = w->contingency_HTMLText->text();
    // Text that is not a number is missing too. This time a window is open and must keep its
    // report and its data.
    table({{"1", "?"}, {"3", "4"}});
    EXPECT_EQ(run(), w);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(w->contingency_HTMLText->text(), before);
    EXPECT_EQ(w->arr->arr[1][2], 2.0);
    // Two messages, one for the empty cell and one for the question mark; the valid table between
    // them adds none.
    EXPECT_EQ(rec.errors(), std::vector<std::string>(2, "Missing values not supported"));
}

// A table without a single count has no expected values (0/0) and no
// degrees of freedom: refused, and an open window keeps what it showed.
TEST_F(ContingencyWindowTest, AllZeroTableIsRefused) {
    Tdialogrecorder rec;
    table({{"0", "0"}, {"0", "0"}, {"0", "0"}});
    TcontingencyForm *w = run();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All counts are zero"});
    t1();
    w = run();
    ASSERT_TRUE(w && waitidle(*w));
    const std::string before = w->contingency_HTMLText->text();
    // Drops the message of the first refusal, so the list compared below holds the second one
    // alone.
    rec.clear();
    // Values below 1 are counts of 0.
    table({{"0", "0.5", "0"}, {"0", "0", "0"}, {"0.9", "0", "0"}});
    EXPECT_EQ(run(), w);
    EXPECT_FALSE(w->processing);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"All counts are zero"});
    EXPECT_EQ(w->contingency_HTMLText->text(), before);
    // Cell (1, 1) of t1: the refused block has not replaced the data behind the report.
    EXPECT_EQ(w->arr->arr[1][1], 12.0);
}

TEST_F(ContingencyWindowTest, ExactTestFailuresShowNotAvailable) {
    struct Case {
        std::vector<std::vector<const char *>> rows;
        std::vector<std::string> messages;
        bool timeout;
    };
    const Case cases[] = {
        {{{"12", "5", "7"}, {"8", "15", "4"}, {"6", "9", "14"}}, {fishermsg::timedout}, true},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        table(k.rows);
        // Opens the form without computing, so the clock can be replaced before execute() starts
        // the exact test.
        auto *w = openform<TcontingencyForm>(form.get());
        if (k.timeout) {
            // A clock that jumps past the minute after its first reading.
            auto calls = std::make_shared<int>(0);
            // Elapsed time comes out as 61 seconds without any waiting. The counter is held by a
            // shared pointer, so it outlives this block and copies of the function go on with the
            // same count.
            w->exactclock = [calls] { return (*calls)++ == 0 ? 0.0 : 61.0; };
        }
        w->execute();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(rec.errors(), k.messages);
        EXPECT_TRUE(w->exact_err);
        EXPECT_TRUE(contains(w->contingency_HTMLText, "Fisher\u00b4s exact</b></center><br><br>Not available<br>"))
            << w->contingency_HTMLText->text();
        // A failed exact test must give the button back like a finished one, or the user could not
        // compute again.
        EXPECT_TRUE(w->computeButton->isEnabled());
        deletewindows([](QWidget *x) { return dynamic_cast<TcontingencyForm *>(x) != nullptr; });
    }
}

// A table beyond the exact test's size says so under "Not available" (it
// said nothing more) and points to the Monte Carlo p; no box pops up, as an
// ordinary large table is no error.
TEST_F(ContingencyWindowTest, ExactTestTooLargeSaysWhyAndPointsToMonteCarlo) {
    struct Case {
        std::vector<std::vector<const char *>> rows;
        const char *why;
    };
    const std::vector<const char *> ones(6, "1");
    // The two cases meet different limits: the first has 16 cells, within the 40 allowed, but more
    // than 120 counts; the second has 42 counts, within the 120, but more than 40 cells.
    const Case cases[] = {
        // 4 x 4 cells holding 592 counts.
        {{{"40", "35", "30", "43"}, {"28", "39", "41", "36"}, {"33", "45", "37", "29"}, {"44", "31", "38", "43"}},
         "The table of 16 cells holds 592 counts: the exact test takes at most 120 counts in a table of more "
         "than 6 cells."},
        // 7 x 6 cells of one count each: few counts, too many cells.
        {std::vector<std::vector<const char *>>(7, ones),
         "The table of 42 cells holds 42 counts: the exact test takes at most 40 cells."},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        table(k.rows);
        TcontingencyForm *w = run();
        ASSERT_TRUE(w && waitidle(*w));
        EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
        // The reason and the pointer to the Monte Carlo p must follow "Not available" directly, so
        // they are matched as one string.
        EXPECT_TRUE(contains(w->contingency_HTMLText,
                             std::string("Fisher\u00b4s exact</b></center><br><br>Not available<br>") + k.why +
                                 " The Monte Carlo <i>p</i> above tests the same association.<br><hr>"))
            << w->contingency_HTMLText->text();
        // The p pointed to is there.
        EXPECT_FALSE(contains(w->contingency_HTMLText, "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">Not available"));
    }
}

// A 2 x 2 table's chi-square is not corrected for continuity, and the report
// says so (R's chisq.test corrects by default: 0.44643 for t2, against
// chisq.test(t2, correct = FALSE) 0.79365, p 0.372998483613487 of
// gen_contingency_reference.R); larger tables have no correction to speak
// of and no such line.
TEST_F(ContingencyWindowTest, TwoByTwoSaysItIsWithoutContinuityCorrection) {
    const std::string note = "Chi<sup>2</sup> and its <i>p</i> without continuity correction<br>";
    Tdialogrecorder rec;
    table({{"10", "20"}, {"30", "40"}});
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    // 100 * (10 * 40 - 20 * 30)^2 / (30 * 70 * 40 * 60) = 0.79365. The note is joined on, because
    // it has to stand right under this line.
    EXPECT_TRUE(contains(w->contingency_HTMLText, "<b>Chi<sup>2</sup>:</b><ind x=\"110\">0.79365<ind x=\"200\">"
                                                  "<b><i>p</i> (no assoc.):</b><ind x=\"310\">0.373<br>" +
                                                      note))
        << w->contingency_HTMLText->text();
    // The same window then takes a 3 x 3 table, so the note must also go away when the report is
    // written anew.
    t1();
    run();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_FALSE(contains(w->contingency_HTMLText, "continuity")) << w->contingency_HTMLText->text();
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

TEST_F(ContingencyWindowTest, MonteCarloFaultShowsNotAvailable) {
    Tdialogrecorder rec;
    // The empty row passes when the selection is taken, as the table has counts elsewhere. It
    // fails later, in the random tables, which cannot be drawn with a row total of zero.
    table({{"3", "4"}, {"0", "0"}});
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    EXPECT_TRUE(contains(w->contingency_HTMLText, "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">Not available<br>"));
    // The empty row is left out of the degrees of freedom: (1 - 1) * (2 - 1) = 0.
    EXPECT_TRUE(contains(w->contingency_HTMLText, "<ind x=\"310\">0<br>")); // df
    const std::vector<std::string> errors = rec.errors();
    ASSERT_FALSE(errors.empty());
    // Just the last message is compared, so the test leaves open whether others came before it.
    EXPECT_EQ(errors.back(), "Error in Monte Carlo: zero row total");
}

// One row has no degrees of freedom: chi-square 0 and p 1 with no word read
// as a test of no association. Refused, and no window opens.
TEST_F(ContingencyWindowTest, OneRowIsRefused) {
    Tdialogrecorder rec;
    table({{"3", "5", "7"}});
    TcontingencyForm *w = run();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 2 rows and 2 columns required"});
}

// Holds the exact test at its first clock reading to look at the busy window, then releases it and
// checks that the report is the one for the table it started with.
TEST_F(ContingencyWindowTest, WhileTheExactTestRuns) {
    Tdialogrecorder rec;
    t1();
    auto *w = openform<TcontingencyForm>(form.get());
    // The exact test waits in its first clock reading until released.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Runs in the background task while the test's own thread sets the flag, so the flag is
    // atomic, and the captured pointer keeps it alive for as long as the clock exists. Each
    // reading gives 0 once released, so no time passes and the test cannot time out.
    w->exactclock = [release] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0.0;
    };
    w->execute();
    // execute() must return with the task still running; the checks that follow mean nothing on an
    // idle window.
    ASSERT_TRUE(w->processing);
    EXPECT_EQ(w->contingency_HTMLText->text(), "Processing ...");
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->copyButton->isEnabled());
    // The check computes its mode's Monte Carlo p as a task: not while
    // this one runs.
    EXPECT_FALSE(w->expectedCheck->isEnabled());
    // A new run from the menu on another selection is refused silently.
    table({{"1", "2"}, {"3", "4"}});
    EXPECT_EQ(run(), w);
    EXPECT_TRUE(w->processing);
    *release = true;
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->computeButton->isEnabled());
    // The report gives the size of t1 and not 2, 2: the selection made while busy was neither
    // taken nor queued for later.
    EXPECT_TRUE(contains(w->contingency_HTMLText, "3, 3"));
    EXPECT_TRUE(rec.shown().empty());
}

// Recompute draws the Monte Carlo p again as the window's task, with per
// cent done and a Stop (it ran on the user-interface thread with hooks that
// could neither show progress nor stop). Stop keeps the report on show.
TEST_F(ContingencyWindowTest, RecomputeRunsAsATaskThatStops) {
    Tdialogrecorder rec;
    t1();
    TcontingencyForm *w = run();
    ASSERT_TRUE(w && waitidle(*w));
    const std::string report = w->contingency_HTMLText->text();
    // The member and its object name differ, so a lookup by object name has to use the latter.
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    w->computeButton->click();
    ASSERT_TRUE(w->processing);
    // Asks whether the button itself is hidden, which does not depend on its parents being on
    // screen.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    // There is no wait between the two clicks, since the stop has to reach a task that is still
    // running.
    w->taskstopButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->contingency_HTMLText->text(), report);
    // Let run, it draws again.
    w->computeButton->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(contains(w->contingency_HTMLText, "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">0.0"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(ContingencyWindowTest, AFailingTaskStillHandsBack) {
    Tdialogrecorder rec;
    t1();
    auto *w = openform<TcontingencyForm>(form.get());
    // The exception is thrown inside the exact test, at its first clock reading, and has to come
    // back as a message instead of ending the program or leaving the window busy.
    w->exactclock = []() -> double { throw std::runtime_error("clock broken"); };
    w->execute();
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_NE(rec.errors()[0].find("clock broken"), std::string::npos);
    // Just the exact test is lost: the chi-square of 13.199 is still reported beside its "Not
    // available".
    EXPECT_TRUE(contains(w->contingency_HTMLText, "Not available"));
    EXPECT_TRUE(contains(w->contingency_HTMLText, "13.199"));
    EXPECT_TRUE(w->closeButton->isEnabled());
}

// Every two rows form one 2 x 2 stratum, so six rows make three strata. The names S1, S2 and so on
// number the rows, not the strata, and the messages quote them. The first column's length sets the
// height of the selection, so both columns should be equally long.
class MantelCochranWindowTest : public AnalysisWindowFixture<TmantelcochranForm> {
  protected:
    MantelCochranWindowTest() : AnalysisWindowFixture("MenuItemMantelCochran") {}
    void strata(const std::vector<const char *> &c1, const std::vector<const char *> &c2) {
        column(firstdatacol, "Event", c1);
        column(firstdatacol + 1, "None", c2);
        for (std::size_t i = 0; i < c1.size(); ++i)
            draftof(*form)->setcell(namecol, firstdatarow + static_cast<int>(i), ("S" + std::to_string(i + 1)).c_str());
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(c1.size()) - 1);
    }
};

TEST_F(MantelCochranWindowTest, FromTheMenu) {
    Tdialogrecorder rec;
    strata({"12", "3", "8", "4", "15", "7"}, {"5", "9", "6", "10", "10", "12"});
    TmantelcochranForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Mantel-Cochran-Haenszel test");
    // The whole text is compared. The common odds ratio is the sum of a * d / n over the sum of b
    // * c / n: (108/29 + 80/28 + 180/44) / (15/29 + 24/28 + 70/44) = 3.599.
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), "<b>chi<sup>2</sup><sub>MH</sub></b>:<ind x=\"150\">8.1683<br>"
                                          "<b><i>p</i> (same)</b>:<ind x=\"150\">0.0042629<br>"
                                          "<b>Common odds ratio</b>:<ind x=\"150\">3.599<br>");
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(clipboardtext(), w->TMSFMXHTMLText1->plaintext());
    // Guards against the comparison above passing with two empty texts.
    EXPECT_NE(clipboardtext().find("8.1683"), std::string::npos);
}

TEST_F(MantelCochranWindowTest, Refusals) {
    struct Case {
        std::vector<const char *> c1, c2;
        const char *message;
    };
    const Case cases[] = {
        {{"1", "2", "3"}, {"4", "5", "6"}, "Two columns, and even number of rows required"},
        {{"1", "2", "3", "4"}, {"4", "", "6", "7"}, "Missing values not allowed (row S2)"},
        {{"1", "2", "3", "-4"}, {"4", "5", "6", "7"}, "Negative values not allowed (row S4)"},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        strata(k.c1, k.c2);
        TmantelcochranForm *w = runidle();
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{k.message});
    }
    // Three columns.
    Tdialogrecorder rec;
    // Two rows are an even number, so the third column alone is at fault. strata() selects two
    // columns, hence the wider selection made afterwards.
    strata({"1", "2"}, {"3", "4"});
    column(firstdatacol + 2, "More", {"5", "6"});
    selectcells(firstdatacol, firstdatarow, firstdatacol + 2, firstdatarow + 1);
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Two columns, and even number of rows required"});
}

// Counts are given by column, events first, so {"10", "20"}, {"90", "80"} means 10 of 100 treated
// and 20 of 100 controls. The first two rows get names, as a valid table has no more.
class RiskOddsWindowTest : public AnalysisWindowFixture<TriskoddsForm> {
  protected:
    RiskOddsWindowTest() : AnalysisWindowFixture("MenuItemRisk") {}
    void cells(const std::vector<const char *> &c1, const std::vector<const char *> &c2) {
        column(firstdatacol, "Event", c1);
        column(firstdatacol + 1, "None", c2);
        draftof(*form)->setcell(namecol, firstdatarow, "Treated");
        draftof(*form)->setcell(namecol, firstdatarow + 1, "Control");
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(c1.size()) - 1);
    }
};

TEST_F(RiskOddsWindowTest, FromTheMenu) {
    Tdialogrecorder rec;
    cells({"10", "20"}, {"90", "80"});
    TriskoddsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Risk/odds");
    const Treporttext *r = w->TMSFMXHTMLText1;
    // Worked from risks 0.1 and 0.2: the difference is -0.1 with standard error sqrt(0.09/100 +
    // 0.16/100) = 0.05, so z unpooled is -2; the risk ratio is 0.5 and the odds ratio 10 * 80 /
    // (90 * 20) = 0.44444.
    for (const char *s :
         {"<b>Risk difference:</b><ind x=\"150\">-0.1<br><b>95% confidence:</b><ind x=\"150\">[-0.198 .. -0.002]<br>",
          "<b><i>z pooled:</i></b><ind x=\"150\">-1.9803<br><b><i>p</i> (same):</b><ind x=\"150\">0.04767<br>",
          "<b><i>z unpooled:</i></b><ind x=\"150\">-2<br><b><i>p</i> (same):</b><ind x=\"150\">0.0455<br><hr><br>",
          "<b>Risk ratio:</b><ind x=\"150\">0.5<br><b>95% confidence:</b><ind x=\"150\">[0.2466 .. 1.014]<br>",
          "<b><i>z:</i></b><ind x=\"150\">-1.9224<br><b><i>p</i> (ratio=1):</b><ind x=\"150\">0.05455<br><br><hr><br>",
          "<b>Odds ratio:</b><ind x=\"150\">0.44444<br><b>95% confidence:</b><ind x=\"150\">[0.1964 .. 1.006]<br>",
          "<b><i>p</i> (ratio=1):</b><ind x=\"150\">0.051627<br>"})
        EXPECT_TRUE(contains(r, s)) << s << "\n" << r->text();
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(clipboardtext(), r->plaintext());
}

TEST_F(RiskOddsWindowTest, ZeroCellShowsNotAvailable) {
    Tdialogrecorder rec;
    // No events in 10 treated against 5 in 10 controls. The risk ratio 0 / 0.5 = 0 can still be
    // shown, while its interval and z cannot, and this is no error: no box appears.
    cells({"0", "5"}, {"10", "5"});
    TriskoddsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(contains(w->TMSFMXHTMLText1, "<b>Risk ratio:</b><ind x=\"150\">0<br><b>95% confidence:</b><ind "
                                             "x=\"150\">[NA .. NA]<br><b><i>z:</i></b><ind x=\"150\">NA<br>"))
        << w->TMSFMXHTMLText1->text();
    // Each figure that is not available says why (the odds ratio showed 0
    // beside [NA .. NA] with no word, the unpooled test a p near 0).
    for (const char *why : {"<i>A risk of 0 or 1 leaves its group no variance: no unpooled test.</i><br>",
                            "<i>A zero count of events: the risk ratio has no interval or test.</i><br>",
                            "<i>A zero cell: the odds ratio has no interval or test.</i><br>"})
        EXPECT_TRUE(contains(w->TMSFMXHTMLText1, why)) << why;
}

TEST_F(RiskOddsWindowTest, Refusals) {
    struct Case {
        std::vector<const char *> c1, c2;
        const char *message;
    };
    // The lists are columns, so {"0", "2"}, {"0", "5"} has an empty first row, while the last two
    // cases have an empty first and an empty second column.
    const Case cases[] = {
        {{"1", "2", "3"}, {"4", "5", "6"}, "Exactly 2 rows and 2 columns required"},
        {{"1", "2"}, {"", "5"}, "Missing values not allowed for risk/odds analysis"},
        {{"1", "2"}, {"-1", "5"}, "Negative values not allowed (row Treated)"},
        {{"0", "2"}, {"0", "5"}, "All-zero rows not allowed"},
        {{"0", "0"}, {"4", "5"}, "All-zero columns not allowed"},
        {{"3", "2"}, {"0", "0"}, "All-zero columns not allowed"},
    };
    for (const Case &k : cases) {
        Tdialogrecorder rec;
        cells(k.c1, k.c2);
        TriskoddsForm *w = runidle();
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{k.message});
        // The first case writes a third row; it is emptied so that the two-row tables after it
        // stand alone in the draft.
        draftof(*form)->setcell(firstdatacol, firstdatarow + 2, "");
        draftof(*form)->setcell(firstdatacol + 1, firstdatarow + 2, "");
    }
}

} // namespace
