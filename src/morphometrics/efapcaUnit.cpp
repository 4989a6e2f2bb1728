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
    h.run = [this] { return run(); };
    h.shown = [this] {
        Tshapeshown s;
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

Tpcastatus TefapcaForm::run() {
    err = PCA_OK;
    Tefapcaresult r;
    // Extracting many outlines takes long as well as the bootstrap: the
    // window is busy for the whole run.
    const bool ran = runpca([](int) { return true; }, [&](int bootn, const Trunhooks &hooks) -> const Tpcaresult & {
        Tefapcaoptions options;
        options.kmax = modesSpin->value();
        options.invariant = rotCheck->isChecked();
        options.groups = groupmode();
        options.bootn = bootn;
        r = efapcacompute(*orgarr, options, hooks);
        return r.pca;
    });
    if (!ran)
        return Tpcastatus::stopped;
    if (!r.ok) {
        err = PCA_FAILED;
        return Tpcastatus::failed;
    }
    err = r.pca.err;
    auto rows = efacoefarray(*orgarr, r.outlines);
    keep(result, std::move(r));
    keep(resultrows, std::move(rows));
    return Tpcastatus::ok;
}
