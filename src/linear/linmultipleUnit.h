// Model > Linear > "Multiple (1 dependent, n independent)": multiple
// regression (linear/linregress.h) with its report and coefficient table,
// computed as the window's task.
#pragma once

#include "frames/analysisframe.h"
#include "linear/linregress.h"

class Treporttext;

class TlinmultipleForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TlinmultipleForm(QWidget *owner);

    Treporttext *stat_HTMLText;
    Tresultgrid *TMSFMXGrid1;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void showresults(const Tmultipleresult &r);
    TarrayDD filled_;
};

