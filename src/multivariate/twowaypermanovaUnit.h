// The two-way PERMANOVA window: the factors of the first two group columns,
// their interaction and the residual of the squared distances among the
// selected rows (multivariate/permanova.h), each factor with F and a
// permutation p.
#pragma once

#include <optional>

#include "frames/analysisframe.h"
#include "multivariate/permanova.h"
#include "multivariate/permutationwindow.h"

class TtwowaypermanovaForm : public Tanalysisframe, public Tpermutationcontrols {
    Q_OBJECT
  public:
    explicit TtwowaypermanovaForm(QWidget *owner);
    ~TtwowaypermanovaForm() override;

    void recomputeButtonClick();

    Ttwowayresult result; // the last computation that reached its end
    bool computed = false;

  protected:
    std::string rowsrefusal(int64_t rows) const override { return permanovasizerefusal(rows); }
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport(const Ttwowayresult &t, int32_t index);
};
