// The CABFAC factor analysis window: Q-mode factor analysis of the selected
// samples with varimax (ordination/cabfac.h), its eigenvalues, loadings,
// scores and plots; with an environmental first column also the transfer
// function, its reconstruction plot with cross-validation, and saving it.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/cabfac.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
struct Tcabfacrun;

class TcabfacForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcabfacForm(QWidget *owner);
    ~TcabfacForm() override;

    // Everything after the eigen-analysis for the current factor count, from
    // the kept eigen-analysis.
    void recompute();
    void columnsplot1();
    void columnsplot2();
    void columnsplot3();
    void saveButtonClick();

    int M = 0, N = 0;
    bool hasenv = false;
    TarrayE env;
    Tcabfaceigen eig;
    Tcabfacfactors fac;
    int factorsn = 0;
    bool fitvalid = false; // the transfer function was fitted
    TarrayE b, Yhatct;
    bool computed = false;

    Tplotpage plot1, plot2, plot3;
    Tresultgrid *summaryGrid, *factorsGrid, *scoresGrid, *reconGrid;
    QSpinBox *factorsSpin;
    QPushButton *saveButton;
    QComboBox *pc1Combo, *pc2Combo, *compoCombo, *crossvalCombo;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *grouplabelsCheck;
    QCheckBox *reconellipseCheck, *reconvexCheck, *reconlabelsCheck, *recongroupCheck;
    QPushButton *graphsetButton, *graphsetButton2, *graphsetButton3;
    QLabel *r2Label, *rmsepLabel;
    QWidget *reconplotPage, *reconPage;

  protected:
    bool checkselection() override;
    bool computeresults() override;
    void taskended() override;

  private:
    void fillsummary();
    void fillfactors();
    void fillscores();
    void fillenv();
    std::string varname(int p) const;
    // The factors and transfer function of a run that has handed back, kept
    // and shown.
    void showfactors(Tcabfacrun &r);
    bool newhasenv_ = false;
    // Set while a new factor count computes from the kept eigen-analysis.
    bool again_ = false;
};
