// The multivariate normality window: Mardia's skewness and kurtosis and the
// Doornik-Hansen omnibus test (multivariate/multinorm.h), optionally within
// the groups of the first group column ("Within-groups", recomputed at once
// on the kept selection).
#pragma once

#include "frames/analysisframe.h"
#include "multivariate/multinorm.h"

class QCheckBox;

class TmultinormForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TmultinormForm(QWidget *owner);
    ~TmultinormForm() override;

    // The tests on the kept selection with the check box's state (the
    // report unchanged after a refusal).
    void recompute();

    Tmultinormresult result;
    bool computed = false;
    Treporttext *TMSFMXHTMLText;
    QWidget *Panel2;
    QCheckBox *groupCheck;

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;
    void taskended() override;

  private:
    // What the task hands back: the tests, or false after a refusal.
    struct Tmultinormrun {
        bool ok = false;
        Tmultinormresult result;
    };
    // Set while the check box computes again on the kept selection.
    bool again_ = false;
    // The check box's state before a new selection set it up, put back
    // when that selection is refused.
    bool checkedbefore_ = false;
};
