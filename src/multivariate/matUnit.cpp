/*
 * Runs the modern analog technique in a window with five pages: the reconstruction plot, the
 * distance histogram, the semivariogram and two result tables. A new selection goes into pending_
 * in checkselection, and computeresults moves it into a task that computes distances and a first
 * reconstruction; the window's own data are replaced only when that task has succeeded. A changed
 * measure renews just the distances and the threshold field, and Recompute then makes a
 * reconstruction from what is held. showrecon is the one place where a reconstruction enters the
 * window, and it redraws the pages from the members. computed_ keeps the controls quiet until
 * there is something to work on.
 */
#include "multivariate/matUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/histograms.h"
#include "numlib/descriptive.h"
#include "frames/scoreplot.h"
#include "numlib/runpart.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec matspec{"matForm", "Modern Analog Technique", "modern-analog.html", Tanalysisdata::array};

// The most bins the semivariogram takes; a larger count is ignored like one
// that is not a positive whole number.
constexpr int maxsemibins = 100000;

// The plot's objects after the symbols (the 1:1 line is added before them).
const Tscoreorder plotorder = {Tscoreobject::rowlabels, Tscoreobject::ellipses, Tscoreobject::hulls};

// General format with p digits and at least e exponent digits; "NA" for a
// value that is not a finite number.
std::string gen(double x, int p, int e) {
    // Formatting is left to floattostrg for finite numbers alone, so an infinite or undefined
    // result shows as text instead.
    return std::isfinite(x) ? floattostrg(x, p, e) : std::string("NA");
}

QString qgen(double x, int p, int e) { return QString::fromStdString(gen(x, p, e)); }

std::string mattext(const QLineEdit &e) { return e.text().toStdString(); }

// An edit's whole number or floating point number; otherwise the conversion
// message ("'TEXT' is not a valid integer value", or floating point value)
// and nothing.
template <class T> std::optional<T> readnumber(const QLineEdit &e) {
    // Two forms of the text are kept: the trimmed one is converted, so blanks at the ends do no
    // harm, while the message quotes the field exactly as typed.
    const std::string t = mattext(e), trimmed = e.text().trimmed().toStdString();
    T v{};
    const bool ok = [&] {
        // The two converters take different target types, so the branch has to be chosen at
        // compile time; with a plain if both calls would have to compile for each T.
        if constexpr (std::is_same_v<T, int>)
            return trystrtoint(trimmed, v);
        else
            return trystrtofloat(trimmed, v);
    }();
    if (!ok) {
        dialogs().error("'" + t + "' is not a valid " + (std::is_same_v<T, int> ? "integer" : "floating point") +
                        " value");
        return std::nullopt;
    }
    return v;
}
std::optional<int> readint(const QLineEdit &e) { return readnumber<int>(e); }
std::optional<double> readfloat(const QLineEdit &e) { return readnumber<double>(e); }

// "N analogs:" within 1..nmod-1 (the cross-validation has nmod-1 analogs).
std::optional<int> readanalogs(const QLineEdit &e, int nmod) {
    const std::optional<int> n = readint(e);
    // An empty n has had its message from readint already. With 2 modern samples the sole value
    // let through is 1.
    if (n && (*n < 1 || *n > nmod - 1)) {
        dialogs().error("N analogs: must be a whole number from 1 to " + std::to_string(nmod - 1));
        return std::nullopt;
    }
    return n;
}

Tresultgrid *grid(const char *name, int cols) {
    auto *g = named(new Tresultgrid, name);
    g->setcolcount(cols);
    for (int c = 0; c < cols; ++c)
        g->setcolwidth(c, 120);
    return g;
}

// The stretch at the end takes up the spare height, so the controls stay together at the top of
// the panel.
QWidget *sidepanel(const char *name, std::initializer_list<QWidget *> controls) {
    auto *panel = named(new QWidget, name);
    auto *column = new QVBoxLayout(panel);
    for (QWidget *w : controls)
        column->addWidget(w);
    column->addStretch();
    panel->setFixedWidth(170);
    return panel;
}

} // namespace

