// Timeseries > "ARMA" as the user reaches it: the fit of one column against
// R's arima (gen_arma_reference.R), the tables, the spin boxes, the range
// edits with their refusals, both intervention models, the graph's series,
// Copy and Help, and the selections that are refused.
// With ZORV_SCREENSHOTS set to a folder, data, residuals and intervention are
// saved there as the desktop draws them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/armaUnit.h"

namespace {

struct Tlkcase {
    int series, p, q;
    std::vector<double> phi, ma;
    double loglik;
};
struct Txcase {
    int series, p, q;
    std::vector<double> x;
    double m2loglik;
};
struct Twcase {
    std::vector<double> phi, ma, psi, gamma;
};
struct Tfitcase {
    int series, p, q;
    double loglik, aic;
    std::vector<double> ar, ma;
};
struct Ticase {
    int first, last;
    bool pulse;
    int k;
    double delta, omega, se, e1, en;
    std::vector<double> sevec;
};

#include "timeseries/arma_reference.inc"

void keep(QWidget &w, const char *name) {
    const QByteArray dir = qgetenv("ZORV_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::string text(const QLabel *l) { return l->text().toStdString(); }

class ArmaWindowTest : public AnalysisWindowFixture<TarmaForm> {
  protected:
    ArmaWindowTest() : AnalysisWindowFixture("MenuItemARMA") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        setdecimalseparator('.');
    }
    // The values in one column, selected.
    void series(const std::vector<double> &v, int col = firstdatacol) {
        std::vector<std::string> s;
        for (double x : v)
            s.push_back(floattostrg(x, 17));
        std::vector<const char *> cells;
        for (const std::string &x : s)
            cells.push_back(x.c_str());
        if (form->sheet.rowcount() < firstdatarow + static_cast<int>(v.size()))
            draftof(*form)->setrowcount(firstdatarow + static_cast<int>(v.size()));
        column(col, "y", cells);
        selectcells(col, firstdatarow, col, firstdatarow + static_cast<int>(v.size()) - 1);
    }
    // The text typed and left, then the window's fit handed back.
    static void setedit(QLineEdit *e, const char *t) {
        e->setText(QString::fromLatin1(t));
        emit e->editingFinished();
        EXPECT_TRUE(waitidle(*qobject_cast<const Tanalysisframe *>(e->window())));
    }
};

TEST_F(ArmaWindowTest, TheRoad) {
    Tdialogrecorder rec;
    const std::vector<double> &y = refseries[0]; // 80 values
    const int n = static_cast<int>(y.size());
    series(y);
    TarmaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "ARMA models");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->firstNedit->text(), "1");
    EXPECT_EQ(w->lastNEdit->text(), QString::number(n));
    // AR(2) by default; the whole series analysed leaves no room for an
    // intervention: "-", and SE 0 on every row of "Optimization".
    EXPECT_EQ(w->shown.p, 2);
    EXPECT_EQ(text(w->magLabel), "-");
    EXPECT_EQ(text(w->errLabel), "-");
    EXPECT_EQ(text(w->deltaLabel), "-");
    const Tresultgrid &opt = *w->TMSFMXGrid3;
    ASSERT_EQ(opt.rowcount(), 1002);
    EXPECT_EQ(opt.cells(0, 0), "Delta");
    EXPECT_EQ(opt.cells(1, 0), "SE");
    EXPECT_EQ(opt.cells(1, 500), "0");
    EXPECT_EQ(cellnumber(opt, 0, 1001), 1.0);

