/*
 * Runs the intraclass correlation of a selected table and writes its report. checkselection turns
 * away tables the formulas cannot take, computeresults starts the calculation as a task, and the
 * task's result comes back to writereport. That method shows either the refusal or the complete
 * report, built up as one string.
 */
#include "univariate/intraclassUnit.h"

#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "univariate/intraclass.h"

namespace {

const Tanalysisspec intraclassspec{"intraclassForm", "Intraclass correlation", "intraclass.html", Tanalysisdata::array};

std::string intraclassn6(double x) { return resulttext(x, 6); }
std::string intraclassn4(double x) { return resulttext(x, 4); }

} // namespace

TintraclassForm::TintraclassForm(QWidget *owner) : Tanalysisframe(owner, intraclassspec) {
    anova_HTMLText = named(new Treporttext, "anova_HTMLText");
    body()->addWidget(anova_HTMLText, 1);
    setcopysource({nullptr, anova_HTMLText});
    resize(520, 360);
}

bool TintraclassForm::checkselection() {
    // The mean squares divide by rows - 1 and columns - 1, so a single row or column would divide
    // by zero.
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    // The table's indices start at 1. One missing cell refuses the whole selection, as the sums
    // need every cell.
    for (int i = 1; i <= arr->numrows; ++i)
        for (int j = 1; j <= arr->numcolumns; ++j)
            if (arr->arr[i][j] == MISSING) {
                dialogs().error("Missing values not supported");
                return false;
            }
    return true;
}

// True means that the task was started, not that it succeeded: a table without residual variation
// is refused later, in writereport.
bool TintraclassForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tintraclass>([a = arr.get()](const Trunhooks &) { return intraclass(a->arr, a->numrows, a->numcolumns); },
                           [this](Tintraclass &r) { writereport(r); });
    return true;
}

void TintraclassForm::writereport(const Tintraclass &r) {
    // Returning here leaves the report text untouched by this run.
    if (!r.error.empty()) {
        dialogs().error(r.error);
        refuseselection();
        return;
    }
    std::string t = "<b>ANOVA table</b><br>";
    // The positions given to ind must match those in the row lambda below, or headings and figures
    // no longer line up.
    t += "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) + "<i>F</i></b><br>";
    // MISSING for MS or F leaves that cell out of the row.
    auto line = [&](const char *label, double SS, int df, double MS, double F) {
        t += std::string("<b>") + label + "</b>" + ind(100) + intraclassn6(SS) + ind(200) + std::to_string(df);
        if (MS != MISSING)
            t += ind(250) + intraclassn6(MS);
        if (F != MISSING)
            t += ind(350) + intraclassn4(F);
        t += "<br>";
    };
    // Both F values have the residual mean square as divisor. For 5 cases and 3 raters the df
    // column reads 2, 4, 10, 8, 14: the within-cases 10 is raters plus residual, and the total is
    // 4 + 10.
    line("Between raters:", r.ss.betweencols, r.dfraters, r.MSC, r.Fraters);
    line("Between cases:", r.ss.betweenrows, r.dfcases, r.MSR, r.Fcases);
    line("Within cases:", r.SSwithin, r.dfwithin, r.MSW, MISSING);
    line("Residual:", r.ss.error, r.dfresidual, r.MSE, MISSING);
    line("Total:", r.ss.total, r.dftotal, MISSING, MISSING);
    t += "<br>" + ind(330) + "<b>95% confidence</b><br>";
    const char *const models[] = {"Model 1", "Model 2", "Model 3"};
    const char *const names[] = {"ICC(1,1)", "ICC(1,k)", "ICC(2,1)", "ICC(2,k)", "ICC(3,1)", "ICC(3,k)"};
    for (int i = 0; i < 6; ++i) {
        // Coefficients come in pairs per model, even i for a single rating and odd i for the mean
        // of k. The model's name stands only on the first of the pair: i = 2 shows Model 2, i = 3
        // leaves that place empty.
        std::string l = (i % 2 == 0 ? std::string("<b>") + models[i / 2] + "</b>" : std::string()) + ind(80) +
                        (i % 2 == 0 ? "<b>Individual</b>" : "<b>Mean</b>") + ind(160) + "<b>" + names[i] + "</b>" +
                        ind(250) + intraclassn4(r.icc[i]) + ind(330) + "[" + intraclassn4(r.lower[i]) + ", " +
                        intraclassn4(r.upper[i]) + "]";
        // Only the ICC(2,1) row is coloured.
        t += i == 2 ? "<font color=\"#A52A2A\">" + l + "</font><br>" : l + "<br>";
    }
    anova_HTMLText->settext(t);
}
