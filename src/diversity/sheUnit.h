// Diversity > "SHE analysis": ln S, H and ln E = H - ln S as samples
// (columns of counts, taxa in rows) are pooled in column order, plotted
// against the pooled N (or ln N) and tabulated.
#pragma once

#include "diversity/diversitytests.h"
#include "frames/analysisframe.h"

class QCheckBox;

class TsheForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsheForm(QWidget *owner);
    ~TsheForm() override;

    void columnsplot();
    void fillgrid();

    Tresultgrid *TMSFMXGrid1;
    QCheckBox *lognCheck, *flipCheck;
    bool computed = false;
    // The steps on show.
    Tshe shown;
    int n = 0;

  protected:
    bool checkselection() override;
    bool computeresults() override;
};
