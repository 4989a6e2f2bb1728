// Geometry > Point pattern analysis (2D) > "Kernel density": the summed
// density of a kernel (Gaussian, paraboloid, triangular or uniform) of a
// chosen radius centred on every point of an x-y pattern, on a grid of up to
// 1000 x 1000 nodes over a square around the points, as a colour map with
// contours, the points, their labels and group hulls, and as a table. A new
// selection's square, radius and hull are computed as the window's task; the
// map is computed by "Compute" as the window's task (spatial/kerneldensity.h)
// with the kernel, radius and grid size read when it is pressed.
#pragma once

#include <memory>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/kerneldensity.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class Tkerneldens2dForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit Tkerneldens2dForm(QWidget *owner);
    ~Tkerneldens2dForm() override;

    void computeButtonClick();
    void columnsplot();
    void filltable();

    kerneldensity::Tdensitymap shown;
    bool computed = false;
    double radius = 0;
    double minx = 0, maxx = 0, miny = 0, maxy = 0; // the gridded square

    Tplotpage plot1;
    Tresultgrid *TMSFMXGrid1;
    QComboBox *functionCombo;
    QLineEdit *radiusEdit;
    QSpinBox *columnNumberBox, *rowNumberBox;
    QCheckBox *dataCheck, *labelsCheck, *convexhullCheck, *contourCheck, *cropCheck;
    QPushButton *computeButton, *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    bool mapping_ = false; // the task computes a map
    std::vector<double> x_, y_;
    std::vector<int> rows_; // each point's row of the selection
    // The points of a selection that passed the checks, taken by compute.
    struct Tpoints {
        std::vector<double> x, y;
        std::vector<int> rows;
    };
    std::shared_ptr<Tpoints> pending_;
    TarrayE convexx_, convexy_;
};
