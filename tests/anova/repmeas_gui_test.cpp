// Univariate > "ANOVA etc. (several samples)" > "Several-sample repeated
// measures tests" and "Two-way ANOVA without replication" as the user
// reaches them: the selection, the menu command, every page with Copy, the
// Wilcoxon grid's views, the refusals and the edge cases the windows show.
// The numbers are those of tests/anova/repmeas_test.cpp (R, from
// tests/anova/gen_repmeas_reference.R), here only in their shown form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "anova/onewayRepmeasUnit.h"
#include "anova/twowaynorepUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/htmltext.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

// Searches the report's markup, not its plain text, so the tags and tab stops in the expected
// strings must match exactly.
bool repmeasguicontains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

// The colour of a cell that is not marked as significant, with all four bytes at their maximum.
constexpr TAlphaColor white = 0xFFFFFFFFu;

class RepmeasWindowTest : public AnalysisWindowFixture<TonewayrepmeasForm> {
  protected:
    RepmeasWindowTest() : AnalysisWindowFixture("MenuItemRepmeas") {}

    // Columns from column 4 on, one per treatment, and the menu command on them.
    TonewayrepmeasForm *runon(const std::vector<std::vector<const char *>> &treatments) {
        // There are five names, so at most five treatments can be passed. The list must not be
        // empty, and the first treatment's length sets the number of selected rows for all of
        // them.
        const char *const names[] = {"A", "B", "C", "D", "E"};
        for (size_t j = 0; j < treatments.size(); ++j)
            column(4 + static_cast<int>(j), names[j], treatments[j]);
        // Both ends of the selection are included: three treatments occupy columns 4 to 6, hence 3
        // plus their number.
        selectcells(4, firstdatarow, 3 + static_cast<int>(treatments.size()),
                    firstdatarow + static_cast<int>(treatments[0].size()) - 1);
        // Starts the command and then waits for the task, so callers can read finished results. A
        // null pointer is passed back for them to judge. The wait is checked with EXPECT because
        // ASSERT returns without a value and cannot be used in a function that returns a pointer.
        TonewayrepmeasForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
    // The standard data set: six subjects, three treatments. Several tests run it first to have
    // known results in the window that a later refusal or Stop must not disturb.
    TonewayrepmeasForm *sixbythree() {
        return runon({{"8.2", "7.4", "9.1", "6.5", "8.8", "7.7"},
                      {"9.1", "8.0", "9.8", "7.9", "8.4", "9.0"},
                      {"10.5", "9.9", "9.5", "8.8", "10.2", "9.4"}});
    }
};

TEST_F(RepmeasWindowTest, FromTheMenuThroughEveryPage) {
    Tdialogrecorder rec;
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Several-sample repeated measures tests");
    // The page order matters here, since the Copy loop at the end picks the expected text by page
    // index.
    ASSERT_EQ(w->TabControl1->count(), 4);
    const char *const tabs[] = {"Repeated-measures ANOVA", "Tukey's pairwise", "Friedman test", "Wilcoxon pairwise"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);
    EXPECT_EQ(w->TabControl1->currentIndex(), 0);

    const Treporttext *a = w->anova_HTMLText;
    // Three treatments and six subjects give 2, 5 and 2 * 5 = 10 degrees of freedom, 17 in total.
    // The sums of squares add up as well: 9.43444 + 2.95889 + 6.16444 = 18.5578. F is 4.71722 /
    // 0.295889 = 15.94, tested against the error left after the subjects are taken out.
    EXPECT_TRUE(
        repmeasguicontains(a, "<b>Between groups:</b><ind x=\"150\">9.43444<ind x=\"250\">2<ind x=\"300\">4.71722<ind "
                              "x=\"400\">15.94<ind x=\"500\">0.0007757<br>"))
        << a->text();
    // The line goes on after the last tab stop, and what follows there is not pinned by this
    // check.
    EXPECT_TRUE(repmeasguicontains(
        a, "<b>Error:</b><ind x=\"150\">2.95889<ind x=\"250\">10<ind x=\"300\">0.295889<ind x=\"500\">"));
    EXPECT_TRUE(repmeasguicontains(
        a, "<b>Between subjects:</b><ind x=\"150\">6.16444<ind x=\"250\">5<ind x=\"300\">1.23289<br>"));
    EXPECT_TRUE(repmeasguicontains(a, "<b>Total:</b><ind x=\"150\">18.5578<ind x=\"250\">17<br>"));
    EXPECT_TRUE(repmeasguicontains(a,
                                   "Levene\xC2\xB4s test, homogeneity of variance, from means<ind x=\"350\"><i>p</i> "
                                   "(same):</b><ind x=\"450\">0.4958<br>"));
    EXPECT_TRUE(repmeasguicontains(
        a, "Levene\xC2\xB4s test, from medians<ind x=\"350\"><i>p</i> (same):</b><ind x=\"450\">0.496<br>"));

    // Tukey: Q below the diagonal, p above; 1-3 significant.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    // cells() takes the column first, so cells(1, 2) lies below the diagonal and cells(2, 1) above
    // it. The means of A and B are 7.95 and 8.7, so Q is 0.75 / sqrt(0.295889 / 6) = 3.377, and
    // the p of the same pair stands in the mirrored cell.
    EXPECT_EQ(w->Label8->text(),
              "Tukey's Q below the diagonal, p(same) above the diagonal. Significant comparisons are pink.");
    EXPECT_EQ(t.cells(1, 0), "A");
    EXPECT_EQ(t.cells(0, 3), "C");
    EXPECT_EQ(t.cells(1, 2), "3.377");
    EXPECT_EQ(t.cells(2, 1), "0.08863");
    EXPECT_EQ(t.cells(3, 1), "0.0005835");
    EXPECT_EQ(t.cellcolor(3, 1), significantcolor);
    EXPECT_EQ(t.cells(3, 2), "0.02215");
    // A treatment is not compared with itself, so the diagonal stays blank.
    EXPECT_EQ(t.cells(1, 1), "");

    // Friedman: 3 treatments and 6 subjects have a table.
    const Treporttext *f = w->friedman_HTMLText;
    // Ranking within each subject gives the rank sums 7, 12 and 17. Chi-square is then 12 / (6 * 3
    // * 4) * (49 + 144 + 289) - 3 * 6 * 4 = 8.3333, with one degree of freedom less than there are
    // treatments.
    EXPECT_TRUE(
        repmeasguicontains(f, "<b>Test for equal medians</b><br><br><b>chi<sup>2</sup>:</b><ind x=\"200\">8.3333<ind "
                              "x=\"300\"><b>Degrees of freedom:</b><ind x=\"450\">2<br>"))
        << f->text();
    // The asymptotic p below belongs to this corrected value: with two degrees of freedom it is
    // exp(-7.9459 / 2) = 0.018817. The uncorrected 8.3333 would give about 0.0155.
    EXPECT_TRUE(repmeasguicontains(f, "continuity corrected:</b><ind x=\"200\">7.9459<br>"));
    // The asymptotic p says which chi-square it is of (it did not).
    EXPECT_TRUE(repmeasguicontains(f, "<b><i>p</i> (same), asymptotic:</b><ind x=\"200\">0.018817<ind x=\"300\">"
                                      "of chi<sup>2</sup>, continuity corrected<br>"))
        << f->text();
    EXPECT_TRUE(repmeasguicontains(f, "<b><i>p</i> (same), exact:</b><ind x=\"200\">0.011981<br>"));

    // Wilcoxon: both triangles, each view.
    Tresultgrid &g = *w->TMSFMXGrid2;
    // Unlike the Tukey grid, this one shows the same p on both sides. From A to B only one
    // difference is negative, and it is the smallest, so the exact p is 2 * 2 / 64 = 0.0625. From
    // A to C all six are positive, which gives 2 / 64 = 0.03125.
    EXPECT_EQ(g.cells(1, 2), "0.0625");
    EXPECT_EQ(g.cells(2, 1), "0.0625");
    EXPECT_EQ(g.cells(1, 3), "0.03125");
    EXPECT_EQ(g.cellcolor(1, 3), significantcolor);
    EXPECT_EQ(g.cells(2, 2), "");
    w->mannwhitCombo->setCurrentIndex(1); // no pair survives the sequential Bonferroni
    // This view keeps the uncorrected p and changes only the marking. The smallest of three p
    // values has to be below 0.05 / 3 = 0.0167, and 0.03125 is not, so the cell loses its colour.
    EXPECT_EQ(g.cells(1, 3), "0.03125");
    EXPECT_EQ(g.cellcolor(1, 3), white);
    w->mannwhitCombo->setCurrentIndex(2);
    // Here the number itself is corrected: 0.03125 times three pairs is 0.09375, above 0.05 and
    // therefore not marked.
    EXPECT_EQ(g.cells(1, 3), "0.09375");
    EXPECT_EQ(g.cellcolor(1, 3), white);
    w->mannwhitCombo->setCurrentIndex(3);
    // The last view shows the test statistic: the six ranks add up to 21, and the one negative
    // difference takes away rank 1, leaving 20.
    EXPECT_EQ(g.cells(1, 2), "20");
    w->mannwhitCombo->setCurrentIndex(0);

    for (int i = 0; i < 4; ++i) {
        w->TabControl1->setCurrentIndex(i);
        // The clipboard is emptied before each press, so a Copy that does nothing cannot pass on
        // text from the page before.
        QApplication::clipboard()->clear();
        w->copyButton->click();
        // The two report pages are copied with their markup turned into plain text, the two tables
        // through gridtotext. The grids are read again at this point, so the view chosen above is
        // the one compared.
        const std::string want = i == 0   ? htmltotext(a->text())
                                 : i == 1 ? gridtotext(t)
                                 : i == 2 ? htmltotext(f->text())
                                          : gridtotext(g);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), want) << i;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(RepmeasWindowTest, Refusals) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "", "7"});
    column(6, "C", {"7", "8", "9"});
    // c0 and c1 are the first and last column, while r1 is the distance of the last row from the
    // first, so 2 means three rows.
    struct Tcase {
        int c0, r1, c1;
        const char *message;
    };
    // The second case covers two rows of all three columns and also contains B's empty cell, yet
    // it is the size message that must appear. The size is therefore checked before missing
    // values.
    const Tcase cases[] = {
        {4, 2, 4, "Need at least two columns and three rows for repeated-measures ANOVA"},
        {4, 1, 6, "Need at least two columns and three rows for repeated-measures ANOVA"},
        {4, 2, 6, "Missing values not supported for repeated measures ANOVA"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.r1);
        // A new recorder for each case lets the check ask for exactly one message.
        Tdialogrecorder rec;
        TonewayrepmeasForm *w = run();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
}

