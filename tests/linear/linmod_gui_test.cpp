// Model > Linear > "Bivariate" as the user reaches it: the fit of one pair
// by each method, through the origin and on log-log scales (the numbers
// against R, see gen_linmod_reference.R), one column against its positions,
// several pairs with a failing one, the refused selections that keep what is
// on show, and Copy of the residual table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "linear/linmodUnit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"

namespace {

const std::vector<const char *> kX = {"1.2", "2.5", "3.1", "4.8", "6.0", "7.3", "8.1", "9.4", "10.2", "11.7", "12.5",
                                      "13.9"};
const std::vector<const char *> kY = {"2.9",  "5.1",  "6.8",  "9.7",  "12.9", "14.2",
                                      "15.1", "19.8", "20.3", "24.9", "25.2", "29.6"};

bool has(const Treporttext *t, const std::string &s) { return t->text().find(s) != std::string::npos; }

class LinmodWindowTest : public AnalysisWindowFixture<TlinmodForm> {
  protected:
    LinmodWindowTest() : AnalysisWindowFixture("MenuItemBivar") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // Columns from the first data column on, selected over `rows` rows.
    void columns(const std::vector<std::pair<const char *, std::vector<const char *>>> &cols, int rows) {
        for (std::size_t j = 0; j < cols.size(); ++j)
            column(firstdatacol + static_cast<int>(j), cols[j].first, cols[j].second);
        selectcells(firstdatacol, firstdatarow, firstdatacol + static_cast<int>(cols.size()) - 1,
                    firstdatarow + rows - 1);
    }
    TlinmodForm *runandwait() {
        TlinmodForm *w = run();
        if (w)
            EXPECT_TRUE(waitidle(*w));
        return w;
    }
    static void choose(TlinmodForm &w, QAbstractButton *b) {
        b->click();
        ASSERT_TRUE(waitidle(w));
    }
};

} // namespace

TEST_F(LinmodWindowTest, TheRoadThroughEveryMethodOriginAndLogLog) {
    Tdialogrecorder rec;
    columns({{"x", kX}, {"y", kY}}, 12);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->windowTitle(), "Linear fit");
    ASSERT_EQ(w->TabControl1->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(),
                  (std::vector<std::string>{"Plot", "Statistics", "Residuals", "Plot residuals"})[i]);
    // One pair: no pair lists, slope and intercept beside the plot
    // (lm(y ~ x): 2.061886715692561, -0.042760426109605).
    EXPECT_TRUE(w->pairCombo->isHidden());
    EXPECT_TRUE(w->Label1->isHidden());
    EXPECT_FALSE(w->slopeLabel->isHidden());
    EXPECT_EQ(w->slopeLabel->text(), "2.0619");
    EXPECT_EQ(w->intLabel->text(), "-0.04276");
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Ordinary Least Squares Regression: x-y</b><br><br>"));
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Slope <i>a</i>:</b><ind x=\"100\">2.0619<ind x=\"200\">"
                                      "<b>Std. error <i>a</i>:</b><ind x=\"300\">0.058552<br>"));
    EXPECT_TRUE(has(w->stat_HTMLText, "<b><i>r</i>:</b><ind x=\"100\">0.99599<br>"));
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Permutation <i>p</i>:</b><ind x=\"100\">0.0001<br>"));
    EXPECT_FALSE(has(w->stat_HTMLText, "bootstrapped"));
    EXPECT_TRUE(has(w->res_HTMLText, "<b>Std. error of estimate:</b><br>0.80379<br><br>"));
    EXPECT_TRUE(w->confidenceCheck->isEnabled());

    // The residual table: x, y, the line and the residual; Copy takes it.
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 4);
    EXPECT_EQ(g.cells(0, 0), "x");
    EXPECT_EQ(g.cells(2, 0), "Regress.");
    EXPECT_EQ(g.cells(3, 0), "Residual");
    EXPECT_EQ(g.cells(0, 1), "1.2");
    EXPECT_EQ(g.cells(1, 12), "29.6");
    w->TabControl1->setCurrentIndex(2);
    expectcopyandhelp(*w, g, "linearmod-bi.html");

    // Every other method: its title, and its own lines.
    struct Step {
        QRadioButton *button;
        const char *title;
    };
    for (const Step &s : {Step{w->RMAButton, "RMA Regression"}, Step{w->MAButton, "MA regression"},
                          Step{w->RobustButton, "Robust Regression"},
                          Step{w->praisButton, "Prais-Winsten Regression"}}) {
        choose(*w, s.button);
        EXPECT_TRUE(has(w->stat_HTMLText, std::string("<b>") + s.title + ": x-y</b>")) << s.title;
        const bool robust = s.button == w->RobustButton, prais = s.button == w->praisButton;
        EXPECT_EQ(has(w->stat_HTMLText, "Std. error"), !robust) << s.title;
        EXPECT_EQ(has(w->stat_HTMLText, "<i>rho</i>"), prais) << s.title;
        // The bands belong to least squares only.
        EXPECT_FALSE(w->confidenceCheck->isEnabled()) << s.title;
        EXPECT_FALSE(w->forecastCheck->isChecked()) << s.title;
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Least squares through the origin: summary(lm(y ~ 0 + x)) gives 2.0574491698989692
    // and 0.025932878017222605.
    choose(*w, w->OLSButton);
    EXPECT_TRUE(w->confidenceCheck->isEnabled());
    w->zeroCheck->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->intLabel->text(), "0");
    EXPECT_EQ(w->slopeLabel->text(), "2.0574");
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Std. error <i>a</i>:</b><ind x=\"300\">0.025933<br>"));
    w->zeroCheck->click();
    ASSERT_TRUE(waitidle(*w));

    // Log-log: lm(log10(y) ~ log10(x)) gives slope 0.95034389836769062; the
    // table's captions prefixed.
    w->loglogCheck->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Ordinary Least Squares Regression: x-y, log-log transformed</b>"));
    EXPECT_EQ(w->slopeLabel->text(), "0.95034");
    EXPECT_EQ(g.cells(0, 0), "log10 x");
    EXPECT_EQ(g.cells(1, 0), "log10 y");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(LinmodWindowTest, OneColumnIsFittedAgainstThePositionsOfItsValues) {
    Tdialogrecorder rec;
    columns({{"depth", {"4", "7", "", "9", "12"}}}, 5);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Tresultgrid &g = *w->TMSFMXGrid1;
    EXPECT_EQ(g.cells(0, 0), "x");
    EXPECT_EQ(g.cells(1, 0), "y");
    EXPECT_EQ(g.cells(2, 0), "Regr. y");
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(g.cells(0, j), std::to_string(j < 3 ? j : j + 1));
    EXPECT_EQ(g.cells(0, 5), "");
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Ordinary Least Squares Regression: depth</b>"));
    // lm(c(4, 7, 9, 12) ~ c(1, 2, 4, 5)): slope 1.8, intercept 2.6.
    EXPECT_EQ(w->slopeLabel->text(), "1.8");
    EXPECT_EQ(w->intLabel->text(), "2.6");
}

