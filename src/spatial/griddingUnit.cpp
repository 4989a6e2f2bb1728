/*
 * Turns scattered x, y, z points into a regular matrix and shows it as a map and a table. Data
 * pass through two tasks: a new selection is packed into pending_, its semivariogram is worked out
 * and kept in the members, and "Compute" then grids copies of those members into shown. Each task
 * works on its own copies, and a second function puts the result in the form and redraws. The map,
 * number table and cross-validation table read shown and do nothing, or show headings alone, until
 * computed is set. Semivariances, nugget and scale stay divided by 2^(2*zexp) throughout and are
 * multiplied back for display.
 */
#include "spatial/griddingUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "graph/contours.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/histograms.h"
#include "numlib/matrixutil.h"
#include "numlib/parallel.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

using namespace gridding;

namespace {

const Tanalysisspec griddingspec{"griddingForm", "Gridding (spatial interpolation)", "gridding.html",
                                 Tanalysisdata::array};

constexpr int coldhot = 0, grayscale = 1; // the map's colour gradients that change pen colours

std::string general(double v, int digits) { return floattostrg(v, digits, 2); }

// Whether v times 2^e is a double as precise as v (not infinite, not
// below the normal range), as the semivariances of values near 2^600 or
// 2^-600 in squared units are not.
bool holds(double v, int e) {
    // Scaling by a power of two loses digits just when the result falls below the normal range: 1
    // with e = -1060 is still nonzero but fails the DBL_MIN test, and 1 with e = 1100 becomes
    // infinite.
    const double u = std::fabs(std::ldexp(v, e));
    // Zero needs its own test because it scales exactly yet lies below DBL_MIN. A NaN fails
    // isfinite and so reads "NA".
    return v == 0 || (std::isfinite(u) && u >= DBL_MIN);
}

// v times 2^e, the value in the data's units, or "NA" where a double cannot
// hold it.
std::string unscaledtext(double v, int e, int digits) {
    return holds(v, e) ? general(std::ldexp(v, e), digits) : "NA";
}

// A whole number typed into a box, or nothing.
bool griddingreadint(const QLineEdit &e, int &v) { return trystrtoint(e.text().trimmed().toStdString(), v); }

// What the task hands back.
struct Tgridjob {
    // For the code singular the text shown comes from res.message; the other errors get theirs
    // from griderrortext.
    int error = gridok;
    Tgridresult res;
};

// The points' trend plane, residual semivariogram with its default model,
// and hull: what a new selection shows before "Compute".
struct Tsemivariogram {
    std::string message; // the trend plane's refusal
    // When this is set, or message is not empty, the fields after them are incomplete and the
    // receiver must return before it keeps anything.
    bool stopped = false;
    int n = 0;
    TarrayE x, y, z;
    std::vector<std::string> names;
    Tgridtrend trend;
    int zexp = 0;
    TarrayE dvec, svec;
    Tsemibins bins;
    Tsemivarparams params;
    TarrayE hullx, hully;
};

// A template because the form's Tpoints is private and cannot be named here; P is deduced from the
// argument. The arrays of p must be 1-based and exactly n + 1 long, since convexhull gets no
// count.
template <class P> Tsemivariogram semivariogramof(const P &p, const Trunhooks &hooks) {
    Tsemivariogram s;
    const int n = p.n;
    if (!trendplane(p.x, p.y, p.z, n, s.trend, s.message))
        return s;
    // The residuals scaled as computegrid scales them, so their squared
    // differences neither overflow nor underflow.
    s.zexp = gridexponent(p.z, n);
    TarrayE r(n + 1);
    TarrayDD dist(n + 1, n + 1);
    Tpacer pacer(hooks);
    // A request to stop is looked for once per row, so the n distances of a row are finished
    // first.
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon(-1)) {
            s.stopped = true;
            return s;
        }
        // The trend is subtracted in the data's units and the difference scaled afterwards. A
        // residual of 2^600 would otherwise square to 2^1200, past the largest double, near
        // 2^1024.
        r[i] = std::ldexp(p.z[i] - s.trend.at(p.x[i], p.y[i]), -s.zexp);
        for (int j = 1; j <= n; ++j)
            dist[i][j] = std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]);
    }
    semipairs(dist, r, n, s.dvec, s.svec);
    // Each pair of points counts once: 4 points give 4 * 3 / 2 = 6 pairs. The product is formed in
    // int before it is halved, so maxgridpoints must not exceed 46341. The 10 classes agree with
    // the numbins that computeresults keeps.
    calcbins(s.dvec, s.svec, n * (n - 1) / 2, 10, s.bins);
    semidefaults(s.bins, s.params);
    convexhull(p.x, p.y, s.hullx, s.hully);
    s.n = n;
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    s.names = p.names;
    return s;
}

} // namespace

