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
    const Tcolumn &c = *columns->columnlist[0];
    shown = mannkendall(c.vec, c.nall);
    TMSFMXHTMLText1->settext(mannkendallreport(shown));
    return true;
}
