// Model > "Polynomial" and Model > "Generalized Linear Model" as the user
// reaches them: two columns selected, the menu command, the labels, report,
// table and graph against R (the values of gen_polynomial_reference.R and
// gen_glim_reference.R), the spin box and the two lists, "Labels" and "Flip
// axes", Copy on each tab, the refusals, and what stays after a failed fit.
// With ZORV_SCREENSHOTS set to a folder, the quintic and the logistic curve
// are saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "numlib/fitnumber.h"
#include "linear/glimUnit.h"
#include "linear/polynomialUnit.h"
#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "support/framedsymbols.h"
#include "support/screenshot.h"
#include "support/manualfolder.h"

namespace {

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}


const grobject *findobject(const grcontext &g, otype t) {
    for (const grobject &o : g.grobjects)
        if (o.otyp == t)
            return &o;
    return nullptr;
}

int countlabels(const grcontext &g, bool visible) {
    return static_cast<int>(std::count_if(g.grobjects.begin(), g.grobjects.end(), [visible](const grobject &o) {
        return o.otyp == otype::Txt && o.visible == visible;
    }));
}

template <class W> class XyfitWindowTest : public AnalysisWindowFixture<W> {
  protected:
    using AnalysisWindowFixture<W>::AnalysisWindowFixture;
    void SetUp() override {
        AnalysisWindowFixture<W>::SetUp();
        setdecimalseparator('.');
    }
    // Columns "x" and "y" of the given cells, row names r1, r2, ...; selected.
    void xy(const std::vector<const char *> &x, const std::vector<const char *> &y) {
        this->column(firstdatacol, "x", x);
        this->column(firstdatacol + 1, "y", y);
        const int n = static_cast<int>(std::max(x.size(), y.size()));
        for (int i = 0; i < n; ++i)
            draftof(*this->form)->setcell(namecol, firstdatarow + i, "r" + std::to_string(i + 1));
        this->selectcells(firstdatacol, firstdatarow, firstdatacol + 1, firstdatarow + n - 1);
    }
    // Those columns and the menu command: the window shown without a message.
    W *opened(const std::vector<const char *> &x, const std::vector<const char *> &y, Tdialogrecorder &rec) {
        xy(x, y);
        W *w = this->runidle();
        EXPECT_TRUE(w && w->isVisible());
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        return w;
    }
};

const std::vector<const char *> kPx = {"1.2", "2.3", "2.9", "4.1", "5.0", "6.2", "7.1", "7.9", "9.3", "10.4", "11.0", "12.6"};
const std::vector<const char *> kPy = {"3.1", "4.8", "5.2", "8.9", "9.7", "13.8", "14.1", "17.9", "21.5", "20.3", "25.2", "31.0"};

class PolynomialWindowTest : public XyfitWindowTest<TpolynomialForm> {
  protected:
    PolynomialWindowTest() : XyfitWindowTest("MenuItemPolynomial") {}
};

// The cells of v in another unit: "1.2" with "e-200" is "1.2e-200".
std::vector<std::string> inunit(const std::vector<const char *> &v, const char *exponent) {
    std::vector<std::string> out;
    for (const char *c : v)
        out.push_back(std::string(c) + exponent);
    return out;
}

std::vector<const char *> cstrings(const std::vector<std::string> &v) {
    std::vector<const char *> out;
    for (const std::string &c : v)
        out.push_back(c.c_str());
    return out;
}

