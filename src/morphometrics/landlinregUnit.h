// Geometry > Landmarks (2D) > "Linear regression, 1 indep.": every landmark
// coordinate regressed on the selection's first column, with the overall
// R^2, MSE and the Wilks' lambda test on the page "Statistics", one
// coordinate against the variable with its fitted line on "Plot", the
// coefficients, residuals and predictions on "Numbers" (landlinregframe.h),
// and on "Deformations" the configuration predicted at a chosen value as a
// deformation of the one predicted at the middle of the range (thin-plate
// spline grid, displacement vectors, the data set's landmark links).
#pragma once

#include "morphometrics/landlinregframe.h"

class QSpinBox;

class TlandlinregForm : public Tlandlinregframe {
    Q_OBJECT
  public:
    explicit TlandlinregForm(QWidget *owner);
    ~TlandlinregForm() override;

    void columnsplot2(); // the predicted configuration as a deformation

    // The next drawing of the deformation with the grid on takes the grid's
    // rectangle (set by each computation; a computation made with the grid
    // off leaves it to the first drawing with the grid on).
    bool first = false;
    double xstart = 0, ystart = 0, xend = 0, yend = 0;
    // The value of the variable the deformation shows: the middle of the
    // range after a computation (exactly, whatever the score box's three
    // decimals make of it), then the score box's value.
    double score = 0;

    Tplotpage plot2;
    // Deformations.
    QCheckBox *vectorCheck, *splineCheck, *jacobiCheck, *linkCheck;
    QSpinBox *gridlinesSpin;
    QPushButton *graphsetButton2;

  private:
    void deformationrun() override;
};
