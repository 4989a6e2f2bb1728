/*
 * Regresses several dependent variables on several independent ones and tabulates the overall,
 * per-variable and coefficient results. checkselection asks how many leading columns are dependent
 * and stores that number with a copy of the data whose gaps are filled. computeresults passes both
 * to a task, and showresults lays out the outcome using the same number and the names from arr.
 * These three must therefore refer to one selection: the first P columns are dependent and the
 * remaining Q independent.
 */
#include "linear/linmultimultiUnit.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "linear/linearformat.h"
#include "frames/missingnote.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

// The cast drops any decimals, so this suits values that are whole but held as double, such as
// df1.
std::string whole(double x) { return std::to_string(static_cast<long long>(x)); }

const Tanalysisspec multimultispec{"linmultimultiForm", "Multivariate multiple linear regression",
                                   "linearmod-multimulti.html", Tanalysisdata::array};

} // namespace

TlinmultimultiForm::TlinmultimultiForm(QWidget *owner) : Tanalysisframe(owner, multimultispec) {
    lambdaLabel = named(new QLabel, "lambdaLabel");
    FLabel = named(new QLabel, "FLabel");
    df1Label = named(new QLabel, "df1Label");
    df2Label = named(new QLabel, "df2Label");
    pregLabel = named(new QLabel, "pregLabel");
    auto *panel = new QWidget;
    {
        auto *grid = new QGridLayout(panel);
        auto *title = new QLabel("<b>Overall MANOVA</b>");
        grid->addWidget(title, 0, 0, 1, 2);
        const char *labels[] = {"Wilks' lambda:", "F:", "df1:", "df2:", "p(regression)"};
        QLabel *values[] = {lambdaLabel, FLabel, df1Label, df2Label, pregLabel};
        // Captions and value labels are paired by position, so the two arrays must keep the same
        // order.
        for (int i = 0; i < 5; ++i) {
            grid->addWidget(new QLabel(labels[i]), i + 1, 0);
            grid->addWidget(values[i], i + 1, 1);
        }
        grid->setColumnStretch(2, 1);
    }
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    missingNote = missingnote();
    body()->addWidget(panel);
    body()->addWidget(missingNote);
    body()->addWidget(TMSFMXGrid1, 1);
    setcopysource({TMSFMXGrid1});
    // The fits of 10^6 rows take seconds: their share shows, and Stop keeps
    // what is on show.
    showpercentdone();
    offerstop();
    resize(574, 480);
}

// The number of dependent variables is asked for each new selection.
bool TlinmultimultiForm::checkselection() {
    std::string text;
    // Cancelling or leaving the answer empty refuses the selection without a message.
    if (!dialogs().inputquery("Linear regression", "Number of dependent vars:", text) || text.empty())
        return false;
    // One column less than there are, because at least one must remain as an independent variable.
    const int K = arr->numcolumns - 1;
    // Read as every window reads a whole number: blanks around it and a
    // sign allowed, nothing else.
    int P = 0;
    if (!trystrtoint(QString::fromStdString(text).trimmed().toStdString(), P) || P < 1 || P > K) {
        dialogs().error("Number of dependent vars: must be a whole number from 1 to " + std::to_string(std::max(K, 0)));
        return false;
    }
    // With 10 columns and P = 2 there are 8 independent variables, so at least 9 rows are
    // required.
    if (arr->numrows <= arr->numcolumns - P) {
        dialogs().error("Need more rows than independent variables");
        return false;
    }
    if (!filledcopy(*arr, filled_))
        return false;
    // Set only after every test has passed, so a refused answer does not change the number in use.
    depn_ = P;
    return true;
}

bool TlinmultimultiForm::computeresults() {
    // The task reads the filled values, which stay while the window
    // computes.
    starttask<Tmultimultiresult>(
        [x = &filled_, n = arr->numrows, P = depn_, Q = arr->numcolumns - depn_](const Trunhooks &hooks) {
            return multimultiregression(*x, n, P, Q, hooks);
        },
        [this](Tmultimultiresult &r) {
            if (!r.ok) {
                refuseselection(); // its message shown
                return;
            }
            showresults(r);
        });
    return true;
}

