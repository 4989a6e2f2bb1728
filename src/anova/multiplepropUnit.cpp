/*
 * Computes an exact interval for each row's percentage and shows the results as a grid and as a
 * plot with error bars. After checkselection has accepted the two columns, the task builds a
 * Tpropintervals in propintervals; showresults then moves it into the window's members, from which
 * both fillgrid and columnsplot work. Percentages stay on the 0 to 100 scale while the limits are
 * fractions, so the plot multiplies the limits by 100. Changing a check box redraws from the kept
 * members without computing again.
 */
#include "anova/multiplepropUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "anova/proportions.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec multiplepropspec{"multiplepropForm", "Multiple proportion CIs", "multipleprop.html",
                                     Tanalysisdata::array};

// Marks a missing sample size in nvec. It is the largest int, so a real size must stay below it.
constexpr int missingcount = 2147483647;

} // namespace

TmultiplepropForm::TmultiplepropForm(QWidget *owner)
    : Tanalysisframe(owner, multiplepropspec), plot(this, "PaintBox1", 381, 346) {
    confidenceCheck = check("confidenceCheck", "95% confidence", true);
    fenceCheck = check("fenceCheck", "Connecting line");
    flipCheck = check("flipCheck", "Flip axes");
    graphsetButton = button("graphsetButton", "Graph settings");
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");

    auto *plotpage = named(new QWidget, "TabItemPlot");
    {
        auto *row = new QHBoxLayout(plotpage);
        row->addWidget(plot.paintbox, 1);
        auto *side = new QVBoxLayout;
        for (QWidget *w : {static_cast<QWidget *>(confidenceCheck), static_cast<QWidget *>(fenceCheck),
                           static_cast<QWidget *>(flipCheck), static_cast<QWidget *>(graphsetButton)})
            side->addWidget(w);
        side->addStretch();
        row->addLayout(side);
    }
    addpage("Plot", {nullptr, nullptr, &plot}, plotpage);
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    TabControl1->setCurrentIndex(0);

    // The three boxes change only how the kept results are drawn, so a redraw is enough.
    for (QCheckBox *c : {confidenceCheck, fenceCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(560, 450);
}

bool TmultiplepropForm::checkselection() {
    const Tmyarray &a = *arr;
    if (a.numcolumns != 2) {
        dialogs().error("Two columns (proportions and N) must be selected");
        return false;
    }
    // Missing cells pass here: such a row keeps its place in the table and the plot, but gets no
    // interval. Any other percentage outside 0 to 100, or size below 2, refuses the whole
    // selection.
    for (int i = 1; i <= a.numrows; ++i) {
        const double pct = a.arr[i][1], n = a.arr[i][2];
        if (pct != MISSING && (pct < 0 || pct > 100)) {
            dialogs().error("Illegal proportion (percentage) value");
            return false;
        }
        if (n != MISSING && n < 2) {
            dialogs().error("Illegal value for sample size N (must be >1)");
            return false;
        }
    }
    return true;
}

namespace {

// The exact interval of each row's percentage.
TmultiplepropForm::Tpropintervals propintervals(const Tmyarray &a) {
    TmultiplepropForm::Tpropintervals r;
    const int M = r.M = a.numrows;
    r.propvec = TarrayE(M + 1);
    r.lovec = TarrayE(M + 1);
    r.hivec = TarrayE(M + 1);
    r.nvec = TarrayI(M + 1);
    r.rownames = a.rownames;
    for (int i = 1; i <= M; ++i) {
        r.propvec[i] = a.arr[i][1];
        // Sizes beyond the integer range cannot be counted in; they stand as
        // missing rather than wrapping around.
        const double n = a.arr[i][2];
        // Sizes are truncated, so 30.9 counts as 30. Writing the range test as !(n < missingcount)
        // sends a NaN to the missing mark too, and the cast is thus reached only by values an int
        // can hold.
        r.nvec[i] = n == MISSING || !(n < missingcount) ? missingcount : static_cast<int>(n);
        // Both limits start as missing and are replaced only when the row has a percentage and a
        // usable size. The percentage is scaled to a fraction first: 25 with N = 40 asks
        // successcount for 0.25 of 40.
        r.lovec[i] = r.hivec[i] = MISSING;
        if (r.propvec[i] != MISSING && r.nvec[i] != missingcount)
            exactlimits(successcount(r.propvec[i] * 0.01, r.nvec[i]), r.nvec[i], r.lovec[i], r.hivec[i]);
    }
    return r;
}

} // namespace

bool TmultiplepropForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tpropintervals>([a = arr.get()](const Trunhooks &) { return propintervals(*a); },
                              [this](Tpropintervals &r) { showresults(r); });
    return true;
}

// The members must all be in place before the last two calls, since the grid and the plot read
// them and not r.
void TmultiplepropForm::showresults(Tpropintervals &r) {
    keep(M, r.M);
    keep(propvec, std::move(r.propvec));
    keep(lovec, std::move(r.lovec));
    keep(hivec, std::move(r.hivec));
    keep(nvec, std::move(r.nvec));
    keep(rownames, std::move(r.rownames));
    fillgrid();
    columnsplot();
}

void TmultiplepropForm::fillgrid() {
    // A row per sample: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(*TMSFMXGrid1, 5, M + 1, [this](int col, int i) -> std::string {
        // Row 0 holds the headings, so grid row i is sample i of the 1-based vectors and entry i -
        // 1 of the row names.
        if (i == 0) {
            const char *const headings[] = {"Name", "Percent", "95% CI, lower", "95% CI, upper", "N"};
            return headings[col];
        }
        // The two limits are set together, so testing the lower one decides for both cells.
        const bool limits = lovec[i] != MISSING;
        switch (col) {
        case 0: return rownames[static_cast<std::size_t>(i - 1)];
        case 1: return propvec[i] == MISSING ? "?" : floattostr(propvec[i]);
        case 2: return limits ? floattostrg(lovec[i], 6) : "?";
        case 3: return limits ? floattostrg(hivec[i], 6) : "?";
        default: return nvec[i] == missingcount ? "?" : std::to_string(nvec[i]);
        }
    });
}

