/*
 * Runs the ranking and scaling of a selected array from a form and shows the outcome as two tables
 * and four graphs. Compute reads the thresholds and the tolerance, copies the array and starts
 * rankingcompute as a task; showresult then stores the finished record together with the very
 * array it came from. The tables and graphs read that stored pair, so a tick box or spin box only
 * redraws and never computes again. An empty resultarr means that nothing has been computed yet,
 * and each drawing or filling routine tests it first.
 */
#include "stratigraphy/rankingUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec rankingspec{"rankingForm", "Ranking-scaling", "ranking.html", Tanalysisdata::array};

// A threshold typed into an edit: a whole number 0 or more, otherwise 1
// after the message.
int threshold(const QLineEdit &e, const char *message) {
    // Unreadable text and negative numbers meet in the one test below: "abc" and "-3" both bring
    // the message and give 1, while "0" is accepted as 0. The value is set to -1 again after a
    // failed parse, so nothing depends on what the call left in it.
    int v = -1;
    if (!trystrtoint(e.text().trimmed().toStdString(), v))
        v = -1;
    if (v < 0) {
        dialogs().error(message);
        v = 1;
    }
    return v;
}

// Significant digits of the tables and graph texts.
constexpr int rankingdigits = 4;

// Alpha is the top byte, then red, green and blue; all three are opaque.
constexpr TAlphaColor blue = 0xFF0000FFu, rankingred = 0xFFFF0000u, rankingblack = 0xFF000000u;

// The index counts from 0, while wells, columns and eventindices count from 1, so callers subtract
// 1. An index outside the list gives an empty name instead of reading past the end.
std::string name(const Tstrings &names, int index) {
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : "";
}

} // namespace

