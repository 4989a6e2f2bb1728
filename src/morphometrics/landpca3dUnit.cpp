/*
 * Sets up the 3D landmark PCA window from a constant spec, given to the base constructor, and
 * hooks made on the form's own result.
 */
#include "morphometrics/landpca3dUnit.h"

namespace {

// Three coordinates per landmark.
constexpr int landpca3ddim = 3;

const Tshapespec landpca3dspec{.frame = {"landpca3dForm", "3D landmarks PCA", "landpca3d.html", Tanalysisdata::array},
                               .check = [](const Tmyarray &data) { return landpcacheck(data, landpca3ddim); },
                               .start = Tshapestart::opens,
                               .options = {Tshapeoption::groups, Tshapeoption::missing, Tshapeoption::bootstrap},
                               .biplot = Tshapebiplot::on,
                               .width = 575,
                               .height = 460};

} // namespace

Tlandpca3dForm::Tlandpca3dForm(QWidget *owner) : Tlandviewframe(owner, landpca3dspec) {
    // result is constructed only after the base, so the hooks on it are set here in the body.
    sethooks(landpcahooks(result, landpca3ddim));
}

Tlandpca3dForm::~Tlandpca3dForm() = default;
