// Univariate > "ANOVA etc. (several samples)" > "Several-sample tests
// (ANOVA, Kruskal-Wallis)": several selected columns, or the groups of one
// column, compared on six pages: the one-way ANOVA report, residual plots
// with the Shapiro-Wilk test, Tukey's pairwise Q and p, the Kruskal-Wallis
// test, pairwise Mann-Whitney tests and Dunn's post hoc test.
//
// The ANOVA table is formed at once, to refuse what neither it nor the rank
// tests can take; the rest (the 99,999-replicate permutation p, its F values
// counted on all cores, Tukey's p and the rank tests) is the window's
// background task, with its per cent done and a Stop. The tests are in
// anova/anovatests.h; this window lays out the reports and grids and draws
// the residual plots. A sample the ANOVA refuses still reaches the rank tests.
#pragma once

#include <string>
#include <vector>

#include "anova/anovatests.h"
#include "frames/analysisframe.h"
#include "frames/plotpage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Treporttext;
class Tresultgrid;

class TANOVAForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TANOVAForm(QWidget *owner);

    Treporttext *anova_HTMLText, *kruskal_HTMLText;
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2, *TMSFMXGrid3;
    QLabel *Label7;
    QComboBox *ComboBox2, *mannwhitCombo, *dunnsCombo;
    // The residual page.
    Tplotpage plot;
    QComboBox *ComboBox1;
    QSpinBox *binsSpin;
    QLineEdit *startEdit, *endEdit;
    QCheckBox *normalCheck, *kernelCheck, *flipCheck;
    QLabel *WLabel, *pLabel;
    QPushButton *graphsetButton;

    // The latest run.
    bool anovaOK = false;
    Tanova result;
    double pperm = MISSING;
    TarrayDD lundP, copenhaverP;
    Tkruskal ranks;
    int numbins = 1;
    double startbin = 0, endbin = 0;

    void filltukey();
    void fillmannwhit();
    void filldunns();
    void columnsplot();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Tsamples samples() const;
    std::vector<std::string> names() const;
    void showresults(Tseveralsamples &r);
    void anovareport();
    void tukeygrid();
    void kruskalreport();
    void residualsetup();
};

// A k x k grid of pairwise tests (k = its columns - 1) in one of four views:
// 0 the p values, 1 the p values with the sequential Bonferroni
// significances (seq) coloured, 2 the Bonferroni-corrected p values, 3 the
// statistics with statdigits digits. The diagonal stays empty; nothing is
// written when P is smaller than the grid.
void fillpairs(Tresultgrid &grid, int view, const TarrayDD &P, const TarrayDD &bonfP, const TarrayDD &stat,
               const std::vector<std::vector<bool>> &seq, int statdigits);
