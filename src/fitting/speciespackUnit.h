// The species packing window (Model > "Species packing (Gaussian)"): the
// gradient in the first selected column, one taxon per further column; a
// Gaussian response curve fitted to every taxon (fitting/speciespack.h),
// drawn for all taxa with a legend or for one taxon with its data, and the
// optimum, tolerance and maximum of every taxon in a table, with a row "Fit"
// saying "did not converge (stopped after N evaluations)" under the taxa
// whose minimisation did not converge, when there are any.
#pragma once

#include "fitting/speciespack.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TspeciespackForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TspeciespackForm(QWidget *owner);
    ~TspeciespackForm() override;

    void columnsplot();
    void filltable();

    int M = 0; // rows
    int N = 0; // taxa
    Tspeciespackresult result;
    bool computed = false;

    Tplotpage plot;
    QComboBox *taxaCombo;
    QCheckBox *flipCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
};
