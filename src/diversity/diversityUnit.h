// Diversity > "Diversity indices": thirteen alpha diversity indices of every
// selected column (a sample of counts, taxa in rows), optionally with
// bootstrap limits ("Percentiles" or "Centered", B replicates each, run as
// the window's task with per cent done by sample), in the "Numbers" grid,
// and one chosen index across the samples, with its limits as error bars,
// on the "Plot" tab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diversity/diversityindices.h"
#include "frames/analysisframe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TdiversityForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdiversityForm(QWidget *owner);
    ~TdiversityForm() override;

    void computeButtonClick();
    void columnsplot();
    void fillgrid();

    Tresultgrid *divGrid;
    QLineEdit *bootEdit;
    QComboBox *bootCombo, *indexCombo;
    QCheckBox *unbiasCheck, *errorCheck, *fenceCheck, *flipCheck;
    QPushButton *computeButton;

    // What grid and plot show: the samples' names, figures and (with
    // haveboot) limits of the last complete computation.
    int ncols = 0;
    int64_t BOOTREP = 9999;
    bool haveboot = false;
    std::vector<std::string> names;
    std::vector<Tdivcolumn> results;
    std::vector<Tdivlimits> limits;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void takeresults(Tdivrun &run, std::vector<std::string> samplenames, bool boot);
};
