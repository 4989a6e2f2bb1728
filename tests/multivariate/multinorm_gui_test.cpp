// Multivariate > Tests > "Multivariate normality" as the user reaches it:
// the report with its texts, "Within-groups" enabled with a group column
// and recomputing at once, a refused selection that keeps the report,
// Copy and Help.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <string>
#include <vector>

#include "multivariate/multinormUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "mvwindowfixture.h"

namespace {

class MultinormWindowTest : public MvWindowTest<TmultinormForm> {
  protected:
    MultinormWindowTest() : MvWindowTest("MenuItemMultinorm") {}
};

// Four rows: "Omnibus test failed" and N/A; the check box disabled without
// a group column, enabled with one, and recomputing when changed.
TEST_F(MultinormWindowTest, ReportWithinGroupsCopyAndHelp) {
    filldata({{1, 2}, {2, 1}, {4, 5}, {3, 3.5}}, {});
    Tdialogrecorder rec;
    TmultinormForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Multivariate normality tests");
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Omnibus test failed"});
    EXPECT_FALSE(w->groupCheck->isEnabled());
    const std::string &t = w->TMSFMXHTMLText->text();
    EXPECT_EQ(t.rfind("<b>Mardia tests</b><br><br><b>Parameter<ind x=\"100\">Value<ind x=\"200\">Statistic"
                      "<ind x=\"300\">df<ind x=\"350\"><i>p</i> (normal)</b><br><b>Skewness:</b><ind x=\"100\">",
                      0),
              0u);
    EXPECT_NE(t.find("<b>Skewness, small<br>sample corrected:</b><ind x=\"200\">"), std::string::npos);
    EXPECT_NE(t.find("<ind x=\"300\">4<ind x=\"350\">"), std::string::npos); // df = 4 for two variables
    EXPECT_EQ(t.substr(t.find("<b>Doornik")),
              "<b>Doornik and Hansen omnibus</b><br><b><i>E<sub>p</sub></i>:</b><ind x=\"100\">N/A<br>"
              "<b><i>p</i> (normal):</b><ind x=\"100\">N/A<br>");
    expectcopies(*w, w->TMSFMXHTMLText->plaintext());
    expecthelp(*w, "multinorm.html");

    // Eight rows in two groups: the omnibus is computed; within groups
    // differs from the pooled test and is recomputed at once.
    rec.clear();
    filldata({{1, 2}, {2, 1}, {4, 5}, {3, 3.5}, {16, 12}, {15, 17}, {12.5, 14}, {17, 16.5}}, {1, 1, 1, 1, 2, 2, 2, 2});
    w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->groupCheck->isEnabled());
    EXPECT_EQ(w->TMSFMXHTMLText->text().find("N/A"), std::string::npos);
    const std::string pooled = w->TMSFMXHTMLText->text();
    w->groupCheck->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->TMSFMXHTMLText->text(), pooled);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Two identical columns are refused; the report stays.
    const std::string within = w->TMSFMXHTMLText->text();
    filldata({{1, 1}, {2, 2}, {4, 4}, {3, 3}, {6, 6}}, {});
    runidle();
    EXPECT_EQ(rec.errors(),
              std::vector<std::string>{"Data do not have full rank. Suggest run test on PCA scores, first 1 axes"});
    EXPECT_EQ(w->TMSFMXHTMLText->text(), within);
    EXPECT_TRUE(w->groupCheck->isEnabled()); // the earlier selection's groups are back
    EXPECT_TRUE(w->groupCheck->isChecked());
}

} // namespace
