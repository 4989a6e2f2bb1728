// Geometry > Landmarks (3D) > "PCA (relative warps)": the principal
// components of 3D landmark configurations: the analysis and pages of the 2D
// window (landpcaUnit.h) on the same computation (landpca.h, with three
// coordinates per landmark), the "Deformations" tab showing the mean shape
// moved along a component in the 3D landmark view (landview3d.h).
//
// The computation may let events through (the bootstrap's progress): the
// old scene is never moved with new results, and the new scene, built at the
// end, takes the controls as they then stand (shapedeform.h).
#pragma once

#include "morphometrics/landpca.h"
#include "morphometrics/shapedeform.h"

class Tlandpca3dForm : public Tlandviewframe {
    Q_OBJECT
  public:
    explicit Tlandpca3dForm(QWidget *owner);
    ~Tlandpca3dForm() override;

    // The last result on show.
    Tlandpcaresult result;
};
