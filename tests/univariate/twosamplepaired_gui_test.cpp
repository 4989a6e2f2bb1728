// Univariate > Two-sample tests > "Two-sample paired tests" as the user
// reaches it: two columns selected, the menu command, the report from the
// background task, the refusals, and the guard while the task runs. The
// numbers are gen_onesample_reference.R's paired case (R: t.test(a, b, paired
// = TRUE), binom.test(8, 11), wilcox.test(a, b, paired = TRUE, exact = FALSE,
// correct = FALSE), coin::wilcoxsign_test exact, the exact t by enumeration).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/twosamplepairedUnit.h"

namespace {

bool twosamplepairedguicontains(const std::string &s, const std::string &part) {
    return s.find(part) != std::string::npos;
}

class PairedWindowTest : public AnalysisWindowFixture<TtwosamplepairedForm> {
  protected:
    PairedWindowTest() : AnalysisWindowFixture("MenuTwosamplePaired") {}

    void pairs(const std::vector<const char *> &a, const std::vector<const char *> &b) {
        column(4, "A", a);
        column(5, "B", b);
        selectcells(4, firstdatarow, 5, firstdatarow + static_cast<int>(std::max(a.size(), b.size())) - 1);
    }
};

const std::vector<const char *> pa = {"12.1", "14.3", "11.8", "15.2", "13.7", "12.9",
                                      "16.4", "14.1", "13.3", "15.8", "12.2", "14.9"};
const std::vector<const char *> pb = {"11.4", "14.6", "10.9", "13.8", "13.7", "12.1",
                                      "15.2", "14.5", "12.6", "14.1", "12.9", "13.8"};

// The other way round: the mean difference and its interval turn negative
// with t (they showed the size of the mean, 0.59167, beside t -2.6726), and
// so does Wilcoxon's z (it showed +2.3163): gen_onesample_reference.R,
// "wilcoxon z of V" for b - a, R's z of V without continuity correction. W
// is that V, 7 (it showed 59, the larger rank sum, beside z -2.3163).
TEST_F(PairedWindowTest, MeanDifferenceAndTInOneDirection) {
    Tdialogrecorder rec;
    pairs(pb, pa);
    TtwosamplepairedForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    const std::string r = w->TMSFMXHTMLText1->text();
    const std::string meanp = "<i>p</i><b> (same mean):</b>";
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b>Differences:</b><ind x=\"110\">A \u2212 B<br>")) << r;
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "<b>Mean difference:</b><ind x=\"110\">-0.59167<ind x=\"200\"><b>95% conf.:</b>"
                                      "<ind x=\"320\">(-1.0789 -0.10441)<br>"))
        << r;
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b><i>t :</i></b><ind x=\"110\">-2.6726<ind x=\"200\">" + meanp)) << r;
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b><i>W :</i></b><ind x=\"110\">7<br><b>Normal appr. <i>z :</i></b><ind "
                                              "x=\"110\">-2.3163<ind x=\"200\">"))
        << r;
}

TEST_F(PairedWindowTest, TheReportFromTheMenu) {
    Tdialogrecorder rec;
    pairs(pa, pb);
    TtwosamplepairedForm *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->windowTitle(), "Two-sample paired tests");
    EXPECT_EQ(w->N, 12);
    EXPECT_EQ(w->N0, 11);
    const std::string r = w->TMSFMXHTMLText1->text();
    const std::string meanp = "<i>p</i><b> (same mean):</b>", medianp = "<i>p</i><b> (same median):</b>";
    EXPECT_TRUE(twosamplepairedguicontains(
        r, "<i><b>A</b></i><ind x=\"200\"><i><b>B</b></i><br><b>N:</b><ind x=\"110\">12<br>"))
        << r;
    EXPECT_TRUE(twosamplepairedguicontains(
        r, "<font color=\"claBrown\"><b>t test</b></font><br><b>Mean difference:</b><ind x=\"110\">0.59167"
           "<ind x=\"200\"><b>95% conf.:</b><ind x=\"320\">(0.10441 1.0789)<br>"))
        << r;
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b><i>t :</i></b><ind x=\"110\">2.6726<ind x=\"200\">" + meanp +
                                                  "<ind x=\"320\">0.021692<br>"));
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b>Differences:</b><ind x=\"110\">A \u2212 B<br>")) << r;
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "<b>Exact:</b><ind x=\"200\">" + meanp + "<ind x=\"320\">0.02832<br><br>"));
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b><i>r :</i></b><ind x=\"110\">8<ind x=\"200\">" + medianp +
                                                  "<ind x=\"320\">0.22656<br><br>"));
    EXPECT_TRUE(twosamplepairedguicontains(r, "<font color=\"claBrown\"><b>Wilcoxon test</b></font><b> :</b><br>"));
    // W is R's V, the rank sum of the positive differences (gen_onesample_reference.R, "wilcoxon V").
    EXPECT_TRUE(twosamplepairedguicontains(r,
                                           "<b><i>W :</i></b><ind x=\"110\">59<br><b>Normal appr. <i>z :</i></b><ind "
                                           "x=\"110\">2.3163<ind x=\"200\">"))
        << r;
    // The differences 0.7, 0.7 and -0.7 are tied (12 significant digits):
    // gen_onesample_reference.R, normal p 0.0205438533979482, exact p
    // 0.0185546875.
    EXPECT_TRUE(twosamplepairedguicontains(r, "<ind x=\"320\">0.020544<br><b>Monte Carlo (n=99999):</b>"));
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "<b>Exact:</b><ind x=\"200\">" + medianp + "<ind x=\"320\">0.018555<br>"));
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());

    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    Tmanualfolder manual({"twosamplepaired.html"});
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(),
              ThelpForm::pagepath("twosamplepaired.html"));
}

