#include "plots/graphformUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sheet/sheetservice.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"

namespace {

constexpr Tplotframespec graphframe{"graphForm", "Graph", 392, 360, true, true};

// Entries first .. first+count-1 of a list; positions beyond its end get
// empty texts.
Tstringlist sublist(const Tstringlist &list, int first, int count) {
    Tstringlist out(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (int i = 0; i < count; ++i) {
        const long long k = static_cast<long long>(first) + i;
        if (k >= 0 && k < static_cast<long long>(list.size()))
            out[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(k)];
    }
    return out;
}

// The objects a style adds per point at most: a segment and a symbol, the
// two segments of a step, a stem and its dot; one otherwise.
std::size_t objectsperpoint(int style) {
    return style == TgraphForm::stylelinepoints || style == TgraphForm::stylesteps ||
                   style == TgraphForm::stylestems
               ? 2
               : 1;
}

} // namespace

void logseries(TarrayE &y) {
    for (int i = 1; i < y.length(); ++i)
        if (y[i] != MISSING)
            y[i] = y[i] > 0 ? std::log10(y[i]) : 0;
}

void averageseries(TarrayE &y) {
    const TarrayE c = y;
    const int n = y.length() - 1;
    for (int i = 1; i <= n; ++i) {
        if (c[i] == MISSING)
            continue;
        int p = i > 1 ? i - 1 : i;
        int q = i < n ? i + 1 : i;
        if (c[p] == MISSING)
            p = i;
        if (c[q] == MISSING)
            q = i;
        y[i] = (c[p] + c[i] + c[q]) / 3;
    }
}

TgraphForm::TgraphForm(QWidget *owner) : Tplotframe(owner, graphframe) {
    typeComboBox = new QComboBox;
    typeComboBox->setObjectName(QStringLiteral("typeComboBox"));
    typeComboBox->addItems({QStringLiteral("Line"), QStringLiteral("Points"), QStringLiteral("Line+points"),
                            QStringLiteral("Barchart"), QStringLiteral("Steps"), QStringLiteral("Stems")});
    options()->addWidget(new QLabel(QStringLiteral("Plot style")));
    options()->addWidget(typeComboBox);
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, &TgraphForm::typeComboBoxChange);

    auto check = [this](const char *name, const char *caption, void (TgraphForm::*handler)()) {
        auto *box = new QCheckBox(QString::fromUtf8(caption));
        box->setObjectName(QString::fromLatin1(name));
        options()->addWidget(box);
        connect(box, &QCheckBox::toggled, this, handler);
        return box;
    };
    silhouetteCheck = check("silhouetteCheck", "Silhouette", &TgraphForm::silhouetteCheckChange);
    logCheck = check("logCheck", "Log Y", &TgraphForm::logCheckChange);
    avgCheck = check("avgCheck", "3-point average", &TgraphForm::avgCheckChange);
    xlabelsCheck = check("xlabelsCheck", "Row labels", &TgraphForm::xlabelsCheckChange);
    flipCheck = check("flipCheck", "Flip axes", &TgraphForm::flipCheckChange);
    rowsCheck = check("rowsCheck", "Plot rows", &TgraphForm::rowsCheckChange);
    adjustSize();
}

bool TgraphForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!sheet.getcolumns(c))
        return false;
    // A text column has no numbers to draw.
    for (const TcolumnP &col : c->columnlist)
        if (col->isstring()) {
            dialogs().error("Column \"" + col->name + "\" holds text and cannot be plotted");
            return false;
        }
    // The columns serve the row mode too: a row's values are read across
    // them, so no rows x columns matrix is made for a million rows that are
    // drawn as columns.
    columns = std::move(c);
    return true;
}

void TgraphForm::typeComboBoxChange() {
    columnsplot();
    silhouetteCheck->setEnabled(typeComboBox->currentIndex() <= stylebars);
}

