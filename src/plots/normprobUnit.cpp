/*
 * Plots each column's sorted values against normal order statistic medians, with a fitted line,
 * and lists the correlations and the plotted pairs. The work passes through stages: takeselection
 * keeps the columns, the closure from numberswork computes their numbers, takenumbers stores them,
 * and plotdrawing writes the report and the grid and returns a second closure that draws. Both
 * closures give up when their hooks say stop. Results are matched to columns by position alone, so
 * numbers and columns must come from the same selection.
 */
#include "plots/normprobUnit.h"

#include <QVBoxLayout>

#include <algorithm>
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
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "plots/plotstats.h"

namespace {

constexpr Tplotframespec normprobframe{"normprobForm", "Normal probability plot", 392, 360, true, true};

// Used for the fitted line of a single column; with several, each line takes its column's own
// colour.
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
    // Checked before columns is replaced, so a refused selection leaves the earlier one in place.
    for (const TcolumnP &col : c->columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    columns = std::move(c);
    return true;
}

// True covers two outcomes: every column computed, or a refusal copied to out with the later
// columns left out. A caller has to look at out.refusal before it counts on one plot per column.
bool normprobnumbers(const Tcolumns &columns, const Trunhooks &hooks, Tnormprobnumbers &out) {
    Tpacer pacer(hooks);
    const std::size_t k = columns.columnlist.size();
    out.plots.clear();
    for (std::size_t c = 0; c < k; ++c) {
        // The percentage counts the columns already finished: with four columns it is 0, 25, 50,
        // 75, and 100 is reported after the loop. Without columns the body does not run, so k is
        // not a zero divisor.
        if (!pacer.goon(static_cast<int>(100 * c / k)))
            return false;
        const Tcolumn &col = *columns.columnlist[c];
        out.plots.push_back(normprobcolumn(col.vec, col.nall));
        // A column of equal values has no line: the selection is refused
        // with the reason, rather than a plot shown behind the message (and
        // the message again on every redraw).
        if (!out.plots.back().refusal.empty()) {
            out.refusal = out.plots.back().refusal;
            return true;
        }
    }
    return pacer.ask(100);
}

Tplotframe::Tnumberswork TnormprobForm::numberswork(const Tcolumns *c, const Tmyarray *) {
    // The closure holds the bare pointer c and nothing of the window, so the columns must outlive
    // the run. A stopped run gives null, not a half-filled object.
    return [c](const Trunhooks &hooks) -> std::unique_ptr<Tplotnumbers> {
        auto out = std::make_unique<Tnormprobnumbers>();
        if (!normprobnumbers(*c, hooks, *out))
            return nullptr;
        return out;
    };
}

void TnormprobForm::takenumbers(std::unique_ptr<Tplotnumbers> n) {
    // The cast holds because numberswork makes no other type. Numbers replaced here live on as
    // long as a grid or a drawing still shares them.
    numbers.reset(static_cast<Tnormprobnumbers *>(n.release()));
}

void TnormprobForm::setupgraph(grcontext &g) {
    g.axes = true;
    g.xlabeltext = "Normal order statistic medians";
    g.ylabeltext = "Sample values";
}

TnormprobForm::Tplotdrawing TnormprobForm::plotdrawing() {
    if (!columns || !numbers)
        return {};
    const Tcolumns &cs = *columns;
    const int k = cs.numcolumns;
    std::string report = "<b>Correlation coefficient</b><br><br>";
    for (int c = 1; c <= k; ++c) {
        const Tnormprob &p = numbers->plots[static_cast<std::size_t>(c - 1)];
        // The report is markup, so the name is escaped: a "<" in it would otherwise be read as the
        // start of a tag.
        report += markupescaped(cs.columnlist[static_cast<std::size_t>(c - 1)]->name) + "<ind x=\"80\">" +
                  (p.available ? floattostrg(p.r, 4, 2) : std::string("N/A")) + "<br>";
    }
    fillnumbers(cs);
    TMSFMXHTMLText1->settext(report);

    // The numbers are shared: a window closed meanwhile leaves them whole.
    return [columns = columns.get(), numbers = numbers](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *columns;
        const int k = cs.numcolumns;
        g.legend = k > 1;
        if (g.legend) {
            // The names count from 0 and the colours from 1, hence the extra element: column c has
            // name c - 1 and colour c.
            g.legendstringlist.emplace();
            g.legendcolors.setlength(k + 1);
        }
        std::vector<TAlphaColor> colours(static_cast<std::size_t>(k), claBlack);
        makelinecolors(colours, k, g);
        setscale(g);

        for (int c = 1; c <= k; ++c) {
            if (!hooks.goon(-1))
                return;
            const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(c - 1)];
            const TAlphaColor colour = colours[static_cast<std::size_t>(c - 1)];
            const Tnormprob &p = numbers->plots[static_cast<std::size_t>(c - 1)];
            const int n = p.n;
            if (k > 1) {
                g.legendstringlist->push_back(col.name);
                g.legendcolors[c] = colour;
            }
            if (p.available) {
                // Two ends are enough for a straight line. With a = 10, b = 2 and x from -1.5 to
                // 1.5 it runs from 7 to 13.
                const double xmin = p.x[1], xmax = p.x[n];
                addline(g, xmin, p.a + p.b * xmin, xmax, p.a + p.b * xmax, 2, k == 1 ? linered : colour,
                        TStrokeDash::Solid, -1);
            }
            // Each point is drawn with the symbol and colour of the row its
            // value came from: value i of the column lies firstrow -
            // cs.firstrow rows into the selection.
            const int shift = col.firstrow - cs.firstrow;
            Tstringlist symbols(static_cast<std::size_t>(n));
            TarrayCol pointcolours(n + 1, colour);
            for (int i = 1; i <= n; ++i) {
                // For a column starting at row 5 in a selection starting at row 3, shift is 2. A
                // point whose value was the column's first then has r = 3, the selection's third
                // row.
                const int r = shift + static_cast<int>(p.rows[i]);
                if (r >= 1 && r <= static_cast<int>(cs.rowsymbols.size()))
                    symbols[static_cast<std::size_t>(i - 1)] = cs.rowsymbols[static_cast<std::size_t>(r - 1)];
                else
                    symbols[static_cast<std::size_t>(i - 1)] = "Dot";
                // Element 0 of rowcolors is unused but counted in its length, so the test is <
                // here and <= for the symbols. A row outside the range keeps the column's colour.
                if (r >= 1 && r < cs.rowcolors.length())
                    pointcolours[i] = cs.rowcolors[r];
            }
            addsymbolpoints(g, p.x, p.y, 1, symbols, pointcolours, false);
        }
        autoscale(g, true, true);
    };
}