// The controls get their starting values before the signals are connected, so filling them in
// triggers no redraw from here. Signals that come before there are points or a grid end at the
// arrM and computed tests of the drawing methods.
TgriddingForm::TgriddingForm(QWidget *owner)
    : Tanalysisframe(owner, griddingspec), plot1(this, "PaintBox1", 381, 345), plot2(this, "PaintBox2", 381, 345) {
    // Its gridding can be stopped; what was shown stays.
    offerstop();
    // Its work says how far it has come: the bar shows it.
    showpercentdone();
    // "Settings"
    auto *settings = new QWidget;
    auto *s = new QVBoxLayout(settings);
    QGroupBox *algorithm = radiogroup(settings, "algorithmGroup", "Algorithm");
    inverseRadio = radio(algorithm, "inverseRadio", "Inverse distance weighting", true);
    splineRadio = radio(algorithm, "splineRadio", "Thin-plate spline");
    multiRadio = radio(algorithm, "multiRadio", "Multiquadric");
    krigingRadio = radio(algorithm, "krigingRadio", "Kriging");
    NNEdit = edit("NNEdit", "10");
    QGroupBox *size = radiogroup(settings, "sizeGroup", "Matrix size");
    columnEdit = edit("columnEdit", "100");
    rowEdit = edit("rowEdit", "100");
    size->layout()->addWidget(labelled("Columns:", columnEdit));
    size->layout()->addWidget(labelled("Rows:", rowEdit));
    crossvalCheck = check("crossvalCheck", "Cross-validate (jackknife)");
    computeButton = button("computeButton", "Compute");
    s->addWidget(algorithm);
    s->addWidget(labelled("Neighbourhood:", NNEdit));
    s->addWidget(size);
    s->addWidget(crossvalCheck);
    s->addWidget(computeButton);
    s->addStretch();

    // "Semivariogram"
    auto *semipanel = new QWidget;
    auto *sp = new QVBoxLayout(semipanel);
    // The position in this list is the model number: semicolumnsplot takes it from the box and
    // optimButtonClick sets it from the fit. Reordering the names would put them on the wrong
    // models.
    modelCombo = combo("modelCombo", {"Spherical", "Exponential", "Gaussian", "Cubic"});
    nuggetEdit = edit("nuggetEdit", "0");
    rangeEdit = edit("rangeEdit", "0");
    scaleEdit = edit("scaleEdit", "0");
    optimButton = button("optimButton", "Optimize");
    r2Label = named(new QLabel, "r2Label");
    binsEdit = edit("binsEdit", "10");
    QGroupBox *plotgroup = radiogroup(semipanel, "plotGroup", "Plot");
    semiRadio = radio(plotgroup, "semiRadio", "Semivariogram", true);
    countRadio = radio(plotgroup, "countRadio", "Distance counts");
    graphsetButton = button("graphsetButton", "Graph settings");
    sp->addWidget(labelled("Model:", modelCombo));
    sp->addWidget(labelled("Nugget:", nuggetEdit));
    sp->addWidget(labelled("Range:", rangeEdit));
    sp->addWidget(labelled("Scale:", scaleEdit));
    sp->addWidget(optimButton);
    sp->addWidget(labelled("SSerror:", r2Label));
    sp->addWidget(labelled("Bins:", binsEdit));
    sp->addWidget(plotgroup);
    sp->addWidget(graphsetButton);
    sp->addStretch();

    // "Plot"
    auto *mappanel = new QWidget;
    auto *mp = new QVBoxLayout(mappanel);
    dataCheck = check("dataCheck", "Data points");
    labelsCheck = check("labelsCheck", "Labels");
    contourCheck = check("contourCheck", "Contours");
    convexCheck = check("convexCheck", "Crop to points");
    mapGroup = radiogroup(mappanel, "mapGroup", "Map");
    valuesRadio = radio(mapGroup, "valuesRadio", "Values", true);
    stdRadio = radio(mapGroup, "stdRadio", "Std. error");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    for (QWidget *w : std::initializer_list<QWidget *>{dataCheck, labelsCheck, contourCheck, convexCheck, mapGroup,
                                                       graphsetButton2})
        mp->addWidget(w);
    mp->addStretch();

    numbersGrid = named(new Tresultgrid, "numbersGrid");
    crossvalGrid = named(new Tresultgrid, "crossvalGrid");
    auto *crossval = new QWidget;
    auto *cv = new QVBoxLayout(crossval);
    mseLabel = named(new QLabel("N/A"), "mseLabel");
    cv->addWidget(labelled("Mean squared error:", mseLabel));
    cv->addWidget(crossvalGrid);

    addpage("Settings", {}, settings);
    // Must stay the second page, because computeresults brings it to the front by its index, 1.
    addpage("Semivariogram", {nullptr, nullptr, &plot1}, graphpage(plot1, semipanel));
    addpage("Plot", {nullptr, nullptr, &plot2}, graphpage(plot2, mappanel));
    addpage("Numbers", {numbersGrid}, numbersGrid);
    addpage("Cross validation", {crossvalGrid}, crossval);
    addcomputecontrol(computeButton);

    // One change of method fires two signals, from the button left and the button chosen. The
    // handler looks at inverseRadio itself, so both signals lead to the same state of the box.
    for (QRadioButton *r : {inverseRadio, splineRadio, multiRadio, krigingRadio})
        connect(r, &QRadioButton::toggled, this, [this] { NNEdit->setEnabled(inverseRadio->isChecked()); });
    connect(computeButton, &QPushButton::clicked, this, [this] { compute_grid(); });
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { semicolumnsplot(); });
    // A parameter is read when editing ends, so a half-typed number raises no error message.
    // Nugget and scale are squared z values and carry the exponent 2 * zexp; the range is a
    // distance and carries none.
    connect(nuggetEdit, &QLineEdit::editingFinished, this,
            [this] { parameteredited(nuggetEdit, params.nugget, false, 2 * zexp); });
    connect(rangeEdit, &QLineEdit::editingFinished, this, [this] { parameteredited(rangeEdit, params.range, true, 0); });
    connect(scaleEdit, &QLineEdit::editingFinished, this,
            [this] { parameteredited(scaleEdit, params.scale, false, 2 * zexp); });
    connect(optimButton, &QPushButton::clicked, this, [this] { optimButtonClick(); });
    connect(binsEdit, &QLineEdit::textChanged, this, [this] {
        int b = 0;
        // This runs at each keystroke, so unusable text is passed over silently and the last good
        // count stays. Typing 20 draws 2 classes and then 20.
        if (griddingreadint(*binsEdit, b) && b >= 1) {
            numbins = b;
            semicolumnsplot();
        }
    });
    for (QRadioButton *r : {semiRadio, countRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // The button being switched off fires too; testing on leaves one redraw per change.
            if (on)
                semicolumnsplot();
        });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    for (QCheckBox *c : {dataCheck, labelsCheck, contourCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // Cropping changes the matrix itself, so the table must follow the map; points, labels and
    // contours belong to the map alone.
    connect(convexCheck, &QCheckBox::toggled, this, [this] {
        columnsplot();
        fillnumbers();
    });
    // One button of the pair is enough, as it toggles both when it is chosen and when it is left.
    connect(stdRadio, &QRadioButton::toggled, this, [this] {
        columnsplot();
        fillnumbers();
    });
    resize(640, 520);
}

TgriddingForm::~TgriddingForm() = default;

// Packs the complete rows into pending_ for computeresults. pending_ is written after the last
// test, so a refused selection leaves it as it was.
bool TgriddingForm::checkselection() {
    if (arr->numcolumns != 3) {
        dialogs().error("Three columns required (x, y, z)");
        return false;
    }
    Tpoints p;
    p.x = p.y = p.z = TarrayE(arr->numrows + 1);
    for (int i = 1; i <= arr->numrows; ++i) {
        const double x = arr->arr[i][1], y = arr->arr[i][2], z = arr->arr[i][3];
        if (!isknown(x) || !isknown(y) || !isknown(z))
            continue;
        ++p.n;
        p.x[p.n] = x;
        p.y[p.n] = y;
        p.z[p.n] = z;
        // A name is added for each kept row, even an empty one, so that point k has names[k - 1].
        // If row 2 of three lacks a value, point 2 is row 3 and gets rownames[2].
        p.names.push_back(static_cast<std::size_t>(i - 1) < arr->rownames.size() ? arr->rownames[i - 1] : "");
    }
    // A plane can pass exactly through three points that are not in line, which would leave no
    // residuals to study.
    if (p.n < 4) {
        dialogs().error("At least 4 rows must be selected");
        return false;
    }
    if (p.n > maxgridpoints) {
        dialogs().error("Gridding is limited to " + std::to_string(maxgridpoints) + " points");
        return false;
    }
    // A constant z leaves residuals of rounding alone about the trend plane:
    // their semivariogram is noise, and kriging them fails as if the points
    // lay at one place.
    bool constant = true;
    for (int i = 2; i <= p.n && constant; ++i)
        constant = p.z[i] == p.z[1];
    if (constant) {
        dialogs().error("z is constant (all values equal): nothing to interpolate");
        return false;
    }
    // Cuts off the room reserved for skipped rows, since later calls take these arrays without a
    // count. With 7 complete rows out of 10 the length goes from 11 to 8; the extra zeros would
    // otherwise count as points at the origin.
    p.x.setlength(p.n + 1);
    p.y.setlength(p.n + 1);
    p.z.setlength(p.n + 1);
    pending_ = std::move(p);
    return true;
}

// Hands the packed points to a task and keeps what comes back. With no points waiting it starts
// nothing and the earlier results stay.
bool TgriddingForm::computeresults() {
    if (pending_.n == 0)
        return true;
    auto points = std::make_shared<const Tpoints>(std::move(pending_));
    // Moving a struct copies its int, so n would still announce points whose arrays have gone. The
    // reset makes the next call see that nothing is waiting.
    pending_ = {};
    starttask<Tsemivariogram>([points](const Trunhooks &hooks) { return semivariogramof(*points, hooks); },
                              [this](Tsemivariogram &s) {
                                  if (s.stopped)
                                      return;
                                  if (!s.message.empty()) {
                                      dialogs().error(s.message);
                                      refuseselection();
                                      return;
                                  }
                                  keep(arrM, s.n);
                                  keep(arrx, std::move(s.x));
                                  keep(arry, std::move(s.y));
                                  keep(arrzorg, std::move(s.z));
                                  keep(names, std::move(s.names));
                                  keep(trend, s.trend);
                                  // svec, bins and params are in units set by this exponent, so
                                  // the four must be replaced together; mixing old and new ones
                                  // would scale the boxes and the plot wrongly.
                                  keep(zexp, s.zexp);
                                  keep(dvec, std::move(s.dvec));
                                  keep(svec, std::move(s.svec));
                                  keep(numbins, 10);
                                  keep(bins, std::move(s.bins));
                                  keep(params, s.params);
                                  // Holds no model until semicolumnsplot, called below, reads the
                                  // box.
                                  keep(semivarmodel, -1);
                                  keep(hullx, std::move(s.hullx));
                                  keep(hully, std::move(s.hully));
                                  // The default neighbourhood cannot exceed the number of points:
                                  // 4 points give 4, 50 give 10.
                                  NNEdit->setText(QString::number(std::min(arrM, 10)));
                                  NNEdit->setEnabled(inverseRadio->isChecked());
                                  // Has to follow the keeping of params and zexp, from which the
                                  // boxes are filled.
                                  showparameters(5);
                                  semicolumnsplot();
                                  // The semivariogram first: the grid waits for "Compute".
                                  TabControl1->setCurrentIndex(1);
                              });
    return true;
}

// Writes the model's values into the boxes in the data's units. With zexp = 3 a stored nugget of
// 0.25 is shown as 0.25 * 2^6 = 16, while the range is shown as stored.
void TgriddingForm::showparameters(int digits) {
    for (auto [e, v, units] : {std::tuple{nuggetEdit, params.nugget, 2 * zexp},
                               {rangeEdit, params.range, 0},
                               {scaleEdit, params.scale, 2 * zexp}}) {
        const QSignalBlocker quiet(e);
        e->setText(qs(unscaledtext(v, units, digits).c_str()));
    }
}

void TgriddingForm::parameteredited(QLineEdit *edit, double &field, bool positive, int units) {
    const std::string text = edit->text().trimmed().toStdString();
    double v = 0;
    if (!trystrtofloat(text, v)) {
        dialogs().error("'" + text + "' is not a valid floating point value");
        return;
    }
    // A range of zero or less is ignored and the earlier one stays in force.
    if (positive && v <= 0)
        return;
    // The reverse of showparameters: 16 typed with units = 6 is stored as 0.25.
    field = std::ldexp(v, -units);
    semicolumnsplot();
}

void TgriddingForm::optimButtonClick() {
    if (arrM == 0)
        return;
    // The fit's F needs at least 3 classes; said once, not for every one of the fits.
    if (bins.numbins < 3)
        dialogs().error("Too few points to calculate F and p");
    const Tsemivarparams best = semioptimize(bins);
    // A negative model number means that no fit was found; the user's parameters are left
    // untouched.
    if (best.model < 0) {
        dialogs().error(seminofitmessage);
        return;
    }
    params.nugget = best.nugget;
    params.scale = best.scale;
    params.range = best.range;
    showparameters(6);
    {
        // Setting the box would redraw by its signal if the model changed and not at all if it
        // stayed the same. With the signal held back, the call below draws exactly once, and it
        // also takes the model number from the box.
        const QSignalBlocker quiet(modelCombo);
        modelCombo->setCurrentIndex(best.model);
    }
    semicolumnsplot();
}

// More than a redraw: it sets semivarmodel and params.model from the box and sorts the pairs into
// numbins classes again. "Compute" and "Optimize" use these, so a change of model or class count
// has to pass through here.
void TgriddingForm::semicolumnsplot() {
    if (arrM == 0)
        return;
    const bool semi = semiRadio->isChecked();
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Distance";
    });
    g.ylabeltext = semi ? "Variance" : "Number of point pairs";
    semivarmodel = modelCombo->currentIndex();
    params.model = semivarmodel;
    calcbins(dvec, svec, arrM * (arrM - 1) / 2, numbins, bins);
    if (semi) {
        // In squared units where a double holds them, else as computed and
        // the power named on the axis.
        double big = 0;
        for (int k = 1; k <= bins.numbins; ++k)
            big = std::max(big, std::fabs(bins.binsvec[k]));
        for (int j = 0; j <= 100; ++j)
            big = std::max(big, std::fabs(semimodel(j * bins.maxx / 100, params)));
        // One exponent serves dots and curve alike, chosen by the largest of them. With zexp = 600
        // the factor 2^1200 does not fit, so e is 0 and the axis reads "Variance x 2^-1200".
        const int e = holds(big, 2 * zexp) ? 2 * zexp : 0;
        if (e != 2 * zexp)
            g.ylabeltext = "Variance x 2^" + std::to_string(-2 * zexp);
        auto shown = [e](double v) { return std::ldexp(v, e); };
        for (int j = 0; j < 100; ++j) {
            const double h0 = j * bins.maxx / 100, h1 = (j + 1) * bins.maxx / 100;
            addline(g, h0, shown(semimodel(h0, params)), h1, shown(semimodel(h1, params)), 1, claRed,
                    TStrokeDash::Solid, -1);
        }
        // A copy is scaled because semisserror below and semioptimize later need bins in its own
        // units.
        TarrayE s = bins.binsvec;
        for (int k = 1; k <= bins.numbins; ++k)
            s[k] = shown(s[k]);
        adddots(g, bins.bindvec, s, claBlue, false);
    } else {
        double start = 0, end = bins.maxx;
        addhistogram(g, dvec, 0, 1, claBlue, numbins, start, end, false, false, false, false, false);
    }
    // Squared differences of semivariances carry the square of their unit, hence 4 * zexp. With
    // zexp = 300 the variances near 2^600 can still be shown, while this sum, near 2^1200, reads
    // "NA".
    r2Label->setText(qs(unscaledtext(semisserror(bins, params), 4 * zexp, 5).c_str()));
    autoscale(g, true, true);
    // Both axes start at zero whatever autoscale chose, so this must come after it and before
    // setscale.
    g.xscalestart = 0;
    g.yscalestart = 0;
    setscale(g);
    plot1.finish();
}

