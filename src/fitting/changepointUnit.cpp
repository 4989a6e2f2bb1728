/*
 * Sets up the window's controls, runs the simulation as a task and turns its outcome into plots, a
 * label and a table. computerun checks the typed values, hands them to the task, and after a
 * completed run stores result and computed before it calls columnsplot and filltable. The controls
 * for plot kind, variable and flip call columnsplot alone, which redraws from the stored result
 * without a new run. selectiontaken clears computed, so nothing is drawn for a new selection until
 * a run has completed. Data rows and columns count from 1, the name lists from 0.
 */
#include "fitting/changepointUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphshapes.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"

namespace {

const Tanalysisspec changepointspec{"changepointForm", "Change-point model", "changepoint.html", Tanalysisdata::array};

constexpr TAlphaColor barcolour = 0xFF008080u;

// A whole number typed into a box, or nothing.
template <class T> std::optional<T> wholenumber(const QLineEdit &edit) {
    const std::string text = edit.text().trimmed().toStdString();
    T v = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character it can't use, so ptr must have reached the end:
    // "10.5" stops at the dot and "1e5" at the e, and both are refused. A number too large for T
    // is reported through ec.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return v;
}

} // namespace

TchangepointForm::TchangepointForm(QWidget *owner)
    : Tanalysisframe(owner, changepointspec), plot(this, "PaintBox1", 440, 406) {
    chpmaxEdit = edit("chpmaxEdit", "10");
    NsimEdit = edit("NsimEdit", "100000");
    computeButton = button("computeButton", "Compute");
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(160);
    QGroupBox *plots = radiogroup(panel, "plotGroupBox", "Plot");
    cpRadio = radio(plots, "cpRadio", "Change points", true);
    modelRadio = radio(plots, "modelRadio", "Av. model");
    historyRadio = radio(plots, "historyRadio", "History");
    nLabel = named(new QLabel("-"), "nLabel");
    varComboBox = named(new QComboBox, "varComboBox");
    flipCheck = check("flipCheck", "Flip axes");
    graphsetButton = button("graphsetButton", "Graph settings");
    {
        auto *options = new QVBoxLayout(panel);
        options->addWidget(labelled("Max chpoints:", chpmaxEdit));
        options->addWidget(labelled("Simulations:", NsimEdit));
        options->addWidget(computeButton);
        options->addWidget(plots);
        options->addWidget(labelled("Av. # chpoints:", nLabel));
        options->addWidget(labelled("Model plot", varComboBox));
        options->addWidget(flipCheck);
        options->addWidget(graphsetButton);
        options->addStretch();
    }
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    addcomputecontrol(computeButton);

    connect(computeButton, &QPushButton::clicked, this, [this] { computerun(); });
    for (QRadioButton *r : {cpRadio, modelRadio, historyRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button going off as well as for the one going on; acting only
            // on the latter gives one redraw per choice.
            if (on)
                columnsplot();
        });
    connect(varComboBox, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The simulations take a while: their progress shows, and they can be
    // stopped.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TchangepointForm::~TchangepointForm() = default;

// Looks down each column only as far as its first known value, and names the first column that has
// none. An accepted column therefore has at least one value for the gap filling to go by.
bool TchangepointForm::checkselection() {
    if (arr->numrows < 3) {
        dialogs().error("Need at least 3 rows");
        return false;
    }
    for (int c = 1; c <= arr->numcolumns; ++c) {
        bool any = false;
        for (int i = 1; i <= arr->numrows && !any; ++i)
            any = isknown(arr->arr[i][c]);
        if (!any) {
            dialogs().error("No values for variable " + arr->colnames[static_cast<std::size_t>(c - 1)]);
            return false;
        }
    }
    return true;
}

// The gaps are filled once; the results of an earlier selection are not
// shown for this one until Compute.
void TchangepointForm::selectiontaken() {
    computed = false;
    // The sampler and the model plot both read this array later, so the points drawn are the same
    // filled values that were fitted.
    interimpute(arr->arr, arr->numrows, arr->numcolumns);
    // Emptying and refilling the box moves its current index, and each move would otherwise call
    // columnsplot while the names are half changed.
    varComboBox->blockSignals(true);
    varComboBox->clear();
    for (const std::string &name : arr->colnames)
        varComboBox->addItem(QString::fromStdString(name));
    varComboBox->setCurrentIndex(0);
    varComboBox->blockSignals(false);
}

// Every refusal returns before starttask, so a bad entry leaves the earlier result and plots as
// they are.
void TchangepointForm::computerun() {
    if (processing || !arr)
        return;
    // Both boxes are read before anything changes.
    const std::optional<int64_t> nsims = wholenumber<int64_t>(*NsimEdit);
    if (!nsims) {
        dialogs().error("Simulations: must be a whole number");
        return;
    }
    const std::optional<int> chpmax = wholenumber<int>(*chpmaxEdit);
    if (!chpmax) {
        dialogs().error("Max chpoints: must be a whole number");
        return;
    }
    // The limit is written out in the message, so a change of changepointminsims needs the text
    // changed with it.
    if (*nsims < changepointminsims) {
        dialogs().error("Number of simulations must be at least 50000");
        return;
    }
    // The need for memory follows from rows, columns and simulations, and is tested before the
    // task starts rather than met halfway through a run.
    const int64_t bytes = changepointbytes(arr->numrows, arr->numcolumns, *nsims);
    if (bytes > sheetmemorybudget) {
        dialogs().error(memoryrefusal(bytes));
        return;
    }
    // The first function works on the values captured here and does not use the form; the second
    // makes all the changes to the window.
    starttask<Tchangepointresult>(
        [data = arr->arr, chpmax = *chpmax, nsims = *nsims](const Trunhooks &frame) {
            // The hooks arrive const, so a copy is made to add the source of uniform numbers; the
            // frame's other hooks carry over unchanged.
            Trunhooks hooks = frame;
            hooks.uniforms = [](double *out, int32_t count) {
                for (int32_t i = 0; i < count; ++i)
                    out[i] = randomfloat();
            };
            return changepointrun(data, chpmax, nsims, hooks);
        },
        [this](Tchangepointresult &r) {
            // A stopped run is dropped whole, and the result of the last completed run stays in
            // place.
            if (r.stopped)
                return;
            keep(result, std::move(r));
            // Must come before the drawing below, because columnsplot returns at once while
            // computed is false.
            keep(computed, true);
            nLabel->setText(QString::fromStdString(fitnumber(result.avchp, 3)));
            columnsplot();
            filltable();
        });
}

void TchangepointForm::columnsplot() {
    if (!computed)
        return;
    const bool flip = flipCheck->isChecked();
    const bool history = historyRadio->isChecked();
    const int rows = arr->numrows;
    grcontext &g = plot.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
    });
    // The history ignores the flip option: its titles, lines and scaling are the same either way.
    if (history) {
        g.xlabeltext = "Iteration";
        g.ylabeltext = "Log likelihood";
        const auto n = static_cast<int>(result.nhistory);
        TarrayE x(n + 1), y(n + 1);
        // lo starts at 0, so the burn-in line reaches down to 0 or lower: values from -500 to -200
        // give -500 to -200, values from 100 to 300 give 0 to 300.
        double lo = 0, hi = -1e200;
        for (int i = 1; i <= n; ++i) {
            // Only one iteration in changepointthinning is stored, the first being iteration 1.
            // With a thinning of 10, entry 3 would stand at 21.
            x[i] = static_cast<double>((i - 1) * changepointthinning + 1);
            y[i] = result.history[static_cast<std::size_t>(i)];
            lo = std::min(lo, y[i]);
            hi = std::max(hi, y[i]);
        }
        addpolyline(g, x, y, 2, claRed, TStrokeDash::Solid, false);
        addline(g, static_cast<double>(changepointburnin), lo, static_cast<double>(changepointburnin), hi, 1, claBlue,
                TStrokeDash::Solid, -1);
    } else if (cpRadio->isChecked()) {
        g.xlabeltext = flip ? "Change points (%)" : "Position";
        g.ylabeltext = flip ? "Position" : "Change points (%)";
        for (int i = 1; i <= rows; ++i) {
            // Whole per cent, as the counts give them.
            const int64_t pct = result.nupdated > 0 ? 100 * result.histogram[static_cast<std::size_t>(i)] /
                                                          result.nupdated
                                                    : 0;
            // The integer division has dropped the fraction: 199 of 1000 gives 19, not 19.9. With
            // nupdated at 0 the bars have no length.
            const auto p = static_cast<double>(pct);
            if (flip)
                addrect(g, 0, i - 0.5, p, i + 0.5, 1, barcolour, false);
            else
                addrect(g, i - 0.5, 0, i + 0.5, p, 1, barcolour, false);
        }
    } else {
        // An empty box has index -1, which is raised to 0 before the step to columns counted from
        // 1: index 2 means column 3, named by colnames[2].
        const int c = std::max(varComboBox->currentIndex(), 0) + 1;
        const std::string &name = arr->colnames[static_cast<std::size_t>(c - 1)];
        g.xlabeltext = flip ? name : "Position";
        g.ylabeltext = flip ? "Position" : name;
        TarrayE x(rows + 1), y(rows + 1), model(rows + 1);
        for (int i = 1; i <= rows; ++i) {
            x[i] = i;
            y[i] = arr->arr[i][c];
            // The average model is held in standardised units and is brought back to those of the
            // data: 0.5 with a deviation of 4 and a mean of 10 gives 12. filltable uses the same
            // formula, so the two must change together.
            model[i] = result.meanmodel[c][i] * result.colstd[static_cast<std::size_t>(c)] +
                       result.colmeans[static_cast<std::size_t>(c)];
        }
        addsymbolpoints(g, x, y, 1, arr->rowsymbols, arr->rowcolors, flip);
        addlineseries(g, model, 1, claRed, TStrokeDash::Solid, flip);
    }
    // The two flags change places with flip, as the axes do; the history takes the unflipped pair.
    if (history)
        autoscale(g, false, true);
    else
        autoscale(g, flip, !flip);
    plot.finish();
}

// Unlike columnsplot this doesn't test computed, so call it only once a result for the present
// selection is stored. Row 0 and column 0 hold the names, hence one more of each.
void TchangepointForm::filltable() {
    Tresultgrid &t = *TMSFMXGrid1;
    const int rows = arr->numrows, cols = arr->numcolumns;
    t.setcolcount(cols + 1);
    t.setrowcount(rows + 1);
    for (int c = 0; c <= cols; ++c)
        t.setcolwidth(c, 125);
    for (int i = 1; i <= rows; ++i)
        t.setcells(0, i, arr->rownames[static_cast<std::size_t>(i - 1)]);
    for (int c = 1; c <= cols; ++c) {
        t.setcells(c, 0, arr->colnames[static_cast<std::size_t>(c - 1)]);
        for (int i = 1; i <= rows; ++i)
            t.setcells(c, i,
                       fitnumber(result.meanmodel[c][i] * result.colstd[static_cast<std::size_t>(c)] +
                                     result.colmeans[static_cast<std::size_t>(c)],
                                 5));
    }
}
