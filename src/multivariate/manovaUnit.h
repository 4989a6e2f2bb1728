// The one-way MANOVA window: Wilks' lambda and Pillai's trace with their F
// approximations on the Summary tab, with a number of constraints that
// lowers the variables counted in the degrees of freedom, and the pairwise
// Hotelling tests on the Pairwise tab as p values (uncorrected, sequential
// Bonferroni, Bonferroni-corrected) or squared Mahalanobis distances.
//
// The analysis is manovaprepare and manovatests (multivariate/manova.h);
// the window keeps the data-dependent part, so the spin box and the combo
// box work on the kept result of the last accepted selection.
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/manova.h"

class QComboBox;
class QLabel;
class QSpinBox;
struct Tmanovarun;

class TmanovaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmanovaForm(QWidget *owner);
    ~TmanovaForm() override;

    // The tests for the spin box's constraints, the report and the grid,
    // computed again from the kept selection.
    void compute_p();
    // The pairwise matrix in the form chosen in the combo box.
    void fillstringgrid();

    Tmanovadata data;
    Tmanovatests tests;
    bool computed = false;

    Treporttext *TMSFMXHTMLText1;
    QLabel *Label1;
    QSpinBox *constraintSpin;
    QComboBox *pairwiseCombo;
    Tresultgrid *pairGrid;

  protected:
    bool computeresults() override;

  private:
    // The tests of a run that has handed back, kept and shown (or its
    // refusal).
    void showtests(Tmanovarun &r);
    void writereport();
};
