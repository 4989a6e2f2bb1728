// Univariate > Two-sample tests > "Two-sample tests (F, t, Mann-Wh, Kolm-Sm
// etc.)" as the user reaches it: two columns or two groups selected, the
// menu command, every page, Copy, Help, Recompute, the count fields and the
// selections the window refuses. The numbers are those of
// gen_twosample_reference.R for 1, 2, 3 against 4, 5, 6 (R: t.test,
// var.test, wilcox.test(exact = FALSE, correct = TRUE), chisq.test).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "numlib/twosample.h"
#include "univariate/twosampleUnit.h"

namespace {

// The search runs over the page's marked-up text, tags and ind positions included, so an expected
// string has to repeat the markup exactly. A changed column position fails as surely as a changed
// number.
bool contains(const Treporttext *r, const std::string &s) { return r->text().find(s) != std::string::npos; }

// The size is tested first because the subtraction is unsigned: for a text shorter than the ending
// it would wrap to a huge position and compare would throw.
bool endswith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Drives the window through its menu command with one fixed data set. The samples are small and do
// not overlap, so the expected figures in the tests can be worked out by hand.
class TwosampleWindowTest : public AnalysisWindowFixture<TtwosampleForm> {
  protected:
    TwosampleWindowTest() : AnalysisWindowFixture("MenuTwosample") {}

