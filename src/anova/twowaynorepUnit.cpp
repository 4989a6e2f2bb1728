/*
 * Tests the rows and the columns of a selected table for equal means and prints the outcome as
 * rich text. checkselection refuses a table that is too small or has gaps, computeresults then
 * hands the kept table to a task, and writereport receives the result, passing on its error or
 * laying out the ANOVA table.
 */
#include "anova/twowaynorepUnit.h"

#include <QVBoxLayout>

#include "anova/twobytwo.h"
#include "anova/twowaynorep.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec twowaynorepspec{"twowaynorepForm", "Two-way ANOVA without replication", "twowaynorep.html",
                                    Tanalysisdata::array};

std::string twowaynorepn6(double x) { return resulttext(x, 6); }
std::string twowaynorepn4(double x) { return resulttext(x, 4); }

} // namespace

TtwowaynorepForm::TtwowaynorepForm(QWidget *owner) : Tanalysisframe(owner, twowaynorepspec) {
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    body()->addWidget(anova_HTMLText, 1);
    setcopysource({nullptr, anova_HTMLText});
    resize(560, 260);
}

bool TtwowaynorepForm::checkselection() {
    // With one row dfrows would be 0, and the row mean square is divided by it; one column does
    // the same to dfcols.
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    if (firstrowwhere(*arr, [](double x) { return x == MISSING; })) {
        dialogs().error("Missing values not supported");
        return false;
    }
    return true;
}

bool TtwowaynorepForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Ttwowaynorep>(
        [a = arr.get()](const Trunhooks &) { return twowaynorep(a->arr, a->numrows, a->numcolumns); },
        [this](Ttwowaynorep &r) { writereport(r); });
    // True says only that the task was started: a zero error sum of squares comes to light later,
    // in writereport.
    return true;
}

void TtwowaynorepForm::writereport(const Ttwowaynorep &r) {
    // A refused table returns before settext, so the report text stays as it was.
    if (!r.error.empty()) {
        dialogs().error(r.error);
        refuseselection();
        return;
    }
    std::string t = "<b>Test for equal means</b><br><br>";
    t += "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) + "<i>F</i>" +
         ind(450) + "<i>p</i> (same)</b><br>";
    // A table of 3 rows and 4 columns has df 2 and 3 in these lines. Error and total, with df 6
    // and 11, are written separately because they have no F or p.
    auto effect = [&](const char *label, double SS, int df, double MS, double F, double p) {
        t += std::string("<b>") + label + "</b>" + ind(100) + twowaynorepn6(SS) + ind(200) + std::to_string(df) +
             ind(250) + twowaynorepn6(MS) + ind(350) + twowaynorepn4(F) + ind(450) + twowaynorepn4(p) + "<br>";
    };
    effect("Rows:", r.ss.betweenrows, r.dfrows, r.MSrows, r.Frows, r.prows);
    effect("Columns:", r.ss.betweencols, r.dfcols, r.MScols, r.Fcols, r.pcols);
    t += "<b>Error:</b>" + ind(100) + twowaynorepn6(r.ss.error) + ind(200) + std::to_string(r.dferror) + ind(250) +
         twowaynorepn6(r.MSerror) + "<br>";
    t += "<b>Total:</b>" + ind(100) + twowaynorepn6(r.ss.total) + ind(200) + std::to_string(r.dftotal) + "<br><br>";
    anova_HTMLText->settext(t);
}
