// Univariate > "One-sample tests (t, Wilcoxon, single-case)" as the user
// reaches it: a column selected, the menu command, each page's Compute with
// typed values, Copy, Help and the selections the window refuses. The
// numbers are the textbook case 1..5 (t 4.2426 with df 4, W 15, z 2.0226,
// exact p 2/32) and R's binom.test(4, 5)$conf.int = (0.2836, 0.9949), the
// values of gen_onesample_reference.R's calls for this column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <string>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/binomiallimits.h"
#include "univariate/onesampleUnit.h"

namespace {

// Holds the setup that the window tests share: data go into sheet cells, the selection picks them,
// and the menu command named in the constructor opens the window on them. The tests then type into
// the edits, press a page's button and compare the whole report text, markup included, so a change
// in wording, tab stops or number format fails here as well as a wrong number.
class OnesampleWindowTest : public AnalysisWindowFixture<TonesampleForm> {
  protected:
    OnesampleWindowTest() : AnalysisWindowFixture("MenuItemOnesample") {}

    // Five values in consecutive rows of column 4, with the selection inclusive at both ends,
    // hence the + 4. The result may be null, so each caller asserts on it before using the window.
    TonesampleForm *onetofive() {
        column(4, "A", {"1", "2", "3", "4", "5"});
        selectcells(4, firstdatarow, 4, firstdatarow + 4);
        return runidle();
    }
};

TEST_F(OnesampleWindowTest, EveryPageFromTheMenu) {
    // Declared before the command runs, so that a dialog raised at any point up to the last line
    // of the test is recorded.
    Tdialogrecorder rec;
    TonesampleForm *w = onetofive();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "One-sample tests");
    // Fatal if it fails, because the loop below reads a tab for each of the four names.
    ASSERT_EQ(w->TabControl1->count(), 4);
    const char *const tabs[] = {"t test", "Wilcoxon test", "Single-case", "Binomial prop."};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(), tabs[i]);
    EXPECT_EQ(w->binomEdit->text(), "0.5");
    // Opening the window computes nothing; a report appears once its Compute is pressed.
    EXPECT_EQ(w->t_HTMLText->text(), "");

    clickidle(*w, *w->tcomputeButton);
    // The standard error is 1.5811 / sqrt(5) = 0.7071, so t = 3 / 0.7071 = 4.2426 and the interval
    // is 3 ± 2.7764 * 0.7071. The given mean is 0, which makes the interval of the difference
    // equal to that of the mean.
    EXPECT_EQ(w->t_HTMLText->text(),
              "<b>Given mean:</b><ind x=\"130\">0<br><b>Sample mean:</b><ind x=\"130\">3<br>"
              "<b>95% conf. interval:</b><ind x=\"130\">(1.0368 4.9632)<br>"
              "<b>Difference:</b><ind x=\"130\">3<br><b>95% conf. interval:</b><ind x=\"130\">(1.0368 4.9632)<br><br>"
              "<b><i>t</i> :</b><ind x=\"130\">4.2426<br><b><i>p</i> (same mean)</b>:<ind x=\"130\">0.013236<br><br>"
              "Means are significantly different<br>");

    clickidle(*w, *w->wilcox_computeButton);
    // z is (15 - 7.5) / sqrt(5 * 6 * 11 / 24) = 2.0226. The two p values fall on either side of
    // 0.05 (0.043 normal, 0.0625 exact), and the conclusion expected here agrees with the exact
    // one.
    EXPECT_EQ(w->wilcox_HTMLText->text(),
              "Normal approximation inaccurate (N<6)</br><br><b>Given median:</b><ind x=\"120\">0<br>"
              "<b>Sample median:</b><ind x=\"120\">3<br><b><i>W</i> :</b><ind x=\"120\">15<br>"
              "<b>Normal appr. <i>z :</i></b><ind x=\"120\">2.0226<br>"
              "<b><i>p</i> (same median)</b>:<ind x=\"120\">0.043114<br>"
              "<b><i>p</i> (exact)</b>:<ind x=\"120\">0.0625<br><br>Medians are not significantly different</br>");

    // A value equal to the median is left out: against 3 only 1, 2, 4, 5.
    w->medianEdit->setText("3");
    clickidle(*w, *w->wilcox_computeButton);
    // The differences -2, -1, 1, 2 tie in pairs and take mean ranks 3.5, 1.5, 1.5, 3.5, so both
    // rank sums are 5.
    EXPECT_NE(w->wilcox_HTMLText->text().find("<b><i>W</i> :</b><ind x=\"120\">5<br>"), std::string::npos);
    // Every value below the median: W = W- = 15 (R's V = W+ = 0).
    w->medianEdit->setText("1e9");
    clickidle(*w, *w->wilcox_computeButton);
    EXPECT_NE(w->wilcox_HTMLText->text().find("<b><i>W</i> :</b><ind x=\"120\">15<br>"), std::string::npos);

    w->singleEdit->setText("7.5");
    // Z and t disagree at 0.05 for this case (0.0044 against 0.060); the closing sentence goes
    // with t, which allows for the sample's mean and deviation being estimates.
    clickidle(*w, *w->single_computeButton);
    // Z = 4.5 / 1.5811, t = Z / sqrt(6/5); R: 2 * pnorm(-Z) 0.004426526,
    // 2 * pt(-t, 4) 0.06016985.
    EXPECT_EQ(w->single_HTMLText->text(),
              "<b>Sample mean:</b><ind x=\"120\">3<br><br><b>Z:</b><ind x=\"120\">2.846<br>"
              "<b>p(two tailed):</b><ind x=\"120\">0.0044265<br><br><b>t:</b><ind x=\"120\">2.5981<br>"
              "<b>p(two tailed):</b><ind x=\"120\">0.06017<br><br>"
              "Single case is not significantly different from sample");

    // Five non-zero values of five: exact interval (0.4782 1).
    clickidle(*w, *w->binom_computeButton);
    // With all five counted, the exact lower limit is 0.025^(1/5) = 0.4782. The normal interval
    // shrinks to a point because p(1 - p) is 0 at p = 1, while Z uses the hypothetical proportion:
    // 0.5 / sqrt(0.25 / 5) = 2.2361.
    EXPECT_EQ(w->binom_HTMLText->text(),
              "<b>Sample proportion:</b><ind x=\"160\">1<br><b><i>N</i> </b>:<ind x=\"160\">5<br>"
              "<b>95% conf. (exact):</b><ind x=\"160\">(0.4782 1)<br>"
              "<b>95% conf. (normal):</b><ind x=\"160\">(1 1)<br><br>"
              "<b>Hypothetical proportion:</b><ind x=\"160\">0.5<br><br>"
              "<b><i>Z</i> </b>:<ind x=\"160\">2.2361<br><b><i>p</i> (same)</b>:<ind x=\"160\">0.025347<br><br>");

    // Copy takes the report of the page in front, as plain text. The array must list the reports
    // in tab order, since the tab index selects from it.
    for (int i = 0; i < 4; ++i) {
        w->TabControl1->setCurrentIndex(i);
        w->copyButton->click();
        const Treporttext *pages[] = {w->t_HTMLText, w->wilcox_HTMLText, w->single_HTMLText, w->binom_HTMLText};
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), pages[i]->plaintext());
    }
    // Stays alive to the end of the test, so it covers both the click on Help and the pagepath
    // call that the result is compared with.
    Tmanualfolder manual({"onesample.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("onesample.html"));
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(OnesampleWindowTest, TypedTextsThatAreNoValidNumber) {
    TonesampleForm *w = onetofive();
    ASSERT_NE(w, nullptr);
    // One row per refused text: where it is typed, the button that reads it, and the message that
    // must then be the entire report. An empty text is refused like a malformed one, and 0 and 1
    // are refused as proportions although they parse as numbers.
    struct Tfield {
        QLineEdit *edit;
        QPushButton *compute;
        Treporttext *report;
        const char *text, *message;
    } fields[] = {
        {w->meanEdit, w->tcomputeButton, w->t_HTMLText, "abc", "Invalid value for mean<br>"},
        {w->medianEdit, w->wilcox_computeButton, w->wilcox_HTMLText, "1..2", "Invalid value for median<br>"},
        {w->singleEdit, w->single_computeButton, w->single_HTMLText, "", "Invalid value for mean<br>"},
        {w->binomEdit, w->binom_computeButton, w->binom_HTMLText, "x", "Invalid value for proportion<br>"},
        // The normal test divides by p0 (1 - p0).
        {w->binomEdit, w->binom_computeButton, w->binom_HTMLText, "0", "Invalid value for proportion<br>"},
        {w->binomEdit, w->binom_computeButton, w->binom_HTMLText, "1", "Invalid value for proportion<br>"},
    };
    for (const Tfield &f : fields) {
        f.edit->setText(QString::fromUtf8(f.text));
        clickidle(*w, *f.compute);
        EXPECT_EQ(f.report->text(), f.message) << f.text;
    }
}

// A test runs as a task: every page's Compute waits for it, and no other
// test starts meanwhile.
TEST_F(OnesampleWindowTest, ATestRunsAsATaskAndHoldsTheOthers) {
    TonesampleForm *w = onetofive();
    ASSERT_NE(w, nullptr);
    const std::string wilcoxon = w->wilcox_HTMLText->text();
    // A plain click instead of clickidle, so that the checks below see the window while the test
    // is still running.
    w->tcomputeButton->click();
    ASSERT_TRUE(w->processing);
    for (QPushButton *b : {w->tcomputeButton, w->wilcox_computeButton, w->single_computeButton, w->binom_computeButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Called directly because a disabled button ignores click(); this way the method itself has to
    // turn the second test away, and its report must stay as it was.
    w->wilcoxontest();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->wilcox_HTMLText->text(), wilcoxon);
    EXPECT_NE(w->t_HTMLText->text().find("<b>Sample mean:</b>"), std::string::npos) << w->t_HTMLText->text();
    EXPECT_TRUE(w->wilcox_computeButton->isEnabled());
}

TEST_F(OnesampleWindowTest, ZeroVarianceAndTheWindowsRefusals) {
    Tdialogrecorder rec;
    // Column A has no spread, B serves only to make a selection two columns wide, and C holds a
    // single value.
    column(4, "A", {"2", "2", "2"});
    column(5, "B", {"1", "2", "3"});
    column(6, "C", {"7"});
    selectcells(4, firstdatarow, 4, firstdatarow + 2);
    TonesampleForm *w = runidle();
    ASSERT_NE(w, nullptr);
    clickidle(*w, *w->tcomputeButton);
    EXPECT_EQ(w->t_HTMLText->text(), "Zero variance in data, can not compute<br>");
    clickidle(*w, *w->single_computeButton);
    EXPECT_EQ(w->single_HTMLText->text(), "Zero variance in data, can not compute<br>");
    // Every value equal to the median: no difference left, W 0, no z,
    // exact p 1.
    w->medianEdit->setText("2");
    clickidle(*w, *w->wilcox_computeButton);
    EXPECT_EQ(w->wilcox_HTMLText->text(),
              "Normal approximation inaccurate (N<6)</br><br><b>Given median:</b><ind x=\"120\">2<br>"
              "<b>Sample median:</b><ind x=\"120\">2<br><b><i>W</i> :</b><ind x=\"120\">0<br>"
              "<b>Normal appr. <i>z :</i></b><ind x=\"120\">NA<br>"
              "<b><i>p</i> (same median)</b>:<ind x=\"120\">NA<br>"
              "<b><i>p</i> (exact)</b>:<ind x=\"120\">1<br><br>Medians are not significantly different</br>");

    // Two refused selections, first two columns and then one value. The recorder must hold their
    // messages in that order and nothing from the computations above.
    selectcells(4, firstdatarow, 5, firstdatarow + 2);
    runidle();
    selectcells(6, firstdatarow, 6, firstdatarow);
    runidle();
    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].text, "One column must be selected");
    EXPECT_EQ(rec.shown()[1].text, "More than one value must be given");
    // The refused runs kept the earlier sample.
    EXPECT_EQ(w->N, 3);
    // Column A's constant values still give the zero variance message, so the data were kept and
    // not just their count.
    clickidle(*w, *w->tcomputeButton);
    EXPECT_EQ(w->t_HTMLText->text(), "Zero variance in data, can not compute<br>");
}

// Checks the limits without the window, for an inner count and for both ends. At k = 0 the lower
// limit is 0 and the upper 1 - 0.025^(1/20) = 0.1684; k = N mirrors this.
TEST(Binomiallimits, AgreeWithR) {
    // R: binom.test(7, 20)$conf.int, binom.test(0, 20), binom.test(20, 20).
    struct {
        int k, N;
        double lo, hi;
    } cases[] = {{7, 20, 0.153909204784541, 0.592188534532828},
                 {0, 20, 0, 0.168433470983085},
                 {20, 20, 0.831566529016915, 1}};
    for (const auto &c : cases) {
        // Start values outside 0..1, so a limit left unset cannot pass for a result, not even
        // where 0 is expected.
        double lo = -1, hi = -1;
        binomiallimits(c.k, c.N, lo, hi);
        EXPECT_NEAR(lo, c.lo, 1e-7) << c.k;
        EXPECT_NEAR(hi, c.hi, 1e-7) << c.k;
    }
}

} // namespace
