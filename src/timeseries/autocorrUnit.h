// Timeseries > Correlation > "Autocorrelation": the autocorrelation of every
// selected column for the lags 0 up to half its length (timeseries/
// correlograms.h), with the approximate 95% band, all columns in one graph
// ("Line", "Bars" or "Points", the band dashed in green) and a table of the
// values and band half-widths, two columns per data column headed by its
// name. Lags that cannot be formed show "NA" and are left out of the curves;
// the rows past a shorter column's own lags are left empty.
#pragma once

#include <string>
#include <vector>

#include "frames/analysisframe.h"

class QCheckBox;
class QComboBox;

class TautocorrForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TautocorrForm(QWidget *owner);
    ~TautocorrForm() override;

    void columnsplot();
    void filltable();

    // The last result with its own column names, which the graph and the
    // table show (a refused selection never replaces it).
    struct Tshown {
        std::vector<std::string> names;
        std::vector<std::vector<double>> r, band; // per column, lags 0..L_c - 1
        int cmax = 0;
        bool stopped = false; // the hooks said stop: nothing to show
    };
    Tshown shown;
    bool computed = false;

    QComboBox *plotCombo;
    QCheckBox *confCheck;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool computeresults() override;
};
