// The principal coordinates window: the distance measure and the
// transformation exponent, the eigenvalue table, the coordinates of every
// row, and the score plot of two coordinates with the group overlays.
//
// The analysis is pcocompute (ordination/pcocompute.h); this window reads its
// two combos into the options, keeps the selection and the last result, and
// turns the result into grids and the plot.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/pcocompute.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

class TpcoForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpcoForm(QWidget *owner);
    ~TpcoForm() override;

    // The whole computation from the kept selection with the current measure
    // and exponent, then the tables and the plot. A refused one (its message
    // shown) empties the tables, the axis lists and the plot, so that no
    // figure of the earlier measure stays beside the new choice.
    void recompute();
    void fillscores();
    void columnsplot();

    // Rows and columns of the kept selection, and the last result on show
    // (eigenvalues d, eigenvectors v).
    int M = 0, N = 0;
    Tpcoresult result;

    Tplotpage plot1;

    QTabWidget *PageControl1;
    // Summary.
    QComboBox *corrCombo, *exponentCombo;
    QPushButton *recomputeButton;
    Tresultgrid *summaryGrid;
    // Scatter plot.
    QComboBox *pc1Combo, *pc2Combo;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *grouplabelsCheck, *scaleCheck;
    QPushButton *graphsetButton;
    // Scores.
    Tresultgrid *TMSFMXGrid1;

    void recomputeButtonClick() { recompute(); }

  protected:
    std::string rowsrefusal(int64_t rows) const override { return pcosizerefusal(rows); }
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // No result on show: after a refused Recompute.
    void clearresults();
    bool recomputing_ = false; // the run under way is a Recompute
    void fillsummarytable();
    void fillaxislists();
    bool hasresult() const { return result.status == Tpcostatus::ok; }
};
