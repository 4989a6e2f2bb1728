/*
 * Window for ordering first and last appearances of taxa by simulated annealing and showing the
 * outcome. A selection is checked and only fills the section list; the Compute button then reads
 * the options, builds the tables and hands simana to a background task. That task works on copies,
 * reports through hooks whose label updates are queued to the window's thread, and watches a stop
 * flag shared with the Stop button and the destructor. When it hands back, showrun stores the
 * outcome in the members and sets computed, on which the history plot, the range grid and the
 * section plot all depend.
 */
#include "stratigraphy/conopUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>

#include "graph/graphUnit.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec conopspec{"conopForm", "Constrained optimization", "conop.html", Tanalysisdata::array};

std::string temperaturetext(double T, const Tconopoptions &o, int cooled) {
    return conoptemperaturetext(T, o, cooled) + "       ";
}
std::string penaltytext(double best) { return floattostrg(best, 5) + "   "; }

} // namespace

// The step named is the unfinished one: with 120 finished cooling steps of 300 the caller passes
// 121, giving "Stopped at cooling step 121 of 300".
std::string conopstoppedtext(int at, int steps) {
    return "Stopped at cooling step " + std::to_string(at) + " of " + std::to_string(steps) +
           ": the results are the best sequence found until then";
}

// Both plots are built in the initialiser list, before the body, because graphpage and addpage
// below take them to build their pages.
TconopForm::TconopForm(QWidget *owner)
    : Tanalysisframe(owner, conopspec), plot1(this, "PaintBox1", 424, 370), plot2(this, "PaintBox2", 424, 370) {
    showpercentdone();
    coolstepsEdit = edit("coolstepsEdit", "300");
    trialsEdit = edit("trialsEdit", "20");
    tempEdit = edit("tempEdit", "400");
    // In per cent: "0,95" would read as 0.0095 where "," is the separator.
    coolEdit = edit("coolEdit", "95");
    goButton = button("goButton", "Compute");
    tempLabel = named(new QLabel(qs("-")), "tempLabel");
    penaltyLabel = named(new QLabel(qs("-")), "penaltyLabel");

    auto *control = named(new QWidget, "TabItemControl");
    {
        auto *column = new QVBoxLayout(control);
        auto *params = new QFormLayout;
        params->addRow(qs("Cooling steps"), coolstepsEdit);
        params->addRow(qs("Trials per step"), trialsEdit);
        params->addRow(qs("Initial temperature"), tempEdit);
        params->addRow(qs("Cooling ratio"), coolEdit);
        column->addLayout(params);
        startGroup = radiogroup(control, "startGroup", "Initial sequence");
        firstRadio = radio(startGroup, "firstRadio", "First section", true);
        randomRadio = radio(startGroup, "randomRadio", "Random");
        column->addWidget(startGroup);
        auto *status = new QHBoxLayout;
        status->addWidget(new QLabel(qs("Temperature:")));
        status->addWidget(tempLabel);
        status->addWidget(new QLabel(qs("Penalty:")));
        status->addWidget(penaltyLabel);
        status->addStretch();
        column->addLayout(status);
        column->addWidget(goButton);
        column->addStretch();
    }
    addpage("Control", {}, control);

    graphsetButton1 = button("graphsetButton1", "Graph settings");
    auto *panel1 = new QWidget;
    (new QVBoxLayout(panel1))->addWidget(graphsetButton1);
    addpage("Optimization history", {nullptr, nullptr, &plot1}, graphpage(plot1, panel1));

    rangeGrid = named(new Tresultgrid, "rangeGrid");
    rangeGrid->setSelectionMode(QAbstractItemView::NoSelection);
    rangeGrid->setcolcount(3);
    // Only a header row and one blank row until a run is shown; fillrangegrid then sizes the grid
    // to the number of taxa.
    rangeGrid->setrowcount(2);
    rangeGrid->setfixedrows(1);
    for (int c = 0; c < 3; ++c)
        rangeGrid->setcolwidth(c, 90);
    addpage("Composite ranges", {rangeGrid}, rangeGrid);

    sectionCombo = named(new QComboBox, "sectionCombo");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *panel2 = new QWidget;
    {
        auto *side = new QVBoxLayout(panel2);
        side->addWidget(new QLabel(qs("Section:")));
        side->addWidget(sectionCombo);
        side->addStretch();
        side->addWidget(graphsetButton2);
    }
    addpage("Section ranges", {nullptr, nullptr, &plot2}, graphpage(plot2, panel2));
    TabControl1->setCurrentIndex(0);

    stopButton = button("stopButton", "Stop");
    // Hidden except during a run: goButtonClick shows it once the task is started and taskended
    // hides it again.
    stopButton->setVisible(false);
    addbarcontrol(stopButton);
    stoppedLabel = named(new QLabel, "stoppedLabel");
    stoppedLabel->setVisible(false);
    // Its sentence wraps in the button row rather than widening the window
    // to its length in one line.
    stoppedLabel->setWordWrap(true);
    stoppedLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addbarcontrol(stoppedLabel);
    addcomputecontrol(goButton);
    connect(goButton, &QPushButton::clicked, this, &TconopForm::goButtonClick);
    connect(stopButton, &QPushButton::clicked, this, &TconopForm::stopButtonClick);
    // Picking another section only redraws from the stored placement, with no new run. Before the
    // first result sectionsplot returns at once, so the signal is harmless then.
    connect(sectionCombo, &QComboBox::currentIndexChanged, this, [this] { sectionsplot(); });
    connect(graphsetButton1, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    resize(584, 434);
}

// The frame tells a run to stop only at its reports, every tenth cooling step;
// many trials would keep the window's end (and the program's) waiting.
TconopForm::~TconopForm() { stop_->store(true); }

// Accepts a selection only if its columns form FAD and LAD pairs, there are at least two taxa, no
// level is negative and each column holds an observation. The first failure is reported and ends
// the check.
bool TconopForm::checkselection() {
    const Tmyarray &a = *arr;
    if (a.numcolumns % 2 != 0) {
        dialogs().error("FAD and LAD columns must come in pairs");
        return false;
    }
    if (a.numcolumns < 4) {
        dialogs().error("At least 2 taxa (4 columns) required");
        return false;
    }
    // The missing value is excluded before the sign test, so an empty cell is not reported as a
    // negative level whatever number stands for it. The matrix is 1-based and the name lists
    // 0-based, hence the - 1.
    for (int j = 1; j <= a.numrows; ++j)
        for (int c = 1; c <= a.numcolumns; ++c)
            if (a.arr[j][c] != MISSING && a.arr[j][c] < 0) {
                dialogs().error("Negative level (row " + a.rownames[static_cast<std::size_t>(j - 1)] + ", column " +
                                a.colnames[static_cast<std::size_t>(c - 1)] + ")");
                return false;
            }
    // Zero and missing both count as not observed, as in conopdata. Since each column must have a
    // level somewhere, all events of an accepted selection are observed, NOBS equals TWOSPC, and
    // no event is left at position 0 in the sequence.
    for (int c = 1; c <= a.numcolumns; ++c) {
        bool seen = false;
        for (int j = 1; j <= a.numrows && !seen; ++j)
            seen = a.arr[j][c] != 0 && a.arr[j][c] != MISSING;
        if (!seen) {
            // The taxon is named by its FAD column, also when the LAD is the one lacking: columns
            // 3 and 4 both give index 2, the heading of the second pair.
            dialogs().error("No FAD or LAD observed for taxon " +
                            a.colnames[static_cast<std::size_t>(c % 2 == 1 ? c - 1 : c - 2)]);
            return false;
        }
    }
    // Each trial places every event in every section.
    if (a.numrows > 20)
        dialogs().error(std::to_string(a.numrows) + " sections - will be slow!");
    if (a.numcolumns > 75)
        dialogs().error(std::to_string(a.numcolumns) + " taxa - will be slow!");
    // The size messages above are warnings only; a large selection is still accepted.
    return true;
}

bool TconopForm::computeresults() {
    // Only the selection is taken here; Compute runs.
    computesonrequest();
    // Results of an earlier selection no longer match the section list, so the drawing methods
    // must do nothing until the next run sets this again.
    computed = false;
    // Clearing and refilling the list changes its current index, which would otherwise call
    // sectionsplot for each change.
    const QSignalBlocker quiet(sectionCombo);
    sectionCombo->clear();
    for (const std::string &name : arr->rownames)
        sectionCombo->addItem(QString::fromStdString(name));
    sectionCombo->setCurrentIndex(0);
    return true;
}

// Starts a run and returns while it is still working; the results arrive later in showrun. Nothing
// happens while another run is in progress or before there is a selection.
void TconopForm::goButtonClick() {
    if (processing || !arr)
        return;
    std::vector<std::string> messages;
    const Tconopoptions o =
        conopoptions(coolstepsEdit->text().trimmed().toStdString(), trialsEdit->text().trimmed().toStdString(),
                     tempEdit->text().trimmed().toStdString(), coolEdit->text().trimmed().toStdString(), messages);
    // A bad entry does not cancel the run: conopoptions has already put its fallback in place, and
    // the user is told which check failed.
    for (const std::string &m : messages)
        dialogs().error(m);
    const Tmyarray &a = *arr;
    // The histories grow with the cooling steps, and their plot draws two
    // lines a step: a run that memory cannot hold is refused before any of
    // it is allocated.
    const std::string refusal =
        conoprefusal(o, a.numrows, a.numcolumns, 2 * static_cast<std::int64_t>(sizeof(grobject)));
    if (!refusal.empty()) {
        dialogs().error(refusal);
        return;
    }
    Tconopdata d = conopdata(a.arr, a.numrows, a.numcolumns);
    // One message for each section without observed events. The run goes on, as such a section
    // adds no penalty.
    for (std::size_t k = 0; k < d.emptysections.size(); ++k)
        dialogs().error("I>TWOSPC");

    // The run works on its own copies; the labels follow it through queued
    // calls (the window outlives its task, so they do too) and are set once
    // more from what was last reported when it hands back.
    auto shared = std::make_shared<const Tconopdata>(std::move(d));
    const Tconopsource src = source;
    std::vector<std::string> names;
    // Taxon t has its FAD in 1-based column 2t - 1, which is index 2t - 2 of the names: 0 for
    // taxon 1, 2 for taxon 2, 4 for taxon 3.
    for (int t = 1; t <= shared->NSPC; ++t)
        names.push_back(a.colnames[static_cast<std::size_t>(2 * t - 2)]);
    QLabel *templ = tempLabel, *penl = penaltyLabel;
    // The flag stays set after a stop, so it must be cleared before the task starts; otherwise the
    // new run would end at its first check.
    stop_->store(false);
    stoppedLabel->setVisible(false);
    starttask<Tconoprun>(
        [shared, o, src, templ, penl, stop = stop_](const Trunhooks &frame) {
            Tconoprun run;
            Tconophooks h;
            h.source = src;
            h.progress = [&frame](int percent) { return frame.goon(percent); };
            // Asked before every trial, so a stop takes effect within a step, whereas progress is
            // reported only every tenth step. Relaxed order is enough because the flag carries no
            // other data with it.
            h.stop = [stop] { return stop->load(std::memory_order_relaxed); };
            // Capturing run by reference is sound because simana calls the hooks only while this
            // function is active. The queued call runs later, so it takes its own copy of the
            // text.
            h.temperature = [&run, templ, o](double T, int cooled) {
                run.temperature = temperaturetext(T, o, cooled);
                QMetaObject::invokeMethod(
                    templ, [templ, text = run.temperature] { templ->setText(QString::fromStdString(text)); },
                    Qt::QueuedConnection);
            };
            h.penalty = [&run, penl](double best) {
                run.penalty = penaltytext(best);
                QMetaObject::invokeMethod(
                    penl, [penl, text = run.penalty] { penl->setText(QString::fromStdString(text)); },
                    Qt::QueuedConnection);
            };
            run.result = simana(*shared, o, h);
            // The temperature and best penalty at the stop, also when it
            // came between two reports of them (or before the first: the
            // labels would show the last run's).
            if (run.result.stopped) {
                run.temperature = temperaturetext(run.result.T, o, run.result.histnum);
                run.penalty = penaltytext(run.result.best);
            }
            run.data = shared;
            run.steps = o.steps;
            return run;
        },
        [this, names = std::move(names)](Tconoprun &run) { showrun(run, names); });
    // A previous stop left the button disabled, so it is enabled again for each run.
    stopButton->setEnabled(true);
    stopButton->setVisible(true);
}

// Only raises the flag; the run notices it before its next trial and still hands back the best
// sequence so far. Disabling the button shows that the request was taken.
void TconopForm::stopButtonClick() {
    stop_->store(true);
    stopButton->setEnabled(false);
}

// Also after a run that failed.
void TconopForm::taskended() { stopButton->setVisible(false); }

// Stores the outcome, then draws. The members, computed included, must be set before the three
// drawing calls, which read them and return early without that flag. run.result is moved from
// here, so the code below uses the member result.
void TconopForm::showrun(Tconoprun &run, const std::vector<std::string> &names) {
    if (!run.temperature.empty())
        tempLabel->setText(QString::fromStdString(run.temperature));
    if (!run.penalty.empty())
        penaltyLabel->setText(QString::fromStdString(run.penalty));
    keep(data, *run.data);
    keep(result, std::move(run.result));
    keep(taxa, names);
    keep(computed, true);
    // The stop came during the step after the last finished one.
    stoppedLabel->setText(
        result.stopped ? QString::fromStdString(conopstoppedtext(result.histnum + 1, run.steps)) : QString());
    stoppedLabel->setVisible(result.stopped);
    optimplot();
    fillrangegrid();
    sectionsplot();
}

// Draws temperature (red, dashed) and penalty (blue, solid) against the cooling step on one shared
// scale. After a stop the histories hold the finished steps only.
void TconopForm::optimplot() {
    if (!computed)
        return;
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Cooling step";
        c.ylabeltext = "T and penalty";
    });
    addlineseries(g, result.Thistory, 1, 0xFFFF0000u, TStrokeDash::Dash, false);
    addlineseries(g, result.Phistory, 1, 0xFF0000FFu, TStrokeDash::Solid, false);
    autoscale(g, false, false);
    plot1.finish();
}

