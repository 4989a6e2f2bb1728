// Univariate > Two-sample tests > "Two-sample tests (F, t, Mann-Wh, Kolm-Sm
// etc.)": two selected columns, or the two groups of one column, compared by
// t tests, the F test, the Mann-Whitney and Mood median tests, the
// Kolmogorov-Smirnov, Anderson-Darling and Epps-Singleton tests of equal
// distributions and a test of equal coefficients of variation, a report page
// each.
//
// The Mood page is computed at once; the other pages by one background task,
// and the t, F, Mann-Whitney, Kolmogorov-Smirnov and coefficient-of-variation
// pages again each by its own "Recompute". The tests are in
// univariate/twosampletests.h; this window reads the counts, lays out the
// reports and runs the tasks.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"
#include "univariate/twosampletests.h"

class QLineEdit;
class QPushButton;
class Treporttext;

class TtwosampleForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TtwosampleForm(QWidget *owner);

    Treporttext *t_HTMLText, *F_HTMLText, *mann_HTMLText, *mood_HTMLText;
    Treporttext *ks_HTMLText, *ad_HTMLText, *es_HTMLText, *cvar_HTMLText;
    QLineEdit *bootEdit, *permEdit, *F_permEdit, *mann_permEdit, *ks_permEdit, *CV_bootEdit;
    QPushButton *computeButton, *F_computeButton, *mann_computeButton, *ks_computeButton, *cvar_computeButton;

    // The two samples of the kept selection: known values in row order.
    TarrayE vec1, vec2;
    int N1 = 0, N2 = 0;
    std::string name1, name2;

    void computeButtonClick();
    void F_computeButtonClick();
    void mann_computeButtonClick();
    void ks_computeButtonClick();
    void cvar_computeButtonClick();

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    void moodtests();
};

// The Anderson-Darling page below its header: A2, Z and p, then the
// permutation p or the line saying it was not run.
std::string adtestlines(const Tadtest &r);

// The Epps-Singleton page below its header: W2 and p with the conclusion at
// p < 0.05, or the line saying why the test could not be computed (status of
// eppssingleton).
std::string eppstestlines(int status, double w2, double p, int N1, int N2);
