// Model > Linear > "Bivariate" as the user reaches it: the fit of one pair
// by each method, through the origin and on log-log scales (the numbers
// against R, see gen_linmod_reference.R), one column against its positions,
// several pairs with a failing one, the refused selections that keep what is
// on show, and Copy of the residual table; the fit and residual plots, the
// bands, the bootstrap intervals and the comparison of slopes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/histograms.h"
#include "linear/linmodUnit.h"
#include "platform/dialogs.h"
#include "platform/htmltext.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/screenshot.h"
#include "support/testlocale.h"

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
        if (w) {
            EXPECT_TRUE(waitidle(*w));
        }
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
    ASSERT_EQ(w->TabControl1->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->TabControl1->tabText(i).toStdString(),
                  (std::vector<std::string>{"Plot", "Statistics", "Residuals", "Plot residuals",
                                            "Compare regressions"})[i]);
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
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>95% bootstrapped confidence intervals (<i>N</i>=1999):</b><br>"));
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
    // No intercept was fitted, so none is shown, nor its error; the error of
    // estimate is R's sigma of the same fit, 0.76666201984332727 (n - 1).
    EXPECT_EQ(w->intLabel->text(), "not fitted");
    EXPECT_EQ(w->slopeLabel->text(), "2.0574");
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>Std. error <i>a</i>:</b><ind x=\"300\">0.025933<br>"));
    // The estimate and its bootstrap interval both say so.
    const std::string report = w->stat_HTMLText->text(),
                      notfitted = "<b>Intercept <i>b</i>:</b><ind x=\"100\">not fitted<br><br>";
    EXPECT_NE(report.find(notfitted), report.rfind(notfitted)) << report;
    EXPECT_FALSE(has(w->stat_HTMLText, "Std. error <i>b</i>"));
    EXPECT_TRUE(has(w->res_HTMLText, "<b>Std. error of estimate:</b><br>0.76666<br>"));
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
          Refusal{{{"p", {"1", "2", "3", "4"}}, {"q", {"1", "2", "3"}}}, "x-y columns must have equal numbers of values"},
          Refusal{{{"p", {"1"}}, {"q", {"2"}}}, "At least 3 value pairs must be given"}}) {
        rec.clear();
        for (int c = 0; c < 6; ++c)
            for (int row = 0; row < 5; ++row)
                draftof(*form)->setcell(firstdatacol + c, firstdatarow + row, "");
        columns(r.cols, 4);
        EXPECT_EQ(run(), w);
        EXPECT_EQ(rec.errors(), std::vector<std::string>{r.message});
        EXPECT_FALSE(w->processing);
        EXPECT_EQ(w->stat_HTMLText->text(), before);
        EXPECT_EQ(w->pairCombo->count(), 3);
        ASSERT_EQ(w->pairs.size(), 3u);
    }
}

// Pairs near 1e12 (multiples of 1/8, exact as doubles there) have the
// residuals of the same pairs less 1e12: the residual table lists them to
// their five digits, not the rounding of 1e12-sized fitted values (about
// 2e-4, which the subtraction y - fitted would leave). Residuals of the
// plain pairs by exact rational arithmetic (Python's fractions, the
// least-squares line of y on x), rounded to 5 significant digits.
TEST_F(LinmodWindowTest, PairsSharingALargeOffsetKeepTheirResiduals) {
    const std::vector<std::string> x = {"1000000000001", "1000000000002.5", "1000000000003.125", "1000000000004.75",
        "1000000000006", "1000000000007.25", "1000000000008.125", "1000000000009.375", "1000000000010.25",
        "1000000000011.75", "1000000000012.5", "1000000000013.875"};
    const std::vector<std::string> y = {"1000000000002.875", "1000000000005.125", "1000000000006.75",
        "1000000000009.75", "1000000000012.875", "1000000000014.25", "1000000000015.125", "1000000000019.75",
        "1000000000020.25", "1000000000024.875", "1000000000025.25", "1000000000029.625"};
    const std::pair<int, const char *> residuals[] = {{1, "0.71961"}, {2, "-0.099852"}, {7, "-1.6103"},
                                                      {12, "1.1234"}};
    for (const char *locale : testlocales) {
        Testlocale guard(locale);
        SCOPED_TRACE(locale);
        const char point = decimalseparator();
        auto local = [point](std::string s) {
            std::replace(s.begin(), s.end(), '.', point);
            return s;
        };
        std::vector<std::string> xs, ys;
        for (std::size_t i = 0; i < x.size(); ++i) {
            xs.push_back(local(x[i]));
            ys.push_back(local(y[i]));
        }
        std::vector<const char *> xc, yc;
        for (std::size_t i = 0; i < x.size(); ++i) {
            xc.push_back(xs[i].c_str());
            yc.push_back(ys[i].c_str());
        }
        Tdialogrecorder rec;
        columns({{"x", xc}, {"y", yc}}, 12);
        TlinmodForm *w = runandwait();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        const Tresultgrid &g = *w->TMSFMXGrid1;
        EXPECT_EQ(g.cells(3, 0), "Residual");
        for (const auto &[row, want] : residuals)
            EXPECT_EQ(g.cells(3, row), local(want)) << "row " << row;
    }
}

