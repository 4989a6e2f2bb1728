// Univariate > "Multiple proportion CIs": each selected row a sample given
// by its percentage (column 1) and its size N (column 2); the exact 95 %
// interval of each percentage in a table ("Numbers") and as error bars
// against the row names ("Plot").
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QPushButton;
class Tresultgrid;

class TmultiplepropForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmultiplepropForm(QWidget *owner);

    Tplotpage plot;
    QCheckBox *confidenceCheck, *fenceCheck, *flipCheck;
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1;

    // One entry per selected row, 1-based: the percentage (missing kept),
    // N truncated (MISSING when missing), and the limits as fractions
    // (missing for a row without an interval).
    int M = 0;
    TarrayE propvec, lovec, hivec;
    TarrayI nvec;
    std::vector<std::string> rownames;

    void columnsplot();

    // What a task hands back: the members above.
    struct Tpropintervals {
        int M = 0;
        TarrayE propvec, lovec, hivec;
        TarrayI nvec;
        std::vector<std::string> rownames;
    };

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void showresults(Tpropintervals &r);
    void fillgrid();
};
