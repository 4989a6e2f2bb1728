// The Deformations pages of the shape component windows (shapeframe.h), one
// frame for each kind of shape, each serving a principal-components window
// and a common allometric component window:
//   Tlanddiagramframe  2D landmarks: the mean shape moved along a component,
//                      with the thin-plate spline grid, vectors and links
//                      (landmarkdrawing.h);
//   Tlandviewframe     3D landmarks: the 3D landmark view (landview3d.h);
//   Toutlineframe      outlines: the outline along a component
//                      (efadrawing.h).
// The window's hooks give the shape the page shows (Tshapehooks): the
// configuration at a score along list position p, or, in 3D, the direction
// of p.
#pragma once

#include "morphometrics/shapeframe.h"

class QDoubleSpinBox;
class Tlandview3d;
struct Tlandshape3d;

class Tlanddiagramframe : public Tshapeframe {
    Q_OBJECT
  public:
    ~Tlanddiagramframe() override;

    // The diagram for the component, score and options as they stand.
    void columnsplot2();

    Tplotpage plot2;
    // "Vectors", "Grid (relative warp)", "Expansion factors", "Links",
    // "Grid lines" (20, 4..50), "Component", "Eigenvalue scale", "Score"
    // (0.1, -10..10 in steps of 0.1), "Graph settings".
    QCheckBox *vectorCheck = nullptr, *splineCheck = nullptr, *jacobiCheck = nullptr, *linkCheck = nullptr,
              *eigenvalCheck = nullptr;
    QSpinBox *gridlinesSpin = nullptr;
    QComboBox *compoCombo = nullptr;
    QDoubleSpinBox *scoreSpin = nullptr;
    QPushButton *graphsetButton2 = nullptr;
    // Set by each run until its first diagram, which shows score 0 and fixes
    // the grid's extent for the rest of the run.
    bool first = false;
    double xstart = 0, xend = 0, ystart = 0, yend = 0;

  protected:
    Tlanddiagramframe(QWidget *owner, const Tshapespec &spec);

  private:
    void deformationrun() override;
};

class Tlandviewframe : public Tshapeframe {
    Q_OBJECT
  public:
    ~Tlandviewframe() override;

    // The view moved for the current component and scaling; nothing while a
    // run is under way.
    void setsticksize();

    // The view with its own controls, and above its score "Component" and
    // "Eigenvalue scale"; Copy takes the viewport's picture on its tab.
    Tlandview3d *view = nullptr;
    QComboBox *compoCombo = nullptr;
    QCheckBox *eigenvalCheck = nullptr;

  protected:
    Tlandviewframe(QWidget *owner, const Tshapespec &spec);

  private:
    void deformationrun() override;
    // The view's score, "Links" and "Vectors".
    std::vector<QObject *> unheard() const override;
    Tlandshape3d shownshape() const;
};

class Toutlineframe : public Tshapeframe {
    Q_OBJECT
  public:
    ~Toutlineframe() override;

    // The outline for the component, score and scaling as they stand.
    void columnsplot2();

    Tplotpage plot2;
    // "Component:", "Score" (0.1, -10..10 in steps of 0.01, followed while it
    // is typed), "Eigenvalue scale", "Graph settings".
    QComboBox *shapeCombo;
    QDoubleSpinBox *scoreSpin;
    QCheckBox *eigenvalCheck;
    QPushButton *graphsetButton2;

    // The rows the result on show was computed from (names, symbols,
    // colours, groups, with the coefficients as its columns), which a later
    // selection does not change: each run of the window sets them.
    Tmyarray resultrows;
    // The scores and the loadings, as the outline windows name them.
    Tresultgrid *&TMSFMXGrid1 = scoreGrid, *&TMSFMXGrid2 = loadGrid;

  protected:
    // settingsname: the object name of the page's "Graph settings".
    Toutlineframe(QWidget *owner, const Tshapespec &spec, const char *settingsname);

  private:
    void deformationrun() override { columnsplot2(); }
};
