// The discriminant analysis window: the canonical variates of the groups of
// the first group column with their eigenvalues, the scores and loadings,
// the classification of every row by resubstitution and leave-one-out, the
// confusion matrix, and a plot (histograms of the scores for two groups, the
// score plot with a biplot for more).
//
// The analysis is cva (ordination/discriminant.h); this window checks the
// selection, keeps the last result and turns it into labels, grids and the
// plot.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/discriminant.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TdiscrimForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TdiscrimForm(QWidget *owner);
    ~TdiscrimForm() override;

    void columnsplot();
    void fillscoretable();
    void filloadtable();
    void fillclasstable();
    void fillconfustable();

    int m = 0, n = 0;
    bool computed = false;
    Tcvaresult result;
    int numbins = 10;
    double startbin = 0, endbin = 0;

    Tplotpage plot1;

    // Plot.
    QComboBox *pc1Combo, *pc2Combo;
    QLabel *pc2Label, *binsLabel;
    QSpinBox *binsSpin;
    QCheckBox *ellipseCheck, *convexCheck, *labelsCheck, *grouplabelsCheck, *biplotCheck;
    QLabel *Label6, *Label7, *Label8, *Label9;
    QLabel *e1Label, *e2Label, *e3Label, *e4Label, *p1Label, *p2Label, *p3Label, *p4Label;
    QLabel *missingNote; // under the eigenvalues: the cells filled with their column's mean
    QPushButton *graphsetButton;
    // Scores, loadings, classifier, confusion matrix.
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2, *TMSFMXGrid3, *TMSFMXGrid4;
    QRadioButton *matCRadio, *matWCRadio;
    QCheckBox *jackCheck;
    QLabel *percLabel;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The analysis of a run that has handed back, kept and shown (or its
    // refusal).
    void showresults(Tcvaresult &fresh);
    void showeigenvalues();
    void fillaxislists();
    void preparebins();
    void histogramplot(grcontext &g);
    void scatterplot(grcontext &g);
    bool hasresult() const { return result.ng >= 2; }
};
