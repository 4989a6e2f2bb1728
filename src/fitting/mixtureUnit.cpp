/*
 * Fits a mixture to the known values of one selected column and shows the result as curves over a
 * histogram, a parameter table and an assignment table. computeresults collects the values and
 * hands them to refit, which runs the fit as a task; changing the family or the number of groups
 * calls refit again on the values already held. The task's second function stores values, names,
 * family and fit in the members, and showfit, fillgrid and columnsplot then read only those
 * members, not the controls that chose the fit. Changes to the bins or check boxes go straight to
 * columnsplot, which ends by writing the bin settings back into their controls.
 */
#include "fitting/mixtureUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/histograms.h"
#include "numlib/fitnumber.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec mixturespec{"mixtureForm", "Mixture analysis", "mixture.html", Tanalysisdata::columns};

// The same number that startbin and endbin hold in a new window; a fresh selection puts it back,
// so that limits typed for the previous column are not carried over.
constexpr double notset = 2147483647.0;

// Cells of a column are numbered from 1 to nall; missing ones are passed over, so the result can
// be smaller than nall.
int knowncount(const Tcolumn &c) {
    int n = 0;
    for (int i = 1; i <= c.nall; ++i)
        n += isknown(c.vec[i]);
    return n;
}

QString g(double x, int digits) { return QString::fromStdString(fitnumber(x, digits)); }

} // namespace

TmixtureForm::TmixtureForm(QWidget *owner) : Tanalysisframe(owner, mixturespec), plot(this, "PaintBox1", 390, 345) {
    modelCombo = combo("modelCombo", {"Normal", "Exponential", "Poisson"});
    groupSpin = named(new QSpinBox, "groupSpin");
    groupSpin->setRange(1, 8);
    groupSpin->setValue(2);
    lhoodLabel = named(new QLabel, "lhoodLabel");
    akaLabel = named(new QLabel, "akaLabel");
    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 1000);
    binsSpin->setValue(1);
    startEdit = edit("startEdit", "");
    endEdit = edit("endEdit", "");
    kdeCheck = check("kdeCheck", "Kernel density");
    flipCheck = check("flipCheck", "Flip axes");
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(150);
    {
        auto *options = new QVBoxLayout(panel);
        options->addWidget(labelled("Distributions", modelCombo));
        options->addWidget(labelled("Groups:", groupSpin));
        options->addWidget(labelled("Log lk.hood:", lhoodLabel));
        options->addWidget(labelled("Akaike IC:", akaLabel));
        options->addWidget(labelled("Bins:", binsSpin));
        options->addWidget(labelled("Start:", startEdit));
        options->addWidget(labelled("End:", endEdit));
        options->addWidget(kdeCheck);
        options->addWidget(flipCheck);
        options->addWidget(graphsetButton);
        options->addStretch();
    }
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid2 = named(new Tresultgrid, "TMSFMXGrid2");
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Assignments", {TMSFMXGrid2}, TMSFMXGrid2);

    // The family and the number of groups refit; the bin controls and the
    // check boxes only re-plot.
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { refit(vecorg, rownames, false); });
    // The members are passed by value, so the task works on copies while the window goes on
    // showing the originals.
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { refit(vecorg, rownames, false); });
    addcomputecontrol(modelCombo);
    addcomputecontrol(groupSpin);
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] {
        numbins = binsSpin->value();
        columnsplot();
    });
    // Text that does not parse as a number, such as a half-typed one, causes no new plot.
    connect(startEdit, &QLineEdit::textChanged, this, [this] {
        if (trystrtofloat(startEdit->text().toStdString(), startbin))
            columnsplot();
    });
    connect(endEdit, &QLineEdit::textChanged, this, [this] {
        if (trystrtofloat(endEdit->text().toStdString(), endbin))
            columnsplot();
    });
    connect(kdeCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The fit of many values can take a while: it can be stopped (its
    // iterations give no per cent done).
    offerstop();
    resize(550, 409);
}

TmixtureForm::~TmixtureForm() = default;

// The column count is tested first because the second test reads columnlist[0]. Known values are
// counted, not rows: a long column with 4 known values is refused.
bool TmixtureForm::checkselection() {
    if (columns->columnlist.size() != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    if (knowncount(*columns->columnlist[0]) < 5) {
        dialogs().error("More than 4 values must be given");
        return false;
    }
    return true;
}

// Relies on checkselection having found exactly one column. Values and names are pushed together,
// so index r means the same row in both: with rows 1 and 3 known and row 2 missing, index 1 holds
// row 3's value and name.
bool TmixtureForm::computeresults() {
    const Tcolumn &c = *columns->columnlist[0];
    std::vector<double> values;
    Tstrings names;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i])) {
            values.push_back(c.vec[i]);
            names.push_back(nameat(columns->rownames, i));
        }
    refit(std::move(values), std::move(names), true);
    return true;
}

