#include "morphometrics/landlinreg3dUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include <vector>

#include "morphometrics/landview3d.h"
#include "sheet/sheetservice.h"

namespace {

// Three coordinates per landmark.
constexpr int landlinreg3ddim = 3;

const Tanalysisspec landlinreg3dspec{"landlinreg3dForm", "Landmarks linear regression", "landlinreg3d.html",
                                     Tanalysisdata::array};

} // namespace

Tlandlinreg3dForm::Tlandlinreg3dForm(QWidget *owner) : Tlandlinregframe(owner, landlinreg3dspec, landlinreg3ddim) {
    // Deformations: the variable's name stands over the score box, whose
    // range and step each computation sets.
    view = new Tlandview3d;
    scoreSpin = view->scoreSpin;
    scoreSpin->setDecimals(3);
    indvarLabel = view->scoreLabel;
    indvarLabel->setObjectName(QStringLiteral("indvarLabel"));
    indvarLabel->clear();
    // Copy takes the viewport's picture on this page, not a graph.
    view->copiesfor(*this);
    placepages(view, {});
}

Tlandlinreg3dForm::~Tlandlinreg3dForm() = default;

std::vector<QObject *> Tlandlinreg3dForm::unheard() const {
    return {view->scoreSpin, view->linkCheck, view->vectorCheck};
}

void Tlandlinreg3dForm::plotpoints() {
    // The reference is the configuration predicted at the middle of the
    // range; the moved one is intercepts + s slopes, s the score box's value.
    const int k = landlinreglandmarks(result, landlinreg3ddim);
    Tlandshape3d shape;
    shape.k = k;
    shape.reference = landcoordinates(result.meanshape, landlinreg3ddim * k);
    shape.origin = landcoordinates(result.intercepts, landlinreg3ddim * k);
    shape.direction = landcoordinates(result.slopes, landlinreg3ddim * k);
    view->plotpoints(shape, sheetservice() ? sheetservice()->landmarklinks() : Tlandmarklinks{}, Tlandspheres::blue);
}
