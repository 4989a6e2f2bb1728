// Geometry > Landmarks (3D) > "Linear regression, 1 indep.": the landmark
// regression of the 2D window (landlinregUnit.h) on 3D configurations (x1 y1
// z1 x2 ... after the independent variable), with the same computation
// (landlinreg.h), report, plot and tables; the "Deformations" tab shows the
// configuration predicted at the score box's value in the 3D landmark view
// (landview3d.h), moved from the one predicted at the middle of the range.
//
// The view holds k = m div 3 landmarks, m the coordinate columns: a column
// past the last whole landmark takes part in the regressions only. While the
// computation lets events through, the view's score, "Links" and "Vectors"
// are not heard, so the earlier scene is never moved with new results; the
// new scene, built at the end, takes the controls as they then stand.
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
class Treporttext;
class Tlandview3d;

class Tlandlinreg3dForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit Tlandlinreg3dForm(QWidget *owner);
    ~Tlandlinreg3dForm() override;

    void columnsplot(); // the chosen coordinate against the variable
    void plotpoints();  // the 3D scene of the predicted configuration
    void filltable();   // the table gridCombo names

    TmyarrayP &orgarr = arr;
    Tlandlinregresult result;
    bool computed = false;

    Tplotpage plot1;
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
    // Deformations: the view, its score box under the variable's name.
    Tlandview3d *view;
    QLabel *indvarLabel;
    QDoubleSpinBox *scoreSpin;

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    bool drawable() const { return computed && !processing; }
    void setscorebox(const Tlandlinregresult &r);
};