TmatForm::TmatForm(QWidget *owner)
    : Tanalysisframe(owner, matspec), plot1(this, "PaintBox1", 440, 380), plot2(this, "PaintBox2", 440, 380),
      plot3(this, "PaintBox3", 440, 380) {
    labelsCheck = check("labelsCheck", "Row labels");
    ellipseCheck = check("ellipseCheck", "95% ellipses");
    convexCheck = check("convexCheck", "Convex hulls");
    weightCombo = combo("weightCombo", {"Equal", "Inverse dissimilarity", "Inverse rank"});
    corrCombo = named(new QComboBox, "corrCombo");
    // Filled in the order of the enumeration, so the combo index can be cast to a measure
    // directly.
    for (const char *m : matmeasurenames())
        corrCombo->addItem(qs(m));
    corrCombo->setCurrentIndex(static_cast<int>(matdefaultmeasure));
    // Stays empty until the first run writes the default threshold into it.
    distEdit = edit("distEdit", "");
    NanaEdit = edit("NanaEdit", "5");
    jumpEdit = edit("jumpEdit", "0");
    jumpCheck = check("jumpCheck", "Jump method");
    r2Label = named(new QLabel(qs("r2Label")), "r2Label");
    rmsepLabel = named(new QLabel(qs("rmsepLabel")), "rmsepLabel");
    computeButton = button("computeButton", "Recompute");
    graphsetButton1 = button("graphsetButton1", "Graph settings");
    QWidget *panel2 = sidepanel(
        "Panel2", {labelsCheck, ellipseCheck, convexCheck, labelled("Weighting", weightCombo),
                   labelled("Dissimilarity measure", corrCombo), labelled("Dist. thresh.:", distEdit),
                   labelled("N analogs:", NanaEdit), labelled("Jump level:", jumpEdit), jumpCheck,
                   labelled("R2:", r2Label), labelled("RMSEP:", rmsepLabel), computeButton, graphsetButton1});

    graphsetButton2 = button("graphsetButton2", "Graph settings");

    modelCombo = named(new QComboBox, "modelCombo");
    // The index in this combo is the model's number: semiplot copies it into semi.model, and
    // optimButtonClick sets it from the fitted model.
    for (const char *m : semimodelnames())
        modelCombo->addItem(qs(m));
    nuggetEdit = edit("nuggetEdit", "");
    rangeEdit = edit("rangeEdit", "");
    scaleEdit = edit("scaleEdit", "");
    optimButton = button("optimButton", "Optimize");
    r2matLabel = named(new QLabel, "r2matLabel");
    binsEdit = edit("binsEdit", "10");
    auto *plotGroup = radiogroup(nullptr, "plotGroup", "Plot");
    semiRadio = radio(plotGroup, "semiRadio", "Semivariogram", true);
    countRadio = radio(plotGroup, "countRadio", "Distance counts");
    graphsetButton3 = button("graphsetButton3", "Graph settings");

    // The leading colons make the lookup start outside the class, so the helper above is meant and
    // not a member of that name.
    TMSFMXGrid1 = ::grid("TMSFMXGrid1", 2);
    TMSFMXGrid2 = ::grid("TMSFMXGrid2", 4);

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel2));
    addpage("Dissimilarities", {nullptr, nullptr, &plot2}, graphpage(plot2, sidepanel("Panel3", {graphsetButton2})));
    addpage("Semivariogram", {nullptr, nullptr, &plot3},
            graphpage(plot3, sidepanel("Panel4", {labelled("Model:", modelCombo), labelled("Nugget:", nuggetEdit),
                                                  labelled("Range:", rangeEdit), labelled("Scale:", scaleEdit),
                                                  optimButton, labelled("SSerror:", r2matLabel),
                                                  labelled("Bins:", binsEdit), plotGroup, graphsetButton3})));
    addpage("Reconstructions", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Cross validation", {TMSFMXGrid2}, TMSFMXGrid2);
    resize(640, 480);

    addcomputecontrol(computeButton);
    addcomputecontrol(corrCombo);
    // The distances of many samples take seconds: their share shows, and
    // Stop leaves the earlier results.
    showpercentdone();
    offerstop();
    connect(computeButton, &QPushButton::clicked, this, [this] { recompute(); });
    // This signal also comes when the program changes the index, so taskended blocks it while it
    // puts an earlier measure back. Before the first result a change does nothing here;
    // computeresults reads the combo itself.
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed_)
            newdistance();
    });
    for (QCheckBox *c : {labelsCheck, ellipseCheck, convexCheck})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (computed_)
                plot();
        });
    connect(graphsetButton1, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed_)
            semiplot();
    });
    // textEdited is sent for typing but not for setText, so showrecon and the optimiser can fill
    // these fields without starting a redraw for each one.
    connect(nuggetEdit, &QLineEdit::textEdited, this, [this] { semiparamchanged(nuggetEdit, semi.nugget, false); });
    connect(rangeEdit, &QLineEdit::textEdited, this, [this] { semiparamchanged(rangeEdit, semi.range, true); });
    connect(scaleEdit, &QLineEdit::textEdited, this, [this] { semiparamchanged(scaleEdit, semi.scale, false); });
    // Waits for the end of editing, so a half-typed count is not drawn. A refused text leaves
    // numbins and the plot as they are.
    connect(binsEdit, &QLineEdit::editingFinished, this, [this] {
        int v = 0;
        if (computed_ && trystrtoint(binsEdit->text().trimmed().toStdString(), v) && v > 0 && v <= maxsemibins) {
            numbins = v;
            semiplot();
        }
    });
    for (QRadioButton *r : {semiRadio, countRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && computed_)
                semiplot();
        });
    connect(optimButton, &QPushButton::clicked, this, [this] { optimButtonClick(); });
}

