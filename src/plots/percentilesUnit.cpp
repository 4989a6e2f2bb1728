/*
 * Draws the percentiles 1 to 100 of each column as a curve and writes the same figures to a grid.
 * The slow part, dropping missing values and sorting, is done by percentilenumbers, which runs
 * through the closure from numberswork; takenumbers stores the outcome. Each call of plotdrawing
 * reads the method and flip options, derives the curves from the sorted arrays, fills the grid and
 * returns a closure that draws those very curves. A call with other options therefore needs no new
 * sort.
 */
#include "plots/percentilesUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "sheet/sheetservice.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "plots/plotstats.h"

namespace {

constexpr Tplotframespec percentilesframe{"percentilesForm", "Percentile plot", 400, 346, true, true};

} // namespace

// Adds one array per column in the order of columnlist, even for a column without known values, so
// that plotdrawing can pair arrays and columns by index.
bool percentilenumbers(const Tcolumns &columns, const Trunhooks &hooks, Tpercentilenumbers &out) {
    Tpacer pacer(hooks);
    const std::size_t m = columns.columnlist.size();
    out.sorted.clear();
    for (std::size_t j = 0; j < m; ++j) {
        if (!pacer.goon(static_cast<int>(100 * j / m)))
            return false;
        const Tcolumn &col = *columns.columnlist[j];
        // Sized for a column with nothing missing; element 0 stays unused.
        TarrayE d(col.nall + 1);
        int n = 0;
        // Closes the gaps left by missing values: 5, MISSING, 3 becomes d[1] = 5, d[2] = 3 with n
        // = 2, and sorting then gives 3, 5.
        for (int i = 1; i <= col.nall; ++i)
            if (col.vec[i] != MISSING)
                d[++n] = col.vec[i];
        heapsortvec(n, d);
        // The length is the only record of n: plotdrawing gets the count back as length - 1, so
        // the unused tail has to be cut off.
        d.setlength(n + 1);
        out.sorted.push_back(std::move(d));
    }
    return pacer.ask(100);
}

TpercentilesForm::TpercentilesForm(QWidget *owner) : Tplotframe(owner, percentilesframe) {
    auto *GroupBox1 = named(new QGroupBox(qs("Method")), "GroupBox1");
    auto *method = new QVBoxLayout(GroupBox1);
    roundingRadio = named(new QRadioButton(qs("Rounding")), "roundingRadio");
    interpolRadio = named(new QRadioButton(qs("Interpolation")), "interpolRadio");
    // Set before toggled is connected below, so this first check does not call the handler while
    // the window is being built.
    roundingRadio->setChecked(true);
    // The layout makes GroupBox1 the parent of both buttons, and Qt lets only one radio button of
    // a parent be checked at a time.
    method->addWidget(roundingRadio);
    method->addWidget(interpolRadio);
    options()->addWidget(GroupBox1);
    // Switching the method unchecks "Rounding" or checks it, so its handler
    // alone re-plots on every switch.
    connect(roundingRadio, &QRadioButton::toggled, this, &TpercentilesForm::roundingRadioChange);
    flipCheck = check("flipCheck", "Flip axes");
    options()->addWidget(flipCheck);
    connect(flipCheck, &QCheckBox::toggled, this, &TpercentilesForm::flipCheckChange);
    addnumberstab();
    adjustSize();
}

bool TpercentilesForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!sheet.getcolumns(c))
        return false;
    // The test for an empty list also guards the call of front() further down.
    if (c->numcolumns < 1 || c->columnlist.empty()) {
        dialogs().error("No data selected");
        return false;
    }
    for (const TcolumnP &col : c->columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    // Only the first column is checked: getcolumns refuses a column without
    // any value, and a later column of one value is drawn flat.
    if (c->columnlist.front()->n <= 1) {
        dialogs().error("More than one value must be given");
        return false;
    }
    columns = std::move(c);
    return true;
}

Tplotframe::Tnumberswork TpercentilesForm::numberswork(const Tcolumns *c, const Tmyarray *) {
    // Only the pointer c is captured, so the columns have to stay in place until the run ends.
    // Null stands for a stopped run.
    return [c](const Trunhooks &hooks) -> std::unique_ptr<Tplotnumbers> {
        auto out = std::make_unique<Tpercentilenumbers>();
        if (!percentilenumbers(*c, hooks, *out))
            return nullptr;
        return out;
    };
}

