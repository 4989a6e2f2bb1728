// The paired Hotelling's T^2 window: T^2, its F with degrees of freedom and
// p value, and for at most 16 pairs the exact p from all sign changes of
// the differences (multivariate/pairhotel.h).
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/pairhotel.h"

class TpairhotelForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpairhotelForm(QWidget *owner);
    ~TpairhotelForm() override;

    Tpairhotelresult result;
    Treporttext *TMSFMXHTMLText1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillreport(const Tpairhotelresult &r);
};
