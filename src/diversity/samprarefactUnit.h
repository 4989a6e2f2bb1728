// Diversity > "Sample rarefaction (Mao's tau)": the expected number of taxa
// in h of the H samples of a presence table, h = 1..H, with its 95% band,
// and the values in a table.
#pragma once

#include "frames/analysisframe.h"
#include "numlib/arrays.h"

class QCheckBox;
class QComboBox;

class TsamprarefactForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsamprarefactForm(QWidget *owner);
    ~TsamprarefactForm() override;

    void columnsplot();
    void fillgrid();

    bool computed = false;
    int M = 0, bigH = 0;
    TarrayE tau, sigma;

    QCheckBox *confCheck;
    QComboBox *gridCombo;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