TEST_F(RepmeasWindowTest, ConstantTreatmentStopsOnlyTheAnova) {
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    // The results of the first run are kept as text, since the window is reused and its pages may
    // be overwritten.
    const std::string anova = w->anova_HTMLText->text(), tukey = gridtotext(*w->TMSFMXGrid1);
    Tdialogrecorder rec;
    // The second treatment is 5 for every subject and has no variance, so the ANOVA and Tukey
    // pages keep the earlier run while the rank tests go ahead. The window then shows results of
    // two different data sets, and code that reads its pages must not assume a common source.
    EXPECT_EQ(runon({{"1", "2", "3", "4"}, {"5", "5", "5", "5"}, {"2", "4", "6", "9"}}), w);
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Column contains all equal values (no variance)");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->anova_HTMLText->text(), anova);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), tukey);
    // The rank tests are of the new data: 3 treatments, 4 subjects.
    EXPECT_TRUE(repmeasguicontains(w->friedman_HTMLText, "<b><i>p</i> (same), exact:</b>"));
    EXPECT_TRUE(repmeasguicontains(w->friedman_HTMLText, "<ind x=\"450\">2<br>"));
    // A header row plus three treatments.
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 4);
    EXPECT_NE(w->TMSFMXGrid2->cells(1, 2), "");
}

