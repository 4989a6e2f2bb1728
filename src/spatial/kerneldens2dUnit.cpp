#include "spatial/kerneldens2dUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/contours.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"
#include "numlib/matrixutil.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "spatial/pointselection.h"

namespace {

const Tanalysisspec kerneldens2dspec{"kerneldens2dForm", "Kernel density map", "kerneldens2d.html",
                                     Tanalysisdata::columns};

constexpr int kerneldens2dcoldhot = 0, grayscale = 1;

QSpinBox *numberbox(const char *name) {
    auto *b = named(new QSpinBox, name);
    b->setRange(10, 1000);
    b->setValue(100);
    return b;
}

// The points of a new selection with their gridded square, default radius
// and hull.
struct Tframing {
    std::vector<double> x, y;
    std::vector<int> rows;
    double radius = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
    std::string radiustext;
    TarrayE hullx, hully;
};

template <class P> Tframing framing(const P &p) {
    Tframing f;
    const auto [x0, x1] = std::minmax_element(p.x.begin(), p.x.end());
    f.radius = (*x1 - *x0) / 20;
    f.radiustext = floattostrg(f.radius, 4);
    kerneldensity::boundgridding(p.x, p.y, f.minx, f.maxx, f.miny, f.maxy);
    const int n = static_cast<int>(p.x.size());
    TarrayE px(n + 1), py(n + 1);
    for (int i = 0; i < n; ++i) {
        px[i + 1] = p.x[static_cast<std::size_t>(i)];
        py[i + 1] = p.y[static_cast<std::size_t>(i)];
    }
    convexhull(px, py, f.hullx, f.hully);
    f.x = p.x;
    f.y = p.y;
    f.rows = p.rows;
    return f;
}

} // namespace

