// Geometry > Landmarks (2D) > "PCA (relative warps)": the principal
// components of 2D landmark configurations with the summary, score and
// loadings tables, the score plot with its group overlays and biplot, the
// shape deformation along a component as a thin-plate-spline grid over the
// mean shape with the data set's landmark links, and the scree plot.
//
// The analysis is landpcacompute (morphometrics/landpca.h); this window reads
// its controls into the options, keeps the selection and the last result,
// and turns the result into grids and graphs.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/landmarkdrawing.h"
#include "morphometrics/landpca.h"
#include "morphometrics/landpcapages.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TlandpcaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlandpcaForm(QWidget *owner);
    ~TlandpcaForm() override;

    // The whole analysis of the kept selection with the current options,
    // then the three graphs and the score and loadings tables.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot2(); // deformation along a component
    void columnsplot3(); // scree plot
    void fillscoretable();
    void filloadtable();

    // The kept selection (the frame's) and the last result on show.
    TmyarrayP &orgarr = arr;
    Tlandpcaresult result;
    int err = PCA_OK;
    int nmiss = 0;
    // Set by each run until its first deformation plot, which shows score 0
    // and fixes the grid's extent for the rest of the run.
    bool first = false;
    double xstart = 0, xend = 0, ystart = 0, yend = 0;

    Tplotpage plot1, plot2, plot3;

    QTabWidget *PageControl1;
    // Summary.
    QComboBox *groupsCombo, *missingCombo;
    QLineEdit *bootEdit;
    QPushButton *recomputeButton;
    Tresultgrid *summaryGrid;
    // Scatter plot.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *grouplabelsCheck = nullptr, *biplotCheck = nullptr, *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *scoreGrid, *loadGrid;
    // Deformations.
    QCheckBox *vectorCheck, *splineCheck, *jacobiCheck, *linkCheck, *eigenvalCheck;
    QSpinBox *gridlinesSpin;
    QComboBox *compoCombo;
    QDoubleSpinBox *scoreSpin;
    QPushButton *graphsetButton2;
    // Scree plot.
    QCheckBox *brstickCheck;
    QPushButton *graphsetButton3;
    // The bootstrap's progress: the frame's indicator.
    QProgressBar *TMSFMXProgressBar1;

    void recomputeButtonClick() { recompute(); }

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    // The controls of the pages the 2D and 3D windows share.
    Tlandpcacontrols controls();
    // The controls of the Deformations page the 2D windows share.
    Tdeformcontrols deformcontrols();
    // The options and busy state of a run, for runlandpca.
    Tlandpcarun runoptions();
    // recompute, telling execute how it ended.
    Tpcastatus runcomputation();
    void clearresults();
    void fillsummarytable();
    bool hasresult() const { return result.ok; }
};