// An additive table (every subject shifted by a constant) has no error to
// test against: the ANOVA is refused like a constant treatment, the earlier
// ANOVA and Tukey results stay, the rank tests are of the new data.
TEST_F(RepmeasWindowTest, ZeroErrorSumOfSquaresStopsOnlyTheAnova) {
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    const std::string anova = w->anova_HTMLText->text(), tukey = gridtotext(*w->TMSFMXGrid1);
    Tdialogrecorder rec;
    // B is A + 1, C is A + 3 and D is A + 2, so the residuals are all zero and F would divide by
    // zero. No single treatment is constant, which keeps this case apart from the refusal for
    // equal values.
    EXPECT_EQ(runon({{"1", "2", "5"}, {"2", "3", "6"}, {"4", "5", "8"}, {"3", "4", "7"}}), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero error sum-of-squares, can not continue"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->anova_HTMLText->text(), anova);
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid1), tukey);
    // The rank tests are of the new data: 4 treatments.
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 5);
}

TEST_F(RepmeasWindowTest, LeveneNA) {
    {
        // Two values in each treatment, each taken by half of the subjects.
        Tdialogrecorder rec;
        // In the first treatment the mean and the median are both 2, so each value 1 or 3 lies
        // exactly 1 away. The other two treatments behave alike. Levene's test compares these
        // distances, which do not vary at all, so its ratio is 0 / 0 and both lines must read N/A.
        TonewayrepmeasForm *w = runon({{"1", "1", "3", "3"}, {"2", "4", "2", "4"}, {"5", "5", "7", "7"}});
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_TRUE(repmeasguicontains(w->anova_HTMLText,
                                       "from means<ind x=\"350\"><i>p</i> (same):</b><ind x=\"450\">N/A<br>"));
        EXPECT_TRUE(repmeasguicontains(w->anova_HTMLText,
                                       "from medians<ind x=\"350\"><i>p</i> (same):</b><ind x=\"450\">N/A<br>"));
        // Only Levene's p is missing; the ANOVA itself still has to be reported.
        EXPECT_TRUE(repmeasguicontains(w->anova_HTMLText, "<b>Between groups:</b><ind x=\"150\">"));
    }
}