TmatForm::~TmatForm() = default;

// The environmental variable is in column 1 of the selection, and its name serves as axis title
// and table heading.
std::string TmatForm::envname() const { return arr ? nameat(arr->colnames, 1) : std::string(); }

// Splits into pending_ and not into data, so the plots and tables on show keep the samples they
// were made from if the new selection is refused or its run is stopped.
bool TmatForm::checkselection() {
    const std::string message = matsplit(*arr, pending_);
    if (!message.empty()) {
        dialogs().error(message);
        return false;
    }
    return true;
}

// What a reconstruction makes from the data, their distances and the
// options: the reconstructions, the pairs of the semivariogram and its
// first bins and model.
struct Tmatrecon {
    TarrayE modreconenv, palreconenv;
    int pairsN = 0;
    TarrayE dvec, svec;
    Tsemibins bins;
    Tsemivarparams semi;
    double rmsep = 0;
    bool stopped = false; // the hooks said stop: nothing above is of use
};

namespace {

// Works from its arguments alone and reads no widget, so it can run inside a task. Both the first
// run and Recompute go through it, which keeps their results alike.
Tmatrecon matreconstruct(const Tmatdata &data, const Tmatdistances &dist, const Tmatoptions &o,
                         const Trunhooks &hooks) {
    Tmatrecon r;
    const int nmod = data.nmod, npal = data.npal;
    r.modreconenv = TarrayE(nmod + 1);
    r.palreconenv = TarrayE(npal + 1);
    // The cross-validation sorts nmod analogs for each of nmod samples.
    const int split = static_cast<int>(100.0 * nmod / std::max(nmod + npal, 1));
    // The || ends at the first call that reports a stop, so the second reconstruction is not begun
    // after one. The first call leaves the sample itself out, as it is its own nearest analog; the
    // downcore samples are not in the modern set and need no such step.
    if (!matrecon(dist.moddist, data.env, r.modreconenv, nmod, nmod, true, o, 0, runpart(hooks, 0, split)) ||
        !matrecon(dist.crossdist, data.env, r.palreconenv, nmod, npal, false, o, 0, runpart(hooks, split, 100))) {
        r.stopped = true;
        return r;
    }
    r.pairsN = nmod * (nmod - 1) / 2;
    semipairs(dist.moddist, data.env, nmod, r.dvec, r.svec);
    // The ten bins must agree with the count showrecon puts into numbins and the Bins field,
    // because the default model parameters are derived from them.
    calcbins(r.dvec, r.svec, r.pairsN, 10, r.bins);
    semidefaults(r.bins, r.semi);
    r.rmsep = matrmsep(data.env, r.modreconenv, nmod);
    return r;
}

// A first run: the distances of a new selection, then its reconstruction
// at their default threshold as the window shows it.
struct Tmatrun {
    bool nocommon = false; // pairs of rows with no common known values
    std::string threshold; // the default threshold as shown
    bool thresholdread = false;
    Tmatdata data;
    Tmatdistances dist;
    Tmatrecon recon;
};

const char *const nocommonmessage = "Matrix contains pairs of rows with no common known values";

} // namespace