// x and y in units whose squares a double cannot hold: R's R^2, F and p of
// the plain data (as in the road above), the coefficients in the new units
// and the fitted values in y's unit (R's coefficients at x = 1.2: 2.98227).
TEST_F(PolynomialWindowTest, HugeAndTinyDataGiveTheFitInTheirUnits) {
    struct {
        const char *exponent, *a0, *a2, *f1;
    } cases[] = {
        {"e-200", "1.10785E-200", "6.34897E198", "2.98227E-200"},
        {"e200", "1.10785E200", "6.34897E-202", "2.98227E200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exponent);
        Tdialogrecorder rec;
        const auto x = inunit(kPx, c.exponent), y = inunit(kPy, c.exponent);
        TpolynomialForm *w = opened(cstrings(x), cstrings(y), rec);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->r2Label->text(), "0.98091");
        EXPECT_EQ(w->FLabel->text(), "231.22");
        EXPECT_EQ(w->pLabel->text(), "1.835E-08");
        const std::string report = w->stats_HTMLText->text();
        EXPECT_NE(report.find(std::string("<b>a<sub>0</sub>:</b><ind x=\"100\">") + c.a0 + "<br>"), std::string::npos)
            << report;
        EXPECT_NE(report.find("<b>a<sub>1</sub>:</b><ind x=\"100\">1.48583<br>"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("<b>a<sub>2</sub>:</b><ind x=\"100\">") + c.a2 + "<br>"), std::string::npos)
            << report;
        EXPECT_EQ(w->TMSFMXGrid1->cells(2, 1), c.f1);
        draftof(*form)->clearcells(namecol, firstdatarow);
    }
}

TEST_F(PolynomialWindowTest, RoadThroughTheOrdersTabsAndCheckBoxes) {
    Tdialogrecorder rec;
    TpolynomialForm *w = opened(kPx, kPy, rec);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Polynomial fit");
    ASSERT_EQ(w->TabControl1->count(), 3);
    EXPECT_EQ(w->TabControl1->tabText(0), "Plot");
    EXPECT_EQ(w->TabControl1->tabText(1), "Statistics");
    EXPECT_EQ(w->TabControl1->tabText(2), "Residuals");
    EXPECT_EQ(w->orderSpin->value(), 2);

    // Order 2 against R, 5 significant digits (lm(y ~ poly(x, 2, raw = TRUE))).
    EXPECT_EQ(w->chi2Label->text(), "16.157");
    EXPECT_EQ(w->r2Label->text(), "0.98091");
    EXPECT_EQ(w->FLabel->text(), "231.22");
    EXPECT_EQ(w->pLabel->text(), "1.835E-08");
    EXPECT_EQ(w->aiccLabel->text(), "25.157"); // 16.1567 + 6 + 24/8
    const std::string report = w->stats_HTMLText->text();
    EXPECT_EQ(report.rfind("<b>Polynomial regression, order 2</b><br><br><b>chi<sup>2</sup>:</b><ind x=\"100\">16.157<br>", 0), 0u);
    EXPECT_NE(report.find("<b>Akaike IC:</b><ind x=\"100\">22.157<br><b>R<sup>2</sup>:</b>"), std::string::npos);
    EXPECT_NE(report.find("<b>a<sub>0</sub>:</b><ind x=\"100\">1.10785<br>"), std::string::npos);
    EXPECT_NE(report.find("<b>a<sub>2</sub>:</b><ind x=\"100\">0.0634897<br>"), std::string::npos);
    EXPECT_NE(report.find("<br><b>Equation:</b> 0.06349x2+1.486x+1.108<br>"), std::string::npos);

    // The graph: points, blue labels hidden, the red curve of 50 points and
    // the equation as its title.
    const grcontext &g = *w->plot.grc;
    EXPECT_EQ(g.title, "0.06349x2+1.486x+1.108");
    EXPECT_EQ(g.xlabeltext, "x");
    EXPECT_EQ(g.ylabeltext, "y");
    const grobject *curve = findobject(g, otype::Polyline);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Color, 0xFFFF0000u);
    ASSERT_EQ(curve->pointlistx.size(), 50u);
    EXPECT_DOUBLE_EQ(curve->pointlistx.front(), 1.2);
    EXPECT_DOUBLE_EQ(curve->pointlistx.back(), 12.6);
    EXPECT_EQ(countlabels(g, false), 12);
    w->labelsCheck->setChecked(true);
    EXPECT_EQ(countlabels(*w->plot.grc, true), 12);
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "y");
    EXPECT_DOUBLE_EQ(findobject(*w->plot.grc, otype::Polyline)->pointlisty.front(), 1.2);
    w->flipCheck->setChecked(false);

    // The table: 15 significant digits for the data, 6 for f(x) and the residual.
    const Tresultgrid &t = *w->TMSFMXGrid1;
    ASSERT_EQ(t.rowcount(), 13);
    EXPECT_EQ(t.cells(0, 0), "x");
    EXPECT_EQ(t.cells(1, 0), "y");
    EXPECT_EQ(t.cells(2, 0), "f(x)");
    EXPECT_EQ(t.cells(3, 0), "Residual");
    EXPECT_EQ(t.cells(0, 1), "1.2");
    EXPECT_EQ(t.cells(1, 12), "31");
    // R: fitted(lm(y ~ poly(x, 2, raw = TRUE)))[1] = 2.9822409...
    EXPECT_EQ(t.cells(2, 1), fitnumber(1.1078529374897832 + 1.4858304768783579 * 1.2 + 0.063489681813972576 * 1.44, 6));

    // The quintic, and the spin box back to 2.
    w->orderSpin->setValue(5);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->chi2Label->text(), "11.569");
    EXPECT_EQ(w->FLabel->text(), "86.585");
    EXPECT_EQ(w->pLabel->text(), "0.000016506");
    EXPECT_EQ(w->stats_HTMLText->text().rfind("<b>Polynomial regression, order 5</b>", 0), 0u);
    keep(*w, "polynomial-quintic.png");
    w->orderSpin->setValue(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->chi2Label->text(), "16.157");

    expecthelp(*w, "ploynomial.html");

    // Copy: bitmap, report text, table.
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->stats_HTMLText->plaintext());
    w->TabControl1->setCurrentIndex(2);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridtotext(t));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

