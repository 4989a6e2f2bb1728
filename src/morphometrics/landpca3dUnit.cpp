#include "morphometrics/landpca3dUnit.h"

namespace {

// Three coordinates per landmark.
constexpr int dim = 3;

const Tshapespec spec{.frame = {"landpca3dForm", "3D landmarks PCA", "landpca3d.html", Tanalysisdata::array},
                      .check = [](const Tmyarray &data) { return landpcacheck(data, dim); },
                      .start = Tshapestart::opens,
                      .options = {Tshapeoption::groups, Tshapeoption::missing, Tshapeoption::bootstrap},
                      .biplot = Tshapebiplot::on,
                      .width = 575,
                      .height = 460};

} // namespace

Tlandpca3dForm::Tlandpca3dForm(QWidget *owner) : Tlandviewframe(owner, spec) { sethooks(landpcahooks(result, dim)); }

Tlandpca3dForm::~Tlandpca3dForm() = default;
