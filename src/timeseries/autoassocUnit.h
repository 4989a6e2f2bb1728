// Timeseries > Correlation > "Autoassociation": for one column of states
// coded as numbers, the share of positions k apart holding the same state at
// each lag with the probability of no association, by chi-square or, with
// "No repetitions", exactly over every repetition-free arrangement. The
// computation is the window's task; the exact enumeration can take hours,
// and "Stop" beside the busy indicator ends it, keeping the chi-square
// probabilities and unchecking "No repetitions".
#pragma once

#include <atomic>
#include <memory>

#include "frames/analysisframe.h"
#include "timeseries/autoassoc.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TautoassocForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TautoassocForm(QWidget *owner);
    ~TautoassocForm() override;

    void columnsplot();
    void filltable();

    QLabel *expLabel;
    QCheckBox *norepCheck, *confCheck;
    QComboBox *plotCombo;
    QPushButton *stopButton;
    Tresultgrid *TMSFMXGrid1;

    // The shown results: length, lags, association and p of lag k at k + 1,
    // and the arrangements of the last exact run.
    int n = 0, cn = 0;
    TarrayE cvec, pvec;
    int64_t totperm = 0;
    bool computed = false;
    // Threads of the enumeration; 0: one per core.
    int threads = 0;

    void stopButtonClick();

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    struct Trun {
        TarrayE chic, chip; // the chi-square results
        double E = 0;
        bool chistopped = false; // stopped before they were whole
        TarrayE cvec, pvec;
        int64_t totperm = 0;
        bool stopped = false;
    };
    // The kept sequence and its chi-square results, which stay when an
    // exact run is stopped.
    TarrayE seq_;
    TarrayE chicvec_, chipvec_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};
