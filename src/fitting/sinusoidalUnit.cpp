/*
 * Runs the window that fits a constant and sinusoids to two columns. An accepted selection fills
 * pairs; computeresults turns it and the options into a task, and the finished task moves its
 * result into shown and its data into showndata. Labels, graph and table draw from those two and
 * not from the live selection, so they keep describing one and the same fit while options or
 * selection change. pers carries the periods from one computation to the next.
 */
#include "fitting/sinusoidalUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/fitnumber.h"
#include "numlib/parallel.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec sinusoidalspec{"sinusoidalForm", "Sum-of-sinusoids fit", "sinusoidal.html", Tanalysisdata::columns};

QString text(const std::string &s) { return QString::fromStdString(s); }
// Offset, amplitudes and phases: 4 digits, an exponent of at least one.
QString coefficient(double x) { return text(fitnumber(x, 4, 1)); }

} // namespace

TsinusoidalForm::TsinusoidalForm(QWidget *owner)
    : Tanalysisframe(owner, sinusoidalspec), plot(this, "PaintBox1", 436, 436) {
    // The item order is fixed: columnsplot compares the index with 0 (joined line) and 2
    // (spectrum).
    plotCombo = combo("plotCombo", {"Graph", "Points", "Spectrum"});
    // computeresults casts this index straight to Tphasemode, so the items must stay in the order
    // of that enum.
    phaseCombo = combo("phaseCombo", {"Free", "Cosines", "Sines"});
    periodCheck = check("periodCheck", "Fit periods");
    nCombo = combo("nCombo", {"1", "2", "3", "4", "5", "6", "7", "8"});
    Button1 = button("Button1", "Compute");
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(260);
    auto *options = new QVBoxLayout(panel);
    options->addWidget(labelled("Plot style", plotCombo));
    options->addWidget(labelled("Phase", phaseCombo));
    options->addWidget(periodCheck);
    options->addWidget(labelled("Partials", nCombo));
    options->addWidget(Button1);
    auto *rows = new QGridLayout;
    rows->addWidget(new QLabel("Amplitude"), 0, 1);
    rows->addWidget(new QLabel("Phase"), 0, 2);
    rows->addWidget(new QLabel("Period"), 0, 3);
    // Partials count from 1, so element 0 of the label and edit arrays stays null and grid row 0
    // is free for the headings.
    for (int j = 1; j <= sinmaxpartials; ++j) {
        const std::string k = std::to_string(j);
        numLabels[j] = named(new QLabel(text(k)), ("n" + k + "Label").c_str());
        ampLabels[j] = named(new QLabel, ("a" + k + "Label").c_str());
        phaseLabels[j] = named(new QLabel, ("p" + k + "Label").c_str());
        periodEdits[j] = edit(("Edit" + k).c_str(), "");
        rows->addWidget(numLabels[j], j, 0);
        rows->addWidget(ampLabels[j], j, 1);
        rows->addWidget(phaseLabels[j], j, 2);
        rows->addWidget(periodEdits[j], j, 3);
        addcomputecontrol(periodEdits[j]);
    }
    options->addLayout(rows);
    constLabel = named(new QLabel, "constLabel");
    chi2Label = named(new QLabel, "chi2Label");
    akaikeLabel = named(new QLabel, "akaikeLabel");
    r2Label = named(new QLabel, "r2Label");
    pLabel = named(new QLabel, "pLabel");
    auto *figures = new QGridLayout;
    int r = 0;
    // The increment sits in the second addWidget, so a caption and its value share row r.
    for (auto [caption, label] : {std::pair{"Offset:", constLabel}, {"Chi-sq:", chi2Label},
                                  {"Akaike IC:", akaikeLabel}, {"R^2:", r2Label}, {"p:", pLabel}}) {
        figures->addWidget(new QLabel(caption), r, 0);
        figures->addWidget(label, r++, 1);
    }
    options->addLayout(figures);
    options->addWidget(graphsetButton);
    options->addStretch();
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    addpage("Residuals", {TMSFMXGrid1}, TMSFMXGrid1);
    for (QWidget *w : std::initializer_list<QWidget *>{phaseCombo, periodCheck, nCombo, Button1})
        addcomputecontrol(w);

    // The signals are connected after the widgets exist: enablepartials walks the label and edit
    // arrays and would meet null pointers earlier.
    connect(nCombo, &QComboBox::currentIndexChanged, this, [this] { enablepartials(); });
    // A change of plot style redraws the kept result without a new fit.
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    // Without a selection, or while a computation runs, a click does nothing.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (columns && !processing)
            compute();
    });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // No signal has called it so far; this hides the rows beyond the partial count that nCombo
    // starts with.
    enablepartials();
    // The period search on a long series takes a while: its progress
    // shows, and it can be stopped.
    showpercentdone();
    offerstop();
    resize(760, 560);
}

TsinusoidalForm::~TsinusoidalForm() = default;

