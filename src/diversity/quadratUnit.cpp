#include "diversity/quadratUnit.h"

#include "diversity/quadratrichness.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "sheet/negativecounts.h"

TquadratForm::TquadratForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TquadratForm"), Tanalysisdata::array) {
    TMSFMXHTMLText1 = report(0);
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
    n = arr->numrows;
    m = arr->numcolumns;
    // The resampling draws from the library's generator, shared with the
    // other windows.
    TMSFMXHTMLText1->settext(quadratreport(quadratrichness(arr->arr, n, m, 1000, Trunhooks{})));
    return true;
}
