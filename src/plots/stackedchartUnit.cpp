/*
 * Draws each row of a block as a stacked bar, or all rows together as stacked areas, with one
 * layer and one colour per column. The block is kept in arr, and plotdrawing hands out a routine
 * that works on it later with the control settings read beforehand. That routine sets colours and
 * labels, makes a table of values to draw, adds the shapes and scales the axes last. Bars and
 * areas read the same table, so raw values and percentages need no separate drawing code.
 */
#include "plots/stackedchartUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sheetservice.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "numlib/runhooks.h"
#include "platform/widgets.h"

namespace {

constexpr Tplotframespec stackedframe{"stackedchartForm", "Stacked chart", 392, 360, false, true};

constexpr double halfbar = 0.3;

} // namespace

TstackedchartForm::TstackedchartForm(QWidget *owner) : Tplotframe(owner, stackedframe) {
    options()->addWidget(named(new QLabel(qs("Graph style")), "Label1"));
    typeComboBox = combo("typeComboBox", {"Stacked bar", "Stacked area"});
    options()->addWidget(typeComboBox);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &TstackedchartForm::optionChange);
    flipCheck = check("flipCheck", "Flip axes");
    options()->addWidget(flipCheck);
    connect(flipCheck, &QCheckBox::toggled, this, &TstackedchartForm::optionChange);
    percCheck = check("percCheck", "Percentages");
    options()->addWidget(percCheck);
    connect(percCheck, &QCheckBox::toggled, this, &TstackedchartForm::optionChange);
    adjustSize();
}

// The block goes into arr only once the sheet has delivered one, so a failed call leaves the
// earlier block in place.
bool TstackedchartForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    arr = std::move(a);
    return true;
}

void TstackedchartForm::setupgraph(grcontext &g) {
    g.axes = true;
    g.xlabels = false;
}

// Works on a copy, so arr keeps the raw values and the chart can switch back from percentages. A
// row of 2, missing, 6 totals 8 and becomes 25, missing, 75.
TarrayDD TstackedchartForm::drawnvalues(bool percentages) const {
    const Tmyarray &a = *arr;
    TarrayDD b = a.arr;
    if (!percentages)
        return b;
    for (int i = 1; i <= a.numrows; ++i) {
        double total = 0;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (a.arr[i][j] != MISSING)
                total += a.arr[i][j];
        // A row of zeros gets bars of zero height rather than a division by zero.
        if (total == 0)
            total = 1;
        for (int j = 1; j <= a.numcolumns; ++j)
            if (a.arr[i][j] != MISSING)
                b[i][j] = 100 * a.arr[i][j] / total;
    }
    return b;
}

// The settings are captured by value, so a control changed later does not affect a routine already
// handed out. The block is reached through this, so the form and arr must still be there when the
// routine runs.
TstackedchartForm::Tplotdrawing TstackedchartForm::plotdrawing() {
    if (!arr)
        return {};
    const bool flip = flipCheck->isChecked(), percentages = percCheck->isChecked();
    const bool areas = typeComboBox->currentIndex() == stylearea;
    return [this, flip, percentages, areas](grcontext &g, const Trunhooks &hooks) {
        const Tmyarray &a = *arr;
        const int k = a.numcolumns;
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(k), claBlack);
        makecolors(colours, k, g);
        setscale(g);
        g.flipaxes = flip;
        g.xlabels = true;
        g.M = a.numrows;
        // Each position is labelled with its row's name.
        g.xlabelstringlist = std::vector<std::string>(a.rownames.begin(), a.rownames.end());
        // Makes the list exactly one label per row: surplus names are cut off and absent ones
        // become empty.
        g.xlabelstringlist->resize(static_cast<std::size_t>(a.numrows));

        g.legend = k > 1;
        g.legendstringlist.emplace();
        // The legend's colours are filled from index 1, its names from 0, hence the extra slot
        // here and the j - 1 below.
        g.legendcolors.setlength(k + 1);
        // A single column needs no legend, so its name becomes the title instead.
        if (k == 1)
            g.title = a.colnames.front();
        for (int j = 1; j <= k; ++j) {
            g.legendstringlist->push_back(a.colnames[static_cast<std::size_t>(j - 1)]);
            g.legendcolors[j] = colours[static_cast<std::size_t>(j - 1)];
        }

        if (!hooks.goon(-1))
            return;
        const TarrayDD b = drawnvalues(percentages);
        if (!hooks.goon(-1))
            return;
        if (areas)
            addareas(g, b, colours, flip);
        else if (!addbars(g, b, colours, flip, hooks))
            return;

        // Has to come after the shapes are in g, and before the fixed percentage end below, which
        // replaces the end chosen here.
        autoscale(g, flip, !flip);
        if (percentages) {
            (flip ? g.xscaleend : g.yscaleend) = 100.01;
            setscale(g);
        }
    };
}