    // 1, 2, 3 in A and 4, 5, 6 in B, selected, the window run to the end.
    TtwosampleForm *separated() {
        column(4, "A", {"1", "2", "3"});
        column(5, "B", {"4", "5", "6"});
        selectcells(4, firstdatarow, 5, firstdatarow + 2);
        // A function that returns a value cannot use ASSERT, which returns without one. A missing
        // window is therefore recorded by EXPECT, the wait is skipped, and null goes back to the
        // caller, which must assert on it before use.
        TtwosampleForm *w = run();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
};

// The whole Mood page for 1, 2, 3 against 4, 5, 6. The pooled median is 3.5, so the counts above
// and below it are 0, 3 and 3, 0. Each expected count is 1.5 and chi-squared is 4 * 1.5^2 / 1.5 =
// 6, with p 0.014306 at one degree of freedom.
const char *const moodseparated =
    "<b>Mood test for equal medians</b><br><br><i><b>A</b></i><ind x=\"200\"><i><b>B</b></i><br>"
    "<b>N:</b><ind x=\"100\">3<ind x=\"200\"><b>N:</b><ind x=\"310\">3<br><br>"
    "<b>Chi<sup>2</sup>:</b><ind x=\"100\">6<ind x=\"200\"><b><i>p</i> (same med.):</b><ind x=\"310\">0.014306<br>";

TEST_F(TwosampleWindowTest, FromTheMenuToEveryPage) {
    // Lives until the end of the test, so the empty list is checked twice: after the run, and
    // again after Copy and Help have been used.
    Tdialogrecorder rec;
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Two-sample tests");
    ASSERT_EQ(w->TabControl1->count(), 8);
    // The tabs stand in the same order as the pages array further down. The Copy loop relies on
    // this when it pairs tab i with pages[i].
    const char *const tabs[] = {"t test",       "F test",   "Mann-Whitney",   "Mood median",
                                "Kolm-Smirnov", "Anderson", "Epps-Singleton", "Coeff of variation"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);

    // This page carries no permutation or bootstrap figure, so its text can be compared in full.
    // The pages with random figures are checked by fragments that stop short of them.
    EXPECT_EQ(w->mood_HTMLText->text(), moodseparated);
    // t: |t| 3.6742, p 0.021312 on both lines, the difference 3; the
    // exact p 2/20.
    const Treporttext *t = w->t_HTMLText;
    EXPECT_TRUE(contains(t, "<b>t tests for equal means</b><br><br><i><b>A</b></i><ind x=\"220\"><i><b>B</b></i><br>"
                            "<b>N:</b><ind x=\"100\">3<ind x=\"220\"><b>N:</b><ind x=\"320\">3<br>"))
        << t->text();
    EXPECT_TRUE(contains(t, "<b>Mean:</b><ind x=\"100\">2<ind x=\"220\"><b>Mean:</b><ind x=\"320\">5<br>"));
    EXPECT_TRUE(contains(t, "<b>Difference between means:</b><ind x=\"220\">3<br>"));
    // Both variances are 1, so t is 3 / sqrt(1/3 + 1/3) = 3.6742 with 4 degrees of freedom.
    EXPECT_TRUE(contains(t, "<b><i>t</i> :</b><ind x=\"100\">3.6742<ind x=\"220\"><b><i>p</i> (same mean)</b>:"
                            "<ind x=\"320\">0.021312<ind x=\"440\">"));
    // With equal variances and equal sizes the unequal-variance test has the same standard error,
    // and its degrees of freedom also come to 4: (2/3)^2 / (2 * (1/3)^2 / 2). Hence the same t and
    // p as on the line above.
    EXPECT_TRUE(contains(t, "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">3.6742<ind x=\"220\"><b><i>p</i> (same "
                            "mean)</b>:<ind x=\"320\">0.021312<br>"));
    // Six values split into three and three in 20 ways. Only the observed split and its mirror
    // image reach a mean difference of 3, which gives 2 / 20.
    EXPECT_TRUE(contains(t, "<b>Exact permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind "
                            "x=\"320\">0.1<br>"));
    // F: 1, p 1, exact 1; critical F qf(0.975, 2, 2) = 39.
    const Treporttext *F = w->F_HTMLText;
    // Both variances are 1, so F is 1. With 2 and 2 degrees of freedom the quantile at q is q / (1
    // - q), so the critical value is 0.975 / 0.025 = 39.
    EXPECT_TRUE(contains(F, "<b><i>F</i> :</b><ind x=\"100\">1<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind "
                            "x=\"310\">1<br><b>Critical <i>F</i> value (p=0.05):</b><ind x=\"200\">39<br>"))
        << F->text();
    EXPECT_TRUE(contains(F, "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">1"));
    // Mann-Whitney: U 0, z 4 / sqrt(5.25), p 0.080856, exact 0.1.
    const Treporttext *m = w->mann_HTMLText;
    // U has mean 3 * 3 / 2 = 4.5 and variance 3 * 3 * 7 / 12 = 5.25. The distance 4.5 less the
    // continuity correction 0.5 gives the 4 in z = 4 / sqrt(5.25) = 1.7457.
    EXPECT_TRUE(contains(m, "<b>Mean rank:</b><ind x=\"100\">2<ind x=\"200\"><b>Mean rank:</b><ind x=\"310\">5<br><br>"
                            "<b>Mann-Whitn <i>U </i>:</b><ind x=\"100\">0<br><b><i>z</i> :</b><ind x=\"100\">1.7457"
                            "<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">0.080856<br>"))
        << m->text();
    // The same two splits as for t are the extreme ones, with U 0 and 9, so the exact p is again 2
    // / 20.
    EXPECT_TRUE(contains(m, "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">0.1"));
    // Kolmogorov-Smirnov: D = 1, p = 0.032622 (ks.test's D, the Kolmogorov
    // tail at Stephens' corrected argument, gen_twosampledist_reference.R).
    EXPECT_TRUE(contains(w->ks_HTMLText,
                         "<b>Kolmogorov-Smirnov test for equal distributions</b><br><br><i><b>A</b></i><ind x=\"200\">"
                         "<i><b>B</b></i><br><b>N:</b><ind x=\"100\">3<ind x=\"200\"><b>N:</b><ind x=\"310\">3<br><br>"
                         "<b><i>D</i> :</b><ind x=\"100\">1<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind "
                         "x=\"310\">0.032622<br><b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same "
                         "dist.)</b>:<ind x=\"310\">"))
        << w->ks_HTMLText->text();
    // Anderson-Darling: kSamples::ad.test A2 2.4, Z 2.4835; p by the
    // fitted ranges, 4 digits.
    EXPECT_TRUE(contains(w->ad_HTMLText,
                         "<br><br><b><i>A<sup>2</sup><sub>mn</sub></i> :</b><ind x=\"100\">2.4<br><b><i>Z</i> :</b>"
                         "<ind x=\"100\">2.4835<ind x=\"230\"><b><i>p</i> (same dist.)</b>:<ind x=\"330\">0.03012<br>"
                         "<b>Monte Carlo permutation, N=999:</b><ind x=\"230\"><b><i>p</i> (same dist.)</b>:"))
        << w->ad_HTMLText->text();
    EXPECT_TRUE(contains(w->es_HTMLText, "<b>Epps-Singleton test for equal distributions</b>"));
    EXPECT_TRUE(contains(w->es_HTMLText, "Small sample correction was applied<br><br>"));
    // CV 100 sd / mean: 50 and 20.
    EXPECT_TRUE(contains(w->cvar_HTMLText, "<b>Fligner-Kileen test for equal coefficients of variation</b>"));
    // Both standard deviations are 1 and the means are 2 and 5, hence 50 and 20. The fragment ends
    // at the opening bracket because the bounds after it come from random resampling.
    EXPECT_TRUE(contains(w->cvar_HTMLText,
                         "<b>CV:</b><ind x=\"100\">50<ind x=\"220\"><b>CV:</b><ind x=\"330\">20<br><b>95% conf."
                         ":</b><ind x=\"100\">("))
        << w->cvar_HTMLText->text();

    // Copy takes the shown page as plain text.
    const Treporttext *pages[] = {w->t_HTMLText,  w->F_HTMLText,  w->mann_HTMLText, w->mood_HTMLText,
                                  w->ks_HTMLText, w->ad_HTMLText, w->es_HTMLText,   w->cvar_HTMLText};
    for (int i = 0; i < 8; ++i) {
        // Copy acts on the page in front, so the tab is changed before the click. The clipboard is
        // read in the same turn because the next click overwrites it.
        w->TabControl1->setCurrentIndex(i);
        w->copyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), pages[i]->plaintext());
    }
    Tmanualfolder manual({"twosample.html"});
    w->helpButton->click();
    EXPECT_TRUE(rec.shown().empty());
    const auto helps = w->findChildren<ThelpForm *>();
    // The help window is found among the window's child objects. ASSERT is needed here because the
    // next line indexes the list.
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("twosample.html"));
}

// Starts a run and, before it is over, gives the menu command again with other columns selected.
// The same window must come back still working on the first samples, with its finished page
// usable.
TEST_F(TwosampleWindowTest, WhileComputingTheMenuOnlyBringsItToTheFront) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"4", "5", "6"});
    // A third column makes the second selection differ from the first, so a window that took it up
    // by mistake would show other names and figures.
    column(6, "C", {"7", "1", "4"});
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    Tdialogrecorder rec;
    // There is no wait after this call, on purpose: the checks up to the waitidle further down
    // need the task still running.
    TtwosampleForm *w = run();
    ASSERT_NE(w, nullptr);
    // The hand-back waits for this thread's events: the task is still on.
    ASSERT_TRUE(w->processing);
    // Compute is locked while the task runs, but Close stays open to the user. Both are checked
    // again as enabled once the task is over.
    EXPECT_FALSE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // The Mood page is already filled at this point, while the t page still holds its placeholder.
    // The copy of the Mood page below depends on that.
    EXPECT_EQ(w->t_HTMLText->text(), "Computing ...");
    // The bar shows per cent done (it showed only that the task ran).
    EXPECT_EQ(w->AniIndicator1->objectName(), "TMSFMXProgressBar1");

    selectcells(5, firstdatarow, 6, firstdatarow + 2);
    // The command returns the existing window. The unchanged Mood text and the first name still
    // being A show that the selection of B and C was not read.
    EXPECT_EQ(run(), w);
    EXPECT_EQ(w->mood_HTMLText->text(), moodseparated);
    EXPECT_EQ(w->name1, "A");
    // Copy of the Mood page works meanwhile.
    w->TabControl1->setCurrentIndex(3);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->mood_HTMLText->plaintext());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->computeButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    // The finished result is that of A against B. For B against C, with means 5 and 4 and
    // variances 1 and 9, t would be 1 / sqrt(10/3) = 0.5477.
    EXPECT_TRUE(contains(w->t_HTMLText, "3.6742"));
}

// Presses the recompute buttons one after another with a count of 0, which makes the random line
// predictable, and compares the other seven pages with their text before the click.
TEST_F(TwosampleWindowTest, EachRecomputeFillsItsOwnPage) {
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    // Ties a count field to the button that reads it and the page it refills. The last member is
    // the line expected at a count of 0: a Monte Carlo p, or for the coefficient of variation an
    // empty interval.
    struct Tcase {
        QLineEdit *field;
        QPushButton *button;
        Treporttext *page;
        const char *montecarlo;
    };
    const Tcase cases[] = {
        {w->permEdit, w->computeButton, w->t_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">1<br>"},
        {w->F_permEdit, w->F_computeButton, w->F_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">1<br>"},
        {w->mann_permEdit, w->mann_computeButton, w->mann_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">1<br>"},
        {w->ks_permEdit, w->ks_computeButton, w->ks_HTMLText,
         "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">1<br>"},
        {w->CV_bootEdit, w->cvar_computeButton, w->cvar_HTMLText,
         "<b>95% conf.:</b><ind x=\"100\">(NA NA)<ind x=\"220\"><b>95% conf.:</b><ind x=\"330\">(NA NA)<br><br>"},
    };
    const std::vector<Treporttext *> all = {w->t_HTMLText,  w->F_HTMLText,  w->mann_HTMLText, w->mood_HTMLText,
                                            w->ks_HTMLText, w->ad_HTMLText, w->es_HTMLText,   w->cvar_HTMLText};
    // Set before the loop because the t page's button takes both counts. The first case therefore
    // runs with no bootstrap replicates either, and the check after the loop reads the result.
    w->bootEdit->setText("0");
    for (const Tcase &c : cases) {
        // Taken afresh in each turn, since the page recomputed in the turn before has legitimately
        // changed.
        std::vector<std::string> before;
        for (const Treporttext *r : all)
            before.push_back(r->text());
        // A count of 0: the Monte Carlo p is 1; the other pages are untouched.
        c.field->setText("0");
        Tdialogrecorder rec;
        c.button->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_TRUE(contains(c.page, c.montecarlo)) << c.page->text();
        int k = 0;
        for (const Treporttext *r : all) {
            if (r != c.page) {
                // Equality of the full text also covers the random figures: a page recomputed by
                // mistake would most likely show a newly drawn p or interval.
                EXPECT_EQ(r->text(), before[static_cast<std::size_t>(k)]);
            }
            // Advances for the skipped page as well, so that before[k] stays the earlier text of
            // page r.
            ++k;
        }
    }
    // No bootstrap replicates: no interval.
    EXPECT_TRUE(contains(w->t_HTMLText, "<b>95% conf. interval (bootstrap):</b><ind x=\"220\">(NA NA)<br><br>"));
}

TEST_F(TwosampleWindowTest, CountsMustBeWholeNumbersUpToTenMillion) {
    TtwosampleForm *w = separated();
    ASSERT_NE(w, nullptr);
    const std::string t = w->t_HTMLText->text();
    // One value for each way to fail: not a number, negative, above the limit, empty, and not
    // whole.
    for (const char *bad : {"x", "-1", "100000000", "", "2.5"}) {
        SCOPED_TRACE(bad);
        // A new recorder for each value starts the list empty, so the sizes 1 and 2 below count
        // only this value's messages.
        Tdialogrecorder rec;
        w->permEdit->setText(bad);
        w->computeButton->click();
        // The refusal comes before any task starts, so there is nothing to wait for, and the page
        // text must still be that of the first run.
        EXPECT_FALSE(w->processing);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, "Permutation N: must be a whole number from 0 to 10000000");
        // The menu command is refused the same way, the pages unchanged.
        EXPECT_EQ(run(), w);
        EXPECT_FALSE(w->processing);
        ASSERT_EQ(rec.shown().size(), 2u);
        EXPECT_EQ(w->t_HTMLText->text(), t);
    }
    // A valid permutation count is put back first; otherwise that field would be refused again and
    // the bootstrap message would not be the one shown. 10000001 is the first whole number past
    // the limit.
    w->permEdit->setText("9999");
    Tdialogrecorder rec;
    w->bootEdit->setText("10000001");
    w->computeButton->click();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Bootstrap N: must be a whole number from 0 to 10000000");
}

TEST_F(TwosampleWindowTest, GroupsAndRefusedSelections) {
    // The seventh row holds a third group, z. Selecting six rows gives the two groups a test
    // needs, and selecting seven gives the refused case of three.
    column(4, "Site", {"x", "y", "x", "y", "x", "y", "z"}, "Group");
    column(5, "V", {"1", "10", "2", "20", "3", "30", "5"});
    column(6, "W", {"5", "", "", "", "", "", ""});
    column(7, "U", {"1", "4", "2", "8", "3", "9", "5"});
    column(8, "Q", {"4", "3", "2", "", "", "", ""});
    column(9, "K", {"2", "2", "2", "2", "2", "2", "2"});
    // One column and its group column of two groups: samples x and y.
    selectcells(4, firstdatarow, 5, firstdatarow + 5);
    // Declared outside the block so that it outlasts the block's recorder; the later cases open
    // their own recorders and count from zero.
    TtwosampleForm *w = nullptr;
    {
        Tdialogrecorder rec;
        w = run();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_TRUE(rec.shown().empty());
    }
    EXPECT_TRUE(contains(w->mood_HTMLText, "<i><b>x</b></i><ind x=\"200\"><i><b>y</b></i>"));
    // The groups alternate down the rows, so x takes 1, 2, 3 and y takes 10, 20, 30.
    EXPECT_EQ(w->N1, 3);
    EXPECT_EQ(w->N2, 3);
    // Not const, unlike the Mood text: each successful recompute below redraws the random figures
    // of the t page, and the reference has to follow.
    std::string t = w->t_HTMLText->text();
    const std::string mood = w->mood_HTMLText->text();
    struct Tcase {
        int c0, c1, rows;
        const char *message;
    };
    const Tcase cases[] = {
        {12, 13, 7, "No data columns selected"}, // empty cells: the extraction's own message
        {4, 4, 7, "No data selected"},            // a group column alone
        {4, 5, 7, "Two columns or groups must be selected"}, // three groups
        {5, 5, 7, "Two columns or groups must be selected"}, // no group column
        {5, 7, 7, "Two columns or groups must be selected"}, // three columns
        {5, 6, 7, "At least 3 values required for each sample"},
    };
    // Each refused selection must give exactly one message and leave the window, its pages and its
    // samples as they were. The recompute then shows that the samples x and y are still held.
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.rows - 1);
        Tdialogrecorder rec;
        EXPECT_EQ(run(), w);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(w->t_HTMLText->text(), t);
        EXPECT_EQ(w->mood_HTMLText->text(), mood);
        // Recompute works on the kept samples.
        w->computeButton->click();
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->N1, 3);
        EXPECT_TRUE(contains(w->t_HTMLText, "<i><b>x</b></i>"));
        // The page just recomputed becomes the reference for the next refusal.
        t = w->t_HTMLText->text();
    }
    // A constant sample: the zero-variance line ends the t and F pages.
    selectcells(8, firstdatarow, 9, firstdatarow + 2);
    // Q gives 4, 3, 2 and K gives 2, 2, 2. The sizes pass the minimum of three, so the run is
    // accepted without a message and the trouble is reported on the pages instead.
    Tdialogrecorder rec;
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    const std::string tz = w->t_HTMLText->text(), Fz = w->F_HTMLText->text();
    EXPECT_TRUE(endswith(tz, "<br><br><b>Zero variance, can not perform tests<br>")) << tz;
    EXPECT_TRUE(endswith(Fz, "<br><br><b>Zero variance, can not perform tests</b><br>")) << Fz;
}

} // namespace

