// Geometry > Landmarks (3D) > "Common Allometric Component": the common
// allometric component and the residual shape components (cac.h) of 3D
// landmark configurations, a size column first: the analysis and pages of
// the 2D window (land2dCACUnit.h), the "Deformations" tab showing the mean
// shape moved along the CAC or a residual component in the 3D landmark view
// (landview3d.h).
//
// The decomposition lets events through: the old scene is never moved with
// new results, and the new scene, built at the end, takes the controls as
// they then stand, the score never reset (shapedeform.h).
#pragma once

#include "morphometrics/landcac.h"
#include "morphometrics/shapedeform.h"

class Tlandmark3dCACForm : public Tlandviewframe {
    Q_OBJECT
  public:
    explicit Tlandmark3dCACForm(QWidget *owner);
    ~Tlandmark3dCACForm() override;

    // The last result on show.
    Tcacresult result;
};
