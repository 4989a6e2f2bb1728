#include "timeseries/autocorrUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/descriptive.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "timeseries/correlograms.h"

namespace {

// 1-based values with the lags that cannot be formed missing, so that the
// series builders leave them out.
TarrayE autocorrplotted(const std::vector<double> &v, double sign = 1) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::isnan(v[i]) ? MISSING : sign * v[i];
    return a;
}

} // namespace

TautocorrForm::TautocorrForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TautocorrForm"), Tanalysisdata::columns) {
    plotCombo = combo("plotCombo", {"Line", "Bars", "Points"});
    confCheck = check("confCheck", "95% confidence");
    graphpanel(0)->addWidget(labelled("Plot style", plotCombo));
    graphpanel(0)->addWidget(confCheck);
    TMSFMXGrid1 = grid(0);
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(confCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // The lags of a long series take a minute: their share shows, and Stop
    // keeps what is on show.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TautocorrForm::~TautocorrForm() = default;

bool TautocorrForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes. A column without variance refuses the whole run.
    starttask<std::optional<Tshown>>(
        [c = columns.get()](const Trunhooks &hooks) -> std::optional<Tshown> {
            // On the column divided by a power of two, so that the variance
            // of tiny values does not fall to zero.
            for (const TcolumnP &col : c->columnlist) {
                TarrayE v = col->vec;
                powerscale(v);
                if (vecvariance(v) == 0)
                    return std::nullopt;
            }
            Tshown s;
            Tpacer pacer(hooks);
            const double columns = static_cast<double>(c->columnlist.size());
            for (const TcolumnP &col : c->columnlist) {
                const int L = col->nall / 2;
                s.names.push_back(col->name);
                const double k = static_cast<double>(s.r.size());
                std::vector<double> r;
                if (!autocorr(col->vec, col->nall, L, r, pacer, 100 * k / columns, 100 * (k + 1) / columns)) {
                    s.stopped = true;
                    return s;
                }
                s.r.push_back(std::move(r));
                std::vector<double> band;
                for (int k = 0; k < L; ++k)
                    band.push_back(autocorrband(L, k));
                s.band.push_back(std::move(band));
                s.cmax = std::max(s.cmax, L);
            }
            return s;
        },
        [this](std::optional<Tshown> &s) {
            if (!s) {
                dialogs().error("Zero variance in column");
                refuseselection();
                return;
            }
            if (s->stopped)
                return; // what is on show stays
            keep(shown, std::move(*s));
            keep(computed, true);
            columnsplot();
            filltable();
        });
    return true;
}

void TautocorrForm::columnsplot() {
    if (!computed)
        return;
    const auto m = static_cast<int>(shown.names.size());
    Tplotpage &page = plot(0);
    grcontext &g = page.start([this](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Lag";
        c.ylabeltext = "Correlation";
        c.plotcallback = [this] { columnsplot(); };
    });
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(m), 0xFF000000u);
    makelinecolors(colours, m, g);
    g.legend = m > 1;
    if (g.legend) {
        g.legendstringlist.emplace(shown.names);
        g.legendcolors.setlength(m + 1);
        for (int c = 1; c <= m; ++c)
            g.legendcolors[c] = colours[static_cast<std::size_t>(c - 1)];
    }
    const int style = plotCombo->currentIndex();
    for (int c = 1; c <= m; ++c) {
        const auto k = static_cast<std::size_t>(c - 1);
        const TAlphaColor colour = colours[k];
        const TarrayE y = autocorrplotted(shown.r[k]);
        if (style == 1) {
            TarrayCol barcolours(y.length());
            for (int i = 1; i < y.length(); ++i)
                barcolours[i] = colour;
            addbars(g, y, 0, c, m, barcolours, false);
        } else if (style == 2) {
            adddotseries(g, y, 0, colour, false);
        } else {
            addlineseries(g, y, 0, colour, TStrokeDash::Solid, false);
        }
        if (confCheck->isChecked()) {
            addlineseries(g, autocorrplotted(shown.band[k]), 0, claGreen, TStrokeDash::Dash, false);
            addlineseries(g, autocorrplotted(shown.band[k], -1), 0, claGreen, TStrokeDash::Dash, false);
        }
    }
    // The value axis ends at the ticks next to the curves and the band:
    // rounding the exact 1 of lag 0 outwards would run the axis to 2.
    autoscale(g, false, false);
    fittoticks(g.yscalestart, g.yscaleend, g.mintick2);
    setscale(g);
    page.finish();
}

void TautocorrForm::filltable() {
    const auto m = static_cast<int>(shown.names.size());
    // A row per lag: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(*TMSFMXGrid1, 2 * m + 1, shown.cmax + 1, [s = &shown](int col, int p) -> std::string {
        if (col == 0)
            return p == 0 ? "Lag" : std::to_string(p - 1);
        const auto k = static_cast<std::size_t>((col - 1) / 2);
        const bool band = col % 2 == 0;
        // Headed by the column's name, so that several columns can be told
        // apart; a shorter column's rows past its own lags stay empty, as
        // nothing was computed for them.
        if (p == 0)
            return s->names[k] + (band ? " Confidence" : " Correlation");
        const auto i = static_cast<std::size_t>(p - 1);
        if (i >= s->r[k].size())
            return {};
        return resulttext(band ? s->band[k][i] : s->r[k][i], 5);
    });
}