namespace {

// Same window and menu command as the fixture above, but each test supplies its own samples, which
// may differ in length.
class TwosampleDistributionPagesTest : public AnalysisWindowFixture<TtwosampleForm> {
  protected:
    TwosampleDistributionPagesTest() : AnalysisWindowFixture("MenuTwosample") {}

    TtwosampleForm *runwith(const std::vector<std::string> &a, const std::vector<std::string> &b) {
        // The returned pointers point into the caller's strings. Both the vector and the loop
        // variable are taken by reference for that reason; copies would be gone before column()
        // reads the cells.
        auto cells = [](const std::vector<std::string> &v) {
            std::vector<const char *> c;
            for (const std::string &s : v)
                c.push_back(s.c_str());
            return c;
        };
        column(4, "A", cells(a));
        column(5, "B", cells(b));
        // The last row is inclusive, hence the - 1. It follows the longer sample, so with 24 and
        // 25 values the selection covers 25 rows.
        selectcells(4, firstdatarow, 5, firstdatarow + static_cast<int>(std::max(a.size(), b.size())) - 1);
        TtwosampleForm *w = run();
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
        return w;
    }
};

// Evenly spaced values as cell text, six decimals each: numbers(3, 1.5, 1.1) gives 1.500000,
// 2.600000 and 3.700000.
std::vector<std::string> numbers(int n, double start, double step) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::to_string(start + i * step));
    return v;
}