// Reads the pairs into a local, so a refused selection leaves both pairs and fresh_ as they were.
bool TsinusoidalForm::checkselection() {
    Txypairs checked;
    if (!xypairs(*columns, checked, sinminpairs))
        return false;
    fresh_ = true;
    return true;
}

// Repeats the reading of checkselection, this time into the member. The return value is dropped,
// so the selection must have passed checkselection before.
void TsinusoidalForm::selectiontaken() { xypairs(*columns, pairs, sinminpairs); }

// Shows the rows of the chosen partials: index 2 gives m = 3, so rows 2 and 3 show and 4 to 8
// hide. Row 1 is left alone, as one partial is the minimum. Hidden boxes keep their text.
void TsinusoidalForm::enablepartials() {
    const int m = nCombo->currentIndex() + 1;
    for (int j = 2; j <= sinmaxpartials; ++j)
        for (QWidget *w : std::initializer_list<QWidget *>{numLabels[j], ampLabels[j], phaseLabels[j], periodEdits[j]})
            w->setVisible(j <= m);
}

// Options are read once here; a refusal changes nothing on show, and the
// result comes back with the mode and partial count it was fitted with.
bool TsinusoidalForm::computeresults() {
    const bool fresh = fresh_;
    fresh_ = false;
    Tsinusoidoptions o;
    o.mode = static_cast<Tphasemode>(phaseCombo->currentIndex());
    o.partials = nCombo->currentIndex() + 1;
    o.fitperiods = periodCheck->isChecked();
    // The number of coefficients to solve for; with fewer points than that the fit would be
    // undetermined.
    const int ma = sincoefficients(o.mode, o.partials);
    if (pairs.N < ma) {
        dialogs().error("Need at least " + std::to_string(ma) + " data points");
        return false;
    }
    // A new selection starts from the periods R/1..R/8, shown (and, with
    // "Fit periods" off, fitted) with 4 digits.
    std::array<std::string, sinmaxpartials + 1> boxes;
    // Periods and box texts are gathered in local copies and stored after the last check, which is
    // what lets a refusal leave pers and the boxes untouched.
    Tsinperiods periods = pers;
    for (int j = 1; j <= sinmaxpartials; ++j) {
        boxes[j] = periodEdits[j]->text().toStdString();
        if (fresh) {
            // An x range of 24 gives the periods 24, 12, 8, 6 and so on.
            periods[j] = (pairs.maxx - pairs.minx) / j;
            boxes[j] = fitnumber(periods[j], 4);
        }
        // Text that is no number leaves the period already in periods[j] in force. When periods
        // are searched, the boxes are not parsed.
        double v = 0;
        if (!o.fitperiods && trystrtofloat(boxes[j], v))
            periods[j] = v;
    }
    // A period of 0 has no frequency. The check stops at the partials in use, so a hidden box may
    // hold 0.
    if (!o.fitperiods)
        for (int j = 1; j <= o.partials; ++j)
            if (periods[j] == 0) {
                dialogs().error("Period " + std::to_string(j) + " must not be 0");
                return false;
            }
    for (int j = 1; j <= sinmaxpartials; ++j)
        periodEdits[j]->setText(text(boxes[j]));
    pers = periods;
    o.periods = periods;
    // What the graph and table show of the data travels with the result.
    auto data = std::make_shared<Tfitdata>(fitdata());
    // The candidates of a scan are spread over the cores left idle.
    const int threads = o.fitperiods ? std::min(threadsfor(4.0 * pairs.N * ma * ma * sinscansteps), idlecores()) : 1;
    // The computing function captures the series, options and thread count by value and touches no
    // member of the form. The second function takes the result back to the members and widgets.
    starttask<Tsinusoidresult>(
        [x = pairs.x, y = pairs.y, n = pairs.N, o, threads](const Trunhooks &hooks) {
            return sinusoidalcompute(x, y, n, o, hooks, threads);
        },
        [this, data, searched = o.fitperiods](Tsinusoidresult &r) {
            // Stopped, or a decomposition failed: what is on show stays.
            if (r.err != 0 && !r.stopped)
                dialogs().error(sinusoidfailedmessage);
            if (r.stopped || r.err != 0)
                return;
            // The result and data are given up by move, so the lines after this read shown and
            // showndata, not r and *data. Through the shared pointer the data can be moved
            // although the lambda's captures are const.
            keep(shown, std::move(r));
            keep(showndata, std::move(*data));
            keep(computed, true);
            // The next computation starts from these periods unless a new selection resets them.
            pers = shown.periods;
            if (searched)
                for (int j = 1; j <= shown.partials; ++j)
                    periodEdits[j]->setText(text(fitnumber(pers[j], 4)));
            // The three views are refreshed after result and data are both in place; drawing
            // earlier would mix two fits.
            filllabels();
            columnsplot();
            fillgrid();
        });
    // True means that the task was started, not that a result exists.
    return true;
}

