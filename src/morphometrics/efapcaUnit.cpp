/*
 * Runs the principal component analysis of outline coefficients as a task and feeds the shared
 * outline pages through three hooks. Options are read from the controls before the task starts,
 * and the task works on its own copy of them. When it ends, a failure only sets err, while a
 * success replaces result and resultrows together, so the pages never pair rows with another run's
 * scores.
 */
#include "morphometrics/efapcaUnit.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

const Tshapespec efapcaspec{
    .frame = {"efapcaForm", "EFA PCA", "efapca.html", Tanalysisdata::array},
    .check = efapcacheck,
    .start = Tshapestart::waits,
    .options = {Tshapeoption::modes, Tshapeoption::invariant, Tshapeoption::groups, Tshapeoption::bootstrap},
    .computecaption = "Compute",
    .grouplabels = false,
    .scoregrid = "TMSFMXGrid1",
    .loadgrid = "TMSFMXGrid2"};

} // namespace

TefapcaForm::TefapcaForm(QWidget *owner) : Toutlineframe(owner, efapcaspec, "graphsetbutton2") {
    Tshapehooks h;
    h.start = [this] { return start(); };
    h.shown = [this] {
        Tshapeshown s;
        // Null until a run has succeeded; the other pointers refer to members of the window.
        s.pca = result.ok ? &result.pca : nullptr;
        s.rows = &resultrows;
        s.outlines = &result.outlines;
        s.axes = result.numlisted;
        // The deformation list offers the leading components only.
        s.deformaxes = result.numdeform;
        return s;
    };
    h.moved = [this](int p, double s, bool eigenscale) { return efapcashape(result, p, s, eigenscale); };
    sethooks(h);
}

TefapcaForm::~TefapcaForm() = default;

bool TefapcaForm::start() {
    err = PCA_OK;
    int bootn = 0;
    // A refused bootstrap count ends here, before a task starts, and leaves the last result alone.
    if (!bootcount(bootn))
        return false;
    Tefapcaoptions options;
    options.kmax = modesSpin->value();
    options.invariant = rotCheck->isChecked();
    options.groups = groupmode();
    options.bootn = bootn;
    // The rows of the coefficients are made with the analysis, off this
    // thread too.
    struct Trun {
        Tefapcaresult r;
        Tmyarray rows;
    };
    startanalysis<Trun>(
        [a = orgarr.get(), options](const Trunhooks &hooks) {
            Trun run;
            run.r = efapcacompute(*a, options, hooks);
            // Only a good run has outlines to make rows from.
            if (run.r.ok)
                run.rows = efacoefarray(*a, run.r.outlines);
            return run;
        },
        [this, bootn](Trun &run) {
            boottaken(run.r.pca.bootn, bootn);
            if (!run.r.ok) {
                err = PCA_FAILED;
                return Tpcastatus::failed;
            }
            // Read before the next line moves run.r away.
            err = run.r.pca.err;
            keep(result, std::move(run.r));
            keep(resultrows, std::move(run.rows));
            return Tpcastatus::ok;
        });
    return true;
}