TEST_F(PolynomialWindowTest, FewPointsShowNotAvailable) {
    Tdialogrecorder rec;
    xy({"1", "2", "4"}, {"3", "1", "7"});
    TpolynomialForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    // N = order + 1, then an order above N.
    for (int order : {2, 5}) {
        w->orderSpin->setValue(order);
        ASSERT_TRUE(waitidle(*w));
        EXPECT_EQ(w->aiccLabel->text(), "NA") << order;
        EXPECT_EQ(w->FLabel->text(), "NA") << order;
        EXPECT_EQ(w->pLabel->text(), "NA") << order;
        EXPECT_NE(w->stats_HTMLText->text().find("<b>Akaike IC:</b><ind x=\"100\">NA<br>"), std::string::npos);
    }
}

TEST_F(PolynomialWindowTest, ARowWithAMissingValueIsLeftOut) {
    Tdialogrecorder rec;
    TpolynomialForm *w = opened({"1", "2", "?", "4", "5"}, {"2", "4", "5", "7", "?"}, rec);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->pairs.N, 3);
    EXPECT_EQ(w->pairs.x[3], 4);
    EXPECT_EQ(w->pairs.y[3], 7);
    EXPECT_EQ(w->TMSFMXGrid1->rowcount(), 4);
    EXPECT_EQ(w->pairs.maxx, 4);
}

TEST_F(PolynomialWindowTest, RefusalsKeepTheEarlierSelectionAndResults) {
    Tdialogrecorder rec;
    xy(kPx, kPy);
    TpolynomialForm *w = runidle();
    ASSERT_NE(w, nullptr);
    const QString chi2 = w->chi2Label->text();
    struct {
        std::vector<const char *> x, y;
        int columns;
        const char *message;
    } cases[] = {
        {{"1", "2", "3"}, {"1", "2", "3"}, 1, "Two columns not selected"},
        {{"1", "2", "3", "4"}, {"1", "2", "3"}, 2, "Column counts must be equal"},
        {{"1", "2", "?", "4"}, {"1", "?", "3", "4"}, 2, "At least 3 value pairs must be given"},
        {{"2", "2", "2", "2"}, {"1", "2", "3", "4"}, 2, "All x values are identical"},
    };
    for (const auto &c : cases) {
        draftof(*form)->clearcells(namecol, firstdatarow);
        xy(c.x, c.y);
        if (c.columns == 1)
            selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 2);
        rec.clear();
        runidle();
        ASSERT_FALSE(rec.errors().empty()) << c.message;
        EXPECT_EQ(rec.errors().back(), c.message);
        EXPECT_EQ(w->chi2Label->text(), chi2);
        EXPECT_EQ(w->pairs.N, 12);
    }
}

