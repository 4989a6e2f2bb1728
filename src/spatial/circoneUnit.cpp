/*
 * Analyses one column of angles and shows the statistics as a report and the angles as a rose or
 * arrow plot. recompute runs the calculation as a task and stores its result in shown; fillreport
 * and columnsplot then read from there, so options that affect the drawing alone can redraw
 * without a new calculation. columnsplot first finds the plot's radius, then adds the grid, the
 * mean and the diagram, all scaled to it. Angles in the result are in degrees and are turned into
 * radians where they are drawn.
 */
#include "spatial/circoneUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <string>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphshapes.h"
#include "graph/graphtexts.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "platform/widgets.h"
#include "spatial/circreport.h"

namespace {

const Tanalysisspec circonespec{"circoneForm", "Circular analysis, one sample", "circ-onesample.html",
                                Tanalysisdata::columns};

constexpr TAlphaColor circonegreycolour = 0xFF808080u;
constexpr double rad = std::numbers::pi / 180;

} // namespace

TcirconeForm::TcirconeForm(QWidget *owner) : Tanalysisframe(owner, circonespec), plot1(this, "PaintBox1", 385, 405) {
    // Its bootstrap can be stopped; what was shown stays.
    offerstop();
    circone_HTMLText = named(new Treporttext, "circone_HTMLText");

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    QGroupBox *typeBox = radiogroup(panel, "plottypeGroup", "Plot type");
    roseRadio = radio(typeBox, "roseRadio", "Rose plot", true);
    arrowRadio = radio(typeBox, "arrowRadio", "Arrow plot");
    QGroupBox *gridBox = radiogroup(panel, "gridtypeGroup", "Grid type");
    noneRadio = radio(gridBox, "noneRadio", "None");
    coarseRadio = radio(gridBox, "coarseRadio", "Coarse");
    fineRadio = radio(gridBox, "fineRadio", "Fine", true);
    axialCheck = check("axialCheck", "Axial (orientations)");
    geoCheck = check("geoCheck", "Geogr. convention");
    equalareaCheck = check("equalareaCheck", "Equal area");
    meanCheck = check("meanCheck", "Mean");
    countsCheck = check("countsCheck", "Counts");
    kernelCheck = check("kernelCheck", "Kernel density");
    binsEdit = edit("binsEdit", "10");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(typeBox);
    options->addWidget(gridBox);
    for (QWidget *w : std::initializer_list<QWidget *>{axialCheck, geoCheck, equalareaCheck, meanCheck, countsCheck,
                                                       kernelCheck})
        options->addWidget(w);
    options->addWidget(labelled("Plot bins:", binsEdit));
    options->addWidget(graphsetButton);
    options->addStretch();

    addpage("Statistics", {nullptr, circone_HTMLText}, circone_HTMLText);
    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    addcomputecontrol(axialCheck);
    addcomputecontrol(geoCheck);

    // These two boxes are options of circonesample, so a change needs a new calculation. The boxes
    // and buttons connected below change the drawing alone.
    for (QCheckBox *c : {axialCheck, geoCheck})
        connect(c, &QCheckBox::toggled, this, [this] { recompute(); });
    for (QCheckBox *c : {equalareaCheck, meanCheck, countsCheck, kernelCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    for (QRadioButton *r : {roseRadio, arrowRadio, noneRadio, coarseRadio, fineRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) // only the button that became selected redraws
                columnsplot();
        });
    // Runs at each keystroke; columnsplot ignores a text that is not yet a usable number of bins.
    connect(binsEdit, &QLineEdit::textChanged, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // The paint box keeps its height at its width + 20: the graph's margins
    // (120 across, 140 down) then leave a square plot, and the circle round.
    plot1.paintbox->onresize = [this, rerender = plot1.paintbox->onresize] {
        // A width of 385 gives a height of 405, and without the margins 385 - 120 = 405 - 140 =
        // 265. The height is set only when it differs, so that the resize this causes does not set
        // it again.
        const int h = plot1.paintbox->width() + 20;
        if (plot1.paintbox->height() != h)
            plot1.paintbox->setFixedHeight(h);
        // The paint box's earlier handler was captured before this one replaced it, and it must
        // still run for the graph to follow the new size.
        if (rerender)
            rerender();
    };
    resize(640, 520);
}

TcirconeForm::~TcirconeForm() = default;

bool TcirconeForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("Please select one column");
        return false;
    }
    // One angle has no spread: no interval, concentration or test to give.
    if (columns->columnlist[0]->n < circular::circminimumtested) {
        dialogs().error("More than one angle must be given");
        return false;
    }
    return true;
}

