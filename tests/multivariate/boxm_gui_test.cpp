// Multivariate > Tests > "Box's M for equal var-covar" as the user reaches
// it: the report with its texts after the permutations, a refused
// selection that keeps the report, Copy and Help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multivariate/boxmUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/windowhelpers.h"
#include "mvwindowfixture.h"

namespace {

class BoxmWindowTest : public MvWindowTest<TboxmForm> {
  protected:
    BoxmWindowTest() : MvWindowTest("MenuItemBoxM") {}
};

// The formulas in R (tests/multivariate/gen_mvtests_reference.R) at 5
// digits; with a source that never moves a label every permutation
// reproduces M, p = 1.
TEST_F(BoxmWindowTest, ReportCopyAndHelp) {
    filldata({{2.1, 3.4, 1.0}, {3.3, 5.2, 2.2}, {4.0, 4.1, 4.5}, {3.1, 6.3, 2.0}, {5.2, 5.0, 3.1}, {2.7, 4.4, 2.9},
              {6.1, 7.7, 3.0}, {5.0, 9.1, 5.2}, {7.3, 8.0, 4.1}, {6.2, 6.4, 6.6}, {8.0, 9.9, 4.3}, {6.6, 7.1, 5.5},
              {7.7, 8.8, 3.6}, {4.4, 2.0, 8.1}, {5.1, 3.6, 7.0}, {3.0, 4.2, 9.3}, {6.5, 2.2, 8.4}, {4.9, 3.9, 6.2}},
             {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3});
    Tdialogrecorder rec;
    TboxmForm *w = openform<TboxmForm>(form.get());
    w->randomindex = [](int32_t k) { return k - 1; };
    w = runidle();
    ASSERT_NE(w, nullptr);
    expectshown(*w, rec, "Box's M test for equal var-covar");
    EXPECT_FALSE(w->processing);
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), "<b>Box\xC2\xB4s <i>M</i> test</b><br><br>"
                                          "<b>Box\xC2\xB4s <i>M</i>:</b><ind x=\"150\">8.5158<br>"
                                          "<b><i>F</i>:</b><ind x=\"150\">0.48844<br>"
                                          "<b><i>df1; df2</i>:</b><ind x=\"150\">12; 869.2<br>"
                                          "<b><i>p</i> (equal var-covar):</b><ind x=\"150\">0.92225<br>"
                                          "<b>Monte Carlo <i>p</i>:</b><ind x=\"150\">1<br>");
    expectcopies(*w, w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "boxm.html");

    // A one-row group: the message, and the report stays.
    const std::string report = w->TMSFMXHTMLText1->text();
    filldata({{1, 2}, {2, 3.5}, {3, 1}, {4, 4}, {5, 1.5}}, {1, 1, 1, 1, 2});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Singular covariance matrix"});
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    EXPECT_FALSE(w->processing);
}

} // namespace
