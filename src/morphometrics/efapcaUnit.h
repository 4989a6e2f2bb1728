// Geometry > Elliptic Fourier (2D outlines) > "EFA PCA": the principal
// components of the normalised elliptic Fourier coefficients of closed
// outlines, one outline per row: the summary, score and loadings tables, the
// score plot with its group overlays, the outline deformed along a
// component, and the scree plot.
//
// The analysis is efapcacompute (morphometrics/efa.h). Taking the selection
// only checks it; the analysis runs when "Compute" is pressed, with the
// options then set. The window keeps the last good result (with its number
// of harmonics, offsets and rows) and draws only from it, so neither a
// failed run nor a new selection mixes with the results on show.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "morphometrics/efa.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TefapcaForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TefapcaForm(QWidget *owner);
    ~TefapcaForm() override;

    // The whole analysis of the kept selection with the current options;
    // on success the tables and the three graphs.
    void recompute();

    void columnsplot1(); // scatter plot of the scores
    void columnsplot2(); // the outline along a component
    void columnsplot3(); // scree plot
    void fillscoretable();
    void filloadtable();

    // The kept selection (the frame's); the last good result and the rows it
    // was computed from (names, symbols, colours, groups, with the
    // coefficients as its columns), which a later selection does not change.
    TmyarrayP &orgarr = arr;
    Tefapcaresult result;
    Tmyarray resultrows;
    int err = PCA_OK; // of the last run

    Tplotpage plot1, plot2, plot3;

    QTabWidget *PageControl1;
    // Summary.
    QSpinBox *modesSpin;
    QCheckBox *rotCheck;
    QComboBox *groupsCombo;
    QLineEdit *bootEdit;
    QPushButton *recomputeButton;
    Tresultgrid *summaryGrid;
    // Scatter plot.
    QComboBox *pc1Combo = nullptr, *pc2Combo = nullptr;
    QCheckBox *ellipseCheck = nullptr, *convexCheck = nullptr, *mstCheck = nullptr, *labelsCheck = nullptr,
              *scaleCheck = nullptr;
    QPushButton *graphsetButton = nullptr;
    // Scores, loadings.
    Tresultgrid *TMSFMXGrid1, *TMSFMXGrid2;
    // Deformations.
    QComboBox *shapeCombo;
    QDoubleSpinBox *scoreSpin;
    QCheckBox *eigenvalCheck;
    QPushButton *graphsetbutton2;
    // Scree plot.
    QCheckBox *brstickCheck;
    QPushButton *graphsetButton3;

    void recomputeButtonClick() { recompute(); }

  protected:
    bool checkselection() override;
    void selectiontaken() override;
    bool compute() override;

  private:
    void fillsummarytable();
    bool hasresult() const { return result.ok; }
};