// No treatment differs within a subject (the same column three times, or
// three equal constant columns): the ANOVA is refused, and the rank tests
// have nothing to rank, so the refusal is the run's and no window opens
// (it opened with Friedman's chi-square 0 and p "NA" and every Wilcoxon p
// 1). An open window keeps its results.
TEST_F(RepmeasWindowTest, EverySubjectConstantIsRefusedWhole) {
    struct Tcase {
        std::vector<std::vector<const char *>> treatments;
        const char *message;
    };
    // The first case has variance within each treatment but none between them, the second no
    // variance at all, so the two reach the refusal with different messages.
    const Tcase cases[] = {
        {{{"1", "2", "5"}, {"1", "2", "5"}, {"1", "2", "5"}}, "Zero error sum-of-squares, can not continue"},
        {{{"5", "5", "5"}, {"5", "5", "5"}, {"5", "5", "5"}}, "Column contains all equal values (no variance)"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        // The second half of each case leaves a window open. It is deleted here so that every case
        // first meets the command with no window.
        deletewindows([](QWidget *x) { return dynamic_cast<TonewayrepmeasForm *>(x) != nullptr; });
        Tdialogrecorder rec;
        TonewayrepmeasForm *w = runon(c.treatments);
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});

        // The same refused data are now run against an open window with good results. Here the
        // rank pages are the ones to watch, because in the tests above they are replaced even
        // though the ANOVA is refused.
        w = sixbythree();
        ASSERT_NE(w, nullptr);
        const std::string friedman = w->friedman_HTMLText->text(), wilcoxon = gridtotext(*w->TMSFMXGrid2);
        // Drops the error of the first half, so that the next check counts only the message of the
        // second run.
        rec.clear();
        EXPECT_EQ(runon(c.treatments), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(w->friedman_HTMLText->text(), friedman);
        EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), wilcoxon);
    }
}

