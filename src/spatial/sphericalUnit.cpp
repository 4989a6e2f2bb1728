/*
 * Plots orientation data on a stereonet, with the mean direction, the Bingham test and an optional
 * density map and contours. checkselection turns the selected columns into one-based pairs held in
 * fresh_. computeresults takes those pairs, or the ones kept from an earlier run when only an
 * option changed, and hands them to a task that fills a local result. The result is then moved
 * into the form's members in one step, and draw builds the graph from these members and the
 * current controls. Options that need no new numbers call draw directly; the others go through
 * columnsplot.
 */
#include "spatial/sphericalUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "platform/widgets.h"
#include "spatial/circreport.h"
#include "spatial/pointselection.h"

using namespace spherical;

namespace {

const Tanalysisspec sphericalspec{"sphericalForm", "Spherical data / stereoplot", "spherical.html",
                                  Tanalysisdata::columns};

// The colour scheme under which drawmean and CLineOut give up black for red and blue, since black
// lines are hard to tell from the dark grays of a density map.
constexpr int grayscale = 1;
// Radians per degree.
constexpr double sphericalrad = std::numbers::pi / 180;

} // namespace

// The paint box starts at 392 by 412, which already keeps the height at the width + 20: less the
// margins of 120 and 140, the plot is 272 by 272.
TsphericalForm::TsphericalForm(QWidget *owner)
    : Tanalysisframe(owner, sphericalspec), plot1(this, "PaintBox1", 392, 412) {
    // The order of the entries is part of the logic: format() casts the index straight to Tformat,
    // which counts from 0, and computeresults casts the smoothing index + 1 to Tsmoothing, which
    // counts from 1. A new entry has to go in at the same place in the enum.
    formatCombo = combo("formatCombo", {"Trend, plunge", "Dip azim, dip", "Strike, dip (rhr)"});
    projectionCombo = combo("projectionCombo", {"Equal area (Schmidt)", "Equal angle (Wulff)"});
    smoothingCombo = combo("smoothingCombo", {"Inverse area", "Inv. area squared", "Exponential"});
    contoursCheck = check("contoursCheck", "Contours");
    densityCheck = check("densityCheck", "Density map");
    labelsCheck = check("labelsCheck", "Labels");
    meanCheck = check("meanCheck", "Mean");
    planesCheck = check("planesCheck", "Planes");
    meanLabel = named(new QLabel, "meanLabel");
    sLabel = named(new QLabel, "sLabel");
    ssLabel = named(new QLabel, "ssLabel");
    pLabel = named(new QLabel, "pLabel");

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    options->addWidget(labelled("Data format", formatCombo));
    options->addWidget(labelled("Projection", projectionCombo));
    options->addWidget(labelled("Smoothing", smoothingCombo));
    for (QCheckBox *c : {contoursCheck, densityCheck, labelsCheck, meanCheck, planesCheck})
        options->addWidget(c);
    auto *values = new QGridLayout;
    values->addWidget(new QLabel(qs("Mean:")), 0, 0);
    values->addWidget(meanLabel, 0, 1);
    values->addWidget(new QLabel(qs("Bingham test:")), 1, 0, 1, 2);
    values->addWidget(new QLabel(qs("S:")), 2, 0);
    values->addWidget(sLabel, 2, 1);
    values->addWidget(new QLabel(qs("S*:")), 3, 0);
    values->addWidget(ssLabel, 3, 1);
    values->addWidget(new QLabel(qs("p(unif.):")), 4, 0);
    values->addWidget(pLabel, 4, 1);
    options->addLayout(values);
    options->addStretch();
    body()->addWidget(graphpage(plot1, panel), 1);
    setcopysource({nullptr, nullptr, &plot1});
    graphsetButton = button("graphsetButton", "Graph settings");
    addbarcontrol(graphsetButton);

    // The options that change what is computed compute again; the others
    // only redraw.
    for (QComboBox *c : {formatCombo, projectionCombo, smoothingCombo}) {
        addcomputecontrol(c);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    }
    // These two compute again because the grid is made only when one of them is checked.
    for (QCheckBox *c : {contoursCheck, densityCheck}) {
        addcomputecontrol(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    // The mean is computed on every run and the great circles come from the kept angles, so these
    // three need no new run.
    for (QCheckBox *c : {labelsCheck, meanCheck, planesCheck})
        connect(c, &QCheckBox::toggled, this, [this] { draw(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // Once the net is drawn the paint box keeps its height at its width + 20:
    // the graph's margins (120 across, 140 down) then leave a square plot,
    // and the net round.
    plot1.paintbox->onresize = [this, rerender = plot1.paintbox->onresize] {
        if (plot1.grc) {
            const int h = plot1.paintbox->width() + 20;
            // Setting the height resizes the box and so can lead back here; the test ends that,
            // because the second time the height already fits.
            if (plot1.paintbox->height() != h)
                plot1.paintbox->setFixedHeight(h);
        }
        // The handler that was installed before is captured by value and still called, so
        // replacing onresize does not lose its work.
        if (rerender)
            rerender();
    };
    // The density grid of 10^6 data takes seconds: its share shows, and Stop
    // keeps what is on show.
    showpercentdone();
    offerstop();
    resize(640, 540);
}

TsphericalForm::~TsphericalForm() = default;

// Reads the selection without touching the pairs on show: they stay in vec1, vec2 and orgind until
// the run on the new ones has finished. False when takepoints finds nothing usable, and fresh_ is
// then left as it was.
bool TsphericalForm::checkselection() {
    std::vector<double> x, y;
    std::vector<int> rows;
    if (!takepoints(*columns, x, y, &rows))
        return false;
    auto p = std::make_shared<Tpairs>();
    p->n = static_cast<int>(x.size());
    p->x = onebased(x);
    p->y = onebased(y);
    // One element more than the data, because index 0 is unused; rows itself counts from 0, hence
    // the i - 1 below.
    p->rows = TarrayI(p->n + 1);
    for (int i = 1; i <= p->n; ++i)
        p->rows[i] = rows[static_cast<std::size_t>(i - 1)];
    fresh_ = std::move(p);
    return true;
}

bool TsphericalForm::computeresults() {
    // Has to be read before fresh_ is moved from, and is passed on to the finishing step, which
    // must know whether the pairs are new.
    const bool fresh = fresh_ != nullptr;
    std::shared_ptr<const Tpairs> p =
        fresh ? std::move(fresh_) : std::make_shared<Tpairs>(Tpairs{nData, vec1, vec2, orgind});
    fresh_.reset();
    if (!columns || p->n < 1)
        return true;
    // Everything one run produces, kept apart from the form so that an unfinished run leaves the
    // members alone.
    struct Trun {
        std::vector<Tvec3> data;
        Tsphstat stat;
        Tbingham bingham;
        Tkambgrid grid;
    };
    const bool gridded = contoursCheck->isChecked() || densityCheck->isChecked();
    // The controls are read here, in the capture list, so the task works on fixed values even if
    // the user changes a box while it runs.
    starttask<Trun>(
        [p, f = format(), proj = projection(), smoothing = static_cast<Tsmoothing>(smoothingCombo->currentIndex() + 1),
         gridded](const Trunhooks &hooks) {
            Trun r;
            std::vector<std::array<double, 2>> directions;
            for (int i = 1; i <= p->n; ++i) {
                // For example, strike 30 and dip 40 become azimuth 120 and inclination -50, so the
                // normal has z = -sin(-50) = 0.77 and points up.
                const Tdatum d = makedatum(p->x[i], p->y[i], f);
                r.data.push_back(d.v);
                directions.push_back({d.colatitude, d.azimuth});
            }
            r.stat = sphstat(directions);
            // Needs the tensor from sphstat, so it has to come after it.
            r.bingham = binghamtest(r.stat.t, p->n);
            // Without a map or contours the grid stays empty, and the empty one replaces the
            // former grid below.
            if (gridded)
                r.grid = GridKamb(r.data, optsigma, nGrid, proj, smoothing, 0, hooks);
            return r;
        },
        [this, p, fresh](Trun &r) {
            // The pairs are stored together with the vectors computed from them, since drawdata
            // reads vec1[i], orgind[i] and data[i - 1] as the same datum. After a mere change of
            // option the graph is not freed.
            if (fresh) {
                keep(nData, p->n);
                keep(vec1, TarrayE(p->x));
                keep(vec2, TarrayE(p->y));
                keep(orgind, TarrayI(p->rows));
                // A new selection starts a new graph with the default settings.
                if (plot1.grc)
                    freegraph(plot1.grc);
            }
            keep(data, std::move(r.data));
            keep(stat, std::move(r.stat));
            keep(bingham, std::move(r.bingham));
            keep(grid, std::move(r.grid));
            // draw returns at once while this is false, so it is set first.
            keep(computed, true);
            draw();
        });
    return true;
}

Tformat TsphericalForm::format() const { return static_cast<Tformat>(formatCombo->currentIndex()); }

Tprojection TsphericalForm::projection() const {
    return projectionCombo->currentIndex() == 1 ? Tprojection::equalangle : Tprojection::equalarea;
}

void TsphericalForm::columnsplot() { rerun(); }

void TsphericalForm::draw() {
    // A new selection waiting for its statistics has none of its own to draw.
    if (!columns || !computed || nData < 1 || selectionpending())
        return;
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = false;
        c.polargrid = true;
        c.frame = false;
        c.title = "Stereoplot";
        c.framecol = 0xFFFFFFFFu;
    });
    DrawNetFrame(g);
    drawdata(g);
    drawmean(g);
    showstatistics();
    if (contoursCheck->isChecked() || densityCheck->isChecked()) {
        // The limits cover every node, including those in the corners beyond the net, so the
        // extreme colours need not appear inside the circle.
        g.colorscalemin = grid.zmin;
        g.colorscalemax = grid.zmax;
        // The density map's colours with their scale beside the net.
        g.colorscale = densityCheck->isChecked();
        if (densityCheck->isChecked())
            mapGrid(g);
        if (contoursCheck->isChecked())
            contourlines(g);
    }
    // Equal limits on both axes keep the net round; its diameter takes 1/1.25 = 80% of the plot's
    // width, leaving room for the ticks.
    g.xscalestart = g.yscalestart = -1.25 * optradius;
    g.xscaleend = g.yscaleend = 1.25 * optradius;
    setscale(g);
    plot1.finish();
}

void TsphericalForm::DrawNetFrame(grcontext &g) {
    const double r = optradius, tick = r + 3;
    addellipse(g, 0, 0, r, r, 0, 1, claBlack, TStrokeDash::Solid, 0, true, false);
    addline(g, r, 0, tick, 0, 1, claBlack, TStrokeDash::Solid, -1);
    addline(g, -r, 0, -tick, 0, 1, claBlack, TStrokeDash::Solid, -1);
    addline(g, 0, r, 0, tick, 1, claBlack, TStrokeDash::Solid, -1);
    addline(g, 0, -r, 0, -tick, 1, claBlack, TStrokeDash::Solid, -1);
}

// Each datum as its row's symbol and name, or as its great circle in its
// row's colour.
void TsphericalForm::drawdata(grcontext &g) {
    const Tformat f = format();
    const Tprojection p = projection();
    const bool planes = planesCheck->isChecked(), labels = labelsCheck->isChecked();
    // orgind counts from the column's first row, the colours, symbols and names from the
    // selection's. With a column starting at row 5 and a selection at row 2 the offset is 3, so
    // row 1 of the column is row 4 of the lists.
    const int offset = columns->columnlist[0]->firstrow - columns->firstrow;
    for (int i = 1; i <= nData; ++i) {
        const int row = orgind[i] + offset;
        const TAlphaColor colour = row >= 1 && row < columns->rowcolors.length() ? columns->rowcolors[row] : claBlack;
        if (planes) {
            // The datum is made again because data holds only the vectors, not the plane angle and
            // azimuth that the circle needs.
            const Tpolyline line = greatcircle(makedatum(vec1[i], vec2[i], f), p, optradius);
            addpolyline(g, onebased(line.x), onebased(line.y), 1, colour, TStrokeDash::Solid, false);
            continue;
        }
        const Tvec3 &v = data[static_cast<std::size_t>(i - 1)];
        double x = 0, y = 0;
        if (!SphereProject2(v.x, v.y, v.z, x, y, p))
            continue;
        x *= optradius;
        y *= optradius;
        const auto text = [row](const Tstrings &list) {
            return row >= 1 && row <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(row - 1)]
                                                                      : std::string();
        };
        addsymbol(g, x, y, 2, text(columns->rowsymbols), colour);
        addtext(g, x, y, 2, claBlue, text(columns->rownames), labels);
    }
}

// A cross at the mean direction; none where the data have no mean (a zero
// resultant), which would otherwise sit at the centre as if pointing down.
void TsphericalForm::drawmean(grcontext &g) {
    if (!meanCheck->isChecked() || stat.ifault != 0)
        return;
    // Colatitude is measured from up, plunge downwards from the horizontal: a colatitude of 120
    // degrees is a plunge of 30, and -sin 30 = cos 120 = -0.5 is the same z.
    const double A = stat.azimuth, plunge = stat.colatitude - 90 * sphericalrad;
    double x = 0, y = 0;
    SphereProject2(std::cos(plunge) * std::sin(A), std::cos(plunge) * std::cos(A), -std::sin(plunge), x, y,
                   projection());
    x *= optradius;
    y *= optradius;
    const TAlphaColor colour = densityCheck->isChecked() && g.colorscheme == grayscale ? claRed : claBlack;
    addline(g, x - 5, y, x + 5, y, 2, colour, TStrokeDash::Solid, -1);
    addline(g, x, y - 5, x, y + 5, 2, colour, TStrokeDash::Solid, -1);
}

void TsphericalForm::showstatistics() {
    meanLabel->setText(qs(meanlabel(stat, format()).c_str()));
    sLabel->setText(qs(circnumber(bingham.S, 4).c_str()));
    // Ten identical directions have eigenvalues 1, 0, 0 and S = 7.5 * 10 * (1 - 1/3) = 50; that is
    // above 30, so S* reads N/A.
    ssLabel->setText(bingham.sstarshown ? qs(circnumber(bingham.Sstar, 4).c_str()) : qs("N/A"));
    pLabel->setText(qs(circnumber(bingham.p, 4).c_str()));
}

// The grid as a colour map over the square round the net, row 1 the
// northern row, clipped to the net.
void TsphericalForm::mapGrid(grcontext &g) {
    TarrayDD m(nGrid + 1, nGrid + 1);
    // The grid counts from 0 with j going north, the matrix from 1 with rows going south: j =
    // nGrid - 1 lands in row 1, j = 0 in row nGrid, and i = 0 in column 1.
    for (int i = 0; i < nGrid; ++i)
        for (int j = 0; j < nGrid; ++j)
            m[nGrid - j][i + 1] = grid.at(i, j);
    addmatrix(g, m, -optradius, -optradius, optradius, optradius, 0, 1, true);
}

// Uses the same square as mapGrid, so lines and colours coincide. As zmax includes nodes beyond
// the net, a high level may yield only segments that CLineOut drops.
void TsphericalForm::contourlines(grcontext &g) {
    for (double level : contourlevels(grid.zmax, optminimum, optci))
        for (const Tsegment &s : ContourGrid(grid, -optradius, -optradius, optradius, optradius, level))
            CLineOut(g, s);
}

// Takes the segment by value because clipping moves its ends: with a radius of 100, (90, 0)-(110,
// 0) is drawn as (90, 0)-(100, 0).
void TsphericalForm::CLineOut(grcontext &g, Tsegment s) {
    if (!ClipLineCircle(s, optradius))
        return;
    const TAlphaColor colour = densityCheck->isChecked() && g.colorscheme == grayscale ? claBlue : claBlack;
    addline(g, s.x1, s.y1, s.x2, s.y2, 1, colour, TStrokeDash::Solid, -1);
}
