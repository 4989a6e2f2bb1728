// The radar chart of Plot > Radar chart: one axis per column and one closed
// polygon per row, or with one column one axis per row, over polygon rings
// or circles.
#pragma once

#include "frames/plotframe.h"

class QCheckBox;
class QRadioButton;

class TradarForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TradarForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;
    void helpButtonClick();

    QRadioButton *typeNonebutton, *typeRadarbutton, *typePolarbutton;
    QRadioButton *densityCoarsebutton, *densityFinebutton;
    QCheckBox *pointsCheck;
    QPushButton *helpButton;

    int M = 0, N = 0;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;
};
