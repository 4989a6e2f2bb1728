// Model > Linear > "Multivariate multiple (m indep., n dep.)": every
// dependent variable on all independent ones, with the Wilks' lambda tests
// of the whole regression and of each independent variable, in one table;
// computed as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "linear/linregress.h"

class QLabel;

class TlinmultimultiForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlinmultimultiForm(QWidget *owner);

    QLabel *lambdaLabel, *FLabel, *df1Label, *df2Label, *pregLabel;
    QLabel *missingNote; // the cells filled with their column's mean
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void showresults(const Tmultimultiresult &r);
    int depn_ = 0;
    TarrayDD filled_;
};
