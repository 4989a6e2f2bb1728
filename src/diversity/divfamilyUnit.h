// Diversity > "Diversity profiles": the Hill numbers of orders 0 to 3.96 of
// every sample (columns of counts, taxa in rows; a missing cell takes its
// column's mean), plotted and tabulated, optionally with 95 % bootstrap
// limits ("95% confidence"), computed as the window's task the first time
// they are needed after a new selection.
#pragma once

#include "diversity/diversitytests.h"
#include "frames/analysisframe.h"

class QCheckBox;
class QLabel;

class TdivfamilyForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdivfamilyForm(QWidget *owner);
    ~TdivfamilyForm() override;

    void columnsplot();
    void fillgrid();
    void bootdivfamily();

    Tresultgrid *TMSFMXGrid1;
    QCheckBox *bootCheck;
    QLabel *missingNote; // below the pages: the cells filled with their column's mean
    bool computed = false;
    bool haveboot = false;
    int m = 0, n = 0;
    TarrayE avec;
    TarrayDD dxy, bootlo, boothi;

  protected:
    bool checkselection() override;
    bool computeresults() override;
    void taskended() override;

  private:
    // New profiles were shown by the task that has just handed back.
    bool profilesshown_ = false;
};
