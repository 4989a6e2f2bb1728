#include "morphometrics/landmarkdrawing.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/tpsgrid.h"
#include "morphometrics/landmarklinks.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

void addlandmarklinks(grcontext &g, const TarrayE &x, const TarrayE &y, int k) {
    const Tsheetservice *sheet = sheetservice();
    if (sheet == nullptr)
        return;
    for (const std::vector<int> &link : usablelinks(sheet->landmarklinks(), k)) {
        if (link.size() == 2) {
            addline(g, x[link[0]], y[link[0]], x[link[1]], y[link[1]], 1, claBlack, TStrokeDash::Solid, -1);
            continue;
        }
        // No fill colour, a solid stroke: the object's defaults.
        grobject o;
        o.otyp = otype::Polygon;
        o.tag = 1;
        o.Color = claBlack;
        o.force_nofill = true;
        for (const int i : link) {
            o.pointlistx.push_back(x[i]);
            o.pointlisty.push_back(y[i]);
        }
        g.grobjects.push_back(std::move(o));
    }
}

void landmarksof(const TarrayE &shape, int k, TarrayE &x, TarrayE &y) {
    x.setlength(k + 1);
    y.setlength(k + 1);
    for (int i = 1; i <= k; ++i) {
        x[i] = shape[2 * i - 1];
        y[i] = shape[2 * i];
    }
}

void drawdeformation(Tplotpage &plot, const TarrayE &x0, const TarrayE &y0, const TarrayE &x1, const TarrayE &y1,
                     int k, const Tdeformoptions &o, bool first, Tdeformextent &extent) {
    grcontext &g = plot.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
        c.colorscheme = 0;
    });
    adddots(g, x1, y1, claBlack, false);
    if (o.links)
        addlandmarklinks(g, x1, y1, k);
    // The grid's extent is that of the run's first drawing (the mean shape
    // with its links), kept while the score and component move, so the
    // deformation shows against a fixed frame.
    if (first) {
        // The extent on rounded values, not the picture's view, and from the
        // data alone: room for symbols is in pixels, and a size that differs
        // from run to run would move the grid.
        g.equalscales = false;
        autoscaletoobjects(g, true, true);
        extent = {g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend};
    }
    // The spline is fitted on the mean shape, so a grid that cannot be drawn
    // at the run's first drawing cannot be drawn in the whole run: it is said
    // once, not at every step of the score.
    if (o.grid && !addtpsgrid(g, x0, y0, x1, y1, k, o.factors && o.score != 0, extent.xstart, extent.ystart,
                              extent.xend, extent.yend, o.gridlines) && first)
        dialogs().error("No deformation grid: the mean shape needs three landmarks not on one line");
    if (o.vectors)
        for (int i = 1; i <= k; ++i)
            addline(g, x0[i], y0[i], x1[i], y1[i], 1, claBlack, TStrokeDash::Solid, 3);
    autoscaleshape(g);
    plot.finish();
}

QVBoxLayout *gridoptions(const Tgridoptions &c, QObject *context, const std::function<void()> &draw) {
    c.vectorCheck = check("vectorCheck", "Vectors", true);
    c.splineCheck = check("splineCheck", "Grid (relative warp)", true);
    c.jacobiCheck = check("jacobiCheck", "Expansion factors");
    c.linkCheck = check("linkCheck", "Links", true);
    c.gridlinesSpin = named(new QSpinBox, "gridlinesSpin");
    c.gridlinesSpin->setRange(4, 50);
    c.gridlinesSpin->setValue(20);
    for (QCheckBox *box : {c.vectorCheck, c.splineCheck, c.jacobiCheck, c.linkCheck})
        QObject::connect(box, &QCheckBox::toggled, context, [draw] { draw(); });
    c.gridlinesSpin->setKeyboardTracking(true);
    QObject::connect(c.gridlinesSpin, &QSpinBox::valueChanged, context, [draw] { draw(); });
    return controlpanel({c.vectorCheck, c.splineCheck, c.jacobiCheck, c.linkCheck,
                         labelled("Grid lines", c.gridlinesSpin)});
}
