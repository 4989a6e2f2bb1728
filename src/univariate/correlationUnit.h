// Univariate > "Correlation": a correlation statistic and its p value for
// every pair of the selected columns, as a square table and as a matrix plot.
//
// The statistics are correlationmatrix (univariate/correlation.h), the plot
// correlationplot (univariate/correlationplot.h); this window reads its
// options, keeps the matrices of the last computation and lays them out.
// Everything runs in the user-interface thread.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "univariate/correlation.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TcorrelationForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TcorrelationForm(QWidget *owner);

    int M = 0, N = 0;
    // rvals, pvals, ppvals and haveperm of the last computation.
    Tcorrmatrices mats;
    // A computation has succeeded: the plot exists from then on.
    bool computed = false;

    Tresultgrid *corrGrid;
    QRadioButton *pearsonRadio, *spearmanDRadio, *spearmanRSRadio, *kendallRadio, *polyserialRadio, *partialRadio,
        *phiRadio;
    QRadioButton *stat_and_pRadio, *statisticRadio, *pRadio, *permutRadio;
    QCheckBox *bonfCheck;
    QLabel *missingNote; // the cells the partial correlations fill with their column's mean
    Tplotpage plot;
    QRadioButton *pnoneRadio, *pcrossRadio, *pblankRadio, *ppinkRadio;
    QCheckBox *diagonalCheck, *lowerCheck, *ellipseCheck;
    QPushButton *graphsetButton;

    // compute with the current statistic; on success the table and the plot.
    void recalc();
    // False after a refusal (its message shown).
    bool computematrices();
    void filltable();
    void columnsplot();

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Tcorrstatistic statistic() const;
};