TEST_F(TwosampleDistributionPagesTest, SmallSampleCorrectionBelowTwentyFiveInBoth) {
    // The first sample stays at 24, so the second pass shows that a single sample of 25 is enough
    // to drop the correction.
    for (int n2 : {24, 25}) {
        SCOPED_TRACE(n2);
        Tdialogrecorder rec;
        TtwosampleForm *w = runwith(numbers(24, 1, 1), numbers(n2, 1.5, 1.1));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty());
        EXPECT_EQ(contains(w->es_HTMLText, "Small sample correction was applied<br><br>"), n2 == 24)
            << w->es_HTMLText->text();
    }
}

TEST_F(TwosampleDistributionPagesTest, PagesThatCannotComputeSayWhy) {
    // Half of the pooled values tie at both quartiles; column 1 holds a 0.
    Tdialogrecorder rec;
    // Pooled and sorted, the values are 0, 5, 5, 5, 5, 5, 5, 9. Both quartiles fall on 5, so the
    // interquartile range is 0. The 0 in the first sample is what stops the test on the
    // coefficients of variation.
    TtwosampleForm *w = runwith({"0", "5", "5", "5"}, {"5", "5", "5", "9"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(endswith(w->es_HTMLText->text(),
                         "<br><br>Epps-Singleton test can not be computed (zero interquartile range)<br>"))
        << w->es_HTMLText->text();
    EXPECT_TRUE(endswith(w->cvar_HTMLText->text(), "<br><b>Zero or negative value in column 1</b><br>"))
        << w->cvar_HTMLText->text();
    // Constant positive samples: T and its expectation, then no z test.
    w = runwith({"2", "2", "2", "2"}, {"3", "3", "3", "3"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(endswith(w->cvar_HTMLText->text(), "<br>Zero standard error on <i>T</i>, <i>z</i> test failed<br>"))
        << w->cvar_HTMLText->text();
    // Neither run may open a dialog: a test that cannot be computed is reported on its own page,
    // and the rest of the run goes on.
    EXPECT_TRUE(rec.shown().empty());
}

// Calls the line builder directly with a filled result, so the case without permutations needs no
// large data set and no window.
TEST(Andersondarlinglines, PermutationLineOnlyBelowTheSizeLimit) {
    Tadtest r;
    r.A2 = 2.4;
    r.Z = 2.4835;
    r.p = 0.030120;
    r.permuted = true;
    r.pmonte = 0.1;
    EXPECT_TRUE(endswith(adtestlines(r), "<b>Monte Carlo permutation, N=999:</b><ind x=\"230\"><b><i>p</i> (same "
                                         "dist.)</b>:<ind x=\"330\">0.1<br>"));
    // The flag chooses the closing lines: with it off, the large-sample sentence takes the place
    // of the p, and the missing value must not be printed.
    r.permuted = false;
    r.pmonte = MISSING;
    EXPECT_TRUE(endswith(adtestlines(r), "<ind x=\"330\">0.03012<br><br>Monte Carlo permutation test not executed "
                                         "because of large sample size<br>"));
}

TEST(Eppssingletonlines, ConclusionAndFailures) {
    struct Tcase {
        int status;
        double p;
        int N1, N2;
        const char *end;
    };
    // The first two cases fix the boundary: a p of exactly 0.05 is not significant, 0.0499 is.
    // Sizes of 30 keep the correction line out and 24 brings it in before the conclusion. The
    // failed statuses must end with their reason and draw no conclusion from the p of 1.
    const Tcase cases[] = {
        {EPPS_OK, 0.05, 30, 30, "<br><br>Distributions are not significantly different<br>"},
        {EPPS_OK, 0.0499, 30, 30, "<br><br>Distributions are significantly different<br>"},
        {EPPS_OK, 0.2, 24, 24, "Small sample correction was applied<br><br>Distributions are not significantly "
                               "different<br>"},
        {EPPS_ZEROIQR, 1, 5, 5, "Epps-Singleton test can not be computed (zero interquartile range)<br>"},
        {EPPS_SVDFAILED, 1, 5, 5, "Epps-Singleton test can not be computed (SVD failed)<br>"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_TRUE(endswith(eppstestlines(c.status, 3.5, c.p, c.N1, c.N2), c.end));
    }
}

} // namespace
