#include "plots/normprobUnit.h"

#include <QVBoxLayout>

#include <string>
#include <vector>

#include "sheet/sheetservice.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "plots/plotstats.h"

namespace {

constexpr Tplotframespec normprobframe{"normprobForm", "Normal probability plot", 392, 360, true, true};

constexpr TAlphaColor linered = 0xFFFF0000u;

} // namespace

TnormprobForm::TnormprobForm(QWidget *owner) : Tplotframe(owner, normprobframe) {
    TMSFMXHTMLText1 = named(new Treporttext, "TMSFMXHTMLText1");
    TMSFMXHTMLText1->setFixedWidth(200);
    options()->addWidget(TMSFMXHTMLText1, 1);
    addnumberstab();
    adjustSize();
}

bool TnormprobForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!sheet.getcolumns(c))
        return false;
    for (const TcolumnP &col : c->columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    // A column of equal values has no line: the selection is refused with
    // the reason, rather than a plot shown behind the message (and the
    // message again on every redraw).
    for (const TcolumnP &col : c->columnlist) {
        const Tnormprob p = normprobcolumn(col->vec, col->nall);
        if (!p.refusal.empty()) {
            dialogs().error(p.refusal);
            return false;
        }
    }
    columns = std::move(c);
    return true;
}

void TnormprobForm::setupgraph(grcontext &g) {
    g.axes = true;
    g.xlabeltext = "Normal order statistic medians";
    g.ylabeltext = "Sample values";
}

void TnormprobForm::plotselection() {
    if (!columns)
        return;
    const Tcolumns &cs = *columns;
    const int k = cs.numcolumns;
    grcontext &g = startplot();
    g.legend = k > 1;
    if (g.legend) {
        g.legendstringlist.emplace();
        g.legendcolors.setlength(k + 1);
    }
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(k), claBlack);
    makelinecolors(colours, k, g);
    setscale(g);

    Tresultgrid &grid = *numbersgrid;
    grid.setUpdatesEnabled(false);
    grid.setcolcount(2 * k);
    std::string report = "<b>Correlation coefficient</b><br><br>";
    for (int c = 1; c <= k; ++c) {
        const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(c - 1)];
        const TAlphaColor colour = colours[static_cast<std::size_t>(c - 1)];
        const Tnormprob p = normprobcolumn(col.vec, col.nall);
        const int n = p.n;
        if (grid.rowcount() < n + 1)
            grid.setrowcount(n + 1);
        grid.setcells(2 * c - 2, 0, "NOSM");
        grid.setcells(2 * c - 1, 0, col.name);
        if (k > 1) {
            g.legendstringlist->push_back(col.name);
            g.legendcolors[c] = colour;
        }
        for (int i = 1; i <= n; ++i) {
            grid.setcells(2 * c - 2, i, floattostrg(p.x[i], 6, 2));
            grid.setcells(2 * c - 1, i, floattostrg(p.y[i], 6, 2));
        }
        report += markupescaped(col.name) + "<ind x=\"80\">" +
                  (p.available ? floattostrg(p.r, 4, 2) : std::string("N/A")) + "<br>";
        if (p.available) {
            const double xmin = p.x[1], xmax = p.x[n];
            addline(g, xmin, p.a + p.b * xmin, xmax, p.a + p.b * xmax, 2, k == 1 ? linered : colour,
                    TStrokeDash::Solid, -1);
        }
        // Each point is drawn with the symbol and colour of the row its value
        // came from: value i of the column lies firstrow - cs.firstrow rows
        // into the selection.
        const int shift = col.firstrow - cs.firstrow;
        Tstringlist symbols(static_cast<std::size_t>(n));
        TarrayCol pointcolours(n + 1, colour);
        for (int i = 1; i <= n; ++i) {
            const int r = shift + static_cast<int>(p.rows[i]);
            if (r >= 1 && r <= static_cast<int>(cs.rowsymbols.size()))
                symbols[static_cast<std::size_t>(i - 1)] = cs.rowsymbols[static_cast<std::size_t>(r - 1)];
            else
                symbols[static_cast<std::size_t>(i - 1)] = "Dot";
            if (r >= 1 && r < cs.rowcolors.length())
                pointcolours[i] = cs.rowcolors[r];
        }
        addsymbolpoints(g, p.x, p.y, 1, symbols, pointcolours, false);
    }
    grid.setUpdatesEnabled(true);
    TMSFMXHTMLText1->settext(report);

    autoscale(g, true, true);
    finishplot();
}