const std::vector<const char *> kGx = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const std::vector<const char *> kGb = {"0", "0.1", "0.1", "0.3", "0.4", "0.6", "0.5", "0.8", "0.9", "1"};
const std::vector<const char *> kGn = {"2.1", "3.9", "6.2", "7.8", "10.1", "12.2", "13.8", "16.1", "18.2", "19.9"};

class GlimWindowTest : public XyfitWindowTest<TglimForm> {
  protected:
    GlimWindowTest() : XyfitWindowTest("MenuItemGLM") {}
};

#include "support/plotdata.inc"

// A binomial response is drawn on a y axis of 0..1, on which every 0 and
// every 1 lies: R's mtcars, am against wt, fitted Binomial/Logit. Every
// observation is drawn as a whole symbol inside the frame, also flipped.
TEST_F(GlimWindowTest, ZerosAndOnesOfABinomialResponseAreDrawnWhole) {
    std::vector<std::string> x, y;
    for (std::size_t i = 0; i < mtcars_wt.size(); ++i) {
        x.push_back(floattostr(mtcars_wt[i]));
        y.push_back(floattostr(mtcars_am[i]));
    }
    Tdialogrecorder rec;
    TglimForm *w = opened(cstrings(x), cstrings(y), rec);
    ASSERT_NE(w, nullptr);
    w->distribCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    w->linkCombo->setCurrentIndex(w->linkCombo->findText("Logit"));
    ASSERT_TRUE(waitidle(*w));
    QApplication::processEvents();
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    ASSERT_NE(w->stats_HTMLText->text().find("Binomial distribution, logit link"), std::string::npos);
    EXPECT_EQ(symbolframefault(*w->plot.grc), "");
    keepscreenshot(*w, "glm-binomial-mtcars.png");
    w->flipCheck->setChecked(true);
    EXPECT_EQ(symbolframefault(*w->plot.grc), "");
}

// The default Normal fit of x and y in units whose squares a double cannot
// hold: R's G, p and log likelihood of the plain data (as in the road
// below), the slope in y's unit per x's, the intercept in y's unit.
TEST_F(GlimWindowTest, HugeAndTinyDataGiveTheFitInTheirUnits) {
    struct {
        const char *exponent, *intercept, *seb;
    } cases[] = {
        {"e-200", "3.3333E-202", "1.1856E-201"},
        {"e200", "3.3333E198", "1.1856E199"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exponent);
        Tdialogrecorder rec;
        const auto x = inunit(kGx, c.exponent), y = inunit(kGn, c.exponent);
        TglimForm *w = opened(cstrings(x), cstrings(y), rec);
        ASSERT_NE(w, nullptr);
        const std::string t = w->stats_HTMLText->text();
        EXPECT_NE(t.find("<b>Slope <i>a</i>:</b><ind x=\"100\">1.9994<ind x=\"200\"><b>Std. err. <i>a</i>:</b><ind "
                         "x=\"300\">0.019108<br>"),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find(std::string("<b>Intercept <i>b</i>:</b><ind x=\"100\">") + c.intercept +
                         "<ind x=\"200\"><b>Std. err. <i>b</i>:</b><ind x=\"300\">" + c.seb + "<br>"),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find("<b>Log likelihood:</b><ind x=\"100\">-4<br><b><i>G</i>:</b><ind x=\"100\">10949<ind "
                         "x=\"200\"><b><i>p</i>(slope=0):</b><ind x=\"300\">0<br>"),
                  std::string::npos)
            << t;
        draftof(*form)->clearcells(namecol, firstdatarow);
    }
}

