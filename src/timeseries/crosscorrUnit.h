// Timeseries > Correlation > "Cross correlation": Pearson's r of two columns
// at every lag from -m to m (m half the larger number of present values)
// with its two-sided p value (timeseries/correlograms.h), as a curve, bars
// or points with the p values in red on request, and a table; the label
// beside the graph names the column that leads at positive lags. Lags at
// which either series is constant over its pairs show "NA" and are left out
// of the curves.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "timeseries/correlograms.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TcrosscorrForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcrosscorrForm(QWidget *owner);
    ~TcrosscorrForm() override;

    void columnsplot();
    void filltable();

    // The last result, which the graph and the table show.
    Tcrosscorr shown;
    int cn = 0;
    bool computed = false;

    QComboBox *plotCombo;
    QCheckBox *confCheck;
    QLabel *lagLabel;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
