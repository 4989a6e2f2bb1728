// The network plot of Plot > Network plot: the selected rows as nodes,
// joined where their rescaled similarity reaches a cutoff, on a circle or by
// a force-directed layout. The matrix and the layout are the window's task
// (plotframe.h): a new selection is kept once its first run has drawn, and
// a first run that fails is refused like a bad selection.
#pragma once

#include <optional>
#include <vector>

#include "frames/plotframe.h"
#include "numlib/arrays.h"
#include "numlib/triangle.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
struct Tnetworkresult;

class TnetworkForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TnetworkForm(QWidget *owner);
    // Its task reads pending_: waited for before it goes.
    ~TnetworkForm() override;

    Tplotdrawing plotdrawing() override;
    // Computes the matrix and the layout from the kept selection and the
    // options as the window's task, and draws them at its hand-back; a
    // failed or stopped run keeps the previous ones. Asked while the
    // window's drawing runs, the drawing stops and the computation follows
    // it. False when nothing starts (the window computes, or has no
    // selection).
    bool recompute();
    void cutoffEditChange();
    void helpButtonClick();

    QComboBox *corrCombo, *algoCombo;
    QLineEdit *cutoffEdit;
    QPushButton *redrawButton, *helpButton;
    QCheckBox *labelsCheck, *scalenodesCheck, *edgelengthCheck;

    double cutoff = 50;
    int M = 0, N = 0;
    Tmeasurematrix carr;
    TarrayI cardinality;
    int maxcard = 1;
    std::vector<double> Vposx, Vposy;

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupgraph(grcontext &g) override;

  private:
    // Starts the task on data with the cutoff cut; its hand-back puts the
    // results (and cut, and a new selection) in place whole.
    void start(const Tmyarray &data, double cut, bool fresh);
    void showresult(Tnetworkresult &r, double cut, bool fresh);
    // recompute with the cutoff cut.
    bool recomputeat(double cut);
    // The window's computation runs (not its drawing); and the cutoff of a
    // computation asked for while a drawing ran, begun after it.
    bool computing_ = false;
    std::optional<double> wantedcut_;
    // A new selection whose first run has not drawn yet; arr keeps the one
    // on show until then.
    TmyarrayP pending_;
};
