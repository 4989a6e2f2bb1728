/*
 * Keeps one series and one filter design and shows either as a graph and a table. A new selection
 * and a changed setting go through computeFilter, which corrects the settings, writes them back to
 * the boxes and designs in a task; the Apply button goes through filterData, which replaces only
 * vecout. Both tasks compute in a first function and store their results in the members in a
 * second, which then refreshes the views. An empty vec means that no series has been loaded, and
 * the handlers then neither design, draw nor filter.
 */
#include "timeseries/filterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <string>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

// The items of plotCombo.
enum Tfilterplot { responselinear, responselog, impulse, filtered, originalfiltered };

// General format with 5 significant digits; "NA" for what is not a number
// (the gain in dB of an exact zero).
std::string filtergeneral(double x) { return std::isfinite(x) ? floattostrg(x, 5) : std::string("NA"); }

// A gain of 1 is 0 dB and 0.1 is -20 dB; an exact zero gives minus infinity, which the callers
// must catch.
double decibel(double gain) { return 20 * std::log10(gain); }

QDoubleSpinBox *freqspin(const char *name, double lo, double hi, double value) {
    return numberspin(name, lo, hi, 0.002, 3, value);
}

} // namespace

// The boxes get their values before the signals are connected, so building the window runs no
// handler. These values are provisional: computeresults puts in its own start settings for each
// new selection.
TfilterForm::TfilterForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TfilterForm"), Tanalysisdata::columns) {
    filtertypeCombo = combo("filtertypeCombo", {"Lowpass", "Highpass", "Bandpass", "Bandstop"});
    fromSpin = freqspin("fromSpin", 0, 0.5, 0);
    toSpin = freqspin("toSpin", 0, 0.5, 0.1);
    tapsSpin = named(new QSpinBox, "tapsSpin");
    tapsSpin->setRange(5, 255);
    tapsSpin->setSingleStep(2);
    tapsSpin->setValue(5);
    transSpin = freqspin("transSpin", 0.004, 0.2, 0.01);
    applyButton = button("applyButton", "Apply filter");
    plotCombo = combo("plotCombo", {"Filter response, linear", "Filter response, log", "Impulse response",
                                    "Filtered data", "Original+filtered data"});
    flipCheck = check("flipCheck", "Flip axes");

    QVBoxLayout *panel = graphpanel(0);
    panel->addWidget(labelled("Filter type", filtertypeCombo));
    panel->addWidget(labelled("From (0-0.5)", fromSpin));
    panel->addWidget(labelled("To (0-0.5)", toSpin));
    panel->addWidget(labelled("Order", tapsSpin));
    panel->addWidget(labelled("Transition", transSpin));
    panel->addWidget(applyButton);
    panel->addWidget(labelled("Plot", plotCombo));
    panel->addWidget(flipCheck);

    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(2);

    // The settings design again and "Apply filter" filters, as the window's
    // task: they are held while it runs.
    for (QWidget *c : std::initializer_list<QWidget *>{filtertypeCombo, fromSpin, toSpin, transSpin, tapsSpin, applyButton})
        addcomputecontrol(c);
    connect(filtertypeCombo, &QComboBox::currentIndexChanged, this, &TfilterForm::filtertypeComboChange);
    connect(fromSpin, &QDoubleSpinBox::valueChanged, this, &TfilterForm::fromSpinChange);
    connect(toSpin, &QDoubleSpinBox::valueChanged, this, &TfilterForm::toSpinChange);
    connect(transSpin, &QDoubleSpinBox::valueChanged, this, &TfilterForm::transSpinChange);
    connect(tapsSpin, &QSpinBox::valueChanged, this, &TfilterForm::tapsSpinChange);
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TfilterForm::plotComboChange);
    connect(applyButton, &QPushButton::clicked, this, &TfilterForm::applyButtonClick);
    connect(flipCheck, &QCheckBox::toggled, this, &TfilterForm::flipCheckChange);
    resize(720, 520);
}

TfilterForm::~TfilterForm() = default;

