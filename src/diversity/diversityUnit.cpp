/*
 * Computes diversity indices for each selected column, with bootstrap limits on request, and shows
 * them as a grid and as a plot of one index. computeresults reads the options and starts the task;
 * takeresults stores names, results, limits, ncols and haveboot together, then calls fillgrid and
 * columnsplot. Those two read nothing but the stored fields and the plot options, so another index
 * or a flipped axis redraws without a new computation. Vectors of samples are 0-based, while grid
 * columns and plot positions count from 1.
 */
#include "diversity/diversityUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

#include "frames/plotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"
#include "sheet/sheet.h"

namespace {

constexpr int64_t maxbootrep = 100000000;

// The replicate count typed into bootEdit, or nothing when it is no whole
// number in 1..100,000,000.
std::optional<int64_t> bootcount(const QLineEdit &edit) {
    const std::string text = edit.text().trimmed().toStdString();
    int64_t v = 0;
    const char *end = text.data() + text.size();
    // from_chars stops at the first character that does not belong to a whole number, so "9999x"
    // and "1e4" leave ptr short of end and are turned down. A number too large for 64 bits comes
    // back as an error in ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < 1 || v > maxbootrep)
        return std::nullopt;
    return v;
}

// A whole number as the grid writes it: digits while they are exact, else
// 15 significant digits.
std::string wholetext(double v) {
    // The tests come before the cast, since converting NaN, infinity or a value beyond the range
    // of int64_t is undefined.
    return std::isfinite(v) && std::fabs(v) < maxbootindividuals ? std::to_string(static_cast<int64_t>(v))
                                                                  : resulttext(v, 15);
}

// Index k as the grid writes it: S and N_int as integers, Margalef "0" below
// two individuals, Equitability empty below two taxa, the others with 4
// digits ("NA" where undefined, as an unbiased D of one individual).
std::string indextext(const Tdivcolumn &c, int k) {
    switch (k) {
    case ixS: return std::to_string(c.Sall);
    case ixN: return wholetext(c.totnall);
    case ixmargalef:
        // Margalef divides by the logarithm of N, which is 0 for a single individual.
        if (c.totnall < 2)
            return "0";
        break;
    case ixJ:
        if (c.Sall < 2)
            return "";
        break;
    default: break;
    }
    return resulttext(divindexvalue(c, k, false), 4);
}

std::string limittext(double v, int k) {
    // Limits of S and N can be fractional and are cut, not rounded: 12.7 is shown as 12.
    return k == ixS || k == ixN ? wholetext(std::trunc(v)) : resulttext(v, 4);
}

// A value the plot can place; the others are left out.
double plotted(double v) { return std::isfinite(v) ? v : MISSING; }

} // namespace

