// Univariate > "Survival analysis": groups given as pairs of selected columns
// (times, then codes: 1 an event, 0 censored), their Kaplan-Meier curves as a
// plot and a table, and a report with the average time and hazard of groups
// 1 and 2 and their log rank, Wilcoxon and Tarone-Ware tests.
//
// Everything is computed when the window runs (anova/survival.h), as a task;
// the window keeps the result so that the censoring marks and the graph
// settings redraw from it.
#pragma once

#include "anova/survival.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QLabel;
class QPushButton;
class Treporttext;
class Tresultgrid;

class TsurvivalForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsurvivalForm(QWidget *owner);

    Tplotpage plot;
    QCheckBox *censorCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1;
    Treporttext *survival_HTMLText;
    // Above the curves, shown only when a code column holds codes other
    // than 0 and 1: what the report says of them.
    QLabel *codesLabel;

    // The latest run; numcurves is 0 before the first.
    Tsurvival result;
    int numcurves = 0;
    std::vector<std::string> names;
    std::vector<std::string> curvenames; // the legend's: time and code column, "time / status"
    std::vector<std::string> codenames;  // the code (status) column of each group, for the note on codes

    void columnsplot();
    void fillgrid();
    void censorCheckChange();

  protected:
    bool checkselection() override;
    bool computeresults() override;

    // What a task hands back: the analysis and the names of its groups.
    struct Tsurvivalrun {
        Tsurvival result;
        std::vector<std::string> names, curvenames, codenames;
    };

  private:
    void showresults(Tsurvivalrun &r);
    void writereport();
    void showcodesnote();
};