    // AR(1) against arima(y - mean(y), c(1,0,0), include.mean = FALSE,
    // method = "ML"): log-likelihood and AIC (R's minus 2) to 4 digits, the
    // AR column the negative of R's ar.
    const Tfitcase &ref = fitcases[0];
    w->pSpin->setValue(1.7); // truncated to 1
    EXPECT_TRUE(w->processing);
    for (QWidget *c : std::initializer_list<QWidget *>{w->qSpin, w->RadioButton2, w->firstNedit, w->lastNEdit})
        EXPECT_FALSE(c->isEnabled());
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(w->lastNEdit->isEnabled());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->shown.p, 1);
    EXPECT_EQ(text(w->lhoodLabel), floattostrg(ref.loglik, 4));
    EXPECT_EQ(text(w->akaLabel), floattostrg(ref.aic - 2, 4));
    const Tresultgrid &coef = *w->TMSFMXGrid2;
    ASSERT_EQ(coef.rowcount(), 2);
    EXPECT_EQ(coef.cells(0, 0), "AR");
    EXPECT_EQ(coef.cells(1, 0), "MA");
    EXPECT_NEAR(cellnumber(coef, 0, 1), -ref.ar[0], 1e-2);
    EXPECT_EQ(coef.cells(1, 1), "");
    const Tresultgrid &res = *w->TMSFMXGrid1;
    ASSERT_EQ(res.rowcount(), n + 1);
    EXPECT_EQ(res.cells(0, 0), "i");
    EXPECT_EQ(res.cells(1, 0), "Residual");
    EXPECT_EQ(res.cells(2, 0), "Intervention");
    EXPECT_EQ(res.cells(0, n), std::to_string(n));

    // The range 1..50: the intervention starts at 51.
    setedit(w->lastNEdit, "50");
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->shown.k, 51);
    EXPECT_NE(text(w->magLabel), "-");
    EXPECT_NE(text(w->errLabel), "-");
    EXPECT_NE(text(w->deltaLabel), "-");
    EXPECT_EQ(res.rowcount(), n + 1);
    // Pulse instead of step.
    const std::string stepmag = text(w->magLabel);
    w->RadioButton2->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_NE(text(w->magLabel), stepmag);

    // 30..50 touches neither end: refused before fitting, only the two fit
    // labels change.
    const std::string table = gridtotext(res), mag = text(w->magLabel);
    setedit(w->firstNedit, "30");
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "Analyzed range must include one end point");
    EXPECT_EQ(text(w->lhoodLabel), "-");
    EXPECT_EQ(text(w->akaLabel), "-");
    EXPECT_EQ(gridtotext(res), table);
    EXPECT_EQ(text(w->magLabel), mag);
    // 30..n: the intervention starts at 30.
    rec.clear();
    setedit(w->lastNEdit, std::to_string(n).c_str());
    EXPECT_TRUE(rec.shown().empty());
    EXPECT_EQ(w->shown.k, 30);
    EXPECT_NE(text(w->lhoodLabel), "-");

    // The graph: data, residuals, and the intervention when asked for.
    w->RadioButton1->setChecked(true);
    ASSERT_TRUE(waitidle(*w));
    const int two = objectcount(*w->plot(0).grc, otype::Polyline) + objectcount(*w->plot(0).grc, otype::Line);
    w->interventCheck->setChecked(true);
    const grcontext &g = *w->plot(0).grc;
    EXPECT_GT(objectcount(g, otype::Polyline) + objectcount(g, otype::Line), two);
    EXPECT_EQ(g.xlabeltext, "Time");
    EXPECT_EQ(g.ylabeltext, "Signal");
    EXPECT_TRUE(g.grid);
    keep(*w, "arma_intervention.png");

    w->TabControl1->setCurrentIndex(1);
    expectcopyandhelp(*w, res, "arma.html");
}

// Out-of-range edits are refused and reset; p = q = 0 is refused.
// One value is too short for the default AR(2): one message naming the
// order and both counts, and no window over an empty result.
TEST_F(ArmaWindowTest, OneValueIsRefusedWithTheCountNeeded) {
    Tdialogrecorder rec;
    series({3.5});
    TarmaForm *w = runidle();
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"ARMA(2, 0) needs at least 4 values; the analyzed range has 1"});
    EXPECT_EQ(rec.shown().size(), 1u);
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

TEST_F(ArmaWindowTest, Refusals) {
    Tdialogrecorder rec;
    const std::vector<double> &y = refseries[0];
    const int n = static_cast<int>(y.size());
    series(y);
    TarmaForm *w = runidle();
    ASSERT_NE(w, nullptr);
    struct Tcase {
        QLineEdit *edit;
        std::string value, reset;
    };
    const Tcase cases[] = {
        {w->lastNEdit, "3", std::to_string(n)},
        {w->lastNEdit, std::to_string(n + 1), std::to_string(n)},
        {w->lastNEdit, "x", std::to_string(n)},
        {w->firstNedit, std::to_string(n - 3), "1"},
        {w->firstNedit, "0", "1"},
        // Texts that are no whole number: never read as 0 or in part.
        {w->firstNedit, "2.5", "1"},
        {w->firstNedit, "1e1", "1"},
        {w->firstNedit, "", "1"},
        {w->lastNEdit, "99999999999", std::to_string(n)},
        {w->lastNEdit, "5x", std::to_string(n)},
    };
    for (const Tcase &c : cases) {
        rec.clear();
        setedit(c.edit, c.value.c_str());
        ASSERT_EQ(rec.shown().size(), 1u) << c.value;
        EXPECT_EQ(rec.shown()[0].text, "Invalid value");
        EXPECT_EQ(c.edit->text().toStdString(), c.reset);
    }
    EXPECT_EQ(w->firstsamp, 1);
    EXPECT_EQ(w->lastsamp, n);
    // Blanks around a whole number are no fault.
    rec.clear();
    setedit(w->firstNedit, " 2 ");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->firstsamp, 2);
    setedit(w->firstNedit, "1");
    ASSERT_TRUE(waitidle(*w));

    const std::string table = gridtotext(*w->TMSFMXGrid2);
    rec.clear();
    w->pSpin->setValue(0);
    ASSERT_TRUE(waitidle(*w));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "p and q can not both be zero");
    EXPECT_EQ(text(w->lhoodLabel), "-");
    EXPECT_EQ(text(w->akaLabel), "-");
    EXPECT_EQ(gridtotext(*w->TMSFMXGrid2), table);

    // Selections: two columns, an empty cell inside the column; the window
    // keeps its series.
    rec.clear();
    const int c = firstdatacol + 2;
    column(c, "a", {"1", "2", "3", "4", "5", "6"});
    column(c + 1, "b", {"1", "2", "3", "4", "5", "6"});
    selectcells(c, firstdatarow, c + 1, firstdatarow + 5);
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, "One column must be selected");
    rec.clear();
    column(c, "a", {"1", "2", "", "4", "5", "6"});
    selectcells(c, firstdatarow, c, firstdatarow + 5);
    runidle();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text.rfind("Missing values not allowed (row ", 0), 0u) << rec.shown()[0].text;
    EXPECT_EQ(w->n, n);
}

} // namespace