void TnormprobForm::fillnumbers(const Tcolumns &cs) {
    // A pair of columns per column of the selection, formatted as they are
    // shown or copied: a million values cost what the screen shows.
    int rows = 100;
    std::vector<std::string> names;
    for (std::size_t c = 0; c < numbers->plots.size(); ++c) {
        // One row more than the longest column, for the titles, and at least 100: 250 values give
        // 251 rows, 40 values give 100.
        rows = std::max(rows, numbers->plots[c].n + 1);
        names.push_back(cs.columnlist[c]->name);
    }
    const int cols = 2 * static_cast<int>(numbers->plots.size());
    // The function is called for cells after this method has returned, so it owns the names and a
    // share of the numbers rather than referring to the window's.
    setcelltext(*numbersgrid, cols, rows,
                [numbers = numbers, names = std::move(names)](int col, int i) -> std::string {
                    // Even grid columns hold medians and odd ones values: grid column 5 gives c =
                    // 2, the sorted values of the third selected column.
                    const auto c = static_cast<std::size_t>(col / 2);
                    if (i == 0)
                        return col % 2 == 0 ? std::string("NOSM") : names[c];
                    const Tnormprob &p = numbers->plots[c];
                    // Columns may differ in length; below its last value a shorter one shows blank
                    // cells.
                    if (i > p.n)
                        return {};
                    return floattostrg(col % 2 == 0 ? p.x[i] : p.y[i], 6, 2);
                });
}
