/*
 * Runs robust local-line smoothing of one column against another as a background task and shows
 * the result as a plot and a grid. A new selection is prepared in fresh_ and run at span 0.2,
 * while recompute reruns the pairs already on show at the typed span. Both go through run, which
 * gathers everything into a separate Tshown, and present swaps that in only once the task has
 * succeeded. The plot and the grid read nothing but shown, so a stopped or refused run leaves the
 * previous result intact.
 */
#include "fitting/loessUnit.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cmath>
#include <utility>

#include "frames/xyfitframe.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/fitnumber.h"
#include "numlib/runpart.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec loessspec{"loessForm", "LOESS smoothing", "loess.html", Tanalysisdata::array};

constexpr TAlphaColor loesscurvecolour = 0xFFFF0000u;
constexpr TAlphaColor loessbandcolour = 0xFF0000FFu;
constexpr TAlphaColor labelcolour = 0xFF0000FFu;

// An index past the end gives an empty name, so a selection with fewer names than columns or rows
// still displays.
std::string nameof(const std::vector<std::string> &names, std::size_t i) {
    return i < names.size() ? names[i] : std::string();
}

} // namespace

TloessForm::TloessForm(QWidget *owner) : Tanalysisframe(owner, loessspec), plot(this, "PaintBox1", 381, 345) {
    // Created before the options below, which copy the pointer into the list handed to smoothpage.
    bootCheck = check("bootCheck", "Bootstrap");
    const Tsmoothpageoptions options{"Smoothing factor:", "", {bootCheck}, {}, [this] { recompute(); },
                                    [this] { columnsplot(); }};
    QWidget *const page = smoothpage(this, plot, options, *this);
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Plot", {nullptr, nullptr, &plot}, page);
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    // The span and the box are read by a run: held while one goes on.
    for (QWidget *w : std::initializer_list<QWidget *>{computeButton, bootCheck, smoothEdit})
        addcomputecontrol(w);

    connect(bootCheck, &QCheckBox::toggled, this, [this] { recompute(); });
    // The smoothing and the bootstrap take a while on many points: their
    // progress shows, and they can be stopped.
    showpercentdone();
    offerstop();
    resize(620, 460);
}

TloessForm::~TloessForm() = default;

// Preparing into fresh_ rather than shown.data keeps the displayed pairs unchanged when the
// selection is refused.
bool TloessForm::checkselection() { return loessprepare(*arr, fresh_); }

// A new selection: the span back to 0.2.
bool TloessForm::computeresults() {
    // True from run means only that the task was started; a refused bootstrap gives false, and the
    // span box then keeps its text.
    if (!attemptfrom(smoothfact, 0.2, [this] { return run(fresh_); }))
        return false;
    smoothEdit->setText(QString::fromStdString(floattostr(0.2)));
    return true;
}

void TloessForm::recompute() {
    // Until the first present, shown.data holds no pairs, so there is nothing to smooth again.
    if (processing || !computed)
        return;
    double f = 0;
    // Text that doesn't parse leaves smoothfact as it was, and the run goes ahead with that
    // earlier span.
    if (trystrtofloat(smoothEdit->text().trimmed().toStdString(), f))
        smoothfact = f;
    runwhole([this] { run(shown.data); });
}

