#include "plots/bubbleplotUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec bubbleplotframe{"bubbleplotForm", "Bubble plot", 392, 360, true, false};
constexpr TAlphaColor labelblue = 0xFF0000FFu;

} // namespace

QDoubleSpinBox *bubblesizecontrol() {
    return numberspin("bubbleComboTrackBar", 0, 100, 1, 3, 0);
}

double defaultbubblesize(double zmax, double extent) {
    if (!(zmax > 0) || !(extent > 0) || !std::isfinite(zmax) || !std::isfinite(extent))
        return 0;
    // radius = zmax x 10^((b - 50)/25) = extent/10
    const double b = 50 + 25 * std::log10(extent / 10 / zmax);
    if (!std::isfinite(b))
        return 0;
    return std::clamp(std::round(b * 1000) / 1000, 0.0, 100.0);
}

namespace {

// Widens the viewport until every bubble lies whole inside the frame, a
// pixel clear of its line: the bubbles' centres alone set the extent, and a
// bubble at an end of an axis was cut in half. A radius in units of the
// horizontal axis grows with that axis's scale, so the ends settle over a
// few rounds.
void leaveroomforbubbles(grcontext &g) {
    for (int round = 0; round < 8; ++round) {
        setscale(g);
        if (!(g.scalex > 0) || !(g.scaley > 0))
            return;
        double xs = g.xscalestart, xe = g.xscaleend, ys = g.yscalestart, ye = g.yscaleend;
        for (const grobject &o : g.grobjects) {
            if (o.otyp != otype::Bubble || !std::isfinite(o.x1) || !std::isfinite(o.y1))
                continue;
            // The bitmap's circle is a pixel larger than the file's; then the
            // pen and a pixel clear of the frame.
            const double pixels = (o.colormapped ? o.r : o.r * g.scalex) + 1 + g.penwidth + 1;
            xs = std::min(xs, o.x1 - pixels / g.scalex);
            xe = std::max(xe, o.x1 + pixels / g.scalex);
            ys = std::min(ys, o.y1 - pixels / g.scaley);
            ye = std::max(ye, o.y1 + pixels / g.scaley);
        }
        const bool settled = xs == g.xscalestart && xe == g.xscaleend && ys == g.yscalestart && ye == g.yscaleend;
        if (settled || !std::isfinite(xs) || !std::isfinite(xe) || !std::isfinite(ys) || !std::isfinite(ye))
            return;
        g.xscalestart = xs;
        g.xscaleend = xe;
        g.yscalestart = ys;
        g.yscaleend = ye;
    }
    setscale(g);
}

} // namespace