namespace {

// The window's options as one drawing reads them.
struct Tgraphoptions {
    int style;
    bool flip, rows, silhouette, log, average, xlabels;
};

// "Log Y" and "3-point average" applied to one series in place.
void prepareseries(TarrayE &y, const Tgraphoptions &o) {
    if (o.log)
        logseries(y);
    if (o.average)
        averageseries(y);
}

bool columnseries(grcontext &g, const Tcolumns &cs, const Tgraphoptions &o, const Trunhooks &hooks) {
    const int k = cs.numcolumns;
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(k > 0 ? k : 0), claBlack);
    const int style = o.style;
    // Filled bars keep the scheme's own colours; lines and marks are drawn
    // dark enough to be seen on white.
    if (style == TgraphForm::stylebars)
        makecolors(colours, k, g);
    else
        makelinecolors(colours, k, g);
    const bool flip = g.flipaxes;

    g.xlabels = o.xlabels;
    if (g.xlabels) {
        g.M = cs.numrows;
        g.xlabelstringlist = sublist(cs.rownames, 0, cs.numrows);
    }
    g.legend = k > 1;
    g.legendstringlist.emplace();
    g.legendcolors.setlength(k + 1);
    if (k == 1)
        g.title = cs.columnlist.front()->name;

    // Every series' objects placed at once: a million rows are not moved
    // again at each doubling of the list.
    std::size_t points = 0;
    for (const TcolumnP &col : cs.columnlist)
        points += static_cast<std::size_t>(std::max(col->nall, 0));
    const bool silhouette = o.silhouette && style <= TgraphForm::stylebars;
    reserveobjects(g, objectsperpoint(style) * points + (silhouette ? static_cast<std::size_t>(k) : 0));

    for (int c = 1; c <= k; ++c) {
        if (!hooks.goon(-1))
            return false;
        const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(c - 1)];
        const TAlphaColor colour = colours[static_cast<std::size_t>(c - 1)];
        g.legendstringlist->push_back(col.name);
        g.legendcolors[c] = colour;

        // The column's values are the series itself unless a transform
        // changes them: a million rows are not copied to be drawn.
        const bool transformed = o.log || o.average;
        TarrayE copy;
        if (transformed) {
            copy = col.vec;
            prepareseries(copy, o);
        }
        const TarrayE &y = transformed ? copy : col.vec;

        if (silhouette)
            addsilhouetteseries(g, y, 0, colour, flip);

        // Point i of a column lies in the sheet row firstrow + i - 1, whose
        // symbol and colour are that many rows into the selection's lists.
        // Only the styles that draw them read them.
        const int shift = col.firstrow - cs.firstrow;
        auto barcolours = [&] {
            TarrayCol colours(col.nall + 1, colour);
            if (k == 1)
                for (int i = 1; i <= col.nall; ++i) {
                    const int r = shift + i;
                    if (r >= 1 && r < cs.rowcolors.length())
                        colours[i] = cs.rowcolors[r];
                }
            return colours;
        };
        // A column from the selection's first row reads the selection's list
        // of symbols itself, without a copy of a text per row.
        auto addsymbols = [&] {
            if (shift == 0)
                addsymbolseries(g, y, cs.rowsymbols, 1, colour, flip);
            else
                addsymbolseries(g, y, sublist(cs.rowsymbols, shift, col.nall), 1, colour, flip);
        };

        switch (style) {
        case TgraphForm::styleline:
            addlineseries(g, y, 1, colour, TStrokeDash::Solid, flip);
            break;
        case TgraphForm::stylepoints:
            addsymbols();
            break;
        case TgraphForm::stylelinepoints:
            addlineseries(g, y, 1, colour, TStrokeDash::Solid, flip);
            addsymbols();
            break;
        case TgraphForm::stylebars:
            addbars(g, y, 1.0, c, k, barcolours(), flip);
            break;
        case TgraphForm::stylesteps:
            addsteps(g, y, 1.0, colour, flip);
            break;
        case TgraphForm::stylestems:
            addstems(g, y, 1.0, colour, flip);
            break;
        default:
            break;
        }
    }
    return true;
}

