// Model > Linear > "Bivariate": a straight line fitted to each x-y pair of
// the selection (or to one column against the positions of its values) by
// ordinary least squares, RMA, MA, robust LTS or Prais-Winsten, optionally
// through the origin or on log-log scales (linear/linmod.h). The report of
// the pair chosen, the table of values, fitted values and residuals with the
// residual statistics. The pairs are fitted, with their 9999 permutations,
// as the window's task; a pair that fails shows its message and the others
// are fitted. The fit plot and the residual plot have their pages.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "linear/linmod.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class Treporttext;
class Tresultgrid;

class TlinmodForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlinmodForm(QWidget *owner);
    ~TlinmodForm() override;

    void fillstats();
    void fillresidualstats();
    void fillgrid();
    // The fit plot and the residual plot (drawn from the last results).
    void columnsplot();
    void columnsplot2();

    // The pairs of the kept selection.
    std::vector<Tlinpair> pairs;
    // The last complete computation: the options, pairs and fits it had.
    struct Tshown {
        Tlinmodoptions options;
        std::vector<Tlinpair> pairs;
        std::vector<Tlinfit> fits;
        bool onecolumn = false;
    } shown;
    bool computed = false;

    Tplotpage plot, plot2;
    std::array<QRadioButton *, linmethodcount> methodButtons{};
    QRadioButton *OLSButton, *RMAButton, *MAButton, *RobustButton, *praisButton;
    QCheckBox *zeroCheck, *loglogCheck, *confidenceCheck, *forecastCheck, *labelsCheck;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *slopeLabel, *intLabel;
    QComboBox *pairCombo, *pairCombo2, *pairCombo3;
    QPushButton *graphsetButton, *graphsetButton2;
    Treporttext *stat_HTMLText, *res_HTMLText;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    Tlinmethod checkedmethod() const;
    void optionchanged();
    void showresults(std::vector<Tlinfit> &fits, const Tlinmodoptions &o, std::vector<Tlinpair> &fitted);
};
