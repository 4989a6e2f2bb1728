/*
 * Drives the spectrogram from selection to display. checkselection prepares and keeps the series,
 * computeresults picks estimator and size and starts the task on copies, and the task's end stores
 * the result before drawing the image and filling the table from it. A run from the button uses
 * the kept series, not the sheet. Size and memory are checked before a run starts, and a refused
 * or stopped run leaves the displayed result alone.
 */
#include "timeseries/stftUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"
#include "timeseries/seriestext.h"

TstftForm::TstftForm(QWidget *owner) : Tanalysisframe(owner, divtimewindow("TstftForm"), Tanalysisdata::columns) {
    // Its spectrogram can be stopped; what was shown stays.
    offerstop();
    QVBoxLayout *panel = graphpanel(0);
    winCombo = named(new QComboBox, "winCombo");
    for (const char *name : stftwindownames())
        winCombo->addItem(qs(name));
    winsizeCombo = named(new QComboBox, "winsizeCombo");
    for (int s : stftsizes())
        winsizeCombo->addItem(QString::number(s));
    computeButton = button("computeButton", "Recompute");
    panel->addWidget(labelled("Window", winCombo));
    panel->addWidget(labelled("Window size", winsizeCombo));
    panel->addWidget(computeButton);
    for (QWidget *w : std::initializer_list<QWidget *>{computeButton, winCombo, winsizeCombo})
        addcomputecontrol(w);
    connect(computeButton, &QPushButton::clicked, this, &TstftForm::computeButtonClick);
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(2);
    TMSFMXGrid1->setcolwidth(0, 150);
    TMSFMXGrid1->setcolwidth(1, 150);
    resize(640, 480);
}

TstftForm::~TstftForm() = default;

// Expects N of at least stftminpoints, as stftseries ensures, so that the fallback fits. With N =
// 100 and 256 chosen, a last run at 64 gives 64, and one at 128 gives 32.
int TstftForm::nextsize(int N, bool tell) {
    const int s = stftsizes()[static_cast<std::size_t>(std::max(winsizeCombo->currentIndex(), 0))];
    if (N >= s)
        return s;
    if (tell)
        dialogs().error("Window size must be <= N");
    // The size of the last run, unless it was for a longer series: then the
    // smallest, which every accepted series takes.
    return winsize > 0 && winsize <= N ? winsize : stftminpoints;
}

bool TstftForm::withinbudget(int N, int w) const {
    const std::int64_t bytes = stftbytes(N, w);
    if (bytes <= sheetmemorybudget)
        return true;
    dialogs().error(memoryrefusal(bytes));
    return false;
}

bool TstftForm::checkselection() {
    TarrayE v;
    int N = 0;
    const Tstfterror e = stftseries(*columns, v, N);
    if (e != Tstfterror::none) {
        dialogs().error(stftmessage(e));
        return false;
    }
    // Refused here rather than in compute, so the kept series stays the
    // earlier one.
    if (!withinbudget(N, nextsize(N, false)))
        return false;
    vec_ = std::move(v);
    npoints_ = N;
    return true;
}

void TstftForm::computeButtonClick() {
    // npoints_ stays 0 until a selection has been accepted; before that there is no series to
    // recompute.
    if (!processing && npoints_ > 0)
        compute();
}

bool TstftForm::computeresults() {
    if (processing)
        return false;
    const int w = nextsize(npoints_, true);
    if (!withinbudget(npoints_, w))
        return false;
    // Set when the run starts, so after a stopped run it can differ from shown.w; graph and table
    // therefore take their sizes from shown.
    winsize = w;
    const auto kind = static_cast<Tstftwindow>(std::max(winCombo->currentIndex(), 0));
    starttask<Tspectrogram>(
        [vec = vec_, N = npoints_, kind, w](const Trunhooks &hooks) { return stftcompute(vec, N, kind, w, hooks); },
        [this](Tspectrogram &s) {
            if (s.stopped)
                return;
            keep(shown, std::move(s));
            keep(computed, true);
            columnsplot();
            fillgrid();
        });
    return true;
}

void TstftForm::columnsplot() {
    if (!computed)
        return;
    double tmin = 0, tmax = 0;
    const TarrayDD image = stftimage(shown, tmin, tmax);
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "i";
        c.ylabeltext = "Frequency";
    });
    g.colorscalemin = tmin;
    g.colorscalemax = tmax;
    g.colorscale = true;
    // The 2w rows span 0 to 0.5 because bin k stands for k/(4w) and 2w/(4w) = 0.5; stftimage has
    // already put the highest bin in row 1.
    addmatrix(g, image, 0, 0, shown.N, 0.5, 0, 0, true);
    g.xscalestart = 0;
    g.xscaleend = shown.N;
    g.yscalestart = 0;
    g.yscaleend = 0.5;
    setscale(g);
    page.finish();
}

// Positions down, frequency bins k/(4w) across from bin 0; the N x 2w powers
// are formatted only when shown or copied.
void TstftForm::fillgrid() {
    const int nb = 2 * shown.w;
    Tresultgrid &g = *TMSFMXGrid1;
    // The cells read shown through a pointer but hold nb as a copy, so the grid must be refilled
    // whenever shown is replaced.
    setcelltext(g, nb + 1, shown.N + 1, [s = &shown, nb](int col, int row) -> std::string {
        // Column 1 is bin 0, and 2 * nb is 4w: for w = 256, column 3 is headed with 2/1024.
        if (row == 0)
            return col == 0 ? "Position" : generaltext((col - 1) / (2.0 * nb), 5);
        if (col == 0)
            return std::to_string(row);
        return generaltext(s->powmatrix[row][col - 1], 5);
    });
    g.setfixedrows(1);
    g.setfixedcols(1);
}