TEST_F(GlimWindowTest, RoadThroughTheListsToALogisticCurve) {
    Tdialogrecorder rec;
    TglimForm *w = opened(kGx, kGn, rec);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Generalized linear model");
    ASSERT_EQ(w->TabControl1->count(), 2);
    EXPECT_EQ(w->distribCombo->currentText(), "Normal");
    EXPECT_EQ(w->linkCombo->currentText(), "Identity");
    // R: glm(y ~ x, gaussian): slope 1.99939, intercept 0.0333333, phi 0.0301212.
    EXPECT_EQ(w->stats_HTMLText->text(),
              "<b>Generalized linear model</b><br>Normal distribution, identity link<br><br>"
              "<b>Dispersion <i>phi</i>:</b><ind x=\"100\">0.030121 (estimated)<br><br>"
              "<b>Slope <i>a</i>:</b><ind x=\"100\">1.9994<ind x=\"200\"><b>Std. err. <i>a</i>:</b><ind x=\"300\">0.019108<br>"
              "<b>Intercept <i>b</i>:</b><ind x=\"100\">0.033333<ind x=\"200\"><b>Std. err. <i>b</i>:</b><ind x=\"300\">0.11856<br><br>"
              "<b>Log likelihood:</b><ind x=\"100\">-4<br>"
              "<b><i>G</i>:</b><ind x=\"100\">10949<ind x=\"200\"><b><i>p</i>(slope=0):</b><ind x=\"300\">0<br>");
    EXPECT_EQ(w->plot.grc->title, "y = 1.9994x+0.033333");

    // Binomial on Normal data is refused; the Normal fit stays on show, and
    // the lists name it again.
    const std::string normal = w->stats_HTMLText->text();
    w->distribCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "Binomial distribution requires values between 0 and 1 inclusive");
    EXPECT_EQ(w->distribCombo->currentText(), "Normal");
    EXPECT_EQ(w->linkCombo->currentText(), "Identity");
    EXPECT_EQ(w->stats_HTMLText->text(), normal);
    // A re-plot draws the fit that is on show, with its own link.
    w->labelsCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->title, "y = 1.9994x+0.033333");
    w->labelsCheck->setChecked(false);

    // Proportions: the logistic curve (R: glm(y ~ x, binomial)).
    draftof(*form)->clearcells(namecol, firstdatarow);
    xy(kGx, kGb);
    rec.clear();
    runidle();
    w->distribCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_EQ(w->linkCombo->currentText(), "Logit"); // set without a second fit
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string logit = w->stats_HTMLText->text();
    EXPECT_NE(logit.find("Binomial distribution, logit link<br><br>"), std::string::npos);
    EXPECT_NE(logit.find("<ind x=\"100\">1 (assumed)<br><br>"), std::string::npos);
    EXPECT_NE(logit.find("<b>Slope <i>a</i>:</b><ind x=\"100\">0.67466<"), std::string::npos);
    EXPECT_NE(logit.find("<b><i>G</i>:</b><ind x=\"100\">5.1542<"), std::string::npos);
    EXPECT_NE(logit.find("(slope=0):</b><ind x=\"300\">0.023191<br>"), std::string::npos);
    EXPECT_EQ(w->plot.grc->title, "y = exp(0.67466x-3.9272) / (1+exp(0.67466x-3.9272))");
    const grobject *curve = findobject(*w->plot.grc, otype::Polyline);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->pointlistx.size(), 100u);
    EXPECT_GT(curve->pointlisty.back(), curve->pointlisty.front());
    // The proportions' axis spans 0..1, where the plain rounding of 0..1
    // runs to 2, and room for the symbols on 0 and 1 beyond (a few pixels of
    // some 200); turned with the axes.
    EXPECT_LT(w->plot.grc->yscalestart, 0);
    EXPECT_GT(w->plot.grc->yscalestart, -0.05);
    EXPECT_GT(w->plot.grc->yscaleend, 1);
    EXPECT_LT(w->plot.grc->yscaleend, 1.05);
    w->flipCheck->setChecked(true);
    EXPECT_EQ(w->plot.grc->xlabeltext, "y");
    EXPECT_LT(w->plot.grc->xscalestart, 0);
    EXPECT_GT(w->plot.grc->xscalestart, -0.05);
    EXPECT_GT(w->plot.grc->xscaleend, 1);
    EXPECT_LT(w->plot.grc->xscaleend, 1.05);
    w->flipCheck->setChecked(false);
    keep(*w, "glm-logistic.png");

    // Back to Normal: the link list stays at Logit and the fit follows it.
    w->distribCombo->setCurrentIndex(0);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->stats_HTMLText->text().find("Normal distribution, logit link"), std::string::npos);
    // A log link on the proportions, then a zero under the reciprocal link.
    w->linkCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_NE(w->stats_HTMLText->text().find("Normal distribution, log link"), std::string::npos);
    const std::string logfit = w->stats_HTMLText->text();
    rec.clear();
    w->linkCombo->setCurrentIndex(1);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "Reciprocal link requires non-zero values");
    EXPECT_EQ(w->stats_HTMLText->text(), logfit);
    EXPECT_EQ(w->linkCombo->currentText(), "Log");
    EXPECT_EQ(w->distribCombo->currentText(), "Normal");
    EXPECT_EQ(w->plot.grc->title.rfind("y = exp(", 0), 0u);

    expecthelp(*w, "glm-model.html");

    // Copy: the bitmap on "Plot", the report on "Statistics".
    QApplication::clipboard()->clear();
    w->TabControl1->setCurrentIndex(0);
    w->copyButton->click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    w->TabControl1->setCurrentIndex(1);
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->stats_HTMLText->plaintext());
}

