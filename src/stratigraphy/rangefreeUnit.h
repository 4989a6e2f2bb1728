// Stratigraphy > "Distrib. free range conf. interval": each selected column
// the levels of one taxon; for C = 0.5, 0.8 and 0.95 the ranks and sizes of
// the gaps bounding the interval on each end of the range ("Numbers"), and
// every range with its intervals below and above it ("Plot", one confidence
// level at a time). The computation is freerange (stratigraphy/rangeconf.h),
// the window's task.
//
// Every column is checked before anything changes, so a refused selection
// leaves the earlier grid, plot and bounds whole.
#pragma once

#include <QGroupBox>

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "stratigraphy/rangeconf.h"

class QPushButton;
class QRadioButton;
class Tresultgrid;

class TrangefreeForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TrangefreeForm(QWidget *owner);

    Tplotpage plot;
    Tresultgrid *stringgrid1;
    QGroupBox *confGroup;
    QRadioButton *Radio50, *Radio80, *Radio95;
    QPushButton *graphsetButton;

    // The taxa of the last run: their number, names, known levels (in sheet
    // order) and intervals.
    int cols = 0;
    std::vector<std::string> names;
    std::vector<std::vector<double>> levels;
    std::vector<Tfreerange> ranges;

    // Redraws the plot at the selected confidence level; no computing.
    void columnsplot();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillgrid();
};