TEST_F(LinmodWindowTest, ThreeColumnsOpenNoWindow) {
    Tdialogrecorder rec;
    columns({{"p", {"1", "2", "3"}}, {"q", {"1", "2", "3"}}, {"s", {"1", "2", "3"}}}, 3);
    TlinmodForm *w = run();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Need either one or an even number of columns"});
}

// One row, as a pair or as one column: the message alone, no window behind it.
TEST_F(LinmodWindowTest, OneRowOpensNoWindow) {
    for (const int ncols : {2, 1}) {
        Tdialogrecorder rec;
        columns({{"p", {"1.5"}}, {"q", {"2.5"}}}, 1);
        selectcells(firstdatacol, firstdatarow, firstdatacol + ncols - 1, firstdatarow);
        TlinmodForm *w = run();
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << ncols;
        EXPECT_EQ(rec.errors(), std::vector<std::string>{"At least 3 value pairs must be given"}) << ncols;
        if (w) {
            EXPECT_FALSE(w->processing);
            EXPECT_FALSE(w->computed);
        }
    }
}

namespace {

// The objects of a graph of one kind and colour.
std::vector<const grobject *> objects(const grcontext &g, otype kind, TAlphaColor colour = 0) {
    std::vector<const grobject *> v;
    for (const grobject &o : g.grobjects)
        if (o.otyp == kind && (colour == 0 || o.Color == colour))
            v.push_back(&o);
    return v;
}

// The positions of the point symbols (not labels, lines or curves).
std::vector<std::pair<double, double>> points(const grcontext &g) {
    std::vector<std::pair<double, double>> v;
    for (const grobject &o : g.grobjects)
        if (o.otyp != otype::Txt && o.otyp != otype::Line && o.otyp != otype::Polyline && o.otyp != otype::Polygon &&
            o.otyp != otype::Rec)
            v.emplace_back(o.x1, o.y1);
    return v;
}

} // namespace

