/*
 * Runs the one-way ANCOVA window, in which a selection of columns is read as adjacent x, y pairs,
 * one pair per group. checkselection refuses selections that do not form usable pairs, and
 * computeresults relies on that when it hands the pairs to ancova() as a task. When the task ends,
 * its result is stored first, and then the report, the plot and the table are built from it. The
 * plot and the table also read the selected columns, so columns, N2 and result must belong to the
 * same selection.
 */
#include "anova/ancovaUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec ancovaspec{"ancovaForm", "One-way ANCOVA", "ancova.html", Tanalysisdata::columns};

// Each group named by what tells it apart from the others: its y column's
// name where no other group's bears it; where that name repeats (every
// group's y column called "Weight"), the covariate's name with it; where the
// pair repeats too, the group's number with the y name.
std::vector<std::string> groupnames(const Tcolumns &columns, int groups) {
    // Column 2g + first of the selection, with first = 0 for the covariate and 1 for the y column:
    // group index 1 has its y name in columnlist[3]. An index past the end gives an empty name.
    auto name = [&](int g, int first) {
        const std::size_t c = static_cast<std::size_t>(2 * g + first);
        return c < columns.columnlist.size() ? columns.columnlist[c]->name : std::string();
    };
    // The name itself is among those counted, so a count of 1 means that no other group bears it.
    auto distinct = [](const std::vector<std::string> &names, std::size_t i) {
        return std::count(names.begin(), names.end(), names[i]) == 1;
    };
    std::vector<std::string> ys, pairs, out;
    for (int g = 0; g < groups; ++g) {
        ys.push_back(name(g, 1));
        pairs.push_back(name(g, 0) + ", " + name(g, 1));
    }
    // Three groups with y columns all called "Weight" and x columns "Length", "Length" and "Age"
    // come out as "Group 1: Weight", "Group 2: Weight" and "Age, Weight": the choice is made group
    // by group, so one legend can mix the forms.
    for (std::size_t i = 0; i < ys.size(); ++i) {
        if (distinct(ys, i))
            out.push_back(ys[i]);
        else if (distinct(pairs, i))
            out.push_back(pairs[i]);
        else
            out.push_back("Group " + std::to_string(i + 1) + ": " + ys[i]);
    }
    return out;
}

} // namespace

TancovaForm::TancovaForm(QWidget *owner) : Tanalysisframe(owner, ancovaspec), plot(this, "PaintBox1", 381, 346) {
    ancova_HTMLText = named(new Treporttext, "ancova_HTMLText");
    labelsCheck = check("labelsCheck", "Row labels");
    graphsetButton = button("graphsetButton", "Graph settings");
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->horizontalHeader()->setDefaultSectionSize(100);
    TMSFMXGrid1->verticalHeader()->setDefaultSectionSize(20);
    TMSFMXGrid1->setSelectionMode(QAbstractItemView::NoSelection);

    auto *plotpage = new QWidget;
    {
        auto *row = new QHBoxLayout(plotpage);
        row->addWidget(plot.paintbox, 1);
        auto *panel = named(new QWidget, "Panel2");
        panel->setFixedWidth(160);
        auto *side = new QVBoxLayout(panel);
        side->addWidget(labelsCheck);
        side->addWidget(graphsetButton);
        side->addStretch();
        row->addWidget(panel);
    }
    addpage("One-way ANCOVA", {nullptr, ancova_HTMLText}, ancova_HTMLText);
    addpage("Plot", {nullptr, nullptr, &plot}, plotpage);
    addpage("Groups", {TMSFMXGrid1}, TMSFMXGrid1);
    TabControl1->setCurrentIndex(0);
    // Labels change the drawing alone, so the plot is redrawn from the stored result without a new
    // ANCOVA. Before there are columns there is nothing to draw.
    connect(labelsCheck, &QCheckBox::toggled, this, [this] {
        // A new selection waiting for its analysis has none of its own.
        if (columns && result.error.empty() && !selectionpending())
            columnsplot();
    });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(541, 409);
}