bool TmatForm::computeresults() {
    // Everything that can refuse is read before anything changes.
    const std::optional<int> n = readanalogs(*NanaEdit, pending_.nmod);
    if (!n)
        return false;
    const std::optional<double> jump = readfloat(*jumpEdit);
    if (!jump)
        return false;
    // The threshold is 0 for the moment: the default depends on distances that do not exist yet,
    // and the task fills it in.
    Tmatoptions o = options(*n, *jump, 0);
    const auto measure = Tmatmeasure(std::max(corrCombo->currentIndex(), 0));
    starttask<Tmatrun>(
        [data = std::move(pending_), measure, o](const Trunhooks &hooks) mutable {
            Tmatrun r;
            // A stop also returns true from matnewdistance, so a stopped run is not mistaken for
            // one without common values.
            if (!matnewdistance(data, measure, r.dist, 0, hooks)) {
                r.nocommon = true;
                return r;
            }
            // Stopped: the frame shows nothing of the run.
            if (r.dist.stopped)
                return r;
            // The threshold as a later run reads it from its field.
            r.threshold = gen(r.dist.dist_threshold, 4, 2);
            // Fails for a threshold that is not finite, whose text is NA; the reconstruction is
            // then left out.
            r.thresholdread = trystrtofloat(r.threshold, o.dist_threshold);
            if (r.thresholdread)
                r.recon = matreconstruct(data, r.dist, o, hooks);
            // Moved only now, because the reconstruction above still reads the samples.
            r.data = std::move(data);
            return r;
        },
        [this, measure](Tmatrun &r) {
            // Tested first, since a stopped run leaves the later fields unset and thresholdread
            // could look like a failure.
            if (r.dist.stopped || r.recon.stopped)
                return;
            if (r.nocommon) {
                dialogs().error(nocommonmessage);
                // This refusal comes late because it takes the finished distances to know of it;
                // the members have not been touched so far.
                refuseselection();
                return;
            }
            if (!r.thresholdread) {
                dialogs().error("'" + r.threshold + "' is not a valid floating point value");
                refuseselection();
                return;
            }
            // Samples and distances are exchanged together and before showrecon, whose plots and
            // tables read both.
            data = std::move(r.data);
            dist = std::move(r.dist);
            // Remembers which measure the held distances belong to, so that taskended can bring
            // the combo back in line.
            distmeasure_ = static_cast<int>(measure);
            distEdit->setText(qs(r.threshold));
            computed_ = true;
            showrecon(r.recon);
        });
    // A move leaves the counts of the struct as they were, so it is reset whole and does not
    // describe samples it no longer holds.
    pending_ = Tmatdata{};
    return true;
}

// Takes a snapshot of the controls for a task. The three numbers come as arguments because their
// text has to be checked first, while the check box and the combo cannot hold a bad value.
Tmatoptions TmatForm::options(int analogs, double jump, double threshold) const {
    Tmatoptions o;
    o.nretain = analogs;
    o.jump_threshold = jump;
    o.dist_threshold = threshold;
    o.jump = jumpCheck->isChecked();
    o.weighting = Tmatweighting(std::max(weightCombo->currentIndex(), 0));
    return o;
}

// Leaves the reconstruction, the plots and the tables alone: they keep the earlier result until
// Recompute is pressed, and the new threshold can be edited before that.
void TmatForm::newdistance() {
    if (processing)
        return;
    starttask<Tmatrun>(
        [data = &data, measure = Tmatmeasure(std::max(corrCombo->currentIndex(), 0))](const Trunhooks &hooks) {
            // The window's data stay while it computes.
            Tmatrun r;
            r.nocommon = !matnewdistance(*data, measure, r.dist, 0, hooks);
            return r;
        },
        [this, measure = std::max(corrCombo->currentIndex(), 0)](Tmatrun &r) {
            if (r.dist.stopped)
                return;
            if (r.nocommon) {
                dialogs().error(nocommonmessage);
                return;
            }
            dist = std::move(r.dist);
            distmeasure_ = measure;
            distEdit->setText(qgen(dist.dist_threshold, 4, 2));
        });
}

// After a stopped or failed change of measure the combo would name one measure while the held
// distances belong to another. The blocker keeps the correction from starting a new distance task;
// after a success the two agree and nothing happens.
void TmatForm::taskended() {
    if (computed_ && corrCombo->currentIndex() != distmeasure_) {
        const QSignalBlocker block(corrCombo);
        corrCombo->setCurrentIndex(distmeasure_);
    }
}