void TgriddingForm::compute_grid() {
    if (processing || arrM == 0)
        return;
    Tgridoptions o;
    // Text that is no whole number goes on as -1 without a message here; the errors reported are
    // those computegrid returns.
    if (!griddingreadint(*rowEdit, o.rows))
        o.rows = -1;
    if (!griddingreadint(*columnEdit, o.columns))
        o.columns = -1;
    o.method = inverseRadio->isChecked() ? inverse : splineRadio->isChecked() ? spline
                                                 : multiRadio->isChecked()    ? multiquadric
                                                                              : kriging;
    // Read for each method, even while the box is disabled.
    if (!griddingreadint(*NNEdit, o.neighbourhood))
        o.neighbourhood = -1;
    o.model = params;
    o.model.model = semivarmodel;
    // Tells computegrid which power of two the nugget and scale were divided by; without it they
    // could not be matched to z, which is passed unscaled.
    o.modelexponent = zexp;
    o.crossvalidate = crossvalCheck->isChecked();
    o.threads = idlecores();
    // Points, trend and options are captured by value, so edits in the window during the run do
    // not reach the task.
    starttask<Tgridjob>(
        [x = arrx, y = arry, z = arrzorg, n = arrM, t = trend, o](const Trunhooks &hooks) {
            Tgridjob job;
            job.error = computegrid(x, y, z, n, t, o, hooks, job.res);
            return job;
        },
        [this](Tgridjob &job) {
            // A stopped run returns before anything is kept, so the earlier grid stays on show.
            if (job.error == cancelled)
                return;
            if (job.error != gridok) {
                dialogs().error(job.error == singular ? job.res.message : griderrortext(job.error));
                return;
            }
            // Result and flag must be in place before the three calls below, which read them.
            keep(shown, std::move(job.res));
            keep(computed, true);
            columnsplot();
            fillnumbers();
            fillcrossval();
        });
}

