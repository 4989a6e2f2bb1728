// The one-way ANOSIM window: the groups of the first group column tested on
// the ranks of the distances among the selected rows (multivariate/anosim.h),
// every pair of groups tested the same way, and box plots of the ranks
// between and within groups.
#pragma once

#include <optional>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "multivariate/anosim.h"
#include "multivariate/permutationwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Treporttext;

class TanosimForm : public Tanalysisframe, public Tpermutationcontrols {
    Q_OBJECT
  public:
    explicit TanosimForm(QWidget *owner);
    ~TanosimForm() override;

    void recomputeButtonClick();
    void fillstringgrid();
    void columnsplot();

    Tanosimresult result; // the last computation that reached its end
    bool computed = false;
    int plotdraws = 0; // drawings of the box plot, for the tests

    // Pairwise
    Tresultgrid *pairGrid;
    QComboBox *pairwiseCombo;
    // Box plot
    Tplotpage plot;
    QCheckBox *outlierCheck;
    QRadioButton *roundingRadio, *interpRadio;
    QPushButton *graphsetButton;

  protected:
    std::string rowsrefusal(int64_t rows) const override { return anosimsizerefusal(rows); }
    bool checkselection() override;
    bool computeresults() override;

  private:
    std::optional<Tanosimoptions> readoptions();
    void fillreport(const Tanosimresult &r, int32_t index, bool withp);
};