TrankingForm::TrankingForm(QWidget *owner)
    : Tanalysisframe(owner, rankingspec), plot1(this, "PaintBox1", 424, 370), plot2(this, "PaintBox2", 424, 370),
      plot3(this, "PaintBox3", 424, 370), plot4(this, "PaintBox4", 424, 370) {
    // Its ranking hears Stop; what was shown stays.
    offerstop();

    TMSFMXEdit1 = edit("TMSFMXEdit1", "1");
    TMSFMXEdit2 = edit("TMSFMXEdit2", "0");
    TMSFMXEdit3 = edit("TMSFMXEdit3", "1");
    TMSFMXEdit4 = edit("TMSFMXEdit4", "1");
    goButton = button("goButton", "Compute");
    Label8 = named(new QLabel(QStringLiteral("0")), "Label8");
    Label6 = named(new QLabel(QStringLiteral("0")), "Label6");
    Label10 = named(new QLabel(QStringLiteral("0")), "Label10");
    auto counter = [](const char *caption, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(qs(caption)));
        row->addWidget(value);
        row->addStretch();
        return row;
    };
    auto *control = new QWidget;
    {
        QVBoxLayout *panel = controlpanel({labelled("Well threshold", TMSFMXEdit1),
                                           labelled("Tolerance", TMSFMXEdit2),
                                           labelled("Pair threshold", TMSFMXEdit3),
                                           labelled("Scaling threshold", TMSFMXEdit4), goButton,
                                           counter("Ranking iterations:", Label8),
                                           counter("Scaling iterations:", Label6),
                                           counter("Number of cycles:", Label10)});
        panel->addStretch();
        control->setLayout(panel);
    }
    rankingGrid = named(new Tresultgrid, "rankingGrid");
    scalingGrid = named(new Tresultgrid, "scalingGrid");
    for (Tresultgrid *g : {rankingGrid, scalingGrid}) {
        g->setfixedrows(1);
        g->setrowcount(1);
    }
    // Without a result both calls write only the row of headings, so the empty tables already have
    // their columns.
    fillranking();
    fillscaling();

    graphsetButton1 = button("graphsetButton1", "Graph settings");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    graphsetButton3 = button("graphsetButton3", "Graph settings");
    graphsetButton4 = button("graphsetButton4", "Graph settings");
    auto panelof = [](std::initializer_list<Tpanelrow> rows) {
        auto *w = new QWidget;
        QVBoxLayout *l = controlpanel(rows);
        l->addStretch();
        w->setLayout(l);
        return w;
    };
    // The range stays 1 to 1 until showresult knows how many wells and columns there are. The
    // values count from 1, as the rows and columns of the array do.
    auto spin = [](const char *objectname) {
        auto *s = named(new QSpinBox, objectname);
        s->setRange(1, 1);
        s->setValue(1);
        return s;
    };
    wellSpin = spin("wellSpin");
    wellLabel = named(new QLabel, "wellLabel");
    rankdepthCheck = check("rankdepthCheck", "Ranked depths");
    scaledoptseqCheck = check("scaledoptseqCheck", "Scaled opt.seq.");
    LOCCheck = check("LOCCheck", "Line of corr.");
    labelCheck = check("labelCheck", "Event labels");
    varianceSpin = spin("varianceSpin");
    eventLabel = named(new QLabel, "eventLabel");
    rankdepthvarCheck = check("rankdepthvarCheck", "Ranked depths");
    scaledoptseqvarCheck = check("scaledoptseqvarCheck", "Scaled opt.seq.");

    addpage("Control", {}, control);
    addpage("Ranking", {rankingGrid}, rankingGrid);
    addpage("Scaling", {scalingGrid}, scalingGrid);
    addpage("Event distrib.", {nullptr, nullptr, &plot1}, graphpage(plot1, panelof({graphsetButton1})));
    addpage("Scattergrams", {nullptr, nullptr, &plot2},
            graphpage(plot2, panelof({labelled("Well", wellSpin), wellLabel, rankdepthCheck, scaledoptseqCheck,
                                      LOCCheck, labelCheck, graphsetButton2})));
    addpage("Dendrogram", {nullptr, nullptr, &plot3}, graphpage(plot3, panelof({graphsetButton3})));
    addpage("Variance", {nullptr, nullptr, &plot4},
            graphpage(plot4, panelof({labelled("Event", varianceSpin), eventLabel, rankdepthvarCheck,
                                      scaledoptseqvarCheck, graphsetButton4})));
    addcomputecontrol(goButton);
    // The graph controls stay off until showresult has a result to draw from.
    enablegraphcontrols(false);

    connect(goButton, &QPushButton::clicked, this, &TrankingForm::goButtonClick);
    connect(wellSpin, &QSpinBox::valueChanged, this, [this] { plotscatter(); });
    for (QCheckBox *c : {rankdepthCheck, scaledoptseqCheck, LOCCheck, labelCheck})
        connect(c, &QCheckBox::toggled, this, [this] { plotscatter(); });
    connect(varianceSpin, &QSpinBox::valueChanged, this, [this] { plotvariance(); });
    for (QCheckBox *c : {rankdepthvarCheck, scaledoptseqvarCheck})
        connect(c, &QCheckBox::toggled, this, [this] { plotvariance(); });
    connect(graphsetButton1, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    plot3.redraw = [this] { plotdendro(); };
    connect(graphsetButton4, &QPushButton::clicked, this, [this] { plot4.showsettings(); });
    resize(584, 434);
}

TrankingForm::~TrankingForm() = default;

// N is the number of selected columns here; once a run has ended, showresult replaces it by the
// number of events kept.
void TrankingForm::selectiontaken() {
    M = arr->numrows;
    N = arr->numcolumns;
}

// Taking a selection computes nothing: the results on show stay until the
// next Compute.
bool TrankingForm::computeresults() {
    computesonrequest();
    return true;
}

// A bad threshold is replaced by 1 and a negative tolerance by 0, and the run goes on; a tolerance
// that is not a number returns false and ends the attempt. By then the three thresholds in o have
// already been changed, so the caller must pass a copy.
bool TrankingForm::readparameters(Trankingoptions &o) {
    // In this order, each message before the next edit is read.
    o.kc = threshold(*TMSFMXEdit1, "Invalid well threshold, using 1");
    o.mc1 = threshold(*TMSFMXEdit3, "Invalid pair threshold, using 1");
    o.mc2 = threshold(*TMSFMXEdit4, "Invalid scaling pair threshold, using 1");
    const std::string text = TMSFMXEdit2->text().trimmed().toStdString();
    double tol = 0;
    if (!trystrtofloat(text, tol)) {
        dialogs().error("'" + text + "' is not a valid floating point value");
        return false;
    }
    if (tol < 0) {
        dialogs().error("Invalid tolerance value, using 0");
        tol = 0;
    }
    o.tol = tol;
    return true;
}

