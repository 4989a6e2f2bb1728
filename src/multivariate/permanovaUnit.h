// The one-way PERMANOVA window: the groups of the first group column tested
// on the squared distances among the selected rows (multivariate/permanova.h),
// optionally as repeated measures, and every pair of groups tested the same
// way.
#pragma once

#include <optional>

#include "frames/analysisframe.h"
#include "multivariate/permanova.h"
#include "multivariate/permutationwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Treporttext;

class TpermanovaForm : public Tanalysisframe, public Tpermutationcontrols {
    Q_OBJECT
  public:
    explicit TpermanovaForm(QWidget *owner);
    ~TpermanovaForm() override;

    void recomputeButtonClick();
    void fillstringgrid();

    Tpermanovaresult result; // the last computation that reached its end
    bool computed = false;

    QCheckBox *repmeasCheck;
    // Pairwise
    Tresultgrid *pairGrid;
    QComboBox *pairwiseCombo;

  protected:
    std::string rowsrefusal(int64_t rows) const override { return permanovasizerefusal(rows); }
    bool checkselection() override;
    bool computeresults() override;

  private:
    std::optional<Tpermanovaoptions> readoptions();
    void fillreport(const Tpermanovaresult &r, int32_t index, bool withp);
};
