/*
 * Checks a two-column table of counts and reports the Mantel-Haenszel test on it. The selection
 * check comes first and refuses tables that cannot be split into pairs of rows or that hold
 * missing or negative cells; computeresults relies on it and passes the table on unexamined.
 */
#include "anova/mantelcochranUnit.h"

#include <QVBoxLayout>

#include "anova/twobytwo.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec mantelcochranspec{"mantelcochranForm", "Mantel-Cochran-Haenszel test", "mantelcochran.html",
                                      Tanalysisdata::array};

std::string mantelcochrannum(double x) { return resulttext(x, 5); }

} // namespace

TmantelcochranForm::TmantelcochranForm(QWidget *owner) : Tanalysisframe(owner, mantelcochranspec) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    body()->addWidget(TMSFMXHTMLText1, 1);
    setcopysource({nullptr, TMSFMXHTMLText1});
    resize(420, 240);
}

bool TmantelcochranForm::checkselection() {
    // Two consecutive rows make one 2 x 2 table, so six rows are three strata and an odd row would
    // be left without a partner.
    if (arr->numcolumns != 2 || arr->numrows % 2 != 0) {
        dialogs().error("Two columns, and even number of rows required");
        return false;
    }
    // The row found is 1-based with 0 for none, which is why it serves as the condition and is
    // lowered by one to index the names.
    if (const int i = firstrowwhere(*arr, [](double x) { return x == MISSING; })) {
        dialogs().error("Missing values not allowed (row " + arr->rownames[i - 1] + ")");
        return false;
    }
    if (const int i = firstrowwhere(*arr, [](double x) { return x < 0; })) {
        dialogs().error("Negative values not allowed (row " + arr->rownames[i - 1] + ")");
        return false;
    }
    return true;
}

bool TmantelcochranForm::computeresults() {
    // The task captures the table and its row count rather than the window; the window is touched
    // only by the second function, which receives the finished result.
    starttask<Tmantelhaenszel>([t = arr->arr, n = arr->numrows](const Trunhooks &) { return mantelhaenszel(t, n); },
                               [this](Tmantelhaenszel &m) {
    TMSFMXHTMLText1->settext("<b>chi<sup>2</sup><sub>MH</sub></b>:<ind x=\"150\">" + mantelcochrannum(m.chi2) + "<br>" +
                             "<b><i>p</i> (same)</b>:<ind x=\"150\">" + mantelcochrannum(m.p) + "<br>" +
                             "<b>Common odds ratio</b>:<ind x=\"150\">" + mantelcochrannum(m.oddsratio) + "<br>");
                               });
    return true;
}