bool TcirconeForm::computeresults() {
    recompute();
    return true;
}

void TcirconeForm::recompute() {
    // One run: should it fail part way, what was on show comes back.
    runwhole([this] {
        // The boxes can be toggled before there is a selection or while a run is under way;
        // neither case may start a task.
        if (processing || !columns || columns->columnlist.empty())
            return;
        const Tcolumn &c = *columns->columnlist[0];
        circular::Tcirconeoptions o;
        o.axial = axialCheck->isChecked();
        o.geographic = geoCheck->isChecked();
        // The task captures the values and options it needs, so the calculation reads neither the
        // selection nor the check boxes.
        starttask<circular::Tcirconeresult>(
            [vec = c.vec, nall = c.nall, o](const Trunhooks &hooks) {
                return circular::circonesample(vec, nall, o, hooks);
            },
            [this](circular::Tcirconeresult &r) {
                // A stopped run's result is dropped whole: shown, the report and the plot stay in
                // step with each other.
                if (r.stopped)
                    return;
                // The result and the flag must be stored before the two calls below: both read
                // shown, and columnsplot does nothing until computed is set.
                keep(shown, std::move(r));
                keep(computed, true);
                fillreport();
                columnsplot();
            });
    });
}

void TcirconeForm::fillreport() {
    const circular::Tcirconeresult &r = shown;
    std::string t;
    t += "<b>Circular mean:</b>" + circtab(130) + circnumber(r.theta, 5) + "<br>";
    t += "<b>95% confidence:</b>" + circtab(130) + "(" + circnumber(r.conflow, 4) + ", " + circnumber(r.confhigh, 4) +
         ")<br>";
    t += "<b>Bootstrapped 95%:</b>" + circtab(130) + "(" + circnumber(r.bconflow, 4) + ", " +
         circnumber(r.bconfhigh, 4) + ")<br>";
    t += "<b>kappa:</b>" + circtab(130) + circnumber(r.kappa, 5) + "<br><br>";
    t += "<b>Watson´s <i>U</i><sup>2</sup> test for von Mises distribution</b><br>";
    // A test on too few angles says so in place of its p value.
    auto fewer = [](int minimum) { return "N/A (fewer than " + std::to_string(minimum) + " angles)"; };
    // Too few angles are marked by an empty text for this test, but by MISSING for the p values of
    // the other three.
    const std::string U2p = r.U2ptext.empty() ? fewer(circular::circminimumtested) : r.U2ptext;
    const std::string rayleighp =
        r.rayleighp == MISSING ? fewer(circular::circminimumtested) : circnumber(r.rayleighp, 5);
    // Rao's table holds three decimals: below 0.001 it says no more.
    const std::string raop = r.raop == MISSING  ? fewer(circular::circminimumspacings)
                             : r.raop < 0.001 ? std::string("&lt; 0.001")
                                              : circnumber(r.raop, 5);
    // This test shares its least number of angles with Rao's, while the Rayleigh and Watson tests
    // use circminimumtested.
    const std::string chip = r.chip == MISSING ? fewer(circular::circminimumspacings) : circnumber(r.chip, 5);
    t += "<b><i>U</i><sup>2</sup>:</b>" + circtab(90) + circnumber(r.U2, 4) + circtab(160) +
         "<b><i>p</i> (von Mises):</b>" + circtab(250) + U2p + "<br><br>";
    t += "<b>Tests for preferred direction</b><br>";
    t += "<b>Rayleigh´s <i>R</i>:</b>" + circtab(90) + circnumber(r.Rbar, 4) + circtab(160) +
         "<b><i>p</i> (uniform):</b>" + circtab(250) + rayleighp + "<br>";
    t += "<b>Rao´s <i>U</i>:</b>" + circtab(90) + circnumber(r.raoU, 4) + circtab(160) + "<b><i>p</i> (uniform):</b>" +
         circtab(250) + raop + "<br>";
    t += "<b><i>chi</i><sup>2</sup> (df=" + std::to_string(r.chidf) + "):</b>" + circtab(90) + circnumber(r.chi2, 4) +
         circtab(160) + "<b><i>p</i> (uniform):</b>" + circtab(250) + chip + "<br>";
    circone_HTMLText->settext(t);
}

