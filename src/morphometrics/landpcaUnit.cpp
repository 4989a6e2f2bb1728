/*
 * Describes the 2D landmark PCA window in a constant spec and ties the shared diagram frame to the
 * form's result through hooks.
 */
#include "morphometrics/landpcaUnit.h"

namespace {

// "Eigenvalue scale" changes the score table too.
const Tshapespec landpcaspec{.frame = {"landpcaForm", "Landmarks PCA", "landpca.html", Tanalysisdata::array},
                             .check = [](const Tmyarray &data) { return landpcacheck(data); },
                             .start = Tshapestart::opens,
                             .options = {Tshapeoption::groups, Tshapeoption::missing, Tshapeoption::bootstrap},
                             .biplot = Tshapebiplot::on,
                             .scaledtable = true};

} // namespace

TlandpcaForm::TlandpcaForm(QWidget *owner) : Tlanddiagramframe(owner, landpcaspec) {
    // The 2 must agree with the default dimension that landpcacheck uses in the spec.
    sethooks(landpcahooks(result, 2));
}

TlandpcaForm::~TlandpcaForm() = default;
