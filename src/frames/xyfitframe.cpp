/*
 * Gives the curve-fit windows their shared plot page and draws two columns of data with a fitted
 * curve over them. A selection is tested by extracting its pairs into a throw-away object; once it
 * is taken, the same extraction fills pairs, from which drawfit() has the range of the curve. A
 * drawing runs from plot.start() through points, curve and further series to the scaling, and ends
 * with plot.finish(). The smoothing windows use the free functions instead, for their page, their
 * scaling and the first try of a smoothing factor.
 */
#include "frames/xyfitframe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/fitnumber.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {
constexpr TAlphaColor xyfitframelabelcolour = 0xFF0000FFu;
constexpr TAlphaColor xyfitframecurvecolour = 0xFFFF0000u;
} // namespace

void addcolumnpoints(grcontext &g, const Tcolumns &columns, const Tcolumn &cx, const Tcolumn &cy, bool labels,
                     bool flip, bool points) {
    // Point k of the columns is row k of the selection (both start at its
    // first row); rows without a symbol or colour of their own take none.
    const int n = cx.nall;
    Tstringlist symbols(static_cast<std::size_t>(n)), names(static_cast<std::size_t>(n));
    TarrayCol colours(n + 1);
    // Leads from a place in the column to a row of the selection. Were the column to start at row
    // 7 and the selection at row 5, the shift would be 2 and k = 1 would take entry 3; with equal
    // starts it is 0.
    const int shift = cx.firstrow - columns.firstrow;
    for (int k = 1; k <= n; ++k) {
        const int r = k + shift;
        if (r >= 1 && r <= static_cast<int>(columns.rowsymbols.size()))
            symbols[static_cast<std::size_t>(k - 1)] = columns.rowsymbols[static_cast<std::size_t>(r - 1)];
        if (r >= 1 && r <= static_cast<int>(columns.rownames.size()))
            names[static_cast<std::size_t>(k - 1)] = columns.rownames[static_cast<std::size_t>(r - 1)];
        // The colours are indexed from 1 on both sides, with element 0 unused, so r has to stay
        // below length(). The symbols and names are indexed from 0, hence r - 1 and the test
        // against size() above.
        if (r >= 1 && r < columns.rowcolors.length())
            colours[k] = columns.rowcolors[r];
    }
    if (points)
        addsymbolpoints(g, cx.vec, cy.vec, 1, symbols, colours, flip);
    addpointlabels(g, cx.vec, cy.vec, xyfitframelabelcolour, names, labels, flip);
}

Txyfitframe::Txyfitframe(QWidget *owner, const Tanalysisspec &spec)
    : Tanalysisframe(owner, spec), plot(this, "PaintBox1", 381, 345) {
    labelsCheck = check("labelsCheck", "Labels");
    flipCheck = check("flipCheck", "Flip axes");
    graphsetButton = button("graphsetButton", "Graph settings");
    stats_HTMLText = named(new Treporttext, "stats_HTMLText");
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(171);
    options_ = new QVBoxLayout(panel);
    for (QCheckBox *c : {labelsCheck, flipCheck})
        // A new selection waiting for its fit has no fit of its own to draw.
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!selectionpending())
                columnsplot();
        });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
}

Txyfitframe::~Txyfitframe() = default;

QWidget *Txyfitframe::plotpage(bool flip) {
    QWidget *panel = options_->parentWidget();
    options_->addWidget(labelsCheck);
    options_->addWidget(flipCheck);
    // A hidden check box still exists and stays off, so drawfit() can ask it in a window that does
    // not offer the swap.
    flipCheck->setVisible(flip);
    options_->addWidget(graphsetButton);
    options_->addStretch();
    auto *plotPage = new QWidget;
    auto *row = new QHBoxLayout(plotPage);
    row->addWidget(plot.paintbox, 1);
    row->addWidget(panel);
    return plotPage;
}

void Txyfitframe::addplotandstatistics() {
    addpage("Plot", {nullptr, nullptr, &plot}, plotpage(true));
    addpage("Statistics", {nullptr, stats_HTMLText}, stats_HTMLText);
}

void Txyfitframe::addplotonly() {
    body()->addWidget(plotpage(false), 1);
    setcopysource({nullptr, nullptr, &plot});
    // No page shows it: a hidden report would be an output nobody can read.
    delete stats_HTMLText;
    stats_HTMLText = nullptr;
}

bool Txyfitframe::checkselection() {
    // Extracted into a local object, so a refused selection leaves pairs, which the fit on show
    // still uses, as it was.
    Txypairs fresh;
    return xypairs(*columns, fresh);
}

void Txyfitframe::selectiontaken() { xypairs(*columns, pairs); }

