// Geometry > Elliptic Fourier (2D outlines) > "EFA Common Allom. Component":
// the direction along which the outlines' normalised elliptic Fourier
// coefficients change with log size within the groups (the common
// allometric component) and the principal components of the rest (the
// residual shape components), with the eigenvalue table, the score plot, the
// scores and loadings, the mean outline along a component and the scree plot
// of the residual components.
//
// The analysis is efacaccompute (morphometrics/efa.h). Taking the selection
// only checks its columns; the analysis runs when "Compute" is pressed, with
// the options then set. The window keeps the last good result (with its
// number of harmonics, offsets and rows) and draws only from it, so neither a
// refused run nor a new selection mixes with the results on show.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/cacpages.h"
#include "morphometrics/efa.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TefacacForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TefacacForm(QWidget *owner);
    ~TefacacForm() override;

    // The whole analysis of the kept selection with the current options; on
    // success the tables and the three graphs. Does nothing while it runs.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot2(); // the outline along the CAC or a residual component
    void columnsplot3(); // scree plot of the residual components
    void fillscoretable();
    void filloadtable();

    // The kept selection (the frame's); the last good result and the rows it
    // was computed from (names, symbols, colours, groups, with the
    // coefficients as its columns), which a later selection does not change.
    TmyarrayP &orgarr = arr;
    Tefacacresult result;
    Tmyarray resultrows;
    int err = 0; // 1 after the last run was refused
    // True while a computation runs: a second Compute does nothing.
    bool computing = false;

    Tplotpage plot1, plot2, plot3;

    QTabWidget *PageControl1;
    // Summary.
    QSpinBox *modesSpin = nullptr;
    QCheckBox *rotCheck = nullptr;
    QLineEdit *bootEdit = nullptr; // shown disabled; nothing reads it
    QPushButton *recomputeButton = nullptr;
    Tresultgrid *summaryGrid = nullptr;
    // Scatter plot.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *grouplabelsCheck = nullptr, *biplotCheck = nullptr, *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *TMSFMXGrid1 = nullptr, *TMSFMXGrid2 = nullptr;
    // Deformations.
    QComboBox *shapeCombo = nullptr;
    QDoubleSpinBox *scoreSpin = nullptr;
    QCheckBox *eigenvalCheck = nullptr;
    QPushButton *graphsetButton2 = nullptr;
    // Scree plot.
    QCheckBox *brstickCheck = nullptr;
    QPushButton *graphsetButton3 = nullptr;

    void recomputeButtonClick() { recompute(); }

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    Tcacscattercontrols scattercontrols();
    bool hasresult() const { return result.ok; }
};
