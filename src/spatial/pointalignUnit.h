// Geometry > Point pattern analysis (2D) > "Point alignments": the points of
// two columns (x, y) whose neighbours within a radius share a preferred axis
// (spatial/alignments.h), drawn as segments along that axis on "Plot" and
// listed with the axis angle on "Numbers". The first run proposes a tenth of
// the x extent as radius and alpha 0.1; "Compute" runs with the typed values.
// Each run computes as the window's task.
#pragma once

#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/alignments.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TpointalignForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpointalignForm(QWidget *owner);
    ~TpointalignForm() override;

    void columnsplot();

    std::vector<Talignment> alignments; // of the last successful computation
    double R = 0;

    Tplotpage plot1;
    Tresultgrid *TMSFMXGrid1;
    QLineEdit *radiusEdit, *alphaEdit;
    QCheckBox *dispersionCheck;
    QPushButton *computeButton, *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void filltable();
    TarrayE vec1_, vec2_, fresh1_, fresh2_;
    int NP_ = 0, freshN_ = 0;
};
