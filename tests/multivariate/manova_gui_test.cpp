// Multivariate > Tests > "MANOVA" as the user reaches it: the report with
// its texts, the pairwise grid in its four views, the constraints, a refused
// selection that keeps the earlier one, Copy and Help. The numbers are
// checked against R in manova_test.cpp.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>

#include <string>
#include <vector>

#include "multivariate/manovaUnit.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "mvwindowfixture.h"

namespace {

const Rows kManovaX = {{2, 3, 1}, {3, 5, 2}, {4, 4, 4}, {3, 6, 2}, {5, 5, 3}, {6, 7, 3}, {5, 9, 5}, {7, 8, 4}, {6, 6, 6},
                       {8, 9, 4}, {4, 2, 8}, {5, 3, 7}, {3, 4, 9}, {6, 2, 8}, {4, 3, 6}, {5, 5, 5}, {6, 4, 6}};
const std::vector<int> kManovaG = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4};

class ManovaWindowTest : public MvWindowTest<TmanovaForm> {
  protected:
    ManovaWindowTest() : MvWindowTest("MenuItemMANOVA") {}
};

// Values of summary(manova(x ~ g)) (tests/multivariate/gen_manova_reference.R)
// at 4 digits; the pairwise views; the constraints; Copy of both tabs.
TEST_F(ManovaWindowTest, ReportGridConstraintsCopyAndHelp) {
    filldata(kManovaX, kManovaG);
    Tdialogrecorder rec;
    TmanovaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    expectshown(*w, rec, "MANOVA");
    EXPECT_EQ(w->TMSFMXHTMLText1->text(),
              "<b>Wilks\xC2\xB4 lambda:</b><ind x=\"100\">0.02964<ind x=\"200\"><b>Pillai trace:</b><ind x=\"300\">1.683<br>"
              "<b>df1:</b><ind x=\"100\">9<ind x=\"200\"><b>df1:</b><ind x=\"300\">9<br>"
              "<b>df2:</b><ind x=\"100\">26.92<ind x=\"200\"><b>df2:</b><ind x=\"300\">39<br>"
              "<b><i>F</i>:</b><ind x=\"100\">9.707<ind x=\"200\"><b><i>F</i>:</b><ind x=\"300\">5.538<br>"
              "<b><i>p</i> (same):</b><ind x=\"100\">1.953E-06<ind x=\"200\"><b><i>p</i> (same):</b><ind x=\"300\">6.641E-05<br>");
    EXPECT_EQ(w->constraintSpin->maximum(), 2);
    Tresultgrid &g = *w->pairGrid;
    ASSERT_EQ(g.colcount(), 5);
    ASSERT_EQ(g.rowcount(), 5);
    EXPECT_EQ(g.cells(0, 4), "g4");
    EXPECT_EQ(g.cells(3, 0), "g3");
    EXPECT_EQ(g.cells(1, 1), "");
    EXPECT_EQ(g.cells(2, 1), "0.006517");
    EXPECT_EQ(g.cellcolor(2, 1), significantcolor);
    EXPECT_EQ(g.cells(4, 1), "0.19898");
    EXPECT_EQ(g.cellcolor(4, 1), 0xFFFFFFFFu);
    w->pairwiseCombo->setCurrentIndex(2); // Bonferroni, not capped at 1
    EXPECT_EQ(g.cells(4, 3), "1.7167");
    EXPECT_EQ(g.cells(2, 1), "0.039102");
    EXPECT_EQ(g.cellcolor(2, 1), significantcolor);
    w->pairwiseCombo->setCurrentIndex(1); // Holm: the three first pairs
    EXPECT_EQ(g.cellcolor(3, 2), significantcolor);
    EXPECT_EQ(g.cellcolor(4, 2), 0xFFFFFFFFu);
    w->pairwiseCombo->setCurrentIndex(3);
    EXPECT_EQ(g.cells(2, 1), "18.61");
    EXPECT_EQ(g.cellcolor(2, 1), 0xFFFFFFFFu);

    // One constraint: the degrees of freedom of the formulas in R.
    w->constraintSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->TMSFMXHTMLText1->text().find("<b>df2:</b><ind x=\"100\">24<"), std::string::npos);
    EXPECT_EQ(g.cells(2, 1), "18.61"); // distances use all variables
    w->pairwiseCombo->setCurrentIndex(0);
    EXPECT_EQ(g.cells(2, 1), "0.0012098");

    w->TabControl1->setCurrentIndex(0);
    expectcopies(*w, w->TMSFMXHTMLText1->plaintext());
    w->TabControl1->setCurrentIndex(1);
    expectcopies(*w, gridtotext(g));
    expecthelp(*w, "manova.html");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A refused selection keeps the earlier one: the spin box and the combo box