namespace {

// What the fit's task hands back: the values it fitted with their names, so
// that the window shows them together with their fit.
struct Tmixturetask {
    std::vector<double> values;
    Tstrings names;
    Tmixturefamily family;
    Tmixturefit fit;
};

} // namespace

// Does nothing before a first selection has given values, or while a task is running. The
// non-empty test also protects the dereferenced minimum and maximum in the task.
void TmixtureForm::refit(std::vector<double> values, Tstrings names, bool fresh) {
    if (values.empty() || processing)
        return;
    // The combo counts from 0 and the enum from 1, so the combo's entries must stay in the enum's
    // order: index 2 gives 3, Poisson.
    const auto fam = static_cast<Tmixturefamily>(modelCombo->currentIndex() + 1);
    const int groups = groupSpin->value();
    starttask<Tmixturetask>(
        [values = std::move(values), names = std::move(names), fam, groups](const Trunhooks &frame) {
            // The start means come from the program's run-time generator.
            Trunhooks hooks = frame;
            // Only the source of random numbers is replaced; the rest of the frame's hooks, the
            // stop request included, reaches mixturefit unchanged.
            hooks.uniforms = [](double *out, int32_t count) {
                for (int32_t i = 0; i < count; ++i)
                    out[i] = randomfloat();
            };
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            Tmixturefit fit = mixturefit(values, fam, groups, mixturestarts(*lo, *hi, groups, 5, hooks),
                                         kMixtureMaxIterations, 0, hooks);
            // The captures are const inside this lambda, so values and names are copied here; only
            // the fit can be moved.
            return Tmixturetask{values, names, fam, std::move(fit)};
        },
        [this, fresh](Tmixturetask &r) {
            // Leaving before anything is stored keeps the previous fit on show together with its
            // own values and family.
            if (r.fit.stopped)
                return;
            keep(vecorg, std::move(r.values));
            keep(rownames, std::move(r.names));
            keep(family, r.family);
            keep(fit, std::move(r.fit));
            // A refit of the same values skips this, so bins and limits set by the user survive a
            // change of family or group count.
            if (fresh) {
                numbins = histbins(onebased(vecorg));
                startbin = endbin = notset;
            }
            showfit();
            fillgrid();
            columnsplot();
        });
}

// A refusal of the data has its own message and takes precedence over the general one; in both
// cases the labels show a dash instead of numbers.
void TmixtureForm::showfit() {
    if (!fit.message.empty())
        dialogs().error(fit.message);
    else if (fit.failed)
        dialogs().error("Mixture analysis failed - distribution is too far from model");
    if (fit.failed) {
        lhoodLabel->setText("-");
        akaLabel->setText("-");
    } else {
        lhoodLabel->setText(g(fit.logl, 4));
        // With 2 normal groups k is 6, so 7 values give 7 - 6 - 1 = 0 and "NA", while 8 values
        // give a number.
        akaLabel->setText(fit.aicc ? g(*fit.aicc, 4) : QString("NA"));
    }
}

