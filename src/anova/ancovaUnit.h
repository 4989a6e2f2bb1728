// Univariate > "ANOVA etc. (several samples)" > "One-way ANCOVA": groups
// given as pairs of adjacent columns (x then y), compared after adjustment
// for the covariate x (anova/ancova.h). Three pages: the report with the test
// for equal adjusted means and the test for equal slopes, the scatter plot
// with each group's line, and the table of means, adjusted means and slopes.
// A group whose x (or y) values are all equal closes the window.
#pragma once

#include "anova/ancova.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QPushButton;
class Treporttext;
class Tresultgrid;

class TancovaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TancovaForm(QWidget *owner);

    Treporttext *ancova_HTMLText;
    Tplotpage plot;
    QCheckBox *labelsCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1;

    // The latest run.
    int N2 = 0;
    Tancova result;

    void columnsplot();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    std::vector<Tancovagroup> groups() const;
    void writereport();
    void filltable();
    void titleplot(grcontext &g, const std::vector<TAlphaColor> &colours);
};
