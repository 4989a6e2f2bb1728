/*
 * Draws the cell means of a two-way analysis as lines and symbols, and holds the page whose
 * controls choose the factor order and the orientation. Every control change goes through
 * Tmeanspage::columnsplot, which starts a plot, lets meansplot fill its context from the current
 * means and radio and check states, and then finishes it. The page keeps no means of its own, so a
 * new analysis shows only once columnsplot is called again.
 */
#include "anova/meansgraph.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "platform/widgets.h"

void meansplot(grcontext &grc, const Tcellmeans &m, bool factorB, bool flip) {
    // K counts the categories along the axis and S the lines. For 3 levels of A and 2 of B,
    // factorB false gives 3 categories with 2 lines, factorB true 2 categories with 3 lines.
    const int K = factorB ? m.c : m.r, S = factorB ? m.r : m.c;
    const std::vector<std::string> &categories = factorB ? m.bnames : m.anames;
    const std::vector<std::string> &series = factorB ? m.anames : m.bnames;
    const std::string &categoryfactor = factorB ? m.bname : m.aname;
    const std::string &seriesfactor = factorB ? m.aname : m.bname;
    // At least one colour is kept, so the vector is not empty even when there are no series.
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(S > 0 ? S : 1), claBlack);
    makelinecolors(colours, S, grc);
    setscale(grc);
    grc.flipaxes = flip;
    grc.M = K;
    grc.xlabelstringlist.emplace();
    grc.legendstringlist.emplace();
    // Exactly K labels are pushed, blank where a name is lacking, so that label k stays with
    // category k.
    for (int k = 1; k <= K; ++k)
        grc.xlabelstringlist->push_back(k <= static_cast<int>(categories.size()) ? categories[k - 1] : "");
    grc.legendcolors.setlength(S + 1);
    TarrayE y(K + 1);
    for (int s = 1; s <= S; ++s) {
        const TAlphaColor colour = colours[static_cast<std::size_t>(s - 1)];
        const std::string level = s <= static_cast<int>(series.size()) ? series[s - 1] : "";
        // A factor "Site" with level "North" gives "Site: North"; without a factor name the level
        // stands alone.
        grc.legendstringlist->push_back(seriesfactor.empty() ? level : seriesfactor + ": " + level);
        grc.legendcolors[s] = colour;
        for (int k = 1; k <= K; ++k)
            y[k] = factorB ? m.meang[s][k] : m.meang[k][s];
        addlineseries(grc, y, 1, colour, TStrokeDash::Solid, flip);
        // The symbols repeat after the last one: with 16 of them, series 17 gets index 0 again,
        // the symbol of series 1.
        const std::string symbol = symbolname((s - 1) % symbolcount);
        for (int k = 1; k <= K; ++k) {
            // An empty cell (after a failed analysis) has no point.
            if (y[k] == MISSING)
                continue;
            if (flip)
                addsymbol(grc, y[k], k, 2, symbol, colour);
            else
                addsymbol(grc, k, y[k], 2, symbol, colour);
        }
    }
    // The automatic range is set first and the category axis then overridden, as the other order
    // would lose the fixed range. With K = 3 the points at 1, 2 and 3 get a range of 0 to 4, one
    // unit free at each end. Turned axes have the categories on y, so that range is the one
    // replaced.
    autoscale(grc, true, true);
    if (flip) {
        grc.yscalestart = 0;
        grc.yscaleend = K + 1;
    } else {
        grc.xscalestart = 0;
        grc.xscaleend = K + 1;
    }
    // The category axis carries its factor's name, the value axis the data
    // column's; turned axes exchange the titles' places themselves.
    grc.xlabeltext = categoryfactor;
    grc.ylabeltext = m.dataname;
    // The limits and titles have changed since the first call, so the scale is set again from the
    // final values.
    setscale(grc);
}

// The means are held by reference and must outlive the page. The handlers below capture this, so
// the object must also stay in place as long as its controls can signal.
Tmeanspage::Tmeanspage(QWidget *owner, const Tcellmeans &means) : plot(owner, "PaintBox1", 381, 346), means_(means) {
    flipCheck = check("flipCheck", "Flip axes");
    page = new QWidget;
    GroupBox1 = radiogroup(page, "GroupBox1", "Factor order");
    ARadio = radio(GroupBox1, "ARadio", "Factor A", true);
    BRadio = radio(GroupBox1, "BRadio", "Factor B");
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *row = new QHBoxLayout(page);
    row->addWidget(plot.paintbox, 1);
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(160);
    auto *side = new QVBoxLayout(panel);
    side->addWidget(flipCheck);
    side->addWidget(GroupBox1);
    side->addWidget(graphsetButton);
    side->addStretch();
    row->addWidget(panel);

    QObject::connect(flipCheck, &QCheckBox::toggled, owner, [this] { columnsplot(); });
    // Only the button that becomes selected redraws: one change, one drawing.
    QObject::connect(ARadio, &QRadioButton::toggled, owner, [this](bool on) {
        if (on)
            columnsplot();
    });
    QObject::connect(BRadio, &QRadioButton::toggled, owner, [this](bool on) {
        if (on)
            columnsplot();
    });
    QObject::connect(graphsetButton, &QPushButton::clicked, owner, [this] { plot.showsettings(); });
}

void Tmeanspage::columnsplot() {
    grcontext &g = plot.start(
        [this](grcontext &c) {
            c.axes = true;
            c.xlabels = true;
            c.legend = true;
            // The callback comes back to this method, so a redraw asked for through the context
            // rebuilds the whole graph from the current means and controls.
            c.plotcallback = [this] { columnsplot(); };
        },
        false);
    meansplot(g, means_, BRadio->isChecked(), flipCheck->isChecked());
    plot.finish();
}