void Txyfitframe::drawfit(int points, const std::function<double(double)> &f, const std::string &title,
                          const std::function<void(grcontext &, bool flip)> &extra,
                          const std::function<void(grcontext &, bool flip)> &scaled) {
    if (!columns || columns->numcolumns != 2)
        return;
    TarrayE cx(points + 1), cy(points + 1);
    for (int k = 1; k <= points; ++k) {
        // Both ends are met: from 2 to 12 with 101 points, k = 1 gives 2, k = 51 gives 2 + 50 /
        // 100 * 10 = 7 and k = 101 gives 12. The division needs at least two points. Element 0 of
        // both arrays is unused.
        cx[k] = pairs.minx + (k - 1.0) / (points - 1) * (pairs.maxx - pairs.minx);
        cy[k] = f(cx[k]);
        if (!std::isfinite(cy[k]))
            cy[k] = MISSING;
    }
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    const bool flip = flipCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = flip ? c2.name : c1.name;
    g.ylabeltext = flip ? c1.name : c2.name;
    g.title = title;
    addcolumnpoints(g, *columns, c1, c2, labelsCheck->isChecked(), flip);
    addpolyline(g, cx, cy, 1, xyfitframecurvecolour, TStrokeDash::Solid, flip);
    if (extra)
        extra(g, flip);
    autoscale(g, true, true);
    if (scaled) {
        // Runs after autoscale(), which would replace an axis set earlier; setscale() must follow
        // to bring the changed limits into use.
        scaled(g, flip);
        setscale(g);
    }
    leaveroomforsymbols(g);
    plot.finish();
}

void scalesmoothplot(grcontext &g, bool flip) {
    // The ticks from the data, the room for the symbols after them.
    autoscaletoobjects(g, false, false);
    // Flipped, the y data lie along the horizontal axis, so its limits and its tick setting are
    // the ones to adjust.
    if (flip)
        fittoticks(g.xscalestart, g.xscaleend, g.mintick);
    else
        fittoticks(g.yscalestart, g.yscaleend, g.mintick2);
    setscale(g);
    leaveroomforsymbols(g);
}

void fillresidualgrid(Tresultgrid &g, const std::array<const char *, 4> &captions, const Txypairs &pairs,
                      std::function<double(double)> f, int datadigits) {
    // A row per pair, written as it is shown or copied: a fit of a million
    // pairs costs at its hand-back what the screen shows.
    setcelltext(g, 4, pairs.N + 1,
                [captions, p = &pairs, n = pairs.N, f = std::move(f), datadigits](int col, int row) -> std::string {
                    if (row == 0)
                        return captions[static_cast<std::size_t>(col)];
                    // The second test covers pairs refilled with fewer rows since the grid was set
                    // up: with 50 rows then and 30 pairs now, rows 31 to 50 come out empty instead
                    // of being read past the end.
                    if (row > n || row > p->N)
                        return {};
                    const double x = p->x[row], y = p->y[row];
                    switch (col) {
                    case 0: return fitnumber(x, datadigits);
                    case 1: return fitnumber(y, datadigits);
                    case 2: return fitnumber(f(x), 6);
                    default: return fitnumber(y - f(x), 6);
                    }
                });
    g.setfixedcols(0);
    g.setfixedrows(1);
    for (int c = 0; c < 4; ++c)
        g.setcolwidth(c, 125);
}

QWidget *smoothpage(QWidget *window, Tplotpage &plot, const Tsmoothpageoptions &options, Tsmoothcontrols &p) {
    p.smoothEdit = edit("smoothEdit", options.smoothtext);
    p.computeButton = button("computeButton", "Compute");
    p.labelsCheck = check("labelsCheck", "Labels");
    p.pointsCheck = check("pointsCheck", "Data points", true);
    p.flipCheck = check("flipCheck", "Flip axes");
    p.graphsetButton = button("graphsetButton", "Graph settings");

    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(171);
    auto *column = new QVBoxLayout(panel);
    column->addWidget(labelled(options.smoothcaption, p.smoothEdit));
    column->addWidget(p.computeButton);
    for (QWidget *w : options.runcontrols)
        column->addWidget(w);
    for (QWidget *w : std::initializer_list<QWidget *>{p.labelsCheck, p.pointsCheck, p.flipCheck})
        column->addWidget(w);
    for (QWidget *w : options.showcontrols)
        column->addWidget(w);
    column->addWidget(p.graphsetButton);
    column->addStretch();
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->addWidget(plot.paintbox, 1);
    row->addWidget(panel);

    // The callbacks are copied into the connections, so options may be a temporary. plot is
    // captured by reference and has to live as long as the connection.
    QObject::connect(p.computeButton, &QPushButton::clicked, window, [compute = options.compute] { compute(); });
    for (QCheckBox *c : {p.labelsCheck, p.pointsCheck, p.flipCheck})
        QObject::connect(c, &QCheckBox::toggled, window, [redraw = options.redraw] { redraw(); });
    QObject::connect(p.graphsetButton, &QPushButton::clicked, window, [&plot] { plot.showsettings(); });
    return page;
}

// The factor is changed before the attempt, which finds its value there. From 0.8 with a start of
// 0.3, success leaves what the attempt ran with, and failure brings back 0.8.
bool attemptfrom(double &factor, double start, const std::function<bool()> &attempt) {
    const double earlier = factor;
    factor = start;
    if (attempt())
        return true;
    factor = earlier;
    return false;
}
