#include "timeseries/pointeventsUnit.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/reporttext.h"

TpointeventsForm::TpointeventsForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TpointeventsForm"), Tanalysisdata::columns) {
    TMSFMXHTMLText1 = report(0);
    // The Monte Carlo rounds show per cent done and stop on Stop.
    showpercentdone();
    offerstop();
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
    starttask<std::string>([x = vec, n = N](const Trunhooks &hooks) { return pointeventsreport(pointevents(x, n, hooks)); },
                           [this](std::string &report) { TMSFMXHTMLText1->settext(report); });
    return true;
}
