/*
 * Regresses the first selected column on all the others and shows the fit as a text report and a
 * coefficient table. checkselection turns away shapes that cannot be fitted and leaves a filled
 * copy of the data in filled_; computeresults hands that copy to multipleregression inside a task,
 * whose callback passes a good result to showresults. Column 1 is the dependent variable
 * throughout, so the names of the independent ones start at column 2.
 */
#include "linear/linmultipleUnit.h"

#include "linear/linearformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec multiplespec{"linmultipleForm", "Multiple linear regression (1 dependent, n independent)",
                                 "linearmod-1dep.html", Tanalysisdata::array};

} // namespace

TlinmultipleForm::TlinmultipleForm(QWidget *owner) : Tanalysisframe(owner, multiplespec) {
    stat_HTMLText = named(new Treporttext, "stat_HTMLText");
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Statistics", {nullptr, stat_HTMLText}, stat_HTMLText);
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    // The passes over 10^6 rows of many variables take seconds: their share
    // shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(541, 409);
}

bool TlinmultipleForm::checkselection() {
    const int n = arr->numrows, p = arr->numcolumns - 1;
    if (p < 1) {
        dialogs().error("At least two columns required");
        return false;
    }
    // At least one residual degree of freedom, n - p - 1, must remain, since the fit divides by
    // it: 3 columns (p = 2) need 4 rows, which gives df = 1.
    if (n < p + 2) {
        dialogs().error("Need more rows than columns");
        return false;
    }
    return filledcopy(*arr, filled_);
}

// Returns true once the task is started, before there is a result. A singular matrix or a constant
// dependent variable is found only during the fit and arrives in the callback as r.ok false.
bool TlinmultipleForm::computeresults() {
    // The task reads the filled values, which stay while the window
    // computes.
    starttask<Tmultipleresult>(
        [x = &filled_, n = arr->numrows, p = arr->numcolumns - 1](const Trunhooks &hooks) {
            return multipleregression(*x, n, p, hooks);
        },
        [this](Tmultipleresult &r) {
            if (!r.ok) {
                refuseselection(); // its message shown
                return;
            }
            showresults(r);
        });
    return true;
}

void TlinmultipleForm::showresults(const Tmultipleresult &r) {
    const int n = arr->numrows, p = arr->numcolumns - 1;
    std::string t = fillednote(*arr);
    auto line = [&](const std::string &label, const std::string &value) { t += label + ind(140) + value + "<br>"; };
    line("<b>Dependent variable:</b>", markupescaped(nameat(arr->colnames, 1)));
    line("<b><i>N</i>:</b>", std::to_string(n));
    line("<b>Multiple <i>R</i>:</b>", fitnumber(r.R, 5));
    line("<b>Multiple <i>R</i><sup>2</sup>:</b>", fitnumber(r.R2, 5));
    line("<b>Multiple <i>R</i><sup>2</sup> adj.:</b>", fitnumber(r.adjR2, 5) + "<br>");
    t += "<b>ANOVA</b><br>";
    line("<b><i>F</i></b>:", fitnumber(r.F, 5));
    line("<b>df1, df2</b>:", std::to_string(r.df1) + ", " + std::to_string(r.df2));
    line("<b><i>p</i></b>:", fitnumber(r.pF, 5));
    stat_HTMLText->settext(t);

    Tresultgrid &g = *TMSFMXGrid1;
    g.setcolcount(6);
    // Heading, constant and p slopes: p = 2 gives rows 0 to 3.
    g.setrowcount(p + 2);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.clearcells();
    for (int c = 0; c < 6; ++c)
        g.setcolwidth(c, 85);
    const char *heads[] = {"Coeff.", "Std.err.", "t", "p", "R^2"};
    for (int c = 0; c < 5; ++c)
        g.setcells(c + 1, 0, heads[c]);
    for (int m = 1; m <= p + 1; ++m) {
        g.setcells(0, m, m == 1 ? "Constant" : nameat(arr->colnames, m));
        // coef counts from 0 with the constant first, so row m reads element m - 1; from m = 2 on
        // that is the slope of column m.
        coefficientcells(g, 1, m, r.coef[static_cast<std::size_t>(m - 1)]);
    }
}