void TmixtureForm::columnsplot() {
    if (vecorg.empty())
        return;
    const bool flip = flipCheck->isChecked();
    grcontext &gr = plot.start(
        [](grcontext &c) {
            c.axes = true;
            c.xlabels = false;
        },
        false);
    gr.xlabeltext = flip ? "Frequency" : "";
    gr.ylabeltext = flip ? "" : "Frequency";
    setscale(gr);
    addhistogram(gr, onebased(vecorg), 0, 1, 0, numbins, startbin, endbin, false, kdeCheck->isChecked(), flip,
                 false, false);
    autoscale(gr, true, true);
    if (!fit.failed) {
        // Brings densities to the histogram's frequency scale: 50 values in 10 bins from 0 to 20
        // give 2 * 50 = 100, so a component with proportion 0.4 encloses an area of 40.
        const double area = mixturecurvearea(vecorg, numbins, startbin, endbin);
        // The values run along the y axis when flipped, so the curve's range is taken from that
        // axis, after the autoscale that follows the histogram.
        const double a = flip ? gr.yscalestart : gr.xscalestart;
        const double b = flip ? gr.yscaleend : gr.xscaleend;
        for (std::size_t u = 0; u < fit.mu.size(); ++u) {
            TarrayE t(101), y(101);
            for (int i = 1; i <= 100; ++i) {
                // Elements 1 to 100 are used, in steps of a hundredth of the range: from 0 to 50
                // the points are 0, 0.5 and so on to 49.5.
                t[i] = a + (b - a) * (i - 1) / 100.0;
                // Uses the family stored with the fit: after a stopped refit the combo may already
                // name another one.
                y[i] = area * fit.alpha[u] * mixturedensity(family, fit.mu[u], fit.sigma[u], t[i]);
            }
            addpolyline(gr, t, y, 1, claRed, TStrokeDash::Solid, flip);
        }
    }
    autoscale(gr, false, false);
    plot.finish();
    showbins();
}

void TmixtureForm::showbins() {
    // Without the blockers these calls would start columnsplot again from within itself, and the
    // limits would be read back from their rounded text.
    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    // Only the displayed number is clamped to the spin box's range; numbins keeps its value.
    binsSpin->setValue(std::clamp(numbins, 1, 1000));
    startEdit->setText(g(startbin, 4));
    endEdit->setText(g(endbin, 4));
}

void TmixtureForm::fillgrid() {
    const bool normal = family == Tmixturefamily::normal;
    // A failed fit has no means, so groups is 0 and the parameter table shrinks to its heading
    // row.
    const int groups = static_cast<int>(fit.mu.size());
    Tresultgrid &p = *TMSFMXGrid1;
    p.setUpdatesEnabled(false);
    p.clearcells();
    p.setcolcount(normal ? 4 : 3);
    p.setrowcount(groups + 1);
    for (int c = 0; c < p.colcount(); ++c)
        p.setcolwidth(c, 120);
    p.setcells(1, 0, "Prob");
    p.setcells(2, 0, "Mean");
    if (normal)
        p.setcells(3, 0, "Stdev");
    for (int u = 0; u < groups; ++u) {
        p.setcells(1, u + 1, fitnumber(fit.alpha[u], 5));
        p.setcells(2, u + 1, fitnumber(fit.mu[u], 5));
        if (normal)
            p.setcells(3, u + 1, fitnumber(fit.sigma[u], 5));
    }
    p.setUpdatesEnabled(true);

    Tresultgrid &t = *TMSFMXGrid2;
    t.setUpdatesEnabled(false);
    t.clearcells();
    if (fit.failed) {
        t.setcolcount(0);
        t.setrowcount(0);
        // This early return must switch updates on again itself, or the grid would stay unpainted.
        t.setUpdatesEnabled(true);
        return;
    }
    const Tmixtureassignment a = mixtureassign(vecorg, family, fit.alpha, fit.mu, fit.sigma);
    // One column for the row name, one per group and one for the likeliest group: 4 columns for 2
    // groups.
    t.setcolcount(groups + 2);
    t.setrowcount(static_cast<int>(vecorg.size()) + 1);
    for (int c = 0; c < groups + 2; ++c)
        t.setcolwidth(c, 80);
    for (int u = 1; u <= groups; ++u)
        t.setcells(u, 0, "Group " + std::to_string(u));
    t.setcells(groups + 1, 0, "Max group");
    for (std::size_t r = 0; r < vecorg.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        t.setcells(0, row, rownames[r]);
        for (int u = 0; u < groups; ++u)
            t.setcells(u + 1, row, fitnumber(a.weighted[r][static_cast<std::size_t>(u)], 4));
        // Group numbers already count from 1 and match the "Group" headings: weighted densities
        // 0.02 and 0.05 give 2.
        t.setcells(groups + 1, row, std::to_string(a.group[r]));
    }
    t.setUpdatesEnabled(true);
}
