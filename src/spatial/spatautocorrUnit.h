// Geometry > Points with z values (2D+z) > "Spatial autocorrelation": the
// Moran's I correlogram of three columns (x, y, z) in distance classes
// (spatial/spatialautocorr.h): Moran's I or the pair counts against distance
// on "Plot", with the 5 % critical values dashed on demand, and a row per
// class on "Numbers". Computed as the window's task, again when "Bins:"
// changes.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "spatial/spatialautocorr.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TspatautocorrForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TspatautocorrForm(QWidget *owner);
    ~TspatautocorrForm() override;

    // The classes are computed from the "Bins:" text: a whole number (below
    // 1 taken as 1); any other text keeps the classes shown.
    void columnsplot();
    void fillgrid();

    Tmoranpoints points;
    Tmoranclasses classes;
    bool computed = false;

    Tplotpage plot1;
    Tresultgrid *TMSFMXGrid1;
    QCheckBox *critCheck;
    QLineEdit *TMSFMXEdit1;
    QRadioButton *moranRadio, *countsRadio;
    QPushButton *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void taskended() override;
    // The columns of a selection that passed the checks, taken by compute.
    struct Tcolumns3 {
        TarrayE x, y, z;
    };
    std::shared_ptr<Tcolumns3> fresh_;
    struct Tmoranrun {
        Tmoranpoints points;
        Tmoranclasses classes;
    };
    // "Bins:" changed while the window computed.
    bool binschanged_ = false;
};