void TcirconeForm::columnsplot() {
    if (!computed)
        return;
    bool ok = false;
    // An empty field, "12a" or "0" leaves the last plot standing, so it does not vanish while a
    // number is being typed.
    const int bins = binsEdit->text().trimmed().toInt(&ok);
    if (!ok || bins < 1)
        return;
    const bool axial = axialCheck->isChecked();
    // The rose and the kernel curve follow this choice; the arrows are drawn from shown.vec in
    // either case.
    const TarrayE &angles = axial ? shown.vecd : shown.vec;
    const std::string title = columns && !columns->columnlist.empty() ? columns->columnlist[0]->name : "";
    grcontext &g = plot1.start([&title](grcontext &c) {
        c.axes = false;
        c.polargrid = true;
        c.frame = false;
        c.title = title;
    });
    int M = 0;
    // With its four drawing flags off, this call is made for M, which sets the radius and must be
    // known before the grid is laid out.
    addrose(g, angles, angles, bins, equalareaCheck->isChecked(), axial, false, false, false, false, M);
    double v = M, w = M / 2.0;
    if (equalareaCheck->isChecked()) {
        // With equal area a radius grows as the root of its count, so w still marks half of M: M =
        // 16 gives v = 4 and w = 2.83, against 16 and 8 on the plain scale.
        v = std::sqrt(static_cast<double>(M));
        w = std::sqrt(M / 2.0);
    }
    addgrid(g, M, v, w);
    if (meanCheck->isChecked())
        addmean(g, v);
    adddiagram(g, angles, bins, v);
    // A quarter beyond the circle leaves room for the labels at 1.1 v and the mean arc at 1.2 v.
    // The limits must be set before setscale.
    g.xscalestart = g.yscalestart = -1.25 * v;
    g.xscaleend = g.yscaleend = 1.25 * v;
    setscale(g);
    plot1.finish();
}

// With "None" selected neither branch below runs and no grid is added.
void TcirconeForm::addgrid(grcontext &g, int M, double v, double w) {
    const bool arrows = arrowRadio->isChecked();
    const bool geo = geoCheck->isChecked();
    auto circle = [&](double r) {
        addellipse(g, 0, 0, r, r, 0, 0, circonegreycolour, TStrokeDash::Solid, 0, true, false);
    };
    if (coarseRadio->isChecked()) {
        circle(v);
        // The inner circle marks half of M, which means nothing for arrows, as they all reach v.
        if (!arrows)
            circle(w);
        addline(g, -v, 0, v, 0, 0, circonegreycolour, TStrokeDash::Solid, -1);
        addline(g, 0, -v, 0, v, 0, circonegreycolour, TStrokeDash::Solid, -1);
        // In the geographic convention 0 is at the top and 90 at the right; otherwise 0 is at the
        // right and 90 at the top.
        addtextcenter(g, 1.1 * v, 0, 2, claBlack, geo ? "90" : "0", true);
        addtextcenter(g, 0, 1.1 * v, 2, claBlack, geo ? "0" : "90", true);
    } else if (fineRadio->isChecked()) {
        for (int j = 0; j <= 11; ++j) {
            const double a = j * 30 * rad;
            // Under arrows the spokes shrink to ticks on the outer tenth of the radius, so they
            // are not mistaken for data.
            const double from = arrows ? 0.9 * v : 0;
            addline(g, from * std::cos(a), from * std::sin(a), v * std::cos(a), v * std::sin(a), 0, circonegreycolour,
                    TStrokeDash::Solid, -1);
            // Spokes fall on multiples of 30 degrees in both conventions, so only the labels move:
            // with j = 1 the text "30" stands at 60 degrees from the x axis, which is 30 clockwise
            // from the top.
            const double l = (geo ? 90 - 30 * j : 30 * j) * rad;
            addtextcenter(g, 1.1 * v * std::cos(l), 1.1 * v * std::sin(l), 2, claBlack, std::to_string(j * 30), true);
        }
        // Arrows get the outer circle alone, the rose four at quarters of M. M = 10 gives 2.5, 5,
        // 7.5 and 10, or the roots of these with equal area, so the last one meets v.
        for (int i = arrows ? 4 : 1; i <= 4; ++i) {
            const double r = (i * M) / 4.0;
            circle(equalareaCheck->isChecked() ? std::sqrt(r) : r);
        }
    }
}

