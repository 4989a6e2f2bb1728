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

namespace {

// The sizes of rows 1..n of a: the third column from its smallest value
// when subtract, never negative, missing where it is missing; zmin the
// smallest value as it stands, zmax the largest size (at least 0).
struct Tbubblesizes {
    TarrayE z;
    double zmin = MISSING, zmax = 0;
};
Tbubblesizes bubblesizes(const Tmyarray &a, bool subtract) {
    const int n = a.numrows;
    Tbubblesizes b;
    b.z.setlength(n + 1);
    for (int i = 1; i <= n; ++i) {
        b.z[i] = a.arr[i][3];
        b.zmin = std::min(b.zmin, b.z[i]);
    }
    for (int i = 1; i <= n; ++i) {
        if (b.z[i] == MISSING)
            continue;
        if (subtract)
            b.z[i] -= b.zmin;
        b.z[i] = std::max(b.z[i], 0.0);
        b.zmax = std::max(b.zmax, b.z[i]);
    }
    return b;
}

// The spread of the bubbles' centres along the horizontal axis; one centre,
// or all on one vertical line, widen the axis about them by a unit of their
// magnitude.
double bubbleextent(const Tmyarray &a, const TarrayE &z, bool flip) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 1; i <= a.numrows; ++i)
        if (a.arr[i][1] != MISSING && a.arr[i][2] != MISSING && z[i] != MISSING) {
            const double h = flip ? a.arr[i][2] : a.arr[i][1];
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    double extent = hi - lo;
    if (!(extent > 0) && std::isfinite(hi)) {
        double m = 0;
        int e = 0;
        mantexp(hi, m, e);
        extent = std::pow(10.0, e);
    }
    return extent;
}

} // namespace

TbubbleplotForm::Tplotdrawing TbubbleplotForm::plotdrawing() {
    if (!arr)
        return {};
    struct Toptions {
        bool colormap, flip, subtract, labels, mst, ellipses;
        double size;
    };
    const bool colormap = colorCheck->isChecked();
    subtractCheck->setEnabled(!colormap);
    const bool subtract = subtractCheck->isChecked() && !colormap;
    if (choosesize_ && !colormap) {
        // The size control is set here, where it lives: one pass over the
        // rows, before the drawing reads it.
        choosesize_ = false;
        const Tbubblesizes b = bubblesizes(*arr, subtract);
        const QSignalBlocker quiet(bubbleComboTrackBar);
        bubbleComboTrackBar->setValue(defaultbubblesize(b.zmax, bubbleextent(*arr, b.z, flipCheck->isChecked())));
    }
    const Toptions o{colormap,
                     flipCheck->isChecked(),
                     subtract,
                     labelsCheck->isChecked(),
                     mstCheck->isChecked(),
                     ellipseCheck->isChecked(),
                     bubbleComboTrackBar->value()};
    // The kept selection, whole until the hand-back, and values: the drawing
    // reads nothing else of the window, which may go meanwhile.
    return [arr = arr.get(), o](grcontext &g, const Trunhooks &hooks) {
        const Tmyarray &a = *arr;
        const int n = a.numrows;
        setscale(g);
        const bool flip = o.flip;
        g.flipaxes = flip;
        g.xlabeltext = a.colnames[0];
        g.ylabeltext = a.colnames[1];

        // Sizes are measured from the smallest value when asked, and are
        // never negative: a colour map shows a negative value as 0.
        const Tbubblesizes sizes = bubblesizes(a, o.subtract);
        const TarrayE &z = sizes.z;
        if (o.colormap) {
            g.colorscale = true;
            g.colorscalemin = sizes.zmin;
            g.colorscalemax = sizes.zmax;
        }
        const double b = o.size;
        const double F = std::pow(10.0, (b - 50) / 25);
        auto x = [&a](int i) { return a.arr[i][1]; };
        auto y = [&a](int i) { return a.arr[i][2]; };
        if (!hooks.goon(-1))
            return;

        // Large bubbles first, so that small ones lie on top of them.
        TarrayE order(n + 1), key(n + 1);
        for (int i = 1; i <= n; ++i) {
            key[i] = z[i] == MISSING ? -MISSING : -z[i];
            order[i] = i;
        }
        heapsortvec2(n, key, order);
        if (!hooks.goon(-1))
            return;
        for (int k = 1; k <= n; ++k) {
            if ((k & 65535) == 0 && !hooks.goon(-1))
                return;
            const int i = static_cast<int>(order[k]);
            if (x(i) == MISSING || y(i) == MISSING || z[i] == MISSING)
                continue;
            const double px = flip ? y(i) : x(i), py = flip ? x(i) : y(i);
            if (o.colormap) {
                const TAlphaColor c = valuetocolor(g, z[i]);
                addbubble(g, px, py, b, c, c, true, z[i]);
            } else {
                addbubble(g, px, py, z[i] * F, a.rowcolors[i], 0, false, 0);
            }
            addtext(g, px, py, 2, labelblue, a.rownames[static_cast<std::size_t>(i - 1)], o.labels);
        }
        if (!hooks.goon(-1))
            return;

        TarrayE px(n + 1), py(n + 1);
        int m = 0;
        for (int i = 1; i <= n; ++i)
            if (x(i) != MISSING && y(i) != MISSING && z[i] != MISSING) {
                ++m;
                px[m] = x(i);
                py[m] = y(i);
            }
        if (o.mst)
            addmst(g, px, py, m, flip);
        if (o.ellipses) {
            TarrayE ex(m + 1), ey(m + 1);
            TarrayI eg(m + 1);
            TarrayCol ec(m + 1);
            int k = 0;
            for (int i = 1; i <= n; ++i)
                if (x(i) != MISSING && y(i) != MISSING && z[i] != MISSING) {
                    ++k;
                    ex[k] = x(i);
                    ey[k] = y(i);
                    eg[k] = a.group1nums[i];
                    ec[k] = a.rowcolors[i];
                }
            addgroupellipses(g, ex, ey, eg, ec, flip);
        }
        if (!hooks.goon(-1))
            return;
        autoscale(g, true, true);
        leaveroomforbubbles(g);
    };
}
