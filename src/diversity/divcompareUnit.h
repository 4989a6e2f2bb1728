// Diversity > "Diversity permutation test": eleven indices of two samples
// (two columns of counts, taxa in rows), each with the p of equal values
// from 9999 random tables with the taxa's totals and the samples' sizes,
// run as the window's task ("Unbiased" and Close disabled while it runs).
#pragma once

#include "diversity/diversitytests.h"
#include "frames/analysisframe.h"

class QCheckBox;

class TdivcompareForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdivcompareForm(QWidget *owner);
    ~TdivcompareForm() override;

    void unbiasCheckChange();

    Tresultgrid *divpermGrid;
    QCheckBox *unbiasCheck;
    // The result on show.
    Tdivperm shown;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    void fillgrid(const Tdivperm &r);
};
