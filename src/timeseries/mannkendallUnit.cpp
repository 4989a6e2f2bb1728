/*
 * Tests one selected column for a trend and shows the result as report text. The selection check
 * guards what the task relies on: a first column to point at and the test's minimum length. The
 * task only computes; the second closure stores the result and writes the report.
 */
#include "timeseries/mannkendallUnit.h"

#include "platform/dialogs.h"
#include "platform/reporttext.h"

TmannkendallForm::TmannkendallForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TmannkendallForm"), Tanalysisdata::columns) {
    TMSFMXHTMLText1 = report(0);
    resize(420, 260);
}

TmannkendallForm::~TmannkendallForm() = default;

bool TmannkendallForm::checkselection() {
    // Tested first, since the next check reads columnlist[0].
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    if (columns->columnlist[0]->n < mannkendallmin) {
        dialogs().error("At least 4 values required");
        return false;
    }
    return true;
}

bool TmannkendallForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tmannkendall>([c = columns->columnlist[0].get()](const Trunhooks &) { return mannkendall(c->vec, c->nall); },
                            [this](Tmannkendall &r) {
                                keep(shown, std::move(r));
                                TMSFMXHTMLText1->settext(mannkendallreport(shown));
                            });
    return true;
}
