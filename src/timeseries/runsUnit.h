// Timeseries > "Runs test": runs about zero of one column as it stands
// (binary data), about its mean, or of its differences (runs up and down),
// with the normal-approximation and Monte Carlo probabilities, in a report
// that every change of preprocessing computes again with new random
// sequences, as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/runstest.h"

class QGroupBox;
class QRadioButton;

class TrunsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrunsForm(QWidget *owner);
    ~TrunsForm() override;

    QGroupBox *GroupBox1;
    QRadioButton *noneRadio, *meanRadio, *diffRadio;
    Treporttext *TMSFMXHTMLText1;
    // The known values of the kept column in row order, closed up.
    TarrayE vec;
    int N = 0;
    Truns shown;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
};
