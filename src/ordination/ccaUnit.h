// The canonical correspondence analysis window: the user says how many of the
// first selected columns hold environmental variables; the window shows the
// eigenvalues, the species, site, mystery-row and environmental scores in two
// scalings, the triplot, and on request a permutation test of each axis and
// of the trace.
//
// The analysis and the test are ccacompute and ccapermutation
// (ordination/cca.h); this window asks for the number of variables, keeps the
// last result and turns it into tables and the plot.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/cca.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct Tccaplotoptions;

class TccaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TccaForm(QWidget *owner);
    ~TccaForm() override;

    void scatplot();
    void fillgrid1();
    void fillgrid2();
    void fillgrid3();
    void permButtonClick();

    // The last analysis on show, and the last test; computed while there is
    // an analysis.
    Tccaresult result;
    Tccaperm perm;
    bool computed = false;

    Tplotpage plot1;
    QComboBox *pc1Combo, *pc2Combo;
    QCheckBox *rowCheck, *rowlabelsCheck, *grouplabelsCheck, *ellipseCheck, *convexCheck, *dotCheck, *labelCheck,
        *triplotCheck, *scalingCheck;
    QDoubleSpinBox *triplotSpin;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2, *TMSFMXGrid3;
    QLineEdit *permEdit;
    QPushButton *permButton;
    QLabel *traceLabel, *tracepLabel;
    QLabel *missingNote; // under the eigenvalues: the cells filled with their column's mean
    QProgressBar *TMSFMXProgressBar1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillaxislists();
    Tccaplotoptions plotoptions() const;
    // The answer to the prompt for the selection being checked.
    int M_ = 0, Nmyst_ = 0;
};
