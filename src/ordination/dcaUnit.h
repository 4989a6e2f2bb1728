// The detrended correspondence analysis window: the options, the eigenvalues
// of four axes, the scatter plot of samples and species on axes 1 and 2 or 2
// and 3 with the group overlays of the score plot, and the sample and
// species scores of axes 1 to 3 in hundredths.
//
// The analysis itself is dcacompute (ordination/dca.h); the window reads its
// options, keeps the selection and the last result, and shows it. Changing
// "Detrending" or the segments recomputes at once on the kept selection.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/dca.h"

class QCheckBox;
class QLabel;
class QSpinBox;

class TdetrendForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdetrendForm(QWidget *owner);
    ~TdetrendForm() override;

    // One run on the kept selection with the current options, then the
    // labels, the grids and the plot.
    void recompute();
    void fillgrid();
    void columnsplot();

    // The last result on show; computed once a run has produced one.
    Tdcaresult result;
    bool computed = false;

    Tplotpage plot;
    QCheckBox *detrendCheck;
    QLabel *Label1;
    QSpinBox *MKSpin;
    QLabel *e1Label, *e2Label, *e3Label, *e4Label;
    QLabel *missingNote; // under the eigenvalues: the cells filled with their column's mean
    QCheckBox *axisCheck, *rowsCheck, *columnsCheck, *labelsCheck, *grouplabelsCheck, *convexCheck, *ellipseCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;
    void taskended() override;

  private:
    // Starts the run as a task (a table the store cannot hold is refused
    // at the hand-back, nothing changed).
    bool run();
    void filleigenvalues();
    // The options of a running task disabled, and enabled again after.
    void setrunning(bool running);
};