// The mean direction to 1.2 v with its bootstrap arc (both ends of the axis
// for axial data); nothing where the sample has no mean direction.
void TcirconeForm::addmean(grcontext &g, double v) {
    const circular::Tcirconeresult &r = shown;
    if (!r.meandefined)
        return;
    const double R = 1.2 * v;
    const bool axial = axialCheck->isChecked();
    auto arc = [&](double from, double to) { addarc(g, from * rad, to * rad, R, 0, claRed, TStrokeDash::Solid); };
    // MISSING as the start stands for the centre of the circle, which gives a single ray; an angle
    // gives a line right across.
    auto ray = [&](double from, double to) {
        const double x1 = from == MISSING ? 0 : R * std::cos(from * rad);
        const double y1 = from == MISSING ? 0 : R * std::sin(from * rad);
        addline(g, x1, y1, R * std::cos(to * rad), R * std::sin(to * rad), 2, claRed, TStrokeDash::Solid, -1);
    };
    if (!geoCheck->isChecked()) {
        arc(r.bconflow, r.bconfhigh);
        if (axial) {
            ray(r.theta + 180, r.theta);
            arc(r.bconflow + 180, r.bconfhigh + 180);
        } else {
            ray(MISSING, r.theta);
        }
    } else {
        // A geographic angle t lies at 90 - t from the x axis, which reverses the interval: 20 to
        // 50 becomes 40 to 70. The upper limit therefore goes first, to keep the arc running from
        // the smaller angle to the larger.
        arc(90 - r.bconfhigh, 90 - r.bconflow);
        if (axial) {
            // 270 - t is the opposite end of the axis, 180 degrees on from 90 - t.
            ray(270 - r.theta, 90 - r.theta);
            arc(270 - r.bconfhigh, 270 - r.bconflow);
        } else {
            ray(MISSING, 90 - r.theta);
        }
    }
}

void TcirconeForm::adddiagram(grcontext &g, const TarrayE &angles, int bins, double v) {
    const bool axial = axialCheck->isChecked();
    const bool equal = equalareaCheck->isChecked();
    int M = 0;
    if (roseRadio->isChecked()) {
        // M is only a place for addrose to put its result here; the radius was settled in
        // columnsplot.
        addrose(g, angles, angles, bins, equal, axial, true, true, kernelCheck->isChecked(), countsCheck->isChecked(),
                M);
        return;
    }
    // Arrows in the colours of their rows.
    const circular::Tcirconeresult &r = shown;
    const Tcolumn &c = *columns->columnlist[0];
    // origrow counts from the column's own first row, rowcolors from that of the selection. With
    // the column starting at row 4 and the selection at row 2, the offset is 2 and the column's
    // row 3 takes colour 5.
    const int offset = c.firstrow - columns->firstrow;
    for (int i = 1; i <= r.n; ++i) {
        // The angle is drawn as it stands in the result, with no turn for the geographic
        // convention here, unlike the mean in addmean.
        const double x = r.vec[i] * rad;
        const int row = r.origrow[i] + offset;
        // A row outside the colour list is drawn in black; index 0 is not used.
        const TAlphaColor colour = row >= 1 && row < columns->rowcolors.length() ? columns->rowcolors[row] : claBlack;
        // A start at -v puts the tail at the opposite side, so an axial value becomes a full
        // diameter with no preferred end.
        const double from = axial ? -v : 0;
        addline(g, from * std::cos(x), from * std::sin(x), v * std::cos(x), v * std::sin(x), 1, colour,
                TStrokeDash::Solid, -1);
    }
    // The same addrose adds the density curve over the arrows, with the flags for the rose itself
    // and the counts off.
    if (kernelCheck->isChecked())
        addrose(g, angles, angles, bins, equal, axial, true, false, true, false, M);
}
