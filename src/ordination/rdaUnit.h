// The redundancy analysis window: asks how many of the selected columns are
// explanatory, runs the analysis (ordination/rda.h) with its permutation
// test, and shows the triplot, the scores in two scalings, the eigenvalues
// and the report of the overall test.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/rda.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class Treporttext;

class TrdaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrdaForm(QWidget *owner);
    ~TrdaForm() override;

    void scatplot();
    void fillgrid1();
    void fillgrid2();

    Trdaresult result; // the last result on show
    bool computed = false;

    Tplotpage plot1;
    // Scatter plot.
    QComboBox *pc1Combo, *pc2Combo;
    QCheckBox *rowCheck, *rowlabelsCheck, *grouplabelsCheck, *ellipseCheck, *convexCheck, *dotCheck, *labelCheck,
        *triplotCheck, *scalingCheck, *fittedCheck;
    QDoubleSpinBox *colSpin, *triplotSpin;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport();
    void fillaxislists();
    // The explanatory count and mystery rows of the selection being taken.
    int newM_ = 0, newNmyst_ = 0;
};