bool TloessForm::run(const Tloessdata &d) {
    Tshown s;
    // A copy, because d is either fresh_ or shown.data, and both members can be replaced while the
    // task still reads the pairs.
    s.data = d;
    s.xname = nameof(arr->colnames, 0);
    s.yname = nameof(arr->colnames, 1);
    s.rownames = arr->rownames;
    s.rowsymbols = arr->rowsymbols;
    s.rowcolors = arr->rowcolors;
    const bool boot = bootCheck->isChecked();
    // Asked before the task starts, so that too many points are refused without smoothing them
    // first.
    if (boot)
        if (const std::string refusal = loessbootrefusal(s.data.nomiss); !refusal.empty()) {
            dialogs().error(refusal);
            return false;
        }
    // The smoothing of many points takes a while, and the replicates more:
    // both run as the window's task, and what is on show stays until they
    // are done.
    struct Trun {
        Tloessboot boot;
        bool stopped = false;
    };
    // Shared by both lambdas: the task writes the fit into it, and the completion step adds the
    // limits and moves it out.
    auto pending = std::make_shared<Tshown>(std::move(s));
    const double f = smoothfact;
    starttask<Trun>(
        [pending, f, boot](const Trunhooks &hooks) {
            Trun r;
            const Tloessdata &dd = pending->data;
            // With a bootstrap to follow, the fit reports over 0 to 10 per cent and the replicates
            // over 10 to 100; alone it has the whole range.
            if (!loessfit(dd, f, pending->fit, boot ? runpart(hooks, 0, 10) : hooks)) {
                r.stopped = true;
                return r;
            }
            if (boot)
                r.boot = loessbootstrap(dd.vec1, dd.vec2, dd.nomiss, f, pending->fit, runpart(hooks, 10, 100));
            return r;
        },
        [this, pending, boot](Trun &r) {
            if (r.stopped)
                return;
            if (boot) {
                Tloessboot &b = r.boot;
                // An empty message means the user stopped the run, so no dialog appears. Either
                // way the finished fit is dropped too.
                if (!b.ok) {
                    if (!b.message.empty())
                        dialogs().error(b.message);
                    return;
                }
                pending->haveboot = true;
                pending->bootlo = std::move(b.bootlo);
                pending->boothi = std::move(b.boothi);
            }
            present(std::move(*pending));
        });
    return true;
}

void TloessForm::present(Tshown &&s) {
    // Both must be set before drawing, since columnsplot and fillgrid return at once while
    // computed is false.
    keep(shown, std::move(s));
    keep(computed, true);
    columnsplot();
    fillgrid();
}

void TloessForm::columnsplot() {
    if (!computed)
        return;
    const Tloessdata &d = shown.data;
    const bool flip = flipCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = flip ? shown.yname : shown.xname;
    g.ylabeltext = flip ? shown.xname : shown.yname;
    // Values beyond the doubles (from huge data) are left out of the lines.
    auto line = [&](const TarrayE &v, TAlphaColor colour) {
        // Blanked in a copy, so the grid still gets the unaltered values from shown.
        TarrayE y = v;
        for (double &t : y)
            if (!std::isfinite(t))
                t = MISSING;
        addpolyline(g, d.vec1, y, 2, colour, TStrokeDash::Solid, flip);
    };
    if (shown.haveboot) {
        line(shown.bootlo, loessbandcolour);
        line(shown.boothi, loessbandcolour);
    }
    line(shown.fit.ys, loesscurvecolour);
    // Uses the unsorted columns with all selected rows, because symbols, colours and names are in
    // selection order; the sorted vec1 would pair them with the wrong points.
    if (pointsCheck->isChecked())
        addsymbolpoints(g, d.vec1org, d.vec2org, 1, shown.rowsymbols, shown.rowcolors, flip);
    addpointlabels(g, d.vec1org, d.vec2org, labelcolour, shown.rownames, labelsCheck->isChecked(), flip);
    scalesmoothplot(g, flip);
    plot.finish();
}

void TloessForm::fillgrid() {
    if (!computed)
        return;
    const Tloessdata &d = shown.data;
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    g.clearcells();
    const bool boot = shown.haveboot;
    // One extra row for the headings: 20 pairs with limits make 21 rows by 7 columns.
    g.setrowcount(d.nomiss + 1);
    g.setcolcount(boot ? 7 : 5);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.setcells(1, 0, shown.xname);
    g.setcells(2, 0, shown.yname);
    g.setcells(3, 0, "LOESS");
    g.setcells(4, 0, "Residual");
    if (boot) {
        g.setcells(5, 0, "2.5 percentile");
        g.setcells(6, 0, "97.5 percentile");
    }
    for (int j = 1; j <= d.nomiss; ++j) {
        // orgpos leads from the sorted pair back to its 1-based selection row: a pair from row 7
        // takes rownames[6].
        g.setcells(0, j, nameof(shown.rownames, static_cast<std::size_t>(d.orgpos[j]) - 1));
        g.setcells(1, j, fitnumber(d.vec1[j], 15));
        g.setcells(2, j, fitnumber(d.vec2[j], 15));
        g.setcells(3, j, fitnumber(shown.fit.ys[j], 15));
        g.setcells(4, j, fitnumber(shown.fit.res[j], 15));
        if (boot) {
            g.setcells(5, j, fitnumber(shown.bootlo[j], 15));
            g.setcells(6, j, fitnumber(shown.boothi[j], 15));
        }
    }
    g.setUpdatesEnabled(true);
}