// Reads its three fields before it starts anything. The first unreadable one ends the call with
// its message, and the shown result stays.
void TmatForm::recompute() {
    if (!computed_ || processing)
        return;
    const std::optional<int> n = readanalogs(*NanaEdit, data.nmod);
    if (!n)
        return;
    const std::optional<double> jump = readfloat(*jumpEdit);
    if (!jump)
        return;
    const std::optional<double> threshold = readfloat(*distEdit);
    if (!threshold)
        return;
    // The window's data and distances stay while it computes.
    starttask<Tmatrecon>([data = &data, dist = &dist, o = options(*n, *jump, *threshold)](
                             const Trunhooks &hooks) { return matreconstruct(*data, *dist, o, hooks); },
                         [this](Tmatrecon &r) {
                             // A stopped run holds half-filled vectors, so they are dropped and
                             // not shown.
                             if (!r.stopped)
                                 showrecon(r);
                         });
}

// Empties r by moving its vectors out. The members and fields are set before the first drawing
// call, because plot, semiplot and the tables take their numbers from them and not from r.
void TmatForm::showrecon(Tmatrecon &r) {
    modreconenv = std::move(r.modreconenv);
    palreconenv = std::move(r.palreconenv);
    pairsN = r.pairsN;
    dvec = std::move(r.dvec);
    svec = std::move(r.svec);
    // A bin count chosen earlier is given up, as the new parameters were derived from ten bins.
    numbins = 10;
    binsEdit->setText(qs("10"));
    bins = std::move(r.bins);
    semi = r.semi;
    nuggetEdit->setText(qgen(semi.nugget, 5, 4));
    rangeEdit->setText(qgen(semi.range, 5, 4));
    scaleEdit->setText(qgen(semi.scale, 5, 4));
    rmsepLabel->setText(qgen(r.rmsep, 4, 4));
    plot();
    plotdistances();
    semiplot();
    fillrecon();
    fillcrossval();
}

void TmatForm::plot() {
    const std::string xtitle = envname();
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.ylabeltext = "Reconstructed";
    });
    g.xlabeltext = xtitle;
    const int nmod = data.nmod;
    // A constant vector would make the divisor in matr2 zero, so both are tested before the
    // squared correlation is formed. Each early return still calls finish to close the drawing
    // begun by start.
    if (vecstdev(data.env) == 0) {
        dialogs().error("Zero variance on X");
        plot1.finish();
        return;
    }
    if (vecstdev(modreconenv) == 0) {
        dialogs().error("Zero variance on Y");
        plot1.finish();
        return;
    }
    r2Label->setText(qgen(matr2(data.env, modreconenv, nmod), 4, 2));
    double lo = data.env[1], hi = data.env[1];
    for (int i = 2; i <= nmod; ++i) {
        lo = std::min(lo, data.env[i]);
        hi = std::max(hi, data.env[i]);
    }
    // Runs from (lo, lo) to (hi, hi) over the range of the observed values, so a perfectly
    // reconstructed sample lies on it.
    addline(g, lo, lo, hi, hi, 1, claRed, TStrokeDash::Solid, -1);
    Tscoreoverlays o;
    o.rowlabels = labelsCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    o.hulls = convexCheck->isChecked();
    // The vectors cover the modern samples alone. As these are the first rows of the selection,
    // element i belongs to row i of arr.
    scoreplot(g, *arr, data.env, modreconenv, xtitle, "Reconstructed", o, {}, plotorder);
    autoscale(g, false, false);
    plot1.finish();
}

void TmatForm::plotdistances() {
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Distance";
        c.ylabeltext = "Frequency";
    });
    // The vector is sorted ascending, so its last element is the largest distance and no search is
    // needed.
    double lo = 0, hi = dist.moddist_vec[dist.ndist];
    addhistogram(g, dist.moddist_vec, 0, 1, claBlue, 50, lo, hi, false, false, false, false, false);
    autoscale(g, false, true);
    plot2.finish();
}

