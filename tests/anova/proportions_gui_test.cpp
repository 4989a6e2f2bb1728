// Univariate > "Single proportion test", "Multiple proportion CIs", "Ratios
// of counts CI" and "Combine errors" as the user reaches them: the menu
// command, typed values or a selection, the results, Copy, Help and every
// refusal. The numbers are R's (binom.test, pnorm, metafor::rma), pasted
// from gen_proportion_reference.R.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "anova/combineErrorsUnit.h"
#include "anova/countratioUnit.h"
#include "anova/multiplepropUnit.h"
#include "anova/proportionUnit.h"
#include "anova/proportions.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

namespace {

// ---- The plain computations ----

TEST(Proportions, SuccessCountRoundsHalvesToEven) {
    // The products fall on halves on purpose: 0.25 of 10 is 2.5 and gives 2, while 0.35 of 10 is
    // 3.5 and gives 4. Rounding half up would fail the first row and cutting off the fraction
    // would fail the second. 0.538 of 13 is 6.994, a percentage already rounded that must come
    // back to the whole count 7.
    const struct {
        double p;
        int N, x;
    } cases[] = {{0.25, 10, 2}, {0.35, 10, 4}, {0.5, 5, 2}, {0.3, 10, 3}, {0.7, 25, 18}, {0.15, 10, 2},
                 {0.538, 13, 7}, {0, 10, 0}, {1, 10, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(successcount(c.p, c.N), c.x) << c.p << " of " << c.N;
}

TEST(Proportions, ExactLimitsAgainstBinomTest) {
    // R: binom.test(x, N)$conf.int (gen_proportion_reference.R).
    const struct {
        // The rows with x of 0 or N pin the closed ends: the lower limit is exactly 0 or the upper
        // exactly 1, and the other limit has a simple form. For 0 of 10 the upper limit is 1 -
        // 0.025^(1/10) = 0.3085, and 10 of 10 mirrors it with 1 - 0.3085 = 0.6915.
        int x, N;
        double lower, upper;
    } cases[] = {{3, 10, 0.066739511178, 0.652452850060}, {0, 10, 0, 0.308497107819},
                 {10, 10, 0.691502892181, 1},             {2, 10, 0.025210726327, 0.556095462308},
                 {4, 10, 0.121552258120, 0.737621923393}, {0, 20, 0, 0.168433470983},
                 {20, 20, 0.831566529017, 1},             {2, 5, 0.052744950526, 0.853367200365},
                 {7, 13, 0.251345482270, 0.807767558199}, {45, 80, 0.446997571388, 0.673236046566},
                 {18, 25, 0.506123178194, 0.879283311496}};
    for (const auto &c : cases) {
        // Both start outside the range of a proportion, so a limit that exactlimits leaves
        // unwritten fails the comparison instead of passing by chance as 0.
        double lo = -1, hi = -1;
        exactlimits(c.x, c.N, lo, hi);
        EXPECT_NEAR(lo, c.lower, 1e-7) << c.x << "/" << c.N;
        EXPECT_NEAR(hi, c.upper, 1e-7) << c.x << "/" << c.N;
    }
}

TEST(Proportions, SingleProportionAgainstR) {
    // R: z = (p - p0)/sqrt(p0 (1 - p0)/N), 2 * pnorm(-abs(z)), p -/+ 1.96
    // sqrt(p (1 - p)/N). erfcomp is good to about 1.2e-7 relative.
    const struct {
        double p;
        int N;
        // First row: z = (0.3 - 0.5) / sqrt(0.25 / 10) = -0.2 / 0.158114 = -1.2649. The spread in
        // z comes from p0, so z stays finite when p is 0 or 1. The normal limits take their spread
        // from p itself, which is why both collapse onto p in the last two rows.
        double p0, z, pvalue, normallower, normalupper;
    } cases[] = {{0.3, 10, 0.5, -1.2649110641, 0.2059032107, 0.0159690158, 0.5840309842},
                 {0.7, 25, 0.4, 3.0618621785, 0.0021996471, 0.5203630328, 0.8796369672},
                 {0, 10, 0.5, -3.1622776602, 0.0015654023, 0, 0},
                 {1, 10, 0.5, 3.1622776602, 0.0015654023, 1, 1}};
    for (const auto &c : cases) {
        const Tsingleproportion r = singleproportion(c.p, c.N, c.p0);
        EXPECT_NEAR(r.z, c.z, 1e-9) << c.p;
        // The tolerance scales with the expected p, so a small p such as 0.0015654 is held to
        // about 2.6e-10 rather than to a loose absolute bound. The added 1e-10 covers the rounding
        // of the reference values to ten decimals.
        EXPECT_NEAR(r.p, c.pvalue, 1e-7 * c.pvalue + 1e-10) << c.p;
        EXPECT_NEAR(r.normallower, c.normallower, 1e-9) << c.p;
        EXPECT_NEAR(r.normalupper, c.normalupper, 1e-9) << c.p;
    }
}

// ---- Single proportion ----

class ProportionWindowTest : public AnalysisWindowFixture<TproportionForm> {
  protected:
    ProportionWindowTest() : AnalysisWindowFixture("MenuItemProportion") {}

    // Fills the three fields as text, so that invalid input can be given too, and presses the
    // compute button. The tests read the report straight after this call, so it has to return with
    // the calculation finished.
    void typein(TproportionForm &w, const char *p, const char *n, const char *p0) {
        w.obsEdit->setText(qs(p));
        w.nEdit->setText(qs(n));
        w.hypEdit->setText(qs(p0));
        clickidle(w, *w.tcomputeButton);
    }
};

TEST_F(ProportionWindowTest, FromTheMenuWithCopyAndHelp) {
    // The recorder is made before the menu command runs, so a message raised while the window
    // opens is caught as well.
    Tdialogrecorder rec;
    TproportionForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Single proportion");
    EXPECT_EQ(w->obsEdit->text(), "0");
    EXPECT_EQ(w->nEdit->text(), "0");
    EXPECT_EQ(w->hypEdit->text(), "0.5");
    // Opening the window computes nothing. The report stays empty until the button is pressed,
    // although the fields already hold values.
    EXPECT_EQ(w->p_HTMLText->text(), "");

    // R: binom.test(3, 10)$conf.int = (0.06674, 0.6525); z -1.2649, p 0.2059.
    typein(*w, "0.3", "10", "0.5");
    // The whole report is compared, so the order of the lines, the tab stops and the number of
    // digits all count. Limits have four significant digits with trailing zeros dropped: 0.066740
    // is shown as 0.06674 and 0.58403 as 0.584.
    EXPECT_EQ(w->p_HTMLText->text(),
              "<b>Observed proportion:</b><ind x=\"170\">0.3<br>"
              "<b><i>N</i> </b>:<ind x=\"170\">10<br>"
              "<b>95% conf. interval (exact):</b><ind x=\"170\">(0.06674 0.6525)<br>"
              "<b>95% conf. interval (normal):</b><ind x=\"170\">(0.01597 0.584)<br><br>"
              "<b>Hypothetical proportion:</b><ind x=\"170\">0.5<br><br>"
              "<b><i>Z</i> </b>:<ind x=\"170\">-1.2649<br>"
              "<b><i>p</i> (same)</b>:<ind x=\"170\">0.2059<br><br>");
    w->copyButton->click();
    // Copy must give the report without its markup, so the clipboard is compared with the plain
    // text form and not with text().
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->p_HTMLText->plaintext());

    // The manual page is set up before Help is pressed, because the viewer's source is compared
    // with the path of that page.
    Tmanualfolder manual({"proportion.html"});
    w->helpButton->click();
    // The help form is looked up among the window's children. Being a QObject child it is
    // destroyed together with the window, and exactly one may exist after one press.
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("proportion.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(ProportionWindowTest, ProportionsZeroAndOne) {
    TproportionForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // binom.test(0, 10)$conf.int = (0, 0.3085); binom.test(10, 10) = (0.6915, 1).
    typein(*w, "0", "10", "0.5");
    EXPECT_NE(w->p_HTMLText->text().find("(exact):</b><ind x=\"170\">(0 0.3085)<br>"), std::string::npos);
    // At p = 0 the term p (1 - p) is zero, so the normal interval shrinks to the single point 0
    // while the exact one above still reaches 0.3085. The report shows it as it is and does not
    // refuse the input.
    EXPECT_NE(w->p_HTMLText->text().find("(normal):</b><ind x=\"170\">(0 0)<br>"), std::string::npos);
    typein(*w, "1", "10", "0.5");
    EXPECT_NE(w->p_HTMLText->text().find("(exact):</b><ind x=\"170\">(0.6915 1)<br>"), std::string::npos);
    EXPECT_NE(w->p_HTMLText->text().find("(normal):</b><ind x=\"170\">(1 1)<br>"), std::string::npos);
    // 2 pnorm(-3.1623) = 0.0015654
    EXPECT_NE(w->p_HTMLText->text().find("(same)</b>:<ind x=\"170\">0.0015654<br>"), std::string::npos);
}

// The checks run in a fixed order: observed proportion, then hypothetical proportion, then N. Only
// the first failure is reported, so a change in that order changes which message the user sees.
TEST_F(ProportionWindowTest, EveryInvalidInputInItsOrder) {
    TproportionForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string p = "Invalid value for observed proportion<br>", p0 = "Invalid value for hypothetical proportion<br>",
                      n = "Invalid value for sample size N<br>";
    // Rows with several bad fields fix the order: all three unreadable names the observed
    // proportion, and \"0.3\", \"x\", \"x\" names the hypothetical one. The observed proportion
    // may be 0 or 1, but the hypothetical one must lie strictly between them, as p0 (1 - p0) is a
    // divisor in z. N must be a whole number above 1, so 10.5, 1 and -5 are refused.
    const struct {
        const char *p, *n, *p0;
        std::string message;
    } cases[] = {
        {"x", "10", "0.5", p},    {"x", "x", "x", p},     {"0.3", "10", "x", p0},   {"0.3", "x", "x", p0},
        {"0.3", "x", "0.5", n},   {"0.3", "10.5", "0.5", n}, {"-0.1", "10", "0.5", p}, {"1.5", "1", "0", p},
        {"0.3", "10", "0", p0},   {"0.3", "10", "1", p0},  {"0.3", "1", "1", p0},   {"0.3", "1", "0.5", n},
        {"0.3", "-5", "0.5", n},
    };
    for (const auto &c : cases) {
        // A valid calculation comes first so that the message has to replace a full report.
        // Without it, a row with the same message as the row before would pass on the text left
        // over from that row.
        typein(*w, "0.3", "10", "0.5");
        typein(*w, c.p, c.n, c.p0);
        EXPECT_EQ(w->p_HTMLText->text(), c.message) << c.p << " " << c.n << " " << c.p0;
    }
}

// ---- Multiple proportions ----

class MultiplepropWindowTest : public AnalysisWindowFixture<TmultiplepropForm> {
  protected:
    MultiplepropWindowTest() : AnalysisWindowFixture("MenuItemMultipleProps") {}

    // Writes percentages and N side by side, selects the block and runs the command. The number of
    // selected rows comes from pct, so n should have the same length; the -1 is there because the
    // last row of a selection is included. An empty string stands for a missing value.
    TmultiplepropForm *rows(const std::vector<const char *> &pct, const std::vector<const char *> &n) {
        column(firstdatacol, "Percent", pct);
        column(firstdatacol + 1, "N", n);
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(pct.size()) - 1);
        return runidle();
    }

    // Counts the drawn objects of one kind, adding the comparison as 0 or 1. The plot must already
    // exist, since grc is followed without a check.
    static int count(const TmultiplepropForm &w, otype kind) {
        int k = 0;
        for (const grobject &o : w.plot.grc->grobjects)
            k += o.otyp == kind;
        return k;
    }
};

TEST_F(MultiplepropWindowTest, TableAgainstBinomTestAndCopy) {
    Tdialogrecorder rec;
    // 30 % of 10: x 3; 0 % of 20; 100 % of 20; 50 % of 5: x 2 (2.5 to even);
    // 53.8 % of 13: x 7; N missing; percentage missing.
    TmultiplepropForm *w = rows({"30", "0", "100", "50", "53.8", "40", ""}, {"10", "20", "20", "5", "13", "", "8"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Multiple proportion CIs");
    // The window has two pages, and the Copy checks further down switch between them by index.
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->TabControl1->tabText(0), "Plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Numbers");

    // R: binom.test(x, N)$conf.int to 6 digits.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 5);
    // One header row and seven data rows: rows with a missing value keep their place in the table
    // and are not dropped.
    ASSERT_EQ(g.rowcount(), 8);
    // The table is written row by row, but cells() takes the column first, so the indices are
    // swapped in the comparison. Percentages stay on the 0 to 100 scale while the limits are
    // proportions. A missing N blanks the limits and N but keeps the percentage; a missing
    // percentage blanks all but the name and N.
    const std::vector<std::vector<std::string>> want{
        {"Name", "Percent", "95% CI, lower", "95% CI, upper", "N"},
        {"1", "30", "0.0667395", "0.652453", "10"},
        {"2", "0", "0", "0.168433", "20"},
        {"3", "100", "0.831567", "1", "20"},
        {"4", "50", "0.052745", "0.853367", "5"},
        {"5", "53.8", "0.251345", "0.807768", "13"},
        {"6", "40", "?", "?", "?"},
        {"7", "?", "?", "?", "8"},
    };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g.cells(c, r), want[r][c]) << c << "," << r;

    // What Copy delivers depends on the page in front: the table as text from Numbers, a picture
    // from Plot. Both are tried in one window, so the second copy also has to replace the first.
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(g));
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(MultiplepropWindowTest, PlotObjects) {
    TmultiplepropForm *w = rows({"30", "0", "100", "50", "40", ""}, {"10", "20", "20", "5", "", "8"});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->plot.grc);
    // Dots for the five percentages, bars where the limits differ (rows 1
    // to 4; row 5 has no interval); no connecting line yet.
    EXPECT_EQ(count(*w, otype::Dot), 5);
    EXPECT_EQ(count(*w, otype::Vertbarline), 4);
    EXPECT_EQ(count(*w, otype::Horibarline), 0);
    EXPECT_EQ(count(*w, otype::Line), 0);
    // The bar at position 2 belongs to row 2, 0 % of 20, with the exact limits 0 and 0.168433. The
    // plot is in percent, so the bar ends at 16.8433, a hundred times the number in the table.
    // Taking the smaller and the larger end leaves open in which direction the bar is drawn.
    for (const grobject &o : w->plot.grc->grobjects)
        if (o.otyp == otype::Vertbarline && o.x1 == 2) {
            EXPECT_DOUBLE_EQ(std::min(o.y1, o.y2), 0.0);
            EXPECT_NEAR(std::max(o.y1, o.y2), 16.8433470983, 1e-5);
        }
    EXPECT_EQ(w->plot.grc->xscalestart, 0);
    // Six rows are selected, and the scale runs from 0 to 7, one step beyond the first and last
    // row. The last row counts even though its percentage is missing and it has no dot.
    EXPECT_EQ(w->plot.grc->xscaleend, 7);
    EXPECT_EQ(w->plot.grc->ylabeltext, "Proportion");

    // The options redraw the plot at once from the results the window holds; no new run is started
    // between the checks. Five dots need four joining segments.
    w->fenceCheck->setChecked(true);
    EXPECT_EQ(count(*w, otype::Line), 4); // rows 1 to 5 joined
    w->confidenceCheck->setChecked(false);
    EXPECT_EQ(count(*w, otype::Vertbarline), 0);
    w->confidenceCheck->setChecked(true);
    // Flipping swaps the axes: the bars become horizontal in equal number, with no vertical one
    // left behind, and the row scale 0 to 7 moves to the y axis.
    w->flipCheck->setChecked(true);
    EXPECT_TRUE(w->plot.grc->flipaxes);
    EXPECT_EQ(count(*w, otype::Horibarline), 4);
    EXPECT_EQ(count(*w, otype::Vertbarline), 0);
    EXPECT_EQ(w->plot.grc->yscalestart, 0);
    EXPECT_EQ(w->plot.grc->yscaleend, 7);
}

TEST_F(MultiplepropWindowTest, EveryRefusalKeepsTheEarlierResults) {
    // This run supplies the results that each refused run below must leave alone: two rows, the
    // second being 50 % of 5.
    TmultiplepropForm *w = rows({"30", "50"}, {"10", "5"});
    ASSERT_NE(w, nullptr);
    // The columns field is the width of the selection, one too few or one too many in the first
    // two cases. The bad values lie just past the limits: 100.5 and -1 for the percentage, 1 for
    // N.
    const struct {
        std::vector<const char *> pct, n;
        int columns;
        const char *message;
    } cases[] = {
        {{"30", "50"}, {"10", "5"}, 1, "Two columns (proportions and N) must be selected"},
        {{"30", "50"}, {"10", "5"}, 3, "Two columns (proportions and N) must be selected"},
        {{"30", "100.5"}, {"10", "5"}, 2, "Illegal proportion (percentage) value"},
        {{"30", "-1"}, {"10", "5"}, 2, "Illegal proportion (percentage) value"},
        {{"30", "50"}, {"10", "1"}, 2, "Illegal value for sample size N (must be >1)"},
        // The first offending row decides; in it the percentage comes first.
        {{"30", "101", "20"}, {"1", "1", "10"}, 2, "Illegal value for sample size N (must be >1)"},
        {{"30", "101", "20"}, {"10", "1", "10"}, 2, "Illegal proportion (percentage) value"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        column(firstdatacol, "Percent", c.pct);
        column(firstdatacol + 1, "N", c.n);
        // The third column is filled each time, so the case that selects three columns is refused
        // for its width and not because a column is empty.
        column(firstdatacol + 2, "Other", {"1", "2", "3"});
        selectcells(firstdatacol, firstdatarow, firstdatacol + c.columns - 1,
                    firstdatarow + static_cast<int>(c.pct.size()) - 1);
        // A refused run hands back the same open window and raises exactly one error.
        EXPECT_EQ(runidle(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
        // The stored row count and a table cell are both checked. 50 % of 5 counts as 2 successes,
        // whose lower limit is 0.052745.
        EXPECT_EQ(w->M, 2);
        EXPECT_EQ(w->TMSFMXGrid1->cells(2, 2), "0.052745");
        // Clears the third row, which the longer cases fill, so that each case starts without
        // values left below its own data.
        draftof(*form)->setcell(firstdatacol, firstdatarow + 2, "");
        draftof(*form)->setcell(firstdatacol + 1, firstdatarow + 2, "");
    }
}

// ---- Count ratio ----

class CountratioWindowTest : public AnalysisWindowFixture<TcountratioForm> {
  protected:
    CountratioWindowTest() : AnalysisWindowFixture("MenuItemCountRatios") {}

    // Takes the three counts as text and presses the compute button; like the helper for the
    // single proportion, it must return only when the report is ready to read.
    void typein(TcountratioForm &w, const char *a, const char *b, const char *c) {
        w.aEdit->setText(qs(a));
        w.bEdit->setText(qs(b));
        w.cEdit->setText(qs(c));
        clickidle(w, *w.computeButton);
    }
};

TEST_F(CountratioWindowTest, DefaultsFromTheMenuWithCopy) {
    Tdialogrecorder rec;
    TcountratioForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Confidence interval on count ratio");
    for (QLineEdit *e : {w->aEdit, w->bEdit, w->cEdit})
        EXPECT_EQ(e->text(), "50");
    clickidle(*w, *w->computeButton);
    const std::string &s = w->p_HTMLText->text();
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // report begins with the ratio and the total. With the default 50, 50 and 50 the ratio is 1
    // and N is 150.
    EXPECT_EQ(s.rfind("<b><i>r</i> :</b><ind x=\"40\">1<ind x=\"150\"><b><i>N</i> :</b><ind x=\"190\">150<br><br>", 0),
              0u)
        << s;
    // The three intervals are not compared with fixed numbers, only required to lie around the
    // ratio 1. Each is cut out of the markup: the lower limit runs from the end of the label to
    // the semicolon, the upper from two characters further on to the line break.
    for (const char *label : {"<b>95% CI, parametric:</b><ind x=\"200\">", "<b>95% CI, bootstrap (simple):</b><ind x=\"200\">",
                              "<b>95% CI, bootstrap (percentile):</b><ind x=\"200\">"}) {
        const std::size_t at = s.find(label);
        // The test has to stop here if a label is absent, because the positions worked out next
        // all start from it.
        ASSERT_NE(at, std::string::npos) << label;
        const std::size_t from = at + std::string(label).size(), semi = s.find("; ", from), end = s.find("<br>", semi);
        const double lo = std::stod(s.substr(from, semi - from)), hi = std::stod(s.substr(semi + 2, end - semi - 2));
        EXPECT_LT(lo, 1.0) << label;
        EXPECT_GT(hi, 1.0) << label;
    }
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->p_HTMLText->plaintext());
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(CountratioWindowTest, ZeroRatioAndRefusals) {
    TcountratioForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // With a and c at zero the ratio is 0, and both bootstrap intervals must collapse to 0; 0
    // instead of failing.
    typein(*w, "0", "30", "0");
    const std::string &s = w->p_HTMLText->text();
    EXPECT_NE(s.find("(simple):</b><ind x=\"200\">0; 0<br>"), std::string::npos) << s;
    EXPECT_NE(s.find("(percentile):</b><ind x=\"200\">0; 0<br>"), std::string::npos) << s;

    // Fields are checked in the order a, b, c, and the sum comes last. In \"1\", \"-5\", \"6\" the
    // sum b + c is 1 and would pass, yet the negative b is still refused by itself. In \"5\",
    // \"0\", \"0\" each count is allowed alone and only the sum is at fault. An empty field counts
    // as invalid.
    const struct {
        const char *a, *b, *c, *message;
    } cases[] = {
        {"x", "1", "1", "Invalid value for a<br>"}, {"1.5", "1", "1", "Invalid value for a<br>"},
        {"-1", "5", "5", "Invalid value for a<br>"}, {"1", "", "1", "Invalid value for b<br>"},
        {"1", "-5", "6", "Invalid value for b<br>"}, {"1", "1", "c", "Invalid value for c<br>"},
        {"1", "3", "-2", "Invalid value for c<br>"}, {"5", "0", "0", "b+c must be > 0<br>"},
    };
    for (const auto &c : cases) {
        typein(*w, c.a, c.b, c.c);
        EXPECT_EQ(w->p_HTMLText->text(), c.message) << c.a << " " << c.b << " " << c.c;
    }
}

// Stop while the replicates run: the report stays as it was, and the next
// Compute runs whole.
TEST_F(CountratioWindowTest, StopKeepsTheReport) {
    Tdialogrecorder rec;
    TcountratioForm *w = runidle();
    ASSERT_NE(w, nullptr);
    typein(*w, "0", "30", "0");
    const std::string before = w->p_HTMLText->text();
    // The input is changed so that a finished run would give a different report. With the old
    // input, an unchanged text would not show that Stop worked.
    w->aEdit->setText(qs("50"));
    // A plain click is used here, since the waiting helper would return only after the run had
    // ended and left nothing to stop.
    w->computeButton->click();
    ASSERT_TRUE(w->processing);
    EXPECT_FALSE(w->computeButton->isEnabled());
    w->taskstopButton->click();
    // Stop only asks the task to end, so the window has to become idle before its report is
    // compared.
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->p_HTMLText->text(), before);
    // Runs the same input again without a Stop. The report must change now, which shows that the
    // stopped run left nothing behind that blocks the next one.
    clickidle(*w, *w->computeButton);
    EXPECT_NE(w->p_HTMLText->text(), before);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// ---- Combining errors ----

class CombineErrorsWindowTest : public AnalysisWindowFixture<TcombineErrorsForm> {
  protected:
    CombineErrorsWindowTest() : AnalysisWindowFixture("MenuItemErrors") {}

    // Writes values and their errors side by side, selects as many rows as there are values and
    // runs the command. The title \"Length\" matters, as later checks look for it on the plot's
    // axis.
    TcombineErrorsForm *rows(const std::vector<const char *> &x, const std::vector<const char *> &s) {
        column(firstdatacol, "Length", x);
        column(firstdatacol + 1, "Error", s);
        selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + static_cast<int>(x.size()) - 1);
        return runidle();
    }

    static int count(const TcombineErrorsForm &w, otype kind) {
        int k = 0;
        for (const grobject &o : w.plot.grc->grobjects)
            k += o.otyp == kind;
        return k;
    }
};

TEST_F(CombineErrorsWindowTest, WeightedMeanHistogramAndCurve) {
    Tdialogrecorder rec;
    // metafor::rma(yi = c(10, 12, 11), sei = c(1, 2, 1), method = "FE"):
    // 10.667, se 0.66667. The incomplete row is left out.
    TcombineErrorsForm *w = rows({"10", "12", "11", "30"}, {"1", "2", "1", ""});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Combine errors");
    // Each value is weighted by one over its squared error: the weights are 1, 1/4 and 1, with sum
    // 2.25. The mean is (10 + 3 + 11) / 2.25 = 10.667 and its error sqrt(1 / 2.25) = 0.66667.
    EXPECT_EQ(w->meanLabel->text(), "10.667");
    EXPECT_EQ(w->stdLabel->text(), "0.66667");
    // The vector is one longer than the number of values used: 4 for the three complete rows here.
    // Code that takes its length for the number of values would be off by one.
    EXPECT_EQ(w->vec1.length(), 4);
    // The proposed histogram range is the smallest and largest value used. The 30 has no error, so
    // it must not stretch the range.
    EXPECT_EQ(w->startEdit->text(), "10");
    EXPECT_EQ(w->endEdit->text(), "12");
    EXPECT_EQ(w->binsSpin->value(), w->numbins);
    EXPECT_EQ(count(*w, otype::Polyline), 1);
    EXPECT_GT(count(*w, otype::Rec), 0);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Length");
    EXPECT_EQ(w->plot.grc->yscalestart, 0);

    // Four bins of [10, 12] (gen_combineerrors_reference.py): A = 1.5, the
    // second scale reads density.
    w->binsSpin->setValue(4);
    // The factor is one over the area of the bars: three values times a bin width of (12 - 10) / 4
    // = 0.5 gives 1.5. Dividing a bar's height by that area turns counts into density.
    EXPECT_DOUBLE_EQ(w->plot.grc->doublescalefact, 1 / 1.5);
    for (const grobject &o : w->plot.grc->grobjects)
        if (o.otyp == otype::Polyline) {
            // Index 50 is the middle of 101 points, at x = 11. There the normal curves of the
            // three values have the heights 0.24197, 0.17603 and 0.39894; their sum 0.81695 times
            // the bin width 0.5 gives 0.40847. The size is asserted first so that the index cannot
            // run past the end.
            ASSERT_EQ(o.pointlisty.size(), 101u);
            EXPECT_NEAR(o.pointlisty[50], 0.408472834151, 1e-11);
        }

    w->flipCheck->setChecked(true);
    // After the flip the frequency scale, which starts at 0, is on the x axis. The mean is not
    // touched by an option of the plot.
    EXPECT_EQ(w->plot.grc->xscalestart, 0);
    EXPECT_EQ(w->meanLabel->text(), "10.667");

    // A typed start is taken; text that is no number is ignored.
    w->startEdit->setText("11");
    // Qt sends textEdited only when a user types, not on setText, so the signal is raised by hand
    // to reach the window's handler.
    emit w->startEdit->textEdited(w->startEdit->text());
    EXPECT_EQ(w->startbin, 11);
    w->endEdit->setText("abc");
    emit w->endEdit->textEdited(w->endEdit->text());
    EXPECT_EQ(w->endbin, 12);

    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// While a new selection waits for its results, the plot's options draw the
// earlier ones, named by their own column.
TEST_F(CombineErrorsWindowTest, OptionsDrawTheShownResultsWhileANewSelectionWaits) {
    Tdialogrecorder rec;
    TcombineErrorsForm *w = rows({"10", "12", "11"}, {"1", "2", "1"});
    ASSERT_NE(w, nullptr);
    // The second data set goes into two further columns, so the first one and its title stay in
    // the sheet while both are in play.
    column(firstdatacol + 2, "Width", {"3", "4", "5", "6"});
    column(firstdatacol + 3, "Error", {"1", "1", "1", "1"});
    selectcells(firstdatacol + 2, firstdatarow, firstdatacol + 3, firstdatarow + 3);
    // Uses run() and not runidle(), so that control returns while the new calculation is still
    // going. The next check makes sure of it, as the rest would otherwise prove nothing.
    EXPECT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    // Forces a redraw in the middle of the run. It must use the stored values and their stored
    // title, not the title of the columns selected now, or old bars would appear under a new name.
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "Length");
    EXPECT_EQ(w->vec1.length(), 4);
    ASSERT_TRUE(waitidle(*w));
    // Once the task has ended, the title, the values and the mean all change together. With equal
    // errors the weighted mean of 3, 4, 5 and 6 is the plain mean 4.5.
    EXPECT_EQ(w->plot.grc->xlabeltext, "Width");
    EXPECT_EQ(w->vec1.length(), 5);
    EXPECT_EQ(w->meanLabel->text(), "4.5");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(CombineErrorsWindowTest, EqualValuesDrawNoBarsAndNoCurve) {
    Tdialogrecorder rec;
    TcombineErrorsForm *w = rows({"5", "5", "5"}, {"1", "2", "2"});
    ASSERT_NE(w, nullptr);
    // The histogram says so; the weighted mean and error are still shown
    // (5 and sqrt(1 / 1.5) = 0.8165).
    EXPECT_EQ(rec.lasttext(), "No spread in data");
    EXPECT_EQ(count(*w, otype::Rec), 0);
    EXPECT_EQ(count(*w, otype::Polyline), 0);
    // Without bars there is no area to derive the second scale from, so the factor is 1.
    EXPECT_EQ(w->plot.grc->doublescalefact, 1);
    EXPECT_EQ(w->meanLabel->text(), "5");
    EXPECT_EQ(w->stdLabel->text(), "0.8165");
}

// None of these cases may open a window, unlike equal values, which only cost the plot its bars
// and curve. A standard deviation of 0 has to be refused because the weight divides by its square.
TEST_F(CombineErrorsWindowTest, EveryRefusal) {
    const struct {
        std::vector<const char *> x, s;
        int columns;
        const char *message;
    } cases[] = {
        {{"10", "12"}, {"1", "2"}, 1, "Two columns required"},
        {{"10", "12"}, {"1", "2"}, 3, "Two columns required"},
        {{"10"}, {"1"}, 2, "More than one value must be given"},
        // Three rows selected but one complete: one value cannot be combined.
        {{"10", "", "12"}, {"1", "2", ""}, 2, "More than one value must be given"},
        {{"10", "12", "11"}, {"1", "0", "1"}, 2, "Standard deviations must be positive"},
        {{"10", "12", "11"}, {"1", "1", "-2"}, 2, "Standard deviations must be positive"},
    };
    for (const auto &c : cases) {
        Tdialogrecorder rec;
        column(firstdatacol, "Length", c.x);
        column(firstdatacol + 1, "Error", c.s);
        column(firstdatacol + 2, "Other", {"1", "2", "3"});
        selectcells(firstdatacol, firstdatarow, firstdatacol + c.columns - 1,
                    firstdatarow + static_cast<int>(c.x.size()) - 1);
        TcombineErrorsForm *w = runidle();
        EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message}) << c.message;
        // Either no window comes back or one that is not shown; both count as not opened.
        EXPECT_TRUE(!w || !w->isVisible());
        // Empties the whole block of three by three cells, since the cases differ in length and a
        // shorter one would otherwise leave older values beneath it.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                draftof(*form)->setcell(firstdatacol + col, firstdatarow + row, "");
    }
}

} // namespace
