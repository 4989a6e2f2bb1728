// Geometry > Point pattern analysis (2D) > "Nearest neighbours": the
// Clark-Evans test of two columns (x, y) with the area from the convex hull or
// the bounding rectangle and three edge corrections (spatial/
// nearestneighbour.h), on the pages "Plot" (the histogram of the nearest
// distances with the expected curve), "Statistics" (the report) and
// "Distances/directions" (one row per point). Computed at once on the
// user-interface thread.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/nearestneighbour.h"

class QComboBox;
class QPushButton;
class QSpinBox;

class TneighbourForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TneighbourForm(QWidget *owner);
    ~TneighbourForm() override;

    // The whole analysis from the kept points with the current area and edge
    // correction: report, table, bins box and graph. "Zero area" keeps them.
    void recompute();
    // The histogram and the expected curve for the bins box.
    void columnsplot();

    Tnnresult shown; // the last complete result
    bool computed = false;

    Tplotpage plot1;
    Treporttext *neighbour_HTMLText;
    Tresultgrid *TMSFMXGrid1;
    QComboBox *areaCombo, *edgeCombo;
    QSpinBox *binsSpin;
    QPushButton *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillgrid();
    Tnnedge edge() const;
    TarrayE vec1_, vec2_;
    int N_ = 0;
};