// Draws from members that others have set, so a change of model, parameter or bin count is stored
// first and this is called afterwards.
void TmatForm::semiplot() {
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Distance";
    });
    const bool semivariogram = semiRadio->isChecked();
    g.ylabeltext = semivariogram ? "Variance" : "Number of point pairs";
    g.xlabels = false;
    // The combo decides the model on each drawing and replaces whatever semi held, so code that
    // wants another model has to set the combo first.
    semi.model = std::max(modelCombo->currentIndex(), 0);
    // Binned again each time because numbins may have changed; the fit error below and the
    // optimiser then work on the bins that are shown.
    calcbins(dvec, svec, pairsN, numbins, bins);
    const double maxx = bins.maxx;
    if (semivariogram) {
        double x0 = 0, y0 = semimodel(0, semi);
        // Draws the curve as 100 straight pieces from 0 to the largest binned distance: with maxx
        // = 0.8 the steps are 0.008 wide. The end of one piece is the start of the next.
        for (int j = 1; j <= 100; ++j) {
            const double x = j * maxx / 100, y = semimodel(x, semi);
            addline(g, x0, y0, x, y, 1, claRed, TStrokeDash::Solid, -1);
            x0 = x;
            y0 = y;
        }
        adddots(g, bins.bindvec, bins.binsvec, claBlue, false);
    } else {
        double lo = 0, hi = maxx;
        addhistogram(g, dvec, 0, 1, claBlue, numbins, lo, hi, false, false, false, false, false);
    }
    // Worked out in both views, so the error stays in step with the model while the distance
    // counts are shown.
    r2matLabel->setText(qgen(semisserror(bins, semi), 5, 2));
    autoscale(g, true, true);
    // The starts are set after autoscale so that it cannot replace them, and setscale then applies
    // them; both axes thus begin at zero.
    g.xscalestart = 0;
    g.yscalestart = 0;
    setscale(g);
    plot3.finish();
}

// field refers to one member of semi, so one routine serves the three edits. Unreadable text keeps
// the old value, and so does a range of 0 or less; the test is written as a negation so that an
// undefined number is turned away too.
void TmatForm::semiparamchanged(QLineEdit *edit, double &field, bool positiveonly) {
    const std::optional<double> v = readfloat(*edit);
    if (!v || !computed_ || (positiveonly && !(*v > 0)))
        return;
    field = *v;
    semiplot();
}

void TmatForm::optimButtonClick() {
    if (!computed_)
        return;
    const Tsemivarparams best = semioptimize(bins);
    // A negative model number means that no fit was found; the parameters on show are then kept.
    if (best.model < 0) {
        dialogs().error(seminofitmessage);
        return;
    }
    // The members take the full values while the fields show them rounded to 6 digits, so the
    // curve follows the fit and not the text.
    semi.nugget = best.nugget;
    semi.scale = best.scale;
    semi.range = best.range;
    nuggetEdit->setText(qgen(best.nugget, 6, 2));
    scaleEdit->setText(qgen(best.scale, 6, 2));
    rangeEdit->setText(qgen(best.range, 6, 2));
    {
        // Without the blocker the new index would trigger a redraw of its own ahead of the one
        // below. The combo must still be set, because semiplot reads the model from it.
        const QSignalBlocker block(modelCombo);
        modelCombo->setCurrentIndex(best.model);
    }
    semiplot();
}

void TmatForm::fillrecon() {
    Tresultgrid &g = *TMSFMXGrid1;
    // One row more than there are samples, for the headings in row 0.
    g.setrowcount(data.npal + 1);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.clearcells();
    g.setcells(0, 0, "Sample");
    g.setcells(1, 0, envname());
    for (int r = 1; r <= data.npal; ++r) {
        // Downcore samples follow the modern ones in the selection: with 30 modern samples the
        // first table row takes its name from row 31.
        g.setcells(0, r, nameat(arr->rownames, data.nmod + r));
        g.setcells(1, r, gen(palreconenv[r], 4, 2));
    }
}

// Lists the modern samples with the value reconstructed from the others. Their names need no
// offset, as they are the first rows of the selection.
void TmatForm::fillcrossval() {
    Tresultgrid &g = *TMSFMXGrid2;
    g.setrowcount(data.nmod + 1);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.clearcells();
    g.setcells(1, 0, envname());
    g.setcells(2, 0, "Reconstructed");
    g.setcells(3, 0, "Residual");
    for (int r = 1; r <= data.nmod; ++r) {
        g.setcells(0, r, nameat(arr->rownames, r));
        g.setcells(1, r, gen(data.env[r], 5, 2));
        g.setcells(2, r, gen(modreconenv[r], 5, 2));
        // Reconstructed minus observed, the same sign as in matrmsep: 13.5 against 12 gives 1.5,
        // so a positive residual is an estimate that is too high.
        g.setcells(3, r, gen(modreconenv[r] - data.env[r], 5, 2));
    }
}