Tkerneldens2dForm::Tkerneldens2dForm(QWidget *owner)
    : Tanalysisframe(owner, kerneldens2dspec), plot1(this, "PaintBox1", 360, 380) {
    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    functionCombo = named(new QComboBox, "functionCombo");
    for (const char *k : kerneldensity::kernelnames())
        functionCombo->addItem(qs(k));
    radiusEdit = edit("radiusEdit", "");
    columnNumberBox = numberbox("columnNumberBox");
    rowNumberBox = numberbox("rowNumberBox");
    computeButton = button("computeButton", "Compute");
    dataCheck = check("dataCheck", "Data points");
    labelsCheck = check("labelsCheck", "Labels");
    convexhullCheck = check("convexhullCheck", "Convex hulls");
    contourCheck = check("contourCheck", "Contours");
    cropCheck = check("cropCheck", "Crop to points");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(labelled("Kernel function", functionCombo));
    options->addWidget(labelled("Radius:", radiusEdit));
    options->addWidget(labelled("Columns:", columnNumberBox));
    options->addWidget(labelled("Rows:", rowNumberBox));
    options->addWidget(computeButton);
    for (QCheckBox *c : {dataCheck, labelsCheck, convexhullCheck, contourCheck, cropCheck}) {
        options->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    options->addWidget(graphsetButton);
    options->addStretch();
    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    addcomputecontrol(computeButton);
    connect(computeButton, &QPushButton::clicked, this, [this] { computeButtonClick(); });
    // Before the first map there is no graph to set up: the page does nothing.
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // Its map shows its per cent and can be stopped; what was shown stays.
    showpercentdone();
    offerstop();
    resize(680, 560);
}

Tkerneldens2dForm::~Tkerneldens2dForm() = default;

bool Tkerneldens2dForm::checkselection() {
    // Only the points here: their square, radius and hull are the task's.
    auto fresh = std::make_shared<Tpoints>();
    if (!takepoints(*columns, fresh->x, fresh->y, &fresh->rows))
        return false;
    pending_ = std::move(fresh);
    return true;
}

// The new points' square, radius and hull, as the window's task; the map
// waits for "Compute".
bool Tkerneldens2dForm::computeresults() {
    if (!pending_) {
        computesonrequest();
        return true;
    }
    std::shared_ptr<const Tpoints> points = std::move(pending_);
    starttask<Tframing>([points](const Trunhooks &) { return framing(*points); },
                        [this](Tframing &f) {
                            // The old map belongs to the old points: no redraw
                            // until "Compute".
                            keep(computed, false);
                            keep(x_, std::move(f.x));
                            keep(y_, std::move(f.y));
                            keep(rows_, std::move(f.rows));
                            keep(radius, f.radius);
                            keep(minx, f.minx);
                            keep(maxx, f.maxx);
                            keep(miny, f.miny);
                            keep(maxy, f.maxy);
                            keep(convexx_, std::move(f.hullx));
                            keep(convexy_, std::move(f.hully));
                            radiusEdit->setText(qs(f.radiustext.c_str()));
                        });
    return true;
}

void Tkerneldens2dForm::computeButtonClick() {
    if (processing || x_.empty())
        return;
    double r = 0;
    // A radius of 0 would divide by 0: refused like a negative one.
    if (!trystrtofloat(radiusEdit->text().trimmed().toStdString(), r) || !(r > 0) || !std::isfinite(r)) {
        dialogs().error("Invalid value for radius");
        return;
    }
    radius = r;
    kerneldensity::Tdensityoptions o;
    o.kernel = static_cast<kerneldensity::Tkernel>(std::max(functionCombo->currentIndex(), 0));
    o.radius = r;
    o.rows = rowNumberBox->value();
    o.columns = columnNumberBox->value();
    o.minx = minx, o.maxx = maxx, o.miny = miny, o.maxy = maxy;
    mapping_ = true;
    starttask<kerneldensity::Tdensitymap>(
        [x = x_, y = y_, o](const Trunhooks &hooks) { return kerneldensity::kerneldens(x, y, o, hooks); },
        [this](kerneldensity::Tdensitymap &m) {
            mapping_ = false;
            if (m.stopped)
                return;
            // Kept so that a failure on the way puts the earlier map back:
            // the options then draw that one, never part of this run.
            keep(shown, std::move(m));
            keep(computed, true);
            columnsplot();
            filltable();
        });
}

void Tkerneldens2dForm::columnsplot() {
    // The names come from the kept selection: a new one waiting for its
    // square and hull would name the earlier points.
    if ((mapping_ && processing) || !computed || selectionpending())
        return;
    const kerneldensity::Tdensitymap &m = shown;
    const int M = m.rows, N = m.columns;
    grcontext &g = plot1.start([](grcontext &c) { c.axes = true; });
    g.xlabels = false;
    double lo = 999999, hi = -999999;
    for (double v : m.z) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const bool crop = cropCheck->isChecked();
    TarrayDD grid(M + 1, N + 1);
    // The colours span what the map shows: a cropped map by its cells inside
    // the hull; the contours span the whole grid.
    double shownlo = HUGE_VAL, shownhi = -HUGE_VAL;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            double v = m.at(i, j);
            if (crop) {
                const double cx = minx + (j - 0.5) * (maxx - minx) / N;
                const double cy = miny + (M - i + 0.5) * (maxy - miny) / M;
                if (!insideconvex(cx, cy, convexx_, convexy_))
                    v = MISSING;
            }
            grid[i][j] = v;
            if (isknown(v)) {
                shownlo = std::min(shownlo, v);
                shownhi = std::max(shownhi, v);
            }
        }
    const bool anyshown = shownlo <= shownhi;
    g.colorscale = true;
    g.colorscalemin = anyshown ? shownlo : lo;
    g.colorscalemax = anyshown ? shownhi : hi;
    if (contourCheck->isChecked()) {
        TarrayDD whole(M + 1, N + 1);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= N; ++j)
                whole[i][j] = m.at(i, j);
        addcontours(g, whole, minx, miny, maxx, maxy, crop, convexx_, convexy_, 10, lo, hi,
                    g.colorscheme == kerneldens2dcoldhot ? claBlack : claBlue);
    }
    addmatrix(g, grid, minx, miny, maxx, maxy, 0, 0, true);
    const int n = static_cast<int>(x_.size());
    TarrayE px(n + 1), py(n + 1);
    for (int i = 1; i <= n; ++i) {
        px[i] = x_[static_cast<std::size_t>(i - 1)];
        py[i] = y_[static_cast<std::size_t>(i - 1)];
    }
    if (dataCheck->isChecked())
        adddots(g, px, py, g.colorscheme == grayscale ? claRed : claBlack, false);
    // Each point keeps its own row's name, group and colour.
    const Tcolumn &c0 = *columns->columnlist[0];
    const int offset = c0.firstrow - columns->firstrow;
    Tstringlist names(static_cast<std::size_t>(n));
    TarrayI groups(n + 1);
    TarrayCol colours(n + 1);
    for (int i = 1; i <= n; ++i) {
        const int row = rows_[static_cast<std::size_t>(i - 1)] + offset;
        names[static_cast<std::size_t>(i - 1)] =
            row >= 1 && row <= static_cast<int>(columns->rownames.size()) ? columns->rownames[row - 1] : "";
        groups[i] = row >= 1 && row < columns->group1nums.length() ? columns->group1nums[row] : 0;
        colours[i] = row >= 1 && row < columns->rowcolors.length() ? columns->rowcolors[row] : claBlack;
    }
    addpointlabels(g, px, py, g.colorscheme == kerneldens2dcoldhot ? claBlack : claRed, names, labelsCheck->isChecked(),
                   false);
    if (convexhullCheck->isChecked())
        addconvexhulls(g, px, py, groups, static_cast<int>(columns->group1names.size()), colours, false);
    g.xscalestart = minx;
    g.xscaleend = maxx;
    g.yscalestart = miny;
    g.yscaleend = maxy;
    setscale(g);
    plot1.finish();
}

void Tkerneldens2dForm::filltable() {
    const kerneldensity::Tdensitymap &m = shown;
    Tresultgrid &g = *TMSFMXGrid1;
    // Up to a million densities: written as they are shown or copied, from
    // the kept map, which stays while the grid shows it.
    setcelltext(g, m.columns, m.rows,
                [s = &shown](int col, int row) { return floattostrg(s->at(row + 1, col + 1), 15); });
    g.setfixedrows(0);
}
