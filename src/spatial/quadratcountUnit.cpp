/*
 * Shows the statistics of one column of quadrat counts as a text report. checkselection tests the
 * column and keeps it in counts_, which computeresults then passes to a background task; the
 * task's second function writes the finished result into the report. The order matters:
 * computeresults reads whatever the last accepted selection left in counts_.
 */
#include "spatial/quadratcountUnit.h"

#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

namespace {

const Tanalysisspec quadratcountspec{"quadratcountForm", "Quadrat counts", "quadracount.html", Tanalysisdata::columns};

} // namespace

TquadratcountForm::TquadratcountForm(QWidget *owner) : Tanalysisframe(owner, quadratcountspec) {
    // Its simulations can be stopped; what was shown stays.
    offerstop();
    quadcount_HTMLText = named(new Treporttext, "quadcount_HTMLText");
    body()->addWidget(quadcount_HTMLText);
    setcopysource({nullptr, quadcount_HTMLText});
    resize(420, 300);
}

TquadratcountForm::~TquadratcountForm() = default;

bool TquadratcountForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    if (!countsnonnegative(*columns))
        return false;
    const Tcolumn &c = *columns->columnlist[0];
    // Refused before the window computes, so an open window keeps its report.
    const Tquadratresult check = quadratcounts(c.vec, Trunhooks{}, 0);
    if (check.error != Tquadraterror::none) {
        dialogs().error(quadratmessage(check.error));
        return false;
    }
    counts_ = c.vec;
    return true;
}

bool TquadratcountForm::computeresults() {
    starttask<Tquadratresult>([c = counts_](const Trunhooks &hooks) { return quadratcounts(c, hooks); },
                              [this](Tquadratresult &r) {
                                  // A stopped run has counted only some permutations, yet its p
                                  // divides by the full number, so it is not shown.
                                  if (!r.stopped)
                                      quadcount_HTMLText->settext(quadratreport(r));
                              });
    return true;
}
