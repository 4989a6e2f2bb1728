// Timeseries > Correlation > "Mantel correlogram": the selected rows as a
// multivariate sequence; a similarity matrix between them by one of 24
// measures (timeseries/correlograms.h), the mean similarity of rows k apart
// (graph and table), its cosine spectrum (graph and table) and the
// scalogram, the pairs' similarities at their midpoint and separation
// smoothed along the sequence (a colour map). A measure that fails shows
// its message and the earlier outputs stay.
#pragma once

#include <vector>

#include "frames/analysisframe.h"
#include "timeseries/correlograms.h"

class QComboBox;

class TmantelcorrForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmantelcorrForm(QWidget *owner);
    ~TmantelcorrForm() override;

    void redrawcorr();

    // The last result, which the graphs and tables show.
    struct Tshown {
        int M = 0;
        std::vector<double> r, specy;
        Tscalogram arch;
    };
    Tshown shown;
    bool computed = false;

    QComboBox *corrCombo, *plotCombo;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void filltable();
    void redrawspec();
    void specfilltable();
    void redrawarch();
};
