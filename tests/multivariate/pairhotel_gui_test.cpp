// Multivariate > Tests > "Paired Hotelling" as the user reaches it: the
// report with its texts, the failed inversions, Copy and Help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multivariate/pairhotelUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "mvwindowfixture.h"

namespace {

class PairhotelWindowTest : public MvWindowTest<TpairhotelForm> {
  protected:
    PairhotelWindowTest() : MvWindowTest("MenuPairhotel") {}
};

// Base R's T^2, F and p and the R enumeration's exact p
// (tests/multivariate/gen_mvtests_reference.R).
TEST_F(PairhotelWindowTest, ReportCopyAndHelp) {
    filldata({{5.1, 3.2}, {4.8, 2.9}, {6.0, 3.8}, {5.5, 3.0}, {4.9, 3.5}, {5.7, 3.3}, {4.6, 3.0}, {4.9, 2.5}, {5.2, 3.1},
              {5.6, 2.6}, {4.1, 3.4}, {5.0, 2.7}},
             {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2});
    Tdialogrecorder rec;
    TpairhotelForm *w = runidle();
    ASSERT_NE(w, nullptr);
    expectshown(*w, rec, "Paired Hotelling's test");
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), "<b><i>T</i><sup>2</sup>:</b><ind x=\"120\">23.033<br>"
                                          "<b><i>F</i>:</b><ind x=\"120\">9.2131<br>"
                                          "<b>df1:</b><ind x=\"120\">2<br>"
                                          "<b>df2:</b><ind x=\"120\">4<br>"
                                          "<b><i>p</i> (same):</b><ind x=\"120\">0.031813<br>"
                                          "<b>Exact <i>p</i> (same):</b><ind x=\"120\">0.1077<br>");
    expectcopies(*w, w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "pairhotel.html");
}

// An exact test that meets a singular pattern ends its report with
// "Exact test failed"; a singular S of the data gives the test's own
// message, last, and keeps the earlier report.
TEST_F(PairhotelWindowTest, FailedInversions) {
    filldata({{1, 0}, {0, 1}, {1, -2}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1, 2, 2, 2});
    Tdialogrecorder rec;
    TpairhotelForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string report = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(report.substr(report.size() - 17), "Exact test failed");
    rec.clear();
    filldata({{1, 2}, {2, 4}, {3, 6}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1, 2, 2, 2});
    runidle();
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Singular covariance matrix - the variables may be collinear or constant");
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
}

} // namespace