TEST_F(LinmodWindowTest, SeveralPairsGoOnPastAFailingOneAndRefusedSelectionsKeepTheResults) {
    Tdialogrecorder rec;
    columns({{"a", {"1", "2", "3", "4", "5"}},
             {"b", {"2", "0", "5", "4", "6"}},
             {"c", {"1", "2", "3", "4", "5"}},
             {"d", {"3", "5", "8", "9", "12"}},
             {"e", {"2", "2", "2", "2", "2"}},
             {"f", {"1", "3", "2", "5", "4"}}},
            5);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // Pair e-f has no spread in x.
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Zero variance on X"});
    EXPECT_FALSE(w->pairCombo->isHidden());
    EXPECT_TRUE(w->slopeLabel->isHidden());
    ASSERT_EQ(w->pairCombo->count(), 3);
    EXPECT_EQ(w->pairCombo->itemText(1), "c-d");
    EXPECT_EQ(w->pairCombo->currentIndex(), 0);
    const Tresultgrid &g = *w->TMSFMXGrid1;
    ASSERT_EQ(g.colcount(), 12);
    EXPECT_EQ(g.cells(4, 0), "c");
    EXPECT_EQ(g.cells(6, 0), "Regress.");
    EXPECT_EQ(g.cells(8, 1), ""); // the failed pair shows no data
    // A pair list refreshes its own tab only.
    w->pairCombo->setCurrentIndex(2);
    EXPECT_TRUE(has(w->stat_HTMLText, "Zero variance on X"));
    w->pairCombo->setCurrentIndex(1);
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Ordinary Least Squares Regression: c-d</b>"));

    // Log-log: pair a-b has a zero; c-d is still fitted, e-f still fails.
    rec.clear();
    w->loglogCheck->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(),
              (std::vector<std::string>{"Cannot logplot zero or negative values", "Zero variance on X"}));
    EXPECT_TRUE(has(w->stat_HTMLText, "Cannot logplot zero or negative values"));
    w->pairCombo->setCurrentIndex(1);
    EXPECT_TRUE(has(w->stat_HTMLText, "c-d, log-log transformed</b>"));
    const std::string before = w->stat_HTMLText->text();

    // Three columns, then unequal extents: refused, the results stay.
    struct Refusal {
        std::vector<std::pair<const char *, std::vector<const char *>>> cols;
        const char *message;
    };
    for (const Refusal &r :
         {Refusal{{{"p", {"1", "2", "3"}}, {"q", {"1", "2", "3"}}, {"s", {"1", "2", "3"}}},
                  "Need either one or an even number of columns"},
          Refusal{{{"p", {"1", "2", "3", "4"}}, {"q", {"1", "2", "3"}}}, "x-y columns must have equal numbers of values"}}) {
        rec.clear();
        for (int c = 0; c < 6; ++c)
            for (int row = 0; row < 5; ++row)
                form->sheet.setcell(firstdatacol + c, firstdatarow + row, "");
        columns(r.cols, 4);
        EXPECT_EQ(run(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{r.message});
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(w->stat_HTMLText->text(), before);
        EXPECT_EQ(w->pairCombo->count(), 3);
        ASSERT_EQ(w->pairs.size(), 3u);
    }
}

TEST_F(LinmodWindowTest, ThreeColumnsOpenNoWindow) {
    Tdialogrecorder rec;
    columns({{"p", {"1", "2", "3"}}, {"q", {"1", "2", "3"}}, {"s", {"1", "2", "3"}}}, 3);
    TlinmodForm *w = run();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need either one or an even number of columns"});
}