// On a stop the bars of the earlier rows are already in g; the false result makes the caller
// return before scaling.
bool TstackedchartForm::addbars(grcontext &g, const TarrayDD &b, const std::vector<TAlphaColor> &colours, bool flip,
                                const Trunhooks &hooks) const {
    const Tmyarray &a = *arr;
    // A stop is heard within 10^6 rows of bars.
    Tpacer pacer(hooks);
    for (int i = 1; i <= a.numrows; ++i) {
        if (i % 1024 == 0 && !pacer.goon(-1))
            return false;
        // A missing value adds nothing, so the next one starts where the
        // stack ended; negative values stack downward.
        double s = 0;
        for (int j = 1; j <= a.numcolumns; ++j) {
            const double w = b[i][j];
            if (w == MISSING)
                continue;
            // Puts the corners in ascending order for negative values too: with s = 5 and w = -2
            // the rectangle spans 3 to 5, and the stack goes on from 3.
            const double lo = std::min(s, s + w), hi = std::max(s, s + w);
            const TAlphaColor colour = colours[static_cast<std::size_t>(j - 1)];
            if (flip)
                addrect(g, lo, i - halfbar, hi, i + halfbar, 1, colour, false);
            else
                addrect(g, i - halfbar, lo, i + halfbar, hi, 1, colour, false);
            s += w;
        }
    }
    return true;
}

void TstackedchartForm::addareas(grcontext &g, const TarrayDD &b, const std::vector<TAlphaColor> &colours,
                                 bool flip) const {
    const Tmyarray &a = *arr;
    const int m = a.numrows;
    // Running sums: column j of row i is the top of layer j, column 0 the base.
    TarrayDD cum(m + 1, a.numcolumns + 1);
    for (int i = 1; i <= m; ++i) {
        cum[i][0] = 0;
        // A missing value repeats the sum before it, so its layer has no thickness there and the
        // polygon stays unbroken. A row of 2, missing, 3 gives 0, 2, 2, 5.
        for (int j = 1; j <= a.numcolumns; ++j)
            cum[i][j] = cum[i][j - 1] + (b[i][j] == MISSING ? 0 : b[i][j]);
    }
    // Layer j lies between sums j - 1 and j, so neighbouring layers share an edge without a gap.
    // Each polygon has 2m + 1 points, 7 for three rows.
    for (int j = 1; j <= a.numcolumns; ++j) {
        grobject o;
        o.otyp = otype::Polygon;
        o.tag = 0;
        o.Color = o.fillColor = colours[static_cast<std::size_t>(j - 1)];
        o.style = TStrokeDash::Solid;
        // The axes are swapped only here, so the loops below can think in position and value.
        auto point = [&](double x, double y) {
            o.pointlistx.push_back(flip ? y : x);
            o.pointlisty.push_back(flip ? x : y);
        };
        // The lower edge left to right, the upper edge back, closed at the start.
        for (int i = 1; i <= m; ++i)
            point(i, cum[i][j - 1]);
        for (int i = m; i >= 1; --i)
            point(i, cum[i][j]);
        point(1, cum[1][j - 1]);
        g.grobjects.push_back(std::move(o));
    }
}