TbubbleplotForm::TbubbleplotForm(QWidget *owner) : Tplotframe(owner, bubbleplotframe) {
    labelsCheck = check("labelsCheck", "Row labels");
    ellipseCheck = check("ellipseCheck", "95% ellipses");
    mstCheck = check("mstCheck", "Min. span tree");
    flipCheck = check("flipCheck", "Flip axes");
    colorCheck = check("colorCheck", "Color map");
    Label1 = named(new QLabel(qs("Bubble size")), "Label1");
    bubbleComboTrackBar = bubblesizecontrol();
    subtractCheck = check("subtractCheck", "Subtract minimum");
    for (QCheckBox *c : {labelsCheck, ellipseCheck, mstCheck, flipCheck, colorCheck}) {
        options()->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    options()->addWidget(Label1);
    options()->addWidget(bubbleComboTrackBar);
    options()->addWidget(subtractCheck);
    connect(subtractCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(bubbleComboTrackBar, &QDoubleSpinBox::valueChanged, this, [this] { columnsplot(); });
    adjustSize();
}

bool TbubbleplotForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    if (a->numcolumns != 3) {
        dialogs().error("3 columns required");
        return false;
    }
    arr = std::move(a);
    choosesize_ = bubbleComboTrackBar->value() == 0;
    return true;
}

void TbubbleplotForm::setupgraph(grcontext &g) { g.axes = true; }

void TbubbleplotForm::plotselection() {
    if (!arr)
        return;
    const Tmyarray &a = *arr;
    const int n = a.numrows;
    grcontext &g = startplot();
    const bool colormap = colorCheck->isChecked();
    subtractCheck->setEnabled(!colormap);
    setscale(g);
    const bool flip = flipCheck->isChecked();
    g.flipaxes = flip;
    g.xlabeltext = a.colnames[0];
    g.ylabeltext = a.colnames[1];

    TarrayE x(n + 1), y(n + 1), z(n + 1);
    double zmin = MISSING;
    for (int i = 1; i <= n; ++i) {
        x[i] = a.arr[i][1];
        y[i] = a.arr[i][2];
        z[i] = a.arr[i][3];
        zmin = std::min(zmin, z[i]);
    }
    // Sizes are measured from the smallest value when asked, and are never
    // negative: a colour map shows a negative value as 0.
    double zmax = 0;
    for (int i = 1; i <= n; ++i) {
        if (z[i] == MISSING)
            continue;
        if (subtractCheck->isChecked() && !colormap)
            z[i] -= zmin;
        z[i] = std::max(z[i], 0.0);
        zmax = std::max(zmax, z[i]);
    }
    if (colormap) {
        g.colorscale = true;
        g.colorscalemin = zmin;
        g.colorscalemax = zmax;
    }
    if (choosesize_ && !colormap) {
        choosesize_ = false;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int i = 1; i <= n; ++i)
            if (x[i] != MISSING && y[i] != MISSING && z[i] != MISSING) {
                const double h = flip ? y[i] : x[i];
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        // One centre, or all on one vertical line: the axis is widened about
        // them by a unit of their magnitude.
        double extent = hi - lo;
        if (!(extent > 0) && std::isfinite(hi)) {
            double m = 0;
            int e = 0;
            mantexp(hi, m, e);
            extent = std::pow(10.0, e);
        }
        const QSignalBlocker quiet(bubbleComboTrackBar);
        bubbleComboTrackBar->setValue(defaultbubblesize(zmax, extent));
    }
    const double b = bubbleComboTrackBar->value();
    const double F = std::pow(10.0, (b - 50) / 25);

    // Large bubbles first, so that small ones lie on top of them.
    TarrayE order(n + 1), key(n + 1);
    for (int i = 1; i <= n; ++i) {
        key[i] = z[i] == MISSING ? -MISSING : -z[i];
        order[i] = i;
    }
    heapsortvec2(n, key, order);
    for (int k = 1; k <= n; ++k) {
        const int i = static_cast<int>(order[k]);
        if (x[i] == MISSING || y[i] == MISSING || z[i] == MISSING)
            continue;
        const double px = flip ? y[i] : x[i], py = flip ? x[i] : y[i];
        if (colormap) {
            const TAlphaColor c = valuetocolor(g, z[i]);
            addbubble(g, px, py, b, c, c, true, z[i]);
        } else {
            addbubble(g, px, py, z[i] * F, a.rowcolors[i], 0, false, 0);
        }
        addtext(g, px, py, 2, labelblue, a.rownames[static_cast<std::size_t>(i - 1)], labelsCheck->isChecked());
    }

    TarrayE px(n + 1), py(n + 1);
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (x[i] != MISSING && y[i] != MISSING && z[i] != MISSING) {
            ++m;
            px[m] = x[i];
            py[m] = y[i];
        }
    if (mstCheck->isChecked())
        addmst(g, px, py, m, flip);
    if (ellipseCheck->isChecked()) {
        TarrayE ex(m + 1), ey(m + 1);
        TarrayI eg(m + 1);
        TarrayCol ec(m + 1);
        int k = 0;
        for (int i = 1; i <= n; ++i)
            if (x[i] != MISSING && y[i] != MISSING && z[i] != MISSING) {
                ++k;
                ex[k] = x[i];
                ey[k] = y[i];
                eg[k] = a.group1nums[i];
                ec[k] = a.rowcolors[i];
            }
        addgroupellipses(g, ex, ey, eg, ec, flip);
    }
    autoscale(g, true, true);
    leaveroomforbubbles(g);
    finishplot();
}
