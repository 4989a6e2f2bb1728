/*
 * Describes the outline allometry window in a constant table and hands the shared frame three
 * hooks. The start hook extracts the outlines and analyses their coefficients in the background.
 * On success it stores result and resultrows, which the other two hooks then read for display and
 * deformation.
 */
#include "morphometrics/efacacUnit.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

// "Biplot" has nothing to draw here and stays disabled.
const Tshapespec efacacspec{
    .frame = {"efacacForm", "EFA Common Allometric Component", "efacac.html", Tanalysisdata::array},
    .check = efacheckcolumns,
    .start = Tshapestart::waits,
    .analysis = Tshapeanalysis::cac,
    .options = {Tshapeoption::modes, Tshapeoption::invariant, Tshapeoption::bootstrapoff},
    .computecaption = "Compute",
    .biplot = Tshapebiplot::disabled,
    .scoregrid = "TMSFMXGrid1",
    .loadgrid = "TMSFMXGrid2",
    .progress = Tshapeprogress::busy,
    .plotwidth = 394,
    .plotheight = 345,
    .width = 554};

} // namespace

TefacacForm::TefacacForm(QWidget *owner) : Toutlineframe(owner, efacacspec, "graphsetButton2") {
    Tshapehooks h;
    h.start = [this] { return start(); };
    h.shown = [this] {
        Tshapeshown s;
        s.cac = result.ok ? &result.cac : nullptr;
        s.rows = &resultrows;
        s.outlines = &result.outlines;
        // The CAC, then the listed residual components.
        s.axes = s.deformaxes = result.cac.numlisted + 1;
        // Variable 6 is "sinx 2": (6 - 1) % 4 = 1 picks the head, (6 + 3) / 4 = 2 the harmonic.
        s.variable = efacoefname;
        return s;
    };
    h.moved = [this](int p, double s, bool eigenscale) { return cacshape(result.cac, p, s, eigenscale); };
    sethooks(h);
}

TefacacForm::~TefacacForm() = default;

bool TefacacForm::start() {
    // The rows of the coefficients are made with the analysis, off this
    // thread too.
    struct Trun {
        Tefacacresult r;
        Tmyarray rows;
    };
    // The controls are read here, before the work starts; the selection is captured as a bare
    // pointer, so orgarr must outlive the run.
    startanalysis<Trun>(
        [a = orgarr.get(), kmax = modesSpin->value(), invariant = rotCheck->isChecked()](const Trunhooks &hooks) {
            Trun run;
            run.r = efacaccompute(*a, kmax, invariant, hooks);
            if (run.r.ok)
                run.rows = efacoefarray(*a, run.r.outlines);
            return run;
        },
        [this](Trun &run) {
            // A refusal and a cancel both arrive as ok false.
            err = run.r.ok ? 0 : 1;
            if (!run.r.ok)
                return Tpcastatus::failed;
            // Reached only on success, so result and resultrows change together and describe the
            // same run.
            keep(result, std::move(run.r));
            keep(resultrows, std::move(run.rows));
            return Tpcastatus::ok;
        });
    return true;
}
