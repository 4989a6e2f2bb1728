/*
 * Runs the window that compares the distances in a point pattern with those of random patterns,
 * for pair distances or spanning tree edges as kind_ says. checkselection stores the pattern and
 * resets the class count; computeresults shows the observed mean and starts the simulations, whose
 * result goes into shown. Plot and table both read shown, so the mean and residual boxes redraw
 * without a new simulation.
 */
#include "spatial/corrlengthUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <tuple>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/dialogs.h"
#include "spatial/pointselection.h"

namespace {

// v less minus, when given, at 1..v.size().
TarrayE onebased(const std::vector<double> &v, const std::vector<double> *minus) {
    // One element more than v, because the values start at index 1: three of them go to a[1] to
    // a[3].
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i] - (minus ? (*minus)[i] : 0.0);
    return a;
}

} // namespace

Tlengthform::Tlengthform(QWidget *owner, const Tlengthwindow &kind) : Tenvelopeframe(owner, kind.spec), kind_(kind) {
    binsEdit = edit("binsEdit", std::to_string(kind.bins).c_str());
    meanCheck = check("meanCheck", "Expected mean");
    residCheck = check("residCheck", "Residual");
    auto *figures = new QGridLayout;
    int r = 0;
    // Each tuple carries the address of a label field, so the loop both builds the label and sets
    // the field. The dash stands until there is a figure to show.
    for (auto [caption, name, label] : {std::tuple{"Mean dist:", "distLabel", &distLabel},
                                        {"Exp. dist:", "expLabel", &expLabel},
                                        {"p(random):", "pLabel", &pLabel}}) {
        *label = named(new QLabel("-"), name);
        figures->addWidget(new QLabel(qs(caption)), r, 0);
        figures->addWidget(*label, r++, 1);
    }
    addpages({computeButton, labelled("Bins:", binsEdit), confCheck, meanCheck, residCheck, figures});
    for (QCheckBox *c : {meanCheck, residCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

Tlengthform::~Tlengthform() = default;

TcorrlengthForm::TcorrlengthForm(QWidget *owner)
    : Tlengthform(owner,
                  {{"corrlengthForm", "Correlation length analysis", "corrlength.html", Tanalysisdata::columns},
                   false,
                   100,
                   "f"}) {}

bool Tlengthform::checkselection() {
    std::vector<double> x, y;
    pointpattern::Trectangle w;
    // Read into locals first, so a refused selection leaves the previous pattern in the fields.
    if (!takepattern(*columns, x, y, w))
        return false;
    // Two points make one length: nothing for the test to compare with
    // the random patterns, whose figures would read as a result.
    if (x.size() < 3) {
        dialogs().error("At least 3 points required");
        return false;
    }
    x_ = std::move(x);
    y_ = std::move(y);
    w_ = w;
    // The edit box is reset along with the field, since computeresults reads the box and an old
    // text there would override BINS.
    BINS = kind_.bins;
    binsEdit->setText(qs(std::to_string(BINS).c_str()));
    return true;
}

bool Tlengthform::computeresults() {
    if (processing || x_.empty())
        return true;
    // A count that is no whole number, or below 1, keeps the one before.
    int typed = 0;
    if (trystrtoint(binsEdit->text().trimmed().toStdString(), typed) && typed >= 1)
        BINS = typed;
    // The observed mean shows at once; the simulations' figures at the end.
    {
        std::vector<double> counts;
        const pointpattern::Tclasses c = kind_.spantree ? pointpattern::spantreeclasses(w_, BINS)
                                                        : pointpattern::correlationclasses(w_, BINS);
        const double mean = kind_.spantree ? pointpattern::spantreelengths(x_, y_, c, counts)
                                           : pointpattern::pairdistances(x_, y_, c, counts);
        distLabel->setText(qs(resulttext(mean, 4).c_str()));
    }
    starttask<pointpattern::Tlengthresult>(
        [x = x_, y = y_, w = w_, bins = BINS, tree = kind_.spantree](const Trunhooks &hooks) {
            // The run works on copies of the points, rectangle and class count, so a new selection
            // cannot change its input halfway.
            return pointpattern::lengthrun(x, y, w, bins, tree, hooks);
        },
        [this](pointpattern::Tlengthresult &r) {
            if (r.stopped)
                return;
            // Both must be set before the drawing calls: columnsplot and filltable read shown, and
            // columnsplot draws nothing while computed is false.
            keep(shown, std::move(r));
            keep(computed, true);
            columnsplot();
            filltable();
            expLabel->setText(qs(resulttext(shown.simulatedmean, 4).c_str()));
            pLabel->setText(qs(resulttext(shown.p, 4).c_str()));
        });
    return true;
}

void Tlengthform::columnsplot() {
    if (!computed)
        return;
    const pointpattern::Tlengthresult &r = shown;
    const bool resid = residCheck->isChecked();
    // For residuals each curve has the expected mean of its class taken off: a count of 12 with
    // mean 10 and envelope 7 to 14 is drawn as 2 between -3 and 4.
    const std::vector<double> *minus = resid ? &r.fmean : nullptr;
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Distance";
        c.ylabeltext = "f(d)";
    });
    const TarrayE d = onebased(r.d);
    // The legend names each curve shown: the envelope's two lines are one
    // entry.
    std::vector<std::string> names{"Observed"};
    std::vector<TAlphaColor> colours{claBlack};
    addpolyline(g, d, onebased(r.f, minus), 1, claBlack, TStrokeDash::Solid, false);
    if (confCheck->isChecked()) {
        addpolyline(g, d, onebased(r.flo, minus), 1, claRed, TStrokeDash::Solid, false);
        addpolyline(g, d, onebased(r.fhi, minus), 1, claRed, TStrokeDash::Solid, false);
        names.emplace_back("95% envelope");
        colours.push_back(claRed);
    }
    if (meanCheck->isChecked()) {
        names.emplace_back("Expected mean");
        colours.push_back(claBlue);
        // The mean less itself is 0 in every class, so a straight line from the first to the last
        // distance is enough.
        if (resid)
            addline(g, r.d.front(), 0, r.d.back(), 0, 1, claBlue, TStrokeDash::Solid, -1);
        else
            addpolyline(g, d, onebased(r.fmean), 1, claBlue, TStrokeDash::Solid, false);
    }
    g.legend = true;
    // Colour i + 1 belongs to name i, so a curve added to the plot must add to both lists.
    g.legendcolors.setlength(static_cast<int>(colours.size()) + 1);
    for (std::size_t i = 0; i < colours.size(); ++i)
        g.legendcolors[static_cast<int>(i) + 1] = colours[i];
    g.legendstringlist.emplace(std::move(names));
    autoscale(g, false, true);
    // Placed after autoscale so that the distance axis starts at 0 whatever that call settled on.
    g.xscalestart = 0;
    setscale(g);
    plot1.finish();
}

// The table gives the counts themselves, whatever the residual box says. The values must keep the
// order of the headings, which for column "f" are d, f(d), f(d) 2.5%, f(d) 97.5% and f(d) mean.
void Tlengthform::filltable() {
    const pointpattern::Tlengthresult &r = shown;
    const std::string f = kind_.column;
    fillnumbers({"d", f + "(d)", f + "(d) 2.5%", f + "(d) 97.5%", f + "(d) mean"}, static_cast<int>(r.d.size()),
                [&](std::size_t i) { return std::vector<double>{r.d[i], r.f[i], r.flo[i], r.fhi[i], r.fmean[i]}; });
}
