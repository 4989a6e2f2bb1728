// The network plot of Plot > Network plot: the selected rows as nodes,
// joined where their rescaled similarity reaches a cutoff, on a circle or by
// a force-directed layout.
#pragma once

#include <vector>

#include "frames/plotframe.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;

class TnetworkForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TnetworkForm(QWidget *owner);

    void plotselection() override;
    // Computes the matrix and the layout from the kept selection and the
    // options; a failed or cancelled run keeps the previous ones.
    bool recompute();
    void cutoffEditChange();
    void helpButtonClick();

    QComboBox *corrCombo, *algoCombo;
    QLineEdit *cutoffEdit;
    QPushButton *redrawButton, *helpButton;
    QCheckBox *labelsCheck, *scalenodesCheck, *edgelengthCheck;
    QProgressBar *progress;

    double cutoff = 50;
    int M = 0, N = 0;
    Tmeasurematrix carr;
    TarrayI cardinality;
    int maxcard = 1;
    std::vector<double> Vposx, Vposy;
    bool processing = false;
    // The progress and cancel hooks of recompute; tests replace them.
    Trunhooks hooks;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;

  private:
    // Computes from data into the fields; false (fields unchanged) on failure.
    bool compute(const Tmyarray &data, double cut);
};