TEST_F(LinmodWindowTest, PictureOfOneColumnAndTheResidualHistogram) {
    Tdialogrecorder rec;
    columns({{"depth", {"4", "7", "6", "9", "12", "11", "15", "14", "18", "19"}}}, 10);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_TRUE(w->plot.grc);
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.xlabeltext, "i");
    EXPECT_EQ(g.ylabeltext, "depth");
    EXPECT_FALSE(g.legend);
    const auto p = points(g);
    ASSERT_EQ(p.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[static_cast<std::size_t>(i)].first, i + 1);
    // The line in red from x = 1 to 10: coef(lm(y ~ i)) gives intercept
    // 2.53333333333 and slope 1.63030303030 (R 4.2).
    const auto lines = objects(g, otype::Line, 0xFFFF0000u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->x1, 1.0);
    EXPECT_EQ(lines[0]->x2, 10.0);
    EXPECT_NEAR(lines[0]->y2, 2.53333333333 + 16.3030303030, 1e-9);

    // The residuals against x, titled with the column's name: drawn when
    // their page comes up, not at the hand-back (a million points cost as
    // much as the fit plot's).
    EXPECT_TRUE(!w->plot2.grc || points(*w->plot2.grc).empty());
    w->TabControl1->setCurrentIndex(3);
    ASSERT_TRUE(w->plot2.grc);
    const grcontext &r = *w->plot2.grc;
    EXPECT_EQ(r.xlabeltext, "depth");
    EXPECT_EQ(r.ylabeltext, "Residual");
    EXPECT_FALSE(w->normalCheck->isEnabled());
    EXPECT_TRUE(w->labelsCheck2->isEnabled());
    const auto e = points(r);
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[2].first, 3.0);
    EXPECT_NEAR(e[2].second, -1.42424242424, 1e-9); // resid(lm(y ~ i))[3]
    // The zero line across the whole scaled x range, in black.
    auto zero = objects(r, otype::Line, 0xFF000000u);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0]->x1, r.xscalestart);
    EXPECT_EQ(zero[0]->x2, r.xscaleend);
    EXPECT_EQ(zero[0]->y1, 0.0);

    // The histogram with its default bins and both curves.
    w->res_histRadio->click();
    w->normalCheck->click();
    w->kernelCheck->click();
    EXPECT_TRUE(w->normalCheck->isEnabled());
    EXPECT_FALSE(w->labelsCheck2->isEnabled());
    const grcontext &h = *w->plot2.grc;
    EXPECT_EQ(h.xlabeltext, "Residual");
    EXPECT_EQ(h.ylabeltext, "Frequency");
    TarrayE res(11);
    for (int i = 1; i <= 10; ++i)
        res[i] = e[static_cast<std::size_t>(i - 1)].second;
    EXPECT_EQ(w->numbins, histbins(res));
    int counted = 0;
    for (const grobject *o : objects(h, otype::Rec))
        counted += static_cast<int>(std::lround(std::max(o->y1, o->y2)));
    EXPECT_EQ(counted, 10);
    EXPECT_EQ(objects(h, otype::Polyline).size(), 2u); // the normal and kernel curves, open at their ends
    zero = objects(h, otype::Line, 0xFF000000u);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0]->x1, h.xscalestart);
    EXPECT_EQ(zero[0]->x2, h.xscaleend);
    keepscreenshot(*w, "linmod-residual-histogram.png");
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    // Results that come while the page is on show are drawn at once; a
    // page left before them shows them when it comes back.
    const long drawings = w->plot2.drawingsstarted();
    choose(*w, w->zeroCheck);
    EXPECT_EQ(w->plot2.drawingsstarted(), drawings + 1);
    w->TabControl1->setCurrentIndex(0);
    choose(*w, w->zeroCheck);
    EXPECT_EQ(w->plot2.drawingsstarted(), drawings + 1);
    w->TabControl1->setCurrentIndex(3);
    EXPECT_EQ(w->plot2.drawingsstarted(), drawings + 2);
    EXPECT_FALSE(objects(*w->plot2.grc, otype::Rec).empty());
    w->TabControl1->setCurrentIndex(2);
    w->TabControl1->setCurrentIndex(3);
    EXPECT_EQ(w->plot2.drawingsstarted(), drawings + 2); // drawn once
    w->TabControl1->setCurrentIndex(4);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Only one x-y pair given");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(LinmodWindowTest, PictureOfALineWithBothBandsAndItsIntervals) {
    Tdialogrecorder rec;
    columns({{"x", kX}, {"y", kY}}, 12);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // The bootstrap intervals under their heading.
    EXPECT_TRUE(has(w->stat_HTMLText, "<b>95% bootstrapped confidence intervals (<i>N</i>=1999):</b><br>"
                                      "<b>Slope <i>a</i>:</b><ind x=\"100\">("));
    w->TabControl1->setCurrentIndex(1);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), htmltotext(w->stat_HTMLText->text()));
    EXPECT_EQ(w->findChild<QProgressBar *>("TMSFMXProgressBar1"), w->AniIndicator1);
    EXPECT_TRUE(w->AniIndicator1->isHidden());
    w->confidenceCheck->click();
    w->forecastCheck->click();
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.xlabeltext, "x");
    EXPECT_EQ(g.ylabeltext, "y");
    const auto blue = objects(g, otype::Polyline, 0xFF0000FFu), brown = objects(g, otype::Polyline, 0xFFA52A2Au);
    ASSERT_EQ(blue.size(), 2u);
    ASSERT_EQ(brown.size(), 2u);
    for (const grobject *o : {blue[0], blue[1], brown[0], brown[1]}) {
        ASSERT_EQ(o->pointlistx.size(), 11u);
        EXPECT_DOUBLE_EQ(o->pointlistx.front(), 1.2);
        EXPECT_DOUBLE_EQ(o->pointlistx.back(), 13.9);
    }
    // The forecast band lies outside the confidence band.
    EXPECT_LT(std::min(brown[0]->pointlisty[5], brown[1]->pointlisty[5]),
              std::min(blue[0]->pointlisty[5], blue[1]->pointlisty[5]));
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "linmod-bands.png");
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    // Another method takes the bands away.
    choose(*w, w->MAButton);
    EXPECT_TRUE(objects(*w->plot.grc, otype::Polyline).empty());
    // Prais-Winsten: rho in place of the intervals.
    choose(*w, w->praisButton);
    EXPECT_FALSE(has(w->stat_HTMLText, "bootstrapped"));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(LinmodWindowTest, PictureOfThreePairsWithALegendAndTheirComparison) {
    Tdialogrecorder rec;
    columns({{"x1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
             {"y1", {"3.1", "4.0", "6.2", "7.1", "8.8", "11.5", "12.2", "14.9", "15.1", "17.6"}},
             {"x2", {"2", "4", "5", "7", "8", "11", "13", "14", "", ""}},
             {"y2", {"5.2", "8.1", "11.9", "13.8", "17.5", "22.1", "27.9", "28.8", "", ""}},
             {"x3", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
             {"y3", {"1.1", "5.9", "10.2", "16.1", "19.8", "25.3", "29.9", "35.2", "39.8", "45.1"}}},
            10);
    TlinmodForm *w = runandwait();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.xlabeltext, "x");
    EXPECT_EQ(g.ylabeltext, "y");
    EXPECT_TRUE(g.legend);
    ASSERT_TRUE(g.legendstringlist);
    EXPECT_EQ(*g.legendstringlist, (std::vector<std::string>{"y1", "y2", "y3"}));
    std::vector<TAlphaColor> colours(3);
    makelinecolors(colours, 3, g);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.legendcolors[k], colours[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(objects(g, otype::Line, colours[static_cast<std::size_t>(k - 1)]).size(), 1u) << k;
    }
    EXPECT_EQ(objects(g, otype::Dot).size(), 28u);
    w->TabControl1->setCurrentIndex(0);
    keepscreenshot(*w, "linmod-three-pairs.png");
    // The F test of parallel lines (its numbers against R in
    // linmodboot_test.cpp), and Copy of its text.
    EXPECT_TRUE(has(w->compare_HTMLText, "<b><i>F</i></sup>:</b> "));
    w->TabControl1->setCurrentIndex(4);
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().rfind("F: ", 0), 0u)
        << QApplication::clipboard()->text().toStdString();
    // RMA: the common slope; Robust: not compared.
    choose(*w, w->RMAButton);
    EXPECT_TRUE(has(w->compare_HTMLText, "<b>Common slope, initial estimate:</b> "));
    EXPECT_FALSE(w->confidenceCheck->isEnabled());
    choose(*w, w->RobustButton);
    EXPECT_EQ(w->compare_HTMLText->text(), "Comparison of slopes not implemented for robust regression");

    // Log-log with a zero in the first pair: it stops with its message, its
    // zero stays on the plot untransformed.
    choose(*w, w->OLSButton);
    draftof(*form)->setcell(firstdatacol, firstdatarow, "0");
    draftof(*form)->setcell(firstdatacol + 1, firstdatarow, "0");
    selectcells(firstdatacol, firstdatarow, firstdatacol + 5, firstdatarow + 9);
    ASSERT_EQ(run(), w);
    ASSERT_TRUE(waitidle(*w));
    rec.clear();
    w->loglogCheck->click();
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Cannot logplot zero or negative values"});
    const grcontext &l = *w->plot.grc;
    EXPECT_EQ(l.xlabeltext, "log10 x");
    bool zerokept = false;
    for (const grobject *o : objects(l, otype::Dot))
        zerokept = zerokept || (o->x1 == 0.0 && o->y1 == 0.0);
    EXPECT_TRUE(zerokept);
    EXPECT_EQ(objects(l, otype::Line, colours[0]).size(), 0u); // no line for the failed pair
}
