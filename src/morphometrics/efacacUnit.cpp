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
    h.run = [this] { return run(); };
    h.shown = [this] {
        Tshapeshown s;
        s.cac = result.ok ? &result.cac : nullptr;
        s.rows = &resultrows;
        s.outlines = &result.outlines;
        // The CAC, then the listed residual components.
        s.axes = s.deformaxes = result.cac.numlisted + 1;
        s.variable = efacoefname;
        return s;
    };
    h.moved = [this](int p, double s, bool eigenscale) { return cacshape(result.cac, p, s, eigenscale); };
    sethooks(h);
}

TefacacForm::~TefacacForm() = default;

Tpcastatus TefacacForm::run() {
    const int kmax = modesSpin->value();
    const bool invariant = rotCheck->isChecked();
    Tefacacresult r;
    // Extracting many outlines takes long as well as the decomposition: the
    // window is busy for the whole run.
    runbusy([&](const Trunhooks &hooks) { r = efacaccompute(*orgarr, kmax, invariant, hooks); });
    err = r.ok ? 0 : 1;
    if (!r.ok)
        return Tpcastatus::failed;
    auto rows = efacoefarray(*orgarr, r.outlines);
    keep(result, std::move(r));
    keep(resultrows, std::move(rows));
    return Tpcastatus::ok;
}
