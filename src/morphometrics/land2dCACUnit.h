// Geometry > Landmarks (2D) > "Common Allometric Component": the direction
// of shape change with size within the groups of 2D landmark configurations
// (the size in the first selected column) and the principal components of
// the shape variation left beside it, with the eigenvalue table and the
// share of shape variation explained by size, the score plot, the scores
// and loadings, the mean shape deformed along a component as a
// thin-plate-spline grid with the data set's landmark links, and the scree
// plot of the residual components.
//
// The analysis is caccompute (morphometrics/cac.h); this window keeps the
// selection and the last result and turns the result into grids and graphs.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/cac.h"
#include "morphometrics/cacpages.h"
#include "morphometrics/landmarkdrawing.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class Tland2dCACForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit Tland2dCACForm(QWidget *owner);
    ~Tland2dCACForm() override;

    // The whole analysis of the kept selection with "Log transform sizes" as
    // it is now, then the three graphs and the score and loadings tables.
    // A refused computation leaves everything on show as it was.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot2(); // the mean shape deformed along a component
    void columnsplot3(); // scree plot of the residual components
    void fillscoretable();
    void filloadtable();

    // The kept selection (the frame's) and the last result on show.
    TmyarrayP &orgarr = arr;
    Tcacresult result;
    int err = 0; // 1 after the last computation was refused
    // Set by each computation until its first deformation diagram, which
    // shows score 0 and fixes the grid's extent for the rest of the run.
    bool first = false;
    double xstart = 0, xend = 0, ystart = 0, yend = 0;

    Tplotpage plot1, plot2, plot3;

    QTabWidget *PageControl1;
    // Summary.
    QLabel *R2Label = nullptr;
    QCheckBox *logCheck = nullptr;
    QPushButton *recomputeButton = nullptr;
    Tresultgrid *summaryGrid = nullptr;
    // Scatter.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *grouplabelsCheck = nullptr, *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *scoreGrid = nullptr, *loadGrid = nullptr;
    // Deformations.
    QCheckBox *vectorCheck = nullptr, *splineCheck = nullptr, *jacobiCheck = nullptr, *linkCheck = nullptr,
              *eigenvalCheck = nullptr;
    QSpinBox *gridlinesSpin = nullptr;
    QComboBox *compoCombo = nullptr;
    QDoubleSpinBox *scoreSpin = nullptr;
    QPushButton *graphsetButton2 = nullptr;
    // Scree plot.
    QCheckBox *brstickCheck = nullptr;
    QPushButton *graphsetButton3 = nullptr;

    void recomputeButtonClick() { recompute(); }

  protected:
    bool checkselection() override;
    bool compute() override;

  private:
    Tcaccontrols controls();
    Tcacscattercontrols scattercontrols();
    Tdeformcontrols deformcontrols();
    // recompute, telling execute whether it gave results.
    bool runcomputation();
    bool hasresult() const { return result.ok; }
};