TEST_F(RepmeasWindowTest, TwoTreatmentsAndDesignsWithoutATable) {
    // Two treatments, six subjects, every difference positive: one degree of
    // freedom, no exact line, one pair whose exact p 2 / 64 the sequential
    // Bonferroni marks.
    Tdialogrecorder rec;
    TonewayrepmeasForm *w = runon({{"1", "2", "3", "4", "5", "6"}, {"2", "4", "5", "7", "6", "9"}});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(repmeasguicontains(w->friedman_HTMLText, "<b>Degrees of freedom:</b><ind x=\"450\">1<br>"));
    EXPECT_FALSE(repmeasguicontains(w->friedman_HTMLText, "exact"));
    // A header row and two treatments, so there is a single pair.
    EXPECT_EQ(w->TMSFMXGrid2->rowcount(), 3);
    // With one pair the sequential Bonferroni limit is the full 0.05, and 2 / 64 = 0.03125 is
    // below it. The mark has to appear in both triangles.
    w->mannwhitCombo->setCurrentIndex(1);
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 2), "0.03125");
    EXPECT_EQ(w->TMSFMXGrid2->cellcolor(1, 2), significantcolor);
    EXPECT_EQ(w->TMSFMXGrid2->cellcolor(2, 1), significantcolor);
    // Three treatments and ten subjects have no table either.
    EXPECT_EQ(runon({{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                     {"2", "1", "4", "3", "6", "5", "8", "7", "10", "9"},
                     {"3", "5", "2", "6", "4", "8", "9", "7", "12", "11"}}),
              w);
    EXPECT_TRUE(repmeasguicontains(w->friedman_HTMLText, "asymptotic"));
    EXPECT_FALSE(repmeasguicontains(w->friedman_HTMLText, "exact"));
}

TEST_F(RepmeasWindowTest, NoStaleHighlightAfterASmallerRun) {
    // The highest treatment is put first so that the marked Tukey pair falls in cell (2, 1). That
    // cell also exists in the smaller grid of the next run, where an old colour would show.
    TonewayrepmeasForm *w = runon({{"10.5", "9.9", "9.5", "8.8", "10.2", "9.4"},
                                   {"8.2", "7.4", "9.1", "6.5", "8.8", "7.7"},
                                   {"9.1", "8.0", "9.8", "7.9", "8.4", "9.0"}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TMSFMXGrid1->cellcolor(2, 1), significantcolor);
    // Removes the old data, since the next run fills only two columns and three rows of this
    // block.
    for (int c = 4; c <= 6; ++c)
        for (int r = 0; r < 6; ++r)
            draftof(*form)->setcell(c, firstdatarow + r, "");
    // The differences 3, -3 and -1 point both ways, so nothing is significant and no cell may be
    // coloured.
    EXPECT_EQ(runon({{"1", "5", "9"}, {"4", "2", "8"}}), w);
    EXPECT_EQ(w->TMSFMXGrid1->colcount(), 3);
    EXPECT_EQ(w->TMSFMXGrid1->cellcolor(2, 1), white);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(w->TMSFMXGrid2->cellcolor(c, r), white);
}

TEST_F(RepmeasWindowTest, ComboRedrawsTheStoredRunAfterARefusal) {
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    Tdialogrecorder rec;
    // Selecting one column makes the next run a refusal, while the window keeps the numbers of its
    // last good run.
    selectcells(4, firstdatarow, 4, firstdatarow + 5);
    EXPECT_EQ(run(), w);
    ASSERT_EQ(rec.shown().size(), 1u);
    // Changing the view must compute from the stored run and not from the current selection. The
    // corrected values are 0.0625 * 3 = 0.1875 and 0.03125 * 3 = 0.09375.
    w->mannwhitCombo->setCurrentIndex(2);
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 2), "0.1875");
    EXPECT_EQ(w->TMSFMXGrid2->cells(1, 3), "0.09375");
}