void TpercentilesForm::takenumbers(std::unique_ptr<Tplotnumbers> n) {
    // The earlier numbers are freed at once. A drawing does not miss them, as it holds the curves
    // made from them and not the sorted arrays.
    numbers.reset(static_cast<Tpercentilenumbers *>(n.release()));
}

void TpercentilesForm::setupgraph(grcontext &g) {
    g.axes = true;
    // A starting value only: the drawing sets it again and shows a legend for two or more columns.
    g.legend = true;
    g.xlabeltext = "Percentile";
    g.ylabeltext = "Value";
}

TpercentilesForm::Tplotdrawing TpercentilesForm::plotdrawing() {
    if (!columns || !numbers)
        return {};
    const Tcolumns &cs = *columns;
    const int m = cs.numcolumns;
    // Both options are read here and not in the returned closure, which runs on the task's thread
    // and must not touch widgets.
    const bool flip = flipCheck->isChecked();
    const Tpercentilemethod method =
        interpolRadio->isChecked() ? Tpercentilemethod::interpolation : Tpercentilemethod::rounding;

    // The curves (a hundred points each, from the sorted values) are made
    // here for the grid, and drawn on the task's thread.
    auto curves = std::make_shared<std::vector<TarrayE>>(static_cast<std::size_t>(m));
    Tresultgrid &grid = *numbersgrid;
    // Holds back repainting while up to 101 rows of every column pair are written. Nothing between
    // here and the matching call below may return early, or the grid would stay frozen.
    grid.setUpdatesEnabled(false);
    grid.setcolcount(2 * m);
    // A title row over each column pair, so that the copied numbers say what
    // they are: the percent and the column's name.
    grid.setrowcount(101);
    for (int j = 1; j <= m; ++j) {
        const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(j - 1)];
        const TarrayE &d = numbers->sorted[static_cast<std::size_t>(j - 1)];
        const int n = d.length() - 1;
        // Each column takes two grid columns, so j = 2 fills 2 and 3. Percentile i stands in row i
        // because row 0 holds the titles.
        grid.setcells(2 * j - 2, 0, "Percentile");
        grid.setcells(2 * j - 1, 0, col.name);
        if (n == 0)
            continue; // getcolumns refuses such a column; nothing to draw
        // A reference into the shared vector, so the assignment fills the entry that the drawing
        // reads. An entry skipped above stays without points, which the drawing's length test
        // catches.
        TarrayE &v = (*curves)[static_cast<std::size_t>(j - 1)];
        v = percentilecurve(d, n, method);
        for (int i = 1; i <= 100; ++i) {
            grid.setcells(2 * j - 2, i, std::to_string(i));
            grid.setcells(2 * j - 1, i, percentiletext(v[i]));
        }
    }
    grid.setUpdatesEnabled(true);

    return [columns = columns.get(), curves = std::move(curves), flip](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *columns;
        const int m = cs.numcolumns;
        g.legend = m > 1;
        if (g.legend) {
            g.legendstringlist.emplace();
            g.legendcolors.setlength(m + 1);
        }
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(m), claBlack);
        makelinecolors(colours, m, g);
        setscale(g);
        g.flipaxes = flip;
        // The percents 1 to 100, counted from 1 like the curves and used for each of them.
        TarrayE p(101);
        for (int i = 1; i <= 100; ++i)
            p[i] = i;
        for (int j = 1; j <= m; ++j) {
            if (!hooks.goon(-1))
                return;
            const TarrayE &v = (*curves)[static_cast<std::size_t>(j - 1)];
            if (v.length() <= 1)
                continue; // a column without values: nothing to draw
            const TAlphaColor colour = colours[static_cast<std::size_t>(j - 1)];
            if (g.legend) {
                g.legendstringlist->push_back(cs.columnlist[static_cast<std::size_t>(j - 1)]->name);
                g.legendcolors[j] = colour;
            }
            // The percents come first whether or not the axes are flipped; flip is passed on, so
            // the arrays are not swapped here.
            addpolyline(g, p, v, 1, colour, TStrokeDash::Solid, flip);
        }

        autoscale(g, true, true);
        // The percentile axis spans exactly 0 to 100, whatever the values'
        // axis was rounded to.
        if (flip) {
            // With flipped axes the percentiles run along y. The limits are set after autoscale,
            // which would otherwise replace them.
            g.yscalestart = 0;
            g.yscaleend = 100;
        } else {
            g.xscalestart = 0;
            g.xscaleend = 100;
        }
        // Run again because the limits changed after autoscale.
        setscale(g);
    };
}
