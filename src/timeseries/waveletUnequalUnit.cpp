/*
 * Shows a weighted wavelet transform of unevenly spaced data as an image over time and frequency,
 * and as a table. checkselection prepares the series in dt, dx and numdat, computeresults passes
 * copies of them to wwz in a task, and a run that was not stopped replaces shown. Image and table
 * both read shown, so redrawing needs no new computation.
 */
#include "timeseries/waveletUnequalUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {
// Values that are not finite appear as NA in the table.
std::string waveletunequalgeneral(double x, int P) { return std::isfinite(x) ? floattostrg(x, P) : std::string("NA"); }
} // namespace

TwaveletUnequalForm::TwaveletUnequalForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TwaveletUnequalForm"), Tanalysisdata::columns) {
    // Its transform can be stopped; what was shown stays.
    offerstop();
    coiCheck = check("coiCheck", "Cone of influence", true);
    graphpanel(0)->addWidget(coiCheck);
    // The cone is drawn over the finished result, so switching it needs a redraw and no new run.
    connect(coiCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    TMSFMXGrid1 = grid(0);
    resize(640, 480);
}

TwaveletUnequalForm::~TwaveletUnequalForm() = default;

bool TwaveletUnequalForm::checkselection() {
    TarrayE t, x;
    int n = 0;
    const Twwzerror e = wwzseries(*columns, t, x, n);
    if (e != Twwzerror::none) {
        dialogs().error(wwzmessage(e));
        return false;
    }
    // The members change only once the series is accepted; a refusal leaves the earlier one in
    // place.
    dt = std::move(t);
    dx = std::move(x);
    numdat = n;
    return true;
}

bool TwaveletUnequalForm::computeresults() {
    // The task works on its own copies, so dt and dx stay available for another run. The title is
    // taken at the start too, and so belongs to the data computed.
    starttask<Twwz>([t = dt, x = dx, n = numdat](const Trunhooks &hooks) { return wwz(t, x, n, hooks); },
                    [this, title = columns->columnlist[0]->name](Twwz &r) {
                        // Leaves shown, xtitle and computed together as they were, so the views
                        // still match each other.
                        if (r.stopped)
                            return;
                        keep(shown, std::move(r));
                        keep(xtitle, title);
                        keep(computed, true);
                        columnsplot();
                        fillgrid();
                    });
    return true;
}

// log10 Z as an image, row 1 the highest frequency, the cells more than 13
// decades below the largest raised to that floor; the cone as a line.
void TwaveletUnequalForm::columnsplot() {
    if (!computed)
        return;
    const Twwz &r = shown;
    const int nt = r.ntau, nf = r.nfreq;
    TarrayDD image(nf + 1, nt + 1);
    double top = -1e300;
    for (int j = 1; j <= nf; ++j)
        for (int i = 1; i <= nt; ++i) {
            // A value of 0 or less has no logarithm; it counts as 1e-20 and is then raised by the
            // floor below.
            const double v = r.all[i][j] <= 0 ? 1e-20 : r.all[i][j];
            // Frequencies are stored rising but image rows run downwards: with 1001 frequencies, j
            // = 1 goes to row 1001.
            image[nf - j + 1][i] = std::log10(v);
            top = std::max(top, image[nf - j + 1][i]);
        }
    double low = 1e300;
    for (int j = 1; j <= nf; ++j)
        for (int i = 1; i <= nt; ++i) {
            // Needs a second pass, as top is known only after the first. If top is 2, everything
            // below -11 becomes -11. A NaN cell stays NaN and, with this order of arguments, moves
            // neither top nor low.
            image[j][i] = std::max(image[j][i], top - 13);
            low = std::min(low, image[j][i]);
        }
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.ylabeltext = "Frequency";
    });
    g.xlabeltext = xtitle;
    g.colorscalemin = low;
    g.colorscalemax = top;
    g.colorscale = true;
    addmatrix(g, image, r.tau[1], r.freq[1], r.tau[nt], r.freq[nf], 0, 0, false);
    if (coiCheck->isChecked())
        addpolyline(g, r.tau, r.coi, 0, claBlack, TStrokeDash::Solid, false);
    g.xscalestart = r.tau[1];
    g.xscaleend = r.tau[nt];
    g.yscalestart = r.freq[1];
    g.yscaleend = r.freq[nf];
    setscale(g);
    page.finish();
}

// Frequencies down, grid times across; the cells (often hundreds of
// thousands) are formatted only when shown or copied.
void TwaveletUnequalForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    // One more column and row than the result has times and frequencies, for the headings; col and
    // row then serve directly as 1-based indices. The function keeps a pointer to shown and copies
    // nothing.
    setcelltext(g, shown.ntau + 1, shown.nfreq + 1, [r = &shown](int col, int row) -> std::string {
        if (row == 0)
            return col == 0 ? "Freq\\time" : floattostrg(r->tau[col], 15);
        if (col == 0)
            return waveletunequalgeneral(r->freq[row], 6);
        return waveletunequalgeneral(r->all[col][row], 5);
    });
    g.setfixedrows(1);
    g.setfixedcols(1);
}