void TmultiplepropForm::columnsplot() {
    // With no results kept there is nothing to draw; this covers a check box toggled before the
    // first run has finished.
    if (M == 0)
        return;
    const bool flip = flipCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.flipaxes = flip;
    g.xlabels = true;
    g.M = M;
    g.xlabelstringlist = rownames;
    g.xlabeltext.clear();
    g.ylabeltext = "Proportion";
    adddotseries(g, propvec, 1, claBlack, flip);
    if (fenceCheck->isChecked())
        addlineseries(g, propvec, 1, claBlack, TStrokeDash::Solid, flip);
    if (confidenceCheck->isChecked())
        for (int i = 1; i <= M; ++i) {
            // Rows without an interval and intervals of zero width get no bar.
            if (lovec[i] == MISSING || lovec[i] == hivec[i])
                continue;
            // The dots are percentages, so limits such as 0.18 and 0.35 are drawn at 18 and 35.
            // Turned axes need horizontal bars, as the values then run along x.
            if (flip)
                addhoribarline(g, 100 * lovec[i], 100 * hivec[i], i, 1, claBlack, TStrokeDash::Solid);
            else
                addvertbarline(g, 100 * lovec[i], 100 * hivec[i], i, 1, claBlack, TStrokeDash::Solid);
        }
    autoscale(g, true, true);
    // The references pick the axis that carries the rows, so one pair of assignments serves both
    // orientations. They come after autoscale, which would otherwise replace them: 5 rows at 1 to
    // 5 get the range 0 to 6.
    double &start = flip ? g.yscalestart : g.xscalestart;
    double &end = flip ? g.yscaleend : g.xscaleend;
    start = 0;
    end = M + 1;
    setscale(g);
    plot.finish();
}
