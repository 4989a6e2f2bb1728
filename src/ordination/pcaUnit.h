// The principal components window: options, the eigenvalue, score and
// loadings tables, the score plot with biplot and group overlays, the
// loadings plot and the scree plot.
//
// The analysis itself is pcacompute (shared/pcacompute.h); this window
// reads its controls into the options, keeps the selection and the last
// result, and turns the result into grids and graphs.
#pragma once

#include <memory>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "shared/pcacompute.h"
#include "frames/scoreplot.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TpcaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TpcaForm(QWidget *owner);
    ~TpcaForm() override;

    // The whole computation from the kept selection with the current
    // options, then the tables and plots.
    void recompute();

    void fillscoretable();
    void filloadtable();
    // The score plot, drawn now when its page is on show, otherwise when the
    // page is next opened.
    void columnsplot1();
    void columnsplot2(bool refill);
    void columnsplot3();

    // The kept selection (the frame's) and the last result on show.
    TmyarrayP &orgarr = arr;
    Tpcaresult result;
    int err = PCA_OK;
    int nmiss = 0;

    Tplotpage plot1, plot2, plot3;

    QTabWidget *PageControl1;
    // Summary.
    QComboBox *matrixCombo, *groupsCombo, *missingCombo;
    QLineEdit *bootEdit;
    QPushButton *recomputeButton;
    Tresultgrid *summaryGrid;
    // Scatter plot.
    QComboBox *pc1Combo, *pc2Combo;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *grouplabelsCheck, *biplotCheck, *scaleCheck;
    QPushButton *graphsetButton;
    // Scores, loadings.
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    QRadioButton *coeffRadio, *corrRadio;
    QComboBox *compoCombo;
    QPushButton *graphsetButton2;
    // Scree plot.
    QCheckBox *brstickCheck;
    QPushButton *graphsetButton3;
    // The bootstrap's progress: the frame's indicator.
    QProgressBar *TMSFMXProgressBar1;

    void recomputeButtonClick() { recompute(); }

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool computeresults() override;

  private:
    // recompute, telling execute how it ended.
    // Starts the computation with the options on show (menu: the menu's
    // road, whose refusals differ from Recompute's).
    bool startcomputation(bool menu);
    // A computation that has handed back, shown whole, or its refusal.
    void showcomputation(Tpcaresult &r, int bootn, bool menu);
    // Empties the tables, the axis lists and the plots.
    void clearresults();
    void fillsummarytable();
    void fillaxislists();
    // Factor of component k on the score axes: 1, or 1/sqrt(d[k]) with
    // "Eigenvalue scale" (0 for an eigenvalue of exactly 0).
    double scalefactor(int k) const;
    QWidget *scatterpage = nullptr;
    bool plot1pending = false; // the score plot waits for its page
    bool hasresult() const { return result.status == Tpcastatus::ok; }
};
