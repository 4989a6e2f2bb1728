/*
 * Finds alignments among the points of two selected columns and shows them as a table and as line
 * segments over a plot of the points. An accepted selection waits in fresh1_, fresh2_ and freshN_
 * until computeresults moves it into a task; the points, radius and alignments are kept together
 * only when that task delivers its result. "Compute" runs again on the kept points with the typed
 * radius and alpha. The table and the plot read the kept values alone.
 */
#include "spatial/pointalignUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "spatial/nearestneighbour.h"

namespace {

const Tanalysisspec pointalignspec{"pointalignForm", "Point alignments", "pointalign.html", Tanalysisdata::columns};

} // namespace

TpointalignForm::TpointalignForm(QWidget *owner)
    : Tanalysisframe(owner, pointalignspec), plot1(this, "PaintBox1", 360, 380) {
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setcolcount(3);

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    radiusEdit = edit("radiusEdit", "");
    alphaEdit = edit("alphaEdit", "0.1");
    dispersionCheck = check("dispersionCheck", "Dispersion filter");
    computeButton = button("computeButton", "Compute");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(labelled("Radius:", radiusEdit));
    options->addWidget(labelled("Alpha:", alphaEdit));
    options->addWidget(dispersionCheck);
    options->addWidget(computeButton);
    options->addWidget(graphsetButton);
    options->addStretch();

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);

    addcomputecontrol(computeButton);
    // Many points take minutes: their share shows, and Stop leaves the
    // earlier results.
    showpercentdone();
    offerstop();
    // Typing a radius or alpha, or ticking the filter, starts nothing by itself; the boxes are
    // read when a run starts.
    connect(computeButton, &QPushButton::clicked, this, [this] { rerun(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(640, 520);
}

TpointalignForm::~TpointalignForm() = default;

bool TpointalignForm::checkselection() {
    // Written beside the kept points, not over them: the alignments on show hold indices into
    // vec1_ and vec2_, which must not change before the new alignments arrive.
    const std::string refused = xypairs(*columns, fresh1_, fresh2_, freshN_);
    if (!refused.empty()) {
        dialogs().error(refused);
        return false;
    }
    return true;
}

// A new selection proposes its radius and alpha 0.1; "Compute" reads the
// typed ones (a text that is no number gives its message and keeps the last
// alignments). Either computes as the window's task.
bool TpointalignForm::computeresults() {
    struct Tpoints {
        TarrayE x, y;
        int n = 0;
    };
    // A waiting selection marks a first run, for which the texts in the radius and alpha boxes are
    // ignored.
    const bool fresh = freshN_ > 0;
    double radius = 0, alpha = 0.1;
    std::shared_ptr<const Tpoints> p;
    if (fresh) {
        p = std::make_shared<Tpoints>(Tpoints{std::move(fresh1_), std::move(fresh2_), freshN_});
        // The arrays have been moved out, so the count is cleared; the next run then takes the
        // kept points and the typed values.
        freshN_ = 0;
    } else {
        // "Compute" without kept points has nothing to do, which is no failure.
        if (NP_ < 2)
            return true;
        if (!trystrtofloat(radiusEdit->text().trimmed().toStdString(), radius)) {
            dialogs().error("Invalid value for radius");
            return false;
        }
        if (!trystrtofloat(alphaEdit->text().trimmed().toStdString(), alpha)) {
            dialogs().error("Invalid value for alpha");
            return false;
        }
        // The task works on its own points, which both of its functions share through p.
        p = std::make_shared<Tpoints>(Tpoints{vec1_, vec2_, NP_});
    }
    struct Trun {
        double radius = 0;
        std::vector<Talignment> alignments;
    };
    // The dispersion filter is read from its box for a new selection too, unlike radius and alpha.
    starttask<Trun>(
        [p, fresh, radius, alpha, dispersion = dispersionCheck->isChecked()](const Trunhooks &hooks) {
            Trun r{radius, {}};
            if (fresh) {
                // The proposed radius is a tenth of the range of x: values from 2 to 12 give 1.
                // The arrays are 1-based, so the range runs from x[1] up to and including x[n],
                // and xypairs has made sure of at least two points.
                const auto [lo, hi] = std::minmax_element(&p->x[1], &p->x[1] + p->n);
                r.radius = (*hi - *lo) / 10;
            }
            // Stopped, the frame shows nothing of r.
            r.alignments = pointalignments(p->x, p->y, p->n, r.radius, alpha, dispersion, hooks);
            return r;
        },
        [this, p, fresh](Trun &r) {
            if (fresh) {
                keep(vec1_, TarrayE(p->x));
                keep(vec2_, TarrayE(p->y));
                keep(NP_, p->n);
                // Written with 15 digits so that "Compute", which reads this text back, works with
                // practically the same radius.
                radiusEdit->setText(qs(floattostrg(r.radius, 15).c_str()));
                alphaEdit->setText(qs(floattostrg(0.1, 15).c_str()));
            }
            // The radius of this run is kept apart from the edit box, so a later redraw matches
            // the alignments even if another text has been typed. It must be set before
            // columnsplot below.
            keep(R, r.radius);
            keep(alignments, std::move(r.alignments));
            filltable();
            columnsplot();
        });
    return true;
}

void TpointalignForm::filltable() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int m = static_cast<int>(alignments.size());
    g.setrowcount(m + 1);
    g.setfixedrows(1);
    g.setcells(0, 0, "x");
    g.setcells(1, 0, "y");
    g.setcells(2, 0, "Angle");
    for (int l = 1; l <= m; ++l) {
        // Row 0 holds the headings, so row l shows the alignment at index l - 1; without
        // alignments the headings stand alone.
        const Talignment &a = alignments[static_cast<std::size_t>(l - 1)];
        double degrees = a.theta * 180 / M_PI;
        // A line has no forward or backward, so a negative angle is turned by half a circle: a
        // theta of -pi/4 is -45 degrees and is shown as 135.
        if (degrees < 0)
            degrees += 180;
        g.setcells(0, l, resulttext(vec1_[a.point], 5));
        g.setcells(1, l, resulttext(vec2_[a.point], 5));
        g.setcells(2, l, resulttext(degrees, 5));
    }
}

void TpointalignForm::columnsplot() {
    if (NP_ < 2)
        return;
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Distance";
    });
    for (const Talignment &a : alignments) {
        const double x = vec1_[a.point], y = vec2_[a.point];
        // Each segment is centred on its point and reaches R to both sides: the point (5, 5) with
        // R = 2 and theta = 0 gives a line from (3, 5) to (7, 5).
        const double dx = R * std::cos(a.theta), dy = R * std::sin(a.theta);
        addline(g, x - dx, y - dy, x + dx, y + dy, 0, claBlue, TStrokeDash::Solid, -1);
    }
    adddots(g, vec1_, vec2_, claBlack, false);
    autoscale(g, false, false);
    plot1.finish();
}
