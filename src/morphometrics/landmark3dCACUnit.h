// Geometry > Landmarks (3D) > "Common Allometric Component": the common
// allometric component and the residual shape components (cac.h) of 3D
// landmark configurations, a size column first. The summary, scatter plot,
// scores, loadings and scree plot are those of the 2D window; the
// "Deformations" tab shows the mean shape moved along the CAC or a residual
// component in the 3D landmark view (landview3d.h).
//
// The decomposition lets events through. While it runs, the `computing`
// flag keeps a nested run and the component and axis handlers from acting,
// and the view's score, "Links" and "Vectors" are not heard: the old scene
// is never moved with new results, and the new scene, built at the end,
// takes the controls as they then stand (the score is never reset).
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/cac.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Tlandview3d;
struct Tlandshape3d;

class Tlandmark3dCACForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit Tlandmark3dCACForm(QWidget *owner);
    ~Tlandmark3dCACForm() override;

    // The whole analysis of the kept selection with the current options,
    // then the graphs, the scene and the tables. Does nothing while a run is
    // under way.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot3(); // scree plot
    void fillscoretable();
    void filloadtable();
    // The view moved for the current component and scaling.
    void setsticksize();

    TmyarrayP &orgarr = arr;
    Tcacresult result;
    bool computing = false;

    Tplotpage plot1, plot3;

    QTabWidget *PageControl1;
    // Summary.
    Tresultgrid *summaryGrid = nullptr;
    QLabel *R2Label = nullptr; // beside "CAC R2:"
    QCheckBox *logCheck = nullptr;
    QPushButton *recomputeButton = nullptr;
    // Scatter plot.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *grouplabelsCheck = nullptr, *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *scoreGrid = nullptr, *loadGrid = nullptr;
    // Deformations: the view with its controls, and the window's own.
    Tlandview3d *view;
    QComboBox *compoCombo;
    QCheckBox *eigenvalCheck;
    // Scree plot.
    QCheckBox *brstickCheck = nullptr;
    QPushButton *graphsetButton3 = nullptr;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    bool runcomputation();
    Tlandshape3d shownshape() const;
    bool hasresult() const { return result.ok; }
};
