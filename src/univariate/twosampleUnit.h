// Univariate > Two-sample tests > "Two-sample tests (F, t, Mann-Wh, Kolm-Sm
// etc.)": two selected columns, or the two groups of one column, compared by
// t tests, the F test, the Mann-Whitney test and the Mood median test, a
// report page each.
//
// The Mood page is computed at once; the t, F and Mann-Whitney pages by one
// background task, and again each by its own "Recompute". The tests are in
// univariate/twosampletests.h; this window reads the counts, lays out the
// reports and runs the tasks. The pages of the distribution tests and of the
// coefficients of variation are not part of this version: they stay empty.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "numlib/arrays.h"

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

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    void moodtests();
};