// Lists each taxon with the positions of its two events in the best sequence, 1 being the oldest.
// Cells are addressed column first, and row 0 is the header, so taxon r stands in row r.
void TconopForm::fillrangegrid() {
    if (!computed)
        return;
    Tresultgrid &g = *rangeGrid;
    g.setUpdatesEnabled(false);
    g.setrowcount(data.NSPC + 1);
    g.clearcells();
    g.setcells(0, 0, "Taxon");
    g.setcells(1, 0, "FAD");
    g.setcells(2, 0, "LAD");
    for (int r = 1; r <= data.NSPC; ++r) {
        g.setcells(0, r, taxa[static_cast<std::size_t>(r - 1)]);
        g.setcells(1, r, std::to_string(result.BSTPRM[r]));
        // LADs follow all FADs in the event numbering: with 10 taxa, the LAD of taxon 3 is event
        // 13.
        g.setcells(2, r, std::to_string(result.BSTPRM[data.NSPC + r]));
    }
    g.setUpdatesEnabled(true);
}

void TconopForm::sectionsplot() {
    if (!computed)
        return;
    // The combo index is 0-based and -1 when nothing is selected, which gives s = 0 and is turned
    // away by the range test.
    const int s = sectionCombo->currentIndex() + 1;
    if (s < 1 || s > data.NSCT)
        return;
    grcontext &g = plot2.start(
        [](grcontext &c) {
            c.axes = true;
            c.ylabeltext = "Ranked level";
            c.xlabels = true;
        },
        false);
    g.M = data.NSPC;
    g.xlabelstringlist = taxa;
    setscale(g);
    const TarrayDD &E = result.placement.EVENTS;
    constexpr TAlphaColor blue = 0xFF0000FFu;
    // Rows of EVENTS are in composite order, not by taxon, so each FAD row is taken in turn and
    // its LAD row searched for by taxon number. The level placed in section s is in column 5 + s,
    // for example column 7 for section 2.
    for (int n = 1; n <= data.NOBS; ++n) {
        if (E[n][2] != 1)
            continue;
        const int t = static_cast<int>(E[n][1]);
        // Both ends as placed: a range at a single level is a dot.
        const double y1 = E[n][5 + s];
        for (int k = 1; k <= data.NOBS; ++k)
            if (static_cast<int>(E[k][1]) == t && E[k][2] == 2) {
                const double y2 = E[k][5 + s];
                if (y1 != y2)
                    addline(g, t, y1, t, y2, 1, blue, TStrokeDash::Solid, -1);
                else
                    adddot(g, t, y1, 1, blue);
                break;
            }
    }
    autoscale(g, false, false);
    // Replaces the horizontal limits found by autoscale so that taxa 1 to NSPC each keep a unit of
    // space at the edges; with 8 taxa the axis runs from 0 to 9. setscale has to follow for the
    // new limits to be used.
    g.xscalestart = 0;
    g.xscaleend = data.NSPC + 1;
    setscale(g);
    plot2.finish();
}