bool TfilterForm::checkselection() {
    if (columns->columnlist.size() != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    if (columns->columnlist[0]->nall < 3) {
        dialogs().error("At least 3 values must be given");
        return false;
    }
    return true;
}

// A new selection: its series with the gaps filled, the start settings, the
// default design and its graph.
bool TfilterForm::computeresults() {
    // The type is not reset: computeFilter takes it from its box, so a new selection keeps the
    // chosen type and the start frequencies are corrected for it. With Highpass, From 0 becomes
    // 0.01 and To becomes 0.5.
    settings.startfreq = 0;
    settings.endfreq = 0.1;
    settings.transition = 0.02;
    settings.tapn = 67;
    computeFilter(columns->columnlist[0].get());
    return true;
}

void TfilterForm::showsettings() {
    const QSignalBlocker b1(fromSpin), b2(toSpin), b3(transSpin), b4(tapsSpin);
    fromSpin->setValue(settings.startfreq);
    toSpin->setValue(settings.endfreq);
    transSpin->setValue(settings.transition);
    tapsSpin->setValue(settings.tapn);
}

// Corrected values go back into their boxes under a signal blocker, so each
// user change designs once and the boxes never call each other. The task
// reads the kept selection, which stays while the window computes.
void TfilterForm::computeFilter(const Tcolumn *fresh) {
    settings.type = static_cast<Tfiltertype>(filtertypeCombo->currentIndex());
    correctfilter(settings);
    showsettings();
    struct Tstep {
        Tfirdesign design;
        TarrayE vec;
        std::string colname;
    };
    // The task gets its own copy of the settings and fills a Tstep; the design and series members
    // change only in the second function.
    starttask<Tstep>(
        [s = settings, fresh](const Trunhooks &) {
            Tstep t;
            t.design = designfilter(s);
            if (fresh) {
                t.vec = fresh->vec;
                // Gaps are filled first because filterseries sums over every sample in reach, and
                // one missing value would enter several outputs.
                fillmissinginterp(t.vec);
                t.colname = fresh->name;
            }
            return t;
        },
        [this, isfresh = fresh != nullptr](Tstep &t) {
            keep(design, std::move(t.design));
            if (isfresh) {
                // Until the filter is applied, the filtered series is a copy of the input. The
                // copy is made first because the next line moves t.vec away.
                keep(vecout, TarrayE(t.vec));
                keep(vec, std::move(t.vec));
                keep(colname, std::move(t.colname));
            }
            fillgrid();
            // A redesign leaves vec and vecout alone, so the data plots need no redraw; the
            // filtered curve keeps the last applied filter until "Apply filter" is pressed again.
            if (isfresh || plotCombo->currentIndex() < filtered)
                columnsplot();
        });
}

void TfilterForm::filterData() {
    // A design that did not converge is only announced; the series is filtered with it all the
    // same.
    if (design.filterfailed)
        dialogs().message("The filter does not seem optimal - another order suggested");
    // Series and coefficients are copied into the task. It starts from the unfiltered vec, so
    // applying twice does not filter the series twice.
    starttask<TarrayE>([x = vec, h = design.h](const Trunhooks &) { return filterseries(x, h); },
                       [this](TarrayE &y) {
                           keep(vecout, std::move(y));
                           if (plotCombo->currentIndex() > impulse)
                               columnsplot();
                           fillgrid();
                       });
}

void TfilterForm::columnsplot() {
    if (vec.length() == 0)
        return;
    const bool flip = flipCheck->isChecked();
    const int item = plotCombo->currentIndex();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) { c.axes = true; });
    std::string xtitle, ytitle;
    if (item == responselinear || item == responselog) {
        xtitle = "Frequency";
        ytitle = item == responselog ? "Gain (dB)" : "Gain";
        const int m = design.specN;
        TarrayE X(m + 1), Y(m + 1);
        for (int i = 1; i <= m; ++i) {
            // The points run from 0 to just below 0.5. With 67 taps m is 2048, so the step is 0.5
            // / 2048, about 0.000244.
            X[i] = (i - 1) * 0.5 / m;
            const double y = item == responselog ? decibel(design.hspec[i]) : design.hspec[i];
            Y[i] = std::isfinite(y) ? y : MISSING;
        }
        addpolyline(g, X, Y, 2, claBlack, TStrokeDash::Solid, flip);
    } else if (item == impulse) {
        xtitle = "Tap";
        ytitle = "Coefficient";
        const int N = static_cast<int>(design.h.size());
        TarrayE Y(N + 1);
        for (int i = 1; i <= N; ++i)
            Y[i] = design.h[static_cast<std::size_t>(i - 1)];
        addlineseries(g, Y, 1, claBlack, TStrokeDash::Solid, flip);
        adddotseries(g, Y, 1, claBlack, flip);
    } else {
        xtitle = "i";
        ytitle = colname;
        addlineseries(g, vecout, 1, claRed, TStrokeDash::Solid, flip);
        if (item == originalfiltered)
            addlineseries(g, vec, 1, claBlack, TStrokeDash::Solid, flip);
    }
    // The titles stay with their quantities when the axes are exchanged.
    if (flip)
        std::swap(xtitle, ytitle);
    g.xlabeltext = xtitle;
    g.ylabeltext = ytitle;
    autoscale(g, false, false);
    page.finish();
}

void TfilterForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int item = plotCombo->currentIndex();
    const int cols = g.colcount();
    // A row per frequency, tap or sample: written as it is shown or copied,
    // from the kept design and output, which stay while the grid shows them.
    if (item == responselinear || item == responselog) {
        // m and the row count are fixed here while the cells read through a pointer to the design,
        // so a changed design needs a new fillgrid call; this is why both tasks make one.
        const int m = design.specN;
        const bool log = item == responselog;
        setcelltext(g, cols, m + 1, [d = &design, m, log](int col, int i) -> std::string {
            if (col > 1)
                return {};
            if (i == 0)
                return col == 0 ? "Freq" : log ? "Gain (dB)" : "Gain";
            if (col == 0)
                return filtergeneral((i - 1) * 0.5 / m);
            return filtergeneral(log ? decibel(d->hspec[i]) : d->hspec[i]);
        });
    } else if (item == impulse) {
        setcelltext(g, cols, static_cast<int>(design.h.size()) + 1, [d = &design](int col, int i) -> std::string {
            if (col > 1)
                return {};
            if (i == 0)
                return col == 0 ? "Tap" : "Coeff.";
            return col == 0 ? std::to_string(i) : filtergeneral(d->h[static_cast<std::size_t>(i - 1)]);
        });
    } else {
        // vecout has an unused slot 0, so its length already counts the heading row, unlike the
        // number of coefficients above.
        setcelltext(g, cols, vecout.length(), [v = &vecout](int col, int i) -> std::string {
            if (col > 1)
                return {};
            if (i == 0)
                return col == 0 ? "i" : "Filtered";
            return col == 0 ? std::to_string(i) : filtergeneral((*v)[i]);
        });
    }
    g.setfixedrows(1);
}

void TfilterForm::designchanged() {
    // Nothing is designed while processing is set. A changed number has by then been stored by its
    // handler and takes part in the next design.
    if (!processing)
        computeFilter(nullptr);
}

// Also the common last step of the spin box handlers. Without a series nothing is designed; the
// type itself is read from the box by computeFilter.
void TfilterForm::filtertypeComboChange() {
    if (vec.length() > 0)
        designchanged();
}

// Only the changed box is copied, since the other settings already hold their corrected values.
// correctfilter may still override the new one: with Lowpass, From goes straight back to 0.
void TfilterForm::fromSpinChange() {
    settings.startfreq = fromSpin->value();
    filtertypeComboChange();
}

void TfilterForm::toSpinChange() {
    settings.endfreq = toSpin->value();
    filtertypeComboChange();
}

void TfilterForm::transSpinChange() {
    settings.transition = transSpin->value();
    filtertypeComboChange();
}

void TfilterForm::tapsSpinChange() {
    settings.tapn = tapsSpin->value();
    filtertypeComboChange();
}

// columnsplot tests for an empty series itself; fillgrid does not, so the test is made here.
void TfilterForm::plotComboChange() {
    columnsplot();
    if (vec.length() > 0)
        fillgrid();
}

void TfilterForm::applyButtonClick() {
    if (vec.length() == 0 || processing)
        return;
    filterData();
}

// The table does not depend on the axes, so only the graph is redrawn.
void TfilterForm::flipCheckChange() { columnsplot(); }