// The permutations are the window's task: the menu command returns at once
// with the window busy, its per cent done on the bar and a Stop (the run
// kept the main thread until all 9,999 were done). Stop keeps the earlier
// results, with no message.
TEST_F(RepmeasWindowTest, ThePermutationsRunAsATaskThatStops) {
    Tdialogrecorder rec;
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    const std::string anova = w->anova_HTMLText->text(), friedman = w->friedman_HTMLText->text();
    // The third treatment is changed so that a completed run would alter the report; with the same
    // data, unchanged pages would not prove that Stop had any effect.
    column(6, "C", {"1.5", "9.9", "2.5", "8.8", "3.2", "9.4"});
    // run() returns the reused window without waiting. The next line asserts that the task is
    // still going, since Stop would otherwise have nothing to act on.
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");
    // isHidden() looks only at the button's own state and does not depend on whether its parents
    // are on screen.
    EXPECT_FALSE(w->taskstopButton->isHidden());
    w->taskstopButton->click();
    // The task ends some time after Stop is pressed, so the pages are compared only once the
    // window is idle.
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->anova_HTMLText->text(), anova);
    EXPECT_EQ(w->friedman_HTMLText->text(), friedman);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(RepmeasWindowTest, HelpShowsTheWindowsManualPage) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"onewayrepmeas.html"});
    TonewayrepmeasForm *w = sixbythree();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    // The viewer is found as a child of the window, and one press must produce exactly one.
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("onewayrepmeas.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

class TwowayNorepWindowTest : public AnalysisWindowFixture<TtwowaynorepForm> {
  protected:
    TwowayNorepWindowTest() : AnalysisWindowFixture("MenuItemTwowayNorep") {}
};

TEST_F(TwowayNorepWindowTest, FromTheMenuWithCopyAndAGroupColumn) {
    column(3, "G", {"a", "b", "a"}, "Group");
    column(4, "A", {"12", "14", "10"});
    column(5, "B", {"15", "19", "16"});
    column(6, "C", {"11", "13", "12"});
    column(7, "D", {"18", "21", "15"});
    // The same data are run without and then with the group column in front. Both passes must give
    // the identical report, so the group column is not counted as a treatment.
    for (int first : {4, 3}) {
        SCOPED_TRACE(first);
        selectcells(first, firstdatarow, 7, firstdatarow + 2);
        Tdialogrecorder rec;
        TtwowaynorepForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Two-way ANOVA without replication");
        // Three rows and four columns give 2, 3 and 2 * 3 = 6 degrees of freedom, 11 in total.
        // Both effects are tested against the same error: 13.5833 / 1.58333 = 8.579 for rows and
        // 29.3333 / 1.58333 = 18.53 for columns.
        const std::string t = w->anova_HTMLText->text();
        // anova(lm(y ~ row + col)).
        EXPECT_EQ(t, "<b>Test for equal means</b><br><br>"
                     "<b><ind x=\"100\">Sum of sqrs<ind x=\"200\">df<ind x=\"250\">Mean square<ind x=\"350\"><i>F</i>"
                     "<ind x=\"450\"><i>p</i> (same)</b><br>"
                     "<b>Rows:</b><ind x=\"100\">27.1667<ind x=\"200\">2<ind x=\"250\">13.5833<ind x=\"350\">8.579"
                     "<ind x=\"450\">0.01739<br>"
                     "<b>Columns:</b><ind x=\"100\">88<ind x=\"200\">3<ind x=\"250\">29.3333<ind x=\"350\">18.53"
                     "<ind x=\"450\">0.001948<br>"
                     "<b>Error:</b><ind x=\"100\">9.5<ind x=\"200\">6<ind x=\"250\">1.58333<br>"
                     "<b>Total:</b><ind x=\"100\">124.667<ind x=\"200\">11<br><br>");
        // Both passes copy the same text, so without emptying the clipboard the second could pass
        // on what the first left there.
        QApplication::clipboard()->clear();
        w->copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), htmltotext(t));
    }
}

TEST_F(TwowayNorepWindowTest, Refusals) {
    column(4, "A", {"0", "1", "5"});
    column(5, "B", {"10", "11", ""});
    column(6, "C", {"20", "21", "7"});
    struct Tcase {
        int c1, r1;
        const char *message;
    };
    // The selection starts at column 4; c1 is its last column and r1 the distance to its last row.
    // The cases are one row, one column, a block with B's empty cell, and two full rows. In the
    // last one the second row is the first plus 1, so the error sum of squares is zero.
    const Tcase cases[] = {
        {6, 0, "At least 2 rows and 2 columns required"},
        {4, 2, "At least 2 rows and 2 columns required"},
        {6, 2, "Missing values not supported"},
        {6, 1, "Zero error sum-of-squares, can not continue"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(4, firstdatarow, c.c1, firstdatarow + c.r1);
        Tdialogrecorder rec;
        TtwowaynorepForm *w = runidle();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        // On a refusal there is either no window or one that is not shown.
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
}

TEST_F(TwowayNorepWindowTest, HelpShowsTheWindowsManualPage) {
    column(4, "A", {"12", "14", "10"});
    // The differences between the columns are 3, 5 and 7. They must not be equal, or the run would
    // be refused for zero error and there would be no window to ask for help.
    column(5, "B", {"15", "19", "17"});
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    Tdialogrecorder rec;
    Tmanualfolder manual({"twowaynorep.html"});
    TtwowaynorepForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("twowaynorep.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
