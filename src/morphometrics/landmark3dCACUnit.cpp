#include "morphometrics/landmark3dCACUnit.h"

namespace {

// Three coordinates per landmark.
constexpr int landmark3dcacdim = 3;

// Busy without an indicator: the decomposition is short next to the drawing
// of the scene.
const Tshapespec landmark3dcacspec{
    .frame = {"landmark3dCACForm", "Landmark Common Allometric Component", "land3dcac.html", Tanalysisdata::array},
    .check = [](const Tmyarray &data) { return caclandcheck(data, landmark3dcacdim); },
    .analysis = Tshapeanalysis::cac,
    .options = {Tshapeoption::r2, Tshapeoption::logsizes},
    .progress = Tshapeprogress::none,
    .width = 575,
    .height = 460};

} // namespace

Tlandmark3dCACForm::Tlandmark3dCACForm(QWidget *owner) : Tlandviewframe(owner, landmark3dcacspec) {
    sethooks(cachooks(result, landmark3dcacdim));
}

Tlandmark3dCACForm::~Tlandmark3dCACForm() = default;