TdiversityForm::TdiversityForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TdiversityForm"), Tanalysisdata::columns) {
    // Its bootstrap can be stopped; what was shown stays.
    offerstop();
    divGrid = grid(0);
    bootEdit = edit("bootEdit", "9999");
    bootCombo = combo("bootCombo", {"None", "Percentiles", "Centered"});
    unbiasCheck = check("unbiasCheck", "Unbiased");
    computeButton = button("computeButton", "Recompute");
    addcomputecontrol(computeButton);

    // The "Numbers" page: the grid with the bootstrap options below it.
    auto *numbers = named(new QWidget, "TabItemSummary");
    {
        auto *column = new QVBoxLayout(numbers);
        // The grid's own tab is taken out and the grid placed in a new page with the options under
        // it. That page goes back in at position 0, so the plot remains page 1, which is named
        // below.
        TabControl1->removeTab(0);
        column->addWidget(divGrid, 1);
        // The tab control hides a page it lets go of.
        divGrid->show();
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(qs("Bootstrap N:")));
        row->addWidget(bootEdit);
        row->addWidget(new QLabel(qs("Bootstrap type:")));
        row->addWidget(bootCombo);
        row->addWidget(unbiasCheck);
        row->addWidget(computeButton);
        row->addStretch();
        column->addLayout(row);
        TabControl1->insertTab(0, numbers, qs("Numbers"));
        // Removing the first tab moved the choice to another one, so it is set back.
        TabControl1->setCurrentIndex(0);
    }
    page(1)->setObjectName("TabItemScatter");

    // Items are added in the order of divindexrows, so the current index of the box serves
    // directly as the index number k in columnsplot.
    indexCombo = combo("indexCombo", {});
    for (const Tdivindexrow &r : divindexrows)
        indexCombo->addItem(qs(r.item));
    errorCheck = check("errorCheck", "Error bars", true);
    fenceCheck = check("fenceCheck", "Connecting line");
    flipCheck = check("flipCheck", "Flip axes");
    QVBoxLayout *side = graphpanel(0);
    side->addWidget(new QLabel(qs("Index")));
    for (QWidget *w : {static_cast<QWidget *>(indexCombo), static_cast<QWidget *>(errorCheck),
                       static_cast<QWidget *>(fenceCheck), static_cast<QWidget *>(flipCheck)})
        side->addWidget(w);

    divGrid->setcolcount(2);
    divGrid->setrowcount(ndivindices + 1);
    divGrid->setfixedrows(1);
    divGrid->setfixedcols(1);
    // Index k has its title, and later its values, in row k + 1, below the heading.
    for (int k = 0; k < ndivindices; ++k)
        divGrid->setcells(0, k + 1, divindexrows[k].rowtitle);
    divGrid->setcolwidth(0, 110);

    connect(computeButton, &QPushButton::clicked, this, &TdiversityForm::computeButtonClick);
    // Changes of index or plot options redraw from the stored results; columnsplot returns at once
    // while there are none.
    connect(indexCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    for (QCheckBox *c : {errorCheck, fenceCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    resize(640, 480);
}

TdiversityForm::~TdiversityForm() = default;

// Fractional counts are analysed as they are, but their resampling draws
// whole individuals: the user is told, and the computation goes on.
bool TdiversityForm::checkselection() {
    if (!countsnonnegative(*columns))
        return false;
    // One fractional count is enough: the flag ends the inner loop and keeps it from running for
    // later columns, so the message comes once for the whole selection.
    bool fractional = false;
    for (const TcolumnP &c : columns->columnlist)
        for (int i = 1; i <= c->nall && !fractional; ++i)
            fractional = isknown(c->vec[i]) && c->vec[i] != std::trunc(c->vec[i]);
    if (fractional)
        dialogs().error("Noninteger species counts - bootstrapping invalidated");
    return true;
}

void TdiversityForm::computeButtonClick() {
    // A click before a selection exists, or while a task is running, does nothing.
    if (!processing && columns)
        compute();
}

// Every check comes before anything changes, so a refused run leaves grid,
// plot and the earlier results as they were.
bool TdiversityForm::computeresults() {
    // The entries of bootCombo have to stay in the order of Tboottype.
    const auto type = static_cast<Tboottype>(bootCombo->currentIndex());
    // Without a bootstrap the edit field is not read, so an illegal number in it refuses nothing
    // and B stays 0.
    int64_t B = 0;
    if (type != Tboottype::none) {
        const std::optional<int64_t> b = bootcount(*bootEdit);
        if (!b) {
            dialogs().error("Illegal value for bootstrap N");
            return false;
        }
        B = *b;
        const int64_t bytes = divbootbytes(B);
        if (bytes > sheetmemorybudget) {
            dialogs().error(memoryrefusal(bytes));
            return false;
        }
    }
    // Collected in the order of columnlist, the same in which the task builds its samples, so that
    // name and result of a column share one position.
    std::vector<std::string> samplenames;
    for (const TcolumnP &c : columns->columnlist)
        samplenames.push_back(c->name);
    const bool unbiased = unbiasCheck->isChecked();
    // BOOTREP keeps the count of the last bootstrap when this run has none.
    if (type != Tboottype::none)
        BOOTREP = B;
    // The task cannot open a dialog itself, so it hands its refusal back as text for the second
    // function to show. The options were read from the controls beforehand and travel as plain
    // values.
    struct Trun {
        std::string refusal;
        Tdivrun run;
    };
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Trun>(
        [cols = columns.get(), unbiased, type, B](const Trunhooks &hooks) {
            Trun r;
            std::vector<TarrayE> samples;
            for (const TcolumnP &c : cols->columnlist) {
                samples.push_back(positivecounts(c->vec));
                // Element 0 is unused, so a length of 1 means that no positive count was left.
                if (samples.back().length() < 2) {
                    r.refusal = "A column contains all zero or negative values";
                    return r;
                }
                // The limit concerns the resampling alone; without a bootstrap a column of any
                // size is analysed.
                if (type != Tboottype::none && computeone(samples.back(), false).totnall > maxbootindividuals) {
                    r.refusal = "Too many individuals in column " + c->name + " for the bootstrap";
                    return r;
                }
            }
            r.run = divcompute(samples, unbiased, type, B, hooks);
            return r;
        },
        [this, samplenames = std::move(samplenames), boot = type != Tboottype::none](Trun &r) mutable {
            // An unsuitable column refuses the whole selection, before any stored result is
            // replaced.
            if (!r.refusal.empty()) {
                dialogs().error(r.refusal);
                refuseselection();
                return;
            }
            if (!r.run.stopped)
                takeresults(r.run, std::move(samplenames), boot);
        });
    return true;
}

void TdiversityForm::takeresults(Tdivrun &run, std::vector<std::string> samplenames, bool boot) {
    // Counted before run.cols is moved from below.
    const int columns = static_cast<int>(run.cols.size());
    keep(names, std::move(samplenames));
    keep(results, std::move(run.cols));
    keep(limits, std::move(run.limits));
    keep(ncols, columns);
    keep(haveboot, boot);
    // Unticking the box fires its toggled signal and so a redraw, which is why the fields above
    // have to be complete by now. Without limits there are no error bars to choose.
    errorCheck->setEnabled(boot);
    if (!boot)
        errorCheck->setChecked(false);
    fillgrid();
    columnsplot();
}

void TdiversityForm::fillgrid() {
    Tresultgrid &g = *divGrid;
    g.setUpdatesEnabled(false);
    // With limits each sample takes three columns: value, Lower and Upper. Two samples then need 3
    // x 2 + 1 = 7 columns, and the second one starts at x = 3 x 1 + 1 = 4.
    const int per = haveboot ? 3 : 1;
    g.setcolcount(per * ncols + 1);
    g.setrowcount(ndivindices + 1);
    for (int c = 1; c <= ncols; ++c) {
        const Tdivcolumn &col = results[static_cast<std::size_t>(c - 1)];
        const int x = per * (c - 1) + 1;
        g.setcells(x, 0, names[static_cast<std::size_t>(c - 1)]);
        for (int k = 0; k < ndivindices; ++k)
            g.setcells(x, k + 1, indextext(col, k));
        // limits is read solely after a bootstrap, here as in columnsplot.
        if (!haveboot)
            continue;
        g.setcells(x + 1, 0, "Lower");
        g.setcells(x + 2, 0, "Upper");
        for (int k = 0; k < ndivindices; ++k) {
            const Tdivlimit l = divindexlimit(col, limits[static_cast<std::size_t>(c - 1)], k);
            g.setcells(x + 1, k + 1, limittext(l.lo, k));
            g.setcells(x + 2, k + 1, limittext(l.hi, k));
        }
    }
    g.setUpdatesEnabled(true);
}

void TdiversityForm::columnsplot() {
    if (ncols == 0)
        return;
    // A box without a current item gives -1, which is taken as the first index.
    const int k = std::max(0, indexCombo->currentIndex());
    const bool flip = flipCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) { c.axes = true; });
    // Flipping puts the samples on the y axis and the values on the x axis; the axis title, the
    // series and the error bars below must all follow the same flag.
    g.flipaxes = flip;
    g.xlabels = true;
    g.M = ncols;
    g.xlabelstringlist = names;
    g.xlabeltext.clear();
    g.ylabeltext.clear();
    (flip ? g.xlabeltext : g.ylabeltext) = divindexrows[k].axistitle;
    setscale(g);

    // Sample c is drawn at position c, so element 0 stays out of use.
    TarrayE values(ncols + 1);
    for (int c = 1; c <= ncols; ++c)
        values[c] = plotted(divindexvalue(results[static_cast<std::size_t>(c - 1)], k, true));
    adddotseries(g, values, 1, claBlack, flip);
    if (fenceCheck->isChecked())
        addlineseries(g, values, 1, claBlack, TStrokeDash::Solid, flip);
    if (haveboot && k != ixN && errorCheck->isChecked())
        for (int c = 1; c <= ncols; ++c) {
            const Tdivlimit l = divindexlimit(results[static_cast<std::size_t>(c - 1)],
                                              limits[static_cast<std::size_t>(c - 1)], k);
            // A bar needs two finite, different ends and a dot to belong to; otherwise the sample
            // gets none.
            if (l.lo == l.hi || !std::isfinite(l.lo) || !std::isfinite(l.hi) || values[c] == MISSING)
                continue;
            // The bar runs along the value axis: flipped it lies at height c from lo to hi,
            // otherwise it stands at x = c.
            if (flip)
                addhoribarline(g, l.lo, l.hi, c, 1, claBlack, TStrokeDash::Solid);
            else
                addvertbarline(g, l.lo, l.hi, c, 1, claBlack, TStrokeDash::Solid);
        }
    // autoscale fits both axes to the data, so the sample axis is set after it, from 0 to ncols +
    // 1. Three samples at 1, 2 and 3 thus get an axis from 0 to 4, with a free unit at each end.
    autoscale(g, true, true);
    (flip ? g.yscalestart : g.xscalestart) = 0;
    (flip ? g.yscaleend : g.xscaleend) = ncols + 1;
    // Called again because the limits of the sample axis were just changed by hand.
    setscale(g);
    page.finish();
}
