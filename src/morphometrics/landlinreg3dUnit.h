// Geometry > Landmarks (3D) > "Linear regression, 1 indep.": the landmark
// regression of the 2D window (landlinregUnit.h) on 3D configurations (x1 y1
// z1 x2 ... after the independent variable), with the same computation,
// report, plot and tables (landlinregframe.h); the "Deformations" tab shows
// the configuration predicted at the score box's value in the 3D landmark
// view (landview3d.h), moved from the one predicted at the middle of the
// range.
//
// The view holds k = m div 3 landmarks, m the coordinate columns: a column
// past the last whole landmark takes part in the regressions only. While the
// computation lets events through, the view's score, "Links" and "Vectors"
// are not heard, so the earlier scene is never moved with new results; the
// new scene, built at the end, takes the controls as they then stand.
#pragma once

#include "morphometrics/landlinregframe.h"

class Tlandview3d;

class Tlandlinreg3dForm : public Tlandlinregframe {
    Q_OBJECT
  public:
    explicit Tlandlinreg3dForm(QWidget *owner);
    ~Tlandlinreg3dForm() override;

    void plotpoints(); // the 3D scene of the predicted configuration

    // Deformations: the view, its score box under the variable's name.
    Tlandview3d *view;

  private:
    void deformationrun() override { plotpoints(); }
    std::vector<QObject *> unheard() const override;
};