bool rowseries(grcontext &g, const Tcolumns &cs, const Tgraphoptions &o, const Trunhooks &hooks) {
    const int k = cs.numcolumns;
    const int style = o.style;
    const bool flip = g.flipaxes;

    g.xlabels = o.xlabels;
    if (g.xlabels) {
        g.M = k;
        Tstringlist names;
        names.reserve(static_cast<std::size_t>(k));
        for (const TcolumnP &col : cs.columnlist)
            names.push_back(col->name);
        g.xlabelstringlist = std::move(names);
    }
    g.legend = false;
    if (cs.numrows == 1 && !cs.rownames.empty())
        g.title = cs.rownames.front();

    reserveobjects(g, objectsperpoint(style) * static_cast<std::size_t>(std::max(cs.numrows, 0)) *
                          static_cast<std::size_t>(std::max(k, 0)));
    TarrayE y(k + 1);
    for (int r = 1; r <= cs.numrows; ++r) {
        if ((r & 65535) == 0 && !hooks.goon(-1))
            return false;
        // Row r of the selection is value r - shift of a column that starts
        // shift rows below the selection's first row; outside its own span a
        // column's cell is empty, so missing.
        for (int j = 1; j <= k; ++j) {
            const Tcolumn &col = *cs.columnlist[static_cast<std::size_t>(j - 1)];
            const int i = r - (col.firstrow - cs.firstrow);
            y[j] = i >= 1 && i <= col.nall && i < col.vec.length() ? col.vec[i] : MISSING;
        }
        prepareseries(y, o);
        const TAlphaColor colour = r < cs.rowcolors.length() ? cs.rowcolors[r] : claBlack;
        const std::string symbol =
            r - 1 < static_cast<int>(cs.rowsymbols.size()) ? cs.rowsymbols[static_cast<std::size_t>(r - 1)] : "Dot";
        auto points = [&] {
            for (int j = 1; j <= k; ++j)
                if (y[j] != MISSING)
                    addsymbol(g, flip ? y[j] : j, flip ? j : y[j], 2, symbol, colour);
        };
        switch (style) {
        case TgraphForm::styleline:
            addlineseries(g, y, 1, colour, TStrokeDash::Solid, flip);
            break;
        case TgraphForm::stylepoints:
            points();
            break;
        case TgraphForm::stylelinepoints:
            addlineseries(g, y, 1, colour, TStrokeDash::Solid, flip);
            points();
            break;
        case TgraphForm::stylebars:
            addbars(g, y, 1.0, r, cs.numrows, TarrayCol(k + 1, colour), flip);
            break;
        case TgraphForm::stylesteps:
            addsteps(g, y, 1.0, colour, flip);
            break;
        case TgraphForm::stylestems:
            addstems(g, y, 1.0, colour, flip);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

TgraphForm::Tplotdrawing TgraphForm::plotdrawing() {
    if (!columns)
        return {};
    const Tgraphoptions o{typeComboBox->currentIndex(), flipCheck->isChecked(),  rowsCheck->isChecked(),
                          silhouetteCheck->isChecked(),  logCheck->isChecked(),   avgCheck->isChecked(),
                          xlabelsCheck->isChecked()};
    // The kept selection, whole until the hand-back, and values: the drawing
    // reads nothing else of the window, which may go meanwhile.
    return [cols = columns.get(), o](grcontext &g, const Trunhooks &hooks) {
        g.flipaxes = o.flip;
        setscale(g);
        if (!(o.rows ? rowseries(g, *cols, o, hooks) : columnseries(g, *cols, o, hooks)))
            return;
        const bool flip = g.flipaxes;
        autoscale(g, flip, !flip);
        const int style = o.style;
        const int positions = o.rows ? cols->numcolumns : cols->numrows;
        if (style == stylepoints || style == stylelinepoints || style == stylestems) {
            // Half a position more on either side of positions 1..n, so that
            // the symbols of the first and last points are not cut in half
            // by the plot area's edge.
            double &start = flip ? g.yscalestart : g.xscalestart;
            double &end = flip ? g.yscaleend : g.xscaleend;
            start = 0.5;
            end = positions + 0.5;
            setscale(g);
            // The value axis, rounded or logarithmic, may end on a point (a
            // log axis ends on the outermost 1, 2 or 5 times a power of
            // ten): room for its symbol there, on every re-plot as in the
            // graph settings.
            leaveroomforsymbols(g);
        }
        if (style == stylebars) {
            double &start = flip ? g.yscalestart : g.xscalestart;
            double &end = flip ? g.yscaleend : g.xscaleend;
            start = 0;
            end = positions + 1;
            setscale(g);
        }
    };
}
