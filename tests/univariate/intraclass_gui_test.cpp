// Univariate > "Intraclass correlation" as the user reaches it: Shrout and
// Fleiss's six targets by four judges (values of psych::ICC, see
// tests/univariate/intraclass_test.cpp), the report with Copy, and the
// refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTextBrowser>

#include <string>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/htmltext.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"
#include "univariate/intraclassUnit.h"

namespace {

// Runs the intraclass window on cells typed into the data grid and checks either its report or its
// refusal. The report is searched piece by piece with intraclassguicontains, so a failure points
// to one table row, while the order of the rows is not checked. Copy is then compared with the
// plain text of the same report. Refused selections must give exactly one dialog and no visible
// window.
bool intraclassguicontains(const Treporttext *r, const std::string &s) {
    return r->text().find(s) != std::string::npos;
}

class IntraclassWindowTest : public AnalysisWindowFixture<TintraclassForm> {
  protected:
    IntraclassWindowTest() : AnalysisWindowFixture("MenuItemIntraclass") {}

    // Each column is a judge and each row a target, so the selection is 4 columns by 6 rows. The
    // cells must be filled and selected before runidle starts the command.
    TintraclassForm *shroutfleiss() {
        column(4, "J1", {"9", "6", "8", "7", "10", "6"});
        column(5, "J2", {"2", "1", "4", "1", "5", "2"});
        column(6, "J3", {"5", "3", "6", "2", "6", "4"});
        column(7, "J4", {"8", "2", "8", "6", "9", "7"});
        selectcells(4, firstdatarow, 7, firstdatarow + 5);
        return runidle();
    }
};

TEST_F(IntraclassWindowTest, FromTheMenuWithCopy) {
    Tdialogrecorder rec;
    Tmanualfolder manual({"intraclass.html"});
    TintraclassForm *w = shroutfleiss();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Intraclass correlation");
    const Treporttext *r = w->anova_HTMLText;
    EXPECT_TRUE(intraclassguicontains(r, "<b>ANOVA table</b><br><b><ind x=\"100\">Sum of sqrs<ind x=\"200\">df<ind "
                                         "x=\"250\">Mean square<ind x=\"350\"><i>F</i></b><br>"))
        << r->text();
    // Both F values divide by the residual mean square: 32.4861 / 1.01944 = 31.87 here and 11.2417
    // / 1.01944 = 11.03 for cases.
    EXPECT_TRUE(intraclassguicontains(
        r, "<b>Between raters:</b><ind x=\"100\">97.4583<ind x=\"200\">3<ind x=\"250\">32.4861<ind "
           "x=\"350\">31.87<br>"));
    EXPECT_TRUE(intraclassguicontains(
        r, "<b>Between cases:</b><ind x=\"100\">56.2083<ind x=\"200\">5<ind x=\"250\">11.2417<ind "
           "x=\"350\">11.03<br>"));
    // Within cases is raters plus residual: 97.4583 + 15.2917 = 112.75, with 3 + 15 = 18 df. It
    // has no F, so the row ends after the mean square.
    EXPECT_TRUE(intraclassguicontains(
        r, "<b>Within cases:</b><ind x=\"100\">112.75<ind x=\"200\">18<ind x=\"250\">6.26389<br>"));
    EXPECT_TRUE(
        intraclassguicontains(r, "<b>Residual:</b><ind x=\"100\">15.2917<ind x=\"200\">15<ind x=\"250\">1.01944<br>"));
    EXPECT_TRUE(
        intraclassguicontains(r, "<b>Total:</b><ind x=\"100\">168.958<ind x=\"200\">23<br><br><ind x=\"330\"><b>95% "
                                 "confidence</b><br>"));
    // ICC(1,1) uses the within-cases mean square: (11.2417 - 6.26389) / (11.2417 + 3 * 6.26389) =
    // 0.1657.
    EXPECT_TRUE(intraclassguicontains(r,
                                      "<b>Model 1</b><ind x=\"80\"><b>Individual</b><ind x=\"160\"><b>ICC(1,1)</b><ind "
                                      "x=\"250\">0.1657<ind x=\"330\">[-0.1329, 0.7226]<br>"));
    // This row is expected in colour, so the font tags are part of the searched text.
    EXPECT_TRUE(intraclassguicontains(
        r, "<font color=\"#A52A2A\"><b>Model 2</b><ind x=\"80\"><b>Individual</b><ind "
           "x=\"160\"><b>ICC(2,1)</b><ind x=\"250\">0.2898<ind x=\"330\">[0.01879, 0.7611]</font><br>"));
    // ICC(3,k) = (11.2417 - 1.01944) / 11.2417 = 0.9093.
    EXPECT_TRUE(
        intraclassguicontains(r, "<ind x=\"80\"><b>Mean</b><ind x=\"160\"><b>ICC(3,k)</b><ind x=\"250\">0.9093<ind "
                                 "x=\"330\">[0.6757, 0.9859]<br>"));
    // Emptied first, so that the text compared below can only come from the Copy click.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), htmltotext(r->text()));
    w->helpButton->click();
    const auto helps = w->findChildren<ThelpForm *>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath("intraclass.html"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(IntraclassWindowTest, Refusals) {
    column(4, "A", {"1", "2", "3"});
    column(5, "B", {"1", "2", "3"});
    column(6, "C", {"4", "", "1"});
    struct Tcase {
        int c0, c1, r1;
        const char *message;
    };
    // r1 is the offset of the last row, so 2 selects three rows and 0 a single one. In turn the
    // cases select one column, one row, the empty cell in C, and the equal columns A and B.
    const Tcase cases[] = {
        {4, 4, 2, "At least 2 rows and 2 columns required"},
        {4, 6, 0, "At least 2 rows and 2 columns required"},
        {4, 6, 2, "Missing values not supported"},
        // Identical raters.
        {4, 5, 2, "Zero error sum-of-squares, can not continue"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.message);
        selectcells(c.c0, firstdatarow, c.c1, firstdatarow + c.r1);
        // A new recorder for each case keeps the count of one dialog from including earlier
        // refusals.
        Tdialogrecorder rec;
        TintraclassForm *w = runidle();
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
}

} // namespace