// The complete pairs with the symbols and colours of their rows.
TsinusoidalForm::Tfitdata TsinusoidalForm::fitdata() const {
    Tfitdata d;
    d.pairs = pairs;
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    d.xname = c1.name;
    d.yname = c2.name;
    d.colours = TarrayCol(pairs.N + 1);
    // Turns an index of column 1 into a row of the selection: a column starting at row 5 in a
    // selection starting at row 3 has shift 2, so k = 1 is row 3.
    const int shift = c1.firstrow - columns->firstrow;
    int i = 0;
    for (int k = 1; k <= c1.nall; ++k) {
        // i must number the pairs exactly as pairs does, because colours has room for pairs.N of
        // them.
        if (!isknown(c1.vec[k]) || !isknown(c2.vec[k]))
            continue;
        ++i;
        const int row = k + shift;
        // A row outside the list still adds an empty symbol, which keeps the entries in step with
        // the pairs: pair i has symbols[i - 1] but colours[i].
        d.symbols.push_back(row >= 1 && row <= static_cast<int>(columns->rowsymbols.size())
                                ? columns->rowsymbols[static_cast<std::size_t>(row - 1)]
                                : std::string());
        if (row >= 1 && row < columns->rowcolors.length())
            d.colours[i] = columns->rowcolors[row];
    }
    return d;
}

// Shows the kept result. Phases appear in the free mode alone, since the other modes prescribe
// them.
void TsinusoidalForm::filllabels() {
    const Tsinusoidresult &r = shown;
    constLabel->setText(coefficient(r.a[1]));
    chi2Label->setText(text(fitnumber(r.chisq, 5)));
    akaikeLabel->setText(text(fitnumber(r.aic, 5)));
    r2Label->setText(text(fitnumber(r.r2, 5)));
    pLabel->setText(text(fitnumber(r.p, 5)));
    for (int j = 1; j <= sinmaxpartials; ++j) {
        // Rows beyond the fitted count are emptied, so a fit with fewer partials leaves no figures
        // of an earlier one.
        const bool in = j <= r.partials;
        ampLabels[j]->setText(in ? coefficient(sinusoidsignedamplitude(r.a, r.mode, j)) : QString());
        phaseLabels[j]->setText(in && r.mode == Tphasemode::free ? coefficient(sinusoidphase(r.a, r.mode, j))
                                                                  : QString());
    }
}

// Draws from the kept result. The style box can call this before the first fit, when there is
// nothing to draw.
void TsinusoidalForm::columnsplot() {
    if (!computed)
        return;
    const Tsinusoidresult &r = shown;
    const Txypairs &d = showndata.pairs;
    const bool spectrum = plotCombo->currentIndex() == 2;
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = spectrum ? "Frequency" : showndata.xname;
    g.ylabeltext = spectrum ? "Amplitude" : showndata.yname;
    setscale(g);
    if (spectrum) {
        // A partial is an upright line from 0 to its unsigned amplitude at 1 / period: a period of
        // 4 stands at 0.25.
        for (int j = 1; j <= r.partials; ++j)
            addline(g, 1 / r.periods[j], 0, 1 / r.periods[j], sinusoidamplitude(r.a, r.mode, j), 1, claRed,
                    TStrokeDash::Solid, -1);
    } else {
        // Four curve points per data point, but at least 200: 30 pairs give 200, 100 pairs give
        // 400.
        const int points = std::max(4 * d.N, 200);
        TarrayE cx(points + 1), cy(points + 1);
        for (int i = 1; i <= points; ++i) {
            // Runs from minx at i = 1 to maxx at i = points; the 1.0 keeps the division from being
            // done in integers.
            cx[i] = d.minx + (i - 1.0) / (points - 1) * (d.maxx - d.minx);
            cy[i] = sinusoidvalue(r.a, r.mode, r.partials, r.periods, d.minx, d.maxx, cx[i]);
        }
        // "Graph" joins the data in row order, unsorted x as a zigzag.
        if (plotCombo->currentIndex() == 0)
            addpolyline(g, d.x, d.y, 2, claBlue, TStrokeDash::Solid, false);
        else
            addsymbolpoints(g, d.x, d.y, 1, showndata.symbols, showndata.colours, false);
        addpolyline(g, cx, cy, 2, claRed, TStrokeDash::Solid, false);
    }
    autoscale(g, true, true);
    plot.finish();
}

// The fitted column comes from the same sinusoidvalue call as the curve, with the same x limits,
// so table and graph agree.
void TsinusoidalForm::fillgrid() {
    const Tsinusoidresult &r = shown;
    const Txypairs &d = showndata.pairs;
    fillresidualgrid(*TMSFMXGrid1, {"Given x", "Given y", "Fitted y", "Residual"}, d,
                     [fit = &r, data = &d](double x) {
                         return sinusoidvalue(fit->a, fit->mode, fit->partials, fit->periods, data->minx, data->maxx, x);
                     },
                     6);
}