void TrankingForm::goButtonClick() {
    if (processing || !arr)
        return;
    // Working on a copy leaves the options of the last accepted input untouched when the tolerance
    // cannot be read. The copy also carries along the two interchange limits, which no edit sets.
    Trankingoptions o = options;
    if (!readparameters(o))
        return;
    options = o;
    // The run and the display share this copy, so a selection taken while the task is running
    // cannot alter the data under it or put other names beside its results. Both functions below
    // hold it, and showresult passes it on to resultarr.
    auto source = std::make_shared<const Tmyarray>(*arr);
    starttask<Trasc>([source, o](const Trunhooks &hooks) { return rankingcompute(source->arr, o, hooks); },
                     [this, source](Trasc &r) { showresult(r, source); });
}

void TrankingForm::enablegraphcontrols(bool on) {
    for (QWidget *c : std::initializer_list<QWidget *>{
             graphsetButton1, graphsetButton2, graphsetButton3, graphsetButton4, wellSpin, rankdepthCheck,
             scaledoptseqCheck, LOCCheck, labelCheck, varianceSpin, rankdepthvarCheck, scaledoptseqvarCheck})
        c->setEnabled(on);
}

// The order matters: the message and the counters are taken from r, then the record and its array
// are stored, then the spin boxes get their new limits, and only then are the tables and graphs
// made from what was stored.
void TrankingForm::showresult(Trasc &r, std::shared_ptr<const Tmyarray> source) {
    if (!r.limitmessage.empty())
        dialogs().error(r.limitmessage);
    // A ranking stopped at a limit leaves its counters as they were.
    if (r.rankingended) {
        Label8->setText(QString::number(r.interchanges));
        Label10->setText(QString::number(r.cycles));
    }
    // This is set in either case, so after a ranking stopped at a limit the new number of passes
    // stands beside the two older counters.
    Label6->setText(QString::number(r.passes));
    keep(N, r.N);
    // The record is given away here. Whatever is needed from r must be read above this line;
    // everything below uses result.
    keep(result, std::move(r));
    keep(resultarr, std::move(source));
    ++computecount;
    {
        // The maxima first, without drawing from the spin boxes.
        const QSignalBlocker quietwell(wellSpin), quietevent(varianceSpin);
        // Lowering a maximum also lowers a value above it: well 12 becomes 8 when the new array
        // has 8 wells. That would signal a change and draw at once, hence the blockers. The lower
        // bound of 1 keeps the maximum from falling under the spin box's minimum.
        wellSpin->setMaximum(std::max(resultarr->numrows, 1));
        // This box counts selected columns, not kept events, because plotvariance compares its
        // value with the column of each point. A column that was not kept as an event can be
        // chosen and gives no bars.
        varianceSpin->setMaximum(std::max(resultarr->numcolumns, 1));
    }
    enablegraphcontrols(true);
    fillranking();
    fillscaling();
    plotevdistrib();
    plotscatter();
    plotdendro();
    plotvariance();
}

// Position 1 stands in the bottom row and the last position directly under the headings: with n =
// 5, position 1 goes to row 5 and position 5 to row 1.
void TrankingForm::fillranking() {
    Tresultgrid &g = *rankingGrid;
    const int n = resultarr ? result.N : 0;
    g.setcolcount(3);
    g.setrowcount(n + 1);
    g.clearcells();
    g.setcolwidth(0, 60);
    g.setcolwidth(1, 120);
    g.setcolwidth(2, 200);
    g.setcells(0, 0, "Position");
    g.setcells(1, 0, "Range");
    g.setcells(2, 0, "Event");
    for (int p = 1; p <= n; ++p) {
        const int row = n + 1 - p;
        // The bounds in irange lie just outside the range, so an event strictly ordered against
        // both neighbours has p - 1 and p + 1. At p = 5, bounds 4 and 6 give 0 and 0 and the cell
        // stays blank; bounds 3 and 6 give -1 and 0, shown as "-1-0".
        const int a = result.irange[p][1] - p + 1;
        const int b = result.irange[p][2] - p - 1;
        g.setcells(0, row, std::to_string(p));
        g.setcells(1, row, a == 0 && b == 0 ? "" : std::to_string(a) + "-" + std::to_string(b));
        // The ranked order is stored as whole numbers in a real array, so it is converted before
        // it can serve as an index.
        const int e = static_cast<int>(result.rank[p]);
        g.setcells(2, row, name(resultarr->colnames, result.eventindices[e] - 1));
    }
}

