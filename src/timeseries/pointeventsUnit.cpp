#include "timeseries/pointeventsUnit.h"

#include "platform/dialogs.h"
#include "platform/reporttext.h"

TpointeventsForm::TpointeventsForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TpointeventsForm"), Tanalysisdata::columns) {
    TMSFMXHTMLText1 = report(0);
    resize(480, 360);
}

TpointeventsForm::~TpointeventsForm() = default;

bool TpointeventsForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    TarrayE times;
    int n = 0;
    const Tpointeventserror e = pointeventstimes(*columns->columnlist[0], times, n);
    if (e != Tpointeventserror::none) {
        dialogs().error(pointeventsmessage(e));
        return false;
    }
    vec = std::move(times);
    N = n;
    return true;
}

// Every computation draws new Monte Carlo sets from the library's generator.
bool TpointeventsForm::computeresults() {
    TMSFMXHTMLText1->settext(pointeventsreport(pointevents(vec, N, Trunhooks{})));
    return true;
}
