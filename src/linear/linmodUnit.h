// Model > Linear > "Bivariate": a straight line fitted to each x-y pair of
// the selection (or to one column against the positions of its values) by
// ordinary least squares, RMA, MA, robust LTS or Prais-Winsten, optionally
// through the origin or on log-log scales (linear/linmod.h). The report of
// the pair chosen with bootstrap intervals, the table of values, fitted
// values and residuals with the residual statistics, the fit plot (with the
// confidence and forecast bands of least squares), the residual plot
// (against x, or a histogram) and the comparison of the pairs' slopes
// (linear/slopecompare.h). The pairs are fitted, with their bootstraps and
// 9999 permutations, as the window's task, the bar showing the bootstrap of
// the pair in hand; a pair that fails shows its message and the others are
// fitted. The residual plot of new results is drawn when its page is shown.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "linear/linmod.h"
#include "linear/slopecompare.h"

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
        Tslopecomparison comparison;
        // The rows of the selection, for the points of the plots.
        Tstrings rownames, rowsymbols;
        TarrayCol rowcolors;
    } shown;
    // The residual histogram's bins and range.
    int numbins = 0;
    double startbin = 0.0, endbin = 0.0;
    bool computed = false;

    Tplotpage plot, plot2;
    std::array<QRadioButton *, linmethodcount> methodButtons{};
    QRadioButton *OLSButton, *RMAButton, *MAButton, *RobustButton, *praisButton;
    QCheckBox *zeroCheck, *loglogCheck, *confidenceCheck, *forecastCheck, *labelsCheck;
    QRadioButton *res_scatRadio, *res_histRadio;
    QCheckBox *normalCheck, *kernelCheck, *labelsCheck2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *slopeLabel, *intLabel;
    QComboBox *pairCombo, *pairCombo2, *pairCombo3;
    QPushButton *graphsetButton, *graphsetButton2;
    Treporttext *stat_HTMLText, *res_HTMLText, *compare_HTMLText;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    Tlinmethod checkedmethod() const;
    void optionchanged();
    void showresults(std::vector<Tlinfit> &fits, const Tlinmodoptions &o, std::vector<Tlinpair> &fitted);
    // The plot vectors of pair k (all its cells), log10 of the positive
    // values under "Log-log".
    void plotvectors(std::size_t k, TarrayE &x, TarrayE &y) const;
    // The "Plot residuals" page, and whether its plot waits for the page to
    // come up to show the last results.
    QWidget *residualpage_ = nullptr;
    bool residualplotdue_ = false;
};
