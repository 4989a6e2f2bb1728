// The two-block partial least squares window: asks how many of the selected
// columns form the first block, runs the analysis (ordination/pls.h) with its
// optional permutation test, and shows the summary, the block scores, the
// loadings, a score scatter plot and a loadings bar chart.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/pls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TplsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TplsForm(QWidget *owner);
    ~TplsForm() override;

    // Computes again on the same selection and block split with the current
    // matrix and permutation count; a refusal keeps what is on show.
    void recompute();
    void columnsplot();
    void columnsplot2();

    Tplsresult result; // the last result on show
    bool computed = false;
    int redraws2 = 0; // bar chart redraws, for the one-redraw-per-switch rule

    Tplotpage plot1, plot2;
    // Summary.
    QComboBox *matrixCombo;
    QLineEdit *permutEdit;
    QPushButton *recomputeButton;
    QLabel *sqcovarLabel;
    QLabel *missingNote; // the cells filled with their column's mean
    Tresultgrid *summaryGrid;
    // Scatter plot.
    QComboBox *xaxisCombo, *xblockCombo, *yaxisCombo, *yblockCombo;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *biplotCheck;
    QPushButton *graphsetButton;
    // Loadings plot.
    QRadioButton *block1Radio, *block2Radio;
    QComboBox *axisCombo;
    QPushButton *graphsetButton2;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Starts the analysis of the first p1 columns as one block as the
    // window's task (menu: the menu's run, which also sets up the axis
    // lists); false when the permutation count is refused.
    bool start(int p1, bool menu);
    void fillsummary();
    void fillscores();
    void filloadings();
    void fillaxislists();
    int p1_ = 0, newp1_ = 0;
    // Set while Recompute runs the analysis again on the kept split.
    bool again_ = false;
};