// The row of position p describes the step from p to p + 1, which is the row above it. With
// qdar[2] = 0.4 and qdar[3] = 1.0, the row of position 2 shows the distance 0.6 and the cumulative
// distance 1.0. The last position has no next neighbour and gets only its number and name.
void TrankingForm::fillscaling() {
    Tresultgrid &g = *scalingGrid;
    const int n = resultarr ? result.N : 0;
    g.setcolcount(7);
    g.setrowcount(n + 1);
    g.clearcells();
    g.setcolwidth(0, 60);
    g.setcolwidth(1, 170);
    for (int c = 2; c <= 6; ++c)
        g.setcolwidth(c, 75);
    int c = 0;
    for (const char *h : {"Position", "Event", "Distance", "Cum. Dist.", "Sample size", "Weight", "Stdev"})
        g.setcells(c++, 0, h);
    for (int p = 1; p <= n; ++p) {
        const int row = n + 1 - p;
        g.setcells(0, row, std::to_string(p));
        g.setcells(1, row, name(resultarr->colnames, result.eventindices[result.ircode[p]] - 1));
        if (p == n)
            continue;
        g.setcells(2, row, resulttext(result.qdar[p + 1] - result.qdar[p], rankingdigits));
        g.setcells(3, row, resulttext(result.qdar[p + 1], rankingdigits));
        g.setcells(4, row, std::to_string(result.ssize[p]));
        g.setcells(5, row, resulttext(result.wgt[p], rankingdigits));
        // This cell can show one of the two codes, RASC_NEGATIVEVARIANCE or RASC_NODF, in place of
        // a deviation.
        g.setcells(6, row, resulttext(result.st[p], rankingdigits));
    }
}

void TrankingForm::plotevdistrib() {
    if (!resultarr)
        return;
    grcontext &g = plot1.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = "Wells";
    g.ylabeltext = "Events";
    // Only the array is used, not the ranking: the curve holds the observations of all selected
    // columns, including those that missed the well threshold.
    addlineseries(g, eventdistribution(resultarr->arr), 1, rankingred, TStrokeDash::Solid, false);
    autoscale(g, true, true);
    plot1.finish();
}