bool TancovaForm::checkselection() {
    const int ncols = columns->numcolumns;
    // Three columns get past this test and are refused by the next one as an odd number, so four
    // is the smallest count accepted.
    if (ncols < 3) {
        dialogs().error("At least four columns required");
        return false;
    }
    if (ncols % 2 != 0) {
        dialogs().error("Even number of columns required");
        return false;
    }
    for (int i = 0; i < ncols / 2; ++i) {
        const Tcolumn &x = *columns->columnlist[static_cast<std::size_t>(2 * i)];
        const Tcolumn &y = *columns->columnlist[static_cast<std::size_t>(2 * i + 1)];
        // The row loops here and in ancova() walk x and y by one row number, so the two columns of
        // a pair must be equally long.
        if (x.nall != y.nall) {
            dialogs().error("Unequal number of points in x/y columns");
            return false;
        }
        // Counts the rows with both values known, the same rule by which ancova() uses a row. With
        // none, the group's means there would be 0 / 0.
        int used = 0;
        for (int r = 1; r <= x.nall; ++r)
            if (x.vec[r] != MISSING && y.vec[r] != MISSING)
                ++used;
        // A group needs its rows, and at least one of them used, for a line.
        if (x.nall < 3 || used == 0) {
            dialogs().error("At least three points are required in each group");
            return false;
        }
    }
    return true;
}

// Group i of the returned vector is columns 2i and 2i + 1, and ancova() returns its lines in the
// same order; the plot and the table depend on this to match a line with its columns.
std::vector<Tancovagroup> TancovaForm::groups() const {
    std::vector<Tancovagroup> g;
    for (std::size_t i = 0; i + 1 < columns->columnlist.size(); i += 2)
        g.push_back({columns->columnlist[i]->vec, columns->columnlist[i + 1]->vec});
    return g;
}

bool TancovaForm::computeresults() {
    N2 = columns->numcolumns / 2;
    // groups() is called here, as the lambda is made, so the computation works from g and does not
    // read the window's columns.
    starttask<Tancova>([g = groups()](const Trunhooks &) { return ancova(g); },
                       [this](Tancova &r) {
                           if (!r.error.empty()) {
                               dialogs().error(r.error);
                               // The selection cannot be analysed: the window
                               // goes, as it does when such data reach an
                               // open window.
                               refuseselection();
                               close();
                               return;
                           }
                           // Stored before the three calls below, which all read it. A refused run
                           // returns above and leaves the previous result in place.
                           result = std::move(r);
                           writereport();
                           columnsplot();
                           filltable();
                       });
    return true;
}

void TancovaForm::writereport() {
    const Tancova &r = result;
    auto n6 = [](double x) { return resulttext(x, 6); };
    auto n4 = [](double x) { return resulttext(x, 4); };
    std::string s = "<b>Test for equal means, adjusted for covariate</b><br><br>";
    s += "<b>" + ind(100) + "Sum of sqrs" + ind(200) + "df" + ind(250) + "Mean square" + ind(350) + "<i>F</i>" +
         ind(450) + "<i>p</i> (same)</b><br>";
    // F is the mean square of this line over that of the error line, so the other two lines carry
    // no F or p. Three groups with 30 used rows in all show df 2, 26 and 28.
    s += "<b>Adj. mean:</b>" + ind(100) + n6(r.SSmeans) + ind(200) + std::to_string(r.dfmeans) + ind(250) +
         n6(r.MSmeans) + ind(350) + n4(r.F) + ind(450) + n4(r.p) + "<br>";
    s += "<b>Adj. error:</b>" + ind(100) + n6(r.SSerror) + ind(200) + std::to_string(r.dferror) + ind(250) +
         n6(r.MSerror) + "<br>";
    s += "<b>Adj. total:</b>" + ind(100) + n6(r.SStotal) + ind(200) + std::to_string(r.dftotal) + "<br>";
    s += "<br><b>Homogeneity (equality) of slopes:</b><br>";
    s += "<b><i>F</i> :</b>" + ind(100) + n4(r.Fslopes) + "<br>";
    s += "<b><i>p</i> (same)</b>" + ind(100) + n4(r.pslopes) + "<br>";
    ancova_HTMLText->settext(s);
}

