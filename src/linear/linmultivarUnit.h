// Model > Linear > "Multivariate (1 independent, n dependent)": each
// variate regressed on one independent variable, the Wilks' lambda test of
// them all, a plot of a chosen variate and three tables.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "linear/linregress.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class Treporttext;

class TlinmultivarForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlinmultivarForm(QWidget *owner);

    void columnsplot();
    void filltable();

    Tmultivarresult result;
    TarrayDD values; // the selection with missing cells filled
    bool computed = false;

    Tplotpage plot;
    QComboBox *varCombo, *gridCombo;
    QCheckBox *labelsCheck;
    QLabel *slopeLabel, *intLabel, *erraLabel, *errbLabel, *rLabel, *pLabel;
    QPushButton *graphsetButton;
    Treporttext *stat_HTMLText;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // A regression that has handed back, shown whole.
    void showresults(Tmultivarresult &r);
    TarrayDD filled_;
};

