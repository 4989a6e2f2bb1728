// Geometry > Landmarks (3D) > "PCA (relative warps)": the principal
// components of 3D landmark configurations. The analysis, the summary,
// scatter plot, scores, loadings and scree plot are those of the 2D window
// (landpcaUnit.h) on the same computation (landpca.h, with three coordinates
// per landmark); the "Deformations" tab shows the mean shape moved along a
// component in the 3D landmark view (landview3d.h).
//
// The computation may let events through (the bootstrap's progress). While
// it runs, the `computing` flag keeps a nested run and the component and
// axis handlers from acting, and the view's score, "Links" and "Vectors" are
// not heard: the old scene is never moved with new results, and the new
// scene, built at the end, takes the controls as they then stand.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/landpca.h"
#include "morphometrics/landpcapages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class Tlandview3d;
struct Tlandshape3d;

class Tlandpca3dForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit Tlandpca3dForm(QWidget *owner);
    ~Tlandpca3dForm() override;

    // The whole analysis of the kept selection with the current options,
    // then the graphs, the scene and the tables. Does nothing while a run
    // is under way.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot3(); // scree plot
    void fillscoretable();
    void filloadtable();
    // The view moved for the current component and scaling.
    void setsticksize();

    TmyarrayP &orgarr = arr;
    Tlandpcaresult result;
    int err = PCA_OK;
    int nmiss = 0;
    bool computing = false;

    Tplotpage plot1, plot3;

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
    // Deformations: the view with its controls, and the window's own.
    Tlandview3d *view;
    QComboBox *compoCombo;
    QCheckBox *eigenvalCheck;
    // Scree plot.
    QCheckBox *brstickCheck;
    QPushButton *graphsetButton3;
    QProgressBar *TMSFMXProgressBar1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    // The controls of the pages the 2D and 3D windows share.
    Tlandpcacontrols controls();
    // The options and busy state of a run, for runlandpca.
    Tlandpcarun runoptions();
    Tpcastatus runcomputation();
    void clearresults();
    void fillsummarytable();
    Tlandshape3d shownshape() const;
    bool hasresult() const { return result.ok; }
};
