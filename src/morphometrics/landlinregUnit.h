// Geometry > Landmarks (2D) > "Linear regression, 1 indep.": every landmark
// coordinate regressed on the selection's first column, with the overall
// R^2, MSE and the Wilks' lambda test on the page "Statistics", one
// coordinate against the variable with its fitted line on "Plot", the
// coefficients, residuals and predictions on "Numbers", and on
// "Deformations" the configuration predicted at a chosen value as a
// deformation of the one predicted at the middle of the range (thin-plate
// spline grid, displacement vectors, the data set's landmark links).
//
// The computation is landlinregcompute (morphometrics/landlinreg.h); the
// window keeps the selection (the frame's) and the last result, and turns it
// into the report, the table and the two graphs. It lets events through
// while it computes, holding the frame's processing guard: every option
// handler then waits for the new result.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/landlinreg.h"
#include "morphometrics/landlinregpages.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TlandlinregForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlandlinregForm(QWidget *owner);
    ~TlandlinregForm() override;

    void columnsplot();  // the chosen coordinate against the variable
    void columnsplot2(); // the predicted configuration as a deformation
    void filltable();    // the table gridCombo names

    // The kept selection (the frame's) and the result on show, which belong
    // together: a refused selection or computation changes neither.
    TmyarrayP &orgarr = arr;
    Tlandlinregresult result;
    bool computed = false;
    // The next drawing of the deformation with the grid on takes the grid's
    // rectangle (set by each computation; a computation made with the grid
    // off leaves it to the first drawing with the grid on).
    bool first = false;
    double xstart = 0, ystart = 0, xend = 0, yend = 0;
    // The value of the variable the deformation shows: the middle of the
    // range after a computation (exactly, whatever the score box's three
    // decimals make of it), then the score box's value.
    double score = 0;

    Tplotpage plot1, plot2;
    // Plot.
    QComboBox *varCombo;
    QCheckBox *labelsCheck;
    QLabel *slopeLabel, *intLabel, *erraLabel, *errbLabel, *rLabel, *pLabel;
    // The controls of the pages the 2D and 3D windows share.
    Tlandlinregcontrols controls();
    QPushButton *graphsetButton;
    // Statistics.
    Treporttext *stat_HTMLText;
    // Numbers.
    QComboBox *gridCombo;
    Tresultgrid *TMSFMXGrid1;
    // Deformations.
    QCheckBox *vectorCheck, *splineCheck, *jacobiCheck, *linkCheck;
    QSpinBox *gridlinesSpin;
    QLabel *indvarLabel;
    QDoubleSpinBox *scoreSpin;
    QPushButton *graphsetButton2;

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    // Whether an option handler may draw: a result exists and no
    // computation is under way.
    bool drawable() const { return computed && !processing; }
    void setscorebox(const Tlandlinregresult &r);
};