TarrayDD TgriddingForm::shownmatrix(bool crop) const {
    const bool se = shown.method == kriging && stdRadio->isChecked();
    // Works on a copy, so that cropping leaves the full grid in shown for the contours and for
    // switching the crop off again.
    TarrayDD m = se ? shown.varians : shown.grd;
    if (crop) {
        const int M = shown.rows, N = shown.columns;
        const Tgridsquare &q = shown.square;
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= N; ++j) {
                // A cell is judged by its centre, so one lying across the hull's edge is kept or
                // dropped whole. Columns run from minx upwards, rows from maxy downwards: with 100
                // rows over y from 0 to 100, row 1 lies at 99.5 and row 100 at 0.5.
                const double cx = q.minx + (j - 0.5) * (q.maxx - q.minx) / N;
                const double cy = q.miny + (M - i + 0.5) * (q.maxy - q.miny) / M;
                if (!insideconvex(cx, cy, hullx, hully))
                    m[i][j] = MISSING;
            }
    }
    return m;
}

void TgriddingForm::columnsplot() {
    if (!computed)
        return;
    // The standard errors belong to a kriged grid, whatever method is chosen now.
    const bool kriged = shown.method == kriging;
    if (!kriged) {
        const QSignalBlocker quiet(valuesRadio);
        valuesRadio->setChecked(true);
    }
    mapGroup->setEnabled(kriged);
    const int M = shown.rows, N = shown.columns;
    const Tgridsquare &q = shown.square;
    grcontext &g = plot2.start([](grcontext &c) { c.axes = true; });
    const TarrayDD all = shownmatrix(false);
    const bool crop = convexCheck->isChecked();
    const TarrayDD m = crop ? shownmatrix(true) : all;
    // The contours span the whole grid; the colours span what the map shows,
    // so that a cropped map is not coloured by the extrapolated corners it
    // cuts away (a spline's corners can lie far beyond every value).
    double lo = HUGE_VAL, hi = -HUGE_VAL, shownlo = HUGE_VAL, shownhi = -HUGE_VAL;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            lo = std::min(lo, all[i][j]);
            hi = std::max(hi, all[i][j]);
            if (isknown(m[i][j])) {
                shownlo = std::min(shownlo, m[i][j]);
                shownhi = std::max(shownhi, m[i][j]);
            }
        }
    // A narrow hull can miss every cell centre. The shown limits then keep their starting
    // infinities, the lower above the upper, and the whole grid's range is used instead.
    const bool anyshown = shownlo <= shownhi;
    g.colorscalemin = anyshown ? shownlo : lo;
    g.colorscalemax = anyshown ? shownhi : hi;
    g.colorscale = true;
    if (contourCheck->isChecked())
        addcontours(g, all, q.minx, q.miny, q.maxx, q.maxy, crop, hullx, hully, 10, lo, hi,
                    g.colorscheme == coldhot ? claBlack : claBlue);
    addmatrix(g, m, q.minx, q.miny, q.maxx, q.maxy, 0, 0, true);
    const TAlphaColor pen = g.colorscheme == grayscale ? claRed : claBlack;
    if (dataCheck->isChecked())
        adddots(g, arrx, arry, pen, false);
    if (labelsCheck->isChecked())
        addpointlabels(g, arrx, arry, pen, names, true, false);
    // A map: a metre is as long northwards as eastwards.
    g.equalscales = true;
    // The axes end at the edges of the square, half a cell beyond the outermost cell centres.
    g.xscalestart = q.minx;
    g.xscaleend = q.maxx;
    g.yscalestart = q.miny;
    g.yscaleend = q.maxy;
    setscale(g);
    plot2.finish();
}