// The dendrogram laid out in pixels of the picture it is drawn on: each
// event's name right-aligned beside its leaf (the left end of its row's line,
// at distance 0) and centred on the line, the tree in the middle at one
// scale of interevent distance, each gap between two rows in a column at the
// right, and beneath the tree its own axis of that distance, from 0 to the
// last merge, with its title. A row's line has a place of its own, so the
// picture is laid out again when it is resized (plot3.redraw).
void TrankingForm::plotdendro() {
    if (!resultarr)
        return;
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
        c.xlabeltext = "Interevent distance";
        // Each name has the row of its leaf, laid out below for the size
        // shown: no name is moved off it.
        c.fixedlabels = true;
    });
    const int n = result.N;
    // Without kept events the picture is finished empty; going on would divide by n below.
    if (n < 1) {
        plot3.finish();
        return;
    }
    const Tdendrogram d = dendrogram(result.qdar, n);
    std::vector<std::string> names(static_cast<std::size_t>(n) + 1), gaps(static_cast<std::size_t>(n) + 1);
    // Texts are measured in the graph's own font and size, as the column widths below are taken
    // from them.
    const auto size = [&g](const std::string &t) { return textmeasure().measure(t, g.font, g.fontsize); };
    double namew = 0, gapw = 0, th = size("0").height;
    for (int p = 1; p <= n; ++p) {
        names[static_cast<std::size_t>(p)] = name(resultarr->colnames, result.eventindices[result.ircode[p]] - 1);
        namew = std::max(namew, size(names[static_cast<std::size_t>(p)]).width);
        if (p < n) {
            gaps[static_cast<std::size_t>(p)] = resulttext(result.qdar[p + 1] - result.qdar[p], rankingdigits);
            gapw = std::max(gapw, size(gaps[static_cast<std::size_t>(p)]).width);
        }
    }

    // Pixels of the plot area and how they are shared out.
    const QSize picture = plot3.drawsize();
    const double w = std::max(picture.width() - 2 * plotleft, 1.0), h = std::max(picture.height() - 2 * plottop, 1.0);
    constexpr double pad = 6, tick = 5;
    // A single event, or distances that are all 0, gives glast = 0; the span of 1 then keeps the
    // scale below finite.
    const double reach = d.glast > 0 && std::isfinite(d.glast) ? d.glast : 1; // the distance the tree spans
    // The three pads lie between names and tree, between tree and gap column, and at the right
    // edge. With w = 400, names of 80 and gaps of 40 pixels, the tree gets 400 - 120 - 18 = 262.
    // Long names cannot press it below a quarter of the width.
    const double treew = std::max(w - namew - gapw - 3 * pad, 0.25 * w);
    const double sx = treew / reach;                       // pixels per unit of distance
    // The sum must match the offsets used in drawing below: 2 pixels from the rows to the axis,
    // the tick, 2 more, the tick labels, 4, the title. With th = 12 it is 37; a change in one
    // place needs the same change in the other.
    const double axish = tick + 2 + th + 4 + th + 2;       // axis, tick labels and title below the rows
    // With h = 300, th = 12 and ten events, each row is (300 - 37) / 10 = 26.3 pixels high. The
    // rows keep at least half the height.
    const double sy = std::max(h - axish, 0.5 * h) / n;    // pixels per row
    // The limits are chosen so that one unit of x is exactly sx pixels and one row sy pixels.
    // Distance 0 falls namew + pad pixels from the left edge, and the top edge lies half a row
    // above leaf n. Pixel offsets can then be turned into graph units by dividing by sx or sy.
    g.xscalestart = -(namew + pad) / sx;
    g.xscaleend = g.xscalestart + w / sx;
    g.yscaleend = n + 0.5;
    g.yscalestart = g.yscaleend - h / sy;

    for (const Tdendroline &l : d.lines)
        addline(g, l.x1, l.y1, l.x2, l.y2, 1, blue, TStrokeDash::Solid, -1);
    for (int p = 1; p <= n; ++p) {
        addtextright(g, -pad / sx, p, 0, rankingblack, names[static_cast<std::size_t>(p)], true);
        if (p < n)
            addtextright(g, g.xscaleend - pad / sx, p + 0.5, 0, rankingblack, gaps[static_cast<std::size_t>(p)], true);
    }

    // The axis of distance under the tree.
    const double yaxis = 0.5 - 2 / sy;
    addline(g, 0, yaxis, reach, yaxis, 0, rankingblack, TStrokeDash::Solid, 1);
    double first = 0, step = 0, last = 0;
    int failed = 1, decimals = 0;
    bool exponential = false;
    niceticks(0, reach, 5, first, step, last, failed, decimals, exponential);
    // The flag starts as failed, so ticks are drawn only after a reported success, and a step of 0
    // would never advance the loop. The small factor on reach keeps a last tick that rounding has
    // put just beyond it, and the bound of 20 steps ends the loop in any case.
    if (failed == 0 && step > 0)
        for (double v = first; v <= reach * (1 + 1e-12) && v <= first + 20 * step; v = snaptick(v + step, step)) {
            if (v < 0)
                continue;
            addline(g, v, yaxis, v, yaxis - tick / sy, 0, rankingblack, TStrokeDash::Solid, 1);
            addtextcenter(g, v, yaxis - (tick + 2 + th / 2) / sy, 0, rankingblack,
                          exponential ? resulttext(v, 5) : floattostrfixed(v, decimals), true);
        }
    addtextcenter(g, reach / 2, yaxis - (tick + 2 + th + 4 + th / 2) / sy, 0, rankingblack, g.xlabeltext, true);
    setscale(g);
    plot3.finish();
}