void TlinmultimultiForm::showresults(const Tmultimultiresult &r) {
    // Q is derived again just as in computeresults, so the loops below match the sizes of the
    // result vectors.
    const int P = depn_, Q = arr->numcolumns - P;
    // The gaps are counted in arr, the data as selected, since the filled copy no longer shows
    // them.
    setmissingnote(missingNote, meanfilltext(countmeanfill(*arr)));
    Tresultgrid &g = *TMSFMXGrid1;
    g.setcolcount(7);
    // Three sections, each with a title and a heading row: Q rows, P rows, then P blocks of Q + 1
    // rows. With P = 2 and Q = 3 that is 5 + 4 + 10 = 19 rows.
    g.setrowcount((Q + 1) * (P + 1) + P + 5);
    g.setfixedrows(0);
    g.setfixedcols(1);
    // Needed because a variable that fails below writes only its first cell; the rest of its row
    // must not keep older numbers.
    g.clearcells();
    for (int c = 0; c < 7; ++c)
        g.setcolwidth(c, 79);
    // With P = 2 and Q = 3 the titles stand in rows 0, 5 and 9, and the coefficient blocks start
    // in rows 11 and 15.
    const int deprow = Q + 2, coefrow = Q + P + 4;
    g.settitlerows({0, deprow, coefrow});
    g.setcells(0, 0, "Tests on independent variables");
    g.setcells(0, deprow, "Tests on dependent variables");
    g.setcells(0, coefrow, "Regression coefficients and statistics");
    const char *indheads[] = {"Wilks lambda", "F", "df1", "df2", "p"};
    const char *depheads[] = {"R^2", "F", "df1", "df2", "p"};
    const char *coefheads[] = {"Coeff.", "Std.err.", "t", "p", "R^2"};
    for (int c = 0; c < 5; ++c) {
        g.setcells(c + 1, 1, indheads[c]);
        g.setcells(c + 1, deprow + 1, depheads[c]);
        g.setcells(c + 2, coefrow + 1, coefheads[c]);
    }
    auto depname = [&](int k) { return nameat(arr->colnames, k); };
    // Names are counted from 1 and independent variables follow the dependent ones: with P = 2,
    // the first independent variable is column 3.
    auto indname = [&](int j) { return nameat(arr->colnames, P + j); };

    // The coefficients, a block per dependent variable.
    for (int k = 1; k <= P; ++k) {
        const int top = (Q + 1) * (k - 1) + Q + P + 6;
        g.setcells(0, top, depname(k));
        for (int m = 1; m <= Q + 1; ++m) {
            // The first row of a block is the constant, so row m belongs to independent variable m
            // - 1 and to coefficient index m - 1.
            g.setcells(1, top + m - 1, m == 1 ? "Constant" : indname(m - 1));
            coefficientcells(g, 2, top + m - 1, r.coef[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(m - 1)]);
        }
    }
    // The overall test; its degrees of freedom whatever its outcome.
    const Twilksresult &o = r.overall;
    df1Label->setText(QString::fromStdString(whole(o.df1)));
    df2Label->setText(QString::fromStdString(fitnumber(o.df2, 4)));
    // Lambda can exist without a usable F. Only nolambda hides lambda, while F and p need the
    // status complete; the degrees of freedom are shown in either case.
    lambdaLabel->setText(QString::fromStdString(o.status == Twilksstatus::nolambda ? "error" : fitnumber(o.lambda, 4)));
    FLabel->setText(QString::fromStdString(o.status == Twilksstatus::complete ? fitnumber(o.F, 4) : "error"));
    pregLabel->setText(QString::fromStdString(o.status == Twilksstatus::complete ? fitnumber(o.p, 4) : "error"));
    // Each independent variable.
    for (int j = 1; j <= Q; ++j) {
        const auto idx = static_cast<std::size_t>(j - 1);
        const Twilksresult &w = r.independent[idx];
        g.setcells(0, j + 1, indname(j));
        // A failure of one variable's reduced model marks that row alone, and the others are still
        // listed.
        if (!r.reducedok[idx]) {
            g.setcells(1, j + 1, "error");
            continue;
        }
        g.setcells(1, j + 1, w.status == Twilksstatus::nolambda ? "error" : fitnumber(w.lambda, 4));
        g.setcells(2, j + 1, w.status == Twilksstatus::complete ? fitnumber(w.F, 4) : "error");
        g.setcells(3, j + 1, whole(w.df1));
        g.setcells(4, j + 1, fitnumber(w.df2, 4));
        g.setcells(5, j + 1, w.status == Twilksstatus::complete ? fitnumber(w.p, 4) : "error");
    }
    // Each dependent variable.
    for (int k = 1; k <= P; ++k) {
        const auto idx = static_cast<std::size_t>(k - 1);
        const int row = deprow + 1 + k;
        g.setcells(0, row, depname(k));
        g.setcells(1, row, fitnumber(r.depR2[idx], 4));
        // F and p are checked separately from R^2, so a fit without a usable test still shows its
        // R^2 and degrees of freedom.
        g.setcells(2, row, isknown(r.depF[idx]) ? fitnumber(r.depF[idx], 4) : "error");
        g.setcells(3, row, std::to_string(r.depdf1));
        g.setcells(4, row, std::to_string(r.depdf2));
        g.setcells(5, row, isknown(r.depp[idx]) ? fitnumber(r.depp[idx], 4) : "error");
    }
}
