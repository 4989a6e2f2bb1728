// Univariate > Two-sample tests > "F and t tests from parameters" as the
// user reaches it: typed means, variances and sizes, Compute, Copy, Help and
// every input message in its order. The numbers are R's pt and pf
// (tests/anova/gen_proportion_reference.R, function ft).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <string>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/FandtUnit.h"

namespace {

// Drives the window through its own widgets: typein fills the six boxes and clicks Compute, then
// the text of p_HTMLText is compared whole with the markup that expected builds, or with a single
// message. Layout, rounding and row order are thus checked along with the numbers. One window
// serves all the entries of a test, so each Compute has to replace the report before it.
class FandtWindowTest : public AnalysisWindowFixture<TFandtForm> {
  protected:
    FandtWindowTest() : AnalysisWindowFixture("MenuItemFandt") {}

    // The click on Compute comes last, so that it reads six new texts and none left from the
    // previous entry.
    static void typein(TFandtForm &w, const char *m1, const char *v1, const char *n1, const char *m2, const char *v2,
                       const char *n2) {
        w.mean1Edit->setText(qs(m1));
        w.var1Edit->setText(qs(v1));
        w.N1Edit->setText(qs(n1));
        w.mean2Edit->setText(qs(m2));
        w.var2Edit->setText(qs(v2));
        w.N2Edit->setText(qs(n2));
        clickidle(w, *w.computeButton);
    }

    // Arguments go in report order: F and its p, the equal-variance t and its p, then the
    // unequal-variance t and its p. They are strings because the displayed rounding is checked
    // too.
    static std::string expected(const char *F, const char *pF, const char *t, const char *pt, const char *tw,
                                const char *pw) {
        const std::string same = "<ind x=\"200\"><b><i>p</i> (same mean)</b>:<ind x=\"310\">";
        return std::string("<b><i>F</i> :</b><ind x=\"100\">") + F +
               "<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">" + pF + "<br>" +
               "<b><i>t</i> :</b><ind x=\"100\">" + t + same + pt + "<br>" + "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">" +
               tw + same + pw + "<br>";
    }
};

TEST_F(FandtWindowTest, FromTheMenuAgainstR) {
    Tdialogrecorder rec;
    TFandtForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "F and t tests from entered parameters");
    EXPECT_EQ(w->mean1Edit->text(), "");

    // R: t -2.2360679775, 18 df, 2 * pt(-abs(t), 18) = 0.0382496145; F 1,
    // 2 * pf(1, 9, 9, lower.tail = FALSE) = 1; Welch the same (df 18).
    typein(*w, "10", "4", "10", "12", "4", "10");
    // The sign of t is that of mean 1 minus mean 2: with pooled variance 4, (10 - 12) / sqrt(4 *
    // (1/10 + 1/10)) = -2.2361.
    EXPECT_EQ(w->p_HTMLText->text(), expected("1", "1", "-2.2361", "0.03825", "-2.2361", "0.03825"));
    // F 2.52 (6.3/2.5, df 7 and 11) p 0.16518; t 0.98865 (18 df) p 0.33594;
    // Welch 0.90188 (10.716 df) p 0.38694.
    typein(*w, "5.1", "2.5", "12", "4.2", "6.3", "8");
    // Unequal sizes and variances separate the two t values: Welch's is 0.9 / sqrt(2.5/12 + 6.3/8)
    // = 0.90188.
    EXPECT_EQ(w->p_HTMLText->text(), expected("2.52", "0.16518", "0.98865", "0.33594", "0.90188", "0.38694"));
    // Equal means: t = 0 and p = 1; F 9 (df 19 and 4) p 0.045781.
    typein(*w, "3", "1", "5", "3", "9", "20");
    // F is the larger variance over the smaller, 9 / 1, even though the larger one is in sample 2.
    EXPECT_EQ(w->p_HTMLText->text(), expected("9", "0.045781", "0", "1", "0", "1"));

    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->p_HTMLText->plaintext());
    Tmanualfolder manual({"fandttest.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("fandttest.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(FandtWindowTest, EveryMessageInItsOrder) {
    TFandtForm *w = runidle();
    ASSERT_NE(w, nullptr);
    // Each of the first six rows makes one more box valid and leaves the later ones unreadable, so
    // the message shows which box is checked first. The remaining rows are readable but out of
    // range.
    const struct {
        const char *m1, *v1, *n1, *m2, *v2, *n2, *message;
    } cases[] = {
        {"x", "x", "x", "x", "x", "x", "Invalid value for mean 1<br>"},
        {"1", "x", "x", "x", "x", "x", "Invalid value for variance 1<br>"},
        {"1", "1", "5.5", "x", "x", "x", "Invalid value for sample 1 size N<br>"},
        {"1", "1", "5", "x", "x", "x", "Invalid value for mean 2<br>"},
        {"1", "1", "5", "1", "", "x", "Invalid value for variance 2<br>"},
        {"1", "1", "5", "1", "1", "2.5", "Invalid value for sample 2 size<br>"},
        // The variance check comes before the size check.
        {"1", "0", "1", "1", "1", "5", "Invalid value (negative or zero) for variance<br>"},
        {"1", "1", "5", "1", "-2", "1", "Invalid value (negative or zero) for variance<br>"},
        {"1", "1", "1", "1", "1", "5", "Invalid value for sample size N<br>"},
        {"1", "1", "5", "1", "1", "0", "Invalid value for sample size N<br>"},
    };
    for (const auto &c : cases) {
        typein(*w, c.m1, c.v1, c.n1, c.m2, c.v2, c.n2);
        EXPECT_EQ(w->p_HTMLText->text(), c.message) << c.message;
    }
}

} // namespace