void TgriddingForm::fillnumbers() {
    if (!computed)
        return;
    const int M = shown.rows, N = shown.columns;
    const Tgridsquare q = shown.square;
    const bool crop = convexCheck->isChecked();
    // The cell function holds this matrix through a shared pointer, so the table has its own data
    // and copying the function does not copy the matrix.
    auto m = std::make_shared<TarrayDD>(shownmatrix(crop));
    // Row 0 and column 0 hold the coordinates of the cell centres, so the 1-based matrix indices
    // match the cell numbers directly.
    setcelltext(*numbersGrid, N + 1, M + 1, [m, M, N, q](int col, int row) -> std::string {
        if (col == 0 && row == 0)
            return "";
        if (row == 0)
            return general(q.minx + (col - 0.5) * (q.maxx - q.minx) / N, 15);
        if (col == 0)
            return general(q.miny + (M - row + 0.5) * (q.maxy - q.miny) / M, 15);
        const double v = (*m)[row][col];
        // Nodes cropped away are written as 0.
        return general(isknown(v) ? v : 0.0, 15);
    });
}

void TgriddingForm::fillcrossval() {
    Tresultgrid &g = *crossvalGrid;
    g.clearcells();
    g.setcolcount(6);
    // Goes by how the shown grid was computed, not by the present state of the check box.
    const bool have = computed && shown.crossvalidated;
    g.setrowcount(have ? arrM + 1 : 1);
    const char *head[] = {"x", "y", "z", "Cross val", "Difference"};
    for (int c = 1; c <= 5; ++c)
        g.setcells(c, 0, head[c - 1]);
    if (!have) {
        mseLabel->setText("N/A");
        return;
    }
    // The squares of the differences scaled as the values were.
    double ss = 0;
    for (int i = 1; i <= arrM; ++i) {
        // Positive where the estimate is too low: z = 12 estimated as 10 gives 2.
        const double d = arrzorg[i] - shown.zjack[i];
        ss += std::ldexp(d, -zexp) * std::ldexp(d, -zexp);
        g.setcells(0, i, names[static_cast<std::size_t>(i - 1)]);
        const double v[] = {arrx[i], arry[i], arrzorg[i], shown.zjack[i], d};
        for (int c = 1; c <= 5; ++c)
            g.setcells(c, i, general(v[c - 1], 15));
    }
    // Brings the mean back to squared data units. With zexp = 3 and differences 8, 0, 0, 0 the
    // scaled squares sum to 1, the mean is 0.25, and 0.25 * 2^6 = 16, which is 64 / 4.
    mseLabel->setText(qs(unscaledtext(ss / arrM, 2 * zexp, 5).c_str()));
}
