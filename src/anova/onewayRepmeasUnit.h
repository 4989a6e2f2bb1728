// Univariate > "ANOVA etc. (several samples)" > "Several-sample repeated
// measures tests": the selected rows are subjects, the data columns the
// treatments measured on each. Four pages: the repeated-measures ANOVA with
// a within-subject permutation p and Levene's tests, Tukey's pairwise Q and
// p, the Friedman test, and pairwise Wilcoxon signed-rank tests shown raw,
// with sequential Bonferroni marks, Bonferroni corrected or as W.
//
// The ANOVA table is formed at once, to refuse what neither it nor the rank
// tests can take; the rest (the 9,999 permutation replicates' F values
// counted on all cores, the Friedman and Wilcoxon tests) is the window's
// background task, with per cent done and a Stop. The tests are in
// anova/repmeas.h. A treatment without variance stops the ANOVA only: its
// page and the Tukey grid keep what they showed, the rank tests are still
// computed.
#pragma once

#include <string>
#include <vector>

#include "anova/repmeas.h"
#include "frames/analysisframe.h"

class QComboBox;
class QLabel;
class Treporttext;
class Tresultgrid;

class TonewayrepmeasForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TonewayrepmeasForm(QWidget *owner);

    Treporttext *anova_HTMLText, *friedman_HTMLText;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    QLabel *Label8;
    QComboBox *mannwhitCombo;

    // The pairwise Wilcoxon tests of the latest run, kept so that the
    // combo box redraws the grid without recomputing.
    TarrayDD wilcoxP, wilcoxbonfP, wilcoxW;
    std::vector<std::vector<bool>> seqbonfsig;

    bool anova(const Trepmeasanova &r, double pperm);
    void friedman(const Tfriedman &f, Twilcoxonpairs &&w);
    void fillwilcox();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    std::vector<std::string> names() const;
    void anovareport(const Trepmeasanova &r, double pperm);
    void tukeygrid(const Trepmeasanova &r);
    void friedmanreport(const Tfriedman &f);
    int wilcoxk_ = 0; // the treatments of the stored matrices
};
