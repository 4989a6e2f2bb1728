// The non-metric multidimensional scaling window: the distance measure, the
// dimensionality and the number of environmental columns, the score plot with
// the environmental vectors, the scores or environmental correlations, the
// Shepard plot with the stress and R² per axis, and each row's distance from
// its group centroid.
//
// The analysis is nmdscompute (ordination/nmdscompute.h); the window shows
// itself without computing, reads its options when "Compute" is pressed and
// keeps the last result, with the names it was computed with, until the next
// computation completes.
#pragma once

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "ordination/nmdscompute.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TnmdsForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TnmdsForm(QWidget *owner);
    ~TnmdsForm() override;

    // The whole computation from the kept selection with the options on
    // show; a refusal or a failure of the distance routine changes nothing
    // on show.
    void recompute();
    void fillscores();
    void fillvariance();
    void plotplot();
    void plotshepard();

    // The last completed computation (its own dimensionality and names).
    Tnmdsresult2 result;
    // A computation has completed on the current selection.
    bool computed = false;

    Tplotpage plot1, plot2;

    // Scatter plot.
    QComboBox *corrCombo;
    QRadioButton *dim2DRadio, *dim3DRadio;
    QLineEdit *envirEdit;
    QPushButton *recomputeButton;
    QGroupBox *GroupBox2;
    QRadioButton *ax12Radio, *ax23Radio;
    QCheckBox *ellipseCheck, *convexCheck, *mstCheck, *labelsCheck, *grouplabelsCheck;
    QPushButton *graphsetButton;
    // Scores.
    Tresultgrid *TMSFMXGrid1;
    QComboBox *dataCombo;
    // Shepard plot.
    QLabel *stressLabel, *R2Label1, *R2Label2, *R2Label3, *axis3Caption;
    QPushButton *graphsetButton2;
    // Variance.
    Tresultgrid *TMSFMXGrid2;

    void recomputeButtonClick() { recompute(); }

  protected:
    std::string rowsrefusal(int64_t rows) const override { return nmdssizerefusal(rows); }
    bool checkselection() override;
    bool computeresults() override;

  private:
    // A computation that has handed back, shown whole, or nothing of it.
    void showresults(Tnmdsresult2 &r);
};
