// Univariate > "One-sample tests (t, Wilcoxon, single-case)": one selected
// column as a sample, tested on four pages, each by its own "Compute" against
// a typed value: the t test of the mean, the Wilcoxon signed-rank test of the
// median, the single-case test and the test of a binomial proportion.
//
// The tests are in univariate/onesampletests.h; this window reads the typed
// values and lays out the reports. A typed text that is no number is
// reported as a line of its page's report.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"
#include "univariate/onesampletests.h"

class QLineEdit;
class QPushButton;
class Treporttext;

class TonesampleForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TonesampleForm(QWidget *owner);

    Treporttext *t_HTMLText, *wilcox_HTMLText, *single_HTMLText, *binom_HTMLText;
    QLineEdit *meanEdit, *medianEdit, *singleEdit, *binomEdit;
    QPushButton *tcomputeButton, *wilcox_computeButton, *single_computeButton, *binom_computeButton;

    // The known values of the kept column in sheet order, vec[1..N].
    TarrayE vec;
    int N = 0;

    // Each reads its typed value and starts its test as a task.
    void ttest();
    void wilcoxontest();
    void singletest();
    void binomtest();

    // What the Wilcoxon and binomial tasks hand back.
    struct Twilcoxonrun {
        Tsignedrank test;
        double median;
    };
    struct Tbinomialrun {
        Tbinomialprop test;
        double lo, hi; // the exact 95 % interval
    };

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // The reports of the tests handed back; given: the typed value as shown.
    void treport(const Tonesamplet &r, const std::string &given);
    void wilcoxonreport(const Twilcoxonrun &w, const std::string &given);
    void singlereport(const Tsinglecase &r);
    void binomreport(const Tbinomialrun &b, double p0);
};
