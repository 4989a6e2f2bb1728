// The mixture analysis window (Model > "Mixture analysis"): a mixture of
// normal, exponential or Poisson components fitted to one column by EM from
// five random starts (fitting/mixture.h); a histogram with one scaled curve
// per component, the log likelihood and corrected Akaike criterion, a table
// of the parameters and one assigning every value to its likeliest component.
// The fit runs as the window's task: the family and the number of groups
// cannot be changed while it runs, and what is on show (values, fit, family)
// changes only when it hands back, all together.
#pragma once

#include <vector>

#include "fitting/mixture.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "numlib/arrays.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TmixtureForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmixtureForm(QWidget *owner);
    ~TmixtureForm() override;

    void columnsplot();

    // The known values in sheet order and their rows' names.
    std::vector<double> vecorg;
    Tstrings rownames;
    // The fit on show; failed: no curves, empty tables.
    Tmixturefit fit;
    Tmixturefamily family = Tmixturefamily::normal;
    int numbins = 2;
    double startbin = 2147483647.0, endbin = 2147483647.0;

    Tplotpage plot;
    QComboBox *modelCombo;
    QSpinBox *groupSpin, *binsSpin;
    QLabel *lhoodLabel, *akaLabel;
    QLineEdit *startEdit, *endEdit;
    QCheckBox *kdeCheck, *flipCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // Fits the given values as the window's task; fresh: a new selection,
    // whose histogram bins are then set afresh.
    void refit(std::vector<double> values, Tstrings names, bool fresh);
    void showfit();
    void fillgrid();
    void showbins();
};