// go on working on it.
TEST_F(ManovaWindowTest, RefusalKeepsTheEarlierSelection) {
    filldata(kManovaX, kManovaG);
    Tdialogrecorder rec;
    TmanovaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const std::string report = w->TMSFMXHTMLText1->text();
    filldata({{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {1, 1, 1, 2});
    runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Each group must have more than one row"});
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    w->constraintSpin->setValue(1);
    ASSERT_TRUE(waitidle(*w));
    w->constraintSpin->setValue(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->TMSFMXHTMLText1->text(), report);
    EXPECT_EQ(w->pairGrid->colcount(), 5);
}

// Equal means: "MANOVA failed", then "error" for Rao's F and p, Pillai's
// p 1; a pair of two groups of two with three variables reads "fail".
TEST_F(ManovaWindowTest, EqualMeansAndUntestedPairs) {
    filldata({{1, 2}, {3, 1}, {2, 3}, {3, 2}, {1, 1}, {2, 3}}, {1, 1, 1, 2, 2, 2});
    Tdialogrecorder rec;
    TmanovaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"MANOVA failed"});
    const std::string &t = w->TMSFMXHTMLText1->text();
    EXPECT_NE(t.find("<b><i>F</i>:</b><ind x=\"100\">error<ind x=\"200\"><b><i>F</i>:</b><ind x=\"300\">0<br>"),
              std::string::npos) << t;
    EXPECT_NE(t.find("<b><i>p</i> (same):</b><ind x=\"100\">error<ind x=\"200\"><b><i>p</i> (same):</b><ind x=\"300\">1<br>"),
              std::string::npos) << t;

    filldata({{1, 2, 3}, {2, 2, 5}, {3, 5, 4}, {4, 4, 4}, {2, 6, 1}, {5, 3, 2}, {6, 5, 3}, {4, 7, 5}, {3, 3, 3}},
             {1, 1, 2, 2, 3, 3, 3, 3, 3});
    rec.clear();
    w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    for (int view = 0; view < 4; ++view) {
        w->pairwiseCombo->setCurrentIndex(view);
        EXPECT_EQ(w->pairGrid->cells(2, 1), "fail") << view;
        EXPECT_EQ(w->pairGrid->cells(1, 2), "fail") << view;
        EXPECT_NE(w->pairGrid->cells(3, 1), "fail") << view;
    }
}

#include "manova_apes_reference.inc"

// Procrustes-fitted landmarks (shapes' apes, 16 coordinates spanning 13
// dimensions): the test is run, not refused as singular, the report says
// in how many dimensions, and every pair of the six groups is tested (R's
// values in manova_test.cpp).
TEST_F(ManovaWindowTest, ProcrustesCoordinatesAreTestedWhereTheySpan) {
    filldata(kApesFit, kApesGroup);
    Tdialogrecorder rec;
    TmanovaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string &t = w->TMSFMXHTMLText1->text();
    EXPECT_EQ(t.find("<b>Wilks\xC2\xB4 lambda:</b><ind x=\"100\">0.003685<"), 0u) << t;
    EXPECT_NE(t.find("<b>df1:</b><ind x=\"100\">65<"), std::string::npos) << t;
    EXPECT_NE(t.find("<br>The data span 13 of the 16 dimensions of the variables: the tests are made in those 13.<br>"),
              std::string::npos)
        << t;
    for (int view = 0; view < 4; ++view) {
        w->pairwiseCombo->setCurrentIndex(view);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                if (i != j) {
                    EXPECT_NE(w->pairGrid->cells(i, j), "fail") << view << " " << i << "," << j;
                }
    }
    // The same data of full rank say nothing of dimensions.
    filldata(kManovaX, kManovaG);
    runidle();
    EXPECT_EQ(w->TMSFMXHTMLText1->text().find("dimensions"), std::string::npos);
}

} // namespace