TEST_F(PairedWindowTest, EqualDifferencesAndBalancedSigns) {
    // Column 2 = column 1 - 1: no t test, r = N0 = 3 with p 2 * 0.5^3.
    pairs({"1", "2", "3"}, {"0", "1", "2"});
    TtwosamplepairedForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    std::string r = w->TMSFMXHTMLText1->text();
    EXPECT_TRUE(twosamplepairedguicontains(r, "<br><br>Zero variance in difference - t test aborted<br><br><font"))
        << r;
    EXPECT_FALSE(twosamplepairedguicontains(r, "t test</b>"));
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "<b><i>r :</i></b><ind x=\"110\">3<ind x=\"200\"><i>p</i><b> (same median):</b>"
                                      "<ind x=\"320\">0.25<br>"));
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "Wilcoxon test</b></font><b> (normal approximation inaccurate)</b><b> :</b>"));

    // One positive and one negative difference: the sign test's p is 1
    // (binom.test(1, 2)), not 0.5.
    pairs({"1", "5"}, {"2", "3"});
    run();
    ASSERT_TRUE(waitidle(*w));
    r = w->TMSFMXHTMLText1->text();
    EXPECT_TRUE(
        twosamplepairedguicontains(r, "<b><i>r :</i></b><ind x=\"110\">1<ind x=\"200\"><i>p</i><b> (same median):</b>"
                                      "<ind x=\"320\">1<br>"))
        << r;
}

TEST_F(PairedWindowTest, LargeSamplesSkipTheExactTests) {
    // 25 pairs of which 4 are equal: N = 25 has no exact t test, N0 = 21 has
    // an exact Wilcoxon test.
    std::vector<std::string> a, b;
    for (int i = 1; i <= 25; ++i) {
        a.push_back(std::to_string(i));
        b.push_back(std::to_string(i <= 4 ? i : i + 1 - 3 * (i % 2)));
    }
    std::vector<const char *> ac, bc;
    for (int i = 0; i < 25; ++i) {
        ac.push_back(a[static_cast<std::size_t>(i)].c_str());
        bc.push_back(b[static_cast<std::size_t>(i)].c_str());
    }
    pairs(ac, bc);
    TtwosamplepairedForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->N, 25);
    EXPECT_EQ(w->N0, 21);
    const std::string r = w->TMSFMXHTMLText1->text();
    EXPECT_TRUE(twosamplepairedguicontains(r, "Exact test not executed (N>22)<br><br>")) << r;
    EXPECT_TRUE(twosamplepairedguicontains(r, "<b>Exact:</b><ind x=\"200\"><i>p</i><b> (same median):</b>")) << r;
}

TEST_F(PairedWindowTest, RefusedSelections) {
    Tdialogrecorder rec;
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"1", "2"});
    column(6, "C", {"1", "2", "3"});
    column(7, "D", {"1", "?", "3"});
    column(8, "E", {"?", "2", "?"});
    // Each refusal leaves the new window hidden.
    auto refused = [&](int c1, int c2) {
        selectcells(c1, firstdatarow, c2, firstdatarow + 2);
        TtwosamplepairedForm *w = run();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << c1;
    };
    refused(4, 4);
    refused(4, 5);
    refused(6, 7); // C against D: two identical pairs
    refused(7, 8); // no complete pair
    const std::vector<std::string> messages = {"Two columns must be selected",
                                               "Paired tests require equal number of values in the two columns",
                                               "The samples are identical", "More than one value pair must be given"};
    ASSERT_EQ(rec.shown().size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(rec.shown()[i].text, messages[i]);
}

TEST_F(PairedWindowTest, WhileComputingNoNewRunAndCloseEndsTheRun) {
    Tdialogrecorder rec;
    // 22 pairs: 2^22 patterns in each exact test keep the task busy a while.
    std::vector<std::string> a, b;
    for (int i = 1; i <= 22; ++i) {
        a.push_back(std::to_string(i * 1.37));
        b.push_back(std::to_string(i * 1.21 + (i % 5)));
    }
    std::vector<const char *> ac, bc;
    for (int i = 0; i < 22; ++i) {
        ac.push_back(a[static_cast<std::size_t>(i)].c_str());
        bc.push_back(b[static_cast<std::size_t>(i)].c_str());
    }
    pairs(ac, bc);
    TtwosamplepairedForm *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->copyButton->isEnabled());
    EXPECT_TRUE(w->isVisible());
    // A new selection while computing is not taken.
    pairs({"1", "2", "3"}, {"0", "1", "2"});
    run();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->N, 22);

    // Close during a run: the window goes at once and is freed when its
    // task has handed back, with nothing shown or said.
    pairs(ac, bc);
    ASSERT_EQ(run(), w);
    ASSERT_TRUE(w->processing);
    const QPointer<QWidget> alive(w);
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(waitgone(alive));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