void TrankingForm::plotscatter() {
    if (!resultarr)
        return;
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Optimal sequence";
        c.ylabeltext = "Depth in well";
    });
    const int w = wellSpin->value();
    wellLabel->setText(qs(name(resultarr->rownames, w - 1).c_str()));
    const Twellpoints pts =
        wellpoints(result, resultarr->arr, w, rankdepthCheck->isChecked(), scaledoptseqCheck->isChecked());
    // A well without observations leaves both arrays with only their unused element 0; the loops
    // then do nothing and fitquad gives no line.
    TarrayE x(pts.k + 1), y(pts.k + 1);
    for (int j = 1; j <= pts.k; ++j) {
        x[j] = pts.x[j];
        y[j] = pts.y[j];
    }
    adddots(g, x, y, blue, false);
    for (int j = 1; j <= pts.k; ++j)
        addtext(g, x[j], y[j], 1, blue, name(resultarr->colnames, pts.col[j] - 1), labelCheck->isChecked());
    if (LOCCheck->isChecked()) {
        // A well of fewer than three points or of one x has no line.
        const Tloc loc = fitquad(x, y, pts.k);
        if (loc.ok) {
            TarrayE cx(51), cy(51), up(51), down(51);
            for (int t = 1; t <= 50; ++t) {
                // The points come in increasing x, so x[1] and x[pts.k] are the ends: t = 1 gives
                // the first, t = 50 the last, with 49 equal steps between.
                cx[t] = x[1] + ((t - 1) / 49.0) * (x[pts.k] - x[1]);
                cy[t] = loc.at(cx[t]);
                // A point of the band beyond the largest double is not drawn.
                const double u = loc.edge(cx[t], 2.0), d = loc.edge(cx[t], -2.0);
                up[t] = std::isfinite(u) ? u : MISSING;
                down[t] = std::isfinite(d) ? d : MISSING;
            }
            addpolyline(g, cx, cy, 1, rankingred, TStrokeDash::Solid, false);
            addpolyline(g, cx, up, 1, blue, TStrokeDash::Solid, false);
            addpolyline(g, cx, down, 1, blue, TStrokeDash::Solid, false);
        }
    }
    autoscale(g, true, true);
    // The right end is moved one unit beyond what autoscale chose, so this has to come after it.
    g.xscaleend += 1;
    setscale(g);
    plot2.finish();
}

// For one event, each well gets its own line of correlation through all its points, the event's
// own included, and the bar is that event's distance from the line. The tick boxes change the x
// and y of the points, and so the lines as well as the bars.
void TrankingForm::plotvariance() {
    if (!resultarr)
        return;
    grcontext &g = plot4.start([](grcontext &c) {
        c.axes = true;
        c.centerAx = true;
        c.xlabels = true;
        c.ylabeltext = "Deviation from LOC";
    });
    const int ev = varianceSpin->value();
    eventLabel->setText(qs(name(resultarr->colnames, ev - 1).c_str()));
    // This hides the form's own M, which a newly taken selection may have changed since the run;
    // the bars belong to the wells of the stored array.
    const int M = resultarr->numrows;
    g.M = M;
    g.xlabelstringlist = std::vector<std::string>(resultarr->rownames.begin(), resultarr->rownames.end());
    // Each well starts as missing and stays so if the event was not seen there or the well has no
    // line.
    TarrayE deviation(M + 1, MISSING);
    for (int w = 1; w <= M; ++w) {
        const Twellpoints pts = wellpoints(result, resultarr->arr, w, rankdepthvarCheck->isChecked(),
                                           scaledoptseqvarCheck->isChecked());
        TarrayE x(pts.k + 1), y(pts.k + 1);
        for (int j = 1; j <= pts.k; ++j) {
            x[j] = pts.x[j];
            y[j] = pts.y[j];
        }
        // A well without a line of correlation has no deviation.
        const Tloc loc = fitquad(x, y, pts.k);
        if (!loc.ok)
            continue;
        for (int j = 1; j <= pts.k; ++j)
            if (pts.col[j] == ev) {
                // A deviation beyond the largest double gets no bar.
                const double r = loc.residual(x[j], y[j]);
                deviation[w] = std::isfinite(r) ? r : MISSING;
            }
    }
    addbars(g, deviation, 1, 1, 1, TarrayCol(M + 1, blue), false);
    autoscale(g, false, true);
    // The x limits are set by hand after autoscale: eight wells give 0 to 9, which leaves one unit
    // outside the first and the last well.
    g.xscalestart = 0;
    g.xscaleend = M + 1;
    setscale(g);
    plot4.finish();
}
