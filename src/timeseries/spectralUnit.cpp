#include "timeseries/spectralUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

// General format with P significant digits; "NA" for what is not a number.
std::string spectralgeneral(double x, int P) { return std::isfinite(x) ? floattostrg(x, P) : std::string("NA"); }

} // namespace

TspectralForm::TspectralForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TspectralForm"), Tanalysisdata::columns) {
    // Its periodogram can be stopped; what was shown stays.
    offerstop();
    // The value labels show their own names until the first result.
    auto *figures = new QGridLayout;
    int r = 0;
    for (auto [caption, name, label] :
         {std::tuple{"Peak freq:", "fLabel", &fLabel}, {"Peak power:", "powLabel", &powLabel},
          {"p(random):", "pLabel", &pLabel}, {"p<0.01 line:", "Label001", &Label001},
          {"p<0.05 line:", "Label005", &Label005}}) {
        *label = named(new QLabel(qs(name)), name);
        figures->addWidget(new QLabel(qs(caption)), r, 0);
        figures->addWidget(*label, r++, 1);
    }
    graphpanel(0)->addLayout(figures);
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(2);
    TMSFMXGrid1->setcolwidth(0, 150);
    TMSFMXGrid1->setcolwidth(1, 150);
    resize(640, 480);
}

TspectralForm::~TspectralForm() = default;

bool TspectralForm::checkselection() {
    TarrayE t, y;
    int n = 0;
    const Tlomberror e = lombseries(*columns, t, y, n);
    if (e != Tlomberror::none) {
        dialogs().error(lombmessage(e));
        return false;
    }
    times_ = std::move(t);
    values_ = std::move(y);
    n_ = n;
    return true;
}

bool TspectralForm::computeresults() {
    starttask<Tperiodogram>(
        [t = times_, y = values_, n = n_](const Trunhooks &hooks) {
            return period(t, y, n, lombofac, lombhifac, hooks);
        },
        [this](Tperiodogram &r) {
            if (r.stopped)
                return;
            keep(shown, std::move(r));
            keep(computed, true);
            filllabels();
            columnsplot();
            fillgrid();
        });
    return true;
}

void TspectralForm::filllabels() {
    const Tperiodogram &r = shown;
    fLabel->setText(qs(spectralgeneral(r.px[r.jmax], 4).c_str()));
    powLabel->setText(qs(spectralgeneral(r.py[r.jmax], 4).c_str()));
    pLabel->setText(qs(spectralgeneral(r.prob, 4).c_str()));
    Label001->setText(qs(spectralgeneral(r.sig001, 4).c_str()));
    Label005->setText(qs(spectralgeneral(r.sig005, 4).c_str()));
}

// The periodogram's lower half, the frequencies the table lists (up to
// about the mean Nyquist frequency), with the two levels dashed across it.
// The curve ends at the last of them and the axes leave room past it: a
// curve cut by the frame ran along the frame where it rose.
void TspectralForm::columnsplot() {
    if (!computed)
        return;
    const Tperiodogram &r = shown;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Frequency";
        c.ylabeltext = "Power";
    });
    const int m = std::min(r.px.length() - 1, (r.px.length() - 1) / 2 + 1);
    TarrayE x(m + 1), y(m + 1);
    for (int i = 1; i <= m; ++i) {
        x[i] = r.px[i];
        y[i] = r.py[i];
    }
    addpolyline(g, x, y, 2, claBlue, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    g.xscalestart = 0;
    setscale(g);
    leaveroomforsymbols(g, 2.0 + g.penwidth);
    // The levels span the curve; they play no part in the scaling.
    if (m >= 1) {
        addline(g, x[1], r.sig001, x[m], r.sig001, 1, claRed, TStrokeDash::Dash, -1);
        addline(g, x[1], r.sig005, x[m], r.sig005, 1, claRed, TStrokeDash::Dash, -1);
    }
    page.finish();
}

// The lower half of the frequencies, nout div 2 + 1 rows.
void TspectralForm::fillgrid() {
    const Tperiodogram &r = shown;
    const int m = (r.px.length() - 1) / 2 + 1;
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per frequency: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, g.colcount(), m + 1, [s = &shown](int col, int i) -> std::string {
        if (col > 1)
            return {};
        if (i == 0)
            return col == 0 ? "Frequency" : "Power";
        return spectralgeneral(col == 0 ? s->px[i] : s->py[i], 5);
    });
    g.setfixedrows(1);
}
