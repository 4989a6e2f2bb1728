// Geometry > Point pattern analysis (2D) > "Ripley's K": K(d), L(d) or
// L(d) - d of an x-y pattern with Ripley's isotropic edge correction, at 100
// distances up to half the shorter side of the enlarged bounding rectangle,
// and the envelope of 400 random patterns in that rectangle; a graph and a
// table. The simulations run as the window's task, drawing from the
// library's shared generator (spatial/pointpattern.h).
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/pointpattern.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TripleyForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TripleyForm(QWidget *owner);
    ~TripleyForm() override;

    void columnsplot();
    void filltable();

    pointpattern::Tripleyresult shown;
    bool computed = false;
    double A = 0; // the area that scales K

    Tplotpage plot1;
    Tresultgrid *TMSFMXGrid1;
    QComboBox *plotCombo, *curveCombo;
    QCheckBox *confCheck;
    QLineEdit *areaEdit;
    QPushButton *computeButton, *graphsetButton;

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    std::vector<double> x_, y_;
    pointpattern::Trectangle w_;
};