// A negative count under Poisson is named by its sheet row (past a row
// left out for its missing x), once, and the Normal fit on show stays with
// its own settings.
TEST_F(GlimWindowTest, ANegativePoissonCountIsNamedByItsRow) {
    Tdialogrecorder rec;
    TglimForm *w = opened({"1", "", "3", "4", "5", "6"}, {"2", "3", "5", "-1", "7", "9"}, rec);
    ASSERT_NE(w, nullptr);
    const std::string normalfit = w->stats_HTMLText->text();
    ASSERT_EQ(w->linkCombo->currentText(), "Identity");
    w->distribCombo->setCurrentIndex(static_cast<int>(Tglmdistrib::poisson));
    ASSERT_TRUE(waitidle(*w));
    QApplication::processEvents();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Negative values not allowed (row r4)"});
    EXPECT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(w->distribCombo->currentIndex(), static_cast<int>(Tglmdistrib::normal));
    EXPECT_EQ(w->stats_HTMLText->text(), normalfit);
}

TEST_F(GlimWindowTest, ANewSelectionWhoseFitIsRefusedKeepsTheEarlierOne) {
    Tdialogrecorder rec;
    xy(kGx, kGn);
    TglimForm *w = runidle();
    ASSERT_NE(w, nullptr);
    w->linkCombo->setCurrentIndex(2);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string logfit = w->stats_HTMLText->text();
    draftof(*form)->clearcells(namecol, firstdatarow);
    xy({"1", "2", "3", "4"}, {"1", "-2", "3", "4"});
    runidle();
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0], "Log link requires non-negative values");
    EXPECT_EQ(w->pairs.N, 10);
    EXPECT_EQ(w->stats_HTMLText->text(), logfit);
    EXPECT_EQ(w->linkCombo->currentText(), "Log");
    EXPECT_TRUE(w->isVisible());
}

} // namespace
