// Timeseries > "Markov chain": the transitions between successive states of
// one or more columns, one of four matrices in the grid (observed
// frequencies and probabilities, expected ones of a zero-order chain or,
// with "Embedded (no repeats)", of one in which no state follows itself),
// and the chi-square test of the observed against the expected.
#pragma once

#include "frames/analysisframe.h"
#include "timeseries/markov.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TmarkovForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmarkovForm(QWidget *owner);
    ~TmarkovForm() override;

    void fillgrid();

    QComboBox *matrixCombo;
    QCheckBox *embedCheck;
    QLabel *chi2Label, *pLabel;
    Tresultgrid *TMSFMXGrid1;

    // The chain and test of the last computation, which the grid and the
    // labels show; a run that found the chain unusable says why in error.
    struct Tshown {
        Tmarkovcounts counts;
        Tmarkovtest test;
        Tmarkoverror error = Tmarkoverror::none;
    };
    Tshown shown;
    bool computed = false;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
