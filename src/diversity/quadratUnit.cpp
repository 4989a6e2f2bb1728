#include "diversity/quadratUnit.h"

#include <string>

#include "diversity/quadratrichness.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "sheet/negativecounts.h"

TquadratForm::TquadratForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TquadratForm"), Tanalysisdata::array) {
    TMSFMXHTMLText1 = report(0);
    // Its resampling can be stopped; what was shown stays.
    offerstop();
    // Its work says how far it has come: the bar shows it.
    showpercentdone();
    resize(480, 400);
}

TquadratForm::~TquadratForm() = default;

bool TquadratForm::checkselection() {
    if (arr->numcolumns < 2) {
        dialogs().error("At least two columns (samples) required");
        return false;
    }
    return countsnonnegative(*arr);
}

bool TquadratForm::computeresults() {
    // The resampling draws from the library's generator, shared with the
    // other windows. The task reads the kept selection, which stays while the
    // window computes.
    starttask<std::string>(
        [a = arr.get()](const Trunhooks &hooks) {
            const Tquadratrichness r = quadratrichness(a->arr, a->numrows, a->numcolumns, 1000, hooks);
            return r.stopped ? std::string() : quadratreport(r);
        },
        [this](std::string &report) {
            if (report.empty())
                return; // stopped
            keep(n, arr->numrows);
            keep(m, arr->numcolumns);
            TMSFMXHTMLText1->settext(report);
        });
    return true;
}
