// Univariate > "Correlation": a correlation statistic and its p value for
// every pair of the selected columns, as a square table and as a matrix plot.
//
// The statistics are correlationmatrix (univariate/correlation.h), the plot
// correlationplot (univariate/correlationplot.h); this window reads its
// options, has the matrices computed as a task (with per cent of pairs done
// and Stop), keeps those of the last computation and lays them out.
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

    // The size of the selection the shown matrices came from.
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

    void filltable();
    void columnsplot();

    // What a task hands back: the matrices, or a refusal (its message shown
    // by the computation), and the note on filled cells.
    struct Tcorrrun {
        bool ok = false;
        Tcorrmatrices mats;
        std::string missing;
    };

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    Tcorrstatistic statistic() const;
    // fresh: the run's selection is not the one the table is labelled for
    // (a new one), and its table is labelled with its columns even when the
    // statistic refuses the data.
    void showresults(Tcorrrun &r, bool fresh);
    // The names of the shown matrices' columns.
    Tstrings names_;
    // The kept selection the table is labelled for; null before the first.
    const Tmyarray *labelled_ = nullptr;
};