// Redraws everything from the columns and the stored result, computing no statistics, so it can
// also serve as the plot's own callback.
void TancovaForm::columnsplot() {
    grcontext &g = plot.start([this](grcontext &c) {
        c.axes = true;
        c.plotcallback = [this] { columnsplot(); };
    });
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(N2), claBlack);
    makelinecolors(colours, N2, g);
    setscale(g);
    titleplot(g, colours);
    const bool labels = labelsCheck->isChecked();
    for (int i = 0; i < N2 && static_cast<std::size_t>(i) < result.groups.size(); ++i) {
        const TarrayE &x = columns->columnlist[static_cast<std::size_t>(2 * i)]->vec;
        const TarrayE &y = columns->columnlist[static_cast<std::size_t>(2 * i + 1)]->vec;
        const TAlphaColor colour = colours[static_cast<std::size_t>(i)];
        // Copies in which a row lacking either value is MISSING in both, so that it gets no label,
        // just as it gets no symbol. Rows keep their numbers, which keeps them in step with
        // rownames.
        TarrayE ux(x.length()), uy(y.length());
        for (int r = 1; r < x.length(); ++r) {
            const bool used = x[r] != MISSING && y[r] != MISSING;
            ux[r] = used ? x[r] : MISSING;
            uy[r] = used ? y[r] : MISSING;
            if (used) {
                // Rows count from 1 and rowsymbols from 0, so row 1 takes rowsymbols[0]; a row
                // beyond the list is drawn as "Dot".
                const std::size_t at = static_cast<std::size_t>(r - 1);
                addsymbol(g, x[r], y[r], 1, at < columns->rowsymbols.size() ? columns->rowsymbols[at] : "Dot", colour);
            }
        }
        addpointlabels(g, ux, uy, 0xFF0000FFu, columns->rownames, labels, false);
        const Tancovaline &l = result.groups[static_cast<std::size_t>(i)];
        // The line runs over the group's own x range: intercept 2 and slope 0.5 with x from 4 to
        // 10 give a line from (4, 4) to (10, 7). That range includes rows whose y is missing, so
        // the line may reach beyond the symbols.
        addline(g, l.minx, l.intercept + l.slope * l.minx, l.maxx, l.intercept + l.slope * l.maxx, 1, colour,
                TStrokeDash::Solid, -1);
    }
    autoscale(g, true, true);
    plot.finish();
}

// The axes titled by the columns they show: the covariate's name when every
// group's x column bears it, else "Covariate", and the dependent variable's
// likewise, else "Dependent variable". The legend names each group's line
// and points by what tells the group apart from the others.
void TancovaForm::titleplot(grcontext &g, const std::vector<TAlphaColor> &colours) {
    // The first group sets the name and the first differing one ends the search: "Length",
    // "Length" gives "Length", while "Length", "Width" gives the fallback. A shared but empty name
    // gives the fallback too.
    auto common = [&](int first, const char *otherwise) {
        std::string name;
        for (int i = 0; i < N2; ++i) {
            const std::size_t c = static_cast<std::size_t>(2 * i + first);
            if (c >= columns->columnlist.size())
                break;
            const std::string &n = columns->columnlist[c]->name;
            if (i > 0 && n != name)
                return std::string(otherwise);
            name = n;
        }
        return name.empty() ? std::string(otherwise) : name;
    };
    g.xlabeltext = common(0, "Covariate");
    g.ylabeltext = common(1, "Dependent variable");
    g.legend = true;
    g.legendstringlist.emplace();
    // The colours are indexed from 1, hence the extra element and the i + 1 below, while the names
    // are appended from 0; entry i of both must describe the same group.
    g.legendcolors.setlength(N2 + 1);
    const std::vector<std::string> names = groupnames(*columns, N2);
    for (int i = 0; i < N2; ++i) {
        g.legendstringlist->push_back(names[static_cast<std::size_t>(i)]);
        g.legendcolors[i + 1] = colours[static_cast<std::size_t>(i)];
    }
}

// Row 0 holds the headings and row i group i, whose line is result.groups[i - 1]. The adjusted
// mean is the group's mean y moved along the common slope to the grand mean of x: mean y 10, mean
// x 6, grand mean 5 and common slope 2 give 8.
void TancovaForm::filltable() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.setcolcount(4);
    g.setrowcount(N2 + 1);
    g.setfixedcols(1);
    g.clearcells();
    g.setcells(1, 0, "Mean");
    g.setcells(2, 0, "Adjusted mean");
    g.setcells(3, 0, "Slope");
    for (int i = 1; i <= N2; ++i) {
        const Tancovaline &l = result.groups[static_cast<std::size_t>(i - 1)];
        // With i from 1, 2i - 1 is the group's y column: columnlist[3] for group 2. The plain
        // column name is shown, so groups with equal y names look alike here and are told apart by
        // their order.
        g.setcells(0, i, columns->columnlist[static_cast<std::size_t>(2 * i - 1)]->name);
        g.setcells(1, i, resulttext(l.meany, 5));
        g.setcells(2, i, resulttext(l.adjmean, 5));
        g.setcells(3, i, resulttext(l.slope, 5));
    }
}
